// The supplier payables on a real workspace: the link of a supplier debt
// by name, by phone or to a created supplier, the pass that skips a debt
// no supplier can take, the payable figures, and the two writes of a goods
// receipt.

#include "workspace/debts/supplier_payables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "debt_test_support.h"
#include "support/log_capture.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using debt_testing::add_debt;
using debt_testing::DebtSeed;

// Seeds suppliers and debts directly, so that the link and the figures are tested apart from the
// saving of debts.
class SupplierPayablesTest : public tolvane::testing::WorkspaceTest {
  protected:
    std::int64_t add(const DebtSeed& seed) { return add_debt(workspace_.db(), seed); }
    std::int64_t supplier(const std::string& name, const std::string& phone = "") {
        // The name and phone are pasted into the SQL text, so callers must pass them without a
        // single quote.
        tolvane::testing::exec_sql(
            workspace_.db(),
            "INSERT INTO suppliers (name, phone) VALUES ('" + name + "', '" + phone + "')");
        return workspace_.db().last_insert_rowid();
    }
    std::string text(const std::string& sql) { return workspace_.query_text(sql); }
    // Gives "supplier id|name|type", the three columns the link may change.
    std::string link_of(std::int64_t debt) {
        return text("SELECT supplier_id || '|' || name || '|' || debt_type FROM debts WHERE id = " +
                    std::to_string(debt));
    }
};

TEST_F(SupplierPayablesTest, theLinkFindsBySupplierNameThenPhoneElseCreates) {
    struct Case {
        std::string_view what;
        std::string supplier_name;
        std::string supplier_phone;
        std::string link;
        std::string supplier_after;
    };
    // The debt is always "Zud" with phone 0550; only the supplier varies. By name, "zud" matches
    // in spite of the case, gives the debt its spelling and receives the missing phone. By phone,
    // the names differ but 0550 matches, so the debt is renamed "Autre". With neither matching,
    // supplier 2 is created from the debt's own name and phone.
    const Case cases[] = {
        {"by name", "zud", "", "1|zud|مورد", "zud|0550"},
        {"by phone", "Autre", "0550", "1|Autre|مورد", "Autre|0550"},
        {"created", "Autre", "0661", "2|Zud|مورد", "Zud|0550"},
    };
    for (const Case& c : cases) {
        // Clearing sqlite_sequence makes the supplier ids start again at 1, which lets the cases
        // state the ids 1 and 2 outright.
        tolvane::testing::exec_sql(workspace_.db(),
                                   "DELETE FROM debts; DELETE FROM suppliers; "
                                   "DELETE FROM sqlite_sequence WHERE name = 'suppliers'");
        supplier(c.supplier_name, c.supplier_phone);
        const auto debt = add({.type = " Supplier ", .name = "Zud", .phone = "0550"});
        ASSERT_TRUE(supplier_debts_link(workspace_.db()).ok()) << c.what;
        EXPECT_EQ(link_of(debt), c.link) << c.what;
        // One character is enough for the id, as the ids here are 1 or 2.
        const std::string linked = link_of(debt).substr(0, 1);
        EXPECT_EQ(text("SELECT name || '|' || phone FROM suppliers WHERE id = " + linked),
                  c.supplier_after)
            << c.what;
    }
}

TEST_F(SupplierPayablesTest, thePassLeavesLinkedDebtsAndSkipsOnesNoSupplierCanTake) {
    const auto zud = supplier("Zud");
    // Already linked, under a name that differs from its supplier's: the pass must not rename it.
    const auto linked = add({.type = "مورد", .name = "Renamed", .supplier_id = zud});
    // A blank name and a phone no supplier has: there is nothing to match and no name to create a
    // supplier from. The pass leaves this debt at supplier 0, logs its id and still succeeds for
    // the others.
    const auto nameless = add({.type = "مورد", .name = "  ", .phone = "0999"});
    // The name is empty, but the phone belongs to the supplier added below, which is enough for a
    // link and also fills in the name.
    const auto by_phone = add({.type = "مورد", .name = "", .phone = "0777"});
    const auto named = add({.type = "fournisseur", .name = "Nouveau"});
    const auto phoned = supplier("Phoned", "0777");
    tolvane::testing::LogCapture log("workspace::debts");

    ASSERT_TRUE(supplier_debts_link(workspace_.db()).ok());
    EXPECT_EQ(link_of(linked), std::to_string(zud) + "|Renamed|مورد");
    EXPECT_EQ(link_of(nameless), "0|  |مورد");
    EXPECT_EQ(link_of(by_phone), std::to_string(phoned) + "|Phoned|مورد");
    // Only the part from the first bar on is compared, since the id of the newly created supplier
    // is not what matters here.
    EXPECT_EQ(link_of(named).substr(link_of(named).find('|')), "|Nouveau|مورد");
    EXPECT_NE(log.text().find("supplier debt " + std::to_string(nameless)), std::string::npos)
        << log.text();
}

