// The parts-used text of a repair: its reader over the written form and the
// looser forms it accepts, its stored form, and the stock movements and buy
// cost of its items on a real workspace (by id, by name, deleted parts,
// short stock, sums beyond the 64-bit range, unreadable stored values).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "workspace/goods/stock_rules.h"
#include "workspace/repairs/repair_parts_used.h"

#include "support/shared_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// These tests follow the parts-used text from reading to its effects on stock and cost. Parsing
// turns the text into items with a name, a quantity and an optional part id, and the parser tests
// compare those items through a compact rendering. The stock tests then move quantities for one
// item, or for an old and a new text together, and read the parts table back after each step. The
// cost tests price the same kind of text from the buy prices. Rows are inserted by each test, and
// unreadable values are forced in with direct SQL.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Renders items as "[name] quantity #id" joined by " / ", so one text comparison covers
// everything. The brackets make stray blanks in a name visible, and the id part is left out when
// the item has none. No items give an empty text.
std::string parts_used_text(const std::vector<PartsUsedItem>& items) {
    std::string out;
    for (const PartsUsedItem& item : items) {
        if (!out.empty()) out += " / ";
        out += "[" + item.name + "] " + std::to_string(item.quantity);
        if (item.part_id) out += " #" + std::to_string(*item.part_id);
    }
    return out;
}

// The parser has no failure result: a suffix it cannot read stays in the name with quantity 1, or
// loses just its id.
TEST(ParsePartsUsed, readsTheWrittenFormAndItsLooseVariants) {
    struct Case {
        std::string text;
        // The expected items in the form that parts_used_text writes.
        std::string items;
    };
    // The last " x" followed by a valid quantity separates, so "Box x2 x3" is three of "Box x2".
    // Pieces are trimmed first, which is why " x3" is a name: no blank is left before its x. The
    // two overflows differ: a quantity of 9223372036854775808 leaves the whole piece as the name,
    // while the same number as an id is dropped and the name and quantity are kept. A quantity of
    // 0 is read as 1.
    const Case cases[] = {
        // No items.
        {"", ""},
        {" \t\n", ""},
        {"-", ""},
        {"  -  ", ""},
        {" | |", ""},
        // The written form.
        {"Ecran x1#12 | Nappe x2", "[Ecran] 1 #12 / [Nappe] 2"},
        {"A x2 | | B", "[A] 2 / [B] 1"},
        {"Ecran x2", "[Ecran] 2"},
        {"Ecran X2", "[Ecran] 2"},
        {"Ecran x0", "[Ecran] 1"},
        {"Ecran", "[Ecran] 1"},
        // Ids.
        {"Ecran x2#15", "[Ecran] 2 #15"},
        {"Ecran x 2 # 15", "[Ecran] 2 #15"},
        {"Ecran x2#+15", "[Ecran] 2 #15"},
        {"Ecran x2#0", "[Ecran] 2"},
        {"Ecran x2#-3", "[Ecran] 2"},
        {"Ecran x2#abc", "[Ecran] 2"},
        {"Ecran x2#", "[Ecran] 2"},
        {"Ecran x2#9223372036854775807", "[Ecran] 2 #9223372036854775807"},
        {"Ecran x2#9223372036854775808", "[Ecran] 2"},
        {"Ecran x2#1#2", "[Ecran] 2"},
        // Which separator counts.
        {"Box x2 x3", "[Box x2] 3"},
        {"Vitre x tactile x1", "[Vitre x tactile] 1"},
        {"Ecran x2x3", "[Ecran x2x3] 1"},
        {"Vis x petite", "[Vis x petite] 1"},
        {"Vis x petite X2", "[Vis x petite] 2"},
        {"Batterie X3", "[Batterie] 3"},
        {"Batterie Xiaomi", "[Batterie Xiaomi] 1"},
        {"x3", "[x3] 1"},
        {"Ecranx2", "[Ecranx2] 1"},
        {"Nappe x", "[Nappe x] 1"},
        {"Nappe x#5", "[Nappe x#5] 1"},
        {" x3 | Colle", "[x3] 1 / [Colle] 1"},
        // Quantities: ASCII digits within the 64-bit range only.
        {"Ecran x-2", "[Ecran x-2] 1"},
        {"Ecran x+2", "[Ecran x+2] 1"},
        {"Ecran x٣", "[Ecran x٣] 1"},
        {"Ecran x9223372036854775807", "[Ecran] 9223372036854775807"},
        {"Ecran x9223372036854775808", "[Ecran x9223372036854775808] 1"},
        {"Ecran x1.5", "[Ecran x1.5] 1"},
        // A lone hyphen among other pieces is an item.
        {"A x1 | - | B x2", "[A] 1 / [-] 1 / [B] 2"},
        // Unicode white space around pieces, quantities and ids; only an
        // ASCII blank before the x separates.
        {"\u00a0Écran x\u20032\u00a0#\u00a07\u2003|\u3000Nappe", "[Écran] 2 #7 / [Nappe] 1"},
        {"Écran\u2003x2", "[Écran\u2003x2] 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parts_used_text(parse_parts_used(c.text)), c.items) << "text: " << c.text;
    }
}

// Storing trims the outer white space, including the no-break space, and writes a dash for
// nothing. Inner spacing is kept as typed, as the double blank before B shows; the text is not
// rebuilt from its items.
TEST(ParsePartsUsed, normalisedTextIsTrimmedOrADash) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "-"},
        {" \u00a0 ", "-"},
        {" Ecran x1#3 ", "Ecran x1#3"},
        {"-", "-"},
        {"A x1 |  B x2", "A x1 |  B x2"},
    };
    for (const auto& [text, stored] : cases) EXPECT_EQ(parts_used_normalize(text), stored) << text;
}

// The helpers work straight on the workspace's connection, so a test sees what a call wrote even
// when that call failed.
class RepairPartsStockTest : public testing::WorkspaceTest {
  protected:
    db::Connection& db() { return workspace_.db(); }

    // Returns the new part's id. Tests use it instead of fixed numbers, both in SQL and inside the
    // "#id" of a text.
    std::int64_t add_part(const std::string& name, std::int64_t quantity, double buy_price = 0,
                          bool deleted = false) {
        return testing::insert_part(workspace_, name, quantity, buy_price, deleted);
    }
    // Reads by id without looking at the deletion mark, so tests can also check that a deleted
    // part did not move.
    std::int64_t stock(std::int64_t id) {
        return workspace_.query_int("SELECT quantity FROM parts WHERE id = " + std::to_string(id));
    }
    // Maps success to "ok" and a failure to its message, so one comparison covers both and a
    // surprise shows the real error.
    std::string error_of(const Status<CommandError>& status) {
        return status ? std::string("ok") : status.error().message;
    }
};

// An id decides alone: if it is unknown or deleted, the call succeeds without trying the name.
// Without an id, the name is compared trimmed and without regard to ASCII case, and the oldest
// live match is taken.
TEST_F(RepairPartsStockTest, adjustFindsThePartByIdOrByItsOldestLiveName) {
    const std::int64_t ecran4 = add_part("Ecran", 10, 1000);
    const std::int64_t ecran9 = add_part(" ecran ", 10, 1500);
    const std::int64_t gone = add_part("Nappe", 10, 300, /*deleted=*/true);
    const std::int64_t nappe = add_part("Nappe", 10, 200);
    const std::int64_t accent = add_part("ÉCRAN", 10, 800);

    struct Case {
        std::string label;
        std::string name;
        std::optional<std::int64_t> id;
        std::int64_t delta;
        std::int64_t changed;  // the part whose stock moves, 0 for none
    };
    const Case cases[] = {
        {"by name takes the oldest part", "  ECRAN ", std::nullopt, -2, ecran4},
        {"by id ignores the name", "Nappe", ecran9, -1, ecran9},
        {"a deleted part by id moves nothing", "Nappe", gone, -1, 0},
        {"by name skips deleted parts", "nappe", std::nullopt, 3, nappe},
        {"an unknown name moves nothing", "Batterie", std::nullopt, -1, 0},
        {"an unknown id moves nothing", "Ecran", 999, -1, 0},
        {"an empty name moves nothing", " ", std::nullopt, -1, 0},
        // The program lowers É, SQLite's lower() leaves it: no part found.
        {"a non-ASCII capital is not found by name", "ÉCRAN", std::nullopt, -1, 0},
        {"zero moves nothing", "Ecran", std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        // The five parts are all read again before each case, since the cases share one table and
        // their changes add up: the first takes ecran4 from 10 to 8.
        const std::int64_t ids[] = {ecran4, ecran9, gone, nappe, accent};
        std::vector<std::int64_t> before;
        for (std::int64_t id : ids) before.push_back(stock(id));
        EXPECT_EQ(error_of(part_stock_adjust(db(), c.name, c.id, c.delta)), "ok") << c.label;
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            // The other parts must keep their quantity, which catches a change that hits several
            // parts of one name. A changed value of 0 matches no id, so then nothing may move.
            const std::int64_t expected = before[i] + (ids[i] == c.changed ? c.delta : 0);
            EXPECT_EQ(stock(ids[i]), expected) << c.label << ", part " << ids[i];
        }
    }
}

