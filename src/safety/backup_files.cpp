/*
 * Recognises backups by file name, thins out a folder of them, sets bad ones aside and measures
 * the age of the newest. The name tests serve as filters: rotate_backups lists the files that
 * pass, asks rotation_kept which paths stay, hands the others to vault_archive and ends with
 * vault_purge. Rotation and age both rest on modification times, not on dates in file names.
 * Failures end in a skipped step, an empty optional or a log line, except in list_backup_files,
 * which returns them.
 */
#include "safety/backup_files.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/log.h"
#include "common/text.h"
#include "common/utf8.h"
#include "db/data_dir.h"
#include "platform/paths.h"
#include "safety/vault.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

// Keeps the raw file clock time, which is enough for ordering; BackupFileEntry holds system clock
// time because units_since_epoch counts from its epoch.
struct BackupEntry {
    fs::path path;
    fs::file_time_type modified;
};

// Whether `text` is well-formed UTF-8 (a U+FFFD written out as such counts).
bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        // The decoder gives kReplacement both for ill-formed bytes and for a real U+FFFD, so the
        // source bytes decide: a lone FF fails, EF BF BD passes.
        if (decoded.scalar == utf8::kReplacement &&
            text.substr(i, decoded.length) != "\xEF\xBF\xBD")
            return false;
        i += decoded.length;
    }
    return true;
}

bool has_backup_extension(const std::string& name) {
    // The last dot counts: "workspace-a.b.TVB" has the extension "TVB" and passes, while ".tvb"
    // has its only dot at 0 and has none.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    return ascii_iequal(std::string_view(name).substr(dot + 1), kBackupExtension);
}

std::chrono::system_clock::time_point epoch() { return std::chrono::system_clock::time_point{}; }

// Whole units of `unit` seconds from the epoch; 0 before it.
std::int64_t units_since_epoch(std::chrono::system_clock::time_point t, std::int64_t unit) {
    const std::int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    // With a unit of 86'400, second 86'399 is day 0 and second 86'400 is day 1.
    return seconds < 0 ? 0 : seconds / unit;
}

// Adds to `kept` the first entry of each of the `limit` first distinct
// units met in `sorted` order.
void keep_newest_per_unit(const std::vector<BackupFileEntry>& sorted, std::int64_t unit,
                          std::size_t limit, std::vector<fs::path>& kept) {
    // Needs `sorted` newest first, since the first entry met in a unit is the one kept. With limit
    // 2 and units 20, 20, 19, 18 it keeps the first and third entries, then stops at 18.
    std::vector<std::int64_t> units;
    for (const auto& entry : sorted) {
        const std::int64_t u = units_since_epoch(entry.modified, unit);
        if (std::find(units.begin(), units.end(), u) != units.end()) continue;
        if (units.size() >= limit) return;
        units.push_back(u);
        kept.push_back(entry.path);
    }
}

const log::Logger& rotation_log() {
    static const log::Logger logger = log::get("app_lib::db_safety");
    return logger;
}

}  // namespace

fs::path backups_dir(const fs::path& data_dir) { return data_dir / kBackupsFolderName; }

bool is_workspace_backup_file(const fs::path& path) {
    const std::string name = path.filename().string();
    // A name that is not UTF-8 is no backup, so it is neither rotated nor counted for the age.
    if (!is_valid_utf8(name)) return false;
    if (!has_backup_extension(name)) return false;
    return name.starts_with("workspace-") || name.starts_with("tolvane-");
}

bool is_station_backup_file(const fs::path& path, std::string_view prefix) {
    const std::string name = path.filename().string();
    if (!is_valid_utf8(name)) return false;
    return has_backup_extension(name) && name.starts_with(prefix);
}

Result<std::vector<BackupFileEntry>> list_backup_files(const fs::path& folder,
                                                       const BackupFilter& filter) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return Failure{ec.message()};
    std::vector<BackupFileEntry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path path = it->path();
        if (!filter(path)) continue;
        std::error_code time_ec;
        const fs::file_time_type modified = fs::last_write_time(path, time_ec);
        // An unreadable time becomes the epoch, so the file sorts behind those with later times
        // and is among the first to lose its place in the rotation.
        entries.push_back(BackupFileEntry{
            path, time_ec ? epoch()
                          : std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                                std::chrono::file_clock::to_sys(modified))});
    }
    return entries;
}

