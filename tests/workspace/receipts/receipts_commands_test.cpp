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

// Checks the goods receipts' rows of the command table, first as declarations and then by calling
// them. A call goes in as a command name and JSON text and comes back as one string starting with
// "ok " or "err ", so the case tables can compare replies as plain text. The cases of one test
// share the fixture's workspace_ and run from top to bottom: a receipt or an attachment written by
// one case is what the later ones read. Moving, adding or removing a case can therefore change the
// ids, counts and errors expected further down.
std::string call_receipts_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(receipts_commands(), name, args);
}

TEST(ReceiptsCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // Some rows list db among their keys, yet the JSON calls below leave it out and still succeed,
    // so callers supply only the other keys. Cancelling shares its LAN class with deleting. The
    // rows for a receipt's own PDF need an inventoryReceipts right, while the supplier receipt
    // rows and the two general file commands declare "none".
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
        {"inventory_receipt_doc_pdf_import", "id sourcePath", app::kStationBound,
         "inventoryReceipts:edit"},
        {"inventory_receipt_doc_pdf_open", "id", app::kStationBound, "inventoryReceipts:view"},
        {"inventory_receipt_doc_pdf_save_bytes", "id fileName dataBase64", app::kForwardedWrite,
         "inventoryReceipts:edit"},
        {"inventory_receipt_doc_pdf_load_bytes", "id", app::kForwardedRead,
         "inventoryReceipts:view"},
        {"inventory_receipt_doc_pdf_remove", "id", app::kForwardedWrite, "inventoryReceipts:edit"},
        {"inventory_supplier_receipt_import", "kind id sourcePath", app::kStationBound, "none"},
        {"inventory_supplier_receipt_open", "kind id", app::kStationBound, "none"},
        {"inventory_supplier_receipt_save_bytes", "kind id fileName dataBase64",
         app::kForwardedWrite, "none"},
        {"inventory_supplier_receipt_load_bytes", "kind id", app::kForwardedRead, "none"},
        {"inventory_supplier_receipt_remove", "kind id", app::kForwardedWrite, "none"},
        {"read_file_base64", "path", app::kStationBound, "none"},
        {"open_pdf_bytes", "fileName dataBase64", app::kStationBound, "none"},
    };
    tolvane::testing::expect_slice_rows(receipts_commands(), expected);
}

class ReceiptsCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(ReceiptsCommandsTest, callsReadTheirRecordsAndReply) {
    // Sent with blanks around the supplier, an empty number and an integer total, so that the
    // reply shows what the upsert settles itself: "Zud" trimmed, the number BR-2025-001 and
    // 1500.0. The keys left out come back filled in, for instance tvaPercent as 19.0.
    const std::string sent =
        R"({"id":0,"numero":"","supplierId":3,"supplier":" Zud ","date":"2025-03-04",)"
        R"("total":1500,"status":"brouillon","itemsJson":"[{\"quantity\":0}]"})";
    // Stops just before the status because validating and cancelling are expected to change what
    // follows but nothing in this part. The same head thus serves the "brouillon", "valide" and
    // "annulee" replies.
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
    // The refused upserts come first and must store nothing, otherwise the accepted one would not
    // get id 1 and number 001, nor the list a totalCount of 1. The receipt is then validated,
    // which blocks its deletion, and cancelled, which allows it again. Records may be given as
    // arrays: six elements are too many for the payment, while two are too few for the receipt.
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
        const std::string reply = call_receipts_row(c.name, c.args);
        // Only as many characters as the case expects are compared, which lets the validate and
        // cancel rows end at the status and ignore later fields such as validatedAt. A reply
        // shorter than expected still fails, since substr then returns all of it.
        EXPECT_EQ(reply.substr(0, c.reply.size()), c.reply) << c.name << " " << c.args;
    }
    // The validation's payment of 1500 at most, and its cancellation.
    EXPECT_EQ(workspace_.query_text("SELECT amount || '/' || note || '/' || (deleted_at != '') FROM "
                                    "manual_cash"),
              "1500.0/n/1");
}

// The attachments through the glue: the kind read as a word or as a
// one-key object, anything else refused before the body, and the records
// of the replies with their keys.
TEST_F(ReceiptsCommandsTest, attachmentCallsReadTheKindAndWriteTheirRecords) {
    // Only a part has id 7. The same id asked for as a "good" must therefore fail with the article
    // error, which shows that the kind selects the table searched.
    workspace_.exec(
        "INSERT INTO parts (id, name, quantity, buy_price, sell_price) VALUES (7, 'Nappe', 1, 1, 2)");
    const std::string kind_error =
        "err invalid args `kind` for command `inventory_supplier_receipt_save_bytes`: ";
    struct Case {
        std::string_view name;
        std::string_view args;
        std::string reply;
    };
    // The save must precede the loads, and the removal must come just before the last load. That
    // load reports a missing PDF rather than a missing article, because removing the attachment
    // leaves the part in place. The saved name is a whole Windows path, of which only "bon 12.pdf"
    // is kept. Kinds are matched by exact case, and the object form accepts null as its value but
    // not 1.
    const Case cases[] = {
        {"inventory_supplier_receipt_save_bytes",
         R"({"kind":"part","id":7,"fileName":"C:\\Scans\\bon 12.pdf","dataBase64":"JVBERg=="})",
         R"(ok {"fileName":"bon 12.pdf"})"},
        {"inventory_supplier_receipt_load_bytes", R"({"kind":{"part":null},"id":7})",
         R"(ok {"fileName":"bon 12.pdf","dataBase64":"JVBERg=="})"},
        {"inventory_supplier_receipt_load_bytes", R"({"kind":"good","id":7})",
         "err Article introuvable."},
        {"inventory_supplier_receipt_save_bytes",
         R"({"kind":"Part","id":7,"fileName":"a.pdf","dataBase64":"JVBERg=="})",
         kind_error + "unknown variant `Part`, expected `good` or `part`"},
        {"inventory_supplier_receipt_save_bytes",
         R"({"kind":{"part":1},"id":7,"fileName":"a.pdf","dataBase64":"JVBERg=="})",
         kind_error + "invalid type: integer `1`, expected unit variant"},
        {"inventory_receipt_doc_pdf_load_bytes", R"({"id":0})", "err PDF indisponible."},
        {"inventory_supplier_receipt_remove", R"({"kind":"part","id":7})", "ok null"},
        {"inventory_supplier_receipt_load_bytes", R"({"kind":"part","id":7})",
         "err Aucun PDF joint."},
    };
    for (const Case& c : cases) {
        // These replies are compared whole, so an extra key in a record fails the case.
        EXPECT_EQ(call_receipts_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

}  // namespace
}  // namespace tolvane::workspace
