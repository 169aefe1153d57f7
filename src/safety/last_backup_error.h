#pragma once

// The last backup failure: the automatic and the closing backups of the
// workspace record their failure in `app_meta` under "last_backup_error"
// and remove the key once one of them succeeds again; the notification
// list reports a failed backup while it is there.
//
// The reader opens `workspace.db` of the data folder by itself, as a plain
// existing file, and never fails: a data folder that cannot be resolved, a
// database that cannot be opened or read, no row, a NULL value or a text
// that is blank after trimming white space all mean "no error recorded".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::safety {

inline constexpr std::string_view kLastBackupErrorKey = "last_backup_error";

// The stored text as it was written, or nothing.
std::optional<std::string> last_backup_error_get();

// Stores "<local time, RFC 3339 with its offset> | <message>" under the key
// in the `workspace.db` of `data_dir`; every failure ignored.
void last_backup_error_set(const std::filesystem::path& data_dir, std::string_view message);
// Removes the key; every failure ignored.
void last_backup_error_clear(const std::filesystem::path& data_dir);

// The bookkeeping of the backups in `app_meta` of the `workspace.db` of
// `data_dir`, each on a connection of its own with a busy timeout of 5 s,
// so that another station's write makes it wait instead of failing at
// once. The reader gives nothing on any failure, no row or NULL; the
// writer (insert or replace) and the removal ignore their failures.
std::optional<std::string> app_meta_value(const std::filesystem::path& data_dir,
                                          std::string_view key);
void app_meta_store(const std::filesystem::path& data_dir, std::string_view key,
                    std::string_view value);
void app_meta_remove(const std::filesystem::path& data_dir, std::string_view key);

}  // namespace tolvane::safety
