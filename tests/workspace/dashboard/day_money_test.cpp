// The day money figures on the hand-counted shop of dashboard_test_support.h:
// each figure on each kind of day, the buy-price map, the estimate and the
// parts cost rule, and a failed query passing through as the error.

#include "workspace/dashboard/day_money.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dashboard_test_support.h"

namespace tolvane::workspace {
namespace {

using dashboard_testing::DayMoneyTest;
using dashboard_testing::kBusyDay;
using dashboard_testing::kQuietDay;

using Figure = std::function<db::DbResult<double>(db::Connection&, std::string_view)>;

// Pairs a figure with the label printed when its check fails, so one loop can run functions that
// share the signature of Figure.
struct NamedFigure {
    const char* name;
    Figure figure;
};

// Serves on both sides of these tests: as the result expected from load_parts_buy_prices and as
// the price input of the estimates. Keys are in folded form, lower case with accents kept, so
// "ecran" and "écran" are different names. A price of 0 is still an entry.
const PartsBuyPrices kShopPrices{{"ecran", 1800}, {"nappe", 0}, {"écouteur", 300}};

// The order is a contract: entry i is checked against expected[i] of each day's row, so a figure
// added here needs a column at the same place there.
std::vector<NamedFigure> day_figures() {
    return {
        {"repair payments", &day_repair_payments_total},
        {"cash sales", &day_sales_total},
        {"manual cash in", &day_manual_cash_in_total},
        {"manual cash out", &day_manual_cash_out_total},
        {"payroll out", &day_payroll_out_total},
        {"supplier out", &day_supplier_out_total},
        {"sales cogs", &day_sales_cogs_total},
        {"repairs parts cost",
         [](db::Connection& c, std::string_view day) {
             // The parts cost also takes a price map. Binding kShopPrices gives it the
             // two-argument shape of the others and keeps its sums independent of
             // load_parts_buy_prices.
             return day_repairs_parts_cost(c, day, kShopPrices);
         }},
    };
}

TEST_F(DayMoneyTest, eachFigureOfEachDayIsTheHandCountedSum) {
    struct Case {
        const char* day;
        double expected[8];
    };
    // In the order of day_figures().
    const Case cases[] = {
        {kBusyDay, {3500, 38500, 1300, 16700, 5200, 7000, 20000, 6400}},
        {kQuietDay, {400, 0, 0, 1500, 1000, 500, 0, 600}},
        // No row at all.
        {"2025-03-12", {0, 0, 0, 0, 0, 0, 0, 0}},
        // A day is only ever the zero-padded text.
        {"2025-3-14", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const std::vector<NamedFigure> all = day_figures();
    // Read through the date indexes, then with none of them: the same sums.
    for (const bool indexed : {true, false}) {
        // Runs on the second and last pass, when the indexed sums are already checked. SQLite
        // reports an error when DROP INDEX names an unknown index, so renaming one in the schema
        // means renaming it here.
        if (!indexed) {
            workspace_.exec(
                "DROP INDEX idx_rp_alive_date; DROP INDEX idx_sales_date; "
                "DROP INDEX idx_manual_alive_date; DROP INDEX idx_repairs_date;");
        }
        for (const Case& c : cases) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                auto got = all[i].figure(workspace_.db(), c.day);
                // Leaves the test on an error, since the next line dereferences the result.
                ASSERT_TRUE(got.ok()) << all[i].name << ": " << got.error().message;
                EXPECT_DOUBLE_EQ(*got, c.expected[i])
                    << all[i].name << " on " << c.day << (indexed ? "" : " without indexes");
            }
        }
    }
}

// The added payment names cash row 4 and lifts payroll from 5200 to 9200. A sum over distinct cash
// rows would miss the second link.
TEST_F(DayMoneyTest, aCashOutLinkedTwiceByLiveSalaryPaymentsIsPayrollTwice) {
    workspace_.exec(
        "INSERT INTO employee_salary_payments (employee_id, amount, paid_at, manual_cash_id) "
        "VALUES (2, 4000, '2025-03-14', 4)");
    auto payroll = day_payroll_out_total(workspace_.db(), kBusyDay);
    ASSERT_TRUE(payroll.ok()) << payroll.error().message;
    EXPECT_DOUBLE_EQ(*payroll, 5200 + 4000);
}

TEST_F(DayMoneyTest, theBuyPriceMapKeepsTheHighestPriceOfEachFoldedLiveName) {
    auto prices = load_parts_buy_prices(workspace_.db());
    ASSERT_TRUE(prices.ok()) << prices.error().message;
    // Compares the whole map, so an extra key, such as a deleted part or an unfolded name, fails
    // as surely as a wrong price.
    EXPECT_EQ(*prices, kShopPrices);
}

TEST(DayMoneyEstimate, pricesTheItemsWhoseFoldedNameIsInTheMap) {
    struct Case {
        const char* parts_used;
        double expected;
    };
    // Each item adds quantity times price: two Ecran at 1800 make 3600, and Colle, absent from the
    // map, adds nothing. "écran" misses the key "ecran", which leaves 3 x 300 = 900. A quantity of
    // 0 is priced as one piece.
    const Case cases[] = {
        {"Ecran x2#15 | Colle x1", 3600},
        {"-", 0},
        {"", 0},
        // The id is not used; the name is folded.
        {"ECRAN x1#999", 1800},
        {"écran x1 | Écouteur X3", 900},
        {"Nappe x4", 0},
        {"Ecran x0", 1800},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(estimate_parts_cost(c.parts_used, kShopPrices), c.expected)
            << c.parts_used;
    }
}

TEST(DayMoneyRepairPartsCost, aStoredCostOfZeroOrMoreWinsElseTheEstimate) {
    struct Case {
        double stored;
        const char* parts_used;
        double expected;
    };
    // A stored 0 is a real cost and hides the estimate of 3600. A negative value, -7 as well as
    // -1, means none is stored, so the estimate is taken.
    const Case cases[] = {
        {0, "Ecran x2", 0}, {-1, "Ecran x2", 3600}, {2500, "Ecran x2", 2500},
        {-1, "-", 0},       {-7, "Ecran x1", 1800},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(repair_parts_cost_or_estimate(c.stored, c.parts_used, kShopPrices),
                         c.expected)
            << c.stored << " " << c.parts_used;
    }
}

TEST_F(DayMoneyTest, aFailedQueryIsTheDatabaseErrorNeverZero) {
    // Every money table renamed away: each figure's statement fails.
    for (const char* table :
         {"repair_payments", "sales_register", "manual_cash", "repairs", "parts"}) {
        workspace_.exec("ALTER TABLE " + std::string(table) + " RENAME TO " + table + "_gone");
    }
    for (const NamedFigure& f : day_figures()) {
        auto got = f.figure(workspace_.db(), kBusyDay);
        ASSERT_FALSE(got.ok()) << f.name;
        // The figures read different tables, so the check is for the part of SQLite's message they
        // share.
        EXPECT_NE(got.error().message.find("no such table"), std::string::npos)
            << f.name << ": " << got.error().message;
    }
    auto prices = load_parts_buy_prices(workspace_.db());
    ASSERT_FALSE(prices.ok());
    EXPECT_NE(prices.error().message.find("no such table: parts"), std::string::npos)
        << prices.error().message;
}

}  // namespace
}  // namespace tolvane::workspace
