// The sales register's slice of the command table: each row's keys, LAN
// class and right, and calls through the glue with their replies and the
// argument failures reported before the body runs.

#include "workspace/sales/sales_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Binds the sales slice to the shared row caller, so a case below needs just a command name and
// the JSON text of its arguments. Replies in the table start with `ok ` or `err `.
std::string call_sales_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(sales_commands(), name, args);
}

TEST(SalesCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // Keys form one space-separated string. `db` leads each of them, yet no JSON below passes it.
    // Deleting has a LAN class of its own, and listing is the one row that asks for the view
    // right.
    const tolvane::testing::ExpectedRow expected[] = {
        {"sale_ticket_commit", "db lines", app::kForwardedWrite, "salesRegister:edit"},
        {"sale_upsert", "db sale", app::kForwardedWrite, "salesRegister:edit"},
        {"sale_ticket_set_customer", "db saleIds customerName customerPhone", app::kForwardedWrite,
         "salesRegister:edit"},
        {"sale_delete", "db id", app::kForwardedDeleteRefused, "salesRegister:edit"},
        {"sales_register_list_page", "db filters page pageSize", app::kForwardedRead,
         "salesRegister:view"},
    };
    tolvane::testing::expect_slice_rows(sales_commands(), expected);
}

class SalesCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(SalesCommandsTest, callsReadTheirRecordsAndReply) {
    // What the first commit must produce from six positional values: id 0 comes back as 1, the
    // item is trimmed, 250 and 500 print as 250.0 and 500.0, and the fields after the date are
    // null, empty, false or zero.
    const std::string row =
        R"({"id":1,"item":"Coque","quantity":2,"unitPrice":250.0,"total":500.0,"date":"2024-06-12",)"
        R"("sourceKind":null,"sourceId":null,"customerName":"","customerPhone":"","isCredit":false,)"
        R"("finalizePosDebt":false,"posDebtAmount":0.0,"posDebtPaidAmount":0.0,"posDebtDescription":""})";
    // The same sale once its customer is set; the leading space of " Amel" is gone.
    const std::string renamed =
        R"({"id":1,"item":"Coque","quantity":2,"unitPrice":250.0,"total":500.0,"date":"2024-06-12",)"
        R"("sourceKind":null,"sourceId":null,"customerName":"Amel","customerPhone":"0661","isCredit":false,)"
        R"("finalizePosDebt":false,"posDebtAmount":0.0,"posDebtPaidAmount":0.0,"posDebtDescription":""})";
    struct Case {
        std::string_view name;
        std::string_view args;
        std::string reply;
    };
    // The order matters, since later cases use what earlier ones stored. Sale 1 comes from the
    // first commit, the refused calls add nothing (totalCount is 1), id 7 matches no sale and is
    // passed over, and the second delete finds nothing. "Ticket vide." has no `invalid args`
    // prefix: an empty list reads well as `lines` and is refused later.
    const Case cases[] = {
        {"sale_ticket_commit", R"({"lines":[[0," Coque ",2,250,500,"2024-06-12"]]})",
         "ok [" + row + "]"},
        {"sale_ticket_commit", R"({"lines":[{"id":0}]})",
         "err invalid args `lines` for command `sale_ticket_commit`: missing field `item`"},
        {"sale_ticket_commit", R"({"lines":{}})",
         "err invalid args `lines` for command `sale_ticket_commit`: invalid type: map, expected "
         "a sequence"},
        {"sale_ticket_commit", R"({"lines":[]})", "err Ticket vide."},
        {"sale_upsert", R"({"sale":[5,"x",1,1,1]})",
         "err invalid args `sale` for command `sale_upsert`: invalid length 5, expected struct "
         "SaleRowDto with 15 elements"},
        {"sale_ticket_set_customer",
         R"({"saleIds":[1,7],"customerName":" Amel","customerPhone":"0661"})", "ok null"},
        {"sales_register_list_page", R"({"filters":{"minTotal":"400"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + renamed + R"(],"totalCount":1})"},
        {"sales_register_list_page", R"({"filters":{"minTotal":400},"page":1,"pageSize":25})",
         "err invalid args `filters` for command `sales_register_list_page`: invalid type: "
         "integer `400`, expected a string"},
        {"sale_delete", R"({"id":1})", "ok null"},
        {"sale_delete", R"({"id":1})", "err Sale not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_sales_row(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace
