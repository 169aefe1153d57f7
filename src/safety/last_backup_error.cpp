#include "safety/last_backup_error.h"

#include <array>
#include <utility>

#include "common/log.h"
#include "common/text.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/sqlite.h"

namespace tolvane::safety {

namespace {

constexpr std::string_view kBackupErrorLogTarget = "app_lib::backup";

constexpr std::string_view kLastBackupErrorSql = "SELECT value FROM app_meta WHERE key = ?1";

}  // namespace

std::optional<std::string> last_backup_error_get() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::nullopt;
    auto connection = db::open_existing_database_file(*data_dir / "workspace.db");
    if (!connection) return std::nullopt;
    auto stmt = connection->prepare(kLastBackupErrorSql);
    if (!stmt) {
        log::get(kBackupErrorLogTarget).debug("last_backup_error: {}", stmt.error().message);
        return std::nullopt;
    }
    const std::array<db::SqlValue, 1> key{kLastBackupErrorKey};
    auto value = db::query_optional<std::optional<std::string>>(
        *stmt, key, [](const db::Statement& row) { return row.column_optional_text(0); });
    if (!value) {
        log::get(kBackupErrorLogTarget).debug("last_backup_error: {}", value.error().message);
        return std::nullopt;
    }
    if (!*value || !**value) return std::nullopt;
    std::string text = std::move(***value);
    if (trim_white_space(text).empty()) return std::nullopt;
    return text;
}

}  // namespace tolvane::safety
