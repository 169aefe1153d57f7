// The period cash statistics on the hand-counted shop of
// dashboard_test_support.h: the points and totals of a period and of its
// prior period, the order, trim and reading of the two dates, the 366-day
// limit, and a failed query passing through.

#include "workspace/dashboard/period_cash_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "dashboard_test_support.h"

namespace tolvane::workspace {
namespace {

using dashboard_testing::DayMoneyTest;

// Inherits the shop of the day figures, so the points below can be worked out from the sums
// checked in day_money_test.cpp.
class PeriodCashStatsTest : public DayMoneyTest {
  protected:
    // Returns an empty result after recording a failure, so the caller's own comparisons still
    // run.
    HomePeriodCashStatsDto stats(std::string_view from, std::string_view to) {
        auto got = home_period_cash_stats(workspace_.db(), from, to);
        EXPECT_TRUE(got.ok()) << from << " .. " << to << ": " << got.error().message;
        return got ? *got : HomePeriodCashStatsDto{};
    }
    // Gives the text of the refusal, or a marker that equals none of the expected messages when
    // the period was accepted.
    std::string refusal_of(std::string_view from, std::string_view to) {
        auto got = home_period_cash_stats(workspace_.db(), from, to);
        EXPECT_FALSE(got.ok()) << from << " .. " << to;
        return got ? std::string("<accepted>") : got.error().message;
    }
};

// Built from the day's figures: income is 3500 + 38500 + 1300 = 43300. After payroll of 5200 come
// the costs of goods and parts, 20000 + 6400 = 26400, then the rest of the cash out, 16700 - 5200
// - 7000 = 4500. These three make the expenses of 36100; the supplier payment of 7000 is left out
// of them.
const PeriodDailyPointDto kBusyPoint{"2025-03-14", 43300, 36100, 7200, 5200, 26400, 4500};
// The rest of the cash out is 1500 - 1000 - 500 = 0, so expenses are 1000 + 600 = 1600 and the net
// is 400 - 1600 = -1200.
const PeriodDailyPointDto kQuietPoint{"2025-03-13", 400, 1600, -1200, 1000, 600, 0};

// A day without rows still gets its point, with the amounts left at their defaults.
PeriodDailyPointDto empty_point(const char* ymd) { return PeriodDailyPointDto{ymd}; }

TEST_F(PeriodCashStatsTest, aPeriodHasAPointPerDayAndTheTotalsOfItsPriorPeriod) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<PeriodDailyPointDto> points;
        double totals[3];  // income, expenses, net
        double prior[3];
    };
    // The totals add up the points: for the 13th and 14th, income is 400 + 43300 = 43700 and
    // expenses are 1600 + 36100 = 37700. The prior period of the 15th and 16th is exactly those
    // two days, so the same figures move to the prior side.
    const Case cases[] = {
        // One day: the prior period is the day before.
        {"2025-03-14", "2025-03-14", {kBusyPoint}, {43300, 36100, 7200}, {400, 1600, -1200}},
        {"2025-03-13", "2025-03-14", {kQuietPoint, kBusyPoint}, {43700, 37700, 6000}, {0, 0, 0}},
        // Nothing in the period, all of it in the prior one.
        {"2025-03-15",
         "2025-03-16",
         {empty_point("2025-03-15"), empty_point("2025-03-16")},
         {0, 0, 0},
         {43700, 37700, 6000}},
        {"2025-03-12", "2025-03-12", {empty_point("2025-03-12")}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const HomePeriodCashStatsDto got = stats(c.from, c.to);
        EXPECT_EQ(got.date_from, c.from);
        EXPECT_EQ(got.date_to, c.to);
        EXPECT_EQ(got.daily_points, c.points) << c.from << " .. " << c.to;
        EXPECT_DOUBLE_EQ(got.income_dzd, c.totals[0]) << c.from;
        EXPECT_DOUBLE_EQ(got.expenses_dzd, c.totals[1]) << c.from;
        EXPECT_DOUBLE_EQ(got.net_dzd, c.totals[2]) << c.from;
        EXPECT_DOUBLE_EQ(got.prior_income_dzd, c.prior[0]) << c.from;
        EXPECT_DOUBLE_EQ(got.prior_expenses_dzd, c.prior[1]) << c.from;
        EXPECT_DOUBLE_EQ(got.prior_net_dzd, c.prior[2]) << c.from;
    }
}

TEST_F(PeriodCashStatsTest, thePriorPeriodIsAsLongAndEndsTheDayBefore) {
    // Repair payments of 1, 10, 100, ... on the days around each expected
    // prior period, so the prior income names the days it covered.
    workspace_.exec(
        "INSERT INTO repair_payments (repair_id, amount, date) VALUES "
        "(1, 100000, '2025-03-02'), (1, 20000, '2025-03-03'), (1, 2000, '2025-03-09'), "
        "(1, 300, '2025-01-28'), (1, 30, '2025-01-29'), (1, 3, '2025-02-28')");
    struct Case {
        const char* from;
        const char* to;
        double prior_income;
    };
    // The payment of 100000 on 2025-03-02 and the one of 300 on 2025-01-28 lie one day before the
    // two prior periods. A period one day too long would show them in the sum.
    const Case cases[] = {
        // A week: the week before, 2025-03-03 .. 2025-03-09.
        {"2025-03-10", "2025-03-16", 20000 + 2000},
        // March (31 days): 2025-01-29 .. 2025-02-28, not February. The week
        // before the 10th is inside it.
        {"2025-03-01", "2025-03-31", 30 + 3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(stats(c.from, c.to).prior_income_dzd, c.prior_income) << c.from;
    }
}

// The day queries match the zero-padded text, so "2025-3-13" has to be rewritten before it reaches
// them. The trim also covers tabs and the no-break space, and a reversed pair is swapped.
TEST_F(PeriodCashStatsTest, datesAreTrimmedReadPutInOrderAndWrittenZeroPadded) {
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"2025-03-14", "2025-03-13"},
        {" 2025-03-13\u00a0", "\t2025-03-14 "},
        {"2025-3-13", "2025-03-14"},
    };
    for (const Case& c : cases) {
        const HomePeriodCashStatsDto got = stats(c.from, c.to);
        EXPECT_EQ(got.date_from, "2025-03-13") << c.from;
        EXPECT_EQ(got.date_to, "2025-03-14") << c.from;
        EXPECT_EQ(got.daily_points, (std::vector<PeriodDailyPointDto>{kQuietPoint, kBusyPoint}))
            << c.from;
        EXPECT_DOUBLE_EQ(got.net_dzd, 6000) << c.from;
    }
}

