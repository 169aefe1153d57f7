// The goods writes on a real workspace: insert with its clamps and words,
// the edit under its row version (conflict against not found), the stock
// by difference or absolutely, the audit entries, the read-back inside the
// transaction, audit failures inside the edit, the delete and the restock
// with its refusal of a stock out of range.

#include "workspace/goods/goods.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// The exact text of the refusal when an edit names a live good under a row version the row no
// longer has. A missing or deleted good gets "Good not found" instead, so the edit tests compare
// whole messages.
constexpr std::string_view kConflict =
    "Cette marchandise a été modifiée par un autre poste. Rechargez la liste puis réessayez.";

// Each text that the insert test expects back is padded with spaces or a tab, so an untrimmed
// column shows up. The category is an alias that has to become another word, while status and
// supplier_name hold values that must not come back from the store. The default quantity of 5 lies
// above the low-stock range.
GoodsItemDto new_good(std::int64_t quantity = 5) {
    GoodsItemDto good;
    good.product_name = "  Galaxy A52 ";
    good.brand = "Samsung\t";
    good.model = " A52";
    good.category = " هواتف ";
    good.quantity = quantity;
    good.buy_price = 1200;
    good.sell_price = 1500.5;
    good.barcode = " 6901234 ";
    good.imei = " 35-000 ";
    good.status = "ignored";
    good.color = " noir ";
    good.battery_health = " 90% ";
    good.date = " 2025-03-01 ";
    good.supplier_id = 2;
    good.supplier_name = "not stored";
    return good;
}

// The helpers read the tables with plain SQL, so a test can compare what a call returned with what
// the row really holds.
class GoodsWritesTest : public tolvane::testing::WorkspaceTest {
  protected:
    db::Connection& db() { return workspace_.db(); }

    // Id 0 makes good_upsert insert, whereas the edit tests pass the stored id. A failure is
    // thrown because the ASSERT macros need a function returning void; the exception then fails
    // the calling test with the store's message.
    GoodsItemDto insert(GoodsItemDto good) {
        good.id = 0;
        auto stored = good_upsert(db(), std::move(good));
        if (!stored) throw std::runtime_error("insert: " + stored.error().message);
        return std::move(stored).value();
    }
    // There is no filter on deleted_at, so this also reads the stock of a deleted good.
    std::int64_t stock(std::int64_t id) {
        return workspace_.query_int("SELECT quantity FROM goods WHERE id = " + std::to_string(id));
    }
    // A column name cannot be bound as an SQL parameter, so it is pasted into the query. Callers
    // pass literals from the test code.
    std::string column(std::int64_t id, std::string_view name) {
        return workspace_.query_text("SELECT " + std::string(name) +
                                     " FROM goods WHERE id = " + std::to_string(id));
    }
    // Counts entries for goods as a whole, not for one id, so expected counts must cover each good
    // the test has touched.
    std::int64_t audit_rows(std::string_view action) {
        return workspace_.row_count("audit_log",
                                    "entity = 'good' AND action = '" + std::string(action) + "'");
    }
};

TEST_F(GoodsWritesTest, insertStoresTrimmedTextsCategoryWordAndStatusOfTheQuantity) {
    const GoodsItemDto stored = insert(new_good(5));
    EXPECT_GT(stored.id, 0);
    EXPECT_EQ(stored.product_name, "Galaxy A52");
    EXPECT_EQ(stored.brand, "Samsung");
    EXPECT_EQ(stored.model, "A52");
    EXPECT_EQ(stored.category, "هاتف");
    // Reading the column itself shows that the category word is converted when written, not merely
    // when the row is read back.
    EXPECT_EQ(column(stored.id, "category"), "هاتف");
    EXPECT_EQ(stored.quantity, 5);
    EXPECT_EQ(stored.status, "متوفر");
    EXPECT_EQ(stored.barcode, "6901234");
    EXPECT_EQ(stored.imei, "35-000");
    EXPECT_EQ(stored.battery_health, "90%");
    EXPECT_EQ(stored.date, "2025-03-01");
    EXPECT_EQ(stored.supplier_id, 2);
    // The good is sent with a supplier name, but just the supplier id is kept; the name comes back
    // empty.
    EXPECT_EQ(stored.supplier_name, "");
    // A new row starts at version 0. This is the version a first edit has to present.
    EXPECT_EQ(stored.row_version, 0);
    EXPECT_EQ(audit_rows("update"), 0);
}

