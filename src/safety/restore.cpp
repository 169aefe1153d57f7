/*
 * Replaces the live workspace database with the content of a backup, then brings back attachments.
 * The backup is verified and extracted before the live file is touched; the old database is then
 * renamed aside and the extracted one copied page by page into a new live file. A failed copy goes
 * through one rollback path that puts the set-aside database back. Progress is announced through
 * reached() to an optional process-wide hook, and the listing functions that find backups also
 * supply fallback sources for attachments.
 */
#include "safety/restore.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "common/log.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/sqlite.h"
#include "platform/file_moves.h"
#include "safety/backup_config.h"
#include "safety/backup_files.h"
#include "safety/backup_format.h"
#include "safety/backup_writer.h"
#include "safety/external_copy.h"
#include "safety/machine_key.h"
#include "safety/snapshot.h"
#include "safety/vault.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kRestorePause{10};

const log::Logger& backup_restore_log() {
    static const log::Logger instance = log::get("app_lib::db_safety");
    return instance;
}

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation.
std::function<void(RestorePoint)>& point_hook() {
    static std::function<void(RestorePoint)> hook;
    return hook;
}

// The hook runs synchronously inside the restore, which waits at that point until it returns.
void reached(RestorePoint point) {
    if (const auto& hook = point_hook()) hook(point);
}

fs::path restore_companion(const fs::path& path, std::string_view suffix) {
    return fs::path(path.native() + std::string(suffix));
}

// A folder that cannot be listed gives the same empty result as one without matches. Sorting
// oldest first and then walking backwards also reverses ties: A at 10, B at 20 and C at 20, listed
// in that order, come out as C, B, A.
std::vector<fs::path> backups_newest_first(const fs::path& folder, const BackupFilter& filter) {
    auto listed = list_backup_files(folder, filter);
    if (!listed) return {};
    std::vector<BackupFileEntry> entries = std::move(listed).value();
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const BackupFileEntry& a, const BackupFileEntry& b) { return a.modified < b.modified; });
    std::vector<fs::path> paths;
    paths.reserve(entries.size());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) paths.push_back(it->path);
    return paths;
}

// Links are not followed, so a link whose target is gone still counts as present and is itself
// moved aside.
bool live_metadata_readable(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// The attachments of the first source that carries any.
void restore_attachments_from(const fs::path& data_dir, const fs::path& backup) {
    // The restored backup is tried first because it matches the database best. It may carry no
    // attachments, as automatic external copies often leave them out, so the external folders
    // follow, each newest first.
    std::vector<fs::path> sources{backup};
    if (auto folder = default_external_backup_dir()) {
        for (auto& path : list_workspace_backups(*folder)) sources.push_back(std::move(path));
    }
    if (auto folder = configured_external_backup_dir(data_dir)) {
        for (auto& path : list_workspace_backups(*folder)) sources.push_back(std::move(path));
    }
    for (const auto& source : sources) {
        auto archive = read_portable_archive(source);
        // An unreadable source is passed over like one without attachments, so a single bad
        // archive does not end the search.
        if (!archive || archive->attachments.empty()) continue;
        const std::size_t written = restore_attachments(data_dir, archive->attachments);
        backup_restore_log().info("{} pièce(s) jointe(s) restaurée(s) depuis {}", written,
                                  source.string());
        return;
    }
}

}  // namespace

// Keeps the hook it replaces and puts it back on destruction, so nested hooks work as long as they
// end in reverse order.
ScopedRestorePointHook::ScopedRestorePointHook(std::function<void(RestorePoint)> hook)
    : previous_(std::exchange(point_hook(), std::move(hook))) {}

ScopedRestorePointHook::~ScopedRestorePointHook() { point_hook() = std::move(previous_); }

std::vector<fs::path> list_workspace_backups(const fs::path& folder) {
    return backups_newest_first(
        folder, [](const fs::path& path) { return is_workspace_backup_file(path); });
}

std::vector<fs::path> list_station_backups(const fs::path& folder, std::string_view prefix) {
    const std::string wanted(prefix);
    return backups_newest_first(
        folder, [wanted](const fs::path& path) { return is_station_backup_file(path, wanted); });
}

std::string set_aside_file_name(std::string_view stamp) {
    return std::string(kSetAsidePrefix) + std::string(stamp) + std::string(kSetAsideSuffix);
}

