// Manual debts: the creation with its cash-out movement and supplier link,
// the edit under its row version with the movement following the change of
// the amount, the deletion with its movement, and the audit entries, on a
// real workspace at a fixed clock (2024-06-12, CET-1).

#include "workspace/debts/debt_save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "common/clock.h"
#include "debt_test_support.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using debt_testing::add_debt;

// Leaves the id and row version at their defaults, so debt_upsert takes the row for a creation
// until a test sets an id.
DebtRowDto new_debt(std::string type, std::string name, double amount,
                    std::string due = "2024-06-30") {
    DebtRowDto d;
    d.type = std::move(type);
    d.name = std::move(name);
    d.amount = amount;
    d.due_date = std::move(due);
    d.status = "مفتوح";
    return d;
}

// Runs each test at 11:00 UTC on 2024-06-12, which is noon under CET-1, so the UTC and the local
// date agree and a default date is predictable.
class DebtSaveTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2024} / 6 / 12} +
                               std::chrono::hours{11}};

    DebtRowDto save(const DebtRowDto& debt) {
        auto saved = debt_upsert({}, debt);
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT. The
        // error is read only when the check fails, and the caller then gets an empty row, so its
        // own checks fail as well.
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : DebtRowDto{};
    }
    // Returns the refusal's text. A save that passes against expectation gives an empty string,
    // which matches no expected message.
    std::string refusal_of(const DebtRowDto& debt) {
        auto saved = debt_upsert({}, debt);
        EXPECT_FALSE(saved.ok());
        return saved ? std::string() : saved.error().message;
    }
    std::string text(const std::string& sql) { return workspace_.query_text(sql); }
    std::int64_t integer(const std::string& sql) { return workspace_.query_int(sql); }
    // Reads the amount as text and converts it, which keeps a fraction that the integer helper is
    // not made for.
    double movement_amount(std::int64_t id) {
        return std::stod(
            text("SELECT CAST(amount AS TEXT) FROM manual_cash WHERE id = " + std::to_string(id)));
    }
};

TEST_F(DebtSaveTest, refusesAnAmountThatCouldNeverBeOwed) {
    // 0.5 is positive and still refused, so the check is not merely a test for above zero. NaN is
    // here because it compares false with every number, so a plain "less than the minimum" test
    // would let it pass.
    const double amounts[] = {0, -5, 0.5, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double amount : amounts) {
        EXPECT_EQ(refusal_of(new_debt("زبون", "Ali", amount)), "Invalid amount") << amount;
        DebtRowDto edit = new_debt("زبون", "Ali", amount);
        // No debt has this id, yet the answer is about the amount and not a missing debt: the
        // amount is checked before the row is looked up.
        edit.id = 999;
        EXPECT_EQ(refusal_of(edit), "Invalid amount") << amount;
    }
    // A refused save leaves neither a debt nor a cash movement behind.
    EXPECT_EQ(workspace_.row_count("debts"), 0);
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
}

