// The spare-parts lists on a small stock: the paged list with its search
// and supplier filters, the quick search, the snapshot reads, the paging
// limits, and a bad row failing the whole list.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "workspace/parts/parts.h"
#include "workspace/parts/parts_lists.h"

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Two suppliers (the second soft-deleted) and six parts; part 3 is deleted.
class PartsListsTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override {
        workspace_.exec(
            "INSERT INTO suppliers (id, name) VALUES (1, 'Atlas Pièces');"
            "INSERT INTO suppliers (id, name, deleted_at) VALUES (2, 'Oran Mobile', "
            "'2025-01-01T00:00:00+01:00');"
            "INSERT INTO suppliers (id, name) VALUES (9, 'Sans pièces');"
            "INSERT INTO parts (id, name, compatible_with, part_type, location, quantity, "
            "buy_price, sell_price, barcode, supplier_id) VALUES "
            "(1, 'Écran OLED', 'iPhone 11', 'LCD', 'Tiroir A', 3, 9000, 12000, '6291041500213', 1),"
            "(2, 'Batterie', 'Galaxy S20', 'Batterie', 'B2', 5, 1500, 2500, '-', 2),"
            "(3, 'Batterie retirée', '-', 'Batterie', '', 1, 1, 1, '-', 1),"
            "(4, 'Nappe flex', '-', 'Nappe', '', 0, 300, 600, '', 0),"
            "(7, 'شاشة سامسونج', 'A51', 'LCD', '', 2, 4000, 5500, '  ', 1),"
            "(8, 'Vitre caméra', 'Redmi Note 8', 'Vitre', 'C1', 9, 100, 250, 'VC-88', 0);"
            "UPDATE parts SET deleted_at = '2025-02-01T00:00:00+01:00' WHERE id = 3;");
    }

    std::vector<std::int64_t> ids(const std::vector<PartItemDto>& parts) {
        std::vector<std::int64_t> out;
        for (const PartItemDto& p : parts) out.push_back(p.id);
        return out;
    }
    std::vector<std::int64_t> search(std::string query, std::int64_t limit = 60) {
        auto found = parts_search(workspace_.db(), std::move(query), limit);
        if (!found) throw std::runtime_error(found.error().message);
        return ids(*found);
    }
    db::ListPage<PartItemDto> page(PartsListFiltersDto filters, std::int64_t page = 1,
                                   std::int64_t size = 25) {
        auto listed = parts_list_page(workspace_.db(), std::move(filters), page, size);
        if (!listed) throw std::runtime_error(listed.error().message);
        return std::move(listed).value();
    }
    using Ids = std::vector<std::int64_t>;
};

TEST_F(PartsListsTest, listFiltersBySearchAndSupplier) {
    struct Case {
        std::string label;
        PartsListFiltersDto filters;
        Ids ids;
    };
    const Case cases[] = {
        {"everything live, newest first", {}, {8, 7, 4, 2, 1}},
        {"supplier 0 is any", {"", 0}, {8, 7, 4, 2, 1}},
        {"negative supplier is any", {"", -1}, {8, 7, 4, 2, 1}},
        {"one supplier", {"", 1}, {7, 1}},
        {"supplier without parts", {"", 9}, {}},
        {"folded accents", {"ecran", 0}, {1}},
        {"every word must match", {"batterie galaxy", 0}, {2}},
        {"words and supplier", {"lcd", 1}, {7, 1}},
        {"a short word begins a word", {"ip", 0}, {1}},
        {"a short word inside a word does not match", {"ho", 0}, {}},
        {"a longer word may stand inside", {"hone", 0}, {1}},
        {"only separators add nothing", {" - , ", 0}, {8, 7, 4, 2, 1}},
        {"the location is searched", {"tiroir", 0}, {1}},
        {"Arabic folded", {"شاشه", 0}, {7}},
    };
    for (const Case& c : cases) {
        const auto listed = page(c.filters);
        EXPECT_EQ(ids(listed.items), c.ids) << c.label;
        EXPECT_EQ(listed.total_count, static_cast<std::int64_t>(c.ids.size())) << c.label;
    }
    auto count = parts_count(workspace_.db());
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 5);
}

TEST_F(PartsListsTest, codesAndSupplierNamesInTheSearch) {
    struct Case {
        std::string query;
        Ids ids;
    };
    const Case cases[] = {
        // No barcode ("-", empty or blanks) gives the code pt- and the id.
        {"pt-2", {2}},
        {"pt-4", {4}},
        {"pt-7", {7}},
        // A real barcode is the code; the id code no longer finds it.
        {"pt-1", {}},
        {"6291041500213", {1}},
        {"vc-88", {8}},
        // "-" of the compatibility adds nothing searchable.
        {"-", {}},
        // The supplier's name is searched even once it is deleted.
        {"oran", {2}},
        {"atlas", {7, 1}},
        {"", {}},
        {"  ,;. ", {}},
        // A deleted part is never found.
        {"retirée", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search(c.query), c.ids) << c.query;
    }
}

TEST_F(PartsListsTest, listShowsOnlyALiveSuppliersName) {
    const auto listed = page({});
    ASSERT_EQ(listed.items.size(), 5u);
    for (const PartItemDto& p : listed.items) {
        switch (p.id) {
            case 1:
            case 7:
                EXPECT_EQ(p.supplier_name, "Atlas Pièces") << p.id;
                break;
            case 2:
                EXPECT_EQ(p.supplier_name, "") << p.id;
                EXPECT_EQ(p.supplier_id, 2);
                break;
            default:
                EXPECT_EQ(p.supplier_name, "") << p.id;
        }
    }
    // The one-part read joins no supplier.
    auto single = part_get_row(workspace_.db(), 1);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->supplier_name, "");
    EXPECT_EQ(single->supplier_id, 1);
}

TEST_F(PartsListsTest, pagesReachTheWindowAndLimitsAreHeld) {
    // The paging rule itself is the list toolkit's (tests/db/list_page_test);
    // these show the page and its size reach it.
    struct Case {
        std::string label;
        std::int64_t page;
        std::int64_t size;
        Ids ids;
    };
    const Case cases[] = {
        {"page 2", 2, 2, {4, 2}},
        {"last page", 3, 2, {1}},
        {"past the end", 4, 2, {}},
    };
    for (const Case& c : cases) {
        const auto listed = page({}, c.page, c.size);
        EXPECT_EQ(ids(listed.items), c.ids) << c.label;
        EXPECT_EQ(listed.total_count, 5) << c.label;
    }

    // 250 more parts for the upper bounds.
    workspace_.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
        "INSERT INTO parts (name, part_type, quantity, buy_price, sell_price) "
        "SELECT 'Vis ' || i, 'Vis', 1, 1, 2 FROM n");
    EXPECT_EQ(page({}, 1, 500).items.size(), 100u);
    EXPECT_EQ(page({}, 1, 500).total_count, 255);
    EXPECT_EQ(search("vis", 500).size(), 200u);
    EXPECT_EQ(search("vis", -1).size(), 1u);
    EXPECT_EQ(search("vis", 0).size(), 1u);
    // The parts take ids 9 to 258: "250" is found in the name "Vis 250"
    // (id 258) and in the code pt-250 of the part without barcode of id 250.
    EXPECT_EQ(search("vis 250"), (Ids{258, 250}));
}

TEST_F(PartsListsTest, snapshotReads) {
    auto all = parts_all(workspace_.db());
    ASSERT_TRUE(all) << all.error().message;
    EXPECT_EQ(ids(*all), (Ids{8, 7, 4, 2, 1}));
    EXPECT_EQ((*all)[4].supplier_name, "Atlas Pièces");

    struct Case {
        std::int64_t limit;
        Ids ids;
    };
    const Case cases[] = {{0, {8}}, {-3, {8}}, {2, {8, 7}}, {1000, {8, 7, 4, 2, 1}}};
    for (const Case& c : cases) {
        auto recent = parts_recent(workspace_.db(), c.limit);
        ASSERT_TRUE(recent) << recent.error().message;
        EXPECT_EQ(ids(*recent), c.ids) << c.limit;
    }
}

TEST_F(PartsListsTest, oneBadRowFailsTheWholeList) {
    workspace_.exec("UPDATE parts SET buy_price = 'x' WHERE id = 4");
    const std::string failure = "Invalid column type Text at index: 6, name: buy_price";
    auto all = parts_all(workspace_.db());
    ASSERT_FALSE(all);
    EXPECT_EQ(all.error().message, failure);
    auto listed = parts_list_page(workspace_.db(), {}, 1, 25);
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().message, failure);
    auto found = parts_search(workspace_.db(), "nappe", 10);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().message, failure);
    // A list that does not reach the row still reads.
    EXPECT_EQ(ids(page({}, 1, 2).items), (Ids{8, 7}));
}

}  // namespace
}  // namespace tolvane::workspace
