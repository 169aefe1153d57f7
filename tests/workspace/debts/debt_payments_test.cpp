// Debt payments on a real workspace: every refusal of the two commands,
// the balance and status a payment leaves, its cash movement and payment
// row, and the spread of one supplier payment over the open debts.

#include "workspace/debts/debt_payments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "debt_test_support.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using debt_testing::add_debt;
using debt_testing::DebtSeed;

// Each test seeds suppliers and debts through these helpers, runs a payment command, then reads
// the tables back with SQL. The checks therefore cover what was stored as well as what the command
// returned.
class DebtPaymentsTest : public tolvane::testing::WorkspaceTest {
  protected:
    std::int64_t add(const DebtSeed& seed) { return add_debt(workspace_.db(), seed); }
    // Returns the id SQLite gave the new row, so it must be read before another insert on the same
    // connection replaces it. The name is spliced into the SQL text as it stands.
    std::int64_t supplier(const std::string& name) {
        tolvane::testing::exec_sql(workspace_.db(),
                                   "INSERT INTO suppliers (name) VALUES ('" + name + "')");
        return workspace_.db().last_insert_rowid();
    }
    std::string text(const std::string& sql) { return workspace_.query_text(sql); }
    // Joins the balance and the status into one string, such as "700.0 مسدد جزئيا", so a single
    // comparison catches a change to either. The cast shows a real with its decimal part, hence
    // "1000.0" for a seeded 1000.
    std::string debt_state(std::int64_t id) {
        return text("SELECT CAST(amount AS TEXT) || ' ' || status FROM debts WHERE id = " +
                    std::to_string(id));
    }
    // Nothing of a payment: no movement, no payment row.
    void expect_no_trace() {
        EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
        EXPECT_EQ(workspace_.row_count("customer_debt_payments"), 0);
        EXPECT_EQ(workspace_.row_count("supplier_debt_payments"), 0);
    }
};

// The cases share the same seeded rows, which works because a refused payment must change nothing.
// The checks after the loop confirm that for the whole run at once.
TEST_F(DebtPaymentsTest, customerPaymentRefusals) {
    const auto open = add({.amount = 1000});
    const auto supplier_debt = add({.type = "مورد"});
    const auto repair = add({.source_repair_id = 3});
    // The spaces around the status are deliberate: the debt must still be recognised as paid, so
    // the comparison has to ignore them.
    const auto paid = add({.status = " مسدد "});
    tolvane::testing::exec_sql(workspace_.db(), "UPDATE debts SET deleted_at = 'x' WHERE id = 9");
    struct Case {
        CustomerDebtPayPayload payload;
        std::string_view message;
    };
    // The last two rows mark the edges of a 0.5 tolerance. Paying 1000.6 on 1000 overshoots by 0.6
    // and is refused, and 0.5 passes the amount check but is too small to be applied. NaN needs
    // its own row because it compares false with every number, so a plain "not above zero" test
    // written the wrong way round would let it through.
    const Case cases[] = {
        {{0, 100, "2024-06-01"}, "debtId is required"},
        {{open, 0, "2024-06-01"}, "Invalid amount"},
        {{open, std::nan(""), "2024-06-01"}, "Invalid amount"},
        {{open, 100, "  "}, "date is required"},
        {{999, 100, "2024-06-01"}, "Debt not found"},
        {{supplier_debt, 100, "2024-06-01"}, "Not a customer debt"},
        {{repair, 100, "2024-06-01"}, "Repair-linked debts are paid from repairs"},
        {{paid, 100, "2024-06-01"}, "Debt already paid"},
        {{open, 1000.6, "2024-06-01"}, "Amount exceeds debt balance"},
        {{open, 0.5, "2024-06-01"}, "No payment applied"},
    };
    for (const Case& c : cases) {
        auto paid_out = customer_debt_pay({}, c.payload);
        // ASSERT rather than EXPECT, because error() is read next and a payment that went through
        // has no error to give.
        ASSERT_FALSE(paid_out.ok()) << c.message;
        EXPECT_EQ(paid_out.error().message, c.message);
    }
    expect_no_trace();
    EXPECT_EQ(debt_state(open), "1000.0 مفتوح");
}

