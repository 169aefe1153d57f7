#pragma once

// The internal backups folder "backups" of the data folder and what counts
// as a backup in it. Only the name is looked at, never the content: a
// workspace backup is a file whose extension (the text after the last "."
// of a name that does not begin with that ".") is "tvb" in any ASCII case
// and whose name begins, with exact case, with "workspace-" (internal
// backups) or "tolvane-" (external copies). "Workspace-x.tvb", "notes.tvb"
// and "workspace-x.tvb.invalide" are not backups.
//
// The newest backup's age never fails: an unreadable folder, no backup in
// it, an unreadable newest file or a modification time in the future all
// answer "none". "Now" is clock::now().

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvane::safety {

inline constexpr std::string_view kBackupsFolderName = "backups";
inline constexpr std::string_view kBackupExtension = "tvb";

// The backups folder of `data_dir`.
std::filesystem::path backups_dir(const std::filesystem::path& data_dir);

// Whether the file name of `path` is that of a workspace backup.
bool is_workspace_backup_file(const std::filesystem::path& path);

// The age in whole seconds (truncated) of the newest workspace backup of
// `folder`, newest by the modification time the listing reports (the epoch
// when it cannot be read), that time read again from the file itself.
std::optional<std::int64_t> backup_folder_newest_age(const std::filesystem::path& folder);

// `backup_folder_newest_age` of the data folder's backups folder; none when
// the data folder cannot be resolved.
std::optional<std::int64_t> newest_backup_age();

}  // namespace tolvane::safety