TEST_F(GoodsWritesTest, insertClampsQuantityPricesAndSupplierAndRefusesNothing) {
    struct Case {
        std::int64_t quantity;
        double buy;
        std::int64_t supplier;
        std::int64_t stored_quantity;
        double stored_buy;
        std::int64_t stored_supplier;
        std::string_view status;
    };
    // Negative quantity, buy price and supplier id each become 0 instead of failing the insert.
    // The quantities also walk the status limits: -2 is stored as 0 and counts as out, 1 and 2 are
    // low, 3 is available.
    const Case cases[] = {
        {-2, -100, -3, 0, 0, 0, "نفد"},
        {1, 0, 0, 1, 0, 0, "كمية منخفضة"},
        {2, 5, 4, 2, 5, 4, "كمية منخفضة"},
        {3, 9.5, 1, 3, 9.5, 1, "متوفر"},
    };
    for (const Case& c : cases) {
        GoodsItemDto good = new_good(c.quantity);
        good.buy_price = c.buy;
        good.supplier_id = c.supplier;
        // A blank name is accepted too and is stored as an empty text after trimming.
        good.product_name = "   ";
        const GoodsItemDto stored = insert(good);
        EXPECT_EQ(stored.quantity, c.stored_quantity) << c.quantity;
        EXPECT_EQ(stored.buy_price, c.stored_buy) << c.quantity;
        EXPECT_EQ(stored.supplier_id, c.stored_supplier) << c.quantity;
        EXPECT_EQ(stored.status, c.status) << c.quantity;
        EXPECT_EQ(stored.product_name, "") << c.quantity;
    }
}

// With expected_quantity set, the edit adds quantity minus expected to the stock now in the row,
// so sales made meanwhile are kept. Without it, quantity replaces the stock.
TEST_F(GoodsWritesTest, editAppliesTheStockAbsolutelyOrByDifference) {
    struct Case {
        std::string_view name;
        std::int64_t stock_before;  // what other operations left meanwhile
        std::int64_t quantity;
        std::optional<std::int64_t> expected;
        std::int64_t stock_after;
        std::string_view status;
    };
    // First row: 8 - 5 = 3 is added to the current 3, giving 6. Third row: 0 - 10 = -10 on a stock
    // of 4 would give -6 and is stored as 0. Fifth row: expected -9 is read as 0, so 1 - 0 = 1 is
    // added to 1, giving 2. The last row changes no stock, yet still renews the status and raises
    // the version.
    const Case cases[] = {
        {"difference kept what others took", 3, 8, 5, 6, "متوفر"},
        {"absolute", 3, 8, std::nullopt, 8, "متوفر"},
        {"difference never below 0", 4, 0, 10, 0, "نفد"},
        {"negative quantity stored as 0", 4, -5, std::nullopt, 0, "نفد"},
        {"negative expected counts as 0", 1, 1, -9, 2, "كمية منخفضة"},
        {"zero difference still runs", 2, 5, 5, 2, "كمية منخفضة"},
    };
    for (const Case& c : cases) {
        GoodsItemDto stored = insert(new_good(5));
        // This direct update leaves row_version at 0, so the edit below still passes its version
        // check although the stock has moved. The word 'stale' shows whether the edit rewrites the
        // status.
        workspace_.exec("UPDATE goods SET quantity = " + std::to_string(c.stock_before) +
                        ", status = 'stale' WHERE id = " + std::to_string(stored.id));
        stored.quantity = c.quantity;
        stored.expected_quantity = c.expected;
        // The status sent by the caller must have no effect; in the rows ending at 0, for example,
        // the result has to be the out-of-stock word instead.
        stored.status = "متوفر";
        auto edited = good_upsert(db(), stored);
        ASSERT_TRUE(edited) << c.name << ": " << edited.error().message;
        EXPECT_EQ(edited->quantity, c.stock_after) << c.name;
        EXPECT_EQ(edited->status, c.status) << c.name;
        EXPECT_EQ(edited->row_version, 1) << c.name;
        EXPECT_EQ(stock(stored.id), c.stock_after) << c.name;
    }
}

