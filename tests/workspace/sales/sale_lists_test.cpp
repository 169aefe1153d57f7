// The sales register's reads on a real workspace: the list page's filters
// and paging, the snapshot's reads and its cut at 4000 live sales, the
// day total of the cash sales, and the customer's texts rewritten by
// phone.

#include "workspace/sales/sale_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sale_test_support.h"
#include "support/shared_rows.h"

namespace tolvane::workspace {
namespace {

// Runs the register's read functions against rows put in with raw SQL, so that a test can choose
// ids, dates and deletion marks freely. The filter and paging cases go through one helper that
// reduces a page to its ids, and tables of cases compare those ids with the expected order. The
// remaining tests call the read functions directly. A sale is live while its deleted_at is empty,
// and newest first means highest id first, whatever the sale's date says.
class SaleListsTest : public sale_testing::SalesTest {
  protected:
    // Each tuple must follow the column order of the statement. An empty last value makes a live
    // sale, other text there a deleted one.
    void add(std::string_view values) {
        workspace_.exec(
            "INSERT INTO sales_register (id, item, quantity, unit_price, total, "
            "date, customer_name, deleted_at) VALUES " +
            std::string(values));
    }
    // A failed read is recorded as a test failure and gives an empty list, with `count` left as it
    // was, so a case that expects no rows still fails on an error.
    std::vector<std::int64_t> ids_of(const SalesRegisterListFiltersDto& filters,
                                     std::int64_t page = 1, std::int64_t size = 25,
                                     std::int64_t* count = nullptr) {
        auto listed = sales_register_list_page(workspace_.db(), filters, page, size);
        EXPECT_TRUE(listed.ok()) << listed.error().message;
        std::vector<std::int64_t> ids;
        if (!listed) return ids;
        for (const SaleRowDto& row : listed->items) ids.push_back(row.id);
        if (count != nullptr) *count = listed->total_count;
        return ids;
    }
};

TEST_F(SaleListsTest, filtersKeepTheMatchingLiveSalesNewestFirst) {
    // Sale 112 has the oldest date and still comes first, since the id sets the order. Sale 120
    // would match both "abc" and "12", so it would show up if a search ignored the deletion mark.
    add("(3, 'Câble ABC', 1, 500, 500, '2024-05-01', 'Amel', ''),"
        "(12, 'Coque', 1, 1500.5, 1500.5, '2024-05-31', 'abcd Karim', ''),"
        "(20, 'Écran', 1, 1400, 1400, '2024-05-31 10:00', '', ''),"
        "(21, 'Phone 12', 2, 15000, 30000, '2024-06-01', 'Nadia', ''),"
        "(112, 'Chargeur', 1, 0, 0, '2024-04-30', 'Amel', ''),"
        "(120, 'abc gone', 1, 10, 10, '2024-05-10', '', '2024-05-11T10:00:00+01:00')");
    struct Case {
        std::string label;
        SalesRegisterListFiltersDto filters;
        std::vector<std::int64_t> ids;
    };
    // The date bounds behave as text: '2024-05-31 10:00' sorts after '2024-05-31', so sale 20
    // falls outside May. The minimum is inclusive and takes a comma: 1500,5 keeps sale 12 at
    // exactly 1500.5 and drops sale 20 at 1400. Text that gives no usable minimum, such as abc or
    // inf, filters nothing instead of failing. Combined filters must all hold: sale 3 matches "a",
    // but its 500 is under 1000.
    const Case cases[] = {
        {"no filter", {}, {112, 21, 20, 12, 3}},
        {"a term trimmed and lowered, in items and names", {.search = "  ABC "}, {12, 3}},
        {"digits of the id, items and names", {.search = "12"}, {112, 21, 12}},
        {"SQL folds ASCII only", {.search = "écran"}, {}},
        {"May 2024", {.date_from = " 2024-05-01", .date_to = "2024-05-31 "}, {12, 3}},
        {"decimal comma", {.min_total = " 1500,5 "}, {21, 12}},
        {"letters keep all", {.min_total = "abc"}, {112, 21, 20, 12, 3}},
        {"a negative minimum keeps all", {.min_total = "-10"}, {112, 21, 20, 12, 3}},
        {"infinity keeps all", {.min_total = "inf"}, {112, 21, 20, 12, 3}},
        {"together", {.search = "a", .date_from = "2024-05-01", .min_total = "1000"}, {21, 20, 12}},
    };
    for (const Case& c : cases) EXPECT_EQ(ids_of(c.filters), c.ids) << c.label;
}

TEST_F(SaleListsTest, pagingHoldsItsBoundsAndCountsEveryMatch) {
    std::string rows;
    for (int i = 1; i <= 120; ++i) {
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(i) +
                ", 'x', 1, 1, 1, '2024-06-01', '', '')";
    }
    add(rows);
    struct Case {
        std::int64_t page;
        std::int64_t size;
        std::size_t rows;
        std::int64_t first;
    };
    // Page and size are raised to at least 1, and size is capped at 100. Page 2 of 25 skips ids
    // 120 to 96 and starts at 95; page 5 skips 100 rows and holds the last 20. The last case asks
    // for page 2^62 of 100 rows, whose offset does not fit in 64 bits: it must give an empty page,
    // not wrap round to some rows.
    const Case cases[] = {
        {0, 0, 1, 120}, {1, 25, 25, 120},   {2, 25, 25, 95}, {5, 25, 20, 20},
        {6, 25, 0, 0},  {1, 500, 100, 120}, {-3, 1, 1, 120}, {4611686018427387904, 100, 0, 0},
    };
    for (const Case& c : cases) {
        std::int64_t count = 0;
        const std::vector<std::int64_t> ids = ids_of({}, c.page, c.size, &count);
        EXPECT_EQ(ids.size(), c.rows) << c.page << " x " << c.size;
        EXPECT_EQ(count, 120) << c.page << " x " << c.size;
        if (!ids.empty()) EXPECT_EQ(ids.front(), c.first) << c.page << " x " << c.size;
    }
}

TEST_F(SaleListsTest, snapshotReadsHoldLiveSalesNewestFirst) {
    // Non-empty text in deleted_at is enough to delete a sale; 'gone' hides sale 2 although it is
    // no date.
    add("(1, 'a', 1, 1, 1, 'd', '', ''), (2, 'b', 1, 1, 1, 'd', '', 'gone'),"
        "(3, 'c', 1, 1, 1, 'd', '', '')");
    auto count = sales_register_count(workspace_.db());
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, 2);
    auto all = sales_register_list_all(workspace_.db());
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].id, 3);
    // A limit of 0 is raised to 1, so both rounds return the single newest sale.
    for (std::int64_t limit : {0, 1}) {
        auto recent = sales_register_list_recent(workspace_.db(), limit);
        ASSERT_TRUE(recent.ok());
        ASSERT_EQ(recent->size(), 1u) << limit;
        EXPECT_EQ((*recent)[0].id, 3) << limit;
    }
}

