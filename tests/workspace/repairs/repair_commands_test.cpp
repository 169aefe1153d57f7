// The repairs' slice of the command table: each row's keys, LAN class and
// right, and the reads called through the glue with their replies and the
// argument failures reported before the body runs.

#include "workspace/repairs/repair_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

std::string call_json(std::string_view name, std::string_view args) {
    return testing::call_slice_row(repairs_commands(), name, args);
}

TEST(RepairsCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    const testing::ExpectedRow expected[] = {
        {"repair_list_page", "db filters page pageSize", app::kForwardedRead, "repairs:view"},
        {"repair_stats", "db filters", app::kForwardedRead, "repairs:view"},
        {"repair_payment_totals_list", "db", app::kForwardedRead, "none"},
        {"repair_get_by_id", "db id", app::kForwardedRead, "repairs:view"},
        {"repair_upsert", "repair", app::kForwardedWrite, "repairs:edit"},
        {"repair_status_update", "db id status", app::kForwardedWrite, "repairs:edit"},
        {"repair_delete", "db id", app::kForwardedDeleteRefused, "repairs:edit"},
        {"repair_payment_add", "payload", app::kForwardedWrite, "repairs:edit"},
        {"repair_payment_update", "payload", app::kForwardedWrite, "repairs:edit"},
        {"repair_payment_delete", "db id", app::kForwardedWrite, "repairs:edit"},
    };
    testing::expect_slice_rows(repairs_commands(), expected);
}

class RepairsCommandsTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override {
        workspace_.exec(
            "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, "
            "barcode) VALUES "
            "(1, 'Amine', '0550', 'A51', 'Écran', '2500', 'قيد الانتظار', '2024-05-01', ''),"
            "(2, 'Sofia', '0661', 'iPhone', 'Batterie', '900', 'تم الإصلاح', '2024-05-02', 'AB-7');"
            "INSERT INTO repair_payments (repair_id, amount, date) VALUES (1, 2500, "
            "'2024-05-01');");
    }
};

TEST_F(RepairsCommandsTest, readsTakeTheirArgumentsAndReply) {
    const std::string sofia =
        R"({"id":2,"client":"Sofia","phone":"0661","device":"iPhone","issue":"Batterie",)"
        R"("price":"900","partsUsed":"-","employee":"","status":"تم الإصلاح","date":"2024-05-02",)"
        R"("barcode":"AB-7","accCharger":false,"accCase":false,"accSim":false,"accSd":false,)"
        R"("accBox":false,"brand":"","imei":"","color":"","devicePasscode":"","deposit":"",)"
        R"("notes":"","estimatedDurationDays":0,"rowVersion":0,"depositPaymentNote":"",)"
        R"("depositPaymentMethod":""})";
    const std::string list_err = "err invalid args `filters` for command `repair_list_page`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    const Case cases[] = {
        {"repair_get_by_id", R"({"id":2})", "ok " + sofia},
        {"repair_get_by_id", R"({"id":99})", "ok null"},
        {"repair_get_by_id", R"({"id":"2"})",
         "err invalid args `id` for command `repair_get_by_id`: invalid type: string \"2\", "
         "expected i64"},
        {"repair_list_page", R"({"filters":{"search":"ab-7"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + sofia + R"(],"totalCount":1})"},
        {"repair_list_page",
         R"({"filters":["","","","","","","","","","",true],"page":1,"pageSize":25})",
         R"(ok {"items":[)" + sofia + R"(],"totalCount":1})"},
        {"repair_list_page", R"({"filters":{},"page":9,"pageSize":25})",
         R"(ok {"items":[],"totalCount":2})"},
        {"repair_list_page", R"({"filters":null,"page":1,"pageSize":25})",
         list_err + "invalid type: null, expected struct RepairListFiltersDto"},
        {"repair_list_page", R"({"filters":{"unpaidOnly":"yes"},"page":1,"pageSize":25})",
         list_err + "invalid type: string \"yes\", expected a boolean"},
        {"repair_stats", R"({"filters":{"status":"تم الإصلاح"}})",
         R"(ok {"repairStatTotal":1,"repairStatWeek":0,"repairProcessing":0,"repairReadyTotal":1,)"
         R"("repairReadyToday":0,"todayIncomeDzd":0.0,"yesterdayIncomeDzd":0.0})"},
        {"repair_stats", R"({"filters":[1]})",
         "err invalid args `filters` for command `repair_stats`: invalid type: integer `1`, "
         "expected a string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call_json(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

}  // namespace
}  // namespace tolvane::workspace
