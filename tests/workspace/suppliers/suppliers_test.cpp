// The supplier register on a real workspace: creating, editing with the
// row version, deleting with its audit entry, the find-or-create by name,
// the look-ups, and that no write is reported failed once stored.

#include "workspace/suppliers/suppliers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using testing::Workspace;

// Runs the supplier operations on a real SQLite workspace and checks both the returned record and
// the row left in the table. Rows are often seeded through plain SQL, which allows starting states
// such as a phone with spaces around it. The upsert gets `{}` as its first argument, while the
// delete, the ensure and the look-ups work on the fixture's connection. A supplier is live while
// `deleted_at` is empty; a delete fills that column and keeps the row, which later edits, deletes
// and look-ups treat as absent. `row_version` starts at 0 and rises by one when an edit or a
// filled phone is stored.
constexpr std::string_view kNameRequired = "Le nom du fournisseur est requis.";
// Given when the supplier is live but its stored version is not the one sent. The caller has to
// load the record again before saving.
constexpr std::string_view kEditedElsewhere =
    "Cette fiche fournisseur a été modifiée par un autre poste. Rechargez la liste puis "
    "réessayez.";
// Given by edits and deletes alike, for an id that is not in the table and for one already
// deleted.
constexpr std::string_view kNotFound = "Fournisseur introuvable.";

// The other fields keep the defaults of the record. An id of 0 asks for an insert, and
// `row_version` then has no effect; with the id of a stored supplier it must equal the stored
// version.
SupplierDto named(std::int64_t id, std::string name, std::int64_t row_version = 0) {
    SupplierDto s;
    s.id = id;
    s.name = std::move(name);
    s.row_version = row_version;
    return s;
}

// GoogleTest builds a new fixture object for each test, so a test begins with its own workspace
// and no suppliers, and the row counts below can be absolute numbers.
class SuppliersTest : public ::testing::Test {
  protected:
    // Inserts a supplier row directly; returns its id.
    std::int64_t add(std::string_view name, std::string_view phone = "",
                     std::string_view deleted_at = "") {
        // The texts go into the statement as they are, so they must not contain a single quote.
        // Nothing trims them either, which the look-up test relies on for its phone " 0550 ".
        workspace_.exec("INSERT INTO suppliers (name, phone, deleted_at) VALUES ('" +
                        std::string(name) + "', '" + std::string(phone) + "', '" +
                        std::string(deleted_at) + "')");
        // The insert names no id, and SQLite then gives the row one above those in the table, so
        // the highest id belongs to the row just added.
        return workspace_.query_int("SELECT MAX(id) FROM suppliers");
    }
    // "name|phone|row_version|deleted?" of the row.
    std::string row(std::int64_t id) {
        // The comparison yields 0 or 1 and `||` turns numbers into text: a live supplier at
        // version 1 reads "Alpha SARL|0661|1|0". A NULL in one of the columns would make the whole
        // text NULL.
        return workspace_.query_text(
            "SELECT name || '|' || phone || '|' || row_version || '|' || "
            "(deleted_at <> '') FROM suppliers WHERE id = " +
            std::to_string(id));
    }
    std::string written(const Result<SupplierDto, CommandError>& result) {
        if (!result) return "err " + result.error().message;
        return json::write(supplier_dto_to_json(*result));
    }

    Workspace workspace_;
};

// A plain TEST rather than the fixture, because the fixture would bring a workspace with it.
TEST(SupplierUpsert, refusesABlankNameBeforeOpeningAnything) {
    testing::DataFolder empty;  // no workspace.db at all
    // An empty text, ASCII spaces, no-break spaces, and a tab with an ideographic space. Blank is
    // decided after trimming Unicode white space, so a check on length or on ASCII spaces alone
    // would let some of these through.
    for (std::string_view blank : {"", "   ", "\u00A0\u00A0", "\t\u3000"}) {
        auto result = supplier_upsert({}, named(0, std::string(blank)));
        ASSERT_FALSE(result.ok()) << json::quote_debug(blank);
        EXPECT_EQ(result.error().message, kNameRequired) << json::quote_debug(blank);
    }
    // The refused calls must not have created a database on the way, which an open placed before
    // the name check could do.
    EXPECT_FALSE(std::filesystem::exists(empty.database_path()));
}

