/*
 * Keeps the external backup folder setting as a small JSON object in two files of the data folder,
 * and tests whether a backup folder can be written. Saving writes the main file and then a spare
 * copy; loading prefers the main file and falls back to the copy, rewriting both from it. Loading
 * always yields a configuration, so its callers cannot tell a lost setting from one never made
 * except through the log.
 */
#include "safety/backup_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "common/json.h"
#include "common/log.h"
#include "common/text.h"
#include "common/utf8.h"
#include "platform/file_moves.h"
#include "platform/paths.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

const log::Logger& config_log() {
    static const log::Logger logger = log::get("app_lib::backup_config");
    return logger;
}

bool config_text_is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        // An invalid byte decodes to the replacement character, but so does a genuine U+FFFD in
        // the text. Comparing the source bytes tells them apart: EF BF BD is accepted, a lone FF
        // is not.
        if (decoded.scalar == utf8::kReplacement && text.substr(i, decoded.length) != "\xEF\xBF\xBD")
            return false;
        i += decoded.length;
    }
    return true;
}

Result<BackupConfig> read_config_file(const fs::path& path) {
    auto bytes = platform::read_file_bytes(path);
    if (!bytes) return std::move(bytes).error();
    return parse_backup_config(*bytes);
}

// lstat does not follow links, so a symbolic link with a missing target still counts as present.
bool config_metadata_readable(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The nearest existing folder of `path` (itself or an ancestor).
std::optional<dev_t> volume_device_of(const fs::path& path) {
    // Climbing lets a folder that does not exist yet be placed: for "/mnt/usb/a/b" where only
    // "/mnt/usb" exists, the answer is the device of "/mnt/usb". The climb ends without an answer
    // at the root or when a relative path runs out of parents.
    fs::path at = path;
    for (;;) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) return info.st_dev;
        if (!at.has_parent_path() || at.parent_path() == at) return std::nullopt;
        at = at.parent_path();
    }
}

}  // namespace

std::string backup_config_text(const BackupConfig& config) {
    const std::string value =
        config.external_dir ? json::write(json::Value(*config.external_dir)) : "null";
    return "{\n  \"externalDir\": " + value + "\n}";
}

// Unknown names are ignored, and a missing or null externalDir gives an empty configuration. Any
// other type is an error, which sends backup_config_load to the spare copy.
Result<BackupConfig> parse_backup_config(std::string_view text) {
    if (!config_text_is_utf8(text)) return Failure{"texte UTF-8 invalide"};
    auto parsed = json::parse(text);
    if (!parsed) return std::move(parsed).error();
    if (!parsed->is_object()) return Failure{"un objet est attendu"};
    BackupConfig config;
    int seen = 0;
    for (const auto& [name, value] : parsed->as_object()) {
        if (name != "externalDir") continue;
        // Counted before the null test, so a null followed by a text is refused as a repetition
        // too.
        if (++seen > 1) return Failure{"clé externalDir répétée"};
        if (value.is_null()) continue;
        if (!value.is_string()) return Failure{"externalDir : texte ou null attendu"};
        config.external_dir = value.as_string();
    }
    return config;
}

Status<> backup_config_save(const fs::path& data_dir, const BackupConfig& config) {
    const std::string text = backup_config_text(config);
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (auto main = platform::write_file_replacing(data_dir / kBackupConfigFileName, text); !main) {
        return Failure{"écriture config: " + main.error().message};
    }
    // The setting counts as saved once the main file is written; a failed spare copy is only
    // logged.
    if (auto copy = platform::write_file_replacing(data_dir / kBackupConfigCopyName, text); !copy) {
        config_log().warn("Copie de secours de la configuration non écrite : {}", copy.error().message);
    }
    return ok_status();
}

BackupConfig backup_config_load(const fs::path& data_dir) {
    const fs::path main = data_dir / kBackupConfigFileName;
    const fs::path copy = data_dir / kBackupConfigCopyName;
    if (auto read = read_config_file(main)) return std::move(read).value();
    // Neither file present is the ordinary state before any setting is saved, so the defaults are
    // returned without logging an error.
    if (!config_metadata_readable(main) && !config_metadata_readable(copy)) return BackupConfig{};
    auto from_copy = read_config_file(copy);
    if (!from_copy) {
        config_log().error(
            "{} illisible et aucune copie de secours exploitable — les emplacements par défaut "
            "prennent le relais. Revérifiez Réglages › Sauvegarde.",
            main.string());
        return BackupConfig{};
    }
    config_log().error("{} illisible — réglage restauré depuis la copie de secours", main.string());
    // Saving rewrites the main file from the spare. If that fails, the setting read from the copy
    // is still returned, and the next load tries the repair again.
    if (auto saved = backup_config_save(data_dir, *from_copy); !saved) {
        config_log().error("Réparation de la configuration de sauvegarde impossible : {}",
                           saved.error().message);
    }
    return std::move(from_copy).value();
}

Status<> backup_dir_write_test(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Failure{"création impossible : " + platform::os_error_text(ec.value())};
    const fs::path probe = folder / kWriteProbeName;
    // O_TRUNC lets a probe left by an interrupted test be reused, while O_NOFOLLOW makes the open
    // fail if a symbolic link stands at that name.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Failure{"écriture impossible : " + platform::os_error_text(errno)};
    const ssize_t written = ::write(fd, "ok", 2);
    // A short write sets no errno, so one byte written out of two is reported as a full disk.
    const int write_error = written == 2 ? 0 : (written < 0 ? errno : ENOSPC);
    // Some file systems report a failed write only at close. The error is stored here because the
    // unlink that follows may change errno.
    const int close_error = ::close(fd) != 0 ? errno : 0;
    ::unlink(probe.c_str());
    if (write_error != 0 || close_error != 0)
        return Failure{"écriture impossible : " +
                       platform::os_error_text(write_error != 0 ? write_error : close_error)};
    return ok_status();
}

// Returns nothing when no folder is set, when it is blank and when it cannot be written; only the
// last case is logged. A successful call has also created the subfolder.
std::optional<fs::path> configured_external_backup_dir(const fs::path& data_dir) {
    const BackupConfig config = backup_config_load(data_dir);
    if (!config.external_dir) return std::nullopt;
    const std::string trimmed(trim_white_space(*config.external_dir));
    if (trimmed.empty()) return std::nullopt;
    const fs::path destination = fs::path(trimmed) / kExternalSubfolder;
    if (auto tested = backup_dir_write_test(destination); !tested) {
        config_log().error("Destination de sauvegarde inaccessible ({}) : {}", trimmed,
                           tested.error().message);
        return std::nullopt;
    }
    return destination;
}

bool same_volume(const fs::path& a, const fs::path& b) {
    const auto first = volume_device_of(a);
    const auto second = volume_device_of(b);
    // An undetermined device on either side gives false, so false does not prove that the volumes
    // differ.
    return first && second && *first == *second;
}

}  // namespace tolvane::safety
