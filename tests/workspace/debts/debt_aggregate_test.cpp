// The debts figures on a fixed clock: Wednesday 2024-06-12 at noon in
// CET-1, so this week runs from Monday 2024-06-10 to Sunday 2024-06-16,
// this month is 2024-06 and the previous one 2024-05.

#include "workspace/debts/debt_aggregate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/encode.h"
#include "common/json.h"
#include "debt_test_support.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using debt_testing::add_debt;
using debt_testing::DebtSeed;
using Line = std::vector<double>;

std::chrono::system_clock::time_point wednesday_noon() {
    using namespace std::chrono;
    return sys_days{year{2024} / 6 / 12} + hours{11};
}

class DebtsAggregateTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{wednesday_noon()};

    std::int64_t add(const DebtSeed& seed) { return add_debt(workspace_.db(), seed); }

    DebtsAggregate figures(const DebtsListFiltersDto& filters = {}) {
        auto out = debts_aggregate(workspace_.db(), filters);
        EXPECT_TRUE(out.ok()) << out.error().message;
        return out ? *out : DebtsAggregate{};
    }
};

TEST_F(DebtsAggregateTest, noMatchingDebtGivesZerosAndNoLines) {
    const DebtsAggregate out = figures();
    EXPECT_EQ(out.matched_count, 0);
    EXPECT_EQ(out.total_amount, 0.0);
    EXPECT_EQ(out.open_or_partial_count, 0);
    EXPECT_EQ(out.total_trend_pct, 0.0);
    EXPECT_TRUE(out.open_sparkline.empty());
    EXPECT_TRUE(out.overdue_sparkline.empty());
    EXPECT_FALSE(out.sparkline_has_real_data);
}

TEST_F(DebtsAggregateTest, totalsDueWeekTrendAndLines) {
    // Due today, due in seven days, due in eight days, due yesterday; a paid
    // one; one whose due date is too short to count.
    add({.amount = 100, .due_date = "2024-06-12", .created_at = "2024-06-12"});
    add({.type = "client", .amount = 200, .due_date = "2024-06-19", .created_at = " 2024-06-03 "});
    add({.type = "مورد",
         .amount = 300,
         .due_date = "2024-06-20",
         .status = "مسدد جزئيا",
         .created_at = "2024-05-20"});
    add({.type = "Fournisseur", .amount = 400, .due_date = "2024-06-11"});
    add({.amount = 500, .due_date = "2024-01-01", .status = " مسدد ", .created_at = "2024-06-10"});
    add({.amount = 50, .due_date = "2024-6-1", .created_at = "2024-04-01"});

    const DebtsAggregate out = figures();
    EXPECT_EQ(out.matched_count, 6);
    EXPECT_EQ(out.total_amount, 1050.0);
    // "client" is in neither sum; a supplier word of any case is payable.
    EXPECT_EQ(out.receivable_amount, 150.0);
    EXPECT_EQ(out.payable_amount, 700.0);
    EXPECT_EQ(out.open_or_partial_count, 5);
    EXPECT_EQ(out.upcoming_due_week_count, 2);
    EXPECT_EQ(out.overdue_count, 1);
    // The debt without a creation day takes its due day: this month.
    EXPECT_EQ(out.open_added_this_month, 3);
    // 1200 created this month against 300 the month before.
    EXPECT_EQ(out.total_trend_pct, 300.0);
    ASSERT_TRUE(out.sparkline_has_real_data);
    EXPECT_EQ(out.total_sparkline, (Line{0, 0, 0, 0, 300, 0, 200, 1000}));
    EXPECT_EQ(out.open_sparkline, (Line{0, 0, 0, 0, 1, 0, 1, 2}));
    EXPECT_EQ(out.upcoming_sparkline, (Line{0, 0, 0, 0, 0, 0, 2, 2}));
    // The last point counts what is due before this week's Sunday, more
    // than the overdue count of today.
    EXPECT_EQ(out.overdue_sparkline, (Line{0, 0, 0, 0, 0, 0, 0, 2}));

    // The order plays no part; the filter does.
    const DebtsAggregate sorted = figures({.sort_by = "amount"});
    EXPECT_EQ(sorted.total_amount, out.total_amount);
    EXPECT_EQ(sorted.total_sparkline, out.total_sparkline);
    const DebtsAggregate suppliers = figures({.debt_type = "مورد"});
    EXPECT_EQ(suppliers.matched_count, 1);
    EXPECT_EQ(suppliers.payable_amount, 300.0);
}

