// The day totals of the cashbook's tables on a real workspace: the cash
// sales of a day without credit tickets or withdrawn sales, and the manual
// cash brought in without money out or the supplier categories.

#include "workspace/cash/cash_day_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

class CashDayTotalsTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override {
        workspace_.exec(
            "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit, "
            "deleted_at) VALUES "
            "('a', 1, 3000, 3000, '2024-06-10 10:00', 0, ''),"
            "('b', 1, 700, 700, '2024-06-10', 1, ''),"
            "('c', 1, 100, 100, '2024-06-09', 0, ''),"
            "('d', 1, 50, 50, '2024-06-10', 0, '2024-06-10T12:00:00+01:00');"
            "INSERT INTO manual_cash (entry_type, label, amount, date, category) VALUES "
            "('دخول', 'a', 400, '2024-06-10', ''),"
            "('دخول', 'b', 600, '2024-06-10', ' موردين '),"
            "('خروج', 'c', 800, '2024-06-10', ''),"
            "(' دخول ', 'd', 25, '2024-06-09', 'مورد'),"
            "(' دخول ', 'e', 30, '2024-06-09', 'Vente');");
    }
};

TEST_F(CashDayTotalsTest, daySumsLeaveOutWhatIsNotTakings) {
    struct Case {
        std::string label;
        db::DbResult<double> (*sum)(db::Connection&, std::string_view);
        std::string day;
        double expected;
    };
    const Case cases[] = {
        {"cash sales today, no credit, no deleted", &sales_day_total, "2024-06-10", 3000},
        {"cash sales yesterday", &sales_day_total, "2024-06-09", 100},
        {"cash in today, no supplier category, no money out", &manual_cash_in_day_total,
         "2024-06-10", 400},
        {"cash in yesterday, trimmed words", &manual_cash_in_day_total, "2024-06-09", 30},
        {"a day without anything", &sales_day_total, "2024-06-01", 0},
        {"a day without cash in", &manual_cash_in_day_total, "2024-06-01", 0},
    };
    for (const Case& c : cases) {
        auto got = c.sum(workspace_.db(), c.day);
        ASSERT_TRUE(got) << c.label;
        EXPECT_EQ(*got, c.expected) << c.label;
    }
}

}  // namespace
}  // namespace tolvane::workspace
