/*
 * Copies the workspace to folders outside the data folder as verified portable archives.
 * backup_copy_external gathers up to two targets, the default folder and the configured one, and
 * treats them independently, so a failure in one is logged and the next is still tried.
 * Attachments are left out of an "auto" copy when their fingerprint equals the one stored by an
 * earlier run. Failures reach the log, while the caller sees a path or nothing.
 */
#include "safety/external_copy.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "common/log.h"
#include "db/data_dir.h"
#include "platform/paths.h"
#include "safety/backup_config.h"
#include "safety/backup_writer.h"
#include "safety/legacy_migration.h"
#include "safety/last_backup_error.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

const log::Logger& external_log() {
    static const log::Logger logger = log::get("app_lib::db_safety");
    return logger;
}

// A cheap summary of a set of files, built from metadata without reading their contents.
struct Fingerprint {
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    std::int64_t newest = 0;

    void add(const fs::path& path) {
        std::error_code ec;
        // Size and time are both read before any field changes, so a file that fails either one
        // contributes nothing rather than half an entry.
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec) return;
        const fs::file_time_type modified = fs::last_write_time(path, ec);
        if (ec) return;
        ++count;
        bytes += size;
        // Converted to the system clock because the epoch of file_clock is left to the
        // implementation; the stored seconds then count from the Unix epoch.
        const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::file_clock::to_sys(modified).time_since_epoch())
                                         .count();
        newest = std::max(newest, seconds);
    }
};

void walk_attachments(const fs::path& folder, Fingerprint& print, int depth) {
    // is_directory follows links, so a link to a parent folder could recurse; the cap bounds the
    // depth.
    if (depth > 64) return;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        std::error_code kind_ec;
        if (fs::is_directory(it->path(), kind_ec)) {
            walk_attachments(it->path(), print, depth + 1);
        } else {
            print.add(it->path());
        }
    }
}

std::vector<fs::path> default_bases() {
    std::vector<fs::path> bases;
    if (auto documents = platform::documents_dir()) bases.push_back(*documents);
    // A relative or empty HOME is ignored, as it would place the backups under the current
    // directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        bases.push_back(fs::path(home) / "Documents");
        bases.push_back(fs::path(home));
    }
    return bases;
}

}  // namespace

std::optional<fs::path> default_external_backup_dir() {
    std::optional<std::string> last_failure;
    // The order of the bases is the order of preference: the first one where the folder exists or
    // can be created wins.
    for (const fs::path& base : default_bases()) {
        const fs::path folder = base / kDefaultExternalSubpath;
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!ec && fs::is_directory(folder, ec)) return folder;
        // When ec is clear the path exists but is no folder, and ENOTDIR supplies the text. Only
        // the last failure is kept for the log.
        last_failure = folder.string() + " : " +
                       platform::os_error_text(ec ? ec.value() : ENOTDIR);
    }
    external_log().error("Aucun emplacement externe utilisable pour les sauvegardes ({})",
                         last_failure.value_or("aucun candidat"));
    return std::nullopt;
}

std::string attachments_fingerprint(const fs::path& data_dir) {
    Fingerprint print;
    walk_attachments(data_dir / "attachments", print, 0);
    std::error_code ec;
    fs::directory_iterator it(data_dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().filename().string().starts_with("store_logo.")) print.add(it->path());
    }
    // Two files of 100 and 250 bytes, the newer modified at second 1000, give "2:350:1000"; no
    // files give "0:0:0".
    return fmt::format("{}:{}:{}", print.count, print.bytes, print.newest);
}

void store_attachments_fingerprint(const fs::path& data_dir, std::string_view fingerprint) {
    app_meta_store(data_dir, kAttachmentsFingerprintKey, fingerprint);
}

std::optional<fs::path> backup_copy_external(std::string_view kind) {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) {
        external_log().error("Sauvegarde externe impossible (dossier de données): {}",
                             data_dir.error().message);
        return std::nullopt;
    }
    std::vector<fs::path> targets;
    if (auto folder = default_external_backup_dir()) targets.push_back(*folder);
    if (auto configured = configured_external_backup_dir(*data_dir)) {
        // The default folder, if there is one, is the sole entry here, so comparing with front()
        // is enough to avoid two copies in one place. The comparison is on normalised text:
        // "/a/./b" equals "/a/b".
        if (targets.empty() || targets.front().lexically_normal() != configured->lexically_normal())
            targets.push_back(*configured);
    }
    // Silent here, since default_external_backup_dir has already logged why it found nothing.
    if (targets.empty()) return std::nullopt;
    if (auto migrated = migrate_legacy_encrypted_databases(); !migrated) {
        external_log().error("Sauvegarde externe impossible (déchiffrement): {}",
                             migrated.error().message);
        return std::nullopt;
    }

    const fs::path database = *data_dir / "workspace.db";
    std::error_code ec;
    if (!fs::exists(database, ec) || ec) {
        external_log().error("Sauvegarde externe impossible : workspace.db introuvable");
        return std::nullopt;
    }
    auto key = database_key_get_or_create();
    if (!key) {
        external_log().error("Sauvegarde externe impossible (clé): {}", key.error().message);
        return std::nullopt;
    }
    // Built once before the loop, so that the copies in both targets carry the same time stamp
    // unless a name is taken.
    const std::string name = backup_file_name("tolvane-", kind);

    bool include_attachments = true;
    bool unchanged = false;
    // Other kinds include the attachments whatever the fingerprint says. With no stored value the
    // comparison is skipped and they are included as well.
    if (kind == "auto") {
        const auto stored = app_meta_value(*data_dir, kAttachmentsFingerprintKey);
        if (stored && *stored == attachments_fingerprint(*data_dir)) {
            include_attachments = false;
            unchanged = true;
        }
    }
    std::error_code size_ec;
    const std::uintmax_t size = fs::file_size(database, size_ec);

    std::optional<fs::path> result;
    for (const fs::path& target : targets) {
        // Checked per target, because each may lie on a different volume.
        if (auto space = check_backup_disk_space(target, size_ec ? 0 : size); !space) {
            external_log().error("Copie externe impossible dans {} : {}", target.string(),
                                 space.error().message);
            continue;
        }
        auto written = write_verified_backup(
            database, target, name,
            include_attachments ? std::optional<fs::path>(*data_dir) : std::nullopt, *key,
            *data_dir, "sauvegarde-externe-invalide");
        if (!written) {
            // At verification the message comes from the verifier and the file has been set aside;
            // otherwise writing or renaming failed, and the target folder is logged with it.
            if (written.error().at_verification) {
                external_log().warn("Sauvegarde externe portable invalide (écartée): {}",
                                    written.error().message);
            } else {
                external_log().warn("Sauvegarde externe portable échouée dans {} : {}",
                                    target.string(), written.error().message);
            }
            continue;
        }
        rotate_backups(target, [](const fs::path& path) { return is_workspace_backup_file(path); });
        external_log().info("Sauvegarde externe portable vérifiée: {}", written->string());
        // The first successful target gives the returned path, which is the default folder's copy
        // when that one succeeds.
        if (!result) result = *written;
    }
    // Stored only when at least one copy succeeded and the attachments were included. After a run
    // without success the old value stays, and the next "auto" run compares with it again.
    if (result && !unchanged) store_attachments_fingerprint(*data_dir, attachments_fingerprint(*data_dir));
    return result;
}

}  // namespace tolvane::safety
