// The stock writes that goods and parts share, each case run on both
// tables through their owners' descriptors: the stock of an edit (absolute
// or by difference), the absolute stock another area sets, the restock
// with its fill-an-empty-price rule, the refusals, and the status word that
// goods keep beside their stock.

#include "workspace/goods/stock_writes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "workspace/goods/goods.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/parts/parts_stock.h"

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Runs the shared stock writes against a workspace database and compares what they leave in the
// row. Each test loops over kTables, so the same steps run with the goods and the parts
// descriptor: add_row inserts a row, the call under test changes or refuses it, and row and status
// read the columns back as text. Goods rows start with the status "x", so a word computed by the
// write can be told from one it never touched. Rows pile up within a test, so checks go by the id
// that add_row returned.
constexpr std::int64_t kMaxQuantity = std::numeric_limits<std::int64_t>::max();

class StockWritesTest : public testing::WorkspaceTest {
  protected:
    db::Connection& db() { return workspace_.db(); }

    // A live row of `table` with stock, prices and supplier, status "x".
    std::int64_t add_row(const StockTable& table, std::int64_t quantity, double buy = 0,
                         double sell = 0, std::int64_t supplier = 0) {
        // std::to_string writes a double with six decimals, so 500 goes in as 500.000000; row
        // later shows it as 500.0.
        const std::string values = std::to_string(quantity) + ", " + std::to_string(buy) + ", " +
                                   std::to_string(sell) + ", " + std::to_string(supplier);
        if (table.table == "goods") {
            workspace_.exec(
                "INSERT INTO goods (product_name, brand, model, category, status, date, "
                "quantity, buy_price, sell_price, supplier_id) "
                "VALUES ('A52', 'Samsung', 'A52', 'هاتف', 'x', '2025-03-01', " +
                values + ")");
        } else {
            workspace_.exec(
                "INSERT INTO parts (name, quantity, buy_price, sell_price, supplier_id) "
                "VALUES ('Ecran', " +
                values + ")");
        }
        // Relies on the new row having the highest id. Rows marked by remove stay in the table and
        // still count here.
        return workspace_.query_int("SELECT MAX(id) FROM " + std::string(table.table));
    }
    void remove(const StockTable& table, std::int64_t id) {
        workspace_.exec("UPDATE " + std::string(table.table) +
                        " SET deleted_at = '2025-01-01' WHERE id = " + std::to_string(id));
    }
    // "quantity|buy|sell|supplier|row_version"
    std::string row(const StockTable& table, std::int64_t id) {
        // One joined string lets a single comparison cover the stock, both prices, the supplier
        // and row_version. In SQL, || with a NULL gives NULL, so none of these columns may be
        // NULL.
        return workspace_.query_text(
            "SELECT quantity || '|' || buy_price || '|' || sell_price || '|' || supplier_id || "
            "'|' || row_version FROM " +
            std::string(table.table) + " WHERE id = " + std::to_string(id));
    }
    // The status word for goods, "" for parts (which keep none).
    std::string status(const StockTable& table, std::int64_t id) {
        // A null status_word marks a table without a status column to check, so the query below
        // can name goods directly.
        if (table.status_word == nullptr) return "";
        return workspace_.query_text("SELECT status FROM goods WHERE id = " + std::to_string(id));
    }
    // Takes the word from good_status_for_quantity, so the tests check that a write stores what
    // the rule gives, not how the word is spelled.
    static std::string expected_status(const StockTable& table, std::int64_t stock) {
        if (table.status_word == nullptr) return "";
        return std::string(good_status_for_quantity(stock));
    }
};

const StockTable* const kTables[] = {&kGoodsStock, &kPartsStock};

// Turns success into "ok" so that a failed comparison prints the refusal message.
std::string outcome(const Status<CommandError>& status) {
    return status ? std::string("ok") : status.error().message;
}