TEST_F(SupplierPayablesTest, payableFiguresCountOpenSupplierDebtsByTheirRemainingAmount) {
    const auto zud = supplier("Zud");
    const auto idle = supplier("Idle");
    const auto gone = supplier("Gone");
    // Zud owes 300 partly paid and 200 open, which makes 500. The paid 999 and the customer debt
    // of 999 are there to be left out, even though both carry his supplier id.
    add({.type = "مورد", .name = "Zud", .amount = 300, .status = "مسدد جزئيا", .supplier_id = zud});
    add({.type = "SUPPLIER", .name = "Zud", .amount = 200, .supplier_id = zud});
    add({.type = "مورد", .name = "Zud", .amount = 999, .status = "مسدد", .supplier_id = zud});
    add({.type = "زبون", .name = "Zud", .amount = 999, .supplier_id = zud});
    add({.type = "مورد", .name = "Gone", .amount = 50, .supplier_id = gone});
    tolvane::testing::exec_sql(
        workspace_.db(),
        "UPDATE suppliers SET deleted_at = 'x' WHERE id = " + std::to_string(gone));

    // The overall sum keeps the 50 of the deleted supplier, 500 + 50 = 550, because the debt
    // itself is still live and open.
    auto total = suppliers_payable_sum(workspace_.db());
    ASSERT_TRUE(total.ok()) << total.error().message;
    EXPECT_EQ(*total, 550.0);
    auto one = supplier_outstanding_total(workspace_.db(), zud);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(*one, 500.0);
    // Ids that can name no supplier give a total of zero and not an error.
    for (std::int64_t none : {0, -3})
        EXPECT_EQ(*supplier_outstanding_total(workspace_.db(), none), 0.0);

    auto open = supplier_open_debts(workspace_.db(), zud);
    ASSERT_TRUE(open.ok());
    ASSERT_EQ(open->size(), 2u);
    // The open debts of one supplier come in ascending id order.
    EXPECT_LT((*open)[0].id, (*open)[1].id);

    auto listed = suppliers_outstanding_debts(workspace_.db());
    ASSERT_TRUE(listed.ok()) << listed.error().message;
    // The list holds the live suppliers, including one with nothing outstanding, and leaves out
    // the deleted one, whose 50 is therefore missing here but present in the sum above.
    ASSERT_EQ(listed->size(), 2u);
    for (const SupplierOutstanding& row : *listed) {
        EXPECT_NE(row.supplier_id, gone);
        EXPECT_EQ(row.outstanding, row.supplier_id == zud ? 500.0 : 0.0) << row.name;
    }
    // Accepts either position, so the order of the list is not fixed by this test.
    EXPECT_TRUE(listed->front().supplier_id == idle || listed->back().supplier_id == idle);
}

TEST_F(SupplierPayablesTest, theGoodsReceiptWrites) {
    // A zero amount is refused before anything is inserted.
    auto refused = supplier_debt_insert(workspace_.db(), 1, "Zud", "", 0, "", "");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Invalid amount");
    EXPECT_EQ(workspace_.row_count("debts"), 0);

    // A negative supplier id is stored as 0, meaning no link. The texts are trimmed, and the final
    // bar in the expected text shows that created_at stays empty.
    auto debt = supplier_debt_insert(workspace_.db(), -3, " Zud ", " 0550 ", 1200, " 2024-07-01 ",
                                     " بون استلام 7 ");
    ASSERT_TRUE(debt.ok()) << debt.error().message;
    EXPECT_EQ(
        text("SELECT supplier_id || '|' || debt_type || '|' || status || '|' || name || '|' || "
             "phone || '|' || due_date || '|' || description || '|' || created_at FROM debts"),
        "0|مورد|مفتوح|Zud|0550|2024-07-01|بون استلام 7|");

    EXPECT_EQ(supplier_receipt_payment_insert(workspace_.db(), 2, "Zud", -1, "d", "", "", "")
                  .error()
                  .message,
              "Invalid amount");
    // The blank payment method falls back to the cash one in both rows. The call returns the id of
    // the movement, and the payment row must carry that same id; its debt id of 0 says that it
    // settles no particular debt.
    auto cash = supplier_receipt_payment_insert(workspace_.db(), 2, " Zud ", 500, " 2024-06-01 ",
                                                " ", " CCP ", " reçu ");
    ASSERT_TRUE(cash.ok()) << cash.error().message;
    EXPECT_EQ(text("SELECT entry_type || '|' || label || '|' || payment_method || '|' || category "
                   "FROM manual_cash"),
              "خروج|دفع مورد — Zud|نقدي|موردين");
    EXPECT_EQ(
        text("SELECT supplier_id || '|' || debt_id || '|' || paid_at || '|' || payment_method "
             "|| '|' || payment_account || '|' || note || '|' || manual_cash_id FROM "
             "supplier_debt_payments"),
        "2|0|2024-06-01|نقدي|CCP|reçu|" + std::to_string(*cash));
}

}  // namespace
}  // namespace tolvane::workspace
