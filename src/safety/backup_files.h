#pragma once

// The internal backups folder "backups" of the data folder and what counts
// as a backup in it. Only the name is looked at, never the content: a
// workspace backup is a file whose extension (the text after the last "."
// of a name that does not begin with that ".") is "tvb" in any ASCII case
// and whose name begins, with exact case, with "workspace-" (internal
// backups) or "tolvane-" (external copies). "Workspace-x.tvb", "notes.tvb"
// and "workspace-x.tvb.invalide" are not backups.
//
// The rotation keeps a bounded, well spread set of a folder's backups: the
// 8 newest, the newest of each of the 14 most recent UTC days that have
// backups and the newest of each of the 12 most recent 30-day periods
// (days and periods counted from 1970-01-01 UTC, a time before it counting
// as day 0). The others go to the trash folder of the folder's parent.
//
// The newest backup's age never fails: an unreadable folder, no backup in
// it, an unreadable newest file or a modification time in the future all
// answer "none". "Now" is clock::now().

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tolvane::safety {

inline constexpr std::string_view kBackupsFolderName = "backups";
inline constexpr std::string_view kBackupExtension = "tvb";

// The backups folder of `data_dir`.
std::filesystem::path backups_dir(const std::filesystem::path& data_dir);

// Whether the file name of `path` is that of a workspace backup.
bool is_workspace_backup_file(const std::filesystem::path& path);

// Whether the file name of `path` has the extension "tvb" in any ASCII case
// and begins, with exact case, with `prefix` ("auth-" for the internal
// station-database backups, "authdb-" for their external copies).
bool is_station_backup_file(const std::filesystem::path& path, std::string_view prefix);

using BackupFilter = std::function<bool(const std::filesystem::path&)>;

// A file of a backups folder and its modification time (the epoch when it
// cannot be read).
struct BackupFileEntry {
    std::filesystem::path path;
    std::chrono::system_clock::time_point modified;
};

inline constexpr std::size_t kRotationNewestKept = 8;
inline constexpr std::size_t kRotationDaysKept = 14;
inline constexpr std::size_t kRotationPeriodsKept = 12;
inline constexpr std::string_view kRotationReason = "rotation-sauvegarde";

// The entries of `folder` (not recursive, listing order) that pass the
// filter; an unreadable entry is skipped. Fails when the folder cannot be
// listed.
Result<std::vector<BackupFileEntry>> list_backup_files(const std::filesystem::path& folder,
                                                       const BackupFilter& filter);

// The paths that the rotation keeps among `entries` (any order given; the
// entries are sorted newest first, stably).
std::vector<std::filesystem::path> rotation_kept(std::vector<BackupFileEntry> entries);

// The rotation of `folder`, then the purge of the trash folder of its
// parent; never fails (an unlistable folder is left alone).
void rotate_backups(const std::filesystem::path& folder, const BackupFilter& filter);

// rotate_backups with is_station_backup_file for "auth-" or "authdb-"; any
// other prefix does nothing.
void rotate_station_backups(const std::filesystem::path& folder, std::string_view prefix);

// Sets aside a backup that failed its verification: into the trash folder
// of `data_dir` for `reason`, else renamed to "<name>.invalide" so that no
// filter sees it again (both logged). A missing file is left alone.
void discard_invalid_backup(const std::filesystem::path& file, const std::filesystem::path& data_dir,
                            std::string_view reason);

// The age in whole seconds (truncated) of the newest workspace backup of
// `folder`, newest by the modification time the listing reports (the epoch
// when it cannot be read), that time read again from the file itself.
std::optional<std::int64_t> backup_folder_newest_age(const std::filesystem::path& folder);

// `backup_folder_newest_age` of the data folder's backups folder; none when
// the data folder cannot be resolved.
std::optional<std::int64_t> newest_backup_age();

}  // namespace tolvane::safety
