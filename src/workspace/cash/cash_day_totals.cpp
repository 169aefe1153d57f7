/*
 * Sums one day's manual cash income with a single cached query, giving 0 when no row matches; a
 * failure to prepare the statement is passed on to the caller.
 */
#include "workspace/cash/cash_day_totals.h"

#include <utility>

#include "db/day_rows.h"
#include "db/live_row.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {

namespace {

// Read through the date index (db/day_rows.h): ?3 is the day's range end.
constexpr std::string_view kManualCashInDaySql =
    "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE " TV_LIVE_DAY_ROWS("", "FROM manual_cash", "date", "?1", "?3") " AND substr(trim(date),1,10) = ?1 AND trim(entry_type) = ?2 "
    "AND " TV_LIVE_ROW " AND trim(COALESCE(category, '')) NOT IN ('موردين', 'مورد')";

}  // namespace

db::DbResult<double> manual_cash_in_day_total(db::Connection& connection, std::string_view day) {
    auto stmt = connection.prepare_cached(kManualCashInDaySql);
    if (!stmt) return std::move(stmt).error();
    const db::DayRangeEnd end(day);
    // The order is the binding: ?1 the day, ?2 the direction, ?3 the end of the range.
    const db::SqlValue of_day_in[] = {day, kCashIn, end.value()};
    return db::query_double(*stmt, of_day_in);
}

}  // namespace tolvane::workspace