TEST_F(PeriodCashStatsTest, blankUnreadableOrTooLongPeriodsAreRefused) {
    struct Case {
        const char* from;
        const char* to;
        std::string_view message;
    };
    // A date must be a real day and fill the whole text, so February 30, a time suffix, a leading
    // letter and a five-digit year are refused. From 2025-01-01 to 2026-01-03 is 367 days, one
    // over the limit, in either order.
    const Case cases[] = {
        {"2025-03-14", "", kPeriodDatesRequired},
        {"", "2025-03-14", kPeriodDatesRequired},
        // Blank is checked before either date is read.
        {"  ", "garbage", kPeriodDatesRequired},
        {"2025-02-30", "2025-03-01", kPeriodDateInvalid},
        {"2025-03-01", "2025/03/02", kPeriodDateInvalid},
        {"2025-03-01", "2025-03-02T00:00", kPeriodDateInvalid},
        {"2025-03-01", "x2025-03-02", kPeriodDateInvalid},
        {"2025-03-01", "10000-01-01", kPeriodDateInvalid},
        {"2025-01-01", "2026-01-03", kPeriodTooLong},
        {"2026-01-03", "2025-01-01", kPeriodTooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal_of(c.from, c.to), c.message) << c.from << " .. " << c.to;
    }
}

// The limit is on the distance between the dates, and both ends get a point, hence 366 + 1.
TEST_F(PeriodCashStatsTest, aSpanOf366DaysGives367Points) {
    const HomePeriodCashStatsDto got = stats("2025-01-01", "2026-01-02");
    ASSERT_EQ(got.daily_points.size(), 367u);
    EXPECT_EQ(got.daily_points.front().ymd, "2025-01-01");
    EXPECT_EQ(got.daily_points.back().ymd, "2026-01-02");
    // Index 72 is March 14: 31 days of January, 28 of February and 13 of March come before it.
    EXPECT_EQ(got.daily_points[72], kBusyPoint);
    EXPECT_DOUBLE_EQ(got.income_dzd, 43700);
}

TEST_F(PeriodCashStatsTest, theEndsOfTheCalendarAreReadAndTheirPriorPeriodsRun) {
    struct Case {
        const char* from;
        const char* to;
        std::size_t points;
    };
    // The prior period of the earliest days runs before year 0: its days
    // match no stored row.
    const Case cases[] = {
        {"0000-01-01", "0000-01-01", 1},
        {"0-1-1", "0000-12-31", 366},
        {"9999-12-31", "9999-12-31", 1},
        {"9999-01-01", "9999-12-31", 365},
    };
    for (const Case& c : cases) {
        const HomePeriodCashStatsDto got = stats(c.from, c.to);
        EXPECT_EQ(got.daily_points.size(), c.points) << c.from;
        // The end date is the one compared, since "0-1-1" comes back padded and would differ from
        // its input.
        EXPECT_EQ(got.date_to, c.to) << c.from;
        EXPECT_DOUBLE_EQ(got.prior_income_dzd, 0) << c.from;
    }
}

TEST_F(PeriodCashStatsTest, theRangeRefusesALongSpanBeforeAnyQuery) {
    // Without a repair_payments table any query would fail.
    workspace_.exec("ALTER TABLE repair_payments RENAME TO repair_payments_gone");
    // A span of 367 is refused with the limit's own message, which shows that no query ran. The
    // 366 below passes the check and meets the missing table.
    auto refused = period_cash_stats_range(workspace_.db(), 0, 367, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, kPeriodTooLong);
    auto failed = period_cash_stats_range(workspace_.db(), 0, 366, {});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "no such table: repair_payments");
}

TEST_F(PeriodCashStatsTest, aFailedQueryOfEitherPeriodOrOfTheMapIsTheReply) {
    struct Case {
        const char* table;
        std::string message;
    };
    // Without parts the price map cannot be loaded; without sales_register the sums of the days
    // fail.
    const Case cases[] = {
        {"parts", "no such table: parts"},
        {"sales_register", "no such table: sales_register"},
    };
    for (const Case& c : cases) {
        // A workspace of its own for each case, so the table renamed in one is present again in
        // the next.
        tolvane::testing::Workspace workspace;
        workspace.exec("ALTER TABLE " + std::string(c.table) + " RENAME TO gone");
        auto got = home_period_cash_stats(workspace.db(), "2025-03-14", "2025-03-14");
        ASSERT_FALSE(got.ok()) << c.table;
        EXPECT_EQ(got.error().message, c.message);
    }
}

}  // namespace
}  // namespace tolvane::workspace