// The limits are tried on one part, each step starting from the quantity the step before left or
// set.
TEST_F(RepairPartsStockTest, adjustRefusesShortStockAndSumsBeyondTheRange) {
    const std::int64_t part = add_part("Ecran", 3);
    // The part is looked up with blanks around its name, and the message shows the name without
    // them.
    EXPECT_EQ(error_of(part_stock_adjust(db(), " Ecran ", std::nullopt, -4)),
              "Stock insuffisant pour la pièce « Ecran » : 3 disponible(s), 4 demandé(s)");
    EXPECT_EQ(stock(part), 3);
    // Taking exactly what is there is allowed and leaves 0.
    EXPECT_EQ(error_of(part_stock_adjust(db(), "Ecran", part, -3)), "ok");
    EXPECT_EQ(stock(part), 0);
    // The smallest 64-bit value has no positive counterpart in 64 bits, so negating it to get the
    // requested amount would overflow. The message must still show 9223372036854775808.
    EXPECT_EQ(
        error_of(part_stock_adjust(db(), "Ecran", part, std::numeric_limits<std::int64_t>::min())),
        "Stock insuffisant pour la pièce « Ecran » : 0 disponible(s), "
        "9223372036854775808 demandé(s)");

    // Giving back has no upper limit but the 64-bit range.
    workspace_.exec("UPDATE parts SET quantity = " + std::to_string(kInt64Max - 1) +
                    " WHERE id = " + std::to_string(part));
    // One below the maximum plus 1 is the maximum and still fits. The next unit is refused, and
    // the stored quantity stays as it was.
    EXPECT_EQ(error_of(part_stock_adjust(db(), "Ecran", part, 1)), "ok");
    EXPECT_EQ(stock(part), kInt64Max);
    EXPECT_EQ(error_of(part_stock_adjust(db(), "Ecran", part, 1)), kStockQuantityOutOfRange);
    EXPECT_EQ(stock(part), kInt64Max);

    // A negative stored quantity covers no take.
    workspace_.exec("UPDATE parts SET quantity = -2 WHERE id = " + std::to_string(part));
    EXPECT_EQ(error_of(part_stock_adjust(db(), "Ecran", part, -1)),
              "Stock insuffisant pour la pièce « Ecran » : -2 disponible(s), 1 demandé(s)");
}

// SQLite keeps a word as text even in a numeric column. The error comes up even for a give-back,
// because the current quantity has to be read first.
TEST_F(RepairPartsStockTest, adjustFailsOnAQuantityThatIsNotAnInteger) {
    const std::int64_t part = add_part("Ecran", 3);
    workspace_.exec("UPDATE parts SET quantity = 'beaucoup' WHERE id = " + std::to_string(part));
    const std::string message = error_of(part_stock_adjust(db(), "Ecran", part, 1));
    EXPECT_NE(message.find("Invalid column type Text"), std::string::npos) << message;
}

