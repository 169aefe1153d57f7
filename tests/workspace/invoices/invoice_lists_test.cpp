// The invoice and proforma lists on a real workspace: newest first, the
// search in the number and the client (ASCII folding on the stored side),
// the status filter, live rows only, and the paging with its saturating
// offsets. Both lists take the same cases.

#include "workspace/invoices/invoice_lists.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Runs one set of list tests against both the invoice and the proforma list. FacturesSide and
// ProformasSide each give a table name and a page call of the same shape; DocumentListTest takes
// one of them as its parameter, inserts rows into that table and reads them back through that
// call. The tests then compare the numbers listed, in order, and the total count, which covers the
// whole filtered set and not just the page.
struct FacturesSide {
    static constexpr const char* table = "factures";
    static auto page(db::Connection& c, std::string search, std::string status, std::int64_t page,
                     std::int64_t size) {
        return factures_list_page(c, {std::move(search), std::move(status)}, page, size);
    }
};

// Must keep the member names and parameters of FacturesSide, since DocumentListTest is compiled
// against both. The auto return type lets the two lists return different page types.
struct ProformasSide {
    static constexpr const char* table = "proformas";
    static auto page(db::Connection& c, std::string search, std::string status, std::int64_t page,
                     std::int64_t size) {
        return proformas_list_page(c, {std::move(search), std::move(status)}, page, size);
    }
};

template <class Side>
class DocumentListTest : public tolvane::testing::WorkspaceTest {
  protected:
    // The values are pasted into the SQL text, so they must not contain a single quote. An empty
    // deleted_at means a live row.
    void add(const std::string& numero, const std::string& client, const std::string& status,
             bool deleted = false) {
        workspace_.exec(std::string("INSERT INTO ") + Side::table +
                        " (numero, client, date, total, status, deleted_at) VALUES ('" + numero +
                        "', '" + client + "', '2025-01-01', 100, '" + status + "', '" +
                        (deleted ? "2025-02-01T00:00:00+01:00" : "") + "')");
    }
    // The default page of 100 rows holds everything the filter test inserts. A failed call is
    // recorded as a test failure and gives an empty list.
    std::vector<std::string> numbers(std::string search, std::string status, std::int64_t page = 1,
                                     std::int64_t size = 100) {
        auto listed = Side::page(workspace_.db(), std::move(search), std::move(status), page, size);
        EXPECT_TRUE(listed.ok()) << listed.error().message;
        std::vector<std::string> out;
        if (listed) {
            for (const auto& row : listed->items) out.push_back(row.numero);
        }
        return out;
    }
    std::int64_t count(std::string search, std::string status, std::int64_t page = 1,
                       std::int64_t size = 100) {
        auto listed = Side::page(workspace_.db(), std::move(search), std::move(status), page, size);
        // -1 can never be a real total, so a failed call cannot pass for an empty list.
        return listed ? listed->total_count : -1;
    }
};

using Sides = ::testing::Types<FacturesSide, ProformasSide>;
TYPED_TEST_SUITE(DocumentListTest, Sides);

TYPED_TEST(DocumentListTest, filtersBySearchAndStatusNewestFirst) {
    // The fixture is a base class that depends on the type parameter, so its members are found
    // only through this->.
    this->add("FAC-2025-001", "Karim Benali", "payee");
    this->add("FAC-2025-002", "Épicerie Nour", "en_attente");
    this->add("FAC-2025-003", "épicerie du port", "annulee");
    this->add("FAC-2025-004", "karim fac", "payee");
    this->add("FAC-2025-005", "Karim gone", "payee", true);
    this->add("PRO-2025-006", "سمير", "en_attente");
    using V = std::vector<std::string>;
    struct Case {
        const char* search;
        const char* status;
        V expected;
    };
    // Both filters are trimmed and case-folded: " payee " and "PAYEE" find the same rows. Only the
    // exact word "all" lifts the status filter; "ALL" is looked up as a status and finds nothing.
    // The deleted row 005 never appears, though "karim" and "payee" match it. The quoted SQL is
    // matched as plain text.
    const Case cases[] = {
        {"", "", V{"PRO-2025-006", "FAC-2025-004", "FAC-2025-003", "FAC-2025-002", "FAC-2025-001"}},
        {"", "all",
         V{"PRO-2025-006", "FAC-2025-004", "FAC-2025-003", "FAC-2025-002", "FAC-2025-001"}},
        {"", "ALL", V{}},
        {"", " payee ", V{"FAC-2025-004", "FAC-2025-001"}},
        {"", "PAYEE", V{"FAC-2025-004", "FAC-2025-001"}},
        {"  KARIM ", "", V{"FAC-2025-004", "FAC-2025-001"}},
        // The number and the client of one row both hold "fac": listed once.
        {"fac", "payee", V{"FAC-2025-004", "FAC-2025-001"}},
        {"fac-2025-00", "en_attente", V{"FAC-2025-002"}},
        {"pro-2025", "", V{"PRO-2025-006"}},
        // The stored É is not folded by SQL: only the lower-case é is found.
        {"épicerie", "", V{"FAC-2025-003"}},
        {"ÉPICERIE", "", V{"FAC-2025-003"}},
        {"سمير", "", V{"PRO-2025-006"}},
        {"nobody", "", V{}},
        {"'; DROP TABLE x; --", "", V{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(this->numbers(c.search, c.status), c.expected)
            << "'" << c.search << "' '" << c.status << "'";
        EXPECT_EQ(this->count(c.search, c.status), static_cast<std::int64_t>(c.expected.size()))
            << "'" << c.search << "' '" << c.status << "'";
    }
}

TYPED_TEST(DocumentListTest, pagesHoldOneToAHundredRowsAndNeverWrap) {
    // Gives N-1001 to N-1120, with every third row paid, 40 in all. Newest first therefore starts
    // at N-1120.
    for (int i = 1; i <= 120; ++i) {
        this->add("N-" + std::to_string(1000 + i), "c", i % 3 == 0 ? "payee" : "en_attente");
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t page;
        std::int64_t size;
        std::size_t rows;
        const char* first;  // nullptr: no rows
    };
    // A page below 1 counts as 1, and the size is held between 1 and 100. Page 2 of size 500 thus
    // skips 100 rows and shows the last 20, from N-1020. The smallest size becomes 1, so page 2 is
    // the second row, N-1119. For the largest page, the product of page and size exceeds 64 bits;
    // the offset must stop at the limit, giving an empty page and not a wrapped one.
    const Case cases[] = {
        {1, 0, 1, "N-1120"},      {0, 1, 1, "N-1120"},      {-3, 20, 20, "N-1120"},
        {kMin, 20, 20, "N-1120"}, {2, 20, 20, "N-1100"},    {6, 20, 20, "N-1020"},
        {7, 20, 0, nullptr},      {1, 500, 100, "N-1120"},  {2, 500, 20, "N-1020"},
        {kMax, 100, 0, nullptr},  {kMax, kMax, 0, nullptr}, {2, kMin, 1, "N-1119"},
    };
    for (const Case& c : cases) {
        const auto rows = this->numbers("", "", c.page, c.size);
        EXPECT_EQ(rows.size(), c.rows) << c.page << " x " << c.size;
        if (c.first && !rows.empty()) {
            EXPECT_EQ(rows.front(), c.first) << c.page << " x " << c.size;
        }
        // The total stays 120 on pages past the end, which hold no rows.
        EXPECT_EQ(this->count("", "", c.page, c.size), 120) << c.page << " x " << c.size;
    }
    // 40 paid among 120; pages of 15: the third holds the 10 oldest.
    const auto third = this->numbers("", "payee", 3, 15);
    ASSERT_EQ(third.size(), 10u);
    // Pages one and two take 30 of the 40 paid rows; the oldest paid one is the third inserted.
    EXPECT_EQ(third.back(), "N-1003");
    EXPECT_EQ(this->count("", "payee", 3, 15), 40);
}

}  // namespace
}  // namespace tolvane::workspace
