/*
 * Carries an offered release from a forced check to a started helper process. run_update_install
 * drives the steps in order, and the first one that fails ends the run with its own message. The
 * steps that reach into the rest of the program come through InstallContext, so the sequence can
 * run with substitutes; program() supplies the real ones. The last step, schedule_update_install,
 * copies the helper and starts it through the user's service manager or, failing that, a double
 * fork. Order matters: the token is sent after the address check, the archive is stored after its
 * checksum matches, and the helper starts after the backup succeeds.
 */
#include "updater/update_install.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "common/log.h"
#include "common/sha256.h"
#include "platform/file_moves.h"
#include "platform/paths.h"
#include "safety/scheduled_backup.h"
#include "updater/update_check.h"

extern char** environ;

namespace tolvane::updater {

namespace fs = std::filesystem;

namespace {

// Built at the first call, so it does not depend on the order in which static objects are
// initialised.
const log::Logger& install_log() {
    static const log::Logger logger = log::get("app_lib::updater");
    return logger;
}

// Changes A to Z and leaves other bytes alone, whatever the locale.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// An empty variable counts as unset, so the callers fall back to the running program. The name is
// copied because getenv needs a terminated string, which a string_view does not promise.
std::optional<std::string> environment_value(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

Result<fs::path> running_program() {
    std::error_code ec;
    // The link names the executable itself, independent of the working directory and of argv[0].
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return Failure{"programme introuvable: " + platform::os_error_text(ec.value())};
    return self;
}

// The helper's arguments after its program name.
std::vector<std::string> helper_arguments(const HelperHandOff& hand_off, const fs::path& log) {
    // Each option and its value are separate words and no shell is involved, so a space in a path
    // needs no quoting.
    return {"--pid",    std::to_string(hand_off.wait_for),
            "--archive", hand_off.installer.string(),
            "--sha256", hand_off.sha256,
            "--target", hand_off.install_dir.string(),
            "--log",    log.string()};
}

// The pointers refer to the strings inside `words`, which must therefore outlive the array and
// stay unchanged while it is in use. The closing null marks the end for exec and posix_spawn.
std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// `systemd-run --user` for the helper: true when it reports the unit
// started. Quiet, with no standard streams of ours.
bool started_by_user_manager(const fs::path& helper, const std::vector<std::string>& arguments,
                             pid_t wait_for) {
    // The unit is named after the process waited for: 4242 gives tolvane-update-4242. "--" ends
    // systemd-run's own options, so the helper's "--pid" and the rest go to the helper.
    // "--collect" unloads the unit even after a failure, which frees its name.
    std::vector<std::string> words{"systemd-run", "--user", "--quiet", "--collect",
                                   "--unit=tolvane-update-" + std::to_string(wait_for), "--",
                                   helper.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argv_of(words);
    posix_spawn_file_actions_t actions;
    // A false from here on is not an error for the user: the caller then tries the double fork.
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "systemd-run", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    // systemd-run is short-lived, so waiting for it is cheap and leaves no zombie. A signal merely
    // restarts the wait.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // Exit code 0 tells that the unit was started, not how the helper ends. Death by a signal
    // counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The helper as a grandchild in a session of its own, its parent gone at
// once, so that nothing of this process waits for it or ends it. The
// failure of its exec comes back through a pipe closed on exec.
Status<Failure> start_detached(const fs::path& helper, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{helper.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Built before the fork: in a program with several threads the child may find the allocator
    // locked, so it should work with memory that is already prepared.
    std::vector<char*> argv = argv_of(words);
    int report[2];
    // O_CLOEXEC makes success visible: a working execv closes the helper's write end, and the
    // parent reads end of file instead of an error number.
    if (::pipe2(report, O_CLOEXEC) != 0) return Failure{platform::os_error_text(errno)};
    const pid_t first = ::fork();
    if (first < 0) {
        // Kept first, because close may overwrite errno.
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return Failure{platform::os_error_text(error)};
    }
    if (first == 0) {
        ::close(report[0]);
        // A freshly forked child leads no process group, which setsid requires. The new session
        // cuts the helper off from the program's terminal.
        if (::setsid() < 0) {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(1);
        }
        // The second child is not a session leader, so it cannot pick up a controlling terminal by
        // opening one.
        const pid_t second = ::fork();
        if (second < 0) {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(1);
        }
        // Ending here lets the parent's waitpid return at once and hands the helper to another
        // parent. _exit skips the exit handlers and stream buffers inherited from the program.
        if (second > 0) ::_exit(0);
        ::signal(SIGHUP, SIG_IGN);
        const int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            ::dup2(null_fd, 0);
            ::dup2(null_fd, 1);
            ::dup2(null_fd, 2);
            // With descriptor 5 the three copies suffice and 5 is closed; a descriptor from 0 to 2
            // is itself a standard stream and must stay.
            if (null_fd > 2) ::close(null_fd);
        }
        // Nothing of the program's stays open in the helper but the report.
        const auto kept = static_cast<unsigned>(report[1]);
        // With the report on descriptor 7 this closes 3 to 6 and the next call closes 8 and up.
        // With the report on 3 the lower range would be empty, so it is skipped.
        if (kept > 3) ::close_range(3, kept - 1, 0);
        ::close_range(kept + 1, ~0U, 0);
        (void)!::chdir("/");
        ::execv(argv[0], argv.data());
        // Reached only when execv failed, since a successful one does not return.
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    // Reaps the first child. Its status is not examined, because failures travel through the pipe.
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    // Blocks until a child reports an error or the last write end closes. The parent closed its
    // own write end above; otherwise end of file would never come.
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A whole int is the errno of the failed setsid, fork or execv; zero bytes mean that the
    // helper is running.
    if (got == static_cast<ssize_t>(sizeof error)) return Failure{platform::os_error_text(error)};
    return ok_status();
}

// A copy of the helper in `folder`, executable by the user alone.
Result<fs::path> private_helper_copy(const fs::path& helper, const fs::path& folder) {
    auto bytes = platform::read_file_bytes(helper);
    if (!bytes) return bytes.error();
    const fs::path target = folder / kHelperName;
    auto temporary = platform::write_file_beside(target, *bytes);
    if (!temporary) return temporary.error();
    // The mode is set before the rename, so the final name never stands for a copy that cannot be
    // run yet. Both names are in the same folder, so the rename replaces an earlier copy in one
    // step.
    if (::chmod(temporary->c_str(), 0700) != 0 || ::rename(temporary->c_str(), target.c_str()) != 0) {
        const int error = errno;
        std::error_code ignored;
        fs::remove(*temporary, ignored);
        return Failure{platform::os_error_text(error)};
    }
    return target;
}

}  // namespace

// "1.2" and "0.3.37" pass; "3", "1.2.3.4.5" and "1.2-beta" do not. With no slash possible, the
// version cannot lead a file name out of its folder. The length is tested first, so the regex does
// not run on long text.
bool is_valid_version(std::string_view version) {
    static const std::regex pattern("^[0-9]+(\\.[0-9]+){1,3}$");
    // Digits of any length are valid; a bound keeps the name of a file short.
    return version.size() <= 64 &&
           std::regex_match(version.begin(), version.end(), pattern);
}

bool checksum_matches(std::string_view bytes, std::string_view checksum) {
    return sha256_hex(bytes) == lower_ascii(checksum);
}

// "0.3.38" gives "Tolvane-0.3.38-linux.tar.gz". The text goes in as it is, so is_valid_version
// must have accepted it.
std::string installer_file_name(std::string_view version) {
    return "Tolvane-" + std::string(version) + "-linux.tar.gz";
}

Result<fs::path> program_install_dir() {
    if (auto chosen = environment_value(kInstallDirVariable)) {
        const fs::path dir(*chosen);
        // A relative folder is refused because the detached helper starts in "/", where it would
        // mean another place.
        if (!dir.is_absolute()) return Failure{"dossier du programme non absolu: " + *chosen};
        return dir;
    }
    auto self = running_program();
    if (!self) return self.error();
    return self->parent_path();
}

Result<fs::path> helper_program() {
    if (auto chosen = environment_value(kHelperVariable)) return fs::path(*chosen);
    auto self = running_program();
    if (!self) return self.error();
    return self->parent_path() / kHelperName;
}

// The helper's copy and its log share one folder. The helper's path is read in this process,
// before the launch.
Status<CommandError> schedule_update_install(const HelperHandOff& hand_off) {
    auto folder = platform::private_temp_sub_folder(kUpdateFolderName);
    if (!folder) return CommandError{"Dossier temporaire: " + folder.error().message};
    auto helper = private_helper_copy(hand_off.helper, *folder);
    if (!helper) return CommandError{"Lancement installateur: " + helper.error().message};
    const std::vector<std::string> arguments = helper_arguments(hand_off, *folder / kApplyLogName);
    // In detached mode the left side is false and systemd-run is not tried. In automatic mode its
    // failure falls through to start_detached, and only a failure there is returned.
    if (hand_off.mode == LaunchMode::automatic &&
        started_by_user_manager(*helper, arguments, hand_off.wait_for)) {
        install_log().info("assistant de mise à jour lancé par systemd-run");
        return Unit{};
    }
    if (auto started = start_detached(*helper, arguments); !started)
        return CommandError{"Lancement installateur: " + started.error().message};
    install_log().info("assistant de mise à jour lancé en arrière-plan");
    return Unit{};
}

InstallContext InstallContext::program() {
    InstallContext context;
    context.forced_check = [] { return app_update_check(true); };
    context.settings = [] { return update_service_settings(); };
    context.backup = [](std::string_view version) { return safety::backup_before_update(version); };
    context.schedule = [](const fs::path& installer,
                          const std::string& sha256) -> Status<CommandError> {
        // Looked up when the hand-over happens, not when the context is made, so a missing program
        // path shows up after the download and the backup.
        auto helper = helper_program();
        if (!helper) return CommandError{"Lancement installateur: " + helper.error().message};
        auto install_dir = program_install_dir();
        if (!install_dir)
            return CommandError{"Lancement installateur: " + install_dir.error().message};
        return schedule_update_install(
            HelperHandOff{*helper, installer, sha256, *install_dir, ::getpid(), LaunchMode::automatic});
    };
    return context;
}

// Runs in the caller's thread from start to end. With the default limits the download alone may
// take 600 seconds.
Status<CommandError> run_update_install(const InstallContext& context) {
    // 1. The service asked again; only an offered release counts.
    const UpdateCheckResult checked = context.forced_check();
    if (!checked.update) return refusal(kNoUpdateMessage);
    const AppUpdateInfo& update = *checked.update;
    // The version names the archive, the backup kind and the marker.
    if (!is_valid_version(update.version)) return refusal(kInvalidVersionMessage);

    // 2, 3. The download, from the service's own origin only.
    auto service = resolve_update_service(context.settings());
    if (!service) return CommandError{"Client HTTP: " + service.error().message};
    auto url = parse_url(update.download_url);
    if (!url) return CommandError{"Téléchargement impossible: " + url.error().message};
    // Must stay ahead of http_get, which sends the service's token to whatever address it is
    // given.
    if (auto allowed = check_download_url(*service, *url); !allowed)
        return CommandError{"Téléchargement impossible: " + allowed.error().message};
    // The archive is held in memory, up to limits.max_body, so its checksum can be taken before a
    // byte of it reaches the disk.
    auto reply = http_get(*url, {{"Authorization", "Bearer " + service->token}}, context.limits);
    if (!reply) {
        switch (reply.error().kind) {
            case HttpFailureKind::client:
                return CommandError{"Client HTTP: " + reply.error().message};
            case HttpFailureKind::no_response:
                return CommandError{"Téléchargement impossible: " + reply.error().message};
            case HttpFailureKind::body:
                return CommandError{"Lecture du fichier: " + reply.error().message};
        }
    }

    // 5. Whatever the status, the body must be the published file.
    if (!checksum_matches(reply->body, update.checksum_sha256))
        return refusal(kChecksumMismatchMessage);

    // 6, 7. The archive in the private update folder.
    auto folder = platform::private_temp_sub_folder(kUpdateFolderName);
    if (!folder) return CommandError{"Dossier temporaire: " + folder.error().message};
    // The folder is the one that schedule_update_install uses for the helper's copy and its log.
    const fs::path installer = *folder / installer_file_name(update.version);
    if (auto written = platform::write_file_replacing(installer, reply->body); !written)
        return CommandError{"Écriture installateur: " + written.error().message};

    // 8. The pre-update backup and the marker.
    if (auto backup = context.backup(update.version); !backup)
        return CommandError{std::move(backup).error().message};

    // 9. The helper.
    return context.schedule(installer, sha256_hex(reply->body));
}

Status<CommandError> app_update_install() { return run_update_install(InstallContext::program()); }

}  // namespace tolvane::updater
