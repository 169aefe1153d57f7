// The spare-part writes on a real workspace: inserting with the stored
// forms of the values, editing under the row version with an absolute or a
// differential quantity, the conflict and not-found refusals, the audit
// entries, deleting, restocking, refused quantities beyond the 64-bit range,
// and no write reported failed once stored.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/clock.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/parts/parts.h"

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

constexpr std::int64_t kMaxPartQuantity = std::numeric_limits<std::int64_t>::max();

// The id keeps its default, which part_upsert takes as a new part to insert. The prices and the
// type are fixed, so the row texts expected below depend on them.
PartItemDto new_part(std::string name, std::int64_t quantity) {
    PartItemDto part;
    part.name = std::move(name);
    part.type = "LCD";
    part.quantity = quantity;
    part.buy_price = 1000;
    part.sell_price = 1500;
    return part;
}

class PartsWritesTest : public testing::WorkspaceTest {
  protected:
    db::Connection& db() { return workspace_.db(); }

    // For set-up steps: a failed write throws, so a test never goes on with a part that was not
    // stored. Use the returned part for later edits, since it carries the new id and the row
    // version that an edit has to present.
    PartItemDto stored(PartItemDto part) {
        auto saved = part_upsert(db(), std::move(part));
        if (!saved) throw std::runtime_error(saved.error().message);
        return std::move(saved).value();
    }
    // "name|compat|type|location|qty|buy|sell|barcode|supplier|version|deleted?"
    std::string row(std::int64_t id) {
        // In SQL a NULL operand makes the whole concatenation NULL, so a matching text also shows
        // that none of these columns is NULL. The last field is 1 for a deleted part and 0 for a
        // live one.
        return workspace_.query_text(
            "SELECT name || '|' || compatible_with || '|' || part_type || '|' || location || '|' "
            "|| quantity || '|' || buy_price || '|' || sell_price || '|' || barcode || '|' || "
            "supplier_id || '|' || row_version || '|' || (deleted_at <> '') FROM parts WHERE id "
            "= " +
            std::to_string(id));
    }
    std::string last_audit() {
        return workspace_.query_text(
            "SELECT action || '|' || entity || '|' || entity_id || '|' || details FROM audit_log "
            "ORDER BY id DESC LIMIT 1");
    }
    // Plays a sale made between opening and saving an edit. It writes the column directly and
    // leaves the row version alone, so the edit that follows still passes the version check.
    void set_quantity(std::int64_t id, std::int64_t quantity) {
        workspace_.exec("UPDATE parts SET quantity = " + std::to_string(quantity) +
                        " WHERE id = " + std::to_string(id));
    }
};

// What is stored differs from what is sent: texts are trimmed, a blank compatible_with or barcode
// becomes "-" while a blank location stays empty, and negative quantity, price and supplier become
// 0. The supplier's name, the receipt and the version sent with an insert have no effect.
TEST_F(PartsWritesTest, insertStoresTheTrimmedAndClampedValues) {
    PartItemDto part = new_part("  Ecran iPhone 11 ", -1);
    part.compatible_with = " \t ";
    part.barcode = "";
    part.location = "   ";
    part.type = " LCD ";
    part.sell_price = -5;
    part.supplier_id = -4;
    part.supplier_name = "ignored";
    part.supplier_receipt_pdf = "ignored.pdf";
    part.row_version = 9;
    const PartItemDto reply = stored(part);

    EXPECT_GT(reply.id, 0);
    EXPECT_EQ(row(reply.id), "Ecran iPhone 11|-|LCD||0|1000.0|0.0|-|0|0|0");
    // The reply shows the stored forms, not the sent ones, so a screen can replace its copy with
    // it.
    EXPECT_EQ(reply.name, "Ecran iPhone 11");
    EXPECT_EQ(reply.compatible_with, "-");
    EXPECT_EQ(reply.barcode, "-");
    EXPECT_EQ(reply.supplier_name, "");
    EXPECT_EQ(reply.supplier_receipt_pdf, "");
    EXPECT_EQ(reply.row_version, 0);
    // No audit entry for an insert.
    EXPECT_EQ(workspace_.row_count("audit_log", "entity = 'part'"), 0);
}

TEST_F(PartsWritesTest, editSetsTheQuantityAbsolutelyOrByDifference) {
    struct Case {
        std::string label;
        std::int64_t stock_read;  // what the screen started from
        std::int64_t stock_now;   // the stock when the edit is saved
        std::int64_t quantity;    // sent
        std::optional<std::int64_t> expected;
        std::int64_t stock_after;
        std::string audit_qte;
    };
    // With an expected quantity the result is the stock now, plus the quantity sent, minus the
    // expected one, never below 0, with negative inputs first raised to 0. First case: 3 + 8 - 5 =
    // 6, so the two sold meanwhile stay sold. Second: 4 + 0 - 10 = -6, stored as 0. With -3 and -1
    // both count as 0 and the stock stays 2; the raw difference of -2 would have emptied it.
    // Without an expected quantity the stock now plays no part.
    const Case cases[] = {
        {"by difference keeps a sale made meanwhile", 5, 3, 8, 5, 6, "qte=8"},
        {"by difference never below zero", 10, 4, 0, 10, 0, "qte=0"},
        {"by difference of zero changes nothing", 5, 7, 5, 5, 7, "qte=5"},
        {"negative values count as zero", 2, 2, -3, -1, 2, "qte=0"},
        {"absolute", 5, 3, 8, std::nullopt, 8, "qte=8"},
        {"absolute, negative stored as zero", 5, 3, -8, std::nullopt, 0, "qte=0"},
    };
    for (const Case& c : cases) {
        // A new part for each case, so that the version starts at 0 and must be 1 after the one
        // edit.
        PartItemDto part = stored(new_part("Batterie", c.stock_read));
        set_quantity(part.id, c.stock_now);
        part.quantity = c.quantity;
        part.expected_quantity = c.expected;
        part.name = " Batterie S20 ";
        part.buy_price = -20;
        part.sell_price = 1499.5;
        auto saved = part_upsert(db(), part);
        ASSERT_TRUE(saved) << c.label << ": " << saved.error().message;
        EXPECT_EQ(saved->quantity, c.stock_after) << c.label;
        EXPECT_EQ(saved->row_version, 1) << c.label;
        EXPECT_EQ(saved->name, "Batterie S20") << c.label;
        EXPECT_EQ(saved->buy_price, 0.0) << c.label;
        // The details show the record's quantity and the prices as sent.
        EXPECT_EQ(last_audit(), "update|part|" + std::to_string(part.id) + "|" + c.audit_qte +
                                    " achat=-20 vente=1499.5")
            << c.label;
    }
}

// Two different refusals: a live part with another version is a conflict, an unknown or deleted id
// is not found. Neither may change the row or leave an audit entry.
TEST_F(PartsWritesTest, editRefusesAStaleVersionAndAMissingPart) {
    PartItemDto part = stored(new_part("Nappe", 4));
    PartItemDto first = part;
    first.name = "Nappe A";
    ASSERT_TRUE(part_upsert(db(), first));
    // Taken after the accepted edit, which raised the version to 1, so the comparison below also
    // covers the version.
    const std::string after_first = row(part.id);

    // Another station saved meanwhile: this one still holds version 0.
    PartItemDto stale = part;
    stale.name = "Nappe B";
    stale.quantity = 40;
    auto refused = part_upsert(db(), stale);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kPartConflict);
    EXPECT_EQ(row(part.id), after_first);

    PartItemDto unknown = part;
    unknown.id = part.id + 100;
    auto missing = part_upsert(db(), unknown);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, kPartNotFound);

    ASSERT_TRUE(part_delete(db(), part.id));
    PartItemDto deleted = part;
    // 1 is the version the accepted edit left. The deleted part is answered as not found, not as a
    // conflict.
    deleted.row_version = 1;
    auto gone = part_upsert(db(), deleted);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, kPartNotFound);
    EXPECT_EQ(workspace_.row_count("audit_log", "action = 'update'"), 1);
}