TEST_F(StockWritesTest, anEditSetsTheStockAbsolutelyOrByTheDifference) {
    struct Case {
        std::string label;
        std::int64_t stock_now;
        std::int64_t quantity;
        // Without a value the quantity is stored as sent. With one, it is the stock the editor
        // started from, and only the difference is applied.
        std::optional<std::int64_t> expected;
        std::string result;
        std::int64_t stock_after;
    };
    // By difference, the result is stock_now + (quantity - expected): 3 + (8 - 5) = 6, and 4 + (0
    // - 10) = -6 is stored as 0. Negative inputs become 0 before the subtraction: -3 and -1 give 2
    // + (0 - 0) = 2, where the raw values would give 2 - 2 = 0. The last case would reach one
    // above the largest 64-bit value.
    const Case cases[] = {
        {"absolute", 3, 8, std::nullopt, "ok", 8},
        {"absolute, negative stored as zero", 3, -8, std::nullopt, "ok", 0},
        {"by difference keeps a sale made meanwhile", 3, 8, 5, "ok", 6},
        {"by difference never below zero", 4, 0, 10, "ok", 0},
        {"negative values count as zero", 2, -3, -1, "ok", 2},
        {"a sum beyond the range is refused", kMaxQuantity - 1, 5, 3,
         std::string(kStockQuantityOutOfRange), kMaxQuantity - 1},
    };
    for (const StockTable* table : kTables) {
        for (const Case& c : cases) {
            const std::string label = std::string(table->table) + ": " + c.label;
            const std::int64_t id = add_row(*table, c.stock_now);
            auto stock = stock_edit_quantity(db(), *table, id, c.quantity, c.expected);
            ASSERT_EQ(stock ? std::string("ok") : stock.error().message, c.result) << label;
            if (stock) {
                EXPECT_EQ(*stock, c.stock_after) << label;
            }
            // The trailing 0 is row_version: a stock edit leaves it, the prices and the supplier
            // alone.
            EXPECT_EQ(row(*table, id), std::to_string(c.stock_after) + "|0.0|0.0|0|0") << label;
            // A refused edit writes nothing, the status word included.
            EXPECT_EQ(status(*table, id), stock ? expected_status(*table, c.stock_after)
                                                : (table->status_word ? "x" : ""))
                << label;
        }
    }
}

TEST_F(StockWritesTest, anAbsoluteStockIsStoredWithItsStatusWord) {
    for (const StockTable* table : kTables) {
        const std::string label(table->table);
        const std::int64_t id = add_row(*table, 5);
        const std::int64_t gone = add_row(*table, 5);
        remove(*table, gone);
        // Going through 0 between two positive stocks shows that the status word follows the stock
        // both down and back up.
        for (const std::int64_t quantity : {std::int64_t{1}, std::int64_t{0}, std::int64_t{7}}) {
            ASSERT_EQ(outcome(stock_quantity_set(db(), *table, id, quantity)), "ok") << label;
            EXPECT_EQ(row(*table, id), std::to_string(quantity) + "|0.0|0.0|0|0") << label;
            EXPECT_EQ(status(*table, id), expected_status(*table, quantity)) << label;
        }
        // The id alone is looked at; a missing one changes nothing.
        ASSERT_EQ(outcome(stock_quantity_set(db(), *table, gone, 2)), "ok") << label;
        EXPECT_EQ(row(*table, gone), "2|0.0|0.0|0|0") << label;
        // No row has the id 999; an update that touches no row still reports success.
        ASSERT_EQ(outcome(stock_quantity_set(db(), *table, 999, 2)), "ok") << label;
    }
}

