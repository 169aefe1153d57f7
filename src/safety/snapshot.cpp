/*
 * Copies a live database into a private temporary file, checks databases for soundness, and turns
 * backup files of each format into a plain database that can be checked or restored. Temporary
 * names come from one atomic counter, and most files are created exclusively under them before
 * SQLite opens them. Verification and extraction choose the format in the same order: portable
 * archive, machine-bound file, then plain SQLite. A caller of extract_backup hands the result to
 * discard_extracted_copy, which knows when that result is the backup itself. Attachments are
 * written back separately, one by one.
 */
#include "safety/snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "common/log.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "platform/file_moves.h"
#include "platform/paths.h"
#include "safety/vault.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

// Small steps with pauses give other connections room to write between them. A 10,000-page
// database takes 20 steps and 19 pauses, about 475 ms of waiting.
constexpr int kPagesPerStep = 500;
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(25);
constexpr std::string_view kSourceBusyTimeout = "PRAGMA busy_timeout = 10000;";

const log::Logger& restore_log() {
    static const log::Logger logger = log::get("app_lib::db_backup");
    return logger;
}

std::atomic<std::uint64_t> temp_counter{0};

// Writes `bytes` into the new file `path`, created exclusively, never
// through a link, with mode 0600; the system's text on a failure (a
// file left half written is removed).
Status<> write_new_file(const fs::path& path, std::string_view bytes) {
    // O_EXCL makes an existing name an error instead of overwriting it, and O_NOFOLLOW refuses a
    // link in the last path component.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Failure{platform::os_error_text(errno)};
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        // A signal may interrupt the call before anything is written; the same bytes are then
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, since close and unlink may overwrite errno before the message is built.
            const int error_number = errno;
            ::close(fd);
            ::unlink(path.c_str());
            return Failure{platform::os_error_text(error_number)};
        }
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at the
        // fifth with 6 left. Empty input skips the loop and leaves an empty file.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so the file counts as written only
    // after this succeeds.
    if (::close(fd) != 0) {
        const int error_number = errno;
        ::unlink(path.c_str());
        return Failure{platform::os_error_text(error_number)};
    }
    return ok_status();
}

// A fresh temporary name with any stale file of that name removed.
Result<fs::path> fresh_temp_name(std::string_view prefix) {
    auto path = next_temp_name(prefix);
    if (!path) return std::move(path).error();
    // Process ids are reused and the counter restarts at 0 with each process, so a leftover file
    // can bear this name and would make the exclusive creation fail.
    remove_file_and_sidecars(*path);
    return path;
}

