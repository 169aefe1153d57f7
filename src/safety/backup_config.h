#pragma once

// The external backup folder the shop chose (a USB stick, another disk, a
// share), kept in the data folder as "backup-config.json" with a second copy
// "backup-config.json.bak": one object with the single key "externalDir", a
// string or null, written with an indent of two blanks and no line end
// after the closing brace. Each file is written whole beside itself and
// renamed into place, so a reader never sees half a file, and a damaged
// file is repaired from the other. Backups go to the sub-folder "Tolvane"
// of the chosen folder, and only once a write test there succeeded.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::safety {

inline constexpr std::string_view kBackupConfigFileName = "backup-config.json";
inline constexpr std::string_view kBackupConfigCopyName = "backup-config.json.bak";
inline constexpr std::string_view kExternalSubfolder = "Tolvane";
inline constexpr std::string_view kWriteProbeName = ".tolvane-test";

struct BackupConfig {
    std::optional<std::string> external_dir;
    bool operator==(const BackupConfig&) const = default;
};

// The file's text for `config`.
std::string backup_config_text(const BackupConfig& config);

// The record of a file's text; a text that is not JSON, not an object, not
// valid UTF-8, repeats "externalDir" or gives it another type than string
// or null is unreadable. A missing key means no folder; other keys are
// ignored.
Result<BackupConfig> parse_backup_config(std::string_view text);

// Writes both files ("écriture config: {}" when the main file fails; a
// failed copy is logged and the save still succeeds).
Status<> backup_config_save(const std::filesystem::path& data_dir, const BackupConfig& config);

// The stored record; never fails: a fresh folder gives no folder silently,
// a damaged or missing main file is repaired from a sound copy (logged),
// both damaged give no folder (logged, neither touched).
BackupConfig backup_config_load(const std::filesystem::path& data_dir);

// Creates the folder with its parents and writes and removes the probe.
// Failures: "création impossible : {}", "écriture impossible : {}".
Status<> backup_dir_write_test(const std::filesystem::path& folder);

// The trimmed configured folder joined with "Tolvane" once it passed the
// write test; none when nothing (or a blank) is configured or the test
// fails (logged).
std::optional<std::filesystem::path> configured_external_backup_dir(
    const std::filesystem::path& data_dir);

// Whether both paths lie on one volume: the device numbers of their
// nearest existing folders (themselves or an ancestor) are equal; false
// when either cannot be read.
bool same_volume(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tolvane::safety