TEST_F(GoodsWritesTest, editWritesTheRowAndItsAuditEntry) {
    GoodsItemDto stored = insert(new_good(1));
    stored.product_name = " Galaxy A53 ";
    stored.category = "كرت الشاشة";
    // The negative price is stored as 0, but the audit entry keeps the number as it was sent,
    // hence achat=-20 in the expected details below.
    stored.buy_price = -20;
    stored.sell_price = 1499.5;
    stored.quantity = 3;
    stored.supplier_id = -1;
    auto edited = good_upsert(db(), stored);
    ASSERT_TRUE(edited) << edited.error().message;
    EXPECT_EQ(edited->product_name, "Galaxy A53");
    EXPECT_EQ(edited->category, "كرت شاشة");
    EXPECT_EQ(edited->buy_price, 0.0);
    EXPECT_EQ(edited->supplier_id, 0);
    EXPECT_EQ(edited->status, "متوفر");
    EXPECT_EQ(workspace_.query_text("SELECT details FROM audit_log WHERE action = 'update'"),
              "qte=3 achat=-20 vente=1499.5");
    EXPECT_EQ(workspace_.query_int("SELECT entity_id FROM audit_log WHERE action = 'update'"),
              stored.id);

    // A second edit needs the new version.
    edited->buy_price = 1200;
    edited->sell_price = 1500.5;
    // The object returned by the first edit carries version 1, so passing it back satisfies the
    // check and the row moves to 2. Passing the older copy, still at version 0, would be a
    // conflict.
    auto again = good_upsert(db(), *edited);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(again->row_version, 2);
    // Two update entries exist by now, so the newest is sorted first for this single-value read.
    EXPECT_EQ(workspace_.query_text(
                  "SELECT details FROM audit_log WHERE action = 'update' ORDER BY id DESC"),
              "qte=3 achat=1200 vente=1500.5");
}

TEST_F(GoodsWritesTest, editTellsAConflictFromAMissingGoodAndChangesNothing) {
    GoodsItemDto stored = insert(new_good(5));
    // The edit goes through a copy so that stored keeps version 0 while the row moves to 1. The
    // cases below use stored as the outdated view of another station.
    GoodsItemDto moved = stored;
    ASSERT_TRUE(good_upsert(db(), moved));  // another station's edit: version 1

    GoodsItemDto deleted = insert(new_good(5));
    ASSERT_TRUE(good_delete(db(), deleted.id));

    struct Case {
        std::string_view name;
        std::int64_t id;
        std::int64_t row_version;
        std::string_view message;
    };
    // The version must be equal, not just recent enough: with the row at 1, both 0 and 7 are
    // conflicts. A deleted good is reported as not found, like an id that was never given out.
    const Case cases[] = {
        {"older version of a live good", stored.id, 0, kConflict},
        {"newer version of a live good", stored.id, 7, kConflict},
        {"deleted good", deleted.id, 0, "Good not found"},
        {"no such id", 999, 0, "Good not found"},
    };
    for (const Case& c : cases) {
        GoodsItemDto edit = stored;
        edit.id = c.id;
        edit.row_version = c.row_version;
        // A quantity of 2 would change both the stock and the status word, so a write that slipped
        // through would show in the checks after the loop.
        edit.quantity = 2;
        auto result = good_upsert(db(), edit);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
    }
    EXPECT_EQ(stock(stored.id), 5);
    EXPECT_EQ(column(stored.id, "status"), "متوفر");
    EXPECT_EQ(workspace_.query_int("SELECT row_version FROM goods WHERE id = " +
                                   std::to_string(stored.id)),
              1);
    // The single entry comes from the edit that raised the version to 1; the four refused edits
    // add none.
    EXPECT_EQ(audit_rows("update"), 1);
    // A refused edit must close its transaction, or the next write on this connection could not
    // begin its own.
    EXPECT_FALSE(db().in_transaction());
}

