/*
 * Follows an update from the offered release to the replaced program folder. The first half drives
 * run_update_install through an InstallContext whose steps are functions: offer, version,
 * download, checksum, backup and hand-over come in that order, so a refusal shows in the later
 * steps that did not run. The second half unpacks real tar archives over a small program folder
 * with apply_update, which first waits for a given pid to end. One end-to-end test joins the
 * halves with the real helper process.
 */
#include "updater/update_install.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/sha256.h"
#include "platform/paths.h"
#include "safety/backup_test_support.h"
#include "safety/scheduled_backup.h"
#include "safety/startup_check.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "updater/apply_update.h"
#include "updater/fake_update_service.h"
#include "updater/update_check.h"

namespace tolvane::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeUpdateService;

const std::string kInstallToken(64, 'e');

std::string upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for a negative char value.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A release archive (tar, gzip) of a program folder: VERSION and a
// `tolvane` that prints its version, plus a file in a sub-folder.
std::string release_archive(const fs::path& work, const std::string& version) {
    const fs::path tree = work / ("tree-" + version);
    fs::create_directories(tree / "share");
    testing::write_file(tree / "VERSION", version);
    testing::write_file(tree / "tolvane", "#!/bin/sh\necho " + version + "\n");
    // The execute bit travels inside the archive. Without it the installed script could not be run
    // to print its version.
    fs::permissions(tree / "tolvane", fs::perms::owner_all);
    testing::write_file(tree / "share" / "notes.txt", "notes of " + version);
    const fs::path archive = work / ("release-" + version + ".tar.gz");
    // Packing "." from inside the tree puts VERSION at the root of the archive rather than under a
    // "tree-0.4.0" folder, which is where the installed program folder needs it.
    const std::string command =
        "tar -czf '" + archive.string() + "' -C '" + tree.string() + "' .";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("tar could not make the archive");
    // The bytes are returned, not the path, so that a test can serve them, hash them and compare
    // them with the downloaded file.
    return testing::read_file(archive);
}

// The values are pasted in without escaping, so a caller must pass text that is already valid
// inside a JSON string. The file size is 1 whatever the archive's real length, and installations
// still succeed, so the size does not decide anything here.
std::string offer(const std::string& version, const std::string& url, const std::string& checksum) {
    return R"({"ok":true,"code":"UPDATE_AVAILABLE","update":{"version":")" + version +
           R"(","downloadUrl":")" + url + R"(","checksumSha256":")" + checksum +
           R"(","fileSize":1,"releaseNotes":"","mandatory":false}})";
}

// An installation against the fake service: the check is the real one,
// the backup and the hand-over are recorded.
struct Installer {
    FakeUpdateService& service;
    std::string base_url;
    int backups = 0;
    std::string backed_up_version;
    std::optional<std::string> backup_failure;
    int schedules = 0;
    fs::path scheduled_installer;
    std::string scheduled_sha;

    // The recording steps capture this, so the Installer must outlive the context it builds. The
    // settings are captured by value because the local variable is gone once this method returns.
    InstallContext context() {
        InstallContext context;
        const UpdateServiceSettings settings{base_url, kInstallToken};
        context.settings = [settings] { return settings; };
        context.forced_check = [settings] {
            // A new cache for each check keeps an answer from an earlier case from being reused.
            // It may be local because the check is finished before the function returns.
            UpdateCheckCache cache;
            CheckContext check;
            check.cache = &cache;
            check.now = [] { return std::chrono::steady_clock::now(); };
            check.settings = [settings] { return settings; };
            return run_update_check(true, check);
        };
        context.backup = [this](std::string_view version) -> Result<fs::path> {
            // The attempt is counted before the failure is returned, so a count of 0 means the
            // backup was not even tried.
            ++backups;
            backed_up_version = version;
            if (backup_failure) return Failure{*backup_failure};
            return fs::path("/backup");
        };
        context.schedule = [this](const fs::path& installer,
                                  const std::string& sha) -> Status<CommandError> {
            ++schedules;
            scheduled_installer = installer;
            scheduled_sha = sha;
            return Unit{};
        };
        return context;
    }
    Status<CommandError> install() { return run_update_install(context()); }
};

class Install : public ::testing::Test {
  protected:
    testing::PrivateHome home;
    testing::TempDir work;
    FakeUpdateService service;
    // Members are initialised in the order they are declared: the archive needs the work folder,
    // the digest needs the archive, and the address needs the running service. Moving one ahead of
    // what it uses would read an object that does not exist yet.
    std::string archive = release_archive(work.path(), "0.4.0");
    std::string sha = sha256_hex(archive);
    std::string file_url = service.origin() + "/files/release.tar.gz";

