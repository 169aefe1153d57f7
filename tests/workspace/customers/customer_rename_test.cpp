// Renaming a customer on a real workspace: the group's repairs, or its
// sales lines and debts when it has none, and the register row moved, all in one
// transaction; a phone-less group rewrites only its own repair.

#include "workspace/customers/customer_rename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "customers_support.h"
#include "support/workspace_fixture.h"
#include "workspace/customers/customer_register.h"

namespace tolvane::workspace {
namespace {

using testing::customers::add_registered;
using testing::customers::add_repair;
using testing::customers::add_sale;
using testing::customers::Sale;
using Rows = std::vector<std::string>;

// A workspace and the texts of its rows.
struct Shop {
    // Each Shop owns its own workspace, so a test that builds one per case starts from empty
    // tables and can expect ids from 1.
    testing::Workspace workspace_;

    // "id client|phone" of every repair, live or not.
    Rows repairs() {
        // The columns are joined in SQL without trimming, so padding left in a stored phone shows
        // up in the comparison. Deleted repairs are listed as well, which lets a test see that
        // they were left alone.
        return rows("SELECT id || ' ' || client || '|' || phone FROM repairs ORDER BY id");
    }
    Rows sales() {
        return rows(
            "SELECT id || ' ' || customer_name || '|' || customer_phone FROM sales_register "
            "ORDER BY id");
    }
    // "name|phone" of the register, by id.
    Rows registered() { return rows("SELECT name || '|' || phone FROM customers ORDER BY id"); }
    // "id name|phone" of every debt, live or not.
    Rows debts() {
        return rows("SELECT id || ' ' || name || '|' || phone FROM debts ORDER BY id");
    }
    // A debt of the type, live or deleted.
    void add_debt(const std::string& type, const std::string& name, const std::string& phone,
                  bool deleted = false) {
        // The values are spliced into the SQL text, so a name or phone must not contain a single
        // quote. A non-empty deleted_at is what marks the debt as deleted; a live one stores an
        // empty text.
        workspace_.exec("INSERT INTO debts (debt_type, name, phone, amount, due_date, status, "
                        "deleted_at) VALUES ('" +
                        type + "', '" + name + "', '" + phone + "', 1000, '', 'غير مدفوع', '" +
                        (deleted ? "2024-06-01" : "") + "')");
    }

    Rows rows(const std::string& sql) {
        Rows out;
        // Only the first column is read, so a query has to build its whole text in one expression.
        // A statement that fails to prepare yields no rows instead of throwing.
        auto stmt = workspace_.db().prepare(sql);
        while (stmt && *stmt->step()) out.push_back(*stmt->column_text(0));
        return out;
    }

