#include "safety/backup_files.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/text.h"
#include "common/utf8.h"
#include "db/data_dir.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

struct BackupEntry {
    fs::path path;
    fs::file_time_type modified;
};

// Whether `text` is well-formed UTF-8 (a U+FFFD written out as such counts).
bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        if (decoded.scalar == utf8::kReplacement &&
            text.substr(i, decoded.length) != "\xEF\xBF\xBD")
            return false;
        i += decoded.length;
    }
    return true;
}

}  // namespace

fs::path backups_dir(const fs::path& data_dir) { return data_dir / kBackupsFolderName; }

bool is_workspace_backup_file(const fs::path& path) {
    const std::string name = path.filename().string();
    if (!is_valid_utf8(name)) return false;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    if (!ascii_iequal(std::string_view(name).substr(dot + 1), kBackupExtension)) return false;
    return name.starts_with("workspace-") || name.starts_with("tolvane-");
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
    if (ec || backups.empty()) return std::nullopt;
    std::stable_sort(
        backups.begin(), backups.end(),
        [](const BackupEntry& a, const BackupEntry& b) { return a.modified < b.modified; });

    std::error_code time_ec;
    const fs::file_time_type modified = fs::last_write_time(backups.back().path, time_ec);
    if (time_ec) return std::nullopt;
    const auto modified_at = std::chrono::file_clock::to_sys(modified);
    const auto now = clock::now();
    if (modified_at > now) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(now - modified_at).count();
}

std::optional<std::int64_t> newest_backup_age() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::nullopt;
    return backup_folder_newest_age(backups_dir(*data_dir));
}

}  // namespace tolvane::safety
