#pragma once

// The per-user folders the program uses, from the XDG base and user
// directories, and the private temporary folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::platform {

// "$XDG_DATA_HOME/com.tolvane.app" (XDG_DATA_HOME defaulting to
// "$HOME/.local/share"); not created here. Fails when neither variable
// gives an absolute path.
Result<std::filesystem::path> app_data_dir();

// "$XDG_CONFIG_HOME/com.tolvane.app" (XDG_CONFIG_HOME defaulting to
// "$HOME/.config"); not created here. Fails as app_data_dir does.
Result<std::filesystem::path> app_config_dir();

// The user's Documents and Downloads folders: XDG_DOCUMENTS_DIR and
// XDG_DOWNLOAD_DIR of $XDG_CONFIG_HOME/user-dirs.dirs ($XDG_CONFIG_HOME
// defaulting to "$HOME/.config"), else "$HOME/Documents" and
// "$HOME/Downloads"; not created here. Fail without an absolute HOME.
Result<std::filesystem::path> documents_dir();
Result<std::filesystem::path> downloads_dir();

// The program's private temporary folder, created on first use with mode
// 0700 and checked on every call: a real folder (not a symbolic link),
// owned by this user, open to the owner and closed to group and others;
// anything else found at that place is refused, never used or changed.
// Lives under $XDG_RUNTIME_DIR ("tolvane") when set, else under the system
// temporary folder ($TMPDIR or /tmp) as "tolvane-<uid>".
Result<std::filesystem::path> private_temp_dir();

// The folder `name` inside the private temporary folder, created on first
// use with mode 0700 and checked on every call as that folder is (a real
// folder of this user's, closed to group and others, never a link). A
// name that is empty, "." or "..", holds "/" or "\" or a control
// character is refused.
Result<std::filesystem::path> private_temp_sub_folder(std::string_view name);

// A new file in the private temporary folder, created exclusively (never
// following a link, never reusing a name) with mode 0600; returns its path.
// The name is "<prefix><unique part><suffix>".
Result<std::filesystem::path> create_private_temp_file(std::string_view prefix,
                                                       std::string_view suffix);

// An operating-system error as the program writes it inside messages:
// the system's text, then " (os error N)".
std::string os_error_text(int error_number);

}  // namespace tolvane::platform
