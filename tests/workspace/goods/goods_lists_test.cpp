// The goods lists on a small stock: the filters of the list page, the
// search and its code words, the paging and limits, the figures with their
// 30-day trends, and the snapshot reads.

#include "workspace/goods/goods_lists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "db/rows.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/goods/goods.h"

namespace tolvane::workspace {
namespace {

// Runs the goods lists, search and figures against six goods whose names, brands, prices and
// quantities are picked so that each rule separates some from the others. The fixture stores them
// through the real insert, and their ids follow the order of the table, so expectations can be
// written as id lists, newest first. Small helpers unwrap a result or throw, then reduce the items
// to their ids. The figures are tested twice: as a pure function over goods made in memory with a
// given cutoff, and against the database with a pinned clock.
struct Stock {
    std::string name;
    std::string brand;
    std::string category;
    std::int64_t quantity;
    double buy;
    double sell;
    std::string barcode;
    std::int64_t supplier;
    std::string date = "2025-03-01";
};

// Ids follow the order, from 1.
const std::vector<Stock> kStock = {
    {"Galaxy A52", "Samsung", "هاتف", 5, 1500.5, 1800, "", 1},                   // 1
    {"Galaxy S21", "Galaxy Samsung Edition", "هاتف", 1, 1500, 2000, "6901", 2},  // 2
    {"Écran LCD iPhone 13", "Apple", "ملحقات", 0, 900, 1200, "", 1},             // 3
    {"شاشة سامسونج أصلية", "سامسونج", "ملحقات", 2, 300, 450, "A-77", 0},         // 4
    {"PC portable HP EliteBook", "HP", "لابتوب", 3, 40000, 52000, "", 2},        // 5
    {"Chargeur rapide 25W", "Oppo", "ملحقات", 9, 10, 15, "", 0},                 // 6
};

// Filters by their wire keys ("supplierId" as decimal text).
GoodsListFiltersDto where(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    // Fields not named keep their defaults, which filter nothing. A key that matches no line below
    // is ignored silently, so a misspelt key in a case would test the unfiltered list.
    GoodsListFiltersDto f;
    for (const auto& [key, value] : fields) {
        if (key == "search") f.search = value;
        if (key == "category") f.category = value;
        if (key == "status") f.status = value;
        if (key == "brand") f.brand = value;
        if (key == "minBuyPrice") f.min_buy_price = value;
        if (key == "maxBuyPrice") f.max_buy_price = value;
        if (key == "minSellPrice") f.min_sell_price = value;
        if (key == "maxSellPrice") f.max_sell_price = value;
        // std::stoll throws on text that is not a number, so this helper cannot carry a malformed
        // supplier; refusing one is tested where the filters are read from JSON.
        if (key == "supplierId") f.supplier_id = std::stoll(value);
    }
    return f;
}

class GoodsListsTest : public tolvane::testing::WorkspaceTest {
  protected:
    void SetUp() override {
        // Goods refer to these ids; the goods with supplier 0 have no match here and so no
        // supplier name to be found by.
        workspace_.exec(
            "INSERT INTO suppliers (id, name) VALUES (1, 'Sonelgaz Mobile'), "
            "(2, 'مؤسسة النور للهواتف')");
        for (const Stock& s : kStock) add(s);
    }

    db::Connection& db() { return workspace_.db(); }

    // No status is set here: the insert derives it from the quantity. The expectations rely on
    // this, with goods 2 and 4 (1 and 2 units) found under the low-stock word, and good 1 (5
    // units) under the available one.
    std::int64_t add(const Stock& s) {
        GoodsItemDto good;
        good.product_name = s.name;
        good.brand = s.brand;
        good.model = "m";
        good.category = s.category;
        good.quantity = s.quantity;
        good.buy_price = s.buy;
        good.sell_price = s.sell;
        good.barcode = s.barcode;
        good.supplier_id = s.supplier;
        good.date = s.date;
        auto id = good_insert(db(), good);
        // gtest's ASSERT macros need a function returning void, so the helpers that return a value
        // throw instead; gtest reports the exception as a failure of the running test.
        if (!id) throw std::runtime_error("insert: " + id.error().message);
        return *id;
    }

    // Asks for the first page of 100, the largest page size, which holds the whole small stock.
    // The optional total lets a caller compare the count query with the rows.
    std::vector<std::int64_t> listed(const GoodsListFiltersDto& filters,
                                     std::int64_t* total = nullptr) {
        auto page = goods_list_page(db(), filters, 1, 100);
        if (!page) throw std::runtime_error("list: " + page.error().message);
        if (total != nullptr) *total = page->total_count;
        return ids(page->items);
    }
    std::vector<std::int64_t> searched(std::string query, std::int64_t limit = 60) {
        auto found = goods_search(db(), std::move(query), limit);
        if (!found) throw std::runtime_error("search: " + found.error().message);
        return ids(*found);
    }
    // Keeps the order of the items, so comparing id lists checks the sorting as well as the
    // selection.
    static std::vector<std::int64_t> ids(const std::vector<GoodsItemDto>& items) {
        std::vector<std::int64_t> out;
        for (const GoodsItemDto& item : items) out.push_back(item.id);
        return out;
    }
};

using Ids = std::vector<std::int64_t>;

TEST_F(GoodsListsTest, listFiltersNarrowByTheirRules) {
    struct Case {
        std::string_view name;
        GoodsListFiltersDto filters;
        Ids ids;
    };
    // Bounds include their own value: "1500,5" reads as 1500.5 and keeps good 1 at exactly that
    // price but not good 2 at 1500, and 450 to 1800 keeps goods 4 and 1 at the two ends. Text that
    // is no number, including "inf", drops the bound, while -10 is a number and excludes all six.
    // The brand is matched as written, so "SAMSUNG" does not find good 4 with its Arabic spelling.
    // Search words may be spread over fields: "galaxy sonelgaz" takes one from the good and one
    // from its supplier.
    const Case cases[] = {
        {"defaults: every live good, newest first", {}, {6, 5, 4, 3, 2, 1}},
        {"all-choice with blanks",
         where({{"category", "  الكل "}, {"status", "\tالكل"}}),
         {6, 5, 4, 3, 2, 1}},
        {"stored category word", where({{"category", " هاتف "}}), {2, 1}},
        {"no alias applied to the filter", where({{"category", "هواتف"}}), {}},
        {"status word", where({{"status", "كمية منخفضة"}}), {4, 2}},
        {"brand any case, any part", where({{"brand", " SAMSUNG "}}), {2, 1}},
        {"brand of blanks", where({{"brand", "   "}}), {6, 5, 4, 3, 2, 1}},
        {"comma as decimal point", where({{"minBuyPrice", "1500,5"}}), {5, 1}},
        {"bound with a blank is no bound", where({{"minBuyPrice", "1 500"}}), {6, 5, 4, 3, 2, 1}},
        {"letters are no bound",
         where({{"minBuyPrice", "abc"}, {"maxBuyPrice", "inf"}}),
         {6, 5, 4, 3, 2, 1}},
        {"negative bound is real", where({{"maxBuyPrice", "-10"}}), {}},
        {"sell bounds", where({{"minSellPrice", "450"}, {"maxSellPrice", "1800"}}), {4, 3, 1}},
        {"lower above upper", where({{"minSellPrice", "2000"}, {"maxSellPrice", "10"}}), {}},
        {"supplier", where({{"supplierId", "2"}}), {5, 2}},
        {"supplier below 1 is any", where({{"supplierId", "-3"}}), {6, 5, 4, 3, 2, 1}},
        {"search folds accents", where({{"search", "ecran lcd"}}), {3}},
        {"search folds Arabic letters", where({{"search", "اصليه"}}), {4}},
        {"search by supplier name", where({{"search", "sonelgaz"}}), {3, 1}},
        {"a word of the supplier and one of the good", where({{"search", "galaxy sonelgaz"}}), {1}},
        {"search of punctuation lists all", where({{"search", " -- ,, "}}), {6, 5, 4, 3, 2, 1}},
        {"filters together",
         where({{"search", "galaxy"}, {"status", "متوفر"}, {"supplierId", "1"}}),
         {1}},
    };
    for (const Case& c : cases) {
        std::int64_t total = -1;
        EXPECT_EQ(listed(c.filters, &total), c.ids) << c.name;
        // The matches fit on one page, so the total must equal the number of ids. A difference
        // would mean that the count and the rows apply different filters.
        EXPECT_EQ(total, static_cast<std::int64_t>(c.ids.size())) << c.name;
    }
}

TEST_F(GoodsListsTest, searchTokensMustAllMatchAndShortOnesBeginAWord) {
    struct Case {
        std::string query;
        Ids ids;
    };
    // A query is cut into words at punctuation, so "gd-1" becomes "gd" and "1", both short enough
    // to be held to the beginning of a word. Just the first eight words count: after eight times
    // "galaxy" the ninth, "nothing", is ignored and goods 2 and 1 are found, while "galaxy
    // nothing" finds none. An empty query finds nothing here, unlike the list page, where it lifts
    // the filter. In the long mixed query five words fit good 5, but "25w" belongs to good 6, so
    // no good has them all.
    const Case cases[] = {
        {"galaxy", {2, 1}},
        {"GALAXY s21", {2}},
        {"ax", {}},        // two letters inside a word
        {"ga", {2, 1}},    // two letters beginning a word
        {"laxy", {2, 1}},  // three or more anywhere
        // The code of a good without barcode, with every other good that
        // has words beginning with "gd" and "1" ("iPhone 13").
        {"gd-1", {3, 1}},
        {"gd-3", {3}},
        // Good 2 has a barcode, so its code is the barcode; good 6 has
        // "gd" and "25W".
        {"gd-2", {6}},
        {"6901", {2}},
        {"a-77", {4}},
        {"elitebook hp portable pc m 25w", {}},
        {"galaxy galaxy galaxy galaxy galaxy galaxy galaxy galaxy nothing", {2, 1}},
        {"galaxy nothing", {}},
        {"  ;;  ", {}},
        {"", {}},
        {"النور", {5, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(searched(c.query), c.ids) << c.query;
    }
}

TEST_F(GoodsListsTest, aGoodKeepsTheDeletedSuppliersSearchButNotItsName) {
    // Marks the supplier deleted directly in its table, leaving the goods rows untouched. Goods 1
    // and 3 keep their supplier id, and the live name disappears when they are read.
    workspace_.exec("UPDATE suppliers SET deleted_at = '2025-03-01T10:00:00+01:00' WHERE id = 1");
    auto page = goods_list_page(db(), {}, 1, 100);
    ASSERT_TRUE(page) << page.error().message;
    for (const GoodsItemDto& item : page->items) {
        if (item.supplier_id == 1) {
            EXPECT_EQ(item.supplier_name, "") << item.id;
        } else if (item.supplier_id == 2) {
            EXPECT_EQ(item.supplier_name, "مؤسسة النور للهواتف") << item.id;
        }
    }
    // Still found by a name that is no longer shown: matching does not go through the live
    // supplier that fills supplier_name. A change that searched the displayed name instead would
    // break this.
    EXPECT_EQ(searched("sonelgaz"), (Ids{3, 1}));
    auto found = goods_search(db(), "sonelgaz", 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->front().supplier_name, "");
    EXPECT_EQ(found->front().supplier_id, 1);
}

TEST_F(GoodsListsTest, deletedGoodsAreNeverListedSearchedOrCounted) {
    // Good 2 is one of the two "galaxy" goods, so its removal shows in the search as well as in
    // the list, the count and the snapshot.
    ASSERT_TRUE(good_delete(db(), 2));
    EXPECT_EQ(listed({}), (Ids{6, 5, 4, 3, 1}));
    EXPECT_EQ(searched("galaxy"), (Ids{1}));
    auto count = goods_count(db());
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 5);
    auto all = goods_all(db());
    ASSERT_TRUE(all);
    EXPECT_EQ(ids(*all), (Ids{6, 5, 4, 3, 1}));
}

TEST_F(GoodsListsTest, pagesReachTheWindowAndLimitsAreHeldToTheirRanges) {
    // The new goods get ids 7 to 216, all with "coque" in their name, so the search limits below
    // have 210 matches to cut from.
    for (int i = 0; i < 210; ++i)
        add({"Coque " + std::to_string(i), "X", "ملحقات", 1, 1, 1, "", 0});
    const std::int64_t total_goods = 216;
    // The paging rule itself is the list toolkit's (tests/db/list_page_test);
    // these show the page and its size reach it.
    struct Case {
        std::int64_t page;
        std::int64_t page_size;
        std::size_t items;
        std::int64_t first_id;
    };
    // Newest first, page 1 of 25 covers ids 216 to 192, so page 2 begins at 191. A size of 500 is
    // cut to 100. Page 3 of 100 has the 16 left over, beginning at id 16. Page 4 lies past the
    // end: it has no items but still gives the full total, and its first id of 0 is not compared.
    const Case cases[] = {{2, 25, 25, 191}, {1, 500, 100, 216}, {3, 100, 16, 16}, {4, 100, 0, 0}};
    for (const Case& c : cases) {
        auto page = goods_list_page(db(), {}, c.page, c.page_size);
        ASSERT_TRUE(page) << c.page << "/" << c.page_size << ": " << page.error().message;
        EXPECT_EQ(page->total_count, total_goods) << c.page << "/" << c.page_size;
        // Fatal on a mismatch, because front() on an empty vector below would be undefined
        // behaviour.
        ASSERT_EQ(page->items.size(), c.items) << c.page << "/" << c.page_size;
        if (c.items > 0) {
            EXPECT_EQ(page->items.front().id, c.first_id) << c.page << "/" << c.page_size;
        }
    }

    struct Limit {
        std::int64_t limit;
        std::size_t rows;
    };
    // The search limit is held between 1 and 200: zero and negative values still give one row, and
    // 1000 gives 200 of the 210 matches.
    for (const Limit& l : {Limit{0, 1}, Limit{-3, 1}, Limit{60, 60}, Limit{1000, 200}}) {
        EXPECT_EQ(searched("coque", l.limit).size(), l.rows) << l.limit;
    }
    // A limit of 0 is raised to 1 here too, giving the newest good. The 600 asked for next returns
    // all 216, so the ceiling of this read lies above the search's 200.
    auto recent = goods_recent(db(), 0);
    ASSERT_TRUE(recent);
    EXPECT_EQ(ids(*recent), (Ids{216}));
    recent = goods_recent(db(), 600);
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->size(), 216u);
}

TEST_F(GoodsListsTest, oneUnreadableRowFailsTheWholeRead) {
    // A blob in a text column is something the row reader refuses. The four reads below must give
    // the same message with the same column index, so status has to stay at position 10 in each
    // select they use.
    workspace_.exec("UPDATE goods SET status = X'01' WHERE id = 3");
    const std::string message = "Invalid column type Blob at index: 10, name: status";
    auto page = goods_list_page(db(), {}, 1, 100);
    ASSERT_FALSE(page);
    EXPECT_EQ(page.error().message, message);
    auto found = goods_search(db(), "ecran", 10);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().message, message);
    auto stats = goods_stats(db(), {});
    ASSERT_FALSE(stats);
    EXPECT_EQ(stats.error().message, message);
    auto all = goods_all(db());
    ASSERT_FALSE(all);
    EXPECT_EQ(all.error().message, message);
    // A page that does not reach the row reads.
    auto first = goods_list_page(db(), {}, 1, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->total_count, 6);
}

// ---- figures ----

GoodsItemDto dated(std::string date, std::int64_t quantity = 1, double buy = 10,
                   std::string status = "متوفر") {
    // Just the fields the figures cases vary are set; the rest keep their defaults, as these goods
    // never reach the database.
    GoodsItemDto good;
    good.date = std::move(date);
    good.quantity = quantity;
    good.buy_price = buy;
    good.status = std::move(status);
    return good;
}

TEST(GoodsStatsOf, comparesWithTheGoodsDatedOnOrBeforeTheCutoff) {
    // Handed in as a fixed day, so these cases need neither a clock nor a time zone.
    const std::string_view cutoff = "2025-02-12";
    struct Case {
        std::string_view name;
        std::vector<GoodsItemDto> goods;
        GoodsStats stats;
    };
    // The base is made of goods whose date starts with a real, fully written day up to and
    // including the cutoff; a time after the day does no harm. Empty text, "2025-2-01",
    // "2025-02-30" and words stay out of it. A trend is (now - base) / base in percent: 5 goods
    // against 4 give 25, 3 at risk against 1 give 200, a value of 1.5 against 0.5 gives 200. With
    // a base of 0 it is 100 if there is something now, and 0 if there is not.
    const Case cases[] = {
        {"nothing matches", {}, {}},
        {"four of five in the base",
         {dated("2025-01-01"), dated("2025-02-12"), dated("2024-12-31 10:00"),
          dated("2025-02-01T08:00"), dated("2025-03-01")},
         {5, 5, 50, 0, 25, 25, 25, 0}},
        {"none in the base",
         {dated("2025-02-13"), dated(""), dated("2025-2-01"), dated("2025-02-30"),
          dated("yesterday")},
         {5, 5, 50, 0, 100, 100, 100, 0}},
        {"status words: only a trimmed available word is safe",
         {dated("2025-03-01", 1, 10, ""), dated("2025-03-01", 1, 10, " متوفر "),
          dated("2025-03-01", 1, 10, "نفد"), dated("2025-01-01", 1, 10, "كمية منخفضة")},
         {4, 4, 40, 3, 300, 300, 300, 200}},
        {"quantities summing to 0 in the base",
         {dated("2025-01-01", 0, 10), dated("2025-03-01", 7, 10)},
         {2, 7, 70, 0, 100, 100, 100, 0}},
        {"nothing now above the base", {dated("2025-01-01", 0, 10)}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"value trend against a fractional base",
         {dated("2025-01-01", 1, 0.5), dated("2025-03-01", 1, 1)},
         {2, 2, 1.5, 0, 100, 100, 200, 0}},
    };
    for (const Case& c : cases) {
        const GoodsStats s = goods_stats_of(c.goods, cutoff);
        EXPECT_EQ(s.total_products, c.stats.total_products) << c.name;
        EXPECT_EQ(s.total_quantity, c.stats.total_quantity) << c.name;
        EXPECT_DOUBLE_EQ(s.stock_value_buy, c.stats.stock_value_buy) << c.name;
        EXPECT_EQ(s.low_or_out, c.stats.low_or_out) << c.name;
        EXPECT_DOUBLE_EQ(s.total_trend_pct, c.stats.total_trend_pct) << c.name;
        EXPECT_DOUBLE_EQ(s.qty_trend_pct, c.stats.qty_trend_pct) << c.name;
        EXPECT_DOUBLE_EQ(s.value_trend_pct, c.stats.value_trend_pct) << c.name;
        EXPECT_DOUBLE_EQ(s.risk_trend_pct, c.stats.risk_trend_pct) << c.name;
    }
}

TEST(GoodsStatsOf, quantitySumsStopAtTheRangeEnds) {
    // Adding 5 to the largest 64-bit integer would overflow, which is undefined for signed numbers
    // in C++. The sum has to stay at the maximum instead.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const GoodsStats s =
        goods_stats_of({dated("2025-03-01", kMax), dated("2025-03-01", 5)}, "2025-02-12");
    EXPECT_EQ(s.total_quantity, kMax);
}

TEST_F(GoodsListsTest, statsTakeTheFiltersAndTheDayThirtyDaysBack) {
    tolvane::testing::ScopedTimeZone tz("UTC0");
    // 2025-03-14 12:00 UTC: the cutoff day is 2025-02-12.
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741953600));
    // The two "galaxy" goods are placed on either side of the boundary: good 1 on the cutoff day
    // belongs to the base, good 2 one day later does not. Taking the cutoff as exclusive, or
    // counting 29 or 31 days, would change the trends below.
    workspace_.exec(
        "UPDATE goods SET date = '2025-02-12' WHERE id = 1;"
        "UPDATE goods SET date = '2025-02-13' WHERE id = 2");
    auto stats = goods_stats(db(), where({{"search", "galaxy"}}));
    ASSERT_TRUE(stats) << stats.error().message;
    EXPECT_EQ(stats->total_products, 2);
    EXPECT_EQ(stats->total_quantity, 6);
    EXPECT_DOUBLE_EQ(stats->stock_value_buy, 5 * 1500.5 + 1 * 1500.0);
    // Good 2 with its single unit is the one at risk; good 1 has 5 units.
    EXPECT_EQ(stats->low_or_out, 1);
    EXPECT_DOUBLE_EQ(stats->total_trend_pct, 100.0);  // (2 - 1) / 1
    EXPECT_DOUBLE_EQ(stats->qty_trend_pct, 20.0);     // (6 - 5) / 5
    EXPECT_DOUBLE_EQ(stats->risk_trend_pct, 100.0);   // 1 now, none in the base

    // A filter matching no goods must give zeros throughout, including the trends, where a
    // division by the empty base would otherwise give NaN.
    auto none = goods_stats(db(), where({{"category", "ساعة"}}));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->total_products, 0);
    EXPECT_EQ(none->stock_value_buy, 0.0);
    EXPECT_EQ(none->total_trend_pct, 0.0);
    EXPECT_EQ(none->value_trend_pct, 0.0);
}

}  // namespace
}  // namespace tolvane::workspace
