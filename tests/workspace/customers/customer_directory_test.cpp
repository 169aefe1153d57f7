// The customer directory: group keys and their reading back, the build on
// a real workspace (grouping, names, phones, visits, amounts, the
// register), the filters and the three orders.

#include "workspace/customers/customer_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/calendar_day.h"
#include "common/json.h"
#include "customers_support.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using testing::customers::add_payment;
using testing::customers::add_registered;
using testing::customers::add_repair;
using testing::customers::add_sale;
using testing::customers::Sale;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Group keys.

TEST(CustomerGroupKey, isTheTrimmedPhoneOrTheNameAndTheId) {
    // The trimmed phone is the key when anything is left of it, and its inner blanks stay: " 0555
    // 12 " gives "0555 12". Trimming covers the no-break and the ideographic space. Otherwise the
    // key is the trimmed name, a dash and the id, so even an empty name gives a distinct key,
    // "-42".
    struct Case {
        std::string phone, name;
        std::int64_t id;
        std::string key;
    } cases[] = {
        {" 0555 12 ", "abc", 3, "0555 12"},
        {"\u00A00661\u3000", "abc", 3, "0661"},
        {"", "abc ", 42, "abc-42"},
        {"\t\n", " abc", 42, "abc-42"},
        {"", "", 42, "-42"},
        {"", "Amine Ben", 7, "Amine Ben-7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(customer_group_key(c.phone, c.name, c.id), c.key) << json::quote_debug(c.phone);
    }
}

TEST(CustomerGroupRepairId, readsTheDigitsAfterTheLastDash) {
    // The last dash separates, so "a-b-7" gives 7 and "abc--4" gives 4, not -4. Blanks around the
    // digits are dropped, but a sign, a letter or non-ASCII digits give nothing, as does a number
    // one above the 64-bit maximum. The text alone doesn't tell a phone from a name: "0555-12"
    // reads as 12.
    struct Case {
        std::string key;
        std::optional<std::int64_t> id;
    } cases[] = {
        {"abc-42", 42},
        {"abc - 42 ", 42},
        {"a-b-7", 7},
        {"0555-12", 12},
        {"-9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"abc-9223372036854775808", std::nullopt},
        {"abc- ", std::nullopt},
        {"abc-4a", std::nullopt},
        {"abc-+4", std::nullopt},
        {"abc--4", 4},
        {"abc-٤٢", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(customer_group_repair_id(c.key), c.id) << c.key;
}

// ---------------------------------------------------------------------------
// The build.

std::string amount_text(double amount) {
    // The stream's default format keeps six significant digits and drops trailing zeros: 1250.0
    // becomes "1250". From a million on it would switch to an exponent, so the expected amounts
    // here stay small.
    std::ostringstream out;
    out << amount;
    return out.str();
}

// "key|name|phone|ops|paid|lastVisit|recency" of every group, sorted.
Lines groups_of(const CustomerGroups& groups) {
    // Name and phone go in as the group holds them, blanks included, so the expected lines show
    // which spelling won.
    Lines out;
    for (const auto& [key, g] : groups) {
        out.push_back(key + "|" + g.name + "|" + g.phone + "|" +
                      std::to_string(g.operations_count) + "|" + amount_text(g.total_paid) + "|" +
                      g.last_visit + "|" + std::to_string(g.recency_key));
    }
    // Makes the result independent of the container's order. Expected lists must therefore be
    // written in byte order.
    std::sort(out.begin(), out.end());
    return out;
}

class CustomerDirectoryTest : public testing::WorkspaceTest {
  protected:
    // A failed build becomes a single line starting with "err", so a test that expects groups
    // shows the error text in its mismatch.
    Lines built() {
        auto directory = customers_directory_build(workspace_.db());
        if (!directory) return {"err " + directory.error().message};
        return groups_of(directory->groups);
    }
};

TEST_F(CustomerDirectoryTest, onePhoneIsOneCustomerShowingThePhoneMergedLast) {
    // The padded phone and the sale's plain one trim to the same key, which puts both in one
    // group.
    const std::int64_t repair = add_repair(workspace_, "abc", " 0555 12 ", "2024-05-01");
    add_payment(workspace_, repair, 1000);
    add_payment(workspace_, repair, 500, "2024-05-02T00:00:00+01:00");  // withdrawn
    add_sale(workspace_,
             Sale{.name = "abc", .phone = "0555 12", .date = "2024-05-03 10:00", .total = 250});
    // Two operations, the repair and the sale. Paid is 1000 + 250, without the withdrawn 500. The
    // phone is the sale's spelling, the visit is the later one with its time, and the recency key
    // is the repair's id.
    EXPECT_EQ(built(),
              (Lines{"0555 12|abc|0555 12|2|1250|2024-05-03 10:00|" + std::to_string(repair)}));
}

TEST_F(CustomerDirectoryTest, repairsWithoutPhoneAreCustomersOfTheirOwn) {
    // Same name and no phone: only the repair's id in the key keeps the two apart. The second
    // phone is just blanks, which trim to nothing for the key but are still shown as stored.
    const std::int64_t a = add_repair(workspace_, "abc", "", "2024-05-01");
    const std::int64_t b = add_repair(workspace_, "abc", "  ", "2024-05-02");
    EXPECT_EQ(built(),
              (Lines{"abc-" + std::to_string(a) + "|abc||1|0|2024-05-01|" + std::to_string(a),
                     "abc-" + std::to_string(b) + "|abc|  |1|0|2024-05-02|" + std::to_string(b)}));
}

TEST_F(CustomerDirectoryTest, theLongestTrimmedNameWinsAndTheFirstAmongEquals) {
    // Lengths are compared in bytes after trimming, but the name is shown untrimmed. "  cba  "
    // counts as three, ties with "abc" and wins as the newer repair, with its blanks kept.
    struct Case {
        const char* first;
        const char* second;
        const char* shown;
    } cases[] = {
        {"abc", "abc xyz", "abc xyz"},
        {"abc xyz", "abc", "abc xyz"},
        {"abc", "abé", "abé"},  // é takes two bytes
        // Equally long: the one merged first, the newer repair.
        {"abc", "cba", "cba"},
        {"abc", "  cba  ", "  cba  "},
    };
    for (const Case& c : cases) {
        // Each case needs a workspace of its own: all use phone 0550, and names from earlier cases
        // would join the group and could win.
        testing::Workspace w;
        add_repair(w, c.first, "0550", "2024-05-01");
        add_repair(w, c.second, "0550", "2024-05-02");
        auto directory = customers_directory_build(w.db());
        ASSERT_TRUE(directory.ok()) << directory.error().message;
        ASSERT_EQ(directory->groups.size(), 1u);
        EXPECT_EQ(directory->groups.at("0550").name, c.shown) << c.first << " / " << c.second;
    }
}

TEST_F(CustomerDirectoryTest, salesAndCreditLinesCountWhatWasReceived) {
    // Credit line: its live down payment plus the live payments of its debt.
    workspace_.exec(
        "INSERT INTO manual_cash (id, entry_type, label, amount, date) VALUES "
        "(1, 'in', 'acompte', 300, '2024-05-01'), (2, 'in', 'acompte', 900, '2024-05-01');"
        "UPDATE manual_cash SET deleted_at = '2024-05-02' WHERE id = 2;"
        "INSERT INTO debts (id, debt_type, name, phone, amount, due_date, status) VALUES "
        "(5, 'زبون', 'Sara', '0770', 1000, '2024-06-01', 'مفتوح');"
        "INSERT INTO customer_debt_payments (debt_id, amount, paid_at) VALUES (5, 200, "
        "'2024-05-02');"
        "INSERT INTO customer_debt_payments (debt_id, amount, paid_at, deleted_at) VALUES "
        "(5, 50, '2024-05-02', '2024-05-03');");
    // Of its total of 1500 only 500 was received: the down payment of 300 and the live debt
    // payment of 200. The deleted payment of 50 is left out.
    add_sale(workspace_, Sale{.name = "Sara",
                              .phone = "0770",
                              .date = "2024-05-01",
                              .total = 1500,
                              .credit = true,
                              .debt_id = 5,
                              .down_payment_cash_id = 1});
    // Its down payment is withdrawn and it has no debt, so it adds nothing to the amount. It still
    // counts as an operation and gives the latest visit.
    add_sale(workspace_, Sale{.name = "Sara",
                              .phone = "0770",
                              .date = "2024-05-02",
                              .total = 800,
                              .credit = true,
                              .down_payment_cash_id = 2});
    // A line that is not on credit counts with its full total.
    add_sale(workspace_, Sale{.name = "Sara", .phone = "0770", .date = "2024-04-30", .total = 40});
    // Lines without a phone take no part.
    add_sale(workspace_, Sale{.name = "Sara", .phone = "  ", .date = "2024-05-09", .total = 7});
    // Paid is 300 + 200 + 40 = 540 over three lines. The recency key is 0 because no repair is in
    // the group.
    EXPECT_EQ(built(), (Lines{"0770|Sara|0770|3|540|2024-05-02|0"}));
}

TEST_F(CustomerDirectoryTest, aLineWhosePhoneIsOnlyTabsIsKeyedByItsOwnId) {
    // A phone of plain blanks leaves a line out, as the test before shows, but tabs and newlines
    // do not. This line takes part, its phone trims to nothing, and the key falls back to the
    // trimmed name and the line's id. The recency key stays 0, since that id is not a repair's.
    const std::int64_t line = add_sale(
        workspace_, Sale{.name = "Nour ", .phone = "\t\n", .date = "2024-05-01", .total = 90});
    EXPECT_EQ(built(), (Lines{"Nour-" + std::to_string(line) + "|Nour |\t\n|1|90|2024-05-01|0"}));
}

TEST_F(CustomerDirectoryTest, theRegisterAddsCustomersAndNamesButNoFigures) {
    const std::int64_t repair = add_repair(workspace_, "Ali", "0661", "2024-05-01");
    // Same phone once trimmed, so it joins Ali's group. Its longer name wins and its phone is the
    // one shown, but the operations, the amount and the visit stay the repair's.
    add_registered(workspace_, "Ali Benali", " 0661");
    // Nothing else has this phone, so the registration day serves as the last visit, without its
    // time, and the recency key is the negated register id.
    const std::int64_t alone = add_registered(workspace_, "Yasmine", "0550", "2024-02-03 09:10:11");
    // A registered customer with a blank phone gets no group, not even one keyed by name and id.
    add_registered(workspace_, "Personne", "  ");
    // Deleted repairs count nowhere; cancelled ones do.
    const std::int64_t gone = add_repair(workspace_, "Old", "0999", "2024-05-01");
    workspace_.exec("UPDATE repairs SET deleted_at = '2024-05-02' WHERE id = " +
                    std::to_string(gone));
    add_repair(workspace_, "Annulé", "0888", "2024-05-01", "X", "Y", "0", "تم الإلغاء");
    // The cancelled repair is `repair + 2` because the deleted one took the id in between. The
    // register-only customer shows zero operations and nothing paid.
    Lines expected{"0550|Yasmine|0550|0|0|2024-02-03|-" + std::to_string(alone),
                   "0661|Ali Benali| 0661|1|0|2024-05-01|" + std::to_string(repair),
                   "0888|Annulé|0888|1|0|2024-05-01|" + std::to_string(repair + 2)};
    EXPECT_EQ(built(), expected);
}

TEST_F(CustomerDirectoryTest, aBadRowFailsTheWholeBuild) {
    add_repair(workspace_, "abc", "0550", "2024-05-01");
    // The byte is a readable letter, but a blob is not text: the column's type is what fails, not
    // its content. No groups are returned for the rows that could be read.
    workspace_.exec("UPDATE repairs SET client = x'41'");
    const Lines result = built();
    // The size is asserted first because indexing an empty vector is undefined.
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result[0].starts_with("err Invalid column type")) << result[0];
}

// ---------------------------------------------------------------------------
// Filter and sort, on groups made in memory.

CustomerGroup group(std::string name, std::string phone, std::string last_visit, std::int64_t ops,
                    double paid, std::int64_t recency = 0) {
    // Filled by position, so the arguments must follow the field order of `CustomerGroup`.
    // Swapping the two counts or the three texts would still compile.
    return CustomerGroup{std::move(name), std::move(phone), std::move(last_visit), ops, paid,
                         recency};
}

// Filters from (field, value) pairs; `hidden_ids` takes its keys joined
// by commas.
CustomersListFiltersDto filters_of(
    std::initializer_list<std::pair<std::string_view, std::string>> set) {
    // A field name that matches none of the branches is ignored without an error. A misspelt one
    // would test an unfiltered list.
    CustomersListFiltersDto f;
    for (const auto& [field, value] : set) {
        if (field == "search") f.search = value;
        if (field == "sort_by") f.sort_by = value;
        if (field == "visit_window") f.visit_window = value;
        if (field == "minimum_ops") f.minimum_ops = value;
        if (field == "min_paid") f.min_paid = value;
        if (field == "max_paid") f.max_paid = value;
        if (field == "hidden_ids") {
            std::size_t start = 0;
            // For "0550,Nour -4", 12 characters long, the comma at 4 gives "0550" and start 5. No
            // further comma is found, so `min` turns npos into 12, which gives "Nour -4" and start
            // 13, and the loop ends. With `<=` a trailing comma yields an empty last key.
            while (start <= value.size()) {
                const std::size_t comma = std::min(value.find(',', start), value.size());
                f.hidden_ids.push_back(value.substr(start, comma - start));
                start = comma + 1;
            }
        }
    }
    return f;
}

// Each figure serves a boundary against the day 2024-07-30: a visit exactly 30 days back, one 60
// days back, one that is no date at all, a customer with no operations and a fractional amount.
// The phone "0661 22" differs from its key, so a search can show that it reads the phone.
CustomerGroups sample_groups() {
    return {
        {"0550", group("abc", "0550", "2024-06-30", 2, 1500, 10)},
        {"0661", group("Él", "0661 22", "2024-05-31 09:00", 3, 900, 8)},
        {"0770", group("Sara", "0770", "2024-07-01", 1, 100, 0)},
        {"Nour-4", group("Nour", "", "hier", 1, 2000.5, 4)},
        {"0999", group("Zed", "0999", "2024-07-30", 0, 0, -3)},
    };
}

Lines kept_ids(const CustomersListFiltersDto& filters) {
    // A fixed day keeps the visit windows from moving with the real date.
    const std::int64_t today = *parse_calendar_day("2024-07-30");
    Lines ids;
    for (const RankedCustomerRow& r : customers_filter(sample_groups(), filters, today)) {
        ids.push_back(r.row.id);
    }
    // Only membership is checked here, as the order belongs to the sort tests. Digits sort before
    // letters, so "Nour-4" comes last in the expected lists.
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(CustomersFilter, keepsTheRowsThatMeetEveryCondition) {
    // Hidden keys must match exactly: "Nour -4" doesn't hide "Nour-4". The bounds on the amount
    // accept surrounding blanks, while a minimum of " 2" switches that filter off. Any visit
    // window that applies also drops "hier", which is not a date.
    struct Case {
        const char* what;
        CustomersListFiltersDto filters;
        Lines ids;
    } cases[] = {
        {"nothing", {}, {"0550", "0661", "0770", "0999", "Nour-4"}},
        {"hidden key",
         filters_of({{"hidden_ids", "0550,Nour -4"}}),
         {"0661", "0770", "0999", "Nour-4"}},
        {"search by name, case folded", filters_of({{"search", " ABC "}}), {"0550"}},
        {"search by phone", filters_of({{"search", "61 2"}}), {"0661"}},
        {"search folds case only", filters_of({{"search", "el"}}), {}},
        {"search folds Unicode case", filters_of({{"search", "él"}}), {"0661"}},
        {"minimum 2", filters_of({{"minimum_ops", "2"}}), {"0550", "0661"}},
        {"minimum 3", filters_of({{"minimum_ops", "3"}}), {"0661"}},
        {"minimum with a blank",
         filters_of({{"minimum_ops", " 2"}}),
         {"0550", "0661", "0770", "0999", "Nour-4"}},
        {"minimum 4 is none",
         filters_of({{"minimum_ops", "4"}}),
         {"0550", "0661", "0770", "0999", "Nour-4"}},
        // 2024-06-30 is 30 days before, 2024-06-29 would be 31.
        {"30 days", filters_of({{"visit_window", "30"}}), {"0550", "0770", "0999"}},
        {"90 days", filters_of({{"visit_window", "90"}}), {"0550", "0661", "0770", "0999"}},
        {"31 days is none",
         filters_of({{"visit_window", "31"}}),
         {"0550", "0661", "0770", "0999", "Nour-4"}},
        {"min paid inclusive", filters_of({{"min_paid", " 1500 "}}), {"0550", "Nour-4"}},
        {"max paid inclusive", filters_of({{"max_paid", "900"}}), {"0661", "0770", "0999"}},
        {"both bounds",
         filters_of({{"min_paid", "1"}, {"max_paid", "1500"}}),
         {"0550", "0661", "0770"}},
        {"signs and exponents", filters_of({{"min_paid", "+1.5e3"}}), {"0550", "Nour-4"}},
        {"not a number",
         filters_of({{"min_paid", "abc"}, {"max_paid", ""}}),
         {"0550", "0661", "0770", "0999", "Nour-4"}},
        {"decimal comma",
         filters_of({{"min_paid", "1,5"}}),
         {"0550", "0661", "0770", "0999", "Nour-4"}},
        {"blank in thousands",
         filters_of({{"min_paid", "1 500"}}),
         {"0550", "0661", "0770", "0999", "Nour-4"}},
        {"infinity", filters_of({{"max_paid", "-INF"}}), {}},
        {"nan keeps nothing", filters_of({{"min_paid", "nan"}}), {}},
    };
    // Text that is no number leaves a bound off, but infinity and NaN are numbers here. No amount
    // is at or below minus infinity, and every comparison with NaN is false, so both keep nothing.
    for (const Case& c : cases) EXPECT_EQ(kept_ids(c.filters), c.ids) << c.what;
}

TEST(CustomersFilter, dropsAVisitAfterTodayAndCutsTheVisitToTenCharacters) {
    // The first visit is one day after today and falls outside the window although it is recent.
    // The second has a time attached, and its first ten characters give today, which is inside.
    CustomerGroups groups{{"a", group("a", "a", "2024-07-31", 1, 0)},
                          {"b", group("b", "b", "2024-07-30T23:59", 1, 0)}};
    const auto rows = customers_filter(groups, filters_of({{"visit_window", "30"}}),
                                       *parse_calendar_day("2024-07-30"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].row.id, "b");
    EXPECT_EQ(rows[0].row.last_visit, "2024-07-30");
}

TEST(CustomersSort, ordersByTheChosenFigure) {
    // Visits compare as text, newest first. An empty or unknown choice falls back to the order by
    // operations, and "Recent" with a capital is unknown. Among the two customers with one
    // operation, Nour-4 comes before 0770.
    struct Case {
        const char* sort_by;
        Lines ids;
    } cases[] = {
        // "hier" sorts after every digit.
        {"recent", {"Nour-4", "0999", "0770", "0550", "0661"}},
        {"paid", {"Nour-4", "0550", "0661", "0770", "0999"}},
        {"operations", {"0661", "0550", "Nour-4", "0770", "0999"}},
        {"", {"0661", "0550", "Nour-4", "0770", "0999"}},
        {"Recent", {"0661", "0550", "Nour-4", "0770", "0999"}},
    };
    for (const Case& c : cases) {
        // The sort works in place, so each case starts from a freshly filtered list and not from
        // the order the last case left.
        auto rows = customers_filter(sample_groups(), {}, *parse_calendar_day("2024-07-30"));
        customers_sort(rows, c.sort_by);
        Lines ids;
        for (const RankedCustomerRow& r : rows) ids.push_back(r.row.id);
        EXPECT_EQ(ids, c.ids) << c.sort_by;
    }
}

TEST(CustomersSort, recentBreaksTiesOfADayByRepairsThenSalesThenTheOldestRegisterRow) {
    // On one day the higher recency key comes first: 9, 5, 0, -2, -9. Repairs carry their positive
    // id, sales 0 and register rows their negated id, so the newest repair leads and among
    // register rows the smallest id does.
    CustomerGroups groups{
        {"register-new", group("r", "1", "2024-05-01", 0, 0, -9)},
        {"register-old", group("r", "2", "2024-05-01", 0, 0, -2)},
        {"sales", group("s", "3", "2024-05-01", 1, 0, 0)},
        {"repair-5", group("p", "4", "2024-05-01", 1, 0, 5)},
        {"repair-9", group("p", "5", "2024-05-01", 1, 0, 9)},
    };
    // No visit window is set, so the day passed as today has no effect and all five rows reach the
    // sort.
    auto rows = customers_filter(groups, {}, 0);
    customers_sort(rows, "recent");
    Lines ids;
    for (const RankedCustomerRow& r : rows) ids.push_back(r.row.id);
    EXPECT_EQ(ids, (Lines{"repair-9", "repair-5", "sales", "register-old", "register-new"}));
}

}  // namespace
}  // namespace tolvane::workspace