TEST_F(PartsWritesTest, quantitiesBeyondTheRangeAreRefusedAndNothingIsStored) {
    PartItemDto part = stored(new_part("Vitre", 0));
    // One below the largest value, so the smallest steps decide: adding 1 fits, adding 2 does not.
    set_quantity(part.id, kMaxPartQuantity - 1);
    const std::string before = row(part.id);

    PartItemDto edit = part;
    edit.name = "Vitre changed";
    edit.quantity = 5;
    // An expected 0 is a present value and selects the change by difference: the stock would grow
    // by 5 - 0 and pass the limit by 4. The changed name must be dropped together with the
    // quantity.
    edit.expected_quantity = 0;
    auto refused = part_upsert(db(), edit);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kStockQuantityOutOfRange);
    EXPECT_EQ(row(part.id), before);
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);

    // One more than the room left. The sum has to be refused before it is stored, because a signed
    // 64-bit overflow has no usable result.
    auto restock = part_restock(db(), part.id, 2, 0, 0, 0);
    ASSERT_FALSE(restock);
    EXPECT_EQ(restock.error().message, kStockQuantityOutOfRange);
    EXPECT_EQ(row(part.id), before);

    // Up to the largest value is fine.
    ASSERT_TRUE(part_restock(db(), part.id, 1, 0, 0, 0));
    EXPECT_EQ(
        workspace_.query_int("SELECT quantity FROM parts WHERE id = " + std::to_string(part.id)),
        kMaxPartQuantity);
}

TEST_F(PartsWritesTest, deleteStampsThePartOnceAndAuditsIt) {
    // Holds the clock at a fixed moment for the length of the test, so the year in the stamp does
    // not depend on the day the test runs.
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413));
    PartItemDto part = stored(new_part("Camera", 1));
    ASSERT_TRUE(part_delete(db(), part.id));
    const std::string stamp =
        workspace_.query_text("SELECT deleted_at FROM parts WHERE id = " + std::to_string(part.id));
    EXPECT_EQ(stamp.substr(0, 4), "2025");
    EXPECT_EQ(last_audit(), "delete|part|" + std::to_string(part.id) + "|");

    // A second deletion finds no live part and is refused like an unknown id, so the part is
    // audited once only.
    auto again = part_delete(db(), part.id);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, kPartNotFound);
    auto never = part_delete(db(), 999);
    ASSERT_FALSE(never);
    EXPECT_EQ(never.error().message, kPartNotFound);
    EXPECT_EQ(workspace_.row_count("audit_log"), 1);

    // Reading by id skips the deleted part as well, and the refusal is the database's own "no
    // rows" message, not kPartNotFound.
    auto read = part_get_row(db(), part.id);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "Query returned no rows");
}

TEST_F(PartsWritesTest, restockAddsStockAndFillsOnlyMissingPrices) {
    PartItemDto part = new_part("Connecteur", 4);
    part.buy_price = 350;
    // A price of 0 counts as missing and may be filled by a restock; the buy price of 350 above is
    // known and must be kept.
    part.sell_price = 0;
    part = stored(part);

    ASSERT_TRUE(part_restock(db(), part.id, 2, 3, 400, 650));
    // The stock goes from 4 to 6 and the supplier from 0 to 3. The offered 400 is ignored because
    // a buy price exists, while the missing selling price takes 650. The version stays 0 and no
    // audit entry is written, unlike an edit.
    EXPECT_EQ(row(part.id), "Connecteur|-|LCD||6|350.0|650.0|-|3|0|0");

    // Negative values are clamped: nothing added, supplier and prices kept.
    ASSERT_TRUE(part_restock(db(), part.id, -5, -1, -1, -1));
    EXPECT_EQ(row(part.id), "Connecteur|-|LCD||6|350.0|650.0|-|3|0|0");
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);

    ASSERT_TRUE(part_delete(db(), part.id));
    auto gone = part_restock(db(), part.id, 2, 3, 400, 650);
    ASSERT_FALSE(gone);
    // A restock has its own not-found message, separate from the one for edits and deletions.
    EXPECT_EQ(gone.error().message, kPartRestockNotFound);
    EXPECT_EQ(
        workspace_.query_int("SELECT quantity FROM parts WHERE id = " + std::to_string(part.id)),
        6);
}

