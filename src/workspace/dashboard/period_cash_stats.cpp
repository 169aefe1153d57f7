/*
 * Works out income, expenses and net for a span of calendar days and for the equally long span
 * just before it. The text entry point turns two dates into ordered day numbers, loads the buy
 * prices once and runs the range function twice. That function walks its days in turn, has a
 * helper build each day's point, and adds the points' figures into its totals. The daily points of
 * the earlier span are dropped, so only its totals reach the reply.
 */
#include "workspace/dashboard/period_cash_stats.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/calendar_day.h"
#include "common/text.h"
#include "common/try.h"

namespace tolvane::workspace {

namespace {

// The day's point from its figures, in the order the figures are read.
Result<PeriodDailyPointDto, CommandError> day_point(db::Connection& connection, std::string ymd,
                                                    const PartsBuyPrices& prices) {
    TV_TRY(repair_payments, lift(day_repair_payments_total(connection, ymd)));
    TV_TRY(cash_sales, lift(day_sales_total(connection, ymd)));
    TV_TRY(cash_in, lift(day_manual_cash_in_total(connection, ymd)));
    TV_TRY(payroll, lift(day_payroll_out_total(connection, ymd)));
    TV_TRY(supplier, lift(day_supplier_out_total(connection, ymd)));
    TV_TRY(cash_out, lift(day_manual_cash_out_total(connection, ymd)));
    TV_TRY(repairs_parts, lift(day_repairs_parts_cost(connection, ymd, prices)));
    TV_TRY(sales_cogs, lift(day_sales_cogs_total(connection, ymd)));

    PeriodDailyPointDto point;
    // Moved only now, because every read above still needs the text.
    point.ymd = std::move(ymd);
    point.income_dzd = repair_payments + cash_sales + cash_in;
    point.payroll_dzd = payroll;
    point.cogs_dzd = repairs_parts + sales_cogs;
    // Payroll and supplier payments are taken out of the day's cash out, and the rest is held at
    // zero. Cash out 1000 with payroll 600 and supplier 300 leaves 100; with supplier 500 it gives
    // 0, not -100.
    point.other_dzd = std::max(0.0, cash_out - payroll - supplier);
    // Supplier payments are in no term here: what was bought counts as a cost through the parts
    // and sales cost instead.
    point.expenses_dzd = payroll + point.cogs_dzd + point.other_dzd;
    point.net_dzd = point.income_dzd - point.expenses_dzd;
    return point;
}

}  // namespace

Result<PeriodCashRange, CommandError> period_cash_stats_range(db::Connection& connection,
                                                              std::int64_t first_day,
                                                              std::int64_t last_day,
                                                              const PartsBuyPrices& prices) {
    // Day numbers of the calendar (years 0 to 9999 and their neighbours)
    // are far from the 64-bit ends: the difference cannot wrap.
    const std::int64_t days = last_day - first_day;
    // A difference of 366 still passes and gives 367 points, since both end days count.
    if (days > kPeriodMaxSpanDays) return refusal(kPeriodTooLong);
    PeriodCashRange range;
    // The floor at 0 keeps a reversed range from becoming a huge unsigned size; the loop then runs
    // zero times and the totals stay 0.
    range.points.reserve(static_cast<std::size_t>(std::max<std::int64_t>(days, 0) + 1));
    for (std::int64_t day = first_day; day <= last_day; ++day) {
        TV_TRY(point, day_point(connection, format_calendar_day(day), prices));
        range.income_dzd += point.income_dzd;
        range.expenses_dzd += point.expenses_dzd;
        range.net_dzd += point.net_dzd;
        range.points.push_back(std::move(point));
    }
    return range;
}

Result<HomePeriodCashStatsDto, CommandError> home_period_cash_stats(db::Connection& connection,
                                                                    std::string_view date_from,
                                                                    std::string_view date_to) {
    const std::string_view from_text = trim_white_space(date_from);
    const std::string_view to_text = trim_white_space(date_to);
    if (from_text.empty() || to_text.empty()) return refusal(kPeriodDatesRequired);
    std::optional<std::int64_t> first = parse_calendar_day_lenient(from_text);
    std::optional<std::int64_t> last = parse_calendar_day_lenient(to_text);
    if (!first || !last) return refusal(kPeriodDateInvalid);
    // Reversed dates are accepted. The range function needs this order, and the prior span is
    // measured from the earlier day.
    if (*last < *first) std::swap(first, last);

    TV_TRY(prices, lift(load_parts_buy_prices(connection)));
    TV_TRY(current, period_cash_stats_range(connection, *first, *last, prices));
    // As many days as the period, ending the day before it.
    const std::int64_t prior_last = *first - 1;
    // Days 100 to 106 give a prior span of 93 to 99, seven days each. The equal difference means
    // the length check cannot refuse the second call once the first has passed.
    const std::int64_t prior_first = prior_last - (*last - *first);
    TV_TRY(prior, period_cash_stats_range(connection, prior_first, prior_last, prices));

    HomePeriodCashStatsDto stats;
    stats.date_from = format_calendar_day(*first);
    stats.date_to = format_calendar_day(*last);
    stats.income_dzd = current.income_dzd;
    stats.expenses_dzd = current.expenses_dzd;
    stats.net_dzd = current.net_dzd;
    stats.prior_income_dzd = prior.income_dzd;
    stats.prior_expenses_dzd = prior.expenses_dzd;
    stats.prior_net_dzd = prior.net_dzd;
    stats.daily_points = std::move(current.points);
    return stats;
}

Result<HomePeriodCashStatsDto, CommandError> home_period_cash_stats_load(db::Connection& connection,
                                                                         std::string date_from,
                                                                         std::string date_to) {
    return home_period_cash_stats(connection, date_from, date_to);
}

}  // namespace tolvane::workspace