    void SetUp() override { service.serve_file("release.tar.gz", archive); }
};

// The served file is the same in each case and only the offer changes. A digest in capitals
// matches, while one trailing blank is enough to refuse. The missing file ends in the checksum
// message too, not in a download error, because what came back does not have the offered digest.
TEST_F(Install, theChecksumIsComparedWithoutRegardToCaseButNeverTrimmed) {
    const struct {
        const char* name;
        std::string url;
        std::string checksum;
        bool installs;
    } cases[] = {
        {"lower case", file_url, sha, true},
        {"capitals", file_url, upper(sha), true},
        {"a trailing blank", file_url, sha + " ", false},
        {"another file's", file_url, sha256_hex("other"), false},
        {"a 404 page", service.origin() + "/files/missing.tar.gz", sha, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer_check(200, offer("0.4.0", c.url, c.checksum));
        Installer installer{service, service.base_url()};
        const auto done = installer.install();
        if (c.installs) {
            ASSERT_TRUE(done) << done.error().message;
            EXPECT_EQ(installer.backed_up_version, "0.4.0");
            EXPECT_EQ(installer.schedules, 1);
            EXPECT_EQ(installer.scheduled_installer.filename(), "Tolvane-0.4.0-linux.tar.gz");
            EXPECT_EQ(testing::read_file(installer.scheduled_installer), archive);
            // This holds for the row in capitals as well, so the digest is handed on in lower case
            // whatever the offer wrote.
            EXPECT_EQ(installer.scheduled_sha, sha);
        } else {
            ASSERT_FALSE(done);
            EXPECT_EQ(done.error().message, kChecksumMismatchMessage);
            // The checksum is settled before the backup, so a bad download costs no backup and
            // schedules nothing.
            EXPECT_EQ(installer.backups, 0);
            EXPECT_EQ(installer.schedules, 0);
        }
    }
    // The archive waits in a folder of the user's alone, with the token sent.
    auto folder = platform::private_temp_sub_folder(kUpdateFolderName);
    ASSERT_TRUE(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder->c_str(), &info), 0);
    // The mask drops the file type bits that stat keeps in the same field. What remains must be
    // read, write and search for the owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const auto& request : service.requests()) {
        if (request.path.starts_with("/files/")) {
            // The lookup with at() throws when the header is missing, so a request sent without
            // the token fails the test too.
            EXPECT_EQ(request.headers.at("Authorization"), "Bearer " + kInstallToken);
        }
    }
}

// Four different reasons for having no release end in the same message. An answer that says
// UPDATE_AVAILABLE but carries no update counts as no offer. In the last case the base address is
// a closed port, so the prepared answer is not fetched at all.
TEST_F(Install, withoutAnOfferedReleaseNothingIsDownloaded) {
    const struct {
        const char* name;
        std::string base;
        int status;
        std::string body;
    } cases[] = {
        {"up to date", service.base_url(), 200, R"({"ok":true,"code":"UP_TO_DATE"})"},
        {"offered without a release", service.base_url(), 200, R"({"ok":true,"code":"UPDATE_AVAILABLE"})"},
        {"rate limited", service.base_url(), 429, "{}"},
        {"no network", "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()) + "/api/v1",
         200, "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer_check(c.status, c.body);
        Installer installer{service, c.base};
        const auto done = installer.install();
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message, kNoUpdateMessage);
    }
    EXPECT_EQ(service.requests_to("/files/release.tar.gz"), 0u);
}

TEST_F(Install, anOfferedVersionMustBeDigitsAndDotsBeforeItNamesAnything) {
    const struct {
        std::string version;
        bool valid;
    } cases[] = {
        {"1.2", true},       {"0.3.38", true},   {"10.20.30.40", true}, {"1", false},
        {"1.2.3.4.5", false}, {"1.2.0 ", false}, {" 1.2.0", false},     {"../1.2", false},
        {"1.2/3", false},    {"1.2.x", false},   {"", false},           {"1..2", false},
        {"1.2\n", false},    {"1.2.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(is_valid_version(c.version), c.valid);
        // Valid versions are only put to the predicate. The refused ones also go through a whole
        // installation, to show that it applies the same rule.
        if (c.valid) continue;
        std::string escaped;
        // A raw newline is not allowed inside a JSON string. Writing it as a backslash and an n
        // keeps the answer readable, and decoding gives the real newline back to the version
        // check.
        for (const char ch : c.version) escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        service.answer_check(200, offer(escaped, file_url, sha));
        Installer installer{service, service.base_url()};
        const auto done = installer.install();
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message, kInvalidVersionMessage);
        EXPECT_EQ(installer.backups, 0);
    }
    EXPECT_EQ(service.requests_to("/files/release.tar.gz"), 0u) << "refused before the download";
}

