#pragma once

// The figures above the debts list (`debts_aggregate`): counts and sums of
// the live debts that match a filter, the week's due and overdue debts,
// the month's trend and four weekly lines of eight points. Unlike the list,
// it hides no paid debt: every matching live debt takes part, and "paid"
// is the trimmed status "مسدد" exactly.
//
// "Today" is the local day of `clock::now()`; weeks run Monday to Sunday.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/debts/debt_filters.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

struct DebtsAggregate {
    // Matching live debts, whatever their status.
    std::int64_t matched_count = 0;
    // Sums of `amount` over the matching debts that are not paid: all of
    // them, those typed exactly "زبون", those of a supplier word.
    double total_amount = 0.0;
    double receivable_amount = 0.0;
    double payable_amount = 0.0;
    std::int64_t open_or_partial_count = 0;
    // Not paid and due from today to seven days ahead, both included.
    std::int64_t upcoming_due_week_count = 0;
    // Not paid and due before today.
    std::int64_t overdue_count = 0;
    // Not paid and created this calendar month.
    std::int64_t open_added_this_month = 0;
    // Change in percent of the amount created this month against the
    // previous month (100 from nothing to something, 0 from nothing);
    // absent, written null, when it is not a finite number.
    std::optional<double> total_trend_pct = 0.0;
    // Eight weekly points, oldest first (index 7: this week), or none at
    // all when fewer than three weeks hold data.
    std::vector<double> open_sparkline;
    std::vector<double> total_sparkline;
    std::vector<double> upcoming_sparkline;
    std::vector<double> overdue_sparkline;
    bool sparkline_has_real_data = false;
};

// One matching debt with its creation day: the trimmed `created_at`, or the
// first ten characters of the trimmed due date when that is empty. The
// debt's row version is not read (0).
struct DatedDebt {
    DebtRowDto debt;
    std::string created_day;
};

// The row of the aggregate's row statement: its first ten columns as
// `debt_row_read` reads them, then the creation day as a text.
db::DbResult<DatedDebt> debt_aggregate_row_read(const db::Statement& row);

// The figures for the filters (`sortBy` plays no part), on the caller's
// connection; two reads, no transaction. A database failure is its text;
// no partial figures.
Result<DebtsAggregate, CommandError> debts_aggregate(db::Connection& connection,
                                                     const DebtsListFiltersDto& filters);

// Command `debts_aggregate_for_filters` {filters}.
Result<DebtsAggregate, CommandError> debts_aggregate_for_filters(db::Connection& connection,
                                                                 DebtsListFiltersDto filters);

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Written with every key in this order; a sum that is not finite is null.
template <>
struct Record<workspace::DebtsAggregate> {
    using R = workspace::DebtsAggregate;
    static constexpr std::string_view name = "DebtsAggregate";
    static constexpr auto fields = std::make_tuple(
        field("matchedCount", &R::matched_count), field("totalAmount", &R::total_amount),
        field("receivableAmount", &R::receivable_amount),
        field("payableAmount", &R::payable_amount),
        field("openOrPartialCount", &R::open_or_partial_count),
        field("upcomingDueWeekCount", &R::upcoming_due_week_count),
        field("overdueCount", &R::overdue_count),
        field("openAddedThisMonth", &R::open_added_this_month),
        field("totalTrendPct", &R::total_trend_pct), field("openSparkline", &R::open_sparkline),
        field("totalSparkline", &R::total_sparkline),
        field("upcomingSparkline", &R::upcoming_sparkline),
        field("overdueSparkline", &R::overdue_sparkline),
        field("sparklineHasRealData", &R::sparkline_has_real_data));
};

}  // namespace tolvane::decode