TEST_F(SuppliersTest, insertStoresTrimmedTextsAtVersionZero) {
    SupplierDto s = named(0, "  Alpha Pièces\u00A0");
    s.phone = " 0550 11 22 33 ";
    s.notes = "\tfiable\n";
    s.rib = " 007 ";
    // This value and the next come from the caller and must not be stored. The insert starts at
    // version 0, not 9, and the reply gives 0.0 for `outstanding`, not 500.0.
    s.row_version = 9;
    s.outstanding = 500.0;
    auto stored = supplier_upsert({}, s);
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    // The id is chosen by the database and is spliced in from the reply; the rest of the record is
    // spelled out, so an untrimmed or invented field would show.
    EXPECT_EQ(
        written(stored),
        R"({"id":)" + std::to_string(stored->id) +
            R"(,"name":"Alpha Pièces","phone":"0550 11 22 33","phoneFix":"","email":"","address":"","rc":"","nif":"","ai":"","nis":"","bank":"","rib":"007","notes":"fiable","rowVersion":0,"outstanding":0.0})");
    // The reply alone could be the trimmed input handed back. This reads the stored row.
    EXPECT_EQ(row(stored->id), "Alpha Pièces|0550 11 22 33|0|0");

    // A negative id inserts as well, and names need not be unique.
    auto again = supplier_upsert({}, named(-4, "Alpha Pièces"));
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_NE(again->id, stored->id);
    EXPECT_EQ(workspace_.row_count("suppliers", "name = 'Alpha Pièces'"), 2);
}

TEST_F(SuppliersTest, editNeedsTheVersionItWasLoadedAt) {
    const std::int64_t id = add("Alpha", "0550");
    // The edit stores its texts trimmed, as the insert does.
    SupplierDto edit = named(id, " Alpha SARL\u00A0", 0);
    edit.phone = "\t0661 ";
    auto saved = supplier_upsert({}, edit);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    // The version sent, 0, equals the stored one, so the save goes through and raises it to 1. The
    // reply carries the new number, which the caller needs for its next save.
    EXPECT_EQ(saved->row_version, 1);
    EXPECT_EQ(row(id), "Alpha SARL|0661|1|0");

    // The same save again holds a stale version: refused, nothing changes.
    edit.name = "Autre";
    // Nothing has written the new version back into `edit`: it still says 0 while the row is at 1.
    auto stale = supplier_upsert({}, edit);
    ASSERT_FALSE(stale.ok());
    EXPECT_EQ(stale.error().message, kEditedElsewhere);
    EXPECT_EQ(row(id), "Alpha SARL|0661|1|0");
}

TEST_F(SuppliersTest, editOfAMissingOrDeletedSupplierIsNotFound) {
    const std::int64_t gone = add("Gone", "", "2025-01-01T10:00:00+01:00");
    struct Case {
        std::int64_t id;
        std::int64_t row_version;
    };
    // The deleted supplier is tried with its true version 0 and with a wrong 5, and both answer
    // not found. Absence therefore takes precedence over a version mismatch. `gone + 100` lies
    // above the only id in the table.
    for (const Case c : {Case{gone, 0}, Case{gone, 5}, Case{gone + 100, 0}}) {
        auto result = supplier_upsert({}, named(c.id, "X", c.row_version));
        ASSERT_FALSE(result.ok()) << c.id;
        EXPECT_EQ(result.error().message, kNotFound) << c.id << " v" << c.row_version;
    }
    // The row still has its old name and version 0, so the refused edits wrote nothing.
    EXPECT_EQ(row(gone), "Gone||0|1");
}

TEST_F(SuppliersTest, deleteWritesOneAuditEntryAndLeavesReferencesAlone) {
    const std::int64_t id = add("Alpha");
    // A receipt points at the supplier before the delete, which shows that a reference does not
    // prevent it.
    workspace_.exec(
        "INSERT INTO inventory_receipts (numero, supplier_id, status) VALUES "
        "('BR-2025-001', " +
        std::to_string(id) + ", 'valide')");
    ASSERT_TRUE(supplier_delete(workspace_.db(), id).ok());
    // The deleted flag is set and the version is still 0: a delete does not count as an edit.
    EXPECT_EQ(row(id), "Alpha||0|1");
    EXPECT_EQ(workspace_.query_int("SELECT supplier_id FROM inventory_receipts"), id);
    const std::string audit =
        "action = 'delete' AND entity = 'supplier' AND entity_id = " + std::to_string(id) +
        " AND details = ''";
    EXPECT_EQ(workspace_.row_count("audit_log", audit), 1);

    // The id just deleted, an id not in use, and 0. Deleting a supplier twice is refused like
    // deleting one that was never there.
    for (std::int64_t missing : {id, id + 1, std::int64_t{0}}) {
        auto again = supplier_delete(workspace_.db(), missing);
        ASSERT_FALSE(again.ok()) << missing;
        EXPECT_EQ(again.error().message, kNotFound) << missing;
    }
    // Still the one entry of the delete that succeeded; the three refused ones leave no trace in
    // the audit log.
    EXPECT_EQ(workspace_.row_count("audit_log"), 1);
    // The connection is shared with the caller, so neither a success nor a refusal may leave a
    // transaction open on it.
    EXPECT_FALSE(workspace_.db().in_transaction());
}

