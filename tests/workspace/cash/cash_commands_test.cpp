// The manual cash slice of the command table: each row's keys, LAN class
// and right, the replies through the glue, and the workspace opened before
// the entry is checked.

#include "workspace/cash/cash_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Gives the reply as one text: "ok " and the JSON, or "err " and the message.
std::string call_cash_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(cash_commands(), name, args);
}

TEST(CashCommands, rowsStateTheirKeysClassAndRight) {
    // The keys are one text separated by spaces. cash_register_close_session is the only row
    // without "db" among them.
    const testing::ExpectedRow expected[] = {
        {"manual_cash_insert", "db entry", app::kForwardedWrite, "cash:edit"},
        {"manual_cash_delete", "db id", app::kForwardedDeleteRefused, "cash:edit"},
        {"cashbook_list_page", "db filters page pageSize", app::kForwardedRead, "cash:view"},
        {"cash_register_get", "db", app::kForwardedRead, "none"},
        {"cash_register_open_session", "db physicalCountedDzd", app::kForwardedWrite, "cash:edit"},
        {"cash_register_reconcile", "db physicalCountedDzd", app::kForwardedWrite, "cash:edit"},
        {"cash_register_close_session", "physicalCountedDzd syncBooks", app::kForwardedWrite,
         "cash:edit"},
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
    // The cases share one workspace and run in order. The refused inserts write nothing, so the
    // first good one gets id 1 whatever id it sent (57 here), and its type and label come back
    // trimmed. That entry is then deleted once, and the second attempt no longer finds it. An
    // entry may also be an array by position: five elements are enough to reach the amount check,
    // four are refused for their length.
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
        EXPECT_EQ(call_cash_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

// The drawer and the cashbook through the glue: a session opened, a cash
// movement in it, the page, and the close on its own connection.
TEST(CashCommands, theDrawerAndTheCashbookReplyThroughTheGlue) {
    testing::Workspace workspace;
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The end of the reply to a session just opened: the counted 500 is its starting cash, and
    // nothing has moved yet.
    const std::string zeros_after_open =
        R"("sessionOpeningPhysicalDzd":500.0,"sessionNetSinceOpenDzd":0.0,"sessionTotalInDzd":0.0,"sessionTotalOutDzd":0.0,"sessionOperationCount":0,"sessionManualCount":0})";
    // The order carries the test: the sale must fall inside the open session, and the checks after
    // the loop pick replies by their position in this list. A case inserted in the middle shifts
    // the indexes 2, 4 and 6.
    const Case cases[] = {
        {"cash_register_open_session", R"({"physicalCountedDzd":"500"})",
         "err invalid args `physicalCountedDzd` for command `cash_register_open_session`: "
         "invalid type: string \"500\", expected f64"},
        {"cash_register_close_session", R"({"physicalCountedDzd":1})",
         "err invalid args `syncBooks` for command `cash_register_close_session`: command "
         "cash_register_close_session missing required key syncBooks"},
        {"cash_register_open_session", R"({"physicalCountedDzd":500})", ""},
        {"manual_cash_insert",
         R"({"entry":{"id":0,"type":"دخول","label":"Vente","amount":40,"date":"2025-03-01"}})", ""},
        {"cashbook_list_page", R"({"filters":{"source":"manual"},"page":1,"pageSize":25})", ""},
        {"cashbook_list_page", R"({"filters":{"source":1},"page":1,"pageSize":25})",
         "err invalid args `filters` for command `cashbook_list_page`: invalid type: integer "
         "`1`, expected a string"},
        {"cash_register_close_session", R"({"physicalCountedDzd":530,"syncBooks":true})", ""},
    };
    std::vector<std::string> replies;
    for (const Case& c : cases) {
        const std::string reply = call_cash_row(c.name, c.args);
        // An empty reply in the table means that the answer is too long to state there and is
        // checked in parts below.
        if (!c.reply.empty()) EXPECT_EQ(reply, c.reply) << c.name << " " << c.args;
        replies.push_back(reply);
    }
    EXPECT_TRUE(replies[2].starts_with(R"(ok {"openingBalanceDzd":500.0,"isSessionOpen":true,)"))
        << replies[2];
    EXPECT_TRUE(replies[2].ends_with(zeros_after_open)) << replies[2];
    // The page lists only the manual entry of 40. It was sent without a payment method and is
    // counted under the cash method in the breakdown.
    EXPECT_TRUE(replies[4].starts_with(R"(ok {"items":[{"rowId":"m1","source":"manual",)"))
        << replies[4];
    EXPECT_TRUE(replies[4].ends_with(
        R"("totalCount":1,"totalIn":40.0,"totalOut":0.0,"salesIn":0.0,"repairsIn":0.0,"manualCount":1,"methodBreakdown":[{"method":"نقدي","isCash":true,"totalIn":40.0,"totalOut":0.0,"countIn":1,"countOut":0}]})"))
        << replies[4];
    // Opening 500 plus 40 in gives 540 expected, and 530 were counted, so the difference is -10.
    // With syncBooks true the opening balance is moved to 530 - 40 = 490, so that the computed
    // balance, 490 + 40, agrees with the count.
    EXPECT_TRUE(replies[6].starts_with(R"(ok {"openingBalanceDzd":490.0,"isSessionOpen":false,)"))
        << replies[6];
    EXPECT_NE(
        replies[6].find(
            R"("lastCountedPhysicalDzd":530.0,"lastExpectedDzd":540.0,"lastDifferenceDzd":-10.0,"computedNetMovementDzd":40.0,"computedExpectedBalanceDzd":530.0,)"),
        std::string::npos)
        << replies[6];
}

TEST(CashCommands, theWorkspaceIsOpenedBeforeTheEntryIsChecked) {
    testing::DataFolder empty;
    auto opened = db::open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    const std::string no_workspace = "err " + opened.error().message;
    // The zero amount would be refused as "Invalid amount" if the workspace opened, as the earlier
    // test shows. Here the opening fails first and its message wins.
    EXPECT_EQ(call_cash_row("manual_cash_insert", R"({"entry":[0,"x","",0,""]})"), no_workspace);
    EXPECT_EQ(call_cash_row("manual_cash_delete", R"({"id":0})"), no_workspace);
    EXPECT_EQ(call_cash_row("cash_register_close_session",
                            R"({"physicalCountedDzd":1,"syncBooks":false})"),
              no_workspace);
    EXPECT_EQ(call_cash_row("cashbook_list_page", R"({"filters":{},"page":1,"pageSize":25})"),
              no_workspace);
    // The shape of the arguments is checked even before the opening: an array of three elements
    // gets its own message although there is no workspace.
    EXPECT_EQ(call_cash_row("manual_cash_insert", R"({"entry":[0,"x",""]})"),
              "err invalid args `entry` for command `manual_cash_insert`: invalid length 3, "
              "expected struct ManualCashDto with 9 elements");
}

}  // namespace
}  // namespace tolvane::workspace