TEST_F(GoodsWritesTest, aStockChangeOutOfRangeIsRefusedAndNothingStored) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    GoodsItemDto stored = insert(new_good(5));
    // Two units below the largest 64-bit value, so that a change of 2 just fits and a change of 3
    // does not.
    workspace_.exec("UPDATE goods SET quantity = " + std::to_string(kMax - 2) +
                    " WHERE id = " + std::to_string(stored.id));
    GoodsItemDto edit = stored;
    edit.product_name = "changed";
    edit.quantity = 10;
    // Expecting 0 makes this an edit by difference, adding 10 to the stock. As an absolute
    // quantity, 10 would be in range and nothing would be refused.
    edit.expected_quantity = 0;
    auto result = good_upsert(db(), edit);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, kStockQuantityOutOfRange);
    EXPECT_EQ(stock(stored.id), kMax - 2);
    // The refusal covers the whole edit: the new name, valid in itself, is not stored either.
    EXPECT_EQ(column(stored.id, "product_name"), "Galaxy A52");
    EXPECT_EQ(audit_rows("update"), 0);

    auto restocked = good_restock(db(), stored.id, 3, 0, 0, 0);
    ASSERT_FALSE(restocked);
    EXPECT_EQ(restocked.error().message, kStockQuantityOutOfRange);
    EXPECT_EQ(stock(stored.id), kMax - 2);

    // The limit itself is still allowed: (max - 2) + 2 is exactly the maximum.
    ASSERT_TRUE(good_restock(db(), stored.id, 2, 0, 0, 0));
    EXPECT_EQ(stock(stored.id), kMax);
}

// A stored good that its reader refuses: the read-back fails inside the
// transaction, so the write it reads back is not kept.
TEST_F(GoodsWritesTest, aFailedReadBackUndoesTheWrite) {
    // The trigger turns the name of a fresh row into a blob, which the row reader rejects as a
    // text. The INSERT itself succeeds, so the failure arises in the read-back.
    workspace_.exec(
        "CREATE TEMP TRIGGER spoil_new AFTER INSERT ON main.goods BEGIN "
        "UPDATE goods SET product_name = X'00' WHERE id = NEW.id; END");
    // Called directly because the insert helper would throw on the failure expected here.
    auto inserted = good_upsert(db(), new_good(5));
    ASSERT_FALSE(inserted);
    EXPECT_EQ(inserted.error().message, "Invalid column type Blob at index: 1, name: product_name");
    EXPECT_EQ(workspace_.row_count("goods"), 0);
    // The trigger has to go before the second half, whose setup needs an insert that succeeds.
    workspace_.exec("DROP TRIGGER spoil_new");

    GoodsItemDto stored = insert(new_good(5));
    // The trigger fires when an UPDATE sets status, which the edit does. Its own update sets just
    // brand and so does not fire it again.
    workspace_.exec(
        "CREATE TEMP TRIGGER spoil_edit AFTER UPDATE OF status ON main.goods BEGIN "
        "UPDATE goods SET brand = X'00' WHERE id = NEW.id; END");
    stored.quantity = 1;
    auto edited = good_upsert(db(), stored);
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().message, "Invalid column type Blob at index: 2, name: brand");
    EXPECT_EQ(stock(stored.id), 5);
    // No id is needed: the first insert was rolled back, so the table holds this one row.
    EXPECT_EQ(workspace_.query_int("SELECT row_version FROM goods"), 0);
    EXPECT_EQ(audit_rows("update"), 0);
}

