#pragma once

// Putting the content of one backup file in place of the live
// `workspace.db`, run at start-up before anything else has opened it.
//
// The old database is never lost: it is first moved aside within the data
// folder as "workspace-corrompu-<local %Y%m%d-%H%M%S>.db.bak" (its "-wal"
// and "-shm" beside it under the same name with the same suffix), never
// over a file that already has that name; then the backup's pages reach a
// new `workspace.db` through SQLite's online backup (500 pages a step, a
// 10 ms pause between steps) and a truncating checkpoint. When the copy
// fails, what stands at the live path goes to the trash folder and the old
// file is moved back. The attachments come from the first of the restored
// backup, the default external folder's copies and the configured folder's
// copies (each folder newest first) that carries any.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tolvane::safety {

inline constexpr std::string_view kSetAsidePrefix = "workspace-corrompu-";
inline constexpr std::string_view kSetAsideSuffix = ".db.bak";
inline constexpr std::string_view kFailedRestoreReason = "restauration-echouee";
inline constexpr int kRestorePagesPerStep = 500;

// The workspace backups of `folder` (not recursive, is_workspace_backup_file),
// newest first by the modification time the listing reports (the epoch
// when it cannot be read); equal times come in the reverse of their listing
// order. An unlistable folder gives none.
std::vector<std::filesystem::path> list_workspace_backups(const std::filesystem::path& folder);

// The same for the station-database backups of `prefix` ("auth-",
// "authdb-"), is_station_backup_file.
std::vector<std::filesystem::path> list_station_backups(const std::filesystem::path& folder,
                                                        std::string_view prefix);

// "workspace-corrompu-<stamp>.db.bak".
std::string set_aside_file_name(std::string_view stamp);

// The backup `backup` in place of the data folder's `workspace.db`; the
// path the old database was set aside to, none when there was none (or it
// could not move and was written over). Failures, unchanged: the verification's, the extraction's
// and the data folder's texts (nothing touched), the openings' texts, "backup init: {}", "restore
// backup: {}", "wal checkpoint after restore: {}" (the previous state then put back as far as the
// moves allow).
Result<std::optional<std::filesystem::path>> restore_from_backup(
    const std::filesystem::path& backup);

// The points of a restore that a test may stop a process at.
enum class RestorePoint {
    Verified,
    Extracted,
    SetAside,  // the live file moved, its companions not yet
    CompanionsMoved,
    SourceOpened,
    DestinationOpened,
    CopyStep,  // after every step of the online backup
    CopyFinished,
    Checkpointed,
    Closed,
    Discarded,
    Done,  // attachments written, just before success
};

// Called at each point while it lives (tests only; the program sets none).
class ScopedRestorePointHook {
  public:
    explicit ScopedRestorePointHook(std::function<void(RestorePoint)> hook);
    ~ScopedRestorePointHook();
    ScopedRestorePointHook(const ScopedRestorePointHook&) = delete;
    ScopedRestorePointHook& operator=(const ScopedRestorePointHook&) = delete;

  private:
    std::function<void(RestorePoint)> previous_;
};

}  // namespace tolvane::safety
