// The dashboard slice of the command table: its row's keys, LAN class and
// right, and calls through the glue with their replies and the argument
// failures reported before the body runs.

#include "workspace/dashboard/dashboard_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dashboard_test_support.h"
#include "support/slice_rows.h"

namespace tolvane::workspace {
namespace {

std::string call_json(std::string_view args) {
    return tolvane::testing::call_slice_row(dashboard_commands(), "home_period_cash_stats_load",
                                            args);
}

TEST(DashboardCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    const tolvane::testing::ExpectedRow expected[] = {
        {"home_period_cash_stats_load", "db dateFrom dateTo", app::kForwardedRead, "home:view"},
        {"dashboard_rollups_load", "db", app::kForwardedRead, "home:view"},
    };
    tolvane::testing::expect_slice_rows(dashboard_commands(), expected);
}

using DashboardCommandsTest = testing::DayMoneyTest;

TEST_F(DashboardCommandsTest, callsReadTheirArgumentsAndReply) {
    struct Case {
        std::string_view args;
        std::string reply;
    };
    const Case cases[] = {
        {R"({"dateFrom":"2025-03-14","dateTo":" 2025-03-13 "})",
         R"(ok {"dateFrom":"2025-03-13","dateTo":"2025-03-14","incomeDzd":43700.0,)"
         R"("expensesDzd":37700.0,"netDzd":6000.0,"priorIncomeDzd":0.0,"priorExpensesDzd":0.0,)"
         R"("priorNetDzd":0.0,"dailyPoints":[{"ymd":"2025-03-13","incomeDzd":400.0,)"
         R"("expensesDzd":1600.0,"netDzd":-1200.0,"payrollDzd":1000.0,"cogsDzd":600.0,)"
         R"("otherDzd":0.0},{"ymd":"2025-03-14","incomeDzd":43300.0,"expensesDzd":36100.0,)"
         R"("netDzd":7200.0,"payrollDzd":5200.0,"cogsDzd":26400.0,"otherDzd":4500.0}]})"},
        {R"({"dateFrom":"2025-02-30","dateTo":"2025-03-01"})", "err Date invalide"},
        {R"({"dateFrom":" ","dateTo":"2025-03-01"})", "err Dates requises"},
        {R"({"dateFrom":"2025-03-01"})",
         "err invalid args `dateTo` for command `home_period_cash_stats_load`: command "
         "home_period_cash_stats_load missing required key dateTo"},
        {R"({"dateFrom":"2025-03-01","dateTo":20250302})",
         "err invalid args `dateTo` for command `home_period_cash_stats_load`: invalid type: "
         "integer `20250302`, expected a string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call_json(c.args), c.reply) << c.args;
    }
}

}  // namespace
}  // namespace tolvane::workspace