TEST_F(GoodsWritesTest, auditFailureInsideTheEditStopsItOnlyWhenTheTransactionIsGone) {
    GoodsItemDto stored = insert(new_good(5));

    // An entry that cannot be written: the edit goes on without it.
    workspace_.exec(
        "CREATE TEMP TRIGGER refuse_entry BEFORE INSERT ON main.audit_log BEGIN "
        "SELECT RAISE(ABORT, 'audit refused'); END");
    // RAISE(ABORT) undoes the audit INSERT alone and leaves the transaction open, so the edit can
    // still commit stock 4 without an entry.
    stored.quantity = 4;
    auto edited = good_upsert(db(), stored);
    ASSERT_TRUE(edited) << edited.error().message;
    EXPECT_EQ(stock(stored.id), 4);
    EXPECT_EQ(audit_rows("update"), 0);
    workspace_.exec("DROP TRIGGER refuse_entry");

    // A failure that took the whole transaction with it: the edit fails.
    workspace_.exec(
        "CREATE TEMP TRIGGER drop_tx BEFORE INSERT ON main.audit_log BEGIN "
        "SELECT RAISE(ROLLBACK, 'disk gone'); END");
    // RAISE(ROLLBACK) ends the whole transaction, taking the row's changes with it. Reporting
    // success would then be false, so the edit must return the audit error. The object still
    // carries the valid version 1, which rules out a conflict as the cause.
    edited->quantity = 9;
    auto lost = good_upsert(db(), *edited);
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error().message, "audit_log: disk gone");
    EXPECT_EQ(stock(stored.id), 4);
    // Version 1 is left from the first edit; the raise to 2 was lost with the transaction.
    EXPECT_EQ(workspace_.query_int("SELECT row_version FROM goods"), 1);
    EXPECT_FALSE(db().in_transaction());
}

TEST_F(GoodsWritesTest, getReadsOnlyLiveGoods) {
    const GoodsItemDto stored = insert(new_good(5));
    auto got = good_get(db(), stored.id);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->product_name, "Galaxy A52");
    EXPECT_EQ(got->supplier_name, "");

    ASSERT_TRUE(good_delete(db(), stored.id));
    // A deleted good and an unknown id give the same answer. The braces around 999 give both list
    // elements one type, which the loop's initializer list requires.
    for (std::int64_t id : {stored.id, std::int64_t{999}}) {
        auto missing = good_get(db(), id);
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().message, "Query returned no rows");
    }
}

TEST_F(GoodsWritesTest, deleteStampsTheLocalTimeOnceAndAuditsIt) {
    // In POSIX zone notation the sign is reversed: CET-1 is one hour ahead of UTC. It names no
    // daylight rule, so the offset is +01:00 all year.
    tolvane::testing::ScopedTimeZone tz("CET-1");
    // The pinned instant is 09:26:53 UTC on 14 March 2025, so the stamp must read 10:26:53+01:00.
    // Zone and clock are both set before the delete, which takes its time from them.
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413));
    const GoodsItemDto stored = insert(new_good(5));
    ASSERT_TRUE(good_delete(db(), stored.id));
    EXPECT_EQ(column(stored.id, "deleted_at"), "2025-03-14T10:26:53+01:00");
    EXPECT_EQ(audit_rows("delete"), 1);
    EXPECT_EQ(workspace_.query_text("SELECT details FROM audit_log WHERE action = 'delete'"), "");

    // Deleting again is an error, not a silent success, and it must add no second audit entry.
    for (std::int64_t id : {stored.id, std::int64_t{999}}) {
        auto again = good_delete(db(), id);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().message, "Good not found");
    }
    EXPECT_EQ(audit_rows("delete"), 1);
    EXPECT_EQ(column(stored.id, "deleted_at"), "2025-03-14T10:26:53+01:00");
}