// Only a missing row is "Debt not found": a row that cannot be read gives
// the database layer's text.
TEST_F(DebtPaymentsTest, anUnreadableDebtIsNotReportedMissing) {
    const auto customer = add({});
    const auto supplier_debt = add({.type = "مورد", .name = "Zud"});
    // With no WHERE clause this spoils both debts at once. SQLite keeps 'abc' as text even in a
    // numeric column, so the row is found but its amount cannot be read as a number.
    tolvane::testing::exec_sql(workspace_.db(), "UPDATE debts SET amount = 'abc'");
    auto paid = customer_debt_pay({}, {customer, 10, "2024-06-01"});
    ASSERT_FALSE(paid.ok());
    EXPECT_NE(paid.error().message.find("Invalid column type"), std::string::npos)
        << paid.error().message;
    auto supplied = supplier_debt_pay({}, {0, supplier_debt, 10, "2024-06-01"});
    ASSERT_FALSE(supplied.ok());
    EXPECT_NE(supplied.error().message.find("Invalid column type"), std::string::npos)
        << supplied.error().message;
    expect_no_trace();
}

// Covers a full payment, a partial one, and one just above and one just below the balance. Each
// pass adds a fresh debt, so no case depends on the balance left by the one before.
TEST_F(DebtPaymentsTest, customerPaymentLowersTheBalanceOrSettlesIt) {
    struct Case {
        std::string_view type;
        double balance;
        double amount;
        double applied;
        std::string_view state;
        double remaining;
    };
    // Paying 1000.4 on 1000 is capped at 1000. Paying 999.6 is recorded as 999.6, yet the missing
    // 0.4 is within tolerance, so the debt is settled and 0 is reported as remaining. A settled
    // debt keeps its amount at 1000.0 and changes only its status, while a partial payment of 300
    // lowers the stored amount to 700.0.
    const Case cases[] = {
        {"زبون", 1000, 1000, 1000, "1000.0 مسدد", 0},
        {"زبون", 1000, 300, 300, "700.0 مسدد جزئيا", 700},
        {" Customer ", 1000, 1000.4, 1000, "1000.0 مسدد", 0},
        {"client", 1000, 999.6, 999.6, "1000.0 مسدد", 0},
    };
    for (const Case& c : cases) {
        const auto id = add({.type = c.type, .name = " Ali ", .amount = c.balance});
        // The padded fields must be stored trimmed, and the blank payment method must become نقدي.
        // The debt's own name is padded too, so the cash label has to trim it to "Ali".
        auto paid = customer_debt_pay({}, {id, c.amount, " 2024-06-01 ", " ", " note ", " CCP "});
        ASSERT_TRUE(paid.ok()) << paid.error().message;
        EXPECT_EQ(paid->amount_paid, c.applied) << c.amount;
        EXPECT_EQ(paid->remaining_amount, c.remaining) << c.amount;
        EXPECT_EQ(debt_state(id), c.state) << c.amount;
        const std::string cash = std::to_string(paid->manual_cash_id);
        // In SQLite, joining with a NULL gives NULL, so a column left unset would spoil the whole
        // string instead of passing unnoticed. The expected amount goes through the same SQL cast,
        // which turns the "999.600000" of std::to_string into "999.6".
        EXPECT_EQ(text("SELECT entry_type || '|' || label || '|' || CAST(amount AS TEXT) || '|' || "
                       "date || '|' || payment_method || '|' || note || '|' || category || '|' || "
                       "payment_account FROM manual_cash WHERE id = " +
                       cash),
                  "دخول|تحصيل زبون — Ali|" +
                      text("SELECT CAST(" + std::to_string(c.applied) + " AS TEXT)") +
                      "|2024-06-01|نقدي|note|زبائن|CCP");
        EXPECT_EQ(text("SELECT debt_id || '|' || paid_at || '|' || payment_method || '|' || "
                       "payment_account || '|' || note FROM customer_debt_payments WHERE "
                       "manual_cash_id = " +
                       cash),
                  std::to_string(id) + "|2024-06-01|نقدي|CCP|note");
    }
}

// The payload starts with the supplier id and then the debt id, with 0 meaning not given. The
// cases cover paying a supplier as a whole, paying one debt, and naming both.
TEST_F(DebtPaymentsTest, supplierPaymentRefusals) {
    const auto zud = supplier("Zud");
    const auto other = supplier("Other");
    const auto empty = supplier("Empty");
    const auto gone = supplier("Gone");
    const auto open = add({.type = "مورد", .name = "Zud", .amount = 1000, .supplier_id = zud});
    const auto customer = add({.type = "زبون"});
    const auto paid = add({.type = "مورد", .name = "Zud", .status = "مسدد", .supplier_id = zud});
    // A balance of 0.4 is within the tolerance, so this supplier counts as owing nothing although
    // the debt row is still there.
    add({.type = "مورد", .name = "Empty", .amount = 0.4, .supplier_id = empty});
    const auto orphan = add({.type = "مورد", .name = "Gone", .supplier_id = gone});
    tolvane::testing::exec_sql(
        workspace_.db(),
        "UPDATE suppliers SET deleted_at = 'x' WHERE id = " + std::to_string(gone));
    struct Case {
        SupplierDebtPayPayload payload;
        std::string_view message;
    };
    // The date "d" gets past the date check, as the later messages show, so these refusals do not
    // depend on its format. The last case fails because the debt's supplier has been marked
    // deleted, and the lookup's own text comes through.
    const Case cases[] = {
        {{zud, 0, std::nan(""), "d"}, "Invalid amount"},
        {{zud, 0, 10, " "}, "date is required"},
        {{0, 0, 10, "d"}, "supplierId or debtId is required"},
        {{0, 999, 10, "d"}, "Debt not found"},
        {{0, customer, 10, "d"}, "Not a supplier debt"},
        {{0, paid, 10, "d"}, "Debt already paid"},
        {{0, open, 1000.6, "d"}, "Amount exceeds debt balance"},
        {{other, open, 10, "d"}, "Debt does not belong to supplier"},
        {{0, open, 0.4, "d"}, "No payment applied"},
        {{empty, 0, 0.4, "d"}, "No outstanding balance"},
        {{zud, 0, 1000.6, "d"}, "Amount exceeds outstanding balance"},
        {{0, orphan, 10, "d"}, "Query returned no rows"},
    };
    for (const Case& c : cases) {
        auto out = supplier_debt_pay({}, c.payload);
        ASSERT_FALSE(out.ok()) << c.message;
        EXPECT_EQ(out.error().message, c.message);
    }
    expect_no_trace();
    EXPECT_EQ(debt_state(open), "1000.0 مفتوح");
}

// The 1000 first settles the 600 debt, then the other 400 lowers the 700 debt to 300. The 50 debt
// between them is already paid and must be passed over, both in the spread and in the outstanding
// total.
TEST_F(DebtPaymentsTest, aSupplierPaymentIsSpreadOverTheOpenDebtsLowestIdFirst) {
    const auto zud = supplier("Zud");
    const auto first = add({.type = "مورد", .name = "Zud", .amount = 600, .supplier_id = zud});
    add({.type = "مورد", .name = "Zud", .amount = 50, .status = "مسدد", .supplier_id = zud});
    const auto second =
        add({.type = "fournisseur", .name = "Zud", .amount = 700, .supplier_id = zud});
    auto out = supplier_debt_pay({}, {zud, 0, 1000, "2024-06-01", "", "", ""});
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(out->amount_paid, 1000.0);
    EXPECT_EQ(out->remaining_outstanding, 300.0);
    EXPECT_EQ(debt_state(first), "600.0 مسدد");
    EXPECT_EQ(debt_state(second), "300.0 مسدد جزئيا");
    // A payment to the supplier as a whole is stored with debt id 0 and the full 1000, not split
    // per debt.
    EXPECT_EQ(text("SELECT supplier_id || '|' || debt_id || '|' || CAST(amount AS TEXT) || '|' || "
                   "payment_method || '|' || manual_cash_id FROM supplier_debt_payments"),
              std::to_string(zud) + "|0|1000.0|نقدي|" + std::to_string(out->manual_cash_id));
    EXPECT_EQ(text("SELECT entry_type || '|' || label || '|' || category FROM manual_cash"),
              "خروج|دفع مورد — Zud|موردين");

    // What is left above the open debts by 0.5 or less stays unapplied.
    auto rest = supplier_debt_pay({}, {zud, 0, 300.3, "2024-06-02"});
    ASSERT_TRUE(rest.ok()) << rest.error().message;
    EXPECT_EQ(rest->amount_paid, 300.0);
    EXPECT_EQ(rest->remaining_outstanding, 0.0);
}

// A debt with a creation cash id brought money in when it was made, and its repayment is booked as
// دخول. The 500 therefore splits into two movements: 300 as خروج for the ordinary debt and 200 as
// دخول for the other.
TEST_F(DebtPaymentsTest, debtsCreatedWithCashAreRepaidAsMoneyIn) {
    const auto zud = supplier("Zud");
    add({.type = "مورد",
         .name = "Zud",
         .amount = 200,
         .supplier_id = zud,
         .creation_manual_cash_id = 41});
    add({.type = "مورد", .name = "Zud", .amount = 300, .supplier_id = zud});
    auto out = supplier_debt_pay({}, {zud, 0, 500, "2024-06-01"});
    ASSERT_TRUE(out.ok()) << out.error().message;
    // The inner ordering by id makes the joined text show which movement was written first.
    EXPECT_EQ(text("SELECT group_concat(entry_type || ' ' || CAST(amount AS TEXT), ', ') FROM "
                   "(SELECT * FROM manual_cash ORDER BY id)"),
              "خروج 300.0, دخول 200.0");
    // With two movements but one id to return, the reply and the payment row must both name the
    // دخول one.
    EXPECT_EQ(out->manual_cash_id,
              workspace_.query_int("SELECT id FROM manual_cash WHERE entry_type = 'دخول'"));
    EXPECT_EQ(workspace_.query_int("SELECT manual_cash_id FROM supplier_debt_payments"),
              out->manual_cash_id);
}

TEST_F(DebtPaymentsTest, oneSupplierDebtPaysItsOwnSupplier) {
    const auto zud = supplier("Zud");
    const auto debt = add({.type = "مورد", .name = "Zud", .amount = 500, .supplier_id = zud});
    // Supplier id 0 leaves the command to take the supplier from the debt, and the payment row
    // must still carry both ids.
    auto out = supplier_debt_pay({}, {0, debt, 200, "2024-06-01"});
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(out->remaining_outstanding, 300.0);
    EXPECT_EQ(text("SELECT supplier_id || '|' || debt_id FROM supplier_debt_payments"),
              std::to_string(zud) + "|" + std::to_string(debt));

    // An unlinked debt is linked by the pass before it is paid.
    const auto unlinked = add({.type = "Supplier", .name = "Nouveau", .amount = 80});
    auto linked = supplier_debt_pay({}, {0, unlinked, 80, "2024-06-01"});
    ASSERT_TRUE(linked.ok()) << linked.error().message;
    EXPECT_EQ(text("SELECT status FROM debts WHERE id = " + std::to_string(unlinked)), "مسدد");
    // No supplier called Nouveau was seeded, so this row can only come from the linking step. The
    // count also shows it was created once.
    EXPECT_EQ(workspace_.row_count("suppliers", "name = 'Nouveau'"), 1);
}

}  // namespace
}  // namespace tolvane::workspace
