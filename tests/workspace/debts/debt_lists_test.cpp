// The debts list: its filters one by one, the hiding of paid repair and
// point-of-sale debts, the three orders and the paging, on a real
// workspace; the amount-bound reader and the paid test as tables.

#include "workspace/debts/debt_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "debt_test_support.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using debt_testing::add_debt;
using debt_testing::DebtSeed;

// Checks how the debts list is filtered, hidden, ordered and paged, by adding debts to a workspace
// and comparing the ids that come back with an expected sequence. The order of the ids is part of
// the check: unless a case sorts otherwise, the newest id comes first. Two text rules, the reading
// of an amount bound and the test for the paid word, are checked as tables without a database.
TEST(ParseAmountBound, readsDecimalsAndDropsTheRest) {
    struct Case {
        std::string_view text;
        std::optional<double> bound;
    };
    // A comma is read as the decimal point, so "1,000.50" would have two of them and gives no
    // bound. Blanks are accepted around the number but not inside it. Infinity, NaN, hexadecimal
    // and a value too large for a double, such as 1e400, give no bound either.
    const Case cases[] = {
        {"1,5", 1.5},
        {" 1e3 ", 1000.0},
        {"-10", -10.0},
        {"250", 250.0},
        {".5", 0.5},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12a", std::nullopt},
        {"1 000", std::nullopt},
        {"1,000.50", std::nullopt},
        {"inf", std::nullopt},
        {"NaN", std::nullopt},
        {"1e400", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_amount_bound(c.text), c.bound) << c.text;
}

TEST(DebtStatusIsPaid, onlyTheTrimmedPaidWord) {
    EXPECT_TRUE(debt_status_is_paid(" مسدد "));
    // The partly paid status begins with the paid word, so a comparison by prefix would wrongly
    // take it as paid.
    EXPECT_FALSE(debt_status_is_paid("مسدد جزئيا"));
    EXPECT_FALSE(debt_status_is_paid(""));
    EXPECT_FALSE(debt_status_is_paid("مفتوح"));
}

class DebtsListTest : public tolvane::testing::WorkspaceTest {
  protected:
    std::int64_t add(const DebtSeed& seed) { return add_debt(workspace_.db(), seed); }

    // Returns the ids in list order. A failed call is recorded and gives an empty list, because a
    // function with a result cannot use the fatal ASSERT macros.
    std::vector<std::int64_t> ids(const DebtsListFiltersDto& filters, std::int64_t page = 1,
                                  std::int64_t page_size = 25) {
        auto listed = debts_list_page(workspace_.db(), filters, page, page_size);
        EXPECT_TRUE(listed.ok()) << listed.error().message;
        std::vector<std::int64_t> out;
        if (!listed) return out;
        for (const DebtRowDto& d : listed->items) out.push_back(d.id);
        return out;
    }
};

TEST_F(DebtsListTest, eachFilterNarrowsTheList) {
    const auto a = add({.name = "Ali Ben",
                        .phone = "0550 12 34",
                        .amount = 100,
                        .due_date = "2024-05-01",
                        .description = "Écran"});
    const auto b =
        add({.type = " زبون ", .name = "Karim", .amount = 1.5, .due_date = "2024-05-01T10:00"});
    const auto c = add({.type = "client",
                        .name = "Nadia",
                        .amount = 1000,
                        .due_date = "2024-06-15",
                        .status = "مسدد جزئيا"});
    const auto d = add({.type = "مورد",
                        .name = "SUP",
                        .amount = 5000,
                        .due_date = "2024-07-01",
                        .status = "مسدد"});
    add({.name = "Gone", .amount = 10});
    // The row stays in the table and is only marked as deleted, so the expected lists below also
    // show that such a debt is left out.
    tolvane::testing::exec_sql(workspace_.db(),
                               "UPDATE debts SET deleted_at = '2024-01-01T00:00:00+01:00' "
                               "WHERE name = 'Gone'");

    struct Case {
        DebtsListFiltersDto filters;
        std::vector<std::int64_t> ids;
    };
    // Both amount bounds are inclusive: from "1,5" keeps the debt of 1.5, and to "100" keeps the
    // one of 100. An unreadable bound such as "1 000" filters nothing. Due dates are compared by
    // day, so a lower bound at 23:00 still keeps a debt due that day, and an upper bound keeps one
    // due at 10:00. Types are trimmed on both sides, but "client" is not taken for the customer
    // word.
    const Case cases[] = {
        {{}, {d, c, b, a}},
        {{.search = "   "}, {d, c, b, a}},
        {{.search = " ali "}, {a}},
        {{.search = "12"}, {a}},
        // The term is lower-cased, the stored text only in its ASCII letters.
        {{.search = "ÉCRAN"}, {}},
        {{.search = "sup"}, {d}},
        {{.debt_type = " الكل "}, {d, c, b, a}},
        {{.debt_type = " زبون "}, {b, a}},
        {{.status = "مسدد"}, {d}},
        {{.status = "مسدد جزئيا"}, {c}},
        {{.amount_from = "1,5"}, {d, c, b, a}},
        {{.amount_from = "1e3"}, {d, c}},
        {{.amount_to = "100"}, {b, a}},
        {{.amount_from = "1 000"}, {d, c, b, a}},
        {{.due_date_from = "2024-06-15T23:00"}, {d, c}},
        {{.due_date_to = "2024-05-01"}, {b, a}},
        {{.debt_type = "زبون", .amount_from = "50", .due_date_to = "2024-05-31"}, {a}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ids(test.filters), test.ids)
            << "search=" << test.filters.search << " type=" << test.filters.debt_type
            << " status=" << test.filters.status << " from=" << test.filters.amount_from
            << " to=" << test.filters.amount_to << " due=" << test.filters.due_date_from << ".."
            << test.filters.due_date_to;
    }
}

// Seven debts are added and three disappear. Being paid is not enough, nor is coming from a repair
// or a point of sale: both must hold. The description counts as point of sale in either case and
// after leading blanks, but "POS12" without the space does not.
TEST_F(DebtsListTest, hidesPaidRepairAndPointOfSaleDebtsOnly) {
    const auto manual_paid = add({.status = "مسدد"});
    add({.status = " مسدد ", .source_repair_id = 7});
    add({.status = "مسدد", .description = "  POS 12"});
    add({.status = "مسدد", .description = "pos 13"});
    const auto repair_open = add({.status = "مسدد جزئيا", .source_repair_id = 8});
    const auto pos_open = add({.description = "POS 14"});
    const auto not_pos = add({.status = "مسدد", .description = "POS12"});

    EXPECT_EQ(ids({}), (std::vector<std::int64_t>{not_pos, pos_open, repair_open, manual_paid}));
    EXPECT_EQ(ids({.status = "مسدد"}), (std::vector<std::int64_t>{not_pos, manual_paid}));
    // The total has to leave out the hidden debts as well, or the page count would not fit the
    // rows shown.
    auto page = debts_list_page(workspace_.db(), {}, 1, 25);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page->total_count, 4);
}