std::vector<fs::path> rotation_kept(std::vector<BackupFileEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BackupFileEntry& a, const BackupFileEntry& b) {
                         return a.modified > b.modified;
                     });
    std::vector<fs::path> kept;
    for (std::size_t i = 0; i < entries.size() && i < kRotationNewestKept; ++i)
        kept.push_back(entries[i].path);
    // The three rules add to one list without removing duplicates: at most 8 + 14 + 12 = 34 paths,
    // with the newest entry in it three times. That does no harm to a membership test, but the
    // length is not a count of files. 2'592'000 is 30 times 86'400.
    keep_newest_per_unit(entries, 86'400, kRotationDaysKept, kept);
    keep_newest_per_unit(entries, 2'592'000, kRotationPeriodsKept, kept);
    return kept;
}

void rotate_backups(const fs::path& folder, const BackupFilter& filter) {
    auto listed = list_backup_files(folder, filter);
    if (!listed) return;
    std::vector<BackupFileEntry> entries = std::move(listed).value();
    // rotation_kept sorts its own copy; this sort makes the loop below archive newest first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BackupFileEntry& a, const BackupFileEntry& b) {
                         return a.modified > b.modified;
                     });
    const std::vector<fs::path> kept = rotation_kept(entries);
    // "data/backups" gives "data"; a bare "backups" has no parent path and stands for itself.
    const fs::path base = folder.has_parent_path() ? folder.parent_path() : folder;
    for (const auto& entry : entries) {
        if (std::find(kept.begin(), kept.end(), entry.path) != kept.end()) continue;
        vault_archive(entry.path, base, kRotationReason);
    }
    vault_purge(base);
}

void rotate_station_backups(const fs::path& folder, std::string_view prefix) {
    // An empty prefix would match every name with the backup extension, workspace backups
    // included, so only the two known prefixes get through.
    if (prefix != "auth-" && prefix != "authdb-") return;
    const std::string owned(prefix);
    rotate_backups(folder, [owned](const fs::path& path) {
        return is_station_backup_file(path, owned);
    });
}

void discard_invalid_backup(const fs::path& file, const fs::path& data_dir,
                            std::string_view reason) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link is still set aside instead of
    // passing for a missing file.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !fs::exists(status)) return;
    if (vault_move(file, data_dir, reason)) return;
    fs::path renamed = file;
    // Added after the old extension, so the text behind the last dot is no longer kBackupExtension
    // and the name tests fail.
    renamed += ".invalide";
    std::error_code rename_ec;
    fs::rename(file, renamed, rename_ec);
    if (!rename_ec) {
        rotation_log().warn(
            "Sauvegarde invalide non déplaçable, renommée en {} — elle ne compte plus comme "
            "sauvegarde",
            renamed.string());
        return;
    }
    rotation_log().error(
        "Sauvegarde invalide {} ni déplaçable ni renommable ({}) : elle sera comptée à tort comme "
        "la plus récente. Supprimez-la manuellement.",
        file.string(), platform::os_error_text(rename_ec.value()));
}

std::optional<std::int64_t> backup_folder_newest_age(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<BackupEntry> backups;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        if (!is_workspace_backup_file(it->path())) continue;
        std::error_code time_ec;
        fs::file_time_type modified = it->last_write_time(time_ec);
        if (time_ec)
            modified = fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point{});
        backups.push_back(BackupEntry{it->path(), modified});
    }
    // A failed increment turns the iterator into the end iterator, so the loop just stops and `ec`
    // is the only sign of a partial listing, which must not yield an age.
    if (ec || backups.empty()) return std::nullopt;
    // Oldest first, so back() is the newest; among equal times it is the one listed last.
    std::stable_sort(
        backups.begin(), backups.end(),
        [](const BackupEntry& a, const BackupEntry& b) { return a.modified < b.modified; });

    std::error_code time_ec;
    const fs::file_time_type modified = fs::last_write_time(backups.back().path, time_ec);
    // A newest file that has vanished since the listing gives none; the next newest is not tried.
    if (time_ec) return std::nullopt;
    const auto modified_at = std::chrono::file_clock::to_sys(modified);
    const auto now = clock::now();
    // A file dated 10 seconds ahead would otherwise give an age of -10.
    if (modified_at > now) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(now - modified_at).count();
}

std::optional<std::int64_t> newest_backup_age() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::nullopt;
    return backup_folder_newest_age(backups_dir(*data_dir));
}

}  // namespace tolvane::safety
