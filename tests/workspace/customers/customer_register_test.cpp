// The customer register on a real workspace: recording and renaming a
// phone, the pickers' search and plain list, the snapshot's reads.

#include "workspace/customers/customer_register.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/json.h"
#include "customers_support.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using testing::customers::add_registered;
using Names = std::vector<std::string>;

// Serves as limit, page and page size, where multiplying or adding without a guard would overflow.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// Leaves the ids out, so expected rows can be written without knowing them; the order of the rows
// is kept.
Names names_of(const std::vector<CustomerRecord>& rows) {
    Names out;
    for (const CustomerRecord& r : rows) out.push_back(r.name + "|" + r.phone);
    return out;
}

TEST(CustomerEnsure, refusesABlankNameOrPhoneBeforeOpeningAnything) {
    // Only an empty data folder is set up, with no workspace in it, so a database file found at
    // the end could only come from the calls.
    testing::DataFolder empty;
    struct Case {
        const char* name;
        const char* phone;
    } cases[] = {{"", "0550"}, {"Ali", ""}, {"  ", "0550"}, {"Ali", "\t\u00A0"}, {"\u3000", " "}};
    // Blank covers more than ASCII: a no-break space and an ideographic space are refused too.
    // quote_debug in the failure message is there to make such characters visible.
    for (const Case& c : cases) {
        auto result = customer_ensure({}, c.name, c.phone);
        ASSERT_FALSE(result.ok()) << json::quote_debug(c.name) << json::quote_debug(c.phone);
        EXPECT_EQ(result.error().message, kCustomerNameAndPhoneRequired);
    }
    // Shows that the refusal comes before any database is opened or created.
    EXPECT_FALSE(std::filesystem::exists(empty.database_path()));
}

class CustomerRegisterTest : public testing::WorkspaceTest {};

TEST_F(CustomerRegisterTest, ensureStoresTrimmedTextsAndTheLastNameWins) {
    // Blanks are cut at both ends, the no-break space included, while those inside the phone are
    // kept.
    auto first = customer_ensure({}, " Amine Ben ", "\t0550 12 34\u00A0");
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(*first, (CustomerRecord{first->id, "Amine Ben", "0550 12 34"}));
    const std::string created = workspace_.query_text(
        "SELECT created_at FROM customers WHERE id = " + std::to_string(first->id));

    // The trimmed phone identifies the row, so a known phone keeps its id and takes the new name.
    auto renamed = customer_ensure({}, "Amine", "0550 12 34");
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(*renamed, (CustomerRecord{first->id, "Amine", "0550 12 34"}));
    // The leading blank is cut before the lookup, so this lands on the same row again. Its
    // created_at must survive both renames.
    auto back = customer_ensure({}, "Amine Ben", " 0550 12 34");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, (CustomerRecord{first->id, "Amine Ben", "0550 12 34"}));
    EXPECT_EQ(workspace_.query_text("SELECT created_at FROM customers WHERE id = " +
                                    std::to_string(first->id)),
              created);

    // The same digits written otherwise are another register row.
    auto other = customer_ensure({}, "Amine", "0550123 4");
    ASSERT_TRUE(other.ok());
    EXPECT_NE(other->id, first->id);
    // Three calls with the first phone made one row, and the other spelling made the second.
    EXPECT_EQ(workspace_.row_count("customers"), 2);
}

TEST_F(CustomerRegisterTest, aFailedReadBackStoresNothing) {
    // A read-back that cannot read its row fails the command, and the
    // upsert goes with it.
    workspace_.exec(
        "CREATE TRIGGER spoil AFTER INSERT ON customers BEGIN "
        "UPDATE customers SET name = x'41' WHERE id = new.id; END;");
    // The trigger turns the new name into a blob right after the insert, so the write itself
    // succeeds and only reading the row back as text fails.
    auto result = customer_ensure({}, "Ali", "0661");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().message.starts_with("Invalid column type"))
        << result.error().message;
    // No row may remain, which requires the write and the read-back to succeed or fail together.
    EXPECT_EQ(workspace_.row_count("customers"), 0);
}