TEST_F(SuppliersTest, ensureFillsOnlyAnEmptyPhoneAndKeepsTheStoredName) {
    const std::int64_t blank_phone = add("Alpha Pieces");
    const std::int64_t with_phone = add("Beta", "0770");

    // The name is trimmed and compared without regard to ASCII case, so this finds "Alpha Pieces".
    // Its phone is empty and takes the trimmed "0551". The fill raises the version from 0 to 1, so
    // a form loaded before it can no longer be saved.
    auto filled = supplier_ensure_by_name(workspace_.db(), "  aLPHA pieces ", " 0551 ");
    ASSERT_TRUE(filled.ok()) << filled.error().message;
    EXPECT_EQ(filled->id, blank_phone);
    EXPECT_EQ(filled->name, "Alpha Pieces");
    EXPECT_EQ(filled->phone, "0551");
    EXPECT_EQ(filled->row_version, 1);

    auto kept = supplier_ensure_by_name(workspace_.db(), "BETA", "0661");
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_EQ(kept->id, with_phone);
    // The stored 0770 wins over the 0661 sent, and the version of 0 shows that no update took
    // place.
    EXPECT_EQ(row(with_phone), "Beta|0770|0|0");

    // A blank phone reads the supplier and writes nothing.
    auto read = supplier_ensure_by_name(workspace_.db(), "Alpha Pieces", " ");
    ASSERT_TRUE(read.ok());
    // Version 1 comes from the earlier fill. A write by the last call would have made it 2.
    EXPECT_EQ(row(blank_phone), "Alpha Pieces|0551|1|0");
    EXPECT_EQ(workspace_.row_count("suppliers"), 2);
}

TEST_F(SuppliersTest, ensureCreatesWhenNoLiveSupplierBearsTheName) {
    add("Gamma", "", "2025-01-01T10:00:00+01:00");
    // Differs from the "Élan" below only in a letter outside ASCII, which the comparison does not
    // fold, so that case must create a second supplier.
    add("élan");
    struct Case {
        std::string_view name;
        std::string_view phone;
        std::string_view stored;  // name|phone|row_version|deleted
    };
    const Case cases[] = {
        {"Gamma", "", "Gamma||0|0"},         // only a deleted one had it
        {"Élan", "0550", "Élan|0550|0|0"},   // SQL folds ASCII letters only
        {" Delta\u00A0", "", "Delta||0|0"},  // a blank phone stays empty
    };
    for (const Case& c : cases) {
        auto made = supplier_ensure_by_name(workspace_.db(), c.name, c.phone);
        ASSERT_TRUE(made.ok()) << c.name << ": " << made.error().message;
        EXPECT_EQ(row(made->id), c.stored) << c.name;
        EXPECT_EQ(made->outstanding, 0.0);
    }
    // The two seeded rows and the three just created. A case that had reused a seeded row would
    // leave fewer.
    EXPECT_EQ(workspace_.row_count("suppliers"), 5);

    // A phone does not make up for a blank name, and the count below shows that no nameless
    // supplier was stored.
    auto blank = supplier_ensure_by_name(workspace_.db(), " \t", "0550");
    ASSERT_FALSE(blank.ok());
    EXPECT_EQ(blank.error().message, kNameRequired);
    EXPECT_EQ(workspace_.row_count("suppliers"), 5);
}

TEST_F(SuppliersTest, ensureJoinsTheCallersTransaction) {
    // SQLite does not nest transactions: a second BEGIN on this connection would fail. The ensure
    // therefore has to work inside the one already open.
    ASSERT_TRUE(workspace_.db().exec("BEGIN IMMEDIATE").ok());
    auto made = supplier_ensure_by_name(workspace_.db(), "Omega", "");
    ASSERT_TRUE(made.ok()) << made.error().message;
    // A commit by the ensure would also commit whatever else the caller had written so far, so the
    // transaction must still be open here.
    EXPECT_TRUE(workspace_.db().in_transaction());
    ASSERT_TRUE(workspace_.db().exec("ROLLBACK").ok());
    // The supplier went with the rollback, so its insert belonged to the caller's transaction.
    EXPECT_EQ(workspace_.row_count("suppliers"), 0);

    // Alone, it commits its own write.
    ASSERT_TRUE(supplier_ensure_by_name(workspace_.db(), "Omega", "").ok());
    EXPECT_FALSE(workspace_.db().in_transaction());
    // A second connection sees only committed rows. The writing connection would count its own row
    // even before a commit.
    db::Connection other = workspace_.open();
    EXPECT_EQ(testing::row_count(other, "suppliers"), 1);
}

