#pragma once

// The home overview's money of a chosen period, day by day, beside the
// totals of the period of equal length just before it (for the trends).
// Every call recomputes from the tables through the day money figures
// (workspace/dashboard/day_money.h); nothing is stored or cached, nothing
// written, and no transaction is held.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/dashboard/dashboard_records.h"
#include "workspace/dashboard/day_money.h"

namespace tolvane::workspace {

// The longest period, in days from its first to its last day (so at most
// 367 points).
inline constexpr std::int64_t kPeriodMaxSpanDays = 366;

// A range's totals and its points; the net total is the sum of the daily
// nets.
struct PeriodCashRange {
    double income_dzd = 0;
    double expenses_dzd = 0;
    double net_dzd = 0;
    std::vector<PeriodDailyPointDto> points;
};

// The points of every day from `first_day` to `last_day` (day numbers of
// common/calendar_day.h, first not after last), ascending, each from the
// eight figures of its day in the order income, payroll, supplier, cash out,
// parts, sales cost; the first failure fails the whole range. A span above
// `kPeriodMaxSpanDays` is refused with `kPeriodTooLong` before any query.
Result<PeriodCashRange, CommandError> period_cash_stats_range(db::Connection& connection,
                                                              std::int64_t first_day,
                                                              std::int64_t last_day,
                                                              const PartsBuyPrices& prices);

// The two texts trimmed of Unicode white space ("Dates requises" when
// either is blank, checked before either is read), read as "Y-M-D" days
// ("Date invalide"), put in order, then the period and its prior period
// (ending the day before, as many days long) over one buy-price map. The
// reply's dates are the days formatted again, zero-padded, in order.
Result<HomePeriodCashStatsDto, CommandError> home_period_cash_stats(db::Connection& connection,
                                                                    std::string_view date_from,
                                                                    std::string_view date_to);

// Command `home_period_cash_stats_load` {dateFrom, dateTo}: the same on
// the command's own workspace connection.
Result<HomePeriodCashStatsDto, CommandError> home_period_cash_stats_load(db::Connection& connection,
                                                                         std::string date_from,
                                                                         std::string date_to);

}  // namespace tolvane::workspace