TEST_F(SaleListsTest, theSnapshotCutsTheSalesAbove4000) {
    // The recursive query makes 4000 rows in one statement and leaves id and deleted_at to the
    // table's defaults; the count below shows that such rows are live.
    workspace_.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
        "INSERT INTO sales_register (item, quantity, unit_price, total, date) "
        "SELECT 'x', 1, 1, 1, '2024-06-01' FROM n");
    auto at_4000 = sales_register_snapshot(workspace_.db());
    ASSERT_TRUE(at_4000.ok());
    EXPECT_EQ(at_4000->count, 4000);
    EXPECT_EQ(at_4000->sales.size(), 4000u);
    // One sale more crosses the limit: the list shrinks to the newest 600, while the count still
    // gives the full 4001.
    add("(5000, 'y', 1, 1, 1, 'd', '', '')");
    auto at_4001 = sales_register_snapshot(workspace_.db());
    ASSERT_TRUE(at_4001.ok());
    EXPECT_EQ(at_4001->count, 4001);
    ASSERT_EQ(at_4001->sales.size(), 600u);
    EXPECT_EQ(at_4001->sales.front().id, 5000);
}

TEST_F(SaleListsTest, aListFailsOnARowItCannotRead) {
    add("(1, 'a', 1, 1, 1, 'd', '', '')");
    // A blob in a text column makes the row unreadable. The whole list must fail, since skipping
    // the row would hide a sale without notice.
    workspace_.exec("UPDATE sales_register SET customer_phone = X'00'");
    EXPECT_FALSE(sales_register_list_page(workspace_.db(), {}, 1, 25).ok());
    EXPECT_FALSE(sales_register_list_all(workspace_.db()).ok());
}

TEST_F(SaleListsTest, theDayTotalCountsLiveCashSales) {
    workspace_.exec(tolvane::testing::kCashDayRowsSql);
    struct Case {
        std::string label;
        std::string day;
        double expected;
    };
    const Case cases[] = {
        {"today, no credit, no deleted", "2024-06-10", 3000},
        {"yesterday", "2024-06-09", 100},
        {"a day without sales", "2024-06-01", 0},
    };
    for (const Case& c : cases) {
        auto got = sales_day_total(workspace_.db(), c.day);
        // This tests the result, not its value: a day without sales is a successful read of 0.
        ASSERT_TRUE(got) << c.label;
        EXPECT_EQ(*got, c.expected) << c.label;
    }
}

TEST_F(SaleListsTest, aCustomersTextsAreRewrittenByPhone) {
    // The stored phone is compared without its outer spaces, so ' 0550 ' matches. The second row
    // has the same phone but is deleted and must keep its old texts, hence a single change.
    workspace_.exec(
        "INSERT INTO sales_register (item, quantity, unit_price, total, date, customer_name, "
        "customer_phone, deleted_at) VALUES ('a', 1, 1, 1, 'd', 'Old', ' 0550 ', ''),"
        "('b', 1, 1, 1, 'd', 'Old', '0550', 'gone'), ('c', 1, 1, 1, 'd', 'Other', '0661', '')");
    // The new name and new phone come first, the phone to look for last.
    auto changed = sales_set_customer_by_phone(workspace_.db(), "New", "0770", "0550");
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(text("SELECT group_concat(customer_name || ':' || customer_phone, ',') FROM "
                   "(SELECT * FROM sales_register ORDER BY id)"),
              "New:0770,Old:0550,Other:0661");
}

}  // namespace
}  // namespace tolvane::workspace
