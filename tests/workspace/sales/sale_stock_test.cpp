// The stock a sale moves and its cost of goods, on a real workspace: the
// status word of a good after each change, the refusals of a take in
// their order, the restore that gives nothing back to a missing item, and
// the cost at the current buy price.

#include "workspace/sales/sale_stock.h"

#include <gtest/gtest.h>

#include <string>

#include "sale_test_support.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {
namespace {

// Exercises the three functions that tie a sale to its goods and parts: taking stock, giving it
// back and computing the cost. The tests insert an item, call a function on the workspace's
// database and read the quantity and, for goods, the status word straight from the tables. The
// functions treat the same bad input differently: a take answers an unknown kind or a missing item
// with an error, while a restore succeeds without a change and a cost comes out as 0.
class SaleStockTest : public sale_testing::SalesTest {};

TEST_F(SaleStockTest, aTakeLeavesTheStatusWordOfTheNewStock) {
    struct Case {
        std::int64_t stock;
        std::int64_t sold;
        std::int64_t left;
        std::string status;
    };
    // The word follows from what is left, not from what was sold: 0 is sold out, 1 and 2 are low,
    // and 3 is the lowest stock that counts as available. The last two cases start from the same 4
    // and end on either side of that limit.
    const Case cases[] = {
        {5, 5, 0, "نفد"},
        {3, 1, 2, "كمية منخفضة"},
        {4, 3, 1, "كمية منخفضة"},
        {4, 1, 3, "متوفر"},
    };
    for (const Case& c : cases) {
        // The good starts with the status "?", so a take that left the status alone would be
        // noticed.
        const std::int64_t id = sale_testing::add_good(workspace_, c.stock, 0, "?");
        ASSERT_TRUE(sale_stock_take(workspace_.db(), "good", id, c.sold).ok()) << c.stock;
        EXPECT_EQ(stock_of("goods", id), c.left) << c.stock << "-" << c.sold;
        EXPECT_EQ(good_status(id), c.status) << c.stock << "-" << c.sold;
    }
}

TEST_F(SaleStockTest, aTakeRefusesInOrder) {
    const std::int64_t good = sale_testing::add_good(workspace_, 2);
    const std::int64_t part = sale_testing::add_part(workspace_, 1);
    const std::int64_t negative = sale_testing::add_good(workspace_, -1);
    const std::int64_t gone = sale_testing::add_good(workspace_, 9);
    workspace_.exec("UPDATE goods SET deleted_at = '2024-06-01' WHERE id = " +
                    std::to_string(gone));
    struct Case {
        std::string kind;
        std::int64_t id;
        std::int64_t quantity;
        std::string_view message;
    };
    // The first case has both a bad quantity and a bad kind, which shows that the quantity is
    // checked first. Kinds must match exactly, with no trimming or case folding. The deleted good
    // holds 9 units and is still reported as not found, not as sold.
    const Case cases[] = {
        {"nothing", good, 0, "Invalid sale quantity"},
        {"good", good, -1, "Invalid sale quantity"},
        {"Good", good, 1, "Unsupported source kind"},
        {" good", good, 1, "Unsupported source kind"},
        {"", good, 1, "Unsupported source kind"},
        {"good", 999, 1, "Source good not found"},
        {"good", gone, 1, "Source good not found"},
        {"good", good, 3, "Insufficient stock for selected product"},
        {"good", negative, 1, "Insufficient stock for selected product"},
        {"part", 999, 1, "Source part not found"},
        {"part", part, 2, "Insufficient stock for selected part"},
    };
    for (const Case& c : cases) {
        auto taken = sale_stock_take(workspace_.db(), c.kind, c.id, c.quantity);
        ASSERT_FALSE(taken.ok()) << c.kind << " " << c.quantity;
        EXPECT_EQ(taken.error().message, c.message) << c.kind << " " << c.quantity;
    }
    // Refused takes leave the stock alone; a take of -1 carried out as a subtraction would have
    // added a unit.
    EXPECT_EQ(stock_of("goods", good), 2);
    EXPECT_EQ(stock_of("parts", part), 1);
}

TEST_F(SaleStockTest, aPartMovesOnlyItsQuantity) {
    const std::int64_t part = sale_testing::add_part(workspace_, 3, 40);
    ASSERT_TRUE(sale_stock_take(workspace_.db(), "part", part, 2).ok());
    EXPECT_EQ(stock_of("parts", part), 1);
    // The take left 3 - 2 = 1 and the restore makes it 1 + 5 = 6, so a restore is not limited to
    // what was taken before.
    ASSERT_TRUE(sale_stock_restore(workspace_.db(), "part", part, 5).ok());
    EXPECT_EQ(stock_of("parts", part), 6);
    // Moving stock must not raise the part's row_version; a null there is read as 0.
    EXPECT_EQ(
        integer("SELECT COALESCE(row_version, 0) FROM parts WHERE id = " + std::to_string(part)),
        0);
}

TEST_F(SaleStockTest, aRestoreGivesBackToLiveItemsOnly) {
    const std::int64_t empty = sale_testing::add_good(workspace_, 0, 0, "نفد");
    const std::int64_t negative = sale_testing::add_good(workspace_, -4, 0, "نفد");
    const std::int64_t gone = sale_testing::add_good(workspace_, 1, 0, "كمية منخفضة");
    workspace_.exec("UPDATE goods SET deleted_at = '2024-06-01' WHERE id = " +
                    std::to_string(gone));
    struct Case {
        std::string kind;
        std::int64_t id;
        std::int64_t quantity;
        std::int64_t stock_after;
        std::string status_after;
    };
    // The cases run in order on shared rows. The first brings `empty` from 0 to 2, and the next
    // two expect that same 2, because an unknown kind and a quantity of 0 change nothing. A
    // negative stock is added to as it stands, -4 + 1 = -3, and stays sold out. The deleted good
    // keeps its 1 and its status.
    const Case cases[] = {
        {"good", empty, 2, 2, "كمية منخفضة"}, {"Good", empty, 5, 2, "كمية منخفضة"},
        {"good", empty, 0, 2, "كمية منخفضة"}, {"good", negative, 1, -3, "نفد"},
        {"good", gone, 5, 1, "كمية منخفضة"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sale_stock_restore(workspace_.db(), c.kind, c.id, c.quantity).ok()) << c.kind;
        EXPECT_EQ(stock_of("goods", c.id), c.stock_after) << c.kind << " " << c.quantity;
        EXPECT_EQ(good_status(c.id), c.status_after) << c.kind << " " << c.quantity;
    }
    // An id of 0 is nothing to restore, not an error.
    EXPECT_TRUE(sale_stock_restore(workspace_.db(), "good", 0, 3).ok());
}

TEST_F(SaleStockTest, aRestoreBeyondTheIntegerRangeIsRefused) {
    // The largest 64-bit integer is 9223372036854775807, which leaves room for 7 more units, so
    // adding 10 would overflow. The restore must refuse and keep the old stock.
    const std::int64_t good = sale_testing::add_good(workspace_, 9223372036854775800, 0);
    auto restored = sale_stock_restore(workspace_.db(), "good", good, 10);
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().message, kStockQuantityOutOfRange);
    EXPECT_EQ(stock_of("goods", good), 9223372036854775800);
}

