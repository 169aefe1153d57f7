/*
 * Each call opens its own short-lived connection to workspace.db, runs one statement on the
 * app_meta table and lets the connection go, so no state is kept between calls. Setting and
 * clearing the backup error go through the general store and remove functions, which share
 * open_meta and its busy timeout, while last_backup_error_get opens the file itself and logs at
 * debug level when preparing or reading fails. Failures end as an empty optional or a silent
 * return, so callers are never told of one.
 */
#include "safety/last_backup_error.h"

#include <array>
#include <utility>

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/log.h"
#include "common/text.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/sqlite.h"

namespace tolvane::safety {

namespace {

constexpr std::string_view kBackupErrorLogTarget = "app_lib::backup";

// Not tied to the backup error: app_meta_value binds whatever key it is given to the same
// statement.
constexpr std::string_view kLastBackupErrorSql = "SELECT value FROM app_meta WHERE key = ?1";

constexpr std::string_view kMetaBusyTimeout = "PRAGMA busy_timeout = 5000;";

std::optional<db::Connection> open_meta(const std::filesystem::path& data_dir) {
    auto connection = db::open_existing_database_file(data_dir / "workspace.db");
    if (!connection) return std::nullopt;
    (void)connection->exec(kMetaBusyTimeout);
    return std::move(connection).value();
}

// "2025-03-14T10:26:53+01:00": the local time at the second with its offset
// (the fraction, always zero here, written with no digit).
std::string rfc3339_local_now() {
    const std::time_t t = std::chrono::system_clock::to_time_t(clock::now());
    const std::tm local = local_tm(t);
    // The sign is split off before dividing, because C++ division of a negative offset would give
    // negative hours and minutes. An offset of -12600 seconds has magnitude 12600, so 3 hours and
    // 1800 / 60 = 30 minutes, written "-03:30".
    const long offset = local.tm_gmtoff;
    const long magnitude = offset < 0 ? -offset : offset;
    return format_local_time(clock::now(), "%Y-%m-%dT%H:%M:%S") +
           fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', magnitude / 3600,
                       (magnitude % 3600) / 60);
}

}  // namespace

std::optional<std::string> app_meta_value(const std::filesystem::path& data_dir,
                                          std::string_view key) {
    auto connection = open_meta(data_dir);
    if (!connection) return std::nullopt;
    auto stmt = connection->prepare(kLastBackupErrorSql);
    if (!stmt) return std::nullopt;
    const std::array<db::SqlValue, 1> params{key};
    // The result has three layers, tested from the outside in: the query failed, no row has the
    // key, the row holds NULL. Only after all three tests may the text be reached with three
    // dereferences.
    auto value = db::query_optional<std::optional<std::string>>(
        *stmt, params, [](const db::Statement& row) { return row.column_optional_text(0); });
    if (!value || !*value || !**value) return std::nullopt;
    return std::move(***value);
}

// One upsert covers both a new and an existing key, so a key has at most one value and the latest
// write wins.
void app_meta_store(const std::filesystem::path& data_dir, std::string_view key,
                    std::string_view value) {
    auto connection = open_meta(data_dir);
    if (!connection) return;
    auto stmt = connection->prepare(
        "INSERT INTO app_meta(key, value) VALUES(?1, ?2)\n"
        "       ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!stmt) return;
    const std::array<db::SqlValue, 2> params{key, value};
    if (!stmt->bind_all(params)) return;
    (void)stmt->step();
}

// Removing a key that is absent deletes zero rows and is no error, so a caller need not look
// first.
void app_meta_remove(const std::filesystem::path& data_dir, std::string_view key) {
    auto connection = open_meta(data_dir);
    if (!connection) return;
    auto stmt = connection->prepare("DELETE FROM app_meta WHERE key = ?1");
    if (!stmt) return;
    const std::array<db::SqlValue, 1> params{key};
    if (!stmt->bind_all(params)) return;
    (void)stmt->step();
}

void last_backup_error_set(const std::filesystem::path& data_dir, std::string_view message) {
    app_meta_store(data_dir, kLastBackupErrorKey, rfc3339_local_now() + " | " + std::string(message));
}

void last_backup_error_clear(const std::filesystem::path& data_dir) {
    app_meta_remove(data_dir, kLastBackupErrorKey);
}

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
    // Trimming serves the blank test alone. A value of spaces and line breaks counts as no error,
    // while any other text goes back with its outer white space intact.
    if (trim_white_space(text).empty()) return std::nullopt;
    return text;
}

}  // namespace tolvane::safety