// The download must have the same host and port as the service. "localhost" with the service's own
// port is still refused, since the host is compared as written and not by where it leads. A user
// name in the address is refused with its own text, although host and port are right.
TEST_F(Install, theTokenGoesOnlyToTheServicesOwnOrigin) {
    FakeUpdateService elsewhere;
    elsewhere.serve_file("release.tar.gz", archive);
    const struct {
        const char* name;
        std::string base;
        std::string url;
        std::string message;
    } cases[] = {
        {"another port", service.base_url(), elsewhere.origin() + "/files/release.tar.gz",
         "Téléchargement impossible: adresse de téléchargement refusée (hors du service de mise à jour)"},
        {"another host", service.base_url(),
         "http://localhost:" + std::to_string(service.port()) + "/files/release.tar.gz",
         "Téléchargement impossible: adresse de téléchargement refusée (hors du service de mise à jour)"},
        {"user information", service.base_url(),
         "http://x@127.0.0.1:" + std::to_string(service.port()) + "/files/release.tar.gz",
         "Téléchargement impossible: identifiants dans l'adresse"},
        {"not an address", service.base_url(), "release.tar.gz",
         "Téléchargement impossible: adresse sans schéma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer_check(200, offer("0.4.0", c.url, sha));
        Installer installer{service, c.base};
        const auto done = installer.install();
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message, c.message);
    }
    // Counting requests on both servers shows that the address is judged before a connection is
    // made, not after a reply.
    EXPECT_EQ(elsewhere.requests().size(), 0u) << "nothing, and no token, reached the other origin";
    EXPECT_EQ(service.requests_to("/files/release.tar.gz"), 0u);
}

// The reply breaks off before its end, so the failure must come from reading the body. The offered
// checksum "ab" could not match anything, but the reading fails before it is compared. If the
// backup or the hand-over ran by mistake, its "not reached" text would show up as the message.
TEST(InstallDownload, aBodyThatCannotBeReadToItsEndFailsTheReading) {
    testing::PrivateHome home;
    testing::TruncatedReplyServer server;
    InstallContext context;
    const UpdateServiceSettings settings{server.origin() + "/api/v1", kInstallToken};
    context.settings = [settings] { return settings; };
    context.forced_check = [&] {
        return UpdateCheckResult{true, "UPDATE_AVAILABLE", "", "0.3.37", true,
                                 AppUpdateInfo{"0.4.0", server.origin() + "/files/a.tar.gz", "ab", 1, "", false}};
    };
    context.backup = [](std::string_view) -> Result<fs::path> { return Failure{"not reached"}; };
    context.schedule = [](const fs::path&, const std::string&) -> Status<CommandError> {
        return CommandError{"not reached"};
    };
    const auto done = run_update_install(context);
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().message.starts_with("Lecture du fichier: ")) << done.error().message;
}

// An empty refusal means the address is allowed. Upper and lower case in the host make no
// difference, and port 443 written out equals the https default. The same host over http gets a
// text of its own, because it is the scheme that fails and not the origin.
TEST(DownloadOrigin, plainHttpUnderAnHttpsServiceIsRefused) {
    auto service = resolve_update_service({"https://Updates.Example/api/v1", kInstallToken});
    ASSERT_TRUE(service) << service.error().message;
    const struct {
        std::string url;
        std::string refusal;
    } cases[] = {
        {"https://updates.example/files/a.tar.gz", ""},
        {"https://UPDATES.example:443/files/a.tar.gz", ""},
        {"http://updates.example/files/a.tar.gz", "adresse de téléchargement refusée (http au lieu de https)"},
        {"https://updates.example:8443/files/a.tar.gz",
         "adresse de téléchargement refusée (hors du service de mise à jour)"},
        {"https://cdn.example/files/a.tar.gz", "adresse de téléchargement refusée (hors du service de mise à jour)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto url = parse_url(c.url);
        ASSERT_TRUE(url);
        const auto allowed = check_download_url(*service, *url);
        // The refusal comes here without the "Téléchargement impossible: " that the installation
        // puts in front of it.
        EXPECT_EQ(allowed ? std::string() : allowed.error().message, c.refusal);
    }
}

// The backup is the last step before the hand-over, so its failure must stop everything while the
// old program is untouched. The message reaches the caller unchanged, and the verified archive
// stays in the update folder.
TEST_F(Install, aFailedBackupStopsTheInstallationWithItsMessageAndKeepsTheArchive) {
    service.answer_check(200, offer("0.4.0", file_url, sha));
    Installer installer{service, service.base_url()};
    installer.backup_failure = "backup init: disk full";
    const auto done = installer.install();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, "backup init: disk full");
    EXPECT_EQ(installer.schedules, 0);
    auto folder = platform::private_temp_sub_folder(kUpdateFolderName);
    ASSERT_TRUE(folder);
    EXPECT_EQ(testing::read_file(*folder / "Tolvane-0.4.0-linux.tar.gz"), archive);
}

