// The roll-ups row of the dashboard slice (its keys, class and right are
// held with the slice's other rows in dashboard_commands_test.cpp): the
// record written through the glue with every key in its order, and a
// failure of the computation as the reply.

#include "workspace/dashboard/dashboard_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rollups_test_support.h"
#include "support/slice_rows.h"

namespace tolvane::workspace {
namespace {

using dashboard_testing::RollupsClockTest;

// Both tests run the `dashboard_rollups_load` row with an empty argument object on a workspace
// that holds no shop rows, with the clock pinned by the fixture, and compare the whole reply as
// text. A success is "ok " followed by the record's JSON, a failure "err " followed by the
// message. Because the comparison is exact, a renamed, moved or added key fails here, and so does
// a count written as 0.0 or an amount written as 0.
TEST_F(RollupsClockTest, theEmptyShopIsWrittenWithEveryKeyInOrder) {
    // Seven slots, one for each day of the week ending today; days without rows keep their zero,
    // so the array is never shorter.
    const std::string week = "[0.0,0.0,0.0,0.0,0.0,0.0,0.0]";
    const std::string counts = "[0,0,0,0,0,0,0]";
    // The object stays open after `yesterdayNetDzd`; the loop and the tail below add the rest and
    // the closing brace.
    std::string expected = R"(ok {"repairDistinctStatuses":[],"repairStatTotal":0,)"
                           R"("repairStatWeek":0,"repairProcessing":0,"repairReadyTotal":0,)"
                           R"("repairReadyToday":0,"pieOpen":0,"pieDone":0,"receivablesDzd":0.0,)"
                           R"("todayIncomeDzd":0.0,"yesterdayIncomeDzd":0.0,)"
                           R"("todayExpensesDzd":0.0,"yesterdayExpensesDzd":0.0,)"
                           R"("todayCogsDzd":0.0,"yesterdayCogsDzd":0.0,"todayNetDzd":0.0,)"
                           R"("yesterdayNetDzd":0.0)";
    // The order of this list is part of the expectation: it is the order in which the daily series
    // must appear in the reply.
    for (const char* key :
         {"weekDailyIncomeDzd", "weekDailyExpensesDzd", "weekDailyCogsDzd", "weekDailyNetDzd",
          "weekDailyPayrollOutDzd", "weekDailySupplierOutDzd", "weekDailyOtherOutDzd",
          "weekDailyRepairPaymentsDzd", "weekDailySalesDzd", "weekDailyManualInDzd"}) {
        expected += std::string(",\"") + key + "\":" + week;
    }
    // With every count at zero the modules fall back to name order, so "sales" comes before
    // "salesRegister", the longer name it starts.
    expected += R"(,"weeklyRepairsRegistered":)" + counts +
                R"(,"workload":[],"employeeRepairRollups":[],"employeesTotal":0,)"
                R"("employeesDaily":0,"employeesMonthly":0,"employeesPayrollEstimate":0.0,)"
                R"("goodsTotalProducts":0,"goodsTotalQuantity":0,"goodsStockValueBuy":0.0,)"
                R"("goodsLowOrOut":0,"goodsCategories":[],"partsTotalProducts":0,)"
                R"("partsTotalQuantity":0,"partsStockValueBuy":0.0,"systemStatTotal":0,)"
                R"("systemStatWeek":0,"systemStatOpen":0,"systemStatDone":0,)"
                R"("systemStatDoneToday":0,"systemPieOpen":0,"systemPieDone":0,)"
                R"("totalReceivablesDzd":0.0,"receivablesMarginDzd":0.0,)"
                R"("debtsReceivableDzd":0.0,"repairDebtsReceivableDzd":0.0,)"
                R"("debtsPayableDzd":0.0,"facturesReceivableDzd":0.0,)"
                R"("proformaReceivableDzd":0.0,"weeklyActivityRegistered":)" +
                counts +
                R"(,"activityByModule":[{"module":"debts","count":0},)"
                R"({"module":"deliveryNotes","count":0},{"module":"proforma","count":0},)"
                R"({"module":"purchaseOrders","count":0},{"module":"repairs","count":0},)"
                R"({"module":"sales","count":0},{"module":"salesRegister","count":0}]})";
    EXPECT_EQ(
        tolvane::testing::call_slice_row(dashboard_commands(), "dashboard_rollups_load", "{}"),
        expected);
}

TEST_F(RollupsClockTest, aFailureOfTheComputationIsTheReplyUnchanged) {
    // An empty table only counts zero, so the table itself has to go for its query to fail.
    workspace_.exec("DROP TABLE proformas");
    EXPECT_EQ(
        tolvane::testing::call_slice_row(dashboard_commands(), "dashboard_rollups_load", "{}"),
        "err no such table: proformas");
}

}  // namespace
}  // namespace tolvane::workspace