TEST_F(DebtSaveTest, aCustomerDebtPostsItsCashOutMovement) {
    // The padded texts check the trimming. The paid status and the row version 7 check that a
    // creation ignores both: the debt comes back open, at version 0.
    DebtRowDto d = new_debt(" زبون ", "  Ali  ", 1500);
    d.phone = " 0550 ";
    d.description = " écran ";
    d.status = "مسدد";
    d.row_version = 7;
    const DebtRowDto saved = save(d);
    EXPECT_GT(saved.id, 0);
    EXPECT_EQ(saved.type, "زبون");
    EXPECT_EQ(saved.name, "Ali");
    EXPECT_EQ(saved.phone, "0550");
    EXPECT_EQ(saved.status, "مفتوح");
    EXPECT_EQ(saved.row_version, 0);
    EXPECT_EQ(saved.description, "écran");
    EXPECT_EQ(text("SELECT created_at FROM debts"), "2024-06-12");
    // The id is used below to find the movement, so the test stops here without one.
    ASSERT_GT(saved.creation_manual_cash_id, 0);
    // The movement is dated by the due date, 2024-06-30, and not by the creation day. Its note is
    // the debt's trimmed description, and the closing bar shows an empty payment account.
    EXPECT_EQ(text("SELECT entry_type || '|' || label || '|' || date || '|' || payment_method || "
                   "'|' || category || '|' || note || '|' || payment_account FROM manual_cash"),
              "خروج|دين زبون — Ali|2024-06-30|نقدي|زبائن|écran|");
    EXPECT_EQ(movement_amount(saved.creation_manual_cash_id), 1500.0);
    // A creation writes no audit entry.
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

TEST_F(DebtSaveTest, whichCreationsPostAMovement) {
    struct Case {
        std::string type;
        std::string due;
        std::string description;
        bool posts;
        std::string movement_date;
    };
    // Customer types are recognised after trimming and in any ASCII case, and "autre" posts
    // nothing. The movement takes the date part of the due date, so "2024-07-01T10:00" gives
    // 2024-07-01, and an empty due date gives the pinned today. The "POS 12" description holds the
    // movement back, but "pos 12" does not: that match is case-sensitive.
    const Case cases[] = {
        {"زبون", "", "", true, "2024-06-12"},
        {" Client ", "2024-07-01T10:00", "", true, "2024-07-01"},
        {"CUSTOMER", "2024-07-02", "", true, "2024-07-02"},
        {"زبون", "2024-06-30", "POS 12", false, ""},
        {"زبون", "2024-06-30", "pos 12", true, "2024-06-30"},
        {"autre", "2024-06-30", "", false, ""},
    };
    for (const Case& c : cases) {
        // Movements are cleared for each case so that the count and the unfiltered date query
        // below see this case's row alone. The debts may pile up, since nothing here counts them.
        tolvane::testing::exec_sql(workspace_.db(), "DELETE FROM manual_cash");
        DebtRowDto d = new_debt(c.type, "Ali", 100, c.due);
        d.description = c.description;
        const DebtRowDto saved = save(d);
        // A customer type is stored as typed apart from the trimming: " Client " stays "Client"
        // and is not turned into the Arabic word, as a supplier type is. The due date likewise
        // keeps its time part.
        EXPECT_EQ(saved.type, std::string(trim_white_space(c.type))) << c.type;
        EXPECT_EQ(saved.due_date, std::string(trim_white_space(c.due))) << c.type;
        EXPECT_EQ(saved.creation_manual_cash_id > 0, c.posts) << c.type << " " << c.description;
        EXPECT_EQ(workspace_.row_count("manual_cash"), c.posts ? 1 : 0) << c.type;
        if (c.posts) {
            EXPECT_EQ(text("SELECT date FROM manual_cash"), c.movement_date) << c.type;
        }
    }
}

TEST_F(DebtSaveTest, aSupplierDebtIsLinkedAndPostsNothing) {
    // The stored name has blanks and lower case, and the phone is empty, to show that the match
    // ignores both differences and that the link can fill in the phone.
    tolvane::testing::exec_sql(workspace_.db(),
                               "INSERT INTO suppliers (name, phone) VALUES ('  zud ', '')");
    DebtRowDto d = new_debt("Supplier", "Zud", 800);
    d.phone = "0661";
    const DebtRowDto saved = save(d);
    // The type becomes the Arabic word for every supplier spelling used here, and the debt takes
    // the supplier's own name, trimmed: "Zud" is saved as "zud".
    EXPECT_EQ(saved.type, "مورد");
    EXPECT_EQ(saved.name, "zud");
    EXPECT_EQ(saved.creation_manual_cash_id, 0);
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    EXPECT_EQ(integer("SELECT supplier_id FROM debts"), 1);
    // The supplier had no phone, so it takes the one given with the debt.
    EXPECT_EQ(text("SELECT phone FROM suppliers WHERE id = 1"), "0661");

    // No supplier has this name and the debt gives no phone, so a second supplier is created for
    // it.
    const DebtRowDto other = save(new_debt("مورد", "Nouveau", 50));
    EXPECT_EQ(other.name, "Nouveau");
    EXPECT_EQ(workspace_.row_count("suppliers"), 2);
}

TEST_F(DebtSaveTest, anEditChecksItsRowVersionAndRaisesIt) {
    DebtRowDto saved = save(new_debt("زبون", "Ali", 1000));
    DebtRowDto edit = saved;
    edit.amount = 1500;
    // The stored version is 0, so -1 stands for a stale copy. The refusal must come before any
    // write: the amount stays 1000 and no audit entry appears.
    edit.row_version = -1;
    EXPECT_EQ(
        refusal_of(edit),
        "Cette créance a été modifiée par un autre poste. Rechargez la liste puis réessayez.");
    EXPECT_EQ(integer("SELECT CAST(amount AS INTEGER) FROM debts"), 1000);
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);

    // With the matching version the edit passes and raises it to 1. The movement moves by the same
    // difference as the debt, 1000 + (1500 - 1000) = 1500.
    edit.row_version = 0;
    const DebtRowDto edited = save(edit);
    EXPECT_EQ(edited.row_version, 1);
    EXPECT_EQ(edited.amount, 1500.0);
    EXPECT_EQ(movement_amount(saved.creation_manual_cash_id), 1500.0);
    // A whole amount is written without decimals in the audit details, 1500 and not 1500.0; the
    // next edit shows that a fraction is kept.
    EXPECT_EQ(text("SELECT action || ' ' || entity || ' ' || entity_id || ' ' || details FROM "
                   "audit_log"),
              "update debt " + std::to_string(saved.id) + " montant=1500 statut=مفتوح");

    edit.amount = 1500.5;
    // save does not change the row it is given, so the version raised by the first edit has to be
    // set by hand or this edit would be refused as stale.
    edit.row_version = 1;
    save(edit);
    // Two audit entries exist by now; the highest id is the latest edit.
    EXPECT_EQ(text("SELECT details FROM audit_log ORDER BY id DESC LIMIT 1"),
              "montant=1500.5 statut=مفتوح");
}

