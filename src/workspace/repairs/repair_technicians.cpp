/*
 * Ties repairs to technicians by the trimmed `employee` text, with no id in between. The statement
 * texts are built at start-up and take their column lists from the row descriptions, so the
 * selected columns and the decoded fields stay in step. The functions bind their arguments by
 * position, run the statement on the caller's connection and turn database errors into command
 * errors.
 */
#include "workspace/repairs/repair_technicians.h"

#include <tuple>

#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"

template <>
struct tolvane::db::Row<tolvane::workspace::TechnicianRepair> {
    using R = tolvane::workspace::TechnicianRepair;
    // The day is cut inside SQL, so " 2024-05-03 10:15" arrives as "2024-05-03"; a NULL price
    // reads as empty text.
    static constexpr auto columns =
        std::make_tuple(column("day", &R::day).read_as("substr(trim(date),1,10)"),
                        column("price", &R::price, &text_or_empty));
};

template <>
struct tolvane::db::Row<tolvane::workspace::NamedTechnicianRepair> {
    using R = tolvane::workspace::NamedTechnicianRepair;
    static constexpr auto columns =
        std::make_tuple(column("technician", &R::technician).read_as("trim(employee)"),
                        column("day", &R::day).read_as("substr(trim(date),1,10)"),
                        column("price", &R::price, &text_or_empty));
};

namespace tolvane::workspace {

namespace {

// Only the column is trimmed: a stored " Tech 1 " matches "Tech 1", but a `?1` with outer spaces
// matches nothing.
constexpr std::string_view kRenameSql =
    "UPDATE repairs SET employee = ?2 WHERE trim(employee) = ?1 AND " TV_LIVE_ROW;

// The cancelled status word, which takes a repair out of the payroll.
#define TV_NOT_CANCELLED "trim(status) != 'تم الإلغاء'"

const std::string kOfMonthSql =
    "SELECT " + db::select_list<TechnicianRepair>() +
    " FROM repairs WHERE trim(employee) = ?1 AND substr(trim(date),1,7) = ?2 AND " TV_LIVE_ROW
    " AND " TV_NOT_CANCELLED;
const std::string kAllTimeSql = "SELECT " + db::select_list<TechnicianRepair>() +
                                " FROM repairs WHERE trim(employee) = ?1 AND " TV_LIVE_ROW
                                " AND " TV_NOT_CANCELLED;
// This read is not matched on a name, so it needs its own NULL test; in the other statements a
// NULL `employee` already fails the comparison with `?1`.
const std::string kMonthByTechnicianSql =
    "SELECT " + db::select_list<NamedTechnicianRepair>() +
    " FROM repairs WHERE employee IS NOT NULL AND substr(trim(date),1,7) = ?1 AND " TV_LIVE_ROW
    " AND " TV_NOT_CANCELLED;

#undef TV_NOT_CANCELLED

}  // namespace

Result<std::int64_t, CommandError> repairs_rename_technician(db::Connection& connection,
                                                             std::string_view previous,
                                                             std::string_view name) {
    const db::SqlValue values[] = {previous, name};
    TV_CHECK(lift(db::execute(connection, kRenameSql, values)));
    // The count belongs to the last write on this connection, so no other write may come between
    // the update and this call.
    return connection.changes();
}

Result<std::vector<TechnicianRepair>, CommandError> repairs_of_technician(
    db::Connection& connection, std::string_view name, std::optional<std::string_view> month) {
    if (month) {
        const db::SqlValue values[] = {name, *month};
        return lift(db::query_all<TechnicianRepair>(connection, kOfMonthSql, values));
    }
    const db::SqlValue values[] = {name};
    return lift(db::query_all<TechnicianRepair>(connection, kAllTimeSql, values));
}

Result<std::vector<NamedTechnicianRepair>, CommandError> repairs_of_month_by_technician(
    db::Connection& connection, std::string_view month) {
    const db::SqlValue values[] = {month};
    return lift(db::query_all<NamedTechnicianRepair>(connection, kMonthByTechnicianSql, values));
}

}  // namespace tolvane::workspace