TEST_F(StockWritesTest, aRestockAddsTheStockAndFillsOnlyAnEmptyPriceOrSupplier) {
    struct Case {
        std::string label;
        std::int64_t quantity;
        std::int64_t supplier;
        double buy;
        double sell;
        std::string row_after;  // from a row "2|0.0|500.0|1|0"
    };
    // The starting row has an empty buy price, a sell price of 500 and supplier 1. In the first
    // case 2 + 3 = 5, the buy price 0 takes 400, the 650 sent is dropped because 500 is already
    // set, and supplier 0 keeps supplier 1.
    const Case cases[] = {
        {"an empty buy price is filled, a set one kept", 3, 0, 400, 650, "5|400.0|500.0|1|0"},
        {"a supplier above 0 replaces the old one", 1, 3, 0, 0, "3|0.0|500.0|3|0"},
        {"values below zero count as zero", -5, -1, -1, -1, "2|0.0|500.0|1|0"},
    };
    for (const StockTable* table : kTables) {
        for (const Case& c : cases) {
            const std::string label = std::string(table->table) + ": " + c.label;
            const std::int64_t id = add_row(*table, 2, 0, 500, 1);
            ASSERT_EQ(
                outcome(stock_restock(db(), *table, id, c.quantity, c.supplier, c.buy, c.sell)),
                "ok")
                << label;
            EXPECT_EQ(row(*table, id), c.row_after) << label;
            // The text before the first bar is the expected stock, 5 in "5|400.0|500.0|1|0", from
            // which the status word is derived.
            const std::int64_t stock = std::stoll(c.row_after.substr(0, c.row_after.find('|')));
            EXPECT_EQ(status(*table, id), expected_status(*table, stock)) << label;
        }
    }
}

TEST_F(StockWritesTest, aRestockIsRefusedForNoLiveRowOrASumBeyondTheRange) {
    for (const StockTable* table : kTables) {
        const std::string label(table->table);
        const std::int64_t gone = add_row(*table, 2);
        remove(*table, gone);
        EXPECT_EQ(outcome(stock_restock(db(), *table, gone, 1, 0, 0, 0)), table->restock_not_found)
            << label;
        EXPECT_EQ(outcome(stock_restock(db(), *table, 999, 1, 0, 0, 0)), table->restock_not_found)
            << label;
        EXPECT_EQ(row(*table, gone), "2|0.0|0.0|0|0") << label;

        const std::int64_t full = add_row(*table, kMaxQuantity - 1);
        // One below the maximum plus 2 does not fit, and supplier and prices are sent along to see
        // whether they get through.
        EXPECT_EQ(outcome(stock_restock(db(), *table, full, 2, 4, 100, 100)),
                  kStockQuantityOutOfRange)
            << label;
        // The refusal is all or nothing: the empty prices and supplier stay empty although 100,
        // 100 and 4 were sent.
        EXPECT_EQ(row(*table, full), std::to_string(kMaxQuantity - 1) + "|0.0|0.0|0|0") << label;
        // Adding 1 lands exactly on the maximum, which is still accepted.
        EXPECT_EQ(outcome(stock_restock(db(), *table, full, 1, 0, 0, 0)), "ok") << label;
        EXPECT_EQ(row(*table, full), std::to_string(kMaxQuantity) + "|0.0|0.0|0|0") << label;
    }
    // Each owner names its own refusal.
    EXPECT_EQ(kGoodsStock.restock_not_found, "Produit introuvable pour réapprovisionnement.");
    EXPECT_EQ(kPartsStock.restock_not_found, "Pièce introuvable pour réapprovisionnement.");
}

TEST_F(StockWritesTest, aStockThatIsNotAnIntegerFailsTheRead) {
    for (const StockTable* table : kTables) {
        const std::int64_t id = add_row(*table, 2);
        // SQLite keeps text that does not look like a number as text even in an integer column, so
        // this puts a wrongly typed value in the row.
        workspace_.exec("UPDATE " + std::string(table->table) +
                        " SET quantity = 'beaucoup' WHERE id = " + std::to_string(id));
        auto stock = stock_read(db(), *table, id);
        ASSERT_FALSE(stock) << table->table;
        EXPECT_NE(stock.error().message.find("Invalid column type Text"), std::string::npos)
            << stock.error().message;
        // A missing row is an error of its own here, unlike in stock_quantity_set, which accepts
        // an unknown id.
        auto missing = stock_read(db(), *table, 999);
        ASSERT_FALSE(missing) << table->table;
        EXPECT_EQ(missing.error().message, "Query returned no rows");
    }
}

}  // namespace
}  // namespace tolvane::workspace
