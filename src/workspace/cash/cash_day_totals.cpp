#include "workspace/cash/cash_day_totals.h"

#include <utility>

#include "db/live_row.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {

namespace {

constexpr std::string_view kManualCashInDaySql =
    "SELECT COALESCE(SUM(amount), 0) FROM manual_cash "
    "WHERE substr(trim(date),1,10) = ?1 AND trim(entry_type) = ?2 "
    "AND " TV_LIVE_ROW " AND trim(COALESCE(category, '')) NOT IN ('موردين', 'مورد')";

}  // namespace

db::DbResult<double> manual_cash_in_day_total(db::Connection& connection, std::string_view day) {
    auto stmt = connection.prepare_cached(kManualCashInDaySql);
    if (!stmt) return std::move(stmt).error();
    const db::SqlValue of_day_in[] = {day, kCashIn};
    return db::query_double(*stmt, of_day_in);
}

}  // namespace tolvane::workspace
