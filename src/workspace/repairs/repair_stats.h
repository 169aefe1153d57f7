#pragma once

// The counters and income figures of the repairs screen (`repair_stats`),
// computed on demand from the tables with the list's filters, the day sums
// of the repair payments they take, and the late-repair count of the
// notifications.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_lists.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// The five counters and two income figures, written with every key.
struct RepairStats {
    // Matching live repairs.
    std::int64_t repair_stat_total = 0;
    // Of those, dated from six days before today to today.
    std::int64_t repair_stat_week = 0;
    // Of those, waiting.
    std::int64_t repair_processing = 0;
    // Of those, repaired.
    std::int64_t repair_ready_total = 0;
    // Of the repaired ones, those whose status-change day (or repair day
    // when no change is recorded) is today.
    std::int64_t repair_ready_today = 0;
    // Empty filters: the shop's takings of the day; else the live payments
    // of the matching repairs that day.
    double today_income_dzd = 0;
    double yesterday_income_dzd = 0;

    bool operator==(const RepairStats&) const = default;
};

json::Value to_json(const RepairStats& stats);

// The counters and income figures for these filters, on the caller's
// connection (the paid map is read only for `unpaidOnly`). The counters of
// empty filters are grouped in the engine, unless a live row is one that
// the light read refuses (the scan then runs and fails as it would).
Result<RepairStats, CommandError> repair_stats_on(
    db::Connection& connection, const RepairListFiltersDto& filters, const RepairPaidTotals& paid,
    RepairEmptyFilters empty = RepairEmptyFilters::InEngine);

// The command body: the paid map read for `unpaidOnly`, then the figures.
Result<RepairStats, CommandError> repair_stats(db::Connection& connection,
                                               RepairListFiltersDto filters);

// The live repairs that are late today, or the database error.
db::DbResult<std::int64_t> repairs_late_count(db::Connection& connection);

// Day sums of the repair payments: every one `COALESCE(SUM(...), 0)` over
// the live rows whose trimmed date begins with the "%Y-%m-%d" day given.
// The shop's takings add the cash sales (`workspace/sales/sale_lists.h`)
// and the manual cash brought in (`workspace/cash/cash_day_totals.h`).

// Live repair payments of the day, whatever their repair.
db::DbResult<double> repair_payments_day_total(db::Connection& connection, std::string_view day);
// Live payments of the day of these repairs, at most 500 ids a statement;
// 0 and no query for no ids.
db::DbResult<double> repair_payments_day_total_for_ids(db::Connection& connection,
                                                       const std::vector<std::int64_t>& ids,
                                                       std::string_view day);

}  // namespace tolvane::workspace
