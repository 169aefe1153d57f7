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

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::safety {

inline constexpr std::string_view kLastBackupErrorKey = "last_backup_error";

// The stored text as it was written, or nothing.
std::optional<std::string> last_backup_error_get();

}  // namespace tolvane::safety
