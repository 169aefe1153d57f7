// The manual cash commands on a real workspace: the insert and its
// read-back, the delete's refusals for movements that a live owner holds
// (with their exact texts), its audit entry, and the snapshot's lists.

#include "workspace/cash/manual_cash.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"
#include "workspace/cash/money_journal.h"

namespace tolvane::workspace {
namespace {

// Takes its strings by value and moves them into the DTO. The defaults for label and date are
// acceptable ones, so a case that passes only a type and an amount can fail on nothing but those
// two.
ManualCashDto entry(std::string type, double amount, std::string label = "Vente",
                    std::string date = "2025-03-14") {
    ManualCashDto e;
    e.type = std::move(type);
    e.amount = amount;
    e.label = std::move(label);
    e.date = std::move(date);
    return e;
}

// The tests create a movement, act on it through the code under test, then read the table back
// with `live` and `audits`. That way they check the stored state as well as the returned result.
class ManualCashTest : public testing::WorkspaceTest {
  protected:
    // Posts through the journal, which writes no audit entry, so the audit counts in the tests
    // come from the commands alone. It throws on failure because gtest's ASSERT macros need a
    // function returning void, and this one returns the id.
    std::int64_t movement(std::string_view date = "2025-03-14") {
        auto id =
            manual_cash_insert_linked(workspace_.db(), "دخول", "m", 100.0, date, "", "", "", "");
        if (!id) throw std::runtime_error(id.error().message);
        return *id;
    }
    // A row is live while its `deleted_at` is the empty string. A withdrawn id and an id that was
    // never stored both give false.
    bool live(std::int64_t id) {
        return workspace_.row_count("manual_cash",
                                    "deleted_at = '' AND id = " + std::to_string(id)) == 1;
    }
    // Counts the whole log, not one entity's entries. A caller that has already deleted something
    // must compare with a count taken before its own step.
    std::int64_t audits() { return workspace_.row_count("audit_log"); }
};

TEST_F(ManualCashTest, insertMakesANewRowAndReturnsItAsStored) {
    ManualCashDto e = entry(" خروج ", 2500.0, " Loyer ", " 2025-03-01 ");
    // An id supplied by the caller must be ignored: the row gets its own id, and the returned DTO
    // carries that one instead of 57.
    e.id = 57;
    // These two texts are padded on opposite sides, so the comparison below shows that both ends
    // are trimmed.
    e.payment_method = " Espèces";
    e.payment_account = "Caisse ";
    auto stored = manual_cash_insert(workspace_.db(), e);
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    EXPECT_NE(stored->id, 57);
    EXPECT_EQ(stored->id, workspace_.query_int("SELECT MAX(id) FROM manual_cash"));
    // One comparison of the whole JSON text fixes the trimmed values, the key names, their order
    // and the empty strings for the fields left unset. The amount must keep its decimal, 2500.0.
    EXPECT_EQ(
        json::write(encode::to_value(*stored)),
        R"({"id":)" + std::to_string(stored->id) +
            R"(,"type":"خروج","label":"Loyer","amount":2500.0,"date":"2025-03-01","paymentMethod":"Espèces","note":"","category":"","paymentAccount":"Caisse"})");
    // The insert has to close the transaction it works in, or the next BEGIN on this connection
    // would fail.
    EXPECT_FALSE(workspace_.db().in_transaction());
}

TEST_F(ManualCashTest, insertChecksAsTheJournalDoes) {
    struct Case {
        ManualCashDto entry;
        std::string_view message;
    };
    // The first case is wrong in both type and amount and must report the amount, which fixes the
    // order of the checks. The French word and the blank type show that only the two Arabic words
    // are accepted.
    const Case cases[] = {
        {entry("x", 0.0), "Invalid amount"},
        {entry("دخول", -1.0), "Invalid amount"},
        {entry("Entrée", 10.0), "type must be دخول or خروج"},
        {entry("  ", 10.0), "type must be دخول or خروج"},
    };
    for (const Case& c : cases) {
        auto stored = manual_cash_insert(workspace_.db(), c.entry);
        ASSERT_FALSE(stored.ok()) << c.entry.type;
        EXPECT_EQ(stored.error().message, c.message) << c.entry.type;
    }
    // The count has no condition, so a refused entry that was stored and then withdrawn would show
    // up here too.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
}

// A movement that cannot be read back (a trigger puts a blob into its
// label) fails the insert and is not stored: a retried entry is not a
// second movement.
TEST_F(ManualCashTest, anInsertWhoseReadBackFailsStoresNothing) {
    // An AFTER INSERT trigger runs within the insert statement, so the label is already a blob
    // when the new row is read back. The insert itself succeeds and only the reading fails.
    workspace_.exec(
        "CREATE TRIGGER blob_label AFTER INSERT ON manual_cash BEGIN "
        "UPDATE manual_cash SET label = x'00' WHERE id = NEW.id; END");
    auto stored = manual_cash_insert(workspace_.db(), entry("دخول", 10.0));
    ASSERT_FALSE(stored.ok());
    // The index counts the columns read from zero: label is the third, after id and type.
    EXPECT_EQ(stored.error().message, "Invalid column type Blob at index: 2, name: label");
    // The row did exist for a moment, so zero rows here means that the insert was rolled back.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    EXPECT_FALSE(workspace_.db().in_transaction());
}

TEST_F(ManualCashTest, deleteRefusesAMovementThatALiveOwnerHolds) {
    // Each owner row holds the movement `{id}`; its `deleted_at` is filled in.
    struct Owner {
        // SQL text with two placeholders: `{id}` takes the movement's id, `{deleted}` the owner's
        // `deleted_at`. An empty value for the second makes a live owner.
        std::string_view insert;
    };
    // Two statements that must run in this order: `last_insert_rowid()` in the second picks up the
    // id of the employee just added.
    const Owner salary{
        "INSERT INTO employees (name, pay_type) VALUES ('Samir', 'monthly');"
        "INSERT INTO employee_salary_payments (employee_id, amount, paid_at, manual_cash_id, "
        "deleted_at) VALUES (last_insert_rowid(), 30000, '2025-03-01', {id}, '{deleted}')"};
    const Owner customer_payment{
        "INSERT INTO customer_debt_payments (amount, paid_at, manual_cash_id, deleted_at) VALUES "
        "(100, '2025-03-01', {id}, '{deleted}')"};
    const Owner supplier_payment{
        "INSERT INTO supplier_debt_payments (amount, paid_at, manual_cash_id, deleted_at) VALUES "
        "(100, '2025-03-01', {id}, '{deleted}')"};
    const Owner debt{
        "INSERT INTO debts (debt_type, name, amount, due_date, status, creation_manual_cash_id, "
        "deleted_at) VALUES ('زبون', 'Karim', 100, '2025-04-01', 'غير مسدد', {id}, '{deleted}')"};
    // The link sits in the down payment's column of a sale marked as credit, not in a general cash
    // column.
    const Owner sale{
        "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit, "
        "pos_acompte_cash_id, deleted_at) VALUES ('Coque', 1, 900, 900, '2025-03-01', 1, {id}, "
        "'{deleted}')"};
    // The movement's id goes into the invoice number as well as the link. Since each case has its
    // own movement, the numbers differ from case to case.
    const Owner invoice{
        "INSERT INTO factures (numero, client, date, total, status, payment_cash_id, deleted_at) "
        "VALUES ('FAC-{id}', 'Karim', '2025-03-01', 900, 'payee', {id}, '{deleted}')"};

    // Every refusal except the payroll one is this opening, the kind of owner, then the tail. A
    // salary payment answers with the bare code `payroll_linked`.
    const std::string linked = "Écriture liée à un ";
    const std::string tail = " : supprimez le document d'origine, pas la ligne de caisse.";
    struct Case {
        std::string_view what;
        // These point to the `Owner` constants above, which must outlive the cases. Live owners
        // are inserted in the order listed, before the deleted ones.
        std::vector<const Owner*> live_owners;
        std::vector<const Owner*> deleted_owners;
        std::string message;  // empty: the delete succeeds
    };
    // The cases with two live owners fix which one is named: salary and customer payment come
    // before invoice, debt before sale. In each of them the owner that must lose is inserted
    // first, so the answer cannot follow insertion order. A deleted owner doesn't count: with the
    // salary payment deleted, the invoice is named.
    const Case cases[] = {
        {"a salary payment", {&salary}, {}, "payroll_linked"},
        {"a salary payment beside an invoice", {&invoice, &salary}, {}, "payroll_linked"},
        {"a customer debt payment",
         {&customer_payment},
         {},
         linked + "paiement de dette client" + tail},
        {"a supplier debt payment",
         {&supplier_payment},
         {},
         linked + "paiement de dette fournisseur" + tail},
        {"a debt's creation", {&debt}, {}, linked + "création de dette" + tail},
        {"a credit sale's down payment", {&sale}, {}, linked + "acompte de vente à crédit" + tail},
        {"a paid invoice", {&invoice}, {}, linked + "encaissement de facture" + tail},
        {"a customer debt payment beside an invoice",
         {&invoice, &customer_payment},
         {},
         linked + "paiement de dette client" + tail},
        {"a sale beside a debt", {&sale, &debt}, {}, linked + "création de dette" + tail},
        {"a live invoice beside a deleted salary payment",
         {&invoice},
         {&salary},
         linked + "encaissement de facture" + tail},
        {"only deleted owners",
         {},
         {&salary, &customer_payment, &supplier_payment, &debt, &sale, &invoice},
         ""},
        {"no owner", {}, {}, ""},
    };
    // Replaces every occurrence, since the invoice template holds `{id}` twice: for movement 7 it
    // becomes 'FAC-7' and a link of 7.
    auto fill = [](std::string_view sql, std::int64_t id, std::string_view deleted) {
        std::string out(sql);
        // Each round searches from the start and replaces the four characters of `{id}`. The loop
        // ends because the digits put in cannot form a new placeholder.
        for (std::size_t at; (at = out.find("{id}")) != std::string::npos;) {
            out.replace(at, 4, std::to_string(id));
        }
        // The same loop for the nine characters of `{deleted}`. The value passed in must not
        // contain the placeholder itself, or the loop would never end.
        for (std::size_t at; (at = out.find("{deleted}")) != std::string::npos;) {
            out.replace(at, 9, deleted);
        }
        return out;
    };
    for (const Case& c : cases) {
        // A fresh movement for each case keeps the owners left by earlier cases from holding it.
        const std::int64_t id = movement();
        for (const Owner* o : c.live_owners) workspace_.exec(fill(o->insert, id, ""));
        for (const Owner* o : c.deleted_owners) {
            workspace_.exec(fill(o->insert, id, "2025-03-10T10:00:00+01:00"));
        }
        // Taken after the setup, right before the delete, so the difference belongs to the delete
        // alone.
        const std::int64_t audits_before = audits();
        auto deleted = manual_cash_delete(workspace_.db(), id);
        if (c.message.empty()) {
            ASSERT_TRUE(deleted.ok()) << c.what << ": " << deleted.error().message;
            EXPECT_FALSE(live(id)) << c.what;
            // Finds the entry by the movement's id and requires empty details. The total checked
            // next rules out a second entry under another action or entity.
            EXPECT_EQ(workspace_.row_count("audit_log",
                                           "action = 'delete' AND entity = 'manual_cash' AND "
                                           "details = '' AND entity_id = " +
                                               std::to_string(id)),
                      1)
                << c.what;
            EXPECT_EQ(audits(), audits_before + 1) << c.what;
        } else {
            ASSERT_FALSE(deleted.ok()) << c.what;
            EXPECT_EQ(deleted.error().message, c.message) << c.what;
            // A refusal must leave no trace: the movement stays live and the log doesn't grow.
            EXPECT_TRUE(live(id)) << c.what;
            EXPECT_EQ(audits(), audits_before) << c.what;
        }
        // Checked after both outcomes, because a refusal must also end its transaction before the
        // next case writes.
        EXPECT_FALSE(workspace_.db().in_transaction()) << c.what;
    }
}

TEST_F(ManualCashTest, deleteOfNoLiveMovementIsNotFoundAndAuditsNothing) {
    const std::int64_t withdrawn = movement();
    ASSERT_TRUE(manual_cash_delete(workspace_.db(), withdrawn).ok());
    // The successful delete above has written its own audit entry, so the log is no longer empty
    // at this point.
    const std::int64_t audits_before = audits();
    // Four ways to name no live movement: already withdrawn, never stored, zero and negative. They
    // share one message, so a second delete of the same movement is an error, not a silent
    // success.
    for (std::int64_t id : {withdrawn, withdrawn + 40, std::int64_t{0}, std::int64_t{-2}}) {
        auto deleted = manual_cash_delete(workspace_.db(), id);
        ASSERT_FALSE(deleted.ok()) << id;
        EXPECT_EQ(deleted.error().message, "Entry not found") << id;
    }
    EXPECT_EQ(audits(), audits_before);
}

// A probe that cannot run is never read as "no link": the delete fails
// with the database's text and the movement stays.
TEST_F(ManualCashTest, aFailingLinkProbeStopsTheDelete) {
    // One movement serves all the rounds, since every delete below has to fail and leave it live.
    const std::int64_t id = movement();
    struct Case {
        std::string_view table;
        std::string_view message;
    };
    const Case cases[] = {
        {"employee_salary_payments", "no such table: employee_salary_payments"},
        {"supplier_debt_payments", "no such table: supplier_debt_payments"},
        {"factures", "no such table: factures"},
    };
    for (const Case& c : cases) {
        // Renaming makes the probe of this table fail with "no such table" while its definition
        // and rows are kept for the way back.
        workspace_.exec("ALTER TABLE " + std::string(c.table) + " RENAME TO moved_away");
        auto deleted = manual_cash_delete(workspace_.db(), id);
        // The name is restored before any assertion, so the next round finds only its own table
        // missing.
        workspace_.exec("ALTER TABLE moved_away RENAME TO " + std::string(c.table));
        ASSERT_FALSE(deleted.ok()) << c.table;
        EXPECT_EQ(deleted.error().message, c.message);
        EXPECT_TRUE(live(id)) << c.table;
    }
    // Zero is exact here: creating the movement writes no audit entry, and neither does a failed
    // delete.
    EXPECT_EQ(audits(), 0);
}

TEST_F(ManualCashTest, listsHoldLiveMovementsNewestIdFirst) {
    const std::int64_t first = movement("2025-03-10");
    const std::int64_t withdrawn = movement("2025-03-11");
    // Its date is the oldest but its id the highest. Ordering by date would put `first` ahead of
    // it and fail the lists below.
    const std::int64_t last = movement("2025-02-01");  // entered last for an older day
    ASSERT_TRUE(
        manual_cash_soft_delete(workspace_.db(), withdrawn, "2025-03-12T08:00:00+01:00").ok());

    // Turns a failed list into {-1}, which equals no expected list. The comparison then fails
    // cleanly instead of dereferencing an error.
    auto ids = [](const Result<std::vector<ManualCashDto>, CommandError>& list) {
        std::vector<std::int64_t> out;
        if (!list) return std::vector<std::int64_t>{-1};
        for (const ManualCashDto& e : *list) out.push_back(e.id);
        return out;
    };
    db::Connection& c = workspace_.db();
    EXPECT_EQ(ids(manual_cash_list_all(c)), (std::vector<std::int64_t>{last, first}));
    EXPECT_EQ(ids(manual_cash_list_recent(c, 5)), (std::vector<std::int64_t>{last, first}));
    EXPECT_EQ(ids(manual_cash_list_recent(c, 1)), (std::vector<std::int64_t>{last}));
    // A limit below one acts as one: 0 and -7 both return the newest row. In SQLite a negative
    // LIMIT would mean no limit at all, so -7 must not reach the query as it stands.
    EXPECT_EQ(ids(manual_cash_list_recent(c, 0)), (std::vector<std::int64_t>{last}));
    EXPECT_EQ(ids(manual_cash_list_recent(c, -7)), (std::vector<std::int64_t>{last}));
    // Three rows are stored and one is withdrawn, so the count follows the same rule as the lists.
    auto count = manual_cash_count(c);
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, 2);

    // The first row that cannot be read ends the list with its failure.
    workspace_.exec("UPDATE manual_cash SET date = x'01' WHERE id = " + std::to_string(first));
    // The broken row has the lower id and comes second, after a readable one. The result is still
    // an error, not a list of one.
    auto broken = manual_cash_list_all(c);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().message, "Invalid column type Blob at index: 4, name: date");
}

}  // namespace
}  // namespace tolvane::workspace