// ---------------------------------------------------------------------------
// The helper.

fs::path helper_path() { return fs::path(TOLVANE_UPDATE_HELPER_PATH); }

// A program folder at version 0.3.37.
fs::path old_program(const fs::path& work) {
    const fs::path program = work / "program";
    fs::create_directories(program / "share");
    testing::write_file(program / "VERSION", "0.3.37");
    testing::write_file(program / "tolvane", "#!/bin/sh\necho 0.3.37\n");
    fs::permissions(program / "tolvane", fs::perms::owner_all);
    // This file is missing from the release archives, so it shows whether an installation lays the
    // new files over the folder or empties it first.
    testing::write_file(program / "kept.txt", "not in the archive");
    return program;
}

std::string output_of(const fs::path& program) {
    std::string out;
    // The path is quoted because popen hands the command to a shell, which would split it at a
    // blank.
    FILE* pipe = ::popen(("'" + program.string() + "'").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
    return out;
}

// A stand-in for the running program: a child that lives until `end()`.
class RunningProgram {
  public:
    RunningProgram() {
        // The pipe serves as the signal to stop. The child blocks reading from it, and gets end of
        // file once the write end is closed.
        if (::pipe(pipe_) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        // The child must close its own copy of the write end first. While it held one, its read
        // could not see the end of the file and it would not stop.
        if (pid_ == 0) {
            ::close(pipe_[1]);
            char byte;
            // A negative result, such as an interrupted read, is tried again. End of file gives 0
            // and leaves the loop. _exit then skips the exit handlers and buffered output copied
            // from the test process.
            while (::read(pipe_[0], &byte, 1) < 0) {
            }
            ::_exit(0);
        }
        ::close(pipe_[0]);
    }
    ~RunningProgram() { end(); }
    pid_t pid() const { return pid_; }
    void end() {
        // Covers a failed fork, where the pid is -1, and a second call, where it is 0. The
        // destructor can therefore run after a test has called end() itself.
        if (pid_ <= 0) return;
        ::close(pipe_[1]);
        // Waiting has to come after the close, or parent and child would wait for each other for
        // ever. It also collects the child, so that the pid no longer stands for a finished but
        // uncollected process.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

  private:
    int pipe_[2]{-1, -1};
    pid_t pid_ = 0;
};

// Waits, within a bound, until `done` holds.
template <class Condition>
bool eventually(Condition done, std::chrono::seconds bound = 60s) {
    // The steady clock is used so that a change of the system time cannot shorten or stretch the
    // bound. The condition is tried before the deadline is looked at, so it is tested at least
    // once.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool file_contains(const fs::path& path, std::string_view text) {
    // A file that does not exist yet reads as empty text, so the log can be polled before the
    // helper has created it.
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(text) != std::string::npos;
}

// Only the hand-over differs from the program's own context, and only to name the built helper,
// the small program folder and a pid the test can end. Settings, check, backup and the start of
// the helper are the real ones.
TEST(UpdateEndToEnd, theProgramBacksUpStartsTheHelperAndTheHelperInstallsOnceItHasEnded) {
    testing::BackupStation station;
    // The row gives the workspace some content, which the last check of this test relies on: a
    // database without data would not be classed as SoundWithData.
    station.exec("INSERT INTO customers (name, phone) VALUES ('Amine', '0555112233')");
    testing::TempDir work;
    const fs::path program = old_program(work.path());
    const std::string archive = release_archive(work.path(), "0.4.0");
    FakeUpdateService service;
    service.serve_file("release.tar.gz", archive);
    service.answer_check(200, offer("0.4.0", service.origin() + "/files/release.tar.gz",
                                    upper(sha256_hex(archive))));
    testing::ScopedEnv settings{{"TOLVANE_UPDATE_BASE_URL", service.base_url()},
                                {"TOLVANE_UPDATE_TOKEN", kInstallToken}};

    RunningProgram running;
    InstallContext context = InstallContext::program();
    context.schedule = [&](const fs::path& installer, const std::string& sha) {
        return schedule_update_install(
            HelperHandOff{helper_path(), installer, sha, program, running.pid(), LaunchMode::automatic});
    };
    const auto done = run_update_install(context);
    ASSERT_TRUE(done) << done.error().message;

    // The pre-update backup and its marker.
    const auto backups = testing::names_in(station.backups());
    EXPECT_EQ(std::count_if(backups.begin(), backups.end(),
                            [](const std::string& name) { return name.starts_with("workspace-pre-update-"); }),
              1);
    EXPECT_EQ(testing::read_file(station.data_dir() / safety::kPendingUpdateFlagName), "0.4.0");

    // The helper waits while the program runs.
    auto folder = platform::private_temp_sub_folder(kUpdateFolderName);
    ASSERT_TRUE(folder);
    const fs::path log = *folder / kApplyLogName;
    // The log line has to be seen before VERSION is read. Otherwise the old version could be found
    // merely because the helper had not started yet.
    ASSERT_TRUE(eventually([&] { return file_contains(log, "start, waiting for pid " + std::to_string(running.pid())); }));
    EXPECT_EQ(testing::read_file(program / "VERSION"), "0.3.37");

    running.end();
    // An error ends the wait as well, so a failed installation is reported at once with the log
    // and not after the full 60 seconds.
    ASSERT_TRUE(eventually([&] { return file_contains(log, "installer finished") || file_contains(log, "ERROR"); }))
        << testing::read_file(log);
    EXPECT_FALSE(file_contains(log, "ERROR")) << testing::read_file(log);
    // The next start runs the new version.
    EXPECT_EQ(testing::read_file(program / "VERSION"), "0.4.0");
    // Running the installed file shows more than its text would: it must also have kept its
    // execute permission.
    EXPECT_EQ(output_of(program / "tolvane"), "0.4.0\n");
    EXPECT_EQ(testing::read_file(program / "share" / "notes.txt"), "notes of 0.4.0");
    EXPECT_EQ(testing::read_file(program / "kept.txt"), "not in the archive");
    EXPECT_FALSE(fs::exists(program / ".tolvane-update-staging"));
    // Its start-up check reads and deletes the marker, and keeps the shop.
    safety::StartupServices quiet;
    // The start-up check runs without real pauses, and either of its two messages to the user
    // counts as a failure, because after a good update there is nothing to tell.
    quiet.sleep = [](std::chrono::milliseconds) {};
    quiet.show_unreachable = [](std::string text) { ADD_FAILURE() << text; };
    quiet.show_restored = [](std::string text) { ADD_FAILURE() << text; };
    const auto started = safety::db_safety_startup(quiet);
    ASSERT_TRUE(started) << started.error().message;
    EXPECT_FALSE(fs::exists(station.data_dir() / safety::kPendingUpdateFlagName));
    EXPECT_EQ(safety::classify_database_file(station.data_dir() / "workspace.db"),
              safety::DatabaseFileState::SoundWithData);
}

class Helper : public ::testing::Test {
  protected:
    testing::TempDir work;
    fs::path program = old_program(work.path());
    fs::path log = work / "apply-update.log";

    // A pid that has ended.
    static pid_t ended_pid() {
        // The child exits at once and is collected, so its pid was a real one but has ended. The
        // helper then has nothing to wait for and goes straight to the archive.
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }
    // The sha is passed separately from the archive so that a case can make the two disagree.
    // Target and log are the same for every request of a test.
    ApplyRequest request(const fs::path& archive, const std::string& sha) {
        ApplyRequest r;
        r.pid = ended_pid();
        r.archive = archive;
        r.sha256 = sha;
        r.target = program;
        r.log = log;
        return r;
    }
};

// The helper hashes the archive again, since the file may have changed after the installer checked
// it. The link and plain text cases carry their correct digests, so they get past that comparison
// and are refused for their content. The four expected texts differ, so a line logged by one case
// cannot satisfy another.
TEST_F(Helper, refusesAnArchiveThatChangedOrHoldsALink) {
    const std::string good = release_archive(work.path(), "0.4.0");
    testing::write_file(work / "good.tar.gz", good);
    // An archive with a symbolic link beside a file.
    const fs::path linked = work / "linked";
    fs::create_directories(linked);
    testing::write_file(linked / "VERSION", "0.5.0");
    // The archive is packed from ".", yet the refusal names the entry as plain "etc". The program
    // folder is checked for that name afterwards, because a link unpacked there would lead out of
    // it.
    fs::create_symlink("/etc", linked / "etc");
    ASSERT_EQ(std::system(("tar -czf '" + (work / "link.tar.gz").string() + "' -C '" + linked.string() + "' .").c_str()), 0);
    const std::string with_link = testing::read_file(work / "link.tar.gz");
    testing::write_file(work / "not-gzip.tar.gz", "plain text");

    const struct {
        const char* name;
        fs::path archive;
        std::string sha;
        std::string logged;
    } cases[] = {
        {"changed after the check", work / "good.tar.gz", sha256_hex(good + "x"), "ERROR: checksum mismatch"},
        {"a link inside", work / "link.tar.gz", sha256_hex(with_link), "ERROR: entrée refusée dans l'archive: etc"},
        {"not an archive", work / "not-gzip.tar.gz", sha256_hex("plain text"), "ERROR: tar a échoué"},
        {"missing", work / "none.tar.gz", sha256_hex(good), "ERROR: archive unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(apply_update(request(c.archive, c.sha)), 0);
        EXPECT_TRUE(file_contains(log, c.logged)) << testing::read_file(log);
        EXPECT_EQ(testing::read_file(program / "VERSION"), "0.3.37") << "nothing installed";
        EXPECT_FALSE(fs::exists(program / ".tolvane-update-staging"));
        EXPECT_FALSE(fs::exists(program / "etc"));
    }
    // The archive refused in the first case installs once its true digest is given, so it was the
    // digest alone that stopped it. The refusals before it left nothing behind that blocks an
    // installation.
    EXPECT_EQ(apply_update(request(work / "good.tar.gz", sha256_hex(good))), 0);
    EXPECT_EQ(testing::read_file(program / "VERSION"), "0.4.0");
}

// Arguments come as pairs of name and value. The digest is lowered while parsing, "AB" to "ab", so
// capitals on the command line do not matter later.
TEST(HelperArguments, everyArgumentIsRequiredAndPathsAreAbsolute) {
    const std::vector<std::string> full{"--pid", "42", "--archive", "/a.tar.gz", "--sha256", "AB",
                                        "--target", "/opt/t", "--log", "/l.log"};
    auto parsed = parse_apply_arguments(full);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->pid, 42);
    EXPECT_EQ(parsed->sha256, "ab");
    EXPECT_EQ(parsed->target, "/opt/t");
    // The rows are, in order: most arguments missing, a pid that is no number, a pid of 0, a
    // relative archive path, an unknown argument, and a last name without its value.
    const std::vector<std::vector<std::string>> refused{
        {"--pid", "42"},
        {"--pid", "x", "--archive", "/a", "--sha256", "a", "--target", "/t", "--log", "/l"},
        {"--pid", "0", "--archive", "/a", "--sha256", "a", "--target", "/t", "--log", "/l"},
        {"--pid", "1", "--archive", "a", "--sha256", "a", "--target", "/t", "--log", "/l"},
        {"--pid", "1", "--archive", "/a", "--sha256", "a", "--target", "/t", "--log", "/l", "--what", "1"},
        {"--pid", "1", "--archive", "/a", "--sha256", "a", "--target", "/t", "--log"},
    };
    for (const auto& arguments : refused) EXPECT_FALSE(parse_apply_arguments(arguments));
}

TEST(HelperWait, aProcessThatRunsOnIsWaitedForWithinTheBound) {
    RunningProgram running;
    // The pid is copied because end() sets the member to 0 from the other thread while the wait is
    // still using it.
    const pid_t pid = running.pid();
    // The child is still blocked, so the short bound runs out and the answer is false. A bound
    // that has passed is a result here, not an error.
    EXPECT_FALSE(wait_for_process_end(pid, 50ms));
    std::thread ender([&] { running.end(); });
    EXPECT_TRUE(wait_for_process_end(pid, 60s));
    ender.join();
}

}  // namespace
}  // namespace tolvane::updater