TEST_F(CustomerRegisterTest, searchMatchesNamesAndReducedPhones) {
    add_registered(workspace_, "amine", "0550 12 34 56");
    add_registered(workspace_, "Karim", "+213 550 12 34 56");
    add_registered(workspace_, "Élodie", "0661-22-33");
    add_registered(workspace_, "élodie", "0770");
    add_registered(workspace_, "AMINA", "0555.12");
    // Spaces and dashes are dropped from both query and phone: "0550-12" becomes 055012 and misses
    // Karim's +213550123456, while "550 12" finds both. The dot stays, so 055512 misses 0555.12. A
    // blank query finds nothing, not everybody. "ÉLO" reaches "élodie" but not "Élodie", since an
    // accented capital in a stored name is not folded. Limits below 1 act as 1.
    struct Case {
        const char* query;
        std::int64_t limit;
        Names found;
    } cases[] = {
        {"   ", 50, {}},
        {"0550-12", 50, {"amine|0550 12 34 56"}},
        {"550 12", 50, {"Karim|+213 550 12 34 56", "amine|0550 12 34 56"}},
        {"ami", 50, {"AMINA|0555.12", "amine|0550 12 34 56"}},
        {"AMI", 50, {"AMINA|0555.12", "amine|0550 12 34 56"}},
        {"ÉLO", 50, {"élodie|0770"}},
        {"66122", 50, {"Élodie|0661-22-33"}},
        {"055512", 50, {}},
        {"a", 0, {"AMINA|0555.12"}},
        {"a", -3, {"AMINA|0555.12"}},
        {"a", kLargest, {"AMINA|0555.12", "Karim|+213 550 12 34 56", "amine|0550 12 34 56"}},
    };
    for (const Case& c : cases) {
        auto found = customers_directory_search(workspace_.db(), c.query, c.limit);
        ASSERT_TRUE(found.ok()) << found.error().message;
        EXPECT_EQ(names_of(*found), c.found) << c.query << " / " << c.limit;
    }
}

TEST_F(CustomerRegisterTest, searchAnswersAtMostEightyRows) {
    // The phones differ, so these are 85 separate rows with the same name, 5 more than the cap
    // allows.
    for (int i = 0; i < 85; ++i) add_registered(workspace_, "Client", "05" + std::to_string(i));
    auto found = customers_directory_search(workspace_.db(), "client", 500);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->size(), 80u);
}

TEST_F(CustomerRegisterTest, simpleListPagesTheMatchingRows) {
    // Autre is added last, after C5, so it leads the unfiltered list, which runs from the newest
    // row to the oldest.
    for (int i = 1; i <= 5; ++i)
        add_registered(workspace_, "C" + std::to_string(i), "0" + std::to_string(i));
    add_registered(workspace_, "Autre", "099");
    // Page and size below 1 act as 1, so page 2 with size 0 is the second row, C5. Searching "c"
    // leaves five rows, of which page 2 of size 2 skips C5 and C4. "09" matches by phone.
    struct Case {
        const char* search;
        std::int64_t page, page_size;
        Names rows;
        std::int64_t total;
    } cases[] = {
        {"", 1, 2, {"Autre|099", "C5|05"}, 6},
        {"", 0, 0, {"Autre|099"}, 6},
        {"", 2, 0, {"C5|05"}, 6},
        {"", 1, 1000, {"Autre|099", "C5|05", "C4|04", "C3|03", "C2|02", "C1|01"}, 6},
        {"c", 2, 2, {"C3|03", "C2|02"}, 5},
        {"c", 9, 2, {}, 5},
        {"c", kLargest, kLargest, {}, 5},
        {"09", 1, 40, {"Autre|099"}, 1},
    };
    for (const Case& c : cases) {
        CustomersSimpleListFiltersDto filters;
        filters.search = c.search;
        auto page = customers_simple_list_page(workspace_.db(), filters, c.page, c.page_size);
        ASSERT_TRUE(page.ok()) << page.error().message;
        EXPECT_EQ(names_of(page->items), c.rows) << c.search << " " << c.page;
        // The total counts the matching rows and not the page, so it stays 5 on a page past the
        // end.
        EXPECT_EQ(page->total_count, c.total) << c.search << " " << c.page;
    }
}

TEST_F(CustomerRegisterTest, snapshotReadsNewestFirst) {
    add_registered(workspace_, "A", "01");
    add_registered(workspace_, "B", "02");
    add_registered(workspace_, "C", "03");
    auto count = customers_count(workspace_.db());
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, 3);
    // A limit of 0 or less still gives one row, and one above the row count gives what there is.
    struct Case {
        std::int64_t limit;
        Names rows;
    } cases[] = {
        {0, {"C|03"}}, {-1, {"C|03"}}, {2, {"C|03", "B|02"}}, {9, {"C|03", "B|02", "A|01"}}};
    for (const Case& c : cases) {
        auto recent = customers_recent(workspace_.db(), c.limit);
        ASSERT_TRUE(recent.ok());
        EXPECT_EQ(names_of(*recent), c.rows) << c.limit;
    }
    // Takes no limit and must return the rows in the same order as the limited read.
    auto all = customers_all(workspace_.db());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(names_of(*all), (Names{"C|03", "B|02", "A|01"}));
}

}  // namespace
}  // namespace tolvane::workspace