TEST_F(SaleStockTest, costIsQuantityTimesTheCurrentBuyPrice) {
    const std::int64_t good = sale_testing::add_good(workspace_, 5, 1234.567);
    const std::int64_t cheap = sale_testing::add_good(workspace_, 5, -5);
    const std::int64_t part = sale_testing::add_part(workspace_, 5, 80);
    const std::int64_t gone = sale_testing::add_part(workspace_, 5, 80);
    workspace_.exec("DELETE FROM parts WHERE id = " + std::to_string(gone));
    struct Case {
        std::string kind;
        std::int64_t id;
        std::int64_t quantity;
        double cost;
    };
    // The cost is not rounded: 3 x 1234.567 gives 3703.701. Unlike in a take, the kind is trimmed,
    // so " good " finds its price. A negative buy price counts as 0, and a removed part, an
    // unknown kind, a zero quantity and a zero id also give a successful 0.
    const Case cases[] = {
        {"good", good, 3, 3 * 1234.567},
        {" good ", good, 1, 1234.567},
        {"good", cheap, 3, 0},
        {"part", part, 2, 160},
        {"part", gone, 2, 0},
        {"other", good, 2, 0},
        {"good", good, 0, 0},
        {"good", 0, 2, 0},
    };
    for (const Case& c : cases) {
        auto cost = sale_cogs_compute(workspace_.db(), c.kind, c.id, c.quantity);
        ASSERT_TRUE(cost.ok()) << c.kind;
        EXPECT_DOUBLE_EQ(*cost, c.cost) << c.kind << " " << c.quantity;
    }
}

}  // namespace
}  // namespace tolvane::workspace
