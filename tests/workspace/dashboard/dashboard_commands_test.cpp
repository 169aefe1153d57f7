// The dashboard slice of the command table: its rows' keys, LAN class and
// right, and calls through the glue with their replies (the strategy report
// whole, its keys in order) and the argument failures reported before the
// body runs.

#include "workspace/dashboard/dashboard_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "dashboard_test_support.h"
#include "support/scoped_time_zone.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"
#include "updater/update_cache.h"

namespace tolvane::workspace {
namespace {

// Fixes the command name so that the cases vary only in their JSON arguments; the reply comes back
// as one text with its "ok " or "err " prefix.
std::string call_period_cash_stats(std::string_view args) {
    return tolvane::testing::call_slice_row(dashboard_commands(), "home_period_cash_stats_load",
                                            args);
}

// The notifications row is the one that asks for no right; the other three need home:view.
TEST(DashboardCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    const tolvane::testing::ExpectedRow expected[] = {
        {"home_period_cash_stats_load", "db dateFrom dateTo", app::kForwardedRead, "home:view"},
        {"strategy_report_snapshot", "db lang", app::kForwardedRead, "home:view"},
        {"dashboard_rollups_load", "db", app::kForwardedRead, "home:view"},
        {"notifications_snapshot", "db", app::kForwardedRead, "none"},
    };
    tolvane::testing::expect_slice_rows(dashboard_commands(), expected);
}

using DashboardCommandsTest = dashboard_testing::DayMoneyTest;

// Runs on the filled shop of the fixture. The suite has its own name because GoogleTest does not
// allow TEST and TEST_F in the same suite.
TEST_F(DashboardCommandsTest, callsReadTheirArgumentsAndReply) {
    struct Case {
        std::string_view args;
        std::string reply;
    };
    // The first case gives its dates in reverse and pads one; the reply has them trimmed and in
    // order. Its totals add up the two days: income 43300 + 400 = 43700, expenses 36100 + 1600 =
    // 37700, net 6000. The prior figures are 0 because the shop has nothing on earlier days. A day
    // that is not in the calendar and a blank one get different messages, and a missing key or a
    // number is refused before the dates are looked at.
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
        EXPECT_EQ(call_period_cash_stats(c.args), c.reply) << c.args;
    }
}

TEST(DashboardCommands, strategyReportRepliesWithEveryKeyInOrderOrRefusesItsArgument) {
    tolvane::testing::Workspace workspace;
    // Pins the zone so that the hour in generatedAt and the limits of today do not depend on the
    // machine.
    tolvane::testing::ScopedTimeZone utc("UTC0");
    // This instant is 2025-03-14 09:26:53 UTC, which the report shows to the minute as "2025-03-14
    // 09:26".
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413));
    // One repair quoted at 2500 with 1000 paid leaves 1500 receivable. Total revenue is also 1500,
    // but from 1000 paid plus 500 of sales. The repair is dated on the pinned day and the sale a
    // day earlier, hence repairsToday 1 and salesUnitsToday 0. "Ecran x2" counts as two of the
    // part Ecran.
    workspace.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, "
        "parts_used, employee) VALUES (4, ' Amine ', '0550', 'A51', 'Ecran', '2500', "
        "'تم الإصلاح', '2025-03-14', 'Ecran x2', 'Karim');"
        "INSERT INTO repair_payments (repair_id, amount, date) VALUES (4, 1000, '2025-03-14');"
        "INSERT INTO sales_register (item, quantity, unit_price, total, date) VALUES "
        "('Coque', 2, 250, 500, '2025-03-13');");
    // The only repair is both the most and the least profitable, so this text appears twice in the
    // report. The client is expected trimmed, and the price, stored as text, as a number.
    const std::string repair =
        R"({"id":4,"client":"Amine","device":"A51","issue":"Ecran","status":"تم الإصلاح",)"
        R"("paidTotalDzd":1000.0,"priceDzd":2500})";
    // The reply is compared as one text, so the order of the keys and the form of the numbers
    // count too: 2500 for the quoted total, but 1000.0 for the collected one.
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
    // " Es " is accepted and reported as "es", so the language is trimmed and lowercased. Without
    // the key, or with a number in it, the body never runs.
    const Case cases[] = {
        {R"({"lang":" Es "})", report},
        {R"({})",
         "err invalid args `lang` for command `strategy_report_snapshot`: command "
         "strategy_report_snapshot missing required key lang"},
        {R"({"lang":5})",
         "err invalid args `lang` for command `strategy_report_snapshot`: invalid type: integer "
         "`5`, expected a string"},
    };
    // The workspace stays the same for all the cases; the refused calls would give the same
    // replies whatever it held.
    for (const Case& c : cases) {
        EXPECT_EQ(tolvane::testing::call_slice_row(dashboard_commands(), "strategy_report_snapshot",
                                                   c.args),
                  c.reply)
            << c.args;
    }
}

TEST(DashboardCommands, notificationsWriteTheAmountOnlyOnTheReceivablesAlert) {
    tolvane::testing::Workspace workspace;
    tolvane::testing::ScopedTimeZone utc("UTC0");
    // Same pinned instant as the report test, so the repair below is dated on the current day.
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413));
    // The cached update check is not kept in the workspace, so a result left by an earlier test
    // could add an alert of its own to the reply.
    updater::update_check_cache_slot().clear();
    // A single pending repair priced at 1 with no payment raises two alerts: one for the pending
    // repair, and one for the 1.0 still to be collected.
    workspace.exec(
        "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES "
        "('c', '0', 'd', 'i', '1', 'قيد الانتظار', '2025-03-14')");
    // totalCount is the number of alerts, not the sum of their counts: the four counts 1, 0, 1 and
    // 1 add up to 3. The receivables alert has count 0 and carries its figure in amountDzd, a key
    // that the other three leave out.
    EXPECT_EQ(
        tolvane::testing::call_slice_row(dashboard_commands(), "notifications_snapshot", "{}"),
        R"(ok {"items":[{"id":"repairs_pending","section":"repairs","severity":"medium",)"
        R"("count":1},{"id":"repairs_receivables","section":"repairs","severity":"medium",)"
        R"("count":0,"amountDzd":1.0},{"id":"cash_session_closed","section":"cash",)"
        R"("severity":"medium","count":1},{"id":"backup_missing","section":"settings",)"
        R"("severity":"high","count":1}],"totalCount":4})");
}

}  // namespace
}  // namespace tolvane::workspace