TEST_F(GoodsWritesTest, restockAddsSetsTheSupplierAndFillsOnlyMissingPrices) {
    struct Case {
        std::string_view name;
        std::int64_t quantity;
        std::int64_t supplier;
        double buy;
        double sell;
        std::int64_t stock_after;
        std::int64_t supplier_after;
        double buy_after;
        double sell_after;
        std::string_view status;
    };
    // Each starts from stock 1, buy price 0, sell price 1100, supplier 2.
    const Case cases[] = {
        {"receipt line", 4, 7, 900, 0, 5, 7, 900, 1100, "متوفر"},
        {"supplier 0 keeps the stored one", 1, 0, 0, 50, 2, 2, 0, 1100, "كمية منخفضة"},
        {"negative quantity adds nothing", -3, -1, -5, -5, 1, 2, 0, 1100, "كمية منخفضة"},
    };
    for (const Case& c : cases) {
        GoodsItemDto good = new_good(1);
        good.buy_price = 0;
        good.sell_price = 1100;
        const GoodsItemDto stored = insert(good);
        // Even a restock that adds nothing must replace this word with the status matching the
        // stock.
        workspace_.exec("UPDATE goods SET status = 'stale' WHERE id = " +
                        std::to_string(stored.id));
        auto restocked = good_restock(db(), stored.id, c.quantity, c.supplier, c.buy, c.sell);
        ASSERT_TRUE(restocked) << c.name << ": " << restocked.error().message;
        auto after = good_get_row(db(), stored.id);
        ASSERT_TRUE(after) << c.name;
        EXPECT_EQ(after->quantity, c.stock_after) << c.name;
        EXPECT_EQ(after->supplier_id, c.supplier_after) << c.name;
        EXPECT_EQ(after->buy_price, c.buy_after) << c.name;
        EXPECT_EQ(after->sell_price, c.sell_after) << c.name;
        EXPECT_EQ(after->status, c.status) << c.name;
        // A restock does not raise the version, so an edit form opened before it can still be
        // saved. Sending expected_quantity with that edit keeps the received units.
        EXPECT_EQ(after->row_version, 0) << c.name;
    }
    // The whole audit table is empty: neither inserting nor restocking a good writes an entry.
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

TEST_F(GoodsWritesTest, restockAndInsertWorkInsideTheCallersTransaction) {
    const GoodsItemDto stored = insert(new_good(1));
    // A restock needs a live good. For a deleted or unknown one it fails with its own French
    // message, not the "Good not found" of edit and delete.
    ASSERT_TRUE(good_delete(db(), stored.id));
    auto gone = good_restock(db(), stored.id, 1, 0, 0, 0);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, "Produit introuvable pour réapprovisionnement.");
    auto none = good_restock(db(), 999, 1, 0, 0, 0);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "Produit introuvable pour réapprovisionnement.");

    {
        // SQLite does not nest BEGIN, so good_insert and good_restock have to work within a
        // transaction the caller already holds and leave the commit to it.
        auto tx = db::Transaction::begin_immediate(db());
        ASSERT_TRUE(tx);
        auto id = good_insert(db(), new_good(2));
        ASSERT_TRUE(id);
        ASSERT_TRUE(good_restock(db(), *id, 3, 0, 0, 0));
        // The same connection sees its own uncommitted writes: 2 inserted plus 3 restocked.
        EXPECT_EQ(stock(*id), 5);
        // Dropped without commit: the receipt's transaction decides.
    }
    // The good deleted at the start still has its row, so the count is limited to goods without a
    // deletion stamp. Zero means the insert was rolled back.
    EXPECT_EQ(workspace_.row_count("goods", "COALESCE(deleted_at, '') = ''"), 0);
}

}  // namespace
}  // namespace tolvane::workspace
