// The day totals of the manual cash on a real workspace: the cash brought
// in without money out or the supplier categories.

#include "workspace/cash/cash_day_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/shared_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

class CashDayTotalsTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override {
        workspace_.exec(testing::kCashDayRowsSql);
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
        {"cash in today, no supplier category, no money out", &manual_cash_in_day_total,
         "2024-06-10", 400},
        {"cash in yesterday, trimmed words", &manual_cash_in_day_total, "2024-06-09", 30},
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