// Returns the path of the set-aside database, or an empty optional when there was no live file or
// it could not be renamed. An empty optional is therefore still a success.
Result<std::optional<fs::path>> restore_from_backup(const fs::path& backup) {
    // 1-3. Nothing is touched until the backup verifies and is extracted.
    std::optional<MachineKey> key;
    // Failing to get the key does not stop the restore here: verification and extraction receive
    // an empty optional, and their own results decide.
    if (auto got = database_key_get_or_create()) key = *got;
    if (auto verified = verify_backup_file(backup, key); !verified) {
        return std::move(verified).error();
    }
    reached(RestorePoint::Verified);
    auto extracted_result = extract_backup(backup, key);
    if (!extracted_result) return std::move(extracted_result).error();
    // From here on, each return must be preceded by discard_extracted_copy, or the extracted copy
    // stays on disk.
    const fs::path extracted = std::move(extracted_result).value();
    reached(RestorePoint::Extracted);

    auto data_dir = db::workspace_data_dir();
    if (!data_dir) {
        discard_extracted_copy(extracted, backup);
        return std::move(data_dir).error();
    }
    const fs::path live = *data_dir / "workspace.db";

    // 5. The old database moves aside, never over an earlier set-aside
    // file (two restores within one second): the move then fails and the
    // copy writes over the live file in place.
    std::optional<fs::path> set_aside;
    if (live_metadata_readable(live)) {
        const fs::path target = *data_dir / set_aside_file_name(backup_time_stamp());
        if (platform::rename_no_replace(live, target)) {
            set_aside = target;
            reached(RestorePoint::SetAside);
            // The old log and shared-memory files must leave with their database. The log may hold
            // committed changes not yet in the main file, and left under the live name it would
            // sit beside a database it does not belong to. A missing companion is normal, so the
            // results are ignored.
            for (const char* suffix : {"-wal", "-shm"}) {
                (void)platform::rename_no_replace(restore_companion(live, suffix),
                                                  restore_companion(target, suffix));
            }
            reached(RestorePoint::CompanionsMoved);
        }
    }

    // The rollback order matters: the partial copy and its sidecar files leave the live name
    // first, then the old database returns, then its companions. Were the sidecars of the failed
    // copy still there, the old database would reopen beside a foreign log. The renames take error
    // codes, so a missing companion does not throw and the original message still reaches the
    // caller.
    const auto fail = [&](std::string message) -> Result<std::optional<fs::path>> {
        vault_archive(live, *data_dir, kFailedRestoreReason);
        remove_sidecar_files(live);
        if (set_aside) {
            std::error_code ec;
            fs::rename(*set_aside, live, ec);
            for (const char* suffix : {"-wal", "-shm"}) {
                std::error_code companion_ec;
                fs::rename(restore_companion(*set_aside, suffix), restore_companion(live, suffix),
                           companion_ec);
            }
        }
        discard_extracted_copy(extracted, backup);
        return Failure{std::move(message)};
    };

    // 6-11. Both connections are closed before anything is moved back.
    const auto copy_into_live = [&]() -> Status<> {
        auto source = db::open_existing_database_file(extracted);
        if (!source) return std::move(source).error();
        reached(RestorePoint::SourceOpened);
        auto destination = db::create_database_file(live);
        if (!destination) return std::move(destination).error();
        reached(RestorePoint::DestinationOpened);
        {
            // This inner scope ends the backup object before the checkpoint runs on the same
            // destination connection.
            auto copy = db::OnlineBackup::start(*destination, *source);
            if (!copy) {
                return Failure{"backup init: " + db::sql_error_text(std::move(copy).error())};
            }
            for (;;) {
                auto step = copy->step(kRestorePagesPerStep);
                if (!step) {
                    return Failure{"restore backup: " +
                                   db::sql_error_text(std::move(step).error())};
                }
                // A locked database is not waited for: the copy stops at once and the rollback
                // follows.
                if (*step == db::OnlineBackup::Step::Busy) {
                    return Failure{std::string("restore backup: database is locked")};
                }
                reached(RestorePoint::CopyStep);
                if (*step == db::OnlineBackup::Step::Done) break;
                // The pause lets other connections in between steps. It is skipped after the last
                // one, so a copy of 50 steps sleeps 49 times, 490 ms at least.
                std::this_thread::sleep_for(kRestorePause);
            }
            if (auto finished = copy->finish(); !finished) {
                return Failure{"restore backup: " +
                               db::sql_error_text(std::move(finished).error())};
            }
        }
        reached(RestorePoint::CopyFinished);
        // Moves what the write-ahead log holds into the main file and empties the log, so that the
        // restored workspace.db is complete by itself.
        if (auto checkpoint = destination->exec("PRAGMA wal_checkpoint(TRUNCATE);"); !checkpoint) {
            return Failure{"wal checkpoint after restore: " +
                           db::sql_error_text(std::move(checkpoint).error())};
        }
        reached(RestorePoint::Checkpointed);
        return ok_status();
    };
    // The lambda's locals are destroyed on its return, so the rollback works on files this
    // function no longer has open.
    if (auto copied = copy_into_live(); !copied) return fail(std::move(copied).error().message);
    reached(RestorePoint::Closed);

    if (set_aside) {
        backup_restore_log().warn("Ancienne base conservée pour récupération éventuelle : {}",
                                  set_aside->string());
    }
    discard_extracted_copy(extracted, backup);
    reached(RestorePoint::Discarded);

    // Runs last and reports nothing back: a restored database stands even when no source has
    // attachments. It reads the archives themselves, so the extracted copy can already be gone.
    restore_attachments_from(*data_dir, backup);
    reached(RestorePoint::Done);
    backup_restore_log().warn("Base workspace restaurée depuis {}", backup.string());
    return set_aside;
}

}  // namespace tolvane::safety