TEST_F(DebtsAggregateTest, linesNeedThreeWeeksWithData) {
    add({.due_date = "2024-01-01", .status = "مسدد", .created_at = "2024-06-11"});
    add({.due_date = "2024-01-01", .status = "مسدد", .created_at = "2024-06-04"});
    DebtsAggregate two_weeks = figures();
    EXPECT_EQ(two_weeks.matched_count, 2);
    EXPECT_FALSE(two_weeks.sparkline_has_real_data);
    EXPECT_TRUE(two_weeks.total_sparkline.empty());
    EXPECT_TRUE(two_weeks.upcoming_sparkline.empty());

    add({.due_date = "2024-01-01", .status = "مسدد", .created_at = "2024-04-22"});
    DebtsAggregate three_weeks = figures();
    ASSERT_TRUE(three_weeks.sparkline_has_real_data);
    EXPECT_EQ(three_weeks.total_sparkline, (Line{1000, 0, 0, 0, 0, 0, 1000, 1000}));
    EXPECT_EQ(three_weeks.overdue_sparkline.size(), 8u);
}

TEST_F(DebtsAggregateTest, anOldUnpaidDueDateFillsEveryOverduePoint) {
    add({.due_date = "2024-01-01", .created_at = "2023-12-01"});
    const DebtsAggregate out = figures();
    ASSERT_TRUE(out.sparkline_has_real_data);
    EXPECT_EQ(out.overdue_sparkline, (Line{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(out.open_sparkline, (Line{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DebtsAggregateTest, trendAgainstThePreviousMonth) {
    struct Case {
        double previous;
        double current;
        double trend;
    };
    const Case cases[] = {{0, 500, 100}, {0, 0, 0}, {200, 100, -50}, {400, 500, 25}};
    for (const Case& c : cases) {
        tolvane::testing::exec_sql(workspace_.db(), "DELETE FROM debts");
        if (c.previous > 0) add({.amount = c.previous, .created_at = "2024-05-31"});
        if (c.current > 0) add({.amount = c.current, .created_at = "2024-06-01"});
        // Next month and far past count in neither month.
        add({.amount = 999, .due_date = "2024-07-15"});
        add({.amount = 999, .created_at = "2023-06-12"});
        EXPECT_EQ(figures().total_trend_pct, c.trend) << c.previous << " -> " << c.current;
    }
}

// The rows of the figures carry their creation day: the trimmed creation
// text, else the first ten characters of the trimmed due date; their row
// version is not read.
TEST_F(DebtsAggregateTest, rowsCarryTheirCreationDay) {
    struct Case {
        std::string_view created_at;
        std::string_view due_date;
        std::string_view day;
    };
    const Case cases[] = {
        {" 2024-06-03 ", "2024-07-01", "2024-06-03"},
        {"", " 2024-06-30T10:00", "2024-06-30"},
        {"   ", "2024-05-01", "2024-05-01"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        tolvane::testing::exec_sql(workspace_.db(), "DELETE FROM debts");
        add({.due_date = c.due_date, .created_at = c.created_at});
        tolvane::testing::exec_sql(workspace_.db(), "UPDATE debts SET row_version = 5");
        auto stmt = workspace_.db().prepare(
            "SELECT id, debt_type, name, phone, amount, due_date, status, description, "
            "COALESCE(source_repair_id, 0), COALESCE(creation_manual_cash_id, 0), "
            "COALESCE(NULLIF(trim(created_at), ''), substr(trim(due_date), 1, 10)) AS created_at, "
            "COALESCE(row_version, 0) AS row_version FROM debts");
        ASSERT_TRUE(stmt.ok());
        ASSERT_TRUE(*stmt->step());
        auto row = debt_aggregate_row_read(*stmt);
        ASSERT_TRUE(row.ok()) << row.error().message;
        EXPECT_EQ(row->created_day, c.day) << c.created_at << "/" << c.due_date;
        EXPECT_EQ(row->debt.row_version, 0);
        EXPECT_EQ(row->debt.due_date, c.due_date);
    }
}

TEST(DebtsAggregateWriter, writesEveryKeyAndANonFiniteTrendAsNull) {
    DebtsAggregate out;
    out.total_trend_pct = std::nullopt;
    EXPECT_EQ(
        json::write(encode::to_value(out)),
        R"({"matchedCount":0,"totalAmount":0.0,"receivableAmount":0.0,"payableAmount":0.0,"openOrPartialCount":0,"upcomingDueWeekCount":0,"overdueCount":0,"openAddedThisMonth":0,"totalTrendPct":null,"openSparkline":[],"totalSparkline":[],"upcomingSparkline":[],"overdueSparkline":[],"sparklineHasRealData":false})");
}

}  // namespace
}  // namespace tolvane::workspace