TEST_F(PartsWritesTest, aLostAuditEntryDoesNotFailTheEdit) {
    PartItemDto part = stored(new_part("Haut-parleur", 3));
    // Without its table, writing the audit entry must fail. The edit and the deletion below still
    // have to succeed: the entry is secondary to the stock change.
    workspace_.exec("DROP TABLE audit_log");
    part.quantity = 9;
    auto saved = part_upsert(db(), part);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(saved->quantity, 9);
    ASSERT_TRUE(part_delete(db(), part.id));
}

TEST_F(PartsWritesTest, aFailedReadBackLeavesNothingStored) {
    // A stored price that no reader takes makes the read-back fail: the
    // write it follows must not remain, or a retry would store it twice.
    workspace_.exec(
        "CREATE TRIGGER spoil_insert AFTER INSERT ON parts BEGIN "
        "UPDATE parts SET buy_price = 'x' WHERE id = NEW.id; END");
    // The trigger runs as part of the insert, so the row already holds the text 'x' when
    // part_upsert reads it back. The error names index 6, the position of buy_price in the plain
    // select list.
    auto inserted = part_upsert(db(), new_part("Ecran", 2));
    ASSERT_FALSE(inserted);
    EXPECT_EQ(inserted.error().message, "Invalid column type Text at index: 6, name: buy_price");
    EXPECT_EQ(workspace_.row_count("parts"), 0);
    workspace_.exec("DROP TRIGGER spoil_insert");

    PartItemDto part = stored(new_part("Ecran", 2));
    // Fires only for updates that set name, so its own update of sell_price does not start it
    // again. It is created after the part is stored, which leaves the starting row readable.
    workspace_.exec(
        "CREATE TRIGGER spoil_update AFTER UPDATE OF name ON parts BEGIN "
        "UPDATE parts SET sell_price = 'x' WHERE id = NEW.id; END");
    PartItemDto edit = part;
    edit.name = "Ecran B";
    edit.quantity = 7;
    auto edited = part_upsert(db(), edit);
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().message, "Invalid column type Text at index: 7, name: sell_price");
    // The quantity is still 2 and the version 0: the new stock, the other fields and the version
    // are undone as one.
    EXPECT_EQ(row(part.id), "Ecran|-|LCD||2|1000.0|1500.0|-|0|0|0");
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

// Neither part_insert nor part_restock may open or commit a transaction of its own: SQLite refuses
// a BEGIN inside another, and a commit would put the part beyond the caller's ROLLBACK.
TEST_F(PartsWritesTest, insertForAReceiptWorksInsideTheCallersTransaction) {
    ASSERT_TRUE(db().exec("BEGIN IMMEDIATE"));
    auto id = part_insert(db(), new_part("Lentille", 2));
    ASSERT_TRUE(id) << id.error().message;
    // The restock runs on the same connection, so it sees the part that is not yet committed.
    ASSERT_TRUE(part_restock(db(), *id, 3, 0, 0, 0));
    ASSERT_TRUE(db().exec("ROLLBACK"));
    // Zero rows show that the insert was still pending when the caller gave up, so a failed
    // receipt leaves no part behind.
    EXPECT_EQ(workspace_.row_count("parts"), 0);
}

}  // namespace
}  // namespace tolvane::workspace
