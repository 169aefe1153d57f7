// The part stock that other areas move: a part found by id or by its
// oldest live name, its quantity stored, and its buy price found by id or
// as the highest of its name, on a real workspace.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "workspace/parts/parts_stock.h"

#include "support/shared_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

class PartsStockTest : public testing::WorkspaceTest {
  protected:
    db::Connection& db() { return workspace_.db(); }

    std::int64_t add_part(const std::string& name, std::int64_t quantity, double buy_price = 0,
                          bool deleted = false) {
        return testing::insert_part(workspace_, name, quantity, buy_price, deleted);
    }
    // Joins the quantity and the row version into one text, so a single comparison shows both what
    // was written and what was left alone.
    std::string row(std::int64_t id) {
        return workspace_.query_text(
            "SELECT quantity || '|' || row_version FROM parts WHERE id = " + std::to_string(id));
    }
};

// An id other than 0 decides alone, and no id or an id of 0 leads to the search by name. Finding
// nothing is a success holding an empty optional, not an error.
TEST_F(PartsStockTest, findsThePartByIdOrByItsOldestLiveName) {
    const std::int64_t ecran = add_part("Ecran", 10);
    const std::int64_t ecran_later = add_part(" ecran ", 4);
    // Added before the live "Nappe", so a search that forgot to skip deleted parts would return
    // this one as the oldest.
    const std::int64_t gone = add_part("Nappe", 7, 0, /*deleted=*/true);
    const std::int64_t nappe = add_part("Nappe", 2);
    add_part("ÉCRAN", 8);

    struct Case {
        std::string label;
        std::string name;
        std::optional<std::int64_t> id;
        std::optional<PartStock> found;
    };
    // "  ECRAN " is trimmed and lowered to "ecran", which matches two live parts; the first one
    // added wins, with quantity 10. The unknown id 999 does not fall back to "Ecran", although
    // that name exists. For "ÉCRAN" the searched name becomes "écran", while SQLite's lower()
    // leaves the stored É as it is, so the two never meet.
    const Case cases[] = {
        {"by name, the oldest", "  ECRAN ", std::nullopt, PartStock{ecran, 10}},
        {"by id, the name unread", "Nappe", ecran_later, PartStock{ecran_later, 4}},
        {"an id of 0 falls back to the name", "nappe", 0, PartStock{nappe, 2}},
        {"a deleted part by id", "Nappe", gone, std::nullopt},
        {"by name skips deleted parts", "NAPPE", std::nullopt, PartStock{nappe, 2}},
        {"an unknown name", "Batterie", std::nullopt, std::nullopt},
        {"an unknown id", "Ecran", 999, std::nullopt},
        {"an empty name", " \t", std::nullopt, std::nullopt},
        // The name is lowered in full, the stored one by SQL (ASCII only).
        {"a non-ASCII capital", "ÉCRAN", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto found = part_stock_find(db(), c.name, c.id);
        ASSERT_TRUE(found) << c.label << ": " << found.error().message;
        EXPECT_EQ(*found, c.found) << c.label;
    }
}

TEST_F(PartsStockTest, findFailsOnAQuantityThatIsNotAnInteger) {
    const std::int64_t part = add_part("Ecran", 3);
    workspace_.exec("UPDATE parts SET quantity = 'beaucoup' WHERE id = " + std::to_string(part));
    // Runs the search once by id and once by name, as both must report a stored text instead of
    // reading it as 0 or as not found.
    for (const std::optional<std::int64_t> id :
         {std::optional<std::int64_t>(part), std::optional<std::int64_t>()}) {
        auto found = part_stock_find(db(), "Ecran", id);
        ASSERT_FALSE(found);
        EXPECT_NE(found.error().message.find("Invalid column type Text"), std::string::npos)
            << found.error().message;
    }
}

TEST_F(PartsStockTest, quantitySetWritesOnlyTheStock) {
    const std::int64_t part = add_part("Ecran", 3);
    const std::int64_t gone = add_part("Nappe", 5, 0, /*deleted=*/true);
    ASSERT_TRUE(part_quantity_set(db(), part, 12));
    // The row version stays 0. A stock movement therefore does not make an edit that was opened
    // before it count as stale.
    EXPECT_EQ(row(part), "12|0");
    // Deleted or not, the id is all it looks at; a missing id is no failure.
    ASSERT_TRUE(part_quantity_set(db(), gone, 0));
    EXPECT_EQ(row(gone), "0|0");
    ASSERT_TRUE(part_quantity_set(db(), 999, 4));
    // Nothing was updated and no row was created for the missing id, so a caller that must know
    // whether the part exists has to look it up first.
    EXPECT_EQ(workspace_.row_count("parts", "quantity = 4"), 0);
}

// The price search differs from the stock search in two ways: among parts of the same name the
// highest price wins, not the oldest part, and the name is lowered by SQL on both sides.
TEST_F(PartsStockTest, findsTheBuyPriceByIdOrTheHighestOfTheName) {
    const std::int64_t ecran = add_part("Ecran", 5, 1000);
    add_part("ecran ", 5, 1500);
    // Its 700 is above the live part's 200, so the expected 200 proves that deleted parts are left
    // out before the highest is taken.
    const std::int64_t gone = add_part("Nappe", 5, 700, /*deleted=*/true);
    add_part("Nappe", 5, 200);
    add_part("ÉCRAN", 5, 900);

    struct Case {
        std::string label;
        std::string name;
        std::optional<std::int64_t> id;
        std::optional<double> price;
    };
    // " ECRAN " matches the prices 1000 and 1500 and gives 1500, while the id of the first part
    // gives its own 1000. "ÉCRAN" is found this time: lower() keeps the É on both sides, so they
    // stay equal.
    const Case cases[] = {
        {"by name, the highest", " ECRAN ", std::nullopt, 1500},
        {"by id", "Nappe", ecran, 1000},
        {"a deleted part by id", "Nappe", gone, std::nullopt},
        {"by name skips deleted parts", "nappe", std::nullopt, 200},
        {"an unknown name", "Batterie", std::nullopt, std::nullopt},
        // Both sides are lowered by SQL: the stored capital matches.
        {"a non-ASCII capital", "ÉCRAN", std::nullopt, 900},
    };
    for (const Case& c : cases) {
        auto price = part_buy_price_find(db(), c.name, c.id);
        ASSERT_TRUE(price) << c.label << ": " << price.error().message;
        EXPECT_EQ(*price, c.price) << c.label;
    }

    workspace_.exec("UPDATE parts SET buy_price = 'cher' WHERE id = " + std::to_string(ecran));
    // The empty name shows that the id alone leads to the row. The text in the price column is
    // then an error, not a missing price.
    auto failed = part_buy_price_find(db(), "", ecran);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().message.find("Invalid column type Text"), std::string::npos)
        << failed.error().message;
}

}  // namespace
}  // namespace tolvane::workspace