    // Folds the result into one text, "ok" or the error message, so that a table of cases can hold
    // success and failure in the same field.
    std::string rename(const std::string& group, const std::string& previous_phone,
                       const std::string& previous_name, const std::string& name,
                       const std::string& phone) {
        auto done =
            customer_update_aggregate({}, group, previous_phone, previous_name, name, phone);
        return done ? "ok" : done.error().message;
    }
};

// GoogleTest builds a new fixture for each test, so rows never carry over from one test to the
// next. Within a test, the cases of a loop do share this workspace.
class CustomerRenameTest : public ::testing::Test {
  protected:
    Shop shop_;
    // Must stay below shop_: members are initialised in declaration order, and this reference
    // binds to a member of shop_.
    testing::Workspace& workspace_ = shop_.workspace_;
};

TEST(CustomerUpdateAggregate, refusesABlankNameOrPhoneBeforeOpeningAnything) {
    testing::DataFolder empty;
    // The first pair gives the list its element type, which the second, bare braces then take. A
    // phone of only a space and a tab counts as blank, just like an empty name.
    for (const auto& [name, phone] : {std::pair{"", "0550"}, {"Ali", " \t"}}) {
        auto done = customer_update_aggregate({}, "0661", "0661", "Ali", name, phone);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error().message, kCustomerNameAndPhoneRequired);
    }
    // Refusing the arguments must leave no trace on disk, so the database file is looked for after
    // both calls.
    EXPECT_FALSE(std::filesystem::exists(empty.database_path()));
}

TEST_F(CustomerRenameTest, aGroupWithRepairsRewritesThemAndMovesItsRegisterRow) {
    add_repair(workspace_, "Ali", "0550", "2024-05-01");
    // Stored with spaces around the phone, yet expected to be rewritten with the group: phones are
    // matched after trimming, not byte for byte.
    add_repair(workspace_, "Ali", " 0550 ", "2024-05-02");
    const std::int64_t gone = add_repair(workspace_, "Ali", "0550", "2024-05-03");
    // Deletes the third repair and gives it a row_version of its own, so the version check at the
    // end has to leave it out with id < 3.
    workspace_.exec("UPDATE repairs SET deleted_at = 'x', row_version = 4 WHERE id = " +
                    std::to_string(gone));
    add_sale(workspace_, Sale{.name = "Ali", .phone = "0550", .date = "2024-05-01", .total = 10});
    add_registered(workspace_, "Ali", "0550");
    shop_.add_debt("زبون", "Ali", "0550");
    // Every padded argument is accepted: " 0550" still names the group, and the new name and phone
    // are stored trimmed as "Ali Ben" and "0661".
    EXPECT_EQ(shop_.rename("0550", " 0550", "Ali", " Ali Ben ", " 0661 "), "ok");
    // Repairs 1 and 2 change; repair 3 has the same name and phone but is deleted, so it keeps
    // both.
    EXPECT_EQ(shop_.repairs(), (Rows{"1 Ali Ben|0661", "2 Ali Ben|0661", "3 Ali|0550"}));
    // The repairs were rewritten: the sales lines and debts keep their texts.
    EXPECT_EQ(shop_.sales(), (Rows{"1 Ali|0550"}));
    EXPECT_EQ(shop_.debts(), (Rows{"1 Ali|0550"}));
    EXPECT_EQ(shop_.registered(), (Rows{"Ali Ben|0661"}));
    // The two rewritten repairs still have version 0: a rename does not raise row_version.
    EXPECT_EQ(workspace_.query_int("SELECT MAX(row_version) FROM repairs WHERE id < 3"), 0);
}

TEST_F(CustomerRenameTest, withoutRepairsTheSalesLinesFollowWhenThePhoneIsRegistered) {
    struct Case {
        const char* what;
        bool registered;
        const char* outcome;
        Rows sales;
        Rows register_rows;
        Rows debts;
    } cases[] = {
        {"registered",
         true,
         "ok",
         {"1 Sara B|0770", "2 Sara B|0770", "3 Autre|0999"},
         {"Sara B|0770"},
         {"1 Sara B|0770", "2 Sara B|0770", "3 Autre|0999", "4 Sara|0661"}},
        {"not registered",
         false,
         "Aucune réparation à mettre à jour.",
         {"1 Sara|0661", "2 Sara|0661 ", "3 Autre|0999"},
         {},
         {"1 Sara|0661", "2 Sara| 0661", "3 Autre|0999", "4 Sara|0661"}},
    };
    // A new Shop per case keeps the first case's renamed rows out of the second and restarts the
    // ids that both expectations use.
    for (const Case& c : cases) {
        Shop shop;
        add_sale(shop.workspace_,
                 Sale{.name = "Sara", .phone = "0661", .date = "2024-05-01", .total = 1});
        // This line differs from the first by its trailing space and by being on credit; neither
        // keeps it from following the rename.
        add_sale(shop.workspace_, Sale{.name = "Sara",
                                       .phone = "0661 ",
                                       .date = "2024-05-02",
                                       .total = 1,
                                       .credit = true});
        add_sale(shop.workspace_,
                 Sale{.name = "Autre", .phone = "0999", .date = "2024-05-02", .total = 1});
        // The register row is the only difference between the two cases, so it alone decides
        // whether the same sales lines and debts are rewritten or refused.
        if (c.registered) add_registered(shop.workspace_, "Sara", "0661");
        // Debts of both types follow; a deleted one and another phone's do not.
        shop.add_debt("زبون", "Sara", "0661");
        // The leading space tests trimming on the debts as well; when the rename is refused, the
        // expected text still has that space.
        shop.add_debt("مورد", "Sara", " 0661");
        shop.add_debt("زبون", "Autre", "0999");
        shop.add_debt("زبون", "Sara", "0661", /*deleted=*/true);
        EXPECT_EQ(shop.rename("0661", "0661", "Sara", "Sara B", "0770"), c.outcome) << c.what;
        EXPECT_EQ(shop.sales(), c.sales) << c.what;
        EXPECT_EQ(shop.registered(), c.register_rows) << c.what;
        EXPECT_EQ(shop.debts(), c.debts) << c.what;
    }
}

TEST_F(CustomerRenameTest, aRegisterOnlyCustomerMovesToTheNewPhone) {
    add_registered(workspace_, "Yasmine", "0550");
    // There is no repair, sales line or debt to rewrite here; being registered under the previous
    // phone is enough for the rename to succeed.
    EXPECT_EQ(shop_.rename("0550", "0550", "Yasmine", "Yasmine", "0551"), "ok");
    EXPECT_EQ(shop_.registered(), (Rows{"Yasmine|0551"}));
}

TEST_F(CustomerRenameTest, theSamePhoneKeepsItsRegisterRowAndANewPhoneAlreadyRegisteredJoinsIt) {
    add_repair(workspace_, "Ali", "0550", "2024-05-01");
    // Both ids are kept because the name and phone alone could not tell an updated row from one
    // deleted and inserted again.
    const std::int64_t ali = customer_ensure({}, "Ali", "0550")->id;
    const std::int64_t other = customer_ensure({}, "Omar", "0661")->id;
    EXPECT_EQ(shop_.rename("0550", "0550", "Ali", "Ali Ben", "0550"), "ok");
    // With the phone unchanged, the register row is updated in place: its id is still the one
    // customer_ensure returned.
    EXPECT_EQ(workspace_.query_int("SELECT id FROM customers WHERE phone = '0550'"), ali);
    EXPECT_EQ(shop_.repairs(), (Rows{"1 Ali Ben|0550"}));

    EXPECT_EQ(shop_.rename("0550", "0550", "Ali Ben", "Ali Ben", "0661"), "ok");
    EXPECT_EQ(shop_.registered(), (Rows{"Ali Ben|0661"}));
    // The query needs no WHERE because one row is left. It is the row that belonged to Omar, now
    // named "Ali Ben"; the row of 0550 is gone.
    EXPECT_EQ(workspace_.query_int("SELECT id FROM customers"), other);
}

TEST_F(CustomerRenameTest, aPhonelessGroupRewritesOnlyItsOwnRepair) {
    // Repair 1 has no phone; repair 2 is another customer's, with a phone;
    // repair 3 is phone-less under another name; a phone-less sales line
    // key carries the line's id, which is not a repair of that customer.
    add_repair(workspace_, "Nour", "\t", "2024-05-01");
    add_repair(workspace_, "Karim", "0770", "2024-05-01");
    add_repair(workspace_, "Sami", "", "2024-05-01");
    // The group key is a name, a dash and a repair id. The id is not enough by itself: the repair
    // it names must also have a blank phone and the previous name, otherwise nothing is rewritten.
    struct Case {
        const char* what;
        std::string group;
        const char* previous_name;
        const char* outcome;
        Rows repairs;
    } cases[] = {
        {"its own repair", "Nour-1", " Nour", "ok", {"1 Nour B|0555", "2 Karim|0770", "3 Sami|"}},
        {"an id naming a repair with a phone",
         "Nour-2",
         "Nour",
         "Aucune réparation à mettre à jour.",
         {"1 Nour|\t", "2 Karim|0770", "3 Sami|"}},
        {"an id naming another name's repair",
         "Nour-3",
         "Nour",
         "Aucune réparation à mettre à jour.",
         {"1 Nour|\t", "2 Karim|0770", "3 Sami|"}},
        {"a key without an id",
         "Nour",
         "Nour",
         "Impossible d’identifier la réparation (téléphone vide).",
         {"1 Nour|\t", "2 Karim|0770", "3 Sami|"}},
    };
    for (const Case& c : cases) {
        // The first case rewrites repair 1 and registers 0555, so both are put back before each
        // case. A leftover register row for 0555 would matter, since a registered new phone lets a
        // rename without repairs succeed.
        workspace_.exec("UPDATE repairs SET client = 'Nour', phone = '\t' WHERE id = 1");
        workspace_.exec("DELETE FROM customers");
        EXPECT_EQ(shop_.rename(c.group, "", c.previous_name, "Nour B", "0555"), c.outcome)
            << c.what;
        EXPECT_EQ(shop_.repairs(), c.repairs) << c.what;
        // The new customer is registered only when the repair was rewritten; each refusal leaves
        // the register empty.
        EXPECT_EQ(shop_.registered(), std::string(c.outcome) == "ok" ? Rows{"Nour B|0555"} : Rows{})
            << c.what;
    }
}

TEST_F(CustomerRenameTest, aPhonelessGroupWhoseRepairIsGoneRenamesTheLinesOfARegisteredNewPhone) {
    add_sale(workspace_, Sale{.name = "X", .phone = "0555", .date = "2024-05-01", .total = 1});
    add_registered(workspace_, "X", "0555");
    // No repair 41 exists, but the new phone 0555 is registered, so the call falls through to the
    // sales lines of 0555 and renames them from "X". With 0555 unregistered, a key that matches no
    // repair is refused.
    EXPECT_EQ(shop_.rename("Nour-41", "", "Nour", "Nour B", "0555"), "ok");
    EXPECT_EQ(shop_.sales(), (Rows{"1 Nour B|0555"}));
    EXPECT_EQ(shop_.registered(), (Rows{"Nour B|0555"}));
}

TEST_F(CustomerRenameTest, aFailedStepLeavesNothingRewritten) {
    add_repair(workspace_, "Ali", "0550", "2024-05-01");
    add_registered(workspace_, "Ali", "0550");
    struct Case {
        const char* what;
        const char* trigger;
        const char* message;
    } cases[] = {
        // The removal of the previous phone's register row is not ignored.
        {"the removal fails",
         "CREATE TRIGGER spoil BEFORE DELETE ON customers BEGIN SELECT RAISE(ABORT, 'kept'); END;",
         "kept"},
        {"the register write fails",
         "CREATE TRIGGER spoil BEFORE INSERT ON customers BEGIN SELECT RAISE(ABORT, 'full'); END;",
         "full"},
        // A rollback raised by a statement ends the transaction: nothing
        // runs on in autocommit.
        {"a statement rolls the transaction back",
         "CREATE TRIGGER spoil BEFORE DELETE ON customers BEGIN SELECT RAISE(ROLLBACK, 'gone'); "
         "END;",
         "gone"},
    };
    // The cases can share one workspace because each is expected to leave the repair and the
    // register row as it found them.
    for (const Case& c : cases) {
        workspace_.exec(c.trigger);
        // The text given to RAISE must reach the caller unchanged, so a failing step is reported
        // with its own message.
        EXPECT_EQ(shop_.rename("0550", "0550", "Ali", "Ali B", "0661"), c.message) << c.what;
        EXPECT_EQ(shop_.repairs(), (Rows{"1 Ali|0550"})) << c.what;
        EXPECT_EQ(shop_.registered(), (Rows{"Ali|0550"})) << c.what;
        // Each case creates a trigger of the same name, so this one has to go before the next can
        // be created.
        workspace_.exec("DROP TRIGGER spoil");
    }
}

}  // namespace
}  // namespace tolvane::workspace
