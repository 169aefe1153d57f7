// The dashboard's slice of the command table: the row's keys, LAN class and
// right, and the report called through the glue: the whole reply with its
// keys in order, and the argument refused before the body runs.

#include "workspace/dashboard/dashboard_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

std::string call_json(std::string_view name, std::string_view args) {
    return testing::call_slice_row(dashboard_commands(), name, args);
}

TEST(DashboardCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    const testing::ExpectedRow expected[] = {
        {"strategy_report_snapshot", "db lang", app::kForwardedRead, "home:view"},
    };
    testing::expect_slice_rows(dashboard_commands(), expected);
}

TEST(DashboardCommands, strategyReportRepliesWithEveryKeyInOrderOrRefusesItsArgument) {
    testing::Workspace workspace;
    testing::ScopedTimeZone utc("UTC0");
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413));
    workspace.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, "
        "parts_used, employee) VALUES (4, ' Amine ', '0550', 'A51', 'Ecran', '2500', "
        "'تم الإصلاح', '2025-03-14', 'Ecran x2', 'Karim');"
        "INSERT INTO repair_payments (repair_id, amount, date) VALUES (4, 1000, '2025-03-14');"
        "INSERT INTO sales_register (item, quantity, unit_price, total, date) VALUES "
        "('Coque', 2, 250, 500, '2025-03-13');");
    const std::string repair =
        R"({"id":4,"client":"Amine","device":"A51","issue":"Ecran","status":"تم الإصلاح",)"
        R"("paidTotalDzd":1000.0,"priceDzd":2500})";
    const std::string report =
        R"(ok {"generatedAt":"2025-03-14 09:26","lang":"es","repairsTotal":1,)"
        R"("repairsCancelled":0,"repairsCompleted":1,"repairsPending":0,"repairsOtherOpen":0,)"
        R"("repairsNonCancelled":1,"totalQuotedPriceDzd":2500,)"
        R"("totalCollectedRepairPaymentsDzd":1000.0,"uniqueClientsCount":1,)"
        R"("receivablesOutstandingDzd":1500.0,"salesRegisterLineCount":1,)"
        R"("salesTotalUnitsSold":2,"salesTotalRevenueDzd":500.0,"salesUnitsToday":0,)"
        R"("repairsToday":1,"totalAppRevenueDzd":1500.0,"totalDebtsOutstandingDzd":0.0,)"
        R"("avgCollectedPerActiveRepairDzd":1000.0,"mostProfitableRepair":)" +
        repair + R"(,"leastProfitableRepair":)" + repair +
        R"(,"topIssues":[{"issue":"Ecran","count":1}],"topParts":[{"name":"Ecran","quantity":2}],)"
        R"("topProducts":[{"item":"Coque","totalQuantity":2,"revenueDzd":500.0}],)"
        R"("topEmployee":{"name":"Karim","repairsCount":1,"paidTotalDzd":1000.0}})";
    struct Case {
        std::string_view args;
        std::string reply;
    };
    const Case cases[] = {
        {R"({"lang":" Es "})", report},
        {R"({})",
         "err invalid args `lang` for command `strategy_report_snapshot`: command "
         "strategy_report_snapshot missing required key lang"},
        {R"({"lang":5})",
         "err invalid args `lang` for command `strategy_report_snapshot`: invalid type: integer "
         "`5`, expected a string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call_json("strategy_report_snapshot", c.args), c.reply) << c.args;
    }
}

}  // namespace
}  // namespace tolvane::workspace