// The whole old text is given back before the first item of the new one is taken. A failure stops
// at the item that is short and does not undo the earlier moves, so the caller has to roll back.
TEST_F(RepairPartsStockTest, syncGivesBackTheOldTextBeforeTakingTheNewOne) {
    const std::int64_t ecran = add_part("Ecran", 0);
    const std::int64_t nappe = add_part("Nappe", 0);
    // Lets the texts name Ecran by id while Nappe goes by name, so both lookups are used in one
    // call.
    const std::string e = "#" + std::to_string(ecran);
    struct Case {
        std::string label;
        std::int64_t ecran_before;
        std::int64_t nappe_before;
        std::string old_text;
        std::string new_text;
        std::string result;
        // After a failure: what the walk left for the caller's rollback.
        std::int64_t ecran_after;
        std::int64_t nappe_after;
    };
    // In the changed text, giving back makes 1 Ecran and 3 + 2 = 5 Nappe, and taking 4 leaves 1
    // and 1. For the same part twice, 5 - 3 leaves 2, too few for the second 3. In the last case
    // stock starts at 0, and both give-backs are needed to cover the 2 taken.
    const Case cases[] = {
        {"a new text takes its items", 1, 5, "-", "Ecran x1" + e + " | Nappe x2", "ok", 0, 3},
        // What was given back covers the same text again, with no stock left.
        {"an unchanged text takes what it gave back", 0, 3, "Ecran x1" + e + " | Nappe x2",
         "Ecran x1" + e + " | Nappe x2", "ok", 0, 3},
        {"a changed text moves the difference", 0, 3, "Ecran x1" + e + " | Nappe x2", "Nappe X4",
         "ok", 1, 1},
        {"give everything back", 1, 1, "Nappe X4", "-", "ok", 1, 5},
        {"the same part twice is checked against what the first line left", 0, 5, "-",
         "Nappe x3 | Nappe x3",
         "Stock insuffisant pour la pièce « Nappe » : 2 disponible(s), 3 demandé(s)", 0, 2},
        {"a short line stops the walk", 1, 5, "-", "Nappe x2 | Ecran x2" + e + " | Nappe x1",
         "Stock insuffisant pour la pièce « Ecran » : 1 disponible(s), 2 demandé(s)", 1, 3},
        {"the take is checked after every give-back", 0, 0, "Nappe x1 | Nappe x1", "Nappe x2", "ok",
         0, 0},
    };
    for (const Case& c : cases) {
        // Both quantities are set anew for each case, so what a failed case left behind does not
        // reach the next one.
        workspace_.exec("UPDATE parts SET quantity = " + std::to_string(c.ecran_before) +
                        " WHERE id = " + std::to_string(ecran));
        workspace_.exec("UPDATE parts SET quantity = " + std::to_string(c.nappe_before) +
                        " WHERE id = " + std::to_string(nappe));
        EXPECT_EQ(error_of(repair_parts_stock_sync(db(), c.old_text, c.new_text)), c.result)
            << c.label;
        EXPECT_EQ(stock(ecran), c.ecran_after) << c.label;
        EXPECT_EQ(stock(nappe), c.nappe_after) << c.label;
    }
}

// Cost and stock resolve a name differently: stock moves on the oldest live part, while cost uses
// the highest buy price among the live parts of that name. Two Ecran without an id therefore cost
// 2 * 1500 = 3000, and with the id of the first part 2 * 1000 = 2000.
TEST_F(RepairPartsStockTest, costPricesItemsByIdOrTheHighestPriceOfTheirName) {
    const std::int64_t ecran4 = add_part("Ecran", 5, 1000);
    add_part("Ecran", 5, 1500);
    const std::int64_t deleted = add_part("Nappe", 5, 700, /*deleted=*/true);
    add_part("Nappe", 5, 200);
    add_part("ÉCRAN", 5, 900);
    add_part("Colle", 5, 12.25);
    struct Case {
        std::string text;
        double cost;
    };
    // An id that leads to a deleted part costs 0 and does not fall back to the live Nappe at 200.
    // "ÉCRAN" is priced here, although a stock move by that name finds no part. The last text adds
    // 3 * 12.25 = 36.75, 1000 for the Ecran and 0 for the unknown "Rien".
    const Case cases[] = {
        {"-", 0},
        {"", 0},
        {"Ecran x2", 3000},
        {"ecran X2", 3000},
        {"Ecran x2#" + std::to_string(ecran4), 2000},
        // The deleted part is not looked up by name.
        {"Nappe x1#" + std::to_string(deleted), 0},
        {"Nappe x1", 200},
        {"Inconnu x3", 0},
        {"ÉCRAN x1", 900},
        {"Colle x3 | Ecran x1#" + std::to_string(ecran4) + " | Rien", 1036.75},
    };
    for (const Case& c : cases) {
        auto cost = repair_parts_cost(db(), c.text);
        ASSERT_TRUE(cost) << c.text << ": " << cost.error().message;
        EXPECT_DOUBLE_EQ(*cost, c.cost) << c.text;
    }
}

// An unknown part costs 0, but a price that cannot be read is an error, so a damaged row does not
// pass as a free part.
TEST_F(RepairPartsStockTest, costFailsOnABuyPriceThatIsNotANumber) {
    const std::int64_t part = add_part("Ecran", 5, 1000);
    workspace_.exec("UPDATE parts SET buy_price = 'cher' WHERE id = " + std::to_string(part));
    auto cost = repair_parts_cost(db(), "Ecran x1");
    ASSERT_FALSE(cost);
    EXPECT_NE(cost.error().message.find("Invalid column type Text"), std::string::npos)
        << cost.error().message;
}

}  // namespace
}  // namespace tolvane::workspace