TEST_F(DebtsListTest, ordersBySortWordWithNewestIdBreakingTies) {
    const auto a = add({.amount = 300, .due_date = "2024-05-02"});
    const auto b = add({.amount = 500, .due_date = "2024-05-01"});
    const auto c = add({.amount = 300, .due_date = "2024-05-01"});
    struct Case {
        std::string_view sort;
        std::vector<std::int64_t> ids;
    };
    // By amount the largest comes first, and the two debts of 300 fall back to the higher id,
    // giving b, c, a. The sort word is trimmed but its case matters, so "Amount" is unknown and
    // gets the default order.
    const Case cases[] = {
        {"", {c, b, a}},       {"latest", {c, b, a}},  {" amount ", {b, c, a}},
        {"Amount", {c, b, a}}, {"dueDate", {c, b, a}}, {"due_date", {c, b, a}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ids({.sort_by = std::string(test.sort)}), test.ids) << test.sort;
    }
    EXPECT_EQ(ids({.sort_by = "dueDate"}).back(), a);
}

TEST_F(DebtsListTest, pagesClampTheirSizeAndSaturateTheirOffset) {
    for (int i = 0; i < 5; ++i) add({});
    struct Case {
        std::int64_t page;
        std::int64_t page_size;
        std::size_t rows;
        std::int64_t first;
    };
    // The newest id is 5, so page 2 of size 2 starts at 3 and page 3 holds only id 1. Pages below
    // 1 act as page 1, and a size of 0 becomes 1. For the largest page number the offset would
    // overflow in multiplication; it is held at the limit instead and gives an empty page, while
    // the total stays 5.
    const Case cases[] = {
        {1, 2, 2, 5},   {2, 2, 2, 3},  {3, 2, 1, 1},
        {0, 2, 2, 5},   {-4, 2, 2, 5}, {1, 0, 1, 5},
        {1, 200, 5, 5}, {4, 2, 0, 0},  {std::numeric_limits<std::int64_t>::max(), 100, 0, 0},
    };
    for (const Case& c : cases) {
        auto listed = debts_list_page(workspace_.db(), {}, c.page, c.page_size);
        ASSERT_TRUE(listed.ok()) << listed.error().message;
        EXPECT_EQ(listed->total_count, 5) << c.page;
        // Fatal, so that front() below is not reached with an empty list when rows were expected.
        ASSERT_EQ(listed->items.size(), c.rows) << c.page << "/" << c.page_size;
        if (c.rows > 0) {
            EXPECT_EQ(listed->items.front().id, c.first) << c.page;
        }
    }
}

}  // namespace
}  // namespace tolvane::workspace
