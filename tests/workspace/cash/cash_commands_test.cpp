// The manual cash slice of the command table: each row's keys, LAN class
// and right, the replies through the glue, and the workspace opened before
// the entry is checked.

#include "workspace/cash/cash_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "db/connection.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

std::string call(std::string_view name, std::string_view args) {
    return testing::call_slice_row(cash_commands(), name, args);
}

TEST(CashCommands, rowsStateTheirKeysClassAndRight) {
    const testing::ExpectedRow expected[] = {
        {"manual_cash_insert", "db entry", app::kForwardedWrite, "cash:edit"},
        {"manual_cash_delete", "db id", app::kForwardedDeleteRefused, "cash:edit"},
    };
    testing::expect_slice_rows(cash_commands(), expected);
}

TEST(CashCommands, repliesThroughTheGlue) {
    testing::Workspace workspace;
    const std::string insert = "err invalid args `entry` for command `manual_cash_insert`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    const Case cases[] = {
        {"manual_cash_insert", "{}",
         insert + "command manual_cash_insert missing required key entry"},
        {"manual_cash_insert", R"({"entry":{"type":"دخول","label":"","amount":1,"date":""}})",
         insert + "missing field `id`"},
        {"manual_cash_insert", R"({"entry":[0,"دخول","x",2]})",
         insert + "invalid length 4, expected struct ManualCashDto with 9 elements"},
        {"manual_cash_insert", R"({"entry":[0,"x","",0,""]})", "err Invalid amount"},
        {"manual_cash_insert",
         R"({"entry":{"id":57,"type":" خروج ","label":"Loyer ","amount":1500,"date":"2025-03-01","paymentMethod":"Cash"}})",
         R"(ok {"id":1,"type":"خروج","label":"Loyer","amount":1500.0,"date":"2025-03-01","paymentMethod":"Cash","note":"","category":"","paymentAccount":""})"},
        {"manual_cash_delete", R"({"id":1.0})",
         "err invalid args `id` for command `manual_cash_delete`: invalid type: floating point "
         "`1.0`, expected i64"},
        {"manual_cash_delete", R"({"id":1})", "ok null"},
        {"manual_cash_delete", R"({"id":1})", "err Entry not found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

TEST(CashCommands, theWorkspaceIsOpenedBeforeTheEntryIsChecked) {
    testing::DataFolder empty;
    auto opened = db::open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    const std::string no_workspace = "err " + opened.error().message;
    EXPECT_EQ(call("manual_cash_insert", R"({"entry":[0,"x","",0,""]})"), no_workspace);
    EXPECT_EQ(call("manual_cash_delete", R"({"id":0})"), no_workspace);
    EXPECT_EQ(call("manual_cash_insert", R"({"entry":[0,"x",""]})"),
              "err invalid args `entry` for command `manual_cash_insert`: invalid length 3, "
              "expected struct ManualCashDto with 9 elements");
}

}  // namespace
}  // namespace tolvane::workspace
