/*
 * Sorts a database file into one of five states by running SQLite's integrity check and then
 * counting rows in a fixed list of tables. The steps go from cheap to costly, and the first one
 * that settles the state returns. SQLite errors pass through is_damage, which separates a damaged
 * file from one that could not be examined.
 */
#include "safety/database_state.h"

#include <array>
#include <string>
#include <string_view>
#include <system_error>

#include "db/connection.h"
#include "db/sqlite.h"
#include "safety/snapshot.h"

namespace tolvane::safety {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 16> kBusinessTables{
    "repairs",   "customers",      "goods",           "manual_cash",
    "sales_register", "parts",     "suppliers",       "employees",
    "factures",  "proformas",      "delivery_notes",  "purchase_orders",
    "inventory_receipts", "debts", "employee_salary_payments", "employee_attendance",
};

constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

bool is_damage(const db::DbError& error) {
    // Extended SQLite codes keep the primary code in their low byte: 267 is 11 + 256, and masking
    // gives 11, corrupt.
    const int primary = error.code & 0xff;
    return primary == kSqliteCorrupt || primary == kSqliteNotADatabase;
}

}  // namespace

DatabaseFileState classify_database_file(const fs::path& path) {
    std::error_code ec;
    (void)fs::status(path, ec);
    if (ec || !fs::exists(path, ec)) return DatabaseFileState::Missing;

    auto connection = db::open_existing_database_file(path);
    if (!connection) return DatabaseFileState::Indeterminate;
    (void)connection->exec("PRAGMA busy_timeout = 10000;");

    {
        auto check = connection->prepare("PRAGMA integrity_check");
        // Preparing can already fail on damage, since SQLite reads the header and the schema at
        // that point.
        if (!check) {
            return is_damage(check.error()) ? DatabaseFileState::Corrupt
                                            : DatabaseFileState::Indeterminate;
        }
        auto answer = db::query_optional<std::string>(
            *check, {}, [](const db::Statement& row) { return row.column_text(0); });
        if (!answer) {
            return is_damage(answer.error()) ? DatabaseFileState::Corrupt
                                             : DatabaseFileState::Indeterminate;
        }
        // No row at all proves neither soundness nor damage.
        if (!*answer) return DatabaseFileState::Indeterminate;
        if (!integrity_answer_is_ok(**answer)) return DatabaseFileState::Corrupt;
    }

    std::int64_t total = 0;
    // The loop does not stop at the first row found, so damage met in a later table still yields
    // Corrupt.
    for (const std::string_view table : kBusinessTables) {
        // A table name cannot be a bound parameter; these come from the constant list above.
        const std::string sql = "SELECT COUNT(*) FROM " + std::string(table);
        auto count = [&]() -> db::DbResult<std::int64_t> {
            auto stmt = connection->prepare(sql);
            if (!stmt) return std::move(stmt).error();
            return db::query_int64(*stmt, {});
        }();
        if (!count) {
            // Recognised by SQLite's message text, since a missing table shares the generic error
            // code with other SQL errors.
            if (count.error().message.find("no such table") != std::string::npos) continue;
            return is_damage(count.error()) ? DatabaseFileState::Corrupt
                                            : DatabaseFileState::Indeterminate;
        }
        total += *count;
    }
    return total > 0 ? DatabaseFileState::SoundWithData : DatabaseFileState::SoundEmpty;
}

}  // namespace tolvane::safety