// Any stat failure gives false, a denied folder as much as a missing file; verify_backup_file
// reports both as not found.
bool backup_metadata_readable(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Whether the target already holds exactly `data`.
bool holds_same_content(const fs::path& target, std::uintmax_t size, std::string_view data) {
    // Comparing sizes first avoids reading a file that cannot match. An unreadable file counts as
    // different, so restore_attachments archives it.
    if (size != data.size()) return false;
    auto bytes = platform::read_file_bytes(target);
    return bytes && *bytes == data;
}

// Whether an attachment's name may be written under the data folder.
bool acceptable_attachment_name(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // Matches anywhere in the name, not only as a path component: "a..b.png" is refused while
    // "docs/a.png" passes.
    if (name.find("..") != std::string_view::npos) return false;
    if (name.find(':') != std::string_view::npos) return false;
    for (const char c : name) {
        // Without the cast, bytes of accented UTF-8 letters would be negative where char is
        // signed, and such names would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

Result<fs::path> next_temp_name(std::string_view prefix) {
    auto dir = platform::private_temp_dir();
    if (!dir) return std::move(dir).error();
    // fetch_add hands each concurrent caller its own number, so names within a process never
    // collide, even across prefixes.
    const std::uint64_t number = temp_counter.fetch_add(1);
    return *dir /
           (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(number));
}

void remove_sidecar_files(const fs::path& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        // The suffix is added to the full file name, as SQLite does: "a.db" gives "a.db-wal", with
        // the extension kept.
        fs::remove(fs::path(path.native() + suffix), ec);
    }
}

Result<fs::path> snapshot_database(const fs::path& source) {
    auto target = fresh_temp_name(kSnapshotPrefix);
    if (!target) return Failure{"create snapshot: " + target.error().message};

    // Opened before the target is created, so a source that cannot be opened leaves no temporary
    // file behind.
    auto source_connection = db::open_existing_database_file(source);
    if (!source_connection) return std::move(source_connection).error();
    (void)source_connection->exec(kSourceBusyTimeout);

    // The file is made here, ours alone, before the engine opens it.
    if (auto created = write_new_file(*target, {}); !created) {
        return Failure{"create snapshot: " + created.error().message};
    }
    // Every failure after the target's creation leaves through here, so no partial snapshot stays
    // on disk.
    const auto fail = [&](std::string message) -> Result<fs::path> {
        remove_file_and_sidecars(*target);
        return Failure{std::move(message)};
    };
    {
        auto snapshot = db::Connection::open(
            *target, db::kOpenReadWrite | db::kOpenCreate | db::kOpenNoFollow | db::kOpenNoMutex);
        if (!snapshot) return fail("create snapshot: " + snapshot.error().message);
        auto backup = db::OnlineBackup::start(*snapshot, *source_connection);
        if (!backup) return fail("snapshot init: " + backup.error().message);
        for (;;) {
            auto step = backup->step(kPagesPerStep);
            if (!step) return fail("snapshot: " + step.error().message);
            // Any successful answer but Done means another round after the pause; there is no
            // limit on the number of rounds.
            if (*step == db::OnlineBackup::Step::Done) break;
            std::this_thread::sleep_for(kPauseBetweenSteps);
        }
        // Finished explicitly so that an error at the end is reported, and the scope then closes
        // the snapshot's connection before the check opens the file.
        if (auto finished = backup->finish(); !finished) {
            return fail("snapshot: " + finished.error().message);
        }
    }
    if (auto checked = check_database_file(*target); !checked) {
        return fail("instantane incoherent: " + checked.error().message);
    }
    // The check opened the file on its own connection, which may have left sidecars; the snapshot
    // is handed over as a single file.
    remove_sidecar_files(*target);
    return target;
}

bool integrity_answer_is_ok(std::string_view answer) {
    return answer.size() == 2 && (answer[0] == 'o' || answer[0] == 'O') &&
           (answer[1] == 'k' || answer[1] == 'K');
}

Status<> check_database_file(const fs::path& path) {
    auto connection = db::open_existing_database_file(path);
    if (!connection) return std::move(connection).error();
    {
        // SQLite reads the file lazily, so content that is not a database shows up at this first
        // query. It also rejects an empty database, which the integrity check alone would pass.
        auto probe = connection->prepare("SELECT 1 FROM sqlite_master LIMIT 1");
        if (!probe) return Failure{"invalid sqlite file: " + probe.error().message};
        auto row = probe->step();
        if (!row) return Failure{"invalid sqlite file: " + row.error().message};
        if (!*row) return Failure{"invalid sqlite file: " + db::no_rows_error().message};
    }
    auto check = connection->prepare("PRAGMA integrity_check");
    if (!check) return Failure{"integrity_check impossible: " + check.error().message};
    auto row = check->step();
    if (!row) return Failure{"integrity_check impossible: " + row.error().message};
    if (!*row) return Failure{"integrity_check impossible: " + db::no_rows_error().message};
    auto answer = check->column_text(0);
    if (!answer) return Failure{"integrity_check impossible: " + answer.error().message};
    // A sound database answers with the single row "ok"; otherwise the first row already describes
    // a problem, so one step is enough.
    if (!integrity_answer_is_ok(*answer)) return Failure{"sauvegarde incoherente: " + *answer};
    return ok_status();
}

Status<> check_database_bytes(std::string_view bytes) {
    auto path = fresh_temp_name(kVerifyPrefix);
    if (!path) return Failure{"write verify temp: " + path.error().message};
    if (auto written = write_new_file(*path, bytes); !written) {
        return Failure{"write verify temp: " + written.error().message};
    }
    Status<> checked = check_database_file(*path);
    // check_database_file has closed its connection by now, so the copy and its sidecars can go
    // before the result is returned.
    remove_file_and_sidecars(*path);
    return checked;
}

Status<> verify_backup_file(const fs::path& path, const std::optional<MachineKey>& key) {
    if (!backup_metadata_readable(path)) return Failure{std::string(kBackupNotFound)};
    if (is_portable_archive_file(path)) {
        auto archive = read_portable_archive(path);
        if (!archive) return std::move(archive).error();
        return check_database_bytes(archive->database);
    }
    // Whatever neither format test recognises is treated as plain SQLite and checked in place, so
    // an unrelated file fails there as an invalid database.
    if (!is_machine_bound_file(path)) return check_database_file(path);
    if (!key) return Failure{std::string(kMachineBoundWithoutKeyVerify)};
    auto plain = read_machine_bound_file(path, *key);
    if (!plain) return std::move(plain).error();
    return check_database_bytes(*plain);
}

Result<fs::path> restore_temp_path() { return fresh_temp_name(kRestorePrefix); }

// Soundness is not checked here; that is verify_backup_file's work. For a plain backup the
// returned path is the backup itself, so a caller must not delete it directly.
Result<fs::path> extract_backup(const fs::path& path, const std::optional<MachineKey>& key) {
    if (is_portable_archive_file(path)) {
        auto archive = read_portable_archive(path);
        if (!archive) return std::move(archive).error();
        auto target = restore_temp_path();
        if (!target) return Failure{"write restore temp: " + target.error().message};
        if (auto written = write_new_file(*target, archive->database); !written) {
            return Failure{"write restore temp: " + written.error().message};
        }
        return target;
    }
    if (!is_machine_bound_file(path)) return path;
    if (!key) return Failure{std::string(kMachineBoundWithoutKeyExtract)};
    auto target = restore_temp_path();
    if (!target) return Failure{"write restore temp: " + target.error().message};
    if (auto decrypted = decrypt_file_to(path, *target, *key); !decrypted) {
        return std::move(decrypted).error();
    }
    return target;
}

void discard_extracted_copy(const fs::path& extracted, const fs::path& backup_file) {
    // Compares the paths as text after normalising, so "/b/./x.db" equals "/b/x.db"; links are not
    // resolved. Without this test a plain backup would be deleted after its own restore.
    if (extracted.lexically_normal() == backup_file.lexically_normal()) return;
    remove_file_and_sidecars(extracted);
}

// Entries are independent: a refused name or failed write skips that one and leaves it out of the
// count. If a name occurs twice, the later content ends up in place.
std::size_t restore_attachments(const fs::path& data_dir,
                                const std::vector<AttachmentEntry>& entries) {
    std::size_t written = 0;
    for (const AttachmentEntry& entry : entries) {
        if (!acceptable_attachment_name(entry.name)) {
            restore_log().warn("Pièce jointe au chemin refusé, ignorée : {}", entry.name);
            continue;
        }
        const fs::path target = data_dir / fs::path(entry.name);
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) continue;
        const fs::file_status status = fs::status(target, ec);
        if (!ec && fs::is_regular_file(status)) {
            const std::uintmax_t size = fs::file_size(target, ec);
            // A file whose size cannot be read is archived too. Identical content is not archived,
            // yet it is still rewritten and counted below.
            if (ec || !holds_same_content(target, size, entry.data)) {
                vault_archive(target, data_dir, kAttachmentReplacedReason);
            }
        }
        if (auto stored = platform::write_file_replacing(target, entry.data); !stored) {
            restore_log().warn("Écriture de la pièce jointe échouée : {}", target.string());
            continue;
        }
        ++written;
    }
    return written;
}

}  // namespace tolvane::safety