TEST_F(SuppliersTest, lookUpsSeeLiveSuppliersOnly) {
    const std::int64_t first = add("Alpha", " 0550 ");
    const std::int64_t second = add("alpha", "0550");
    add("Gone", "0999", "2025-01-01T10:00:00+01:00");
    struct Case {
        std::string_view what;
        Result<std::optional<std::int64_t>, CommandError> found;
        std::optional<std::int64_t> expected;
    };
    db::Connection& c = workspace_.db();
    const Case cases[] = {
        {"phone shared by two: the lower id", supplier_find_id_by_phone(c, "0550\u00A0"), first},
        {"phone of a deleted supplier", supplier_find_id_by_phone(c, "0999"), std::nullopt},
        {"unknown phone", supplier_find_id_by_phone(c, "0123"), std::nullopt},
        {"name of a deleted supplier", supplier_find_id_by_name(c, "Gone"), std::nullopt},
    };
    for (const Case& k : cases) {
        // There are two layers: a failed result means the query went wrong, and a result holding
        // no id means that no live supplier matched. This line rules out the first before the
        // second is compared.
        ASSERT_TRUE(k.found.ok()) << k.what << ": " << k.found.error().message;
        EXPECT_EQ(*k.found, k.expected) << k.what;
    }
    // Two namesakes in other ASCII case: either may come first, SQL gives
    // no order.
    auto by_name = supplier_find_id_by_name(c, " ALPHA ");
    ASSERT_TRUE(by_name.ok() && by_name->has_value());
    // The first `*` opens the result and the second the optional id inside it.
    EXPECT_TRUE(**by_name == first || **by_name == second);

    auto loaded = supplier_load_by_id(c, second);
    ASSERT_TRUE(loaded.ok());
    // The namesakes differ only in case, so the lower-case "alpha" shows that the row was chosen
    // by its id.
    EXPECT_EQ(loaded->name, "alpha");
    for (std::int64_t absent :
         {workspace_.query_int("SELECT id FROM suppliers WHERE name = 'Gone'"), second + 50}) {
        auto missing = supplier_load_by_id(c, absent);
        ASSERT_FALSE(missing.ok());
        // Loading a deleted id and loading an unused one give the same failure, with the database
        // layer's wording rather than the French text used by edits and deletes.
        EXPECT_EQ(missing.error().message, "Query returned no rows");
    }
}

TEST_F(SuppliersTest, blankKeysAnswerNoneWithoutAQuery) {
    // With the table gone any query fails, so only an answer given without
    // one can succeed.
    workspace_.exec("DROP TABLE suppliers");
    db::Connection& c = workspace_.db();
    for (std::string_view blank : {"", "  ", "\t\u00A0"}) {
        auto by_name = supplier_find_id_by_name(c, blank);
        auto by_phone = supplier_find_id_by_phone(c, blank);
        ASSERT_TRUE(by_name.ok() && by_phone.ok()) << json::quote_debug(blank);
        EXPECT_FALSE(by_name->has_value());
        EXPECT_FALSE(by_phone->has_value());
    }
    // The counterpart: a phone that is not blank does reach the table and fails. Without this, the
    // successes above would not show that the query was skipped.
    auto queried = supplier_find_id_by_phone(c, "0550");
    ASSERT_FALSE(queried.ok());
    EXPECT_EQ(queried.error().message, "no such table: suppliers");
}

// A stored row that cannot be read back (a trigger puts a blob into its
// notes) fails the save, and the save leaves nothing behind: the operator
// can retry without making a second supplier.
TEST_F(SuppliersTest, aSaveWhoseReadBackFailsStoresNothing) {
    // The trigger runs as part of the insert itself, so the row is already unreadable when the
    // save reads it back. SQLite keeps a blob as a blob even in a text column.
    workspace_.exec(
        "CREATE TRIGGER blob_notes AFTER INSERT ON suppliers BEGIN "
        "UPDATE suppliers SET notes = x'00' WHERE id = NEW.id; END");
    // Counting from zero, id is 0, name is 1, and the eleven texts take 2 to 12, which puts the
    // notes at 12.
    const std::string unreadable = "Invalid column type Blob at index: 12, name: notes";
    auto upserted = supplier_upsert({}, named(0, "Alpha"));
    ASSERT_FALSE(upserted.ok());
    EXPECT_EQ(upserted.error().message, unreadable);
    auto ensured = supplier_ensure_by_name(workspace_.db(), "Alpha", "0550");
    ASSERT_FALSE(ensured.ok());
    EXPECT_EQ(ensured.error().message, unreadable);
    // Covers both ways of creating a supplier. The insert and its read-back have to share one
    // transaction: committed on its own, the insert would leave a row behind although the caller
    // was told of a failure.
    EXPECT_EQ(workspace_.row_count("suppliers"), 0);
    // The failed ensure must also end the transaction it began on the fixture's connection, or the
    // next caller would start inside it.
    EXPECT_FALSE(workspace_.db().in_transaction());
}

}  // namespace
}  // namespace tolvane::workspace
