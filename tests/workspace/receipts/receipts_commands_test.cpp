// The goods receipts' slice of the command table: each row's keys, LAN
// class and right, and calls through the glue with their replies and the
// argument failures reported before the body runs.

#include "workspace/receipts/receipts_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

std::string call_json(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(receipts_commands(), name, args);
}

TEST(ReceiptsCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    const tolvane::testing::ExpectedRow expected[] = {
        {"inventory_receipts_list_page", "db filters page pageSize", app::kForwardedRead,
         "inventoryReceipts:view"},
        {"inventory_receipt_upsert", "db receipt", app::kForwardedWrite,
         "inventoryReceipts:edit"},
        {"inventory_receipt_delete", "db id", app::kForwardedDeleteRefused,
         "inventoryReceipts:edit"},
        {"inventory_receipt_validate", "db id payment", app::kForwardedWrite,
         "inventoryReceipts:edit"},
        {"inventory_receipt_cancel", "db id", app::kForwardedDeleteRefused,
         "inventoryReceipts:edit"},
    };
    tolvane::testing::expect_slice_rows(receipts_commands(), expected);
}

class ReceiptsCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(ReceiptsCommandsTest, callsReadTheirRecordsAndReply) {
    const std::string sent =
        R"({"id":0,"numero":"","supplierId":3,"supplier":" Zud ","date":"2025-03-04",)"
        R"("total":1500,"status":"brouillon","itemsJson":"[{\"quantity\":0}]"})";
    const std::string stored_head =
        R"({"id":1,"numero":"BR-2025-001","supplierId":3,"supplier":"Zud","phone":"",)"
        R"("address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04","total":1500.0,)"
        R"("discountPercent":0.0,"tvaPercent":19.0,"otherTaxName":"","otherTaxPercent":0.0,)"
        R"("timbreAmount":0.0,)";
    const std::string stored = stored_head +
                               R"("status":"brouillon","itemsJson":"[{\"quantity\":0}]",)"
                               R"("notes":"","receiptPdf":"","validatedAt":"","rowVersion":0})";
    const std::string upsert = "err invalid args `receipt` for command `inventory_receipt_upsert`: ";
    const std::string validate =
        "err invalid args `payment` for command `inventory_receipt_validate`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;  // a prefix for a validated reply
    };
    const Case cases[] = {
        {"inventory_receipt_upsert", R"({"receipt":[0,"BR"]})",
         upsert + "invalid length 3, expected struct InventoryReceiptRowDto with 23 elements"},
        {"inventory_receipt_upsert",
         R"({"receipt":{"id":0,"id":1,"numero":"","supplier":"Z","date":"","total":1,"status":""}})",
         upsert + "duplicate field `id`"},
        {"inventory_receipt_upsert", R"({"receipt":)" + sent + "}", "ok " + stored},
        {"inventory_receipts_list_page",
         R"({"filters":{"search":"br-2025"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + stored + R"(],"totalCount":1})"},
        {"inventory_receipts_list_page", R"({"filters":7,"page":1,"pageSize":25})",
         "err invalid args `filters` for command `inventory_receipts_list_page`: invalid type: "
         "integer `7`, expected struct InventoryReceiptsListFiltersDto"},
        {"inventory_receipt_validate", R"({"id":1,"payment":"cash"})",
         validate + R"(invalid type: string "cash", expected struct ReceiptValidatePayment)"},
        {"inventory_receipt_validate", R"({"id":1,"payment":[1,"","","","",""]})",
         validate + "invalid length 6, expected fewer elements in array"},
        {"inventory_receipt_validate", R"({"id":1,"payment":{"paidNow":1,"paidNow":2}})",
         validate + "duplicate field `paidNow`"},
        {"inventory_receipt_delete", R"({"id":9})", "err Bon de réception introuvable."},
        {"inventory_receipt_validate", R"({"id":1,"payment":{"paidNow":2000,"note":"n"}})",
         "ok " + stored_head + R"("status":"valide")"},
        {"inventory_receipt_delete", R"({"id":1})",
         "err RECEIPT_VALIDATED: bon de réception validé, suppression impossible (stock déjà "
         "appliqué)."},
        {"inventory_receipt_cancel", R"({"id":1})", "ok " + stored_head + R"("status":"annulee")"},
        {"inventory_receipt_delete", R"({"id":1})", "ok null"},
    };
    for (const Case& c : cases) {
        const std::string reply = call_json(c.name, c.args);
        EXPECT_EQ(reply.substr(0, c.reply.size()), c.reply) << c.name << " " << c.args;
    }
    // The validation's payment of 1500 at most, and its cancellation.
    EXPECT_EQ(workspace_.query_text("SELECT amount || '/' || note || '/' || (deleted_at != '') FROM "
                                    "manual_cash"),
              "1500.0/n/1");
}

}  // namespace
}  // namespace tolvane::workspace