TEST_F(DebtSaveTest, theCreationMovementFollowsTheChangeOfWhatIsOwed) {
    DebtRowDto saved = save(new_debt("زبون", "Ali", 1000));
    // 300 collected since: 700 left, partly paid.
    tolvane::testing::exec_sql(workspace_.db(),
                               "UPDATE debts SET amount = 700, status = 'مسدد جزئيا'");
    // The copy dates from before the collection, but the direct UPDATE left the row version at 0,
    // so the edit still passes the version check.
    DebtRowDto edit = saved;
    edit.amount = 900;
    edit.status = "مسدد";
    const DebtRowDto edited = save(edit);
    // The edit asked for the paid status, but this debt keeps the partly paid one it has in the
    // database.
    EXPECT_EQ(edited.status, "مسدد جزئيا");
    EXPECT_EQ(edited.amount, 900.0);
    // Lent 1000, then 200 more: the movement says 1200, not the 900 left.
    EXPECT_EQ(movement_amount(saved.creation_manual_cash_id), 1200.0);
}

TEST_F(DebtSaveTest, editStatusTypeAndRepairRules) {
    // A "POS" debt has no creation movement, and here the status sent with the edit is taken,
    // trimmed, unlike in the test above.
    DebtRowDto pos = new_debt("زبون", "Ali", 400);
    pos.description = "POS 31";
    DebtRowDto saved_pos = save(pos);
    saved_pos.status = " مسدد ";
    EXPECT_EQ(save(saved_pos).status, "مسدد");

    DebtRowDto supplier = save(new_debt("مورد", "Zud", 100));
    EXPECT_GT(integer("SELECT supplier_id FROM debts WHERE id = " + std::to_string(supplier.id)),
              0);
    // Turning a supplier debt into a customer debt drops the supplier link. It posts no movement
    // either, although creating a customer debt would: movements of this kind belong to the
    // creation.
    supplier.type = "زبون";
    const DebtRowDto customer = save(supplier);
    EXPECT_EQ(customer.type, "زبون");
    EXPECT_EQ(customer.creation_manual_cash_id, 0);
    EXPECT_EQ(integer("SELECT supplier_id FROM debts WHERE id = " + std::to_string(supplier.id)),
              0);

    const std::int64_t repair_debt =
        add_debt(workspace_.db(), {.description = "إصلاح #4", .source_repair_id = 4});
    DebtRowDto repair = new_debt("زبون", "Ali", 100);
    repair.id = repair_debt;
    // The row sent claims to have no repair, and the edit is refused all the same, so the rule
    // goes by the stored row and not by what the caller says.
    repair.source_repair_id = 0;
    EXPECT_EQ(refusal_of(repair), "Repair-linked debts are managed from repairs");
}

TEST_F(DebtSaveTest, deletionWithdrawsTheDebtAndItsMovement) {
    const DebtRowDto with_cash = save(new_debt("زبون", "Ali", 1000));
    const DebtRowDto without = save(new_debt("مورد", "Zud", 100));
    db::Connection connection = workspace_.open();

    ASSERT_TRUE(debt_delete(connection, with_cash.id).ok());
    const std::string moment =
        text("SELECT deleted_at FROM debts WHERE id = " + std::to_string(with_cash.id));
    EXPECT_FALSE(moment.empty());
    // The debt and its movement carry the same deletion moment. The query needs no filter, since
    // the supplier debt posted no movement and the table has one row.
    EXPECT_EQ(text("SELECT deleted_at FROM manual_cash"), moment);

    ASSERT_TRUE(debt_delete(connection, without.id).ok());
    // A deletion is audited with empty details, and a debt without a movement gets its entry too.
    EXPECT_EQ(text("SELECT details FROM audit_log WHERE entity_id = " + std::to_string(without.id)),
              "");
    EXPECT_EQ(workspace_.row_count("audit_log", "action = 'delete' AND entity = 'debt'"), 2);

    // Deletion keeps the row and stamps it, so a second deletion must look for live debts only. An
    // edit of the deleted debt and an id that never existed get the same answer.
    auto twice = debt_delete(connection, without.id);
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error().message, "Debt not found");
    DebtRowDto edit = without;
    EXPECT_EQ(refusal_of(edit), "Debt not found");
    EXPECT_EQ(debt_delete(connection, 12345).error().message, "Debt not found");
}

// The edit and the deletion change the debt and its movement together: a
// movement that cannot be changed leaves the debt as it was.
TEST_F(DebtSaveTest, aFailingMovementWriteUndoesTheEditAndTheDeletion) {
    const DebtRowDto saved = save(new_debt("زبون", "Ali", 1000));
    // RAISE(ABORT) in SQLite undoes only the failing statement and leaves an open transaction
    // standing. The debt therefore stays unchanged only if the operation itself rolls back on the
    // error.
    tolvane::testing::exec_sql(workspace_.db(),
                               "CREATE TRIGGER cash_frozen BEFORE UPDATE ON manual_cash "
                               "BEGIN SELECT RAISE(ABORT, 'cash frozen'); END");
    DebtRowDto edit = saved;
    // The amount has to change, so that the edit has a difference to write to the movement and
    // sets off the trigger.
    edit.amount = 1200;
    EXPECT_EQ(refusal_of(edit), "cash frozen");
    EXPECT_EQ(integer("SELECT row_version FROM debts"), 0);
    EXPECT_EQ(integer("SELECT CAST(amount AS INTEGER) FROM debts"), 1000);
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);

    db::Connection connection = workspace_.open();
    auto deleted = debt_delete(connection, saved.id);
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().message, "cash frozen");
    // The deletion stamps the movement through an UPDATE as well, so it meets the same trigger,
    // and the debt must still be live.
    EXPECT_EQ(workspace_.row_count("debts", "deleted_at = ''"), 1);
}

TEST_F(DebtSaveTest, debtGetReadsOneLiveDebt) {
    const DebtRowDto saved = save(new_debt("زبون", "Ali", 10));
    auto got = debt_get(workspace_.db(), saved.id);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got->name, "Ali");
    auto missing = debt_get(workspace_.db(), saved.id + 1);
    ASSERT_FALSE(missing.ok());
    // The plain read passes on the database layer's text, where the edit and the deletion answer
    // "Debt not found".
    EXPECT_EQ(missing.error().message, "Query returned no rows");
    EXPECT_EQ(debt_audit_amount(2500), "2500");
    EXPECT_EQ(debt_audit_amount(0.1), "0.1");
}

}  // namespace
}  // namespace tolvane::workspace
