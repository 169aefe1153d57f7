#pragma once

// The replies of the home figures: the period cash statistics and their
// daily points. Nothing of them is stored; money is floating-point dinars,
// never rounded (a net may be negative).

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"

namespace tolvane::workspace {

// The refusals of `home_period_cash_stats_load`.
inline constexpr std::string_view kPeriodDatesRequired = "Dates requises";
inline constexpr std::string_view kPeriodDateInvalid = "Date invalide";
inline constexpr std::string_view kPeriodTooLong = "Période trop longue (max. 366 jours)";

// The money of one day of a period.
struct PeriodDailyPointDto {
    std::string ymd;
    // Repair payments + cash sales + manual cash in.
    double income_dzd = 0;
    // Payroll + cost of goods + other.
    double expenses_dzd = 0;
    double net_dzd = 0;
    double payroll_dzd = 0;
    // Repairs parts cost + sales cost of goods.
    double cogs_dzd = 0;
    // max(0, manual cash out - payroll out - supplier out).
    double other_dzd = 0;

    friend bool operator==(const PeriodDailyPointDto&, const PeriodDailyPointDto&) = default;
};

// A period's totals and days, and the totals of the period of equal length
// that ends the day before it.
struct HomePeriodCashStatsDto {
    std::string date_from;
    std::string date_to;
    double income_dzd = 0;
    double expenses_dzd = 0;
    double net_dzd = 0;
    double prior_income_dzd = 0;
    double prior_expenses_dzd = 0;
    double prior_net_dzd = 0;
    // One point per day from `date_from` to `date_to`, ascending.
    std::vector<PeriodDailyPointDto> daily_points;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::PeriodDailyPointDto> {
    using R = workspace::PeriodDailyPointDto;
    static constexpr std::string_view name = "PeriodDailyPointDto";
    static constexpr auto fields =
        std::make_tuple(field("ymd", &R::ymd), field("incomeDzd", &R::income_dzd),
                        field("expensesDzd", &R::expenses_dzd), field("netDzd", &R::net_dzd),
                        field("payrollDzd", &R::payroll_dzd), field("cogsDzd", &R::cogs_dzd),
                        field("otherDzd", &R::other_dzd));
};

template <>
struct Record<workspace::HomePeriodCashStatsDto> {
    using R = workspace::HomePeriodCashStatsDto;
    static constexpr std::string_view name = "HomePeriodCashStatsDto";
    static constexpr auto fields = std::make_tuple(
        field("dateFrom", &R::date_from), field("dateTo", &R::date_to),
        field("incomeDzd", &R::income_dzd), field("expensesDzd", &R::expenses_dzd),
        field("netDzd", &R::net_dzd), field("priorIncomeDzd", &R::prior_income_dzd),
        field("priorExpensesDzd", &R::prior_expenses_dzd), field("priorNetDzd", &R::prior_net_dzd),
        field("dailyPoints", &R::daily_points));
};

}  // namespace tolvane::decode
