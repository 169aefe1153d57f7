// The purchase orders' slice of the command table: each row's keys, LAN
// class and right, and calls through the glue with their replies and the
// argument failures reported before the body runs.

#include "workspace/purchase_orders/purchase_orders_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Calls the named row of this slice with JSON arguments. The reply is one string that begins with
// "ok " or "err ", so results and failures compare alike.
std::string call_purchase_orders_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(purchase_orders_commands(), name, args);
}

TEST(PurchaseOrdersCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // The keys form one space-separated string in a fixed order. `db` is among them, yet the calls
    // below leave it out and still succeed.
    const tolvane::testing::ExpectedRow expected[] = {
        {"purchase_orders_list_page", "db filters page pageSize", app::kForwardedRead,
         "purchaseOrders:view"},
        {"purchase_order_upsert", "db purchaseOrder", app::kForwardedWrite,
         "purchaseOrders:edit"},
        {"purchase_order_delete", "db id", app::kForwardedDeleteRefused, "purchaseOrders:edit"},
    };
    tolvane::testing::expect_slice_rows(purchase_orders_commands(), expected);
}

class PurchaseOrdersCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(PurchaseOrdersCommandsTest, callsReadTheirRecordsAndReply) {
    // An id of 0 asks for a new order. The empty number, the spaces around the supplier and the
    // integer total are there to be changed by the save.
    const std::string sent =
        R"({"id":0,"numero":"","supplierId":0,"supplier":" Zud ","phone":"","address":"",)"
        R"("nif":"","rc":"","ai":"","nis":"","date":"2025-03-04","expectedDate":"",)"
        R"("total":1500,"status":"brouillon","itemsJson":"[]","notes":"","rowVersion":0})";
    // What comes back differs from what was sent in four places: id 1, a number built from the
    // date's year, the trimmed supplier and 1500.0 for 1500.
    const std::string stored =
        R"({"id":1,"numero":"BC-2025-001","supplierId":0,"supplier":"Zud","phone":"",)"
        R"("address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04",)"
        R"("expectedDate":"","total":1500.0,"status":"brouillon","itemsJson":"[]","notes":"",)"
        R"("rowVersion":0})";
    // Argument failures name the argument and the command. A refusal by the body, such as the
    // second deletion's, has only "err " before its message.
    const std::string upsert =
        "err invalid args `purchaseOrder` for command `purchase_order_upsert`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The order of the rows matters, since they share one workspace: the fourth creates order 1,
    // the lists then look for it, the first deletion removes it and the second finds nothing. The
    // array [0,"BC"] has two elements but reports 3, because supplierId may be left out. Either
    // filter may be sent without the other.
    const Case cases[] = {
        {"purchase_order_upsert", "{}",
         upsert + "command purchase_order_upsert missing required key purchaseOrder"},
        {"purchase_order_upsert", R"({"purchaseOrder":[0,"BC"]})",
         upsert + "invalid length 3, expected struct PurchaseOrderRowDto with 17 elements"},
        {"purchase_order_upsert", R"({"purchaseOrder":null})",
         upsert + "invalid type: null, expected struct PurchaseOrderRowDto"},
        {"purchase_order_upsert", R"({"purchaseOrder":)" + sent + "}", "ok " + stored},
        {"purchase_orders_list_page", R"({"filters":{"search":"bc-2025"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + stored + R"(],"totalCount":1})"},
        {"purchase_orders_list_page", R"({"filters":{"status":"recu"},"page":1,"pageSize":25})",
         R"(ok {"items":[],"totalCount":0})"},
        {"purchase_orders_list_page", R"({"filters":7,"page":1,"pageSize":25})",
         "err invalid args `filters` for command `purchase_orders_list_page`: invalid type: "
         "integer `7`, expected struct PurchaseOrdersListFiltersDto"},
        {"purchase_order_delete", R"({"id":1})", "ok null"},
        {"purchase_order_delete", R"({"id":1})", "err Bon de commande introuvable."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_purchase_orders_row(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace
