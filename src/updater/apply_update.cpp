/*
 * Carries out an update in one pass: apply_update waits for the program to end, loads the archive
 * into memory, compares its digest and passes those same bytes to install. That step unpacks them
 * through a tar child process, checks the unpacked tree and renames its entries into the target.
 * The order matters: waiting, digest and tree check all come before the first rename over a
 * program file. Failures travel up as Result or Status values, and apply_update turns them into a
 * log line and an exit status.
 */
#include "updater/apply_update.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "common/local_time.h"
#include "common/sha256.h"
#include "platform/paths.h"

extern char** environ;

namespace tolvane::updater {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingName = ".tolvane-update-staging";

// One line appended to the log, flushed at once (the helper may be killed
// at any point; what it did so far stays written).
class ApplyLog {
  public:
    // Append mode keeps the lines of earlier runs, and lets tar, which opens the same file for its
    // messages, add to the end between ours.
    explicit ApplyLog(const fs::path& path) : out_(path, std::ios::app | std::ios::binary) {}
    void line(std::string_view text) {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
        const std::tm tm = local_tm(system_clock::to_time_t(now));
        // Minutes east of UTC. A tm_gmtoff of -12600 gives -210, printed as "-03:30": the sign is
        // written apart and both parts use the absolute value.
        const long offset = tm.tm_gmtoff / 60;
        const std::string stamp =
            fmt::format("{}.{:06d}{}{:02d}:{:02d}", format_local_time(now, "%Y-%m-%dT%H:%M:%S"),
                        micros, offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
        out_ << "[" << stamp << "] " << text << "\n";
        out_.flush();
    }

  private:
    std::ofstream out_;
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// Signal 0 delivers nothing and only tests the pid. EPERM means that the process exists but may
// not be signalled by this user, so it counts as alive.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The archive's bytes, read once from a file that is not a link.
Result<std::string> read_archive(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Failure{platform::os_error_text(errno)};
    struct stat info {};
    // Asked of the open descriptor, not of the path, so the answer concerns the very file read
    // below even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure{"pas un fichier ordinaire"};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return Failure{platform::os_error_text(error)};
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// tar unpacking `bytes` (gzip) from its standard input into `folder`; its
// messages go to the log file.
Status<> unpack(const std::string& bytes, const fs::path& folder, const fs::path& log) {
    int input[2];
    // Both ends close on exec. If tar inherited the write end, it would hold its own input open
    // and never see the end of the archive.
    if (::pipe2(input, O_CLOEXEC) != 0) return Failure{platform::os_error_text(errno)};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_APPEND | O_CREAT,
                                       0600);
    // argv points into these strings, so the vector must not change before the spawn. The last two
    // options give the files to the user running the helper and apply the umask to their modes.
    std::vector<std::string> words{"tar", "-x", "-z", "-f", "-", "-C", folder.string(),
                                   "--no-same-owner", "--no-same-permissions"};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "tar", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    if (spawned != 0) {
        ::close(input[1]);
        return Failure{"tar: " + platform::os_error_text(spawned)};
    }
    // A tar that stops reading early must not kill the helper.
    ::signal(SIGPIPE, SIG_IGN);
    std::size_t sent = 0;
    // A write to the pipe may be partial and goes on from `sent`. An error ends the feeding but
    // not the function: tar still has to be reaped, and its own failure is reported first.
    while (sent < bytes.size()) {
        const ssize_t put = ::write(input[1], bytes.data() + sent, bytes.size() - sent);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) break;
        sent += static_cast<std::size_t>(put);
    }
    ::close(input[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return Failure{"tar: " + platform::os_error_text(errno)};
    }
    // The message carries the raw wait status, not the exit code: on Linux a tar that exits with 2
    // shows as 512. A tar ended by a signal fails the first test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Failure{fmt::format("tar a échoué (statut {})", status)};
    if (sent < bytes.size()) return Failure{"tar n'a pas lu toute l'archive"};
    return ok_status();
}

// Every entry below `folder` is a plain file or a folder.
Status<> only_files_and_folders(const fs::path& folder) {
    std::error_code ec;
    std::size_t files = 0;
    // A link is judged as a link and never entered. An error in opening or advancing makes the
    // iterator equal to the end, so the loop stops and the test after it reports the error.
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_regular_file(status)) {
            ++files;
        } else if (!fs::is_directory(status)) {
            return Failure{"entrée refusée dans l'archive: " +
                           it->path().lexically_relative(folder).string()};
        }
    }
    if (ec) return Failure{"archive illisible: " + platform::os_error_text(ec.value())};
    if (files == 0) return Failure{"archive vide"};
    return ok_status();
}

// Moves the tree `from` into `to`: folders made where missing, each file
// renamed over its old self.
Status<> move_into_place(const fs::path& from, const fs::path& to) {
    std::error_code listing;
    fs::directory_iterator it(from, listing);
    if (listing) return Failure{from.string() + ": " + platform::os_error_text(listing.value())};
    for (const fs::directory_iterator end; it != end; it.increment(listing)) {
        if (listing) return Failure{from.string() + ": " + platform::os_error_text(listing.value())};
        const fs::path source = it->path();
        const fs::path destination = to / source.filename();
        std::error_code probe;
        // Links are not followed on either side: a link at the destination is replaced when a file
        // is moved there, but refused where a folder is expected.
        const fs::file_status kind = fs::symlink_status(source, probe);
        const fs::file_status there = fs::symlink_status(destination, probe);
        if (fs::is_directory(kind)) {
            if (fs::exists(there) && !fs::is_directory(there))
                return Failure{"dossier attendu: " + destination.string()};
            if (!fs::exists(there) && ::mkdir(destination.c_str(), 0755) != 0)
                return Failure{destination.string() + ": " + platform::os_error_text(errno)};
            if (auto inner = move_into_place(source, destination); !inner) return inner;
            continue;
        }
        if (fs::is_directory(there)) return Failure{"fichier attendu: " + destination.string()};
        // The name changes hands in one step, so a reader finds either the old file or the new
        // one. A failure stops the walk, and files already moved stay moved.
        if (::rename(source.c_str(), destination.c_str()) != 0)
            return Failure{destination.string() + ": " + platform::os_error_text(errno)};
    }
    if (listing) return Failure{from.string() + ": " + platform::os_error_text(listing.value())};
    return ok_status();
}

Status<> install(const ApplyRequest& request, const std::string& bytes) {
    // Inside the target, so that the unpacked files normally share a file system with their
    // destinations: rename cannot move a file from one file system to another.
    const fs::path staging = request.target / kStagingName;
    std::error_code ec;
    fs::remove_all(staging, ec);
    if (ec) return Failure{"dossier de préparation: " + platform::os_error_text(ec.value())};
    if (::mkdir(staging.c_str(), 0700) != 0)
        return Failure{"dossier de préparation: " + platform::os_error_text(errno)};
    Status<> done = unpack(bytes, staging, request.log);
    // Each step runs only if the one before succeeded. The cleanup runs in either case, and its
    // own error does not change the result.
    if (done) done = only_files_and_folders(staging);
    if (done) done = move_into_place(staging, request.target);
    fs::remove_all(staging, ec);
    return done;
}

}  // namespace

Result<ApplyRequest> parse_apply_arguments(const std::vector<std::string>& arguments) {
    ApplyRequest request;
    bool pid = false;
    bool archive = false;
    bool sha = false;
    bool target = false;
    bool log = false;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) return Failure{"valeur manquante pour " + arguments[i]};
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        if (name == "--pid" || name == "--wait-seconds") {
            long long number = 0;
            // With nine digits at most, the largest value is 999999999, which fits a 32-bit pid_t
            // and cannot overflow stoll. Signs are refused, so "-5" is an invalid number rather
            // than a negative pid.
            if (value.empty() || value.size() > 9 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return Failure{"nombre invalide pour " + name};
            number = std::stoll(value);
            if (name == "--pid") {
                if (number <= 0) return Failure{"pid invalide"};
                request.pid = static_cast<pid_t>(number);
                pid = true;
            } else {
                request.wait_bound = std::chrono::seconds(number);
            }
        } else if (name == "--archive") {
            request.archive = value;
            archive = true;
        } else if (name == "--sha256") {
            request.sha256 = lower(value);
            sha = true;
        } else if (name == "--target") {
            request.target = value;
            target = true;
        } else if (name == "--log") {
            request.log = value;
            log = true;
        } else {
            return Failure{"argument inconnu: " + name};
        }
    }
    if (!pid || !archive || !sha || !target || !log)
        return Failure{"arguments: --pid --archive --sha256 --target --log"};
    if (!request.archive.is_absolute() || !request.target.is_absolute() || !request.log.is_absolute())
        return Failure{"les chemins doivent être absolus"};
    return request;
}

bool wait_for_process_end(pid_t pid, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
#ifdef SYS_pidfd_open
    // The descriptor stands for the process, not its number, so a pid reused during the wait is
    // not mistaken for the program. It becomes readable when the process ends.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd watched{fd, POLLIN, 0};
            // Slices of at most 60 s keep the timeout within an int. With 900 s left, poll sleeps
            // up to 60 s, returns 0, and the time left is worked out again.
            const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
            if (ready > 0) {
                ::close(fd);
                return true;
            }
            if (ready < 0 && errno != EINTR) break;
        }
        ::close(fd);
        return !process_alive(pid);
    }
    // errno still comes from pidfd_open: no such process means that it has already ended. Another
    // error, such as a kernel without the call, goes on to the probing.
    if (errno == ESRCH) return true;
#endif
    // No pid file descriptor: the pid probed, twice a second.
    while (process_alive(pid)) {
        // Read after the probe, so a process that has ended counts even with a bound of 0. The
        // sleep can carry the wait about half a second past the bound.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return true;
}

// Exit status 2 means that the program did not end in time, 1 that reading, checking or installing
// the archive failed.
int apply_update(const ApplyRequest& request) {
    ApplyLog log(request.log);
    log.line(fmt::format("start, waiting for pid {}", request.pid));
    if (!wait_for_process_end(request.pid, request.wait_bound)) {
        log.line(fmt::format("ERROR: pid {} still running after {} s, nothing installed",
                             request.pid, request.wait_bound.count()));
        return 2;
    }
    log.line(fmt::format("parent exited, installing {}", request.archive.string()));
    auto bytes = read_archive(request.archive);
    if (!bytes) {
        log.line("ERROR: archive unreadable: " + bytes.error().message);
        return 1;
    }
    // A plain text comparison: parse_apply_arguments has lower-cased the expected digest, and a
    // request built another way must do the same.
    if (sha256_hex(*bytes) != request.sha256) {
        log.line("ERROR: checksum mismatch, nothing installed");
        return 1;
    }
    if (auto installed = install(request, *bytes); !installed) {
        log.line("ERROR: " + installed.error().message);
        return 1;
    }
    log.line(fmt::format("installer finished, exitcode 0 (installed into {})",
                         request.target.string()));
    return 0;
}

}  // namespace tolvane::updater
