// The invoices' slice of the command table: each row's keys, LAN class and
// right, and calls through the glue with their replies and the argument
// failures reported before the body runs.

#include "workspace/invoices/invoices_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Runs the invoice and proforma commands by name, with their arguments as JSON text, and compares
// the whole reply as one string. A successful call gives "ok " and the returned JSON, a failed one
// "err " and its message, so one table of cases covers both. One test looks at the table rows
// alone. The other sends its calls in order to one workspace, where later cases depend on what
// earlier ones stored or deleted.
std::string call_invoices_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(invoices_commands(), name, args);
}

TEST(InvoicesCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    // Each row pairs a command with its argument keys in one space-separated string. The deletes
    // share the edit right of their document's upsert but have a class of their own, so a change
    // of right and a change of class show up separately.
    const tolvane::testing::ExpectedRow expected[] = {
        {"factures_list_page", "db filters page pageSize", app::kForwardedRead, "sales:view"},
        {"facture_upsert", "db facture", app::kForwardedWrite, "sales:edit"},
        {"facture_delete", "db id", app::kForwardedDeleteRefused, "sales:edit"},
        {"proformas_list_page", "db filters page pageSize", app::kForwardedRead, "proforma:view"},
        {"proforma_upsert", "db proforma", app::kForwardedWrite, "proforma:edit"},
        {"proforma_delete", "db id", app::kForwardedDeleteRefused, "proforma:edit"},
    };
    tolvane::testing::expect_slice_rows(invoices_commands(), expected);
}

class InvoicesCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(InvoicesCommandsTest, callsReadTheirRecordsAndReply) {
    // The 13 keys both documents share, in reply order. The comparison is textual, so key order
    // and number form count: the total is sent as 1500 and comes back as 1500.0.
    const std::string record =
        R"("client":"Karim","clientType":"particulier","phone":"","address":"","nif":"",)"
        R"("rc":"","ai":"","nis":"","date":"2025-03-04","total":1500.0,"status":"en_attente",)"
        R"("itemsJson":"[]","notes":"")";
    // The keys from paymentMode on are not sent, so the values here are the defaults filled in
    // while reading the record.
    const std::string facture = R"({"id":1,"numero":"FAC-2025-001",)" + record +
                                R"(,"paymentMode":"especes","includeStamp":true,)"
                                R"("includeDiscount":true,"includeOtherTax":true,)"
                                R"("discountPercent":0.0,"tvaPercent":19.0,"footerText":"",)"
                                R"("otherTaxName":"","otherTaxPercent":0.0,"timbreAmount":0.0,)"
                                R"("rowVersion":0})";
    // A proforma defaults includeStamp to false where an invoice has true, and it has no
    // includeDiscount or includeOtherTax key.
    const std::string proforma = R"({"id":1,"numero":"PRO-2025-001",)" + record +
                                 R"(,"paymentMode":"especes","includeStamp":false,)"
                                 R"("discountPercent":0.0,"tvaPercent":19.0,"footerText":"",)"
                                 R"("otherTaxName":"","otherTaxPercent":0.0,"timbreAmount":0.0,)"
                                 R"("rowVersion":0})";
    // Id 0 asks for a creation, the blank numero is replaced by a generated one, and the padded
    // client name comes back trimmed.
    const std::string sent =
        R"({"id":0,"numero":"","client":" Karim ","clientType":"particulier","phone":"",)"
        R"("address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04","total":1500,)"
        R"("status":"en_attente","itemsJson":"[]","notes":""})";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // Order matters: the first delete must find the row the upsert stored, and the second must
    // find it gone. Page 0 with size 0 still returns the stored proforma, so paging values below 1
    // do not empty the list.
    const Case cases[] = {
        {"facture_upsert", R"({"facture":)" + sent + "}", "ok " + facture},
        {"factures_list_page", R"({"filters":{"search":"kar"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + facture + R"(],"totalCount":1})"},
        {"factures_list_page", R"({"filters":null,"page":1,"pageSize":25})",
         "err invalid args `filters` for command `factures_list_page`: invalid type: null, "
         "expected struct FacturesListFiltersDto"},
        {"facture_upsert", R"({"facture":[0,"FAC"]})",
         "err invalid args `facture` for command `facture_upsert`: invalid length 2, expected "
         "struct FactureRowDto with 26 elements"},
        {"facture_delete", R"({"id":1})", "ok null"},
        {"facture_delete", R"({"id":1})", "err Facture not found"},
        {"proforma_upsert", R"({"proforma":)" + sent + "}", "ok " + proforma},
        {"proformas_list_page", R"({"filters":{"status":"en_attente"},"page":0,"pageSize":0})",
         R"(ok {"items":[)" + proforma + R"(],"totalCount":1})"},
        {"proforma_delete", R"({"id":1})", "ok null"},
        {"proforma_delete", R"({"id":1})", "err Proforma not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_invoices_row(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace
