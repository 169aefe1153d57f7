/*
 * Builds the shared reads of live employees from the row description. The row-returning statements
 * share one generated column list, and the count applies the same live-row test, so lists and
 * totals cover the same rows. Each read binds its values, runs one query and passes the outcome
 * through lift, which gives callers a command error.
 */
#include "workspace/staff/employee_records.h"

#include <algorithm>

#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"

namespace tolvane::db {

DbResult<double> employee_real_or_zero(const Statement& row, int index) {
    auto value = row.column_optional_double(index);
    // A failed read is passed on as an error; only a NULL that was read successfully becomes 0.
    if (!value) return std::move(value).error();
    return value->value_or(0.0);
}

}  // namespace tolvane::db

namespace tolvane::workspace {

namespace {

// These strings are initialised in the order they stand, so each must stay below the one it is
// built from.
const std::string kSelect = "SELECT " + db::select_list<EmployeeDto>() + " FROM employees";
const std::string kGetSql = kSelect + " WHERE id = ?1 AND " TV_LIVE_ROW;
const std::string kAllSql = kSelect + " WHERE " TV_LIVE_ROW " ORDER BY id DESC";
const std::string kFirstSql = kAllSql + " LIMIT ?1";
constexpr std::string_view kCountSql = "SELECT COUNT(*) FROM employees WHERE " TV_LIVE_ROW;

}  // namespace

std::string staff_trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

std::string employee_badge_code(std::int64_t id) {
    // The four zeros guarantee at least four characters, so the subtraction below cannot wrap: 7
    // gives "00007", cut from position 1 to "0007".
    const std::string digits = "0000" + std::to_string(id);
    return "EMP-" + digits.substr(digits.size() - 4);
}

Result<EmployeeDto, CommandError> employee_get(db::Connection& connection, std::int64_t id) {
    const db::SqlValue by_id[] = {id};
    return lift(db::query_row<EmployeeDto>(connection, kGetSql, by_id));
}

Result<std::int64_t, CommandError> employees_count(db::Connection& connection) {
    return lift(db::query_int64(connection, kCountSql));
}

Result<std::vector<EmployeeDto>, CommandError> employees_list_first(db::Connection& connection,
                                                                    std::int64_t limit) {
    // SQLite treats a negative LIMIT as no limit, so without this floor a limit of -1 would return
    // the whole table.
    const db::SqlValue values[] = {std::max<std::int64_t>(limit, 1)};
    return lift(db::query_all<EmployeeDto>(connection, kFirstSql, values));
}

Result<std::vector<EmployeeDto>, CommandError> employees_list_all(db::Connection& connection) {
    return lift(db::query_all<EmployeeDto>(connection, kAllSql));
}

}  // namespace tolvane::workspace
