/*
 * Tests the building blocks of a paged list, first alone and then together on real tables. Filter
 * records are decoded from JSON, their texts become SQL conditions with bound values, page numbers
 * become a limit and an offset, and the query functions run a count and a row query under the same
 * conditions. The pure parts are checked as tables of input and exact output. The database parts
 * use a generated invoices table, a few employees and the goods of a small shop, where the
 * expected totals follow from the rule that generated the rows.
 */
#include "db/list_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "db/connection.h"
#include "db/text_fold.h"
#include "support/workspace_fixture.h"

using tolvane::testing::ShopWorkspace;
using tolvane::testing::Workspace;

namespace tolvane::db {
namespace {

// The two extremes stand in for absurd page numbers and sizes, where unguarded arithmetic would
// overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// A text that does not parse marks the test as failed and yields a default value, so the caller
// can go on and report its own case.
json::Value J(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? *v : json::Value();
}

// The strings a filter record decoded to, or its failure message.
template <class T, class Fields>
std::vector<std::string> decoded(std::string_view text, Fields fields) {
    auto r = decode::read<T>(J(text));
    // A refusal turns into a list with one marked string, so the tables below can hold accepted
    // and refused inputs side by side.
    if (!r.ok()) return {"error: " + r.error().message};
    return fields(*r);
}

TEST(ListPage, trimRemovesUnicodeWhiteSpaceOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Broken UTF-8 is never treated as white space: in " \xe2\x80" the blank goes, while the two
    // bytes of an unfinished sequence stay, although a complete sequence starting with them could
    // be a space.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"abc", "abc"},
        {"  a b  ", "a b"},
        {"\t\r\n\v\fx\t", "x"},
        {"\u00a0x\u00a0", "x"},              // no-break space
        {"\u2003\u3000x\u2028\u205f", "x"},  // em space, ideographic space, ...
        {"\u0085x\u1680", "x"},
        {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not white space
        {"-x-", "-x-"},
        {"\xff x \xff", "\xff x \xff"},  // invalid bytes stay
        {" \xe2\x80", "\xe2\x80"},       // a cut sequence at the end stays
        {" é ", "é"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_white_space(c.in), c.out) << "input: \"" << c.in << "\"";
    }
}

TEST(ListPage, searchTermIsTrimmedAndLowerCasedCompletely) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Lower-casing follows Unicode and may lengthen a text: İ becomes an i and a separate
    // combining dot. Accents and Arabic-Indic digits stay as typed, unlike with tv_norm, which
    // turns É into e and ١٢ into 12.
    const Case cases[] = {
        {"  ", ""},
        {" Samsung A52 ", "samsung a52"},
        {"ÉCRAN Cassé", "écran cassé"},
        {"İSTANBUL", "i\u0307stanbul"},
        {"ΑΘΉΝΑ", "αθήνα"},
        {"أسامة", "أسامة"},  // no folding beyond case
        {"١٢", "١٢"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search_term(c.in), c.out) << "input: \"" << c.in << "\"";
    }
}

TEST(ListPage, pagingHoldsSizeAndFirstPage) {
    struct Case {
        std::int64_t page;
        std::int64_t page_size;
        std::int64_t limit;
        std::int64_t offset;
    };
    // The size is held between 1 and 100 and a page below 1 counts as page 1; the offset is then
    // (page - 1) times the held size. Page 3 with size 0 thus gives limit 1 and offset 2, and page
    // 2 with size 101 gives offset 100.
    const Case cases[] = {
        {1, 25, 25, 0},
        {0, 25, 25, 0},
        {-5, 25, 25, 0},
        {kMin, 25, 25, 0},
        {2, 25, 25, 25},
        {3, 100, 100, 200},
        {1, 0, 1, 0},
        {3, 0, 1, 2},
        {1, -1, 1, 0},
        {1, 1, 1, 0},
        {2, 1, 1, 1},
        {1, 100, 100, 0},
        {2, 101, 100, 100},
        {1, 250, 100, 0},
        {1, kMax, 100, 0},
        {1, kMin, 1, 0},
        {kMax, 100, 100, kMax},
        {kMax / 100 + 1, 100, 100, kMax / 100 * 100},
        {kMax / 100 + 2, 100, 100, kMax},
    };
    for (const Case& c : cases) {
        // The last two cases sit on either side of the overflow: page kMax / 100 + 1 still has an
        // exact offset, and one page further the product no longer fits, so the offset stops at
        // kMax instead of turning negative.
        const PageWindow w = page_window(c.page, c.page_size);
        EXPECT_EQ(w.limit, c.limit) << "page " << c.page << " size " << c.page_size;
        EXPECT_EQ(w.offset, c.offset) << "page " << c.page << " size " << c.page_size;
    }
}

TEST(ListFilters, searchStatusShapeDecodesObjectsAndArrays) {
    // The fields are compared as decoded. " Karim " keeps its blanks, because trimming happens
    // later, when the conditions are built.
    const auto fields = [](const DeliveryNotesListFiltersDto& f) {
        return std::vector<std::string>{f.search, f.status};
    };
    struct Case {
        std::string json;
        std::vector<std::string> expected;
    };
    // Objects are read by exact key: missing keys give empty texts, unknown ones are ignored, and
    // the last of two equal keys wins. Arrays are read by position and may be shorter than the
    // record but not longer. Null is not the same as a missing key and is refused.
    const Case cases[] = {
        {R"({})", {"", ""}},
        {R"([])", {"", ""}},
        {R"({"search":" Karim ","status":"payee"})", {" Karim ", "payee"}},
        {R"({"status":"all"})", {"", "all"}},
        {R"({"search":"a","sort":"amount","page":3})", {"a", ""}},
        {R"({"Search":"a","STATUS":"b"})", {"", ""}},
        {R"({"search":"a","search":"b"})", {"b", ""}},
        {R"(["x"])", {"x", ""}},
        {R"(["x","en_attente"])", {"x", "en_attente"}},
        {R"({"search":null})", {"error: invalid type: null, expected a string"}},
        {R"({"status":3})", {"error: invalid type: integer `3`, expected a string"}},
        {R"({"search":["a"]})", {"error: invalid type: sequence, expected a string"}},
        {R"([null])", {"error: invalid type: null, expected a string"}},
        {R"(["a",true])", {"error: invalid type: boolean `true`, expected a string"}},
        {R"(["a","b","c"])", {"error: invalid length 3, expected fewer elements in array"}},
        {R"(null)", {"error: invalid type: null, expected struct DeliveryNotesListFiltersDto"}},
        {R"("payee")",
         {"error: invalid type: string \"payee\", expected struct DeliveryNotesListFiltersDto"}},
        {R"(12)", {"error: invalid type: integer `12`, expected struct DeliveryNotesListFiltersDto"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decoded<DeliveryNotesListFiltersDto>(c.json, fields), c.expected) << c.json;
    }
}

TEST(ListFilters, eachListNamesItsOwnRecord) {
    struct Case {
        std::string got;
        std::string expected;
    };
    // Generic because each call returns a result of a different record type. An accepted value
    // becomes a visible marker instead of an empty text.
    const auto message = [](auto r) {
        return r.ok() ? std::string("<accepted>") : r.error().message;
    };
    // A number fits none of the records, so each decoder has to fail and name its own record.
    // Three of the lists share one shape, and only the name in the message tells them apart.
    const json::Value number = J("1");
    const Case cases[] = {
        {message(list_filters_search<filter_names::CustomersSimple>(number)),
         "invalid type: integer `1`, expected struct CustomersSimpleListFiltersDto"},
        {message(list_filters_search_status<filter_names::DeliveryNotes>(number)),
         "invalid type: integer `1`, expected struct DeliveryNotesListFiltersDto"},
        {message(list_filters_search_status<filter_names::PurchaseOrders>(number)),
         "invalid type: integer `1`, expected struct PurchaseOrdersListFiltersDto"},
        {message(list_filters_search_status<filter_names::InventoryReceipts>(number)),
         "invalid type: integer `1`, expected struct InventoryReceiptsListFiltersDto"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ListFilters, searchShapeDecodes) {
    const auto search = [](const CustomersSimpleListFiltersDto& f) {
        return std::vector<std::string>{f.search};
    };
    struct Case {
        std::vector<std::string> got;
        std::vector<std::string> expected;
    };
    // The status key is ignored here like any unknown key, while a second array element is an
    // error, since this record has a single field.
    const Case cases[] = {
        {decoded<CustomersSimpleListFiltersDto>(R"({})", search), {""}},
        {decoded<CustomersSimpleListFiltersDto>(R"({"search":"Sonelgaz","status":"x"})", search),
         {"Sonelgaz"}},
        {decoded<CustomersSimpleListFiltersDto>(R"(["a"])", search), {"a"}},
        {decoded<CustomersSimpleListFiltersDto>(R"(["a","b"])", search),
         {"error: invalid length 2, expected fewer elements in array"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ListConditions, buildsTheSqlTextAndItsValuesInOrder) {
    // Texts as they are, numbers as "int 4" and "real 1.5".
    const auto texts = [](const ListConditions& where) {
        std::vector<std::string> out;
        // The kinds are part of the result, so a number bound as text would be noticed. The last
        // branch takes what is left to be a double; std::get throws for anything else.
        for (const SqlValue& v : where.values()) {
            if (const auto* text = std::get_if<std::string_view>(&v)) {
                out.emplace_back(*text);
            } else if (const auto* integer = std::get_if<std::int64_t>(&v)) {
                out.push_back("int " + std::to_string(*integer));
            } else {
                // A stream prints 1500.5 as it stands, where std::to_string would give
                // 1500.500000.
                std::ostringstream real;
                real << "real " << std::get<double>(v);
                out.push_back(real.str());
            }
        }
        return out;
    };
    struct Case {
        const char* name;
        ListConditions where;
        std::string sql;
        std::vector<std::string> values;
    };
    // Starts from the live rows, so each case built this way also shows that its conditions are
    // joined to an existing one with AND, in the order they were added.
    auto make = [](auto&& build) {
        ListConditions where = ListConditions::live_rows();
        build(where);
        return where;
    };
    // User text never appears in the expected SQL, only a question mark, and the values stand in
    // the order of those marks. A filter that chooses nothing leaves neither text nor value
    // behind; if only one of the two went missing, later values would be bound to the wrong marks.
    const Case cases[] = {
        {"live rows only", ListConditions::live_rows(), "COALESCE(deleted_at, '') = ''", {}},
        {"no conditions", ListConditions{}, "", {}},
        {"all rows", ListConditions::all_rows(), "1 = 1", {}},
        {"qualified", ListConditions::live_rows_of("g."), "COALESCE(g.deleted_at, '') = ''", {}},
        {"search",
         make([](ListConditions& w) {
             // The trimmed and lower-cased term is bound once for each column, hence the same
             // value twice for two columns.
             w.add_search(" Karim ", {"numero", "client"});
         }),
         "COALESCE(deleted_at, '') = '' AND "
         "(instr(lower(numero), ?) > 0 OR instr(lower(client), ?) > 0)",
         {"karim", "karim"}},
        {"blank search",
         make([](ListConditions& w) { w.add_search(" \t ", {"numero"}); }),
         "COALESCE(deleted_at, '') = ''",
         {}},
        {"status",
         make([](ListConditions& w) { w.add_status(" payee "); }),
         "COALESCE(deleted_at, '') = '' AND trim(lower(status)) = trim(lower(?))",
         {"payee"}},
        {"status all",
         make([](ListConditions& w) { w.add_status("all"); }),
         "COALESCE(deleted_at, '') = ''",
         {}},
        {"status ALL is a status",
         make([](ListConditions& w) { w.add_status("ALL"); }),
         "COALESCE(deleted_at, '') = '' AND trim(lower(status)) = trim(lower(?))",
         {"ALL"}},
        {"pay type",
         make([](ListConditions& w) { w.add_pay_type(" monthly"); }),
         "COALESCE(deleted_at, '') = '' AND pay_type = ?",
         {"monthly"}},
        {"other pay type",
         make([](ListConditions& w) { w.add_pay_type("Daily"); }),
         "COALESCE(deleted_at, '') = ''",
         {}},
        {"contains with a phone needle",
         make([](ListConditions& w) {
             // Here each expression has its own needle, which allows a phone column stripped of
             // blanks and dashes to be searched with digits while the name is searched with the
             // typed word.
             w.add_contains_any(
                 {{"name", "ali"}, {"replace(replace(phone, ' ', ''), '-', '')", "0555"}});
         }),
         "COALESCE(deleted_at, '') = '' AND (instr(lower(name), ?) > 0 OR "
         "instr(lower(replace(replace(phone, ' ', ''), '-', '')), ?) > 0)",
         {"ali", "0555"}},
        {"token clause",
         make([](ListConditions& w) {
             // A ready-made clause brings its text and its values together, and an absent one adds
             // nothing. The text "4" added last stays a text and is not turned into a number.
             w.add_clause(SearchClause{"(instr(tv_norm(name), ?) > 0)", {"iphone"}});
             w.add_clause(std::nullopt);
             w.add("supplier_id = ?", {"4"});
         }),
         "COALESCE(deleted_at, '') = '' AND (instr(tv_norm(name), ?) > 0) AND supplier_id = ?",
         {"iphone", "4"}},
        {"typed values keep their type",
         make([](ListConditions& w) {
             w.add("buy_price >= ? AND id <> ?", {1500.5, std::int64_t{7}});
         }),
         "COALESCE(deleted_at, '') = '' AND buy_price >= ? AND id <> ?",
         {"real 1500.5", "int 7"}},
        {"a value or nothing",
         make([](ListConditions& w) {
             // Whether a bound applies depends on the optional being filled, not on its value: -10
             // filters, an empty optional does not.
             w.add_if("buy_price >= ?", std::optional<double>(-10));
             w.add_if("buy_price <= ?", std::optional<double>());
         }),
         "COALESCE(deleted_at, '') = '' AND buy_price >= ?",
         {"real -10"}},
        {"choices trimmed, the all-word and blanks choose nothing",
         make([](ListConditions& w) {
             // Of these four only the first and the last filter. The Arabic word is the one that
             // means no choice here, after its tab and blank are trimmed; "all" is an ordinary
             // value, unlike in add_status.
             w.add_choice("trim(category) = trim(?)", " هاتف ");
             w.add_choice("trim(status) = trim(?)", "\tالكل ");
             w.add_choice("trim(model) = trim(?)", "   ");
             w.add_choice("trim(color) = trim(?)", "all");
         }),
         "COALESCE(deleted_at, '') = '' AND trim(category) = trim(?) AND trim(color) = trim(?)",
         {"هاتف", "all"}},
        {"a supplier above 0",
         make([](ListConditions& w) {
             // Ids of 0 and below mean that no supplier was chosen, so out of three calls one
             // condition remains.
             w.add_supplier("g.supplier_id", 0);
             w.add_supplier("g.supplier_id", -3);
             w.add_supplier("g.supplier_id", 2);
         }),
         "COALESCE(deleted_at, '') = '' AND g.supplier_id = ?",
         {"int 2"}},
        {"folded words, one text of lines",
         make([](ListConditions& w) {
             // The words travel as one bound text with a line for each, so the SQL has a single
             // question mark however many words there are. An empty list adds no condition at all.
             w.add_folded_search("name, brand", {"galaxy", "a5"});
             w.add_folded_search("name", {});
         }),
         "COALESCE(deleted_at, '') = '' AND tv_match(?, name, brand) = 1",
         {"galaxy\na5"}},
        {"folded words with the supplier side",
         make([](ListConditions& w) {
             // The id lists run parallel to the words: the first word gets suppliers 3 and 1,
             // written after a tab in the order given, and the second gets none and so has no tab.
             // The supplier column becomes an argument of the function, before the text columns.
             const SupplierSide side{"g.supplier_id", {{3, 1}, {}}};
             w.add_folded_search("g.name", {"sonelgaz", "galaxy"}, &side);
         }),
         "COALESCE(deleted_at, '') = '' AND tv_match_keyed(?, g.supplier_id, g.name) = 1",
         {"sonelgaz\t3,1\ngalaxy"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.where.sql(), c.sql) << c.name;
        EXPECT_EQ(texts(c.where), c.values) << c.name;
    }

    const ListQuery query{
        .from = "goods g", .select = "SELECT g.id FROM goods g", .order_id = "g.id"};
    const ListConditions where = ListConditions::live_rows_of("g.");
    // The count is built from the table name and the page from the full select, but both take
    // their WHERE from the same conditions, so a total cannot belong to other rows than the page.
    EXPECT_EQ(list_count_sql(query, where),
              "SELECT COUNT(*) FROM goods g WHERE COALESCE(g.deleted_at, '') = ''");
    EXPECT_EQ(list_page_sql(query, where),
              "SELECT g.id FROM goods g WHERE COALESCE(g.deleted_at, '') = '' "
              "ORDER BY g.id DESC LIMIT ? OFFSET ?");
    static constexpr std::string_view kWholeSelect = "SELECT id FROM audit_log";
    // Without an order column of its own, a query sorts by id. Empty conditions must leave out the
    // word WHERE as well.
    const ListQuery whole{.from = "audit_log", .select = kWholeSelect};
    EXPECT_EQ(list_count_sql(whole, ListConditions{}), "SELECT COUNT(*) FROM audit_log");
    EXPECT_EQ(list_page_sql(whole, ListConditions{}),
              "SELECT id FROM audit_log ORDER BY id DESC LIMIT ? OFFSET ?");

    // A joined row query: the count reads the table alone.
    const ListQuery joined{.from = "parts p",
                           .order_id = "p.id",
                           .columns = "p.id, s.name",
                           .joined_from = "parts p LEFT JOIN suppliers s ON s.id = p.supplier_id"};
    const ListConditions live = ListConditions::live_rows_of("p.");
    // The condition names only the table p, which is what allows the count to skip the join. A
    // condition on the joined table would not compile in this statement.
    EXPECT_EQ(list_count_sql(joined, live),
              "SELECT COUNT(*) FROM parts p WHERE COALESCE(p.deleted_at, '') = ''");
    EXPECT_EQ(list_select_sql(joined),
              "SELECT p.id, s.name FROM parts p LEFT JOIN suppliers s ON s.id = p.supplier_id");
    // The last argument adds a limit without an offset, for lists that are cut off but not paged.
    // With false, as below, the statement has neither.
    EXPECT_EQ(list_rows_sql(list_select_sql(joined), joined, live, true),
              "SELECT p.id, s.name FROM parts p LEFT JOIN suppliers s ON s.id = p.supplier_id "
              "WHERE COALESCE(p.deleted_at, '') = '' ORDER BY p.id DESC LIMIT ?");
    EXPECT_EQ(list_rows_sql("SELECT id FROM goods", {.from = "goods"}, ListConditions{}, false),
              "SELECT id FROM goods ORDER BY id DESC");
    // Without columns of its own, the row description's list.
    EXPECT_EQ(list_select_sql({.from = "audit_log"}, "id, at"), "SELECT id, at FROM audit_log");
    EXPECT_EQ(list_select_sql({.from = "t", .columns = "a"}, "id, at"), "SELECT a FROM t");
}

// A real invoices table: 250 live invoices (every fifth paid, clients
// alternating between two names written in different cases), three deleted
// ones, and two clients with accented capitals.
class ListQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The numbers used in the tests follow from i: even rows are Karim and odd ones NADIA, 125
        // each; 50 rows are multiples of 5 and paid; 25 are multiples of 10 and so are both Karim
        // and paid. Changing the 250 or the divisors changes these totals.
        exec(
            "INSERT INTO factures (numero, client, date, total, status) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
            "SELECT printf('FAC-2025-%03d', i), CASE WHEN i % 2 = 0 THEN 'Karim' ELSE 'NADIA' END, "
            "'2025-01-01', 100, CASE WHEN i % 5 = 0 THEN 'payee' ELSE 'en_attente' END FROM n");
        // These rows carry the same clients and a status that other tests search for, so
        // forgetting the live condition would raise those totals.
        exec(
            "INSERT INTO factures (numero, client, date, total, status, deleted_at) VALUES "
            "('FAC-2025-900', 'Karim', '2025-01-01', 100, 'payee', '2025-02-01T10:00:00+01:00'),"
            "('FAC-2025-901', 'Karim', '2025-01-01', 100, 'payee', '2025-02-01T10:00:00+01:00'),"
            "('FAC-2025-902', 'NADIA', '2025-01-01', 100, 'annulee', '2025-02-01T10:00:00+01:00')");
        exec(
            "INSERT INTO factures (numero, client, date, total, status) VALUES "
            "('FAC-2025-950', 'ÉLODIE', '2025-01-01', 100, 'annulee'),"
            "('FAC-2025-951', 'élodie', '2025-01-01', 100, 'annulee')");
    }

    void exec(std::string_view sql) { workspace_.exec(sql); }

    struct Row {
        std::int64_t id;
        std::string numero;
    };

    Result<ListPage<Row>, CommandError> list(const ListConditions& where, std::int64_t page,
                                             std::int64_t page_size) {
        // The raw page and size go through page_window, so the tests can pass values far out of
        // range.
        return query_list_page<Row>(
            *db_, {.from = "factures", .select = "SELECT id, numero FROM factures"}, where,
            page_window(page, page_size), [](const Statement& s) -> DbResult<Row> {
                auto id = s.column_int64(0);
                // A column that cannot be read as asked ends the row with its error, which the
                // list call then returns, instead of a row with a default in it.
                if (!id) return std::move(id).error();
                auto numero = s.column_text(1);
                if (!numero) return std::move(numero).error();
                return Row{*id, *numero};
            });
    }

    Workspace workspace_;
    // Has to be declared after workspace_: members are initialised in the order of declaration,
    // and this one points into it.
    Connection* db_ = &workspace_.db();
};

TEST_F(ListQueryTest, pagesCountEveryMatchAndComeNewestFirst) {
    struct Case {
        std::int64_t page;
        std::int64_t page_size;
        std::size_t items;
        std::int64_t first_id;  // 0 when the page is empty
    };
    // Ids 1..250 are the generated invoices, 251..253 the deleted ones,
    // 254 and 255 the two last.
    // In that order the row at index k from 2 on is id 252 - k.
    const Case cases[] = {
        {1, 100, 100, 255},  {3, 100, 52, 52},   {4, 100, 0, 0},       {0, 100, 100, 255},
        {-5, 25, 25, 255},   {1, 0, 1, 255},     {2, 0, 1, 254},       {1, 101, 100, 255},
        {1, kMax, 100, 255}, {kMax, 25, 0, 0},   {11, 25, 2, 2},       {12, 25, 0, 0},
        {2, 25, 25, 227},    {0, 25, 25, 255},   {1, -4, 1, 255},      {1, 500, 100, 255},
        {kMax, 100, 0, 0},   {kMax, kMax, 0, 0}, {kMin, kMin, 1, 255}, {0, 2, 2, 255},
        {-5, 2, 2, 255},     {2, 2, 2, 250},     {3, 2, 2, 248},       {126, 2, 2, 2},
        {127, 2, 0, 0},
    };
    // 250 generated rows and the last two make 252 live ones. Page 3 of 100 starts at index 200,
    // so its first id is 252 - 200 = 52 and 52 rows remain. Page 11 of 25 starts at index 250 and
    // holds ids 2 and 1.
    for (const Case& c : cases) {
        auto page = list(ListConditions::live_rows(), c.page, c.page_size);
        ASSERT_TRUE(page.ok()) << page.error().message;
        // The total does not depend on the page: it stays 252 on pages that are empty.
        EXPECT_EQ(page->total_count, 252) << "page " << c.page << " size " << c.page_size;
        ASSERT_EQ(page->items.size(), c.items) << "page " << c.page << " size " << c.page_size;
        if (!page->items.empty()) {
            EXPECT_EQ(page->items.front().id, c.first_id);
            for (std::size_t i = 1; i < page->items.size(); ++i) {
                // Strictly falling ids also rule out a row returned twice. The gap left by the
                // deleted rows 251 to 253 does no harm, as only the order is checked.
                EXPECT_LT(page->items[i].id, page->items[i - 1].id);
            }
        }
    }
}

TEST_F(ListQueryTest, aPagePastTheEndReadsNoRow) {
    // The page query names a column that does not exist: only a page that
    // reaches a row runs it.
    const ListQuery query{.from = "factures", .select = "SELECT id, missing FROM factures"};
    const auto reader = [](const Statement& s) { return s.column_int64(0); };
    // 252 is exactly 3 times 84, so page 4 starts at offset 252, one past the last index. This is
    // the tightest case in which the row query has to be skipped.
    auto past = query_list_page<std::int64_t>(*db_, query, ListConditions::live_rows(),
                                              page_window(4, 84), reader);
    ASSERT_TRUE(past.ok()) << past.error().message;
    EXPECT_EQ(past->total_count, 252);
    EXPECT_TRUE(past->items.empty());
    // Page 3 starts at index 168 and does reach rows, so the broken statement is prepared and its
    // error comes out. Without this half, the first check would also pass if the row query never
    // ran.
    auto last = query_list_page<std::int64_t>(*db_, query, ListConditions::live_rows(),
                                              page_window(3, 84), reader);
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(last.error().message, "no such column: missing");
}

TEST_F(ListQueryTest, rowsAndCountTakeTheSameConditions) {
    const ListQuery query{.from = "factures", .columns = "id, numero"};
    ListConditions where = ListConditions::live_rows();
    where.add_status("payee");
    where.add_if("id > ?", std::optional<std::int64_t>(200));
    const auto read = [](const Statement& s) -> DbResult<Row> {
        auto id = s.column_int64(0);
        if (!id) return std::move(id).error();
        auto numero = s.column_text(1);
        if (!numero) return std::move(numero).error();
        return Row{*id, *numero};
    };
    auto count = query_list_count(*db_, query, where);
    ASSERT_TRUE(count.ok()) << count.error().message;
    EXPECT_EQ(*count, 10);  // 205, 210, ... 250
    // No limit returns each match, so the number of rows has to equal the count above.
    auto all = query_list_rows<Row>(*db_, query, where, std::nullopt, read);
    ASSERT_TRUE(all.ok()) << all.error().message;
    ASSERT_EQ(all->size(), 10u);
    EXPECT_EQ(all->front().id, 250);
    EXPECT_EQ(all->front().numero, "FAC-2025-250");
    EXPECT_EQ(all->back().id, 205);
    // Limiting cuts from the newest end: of 250, 245, 240 and so on, three rows stop at 240.
    auto three = query_list_rows<Row>(*db_, query, where, 3, read);
    ASSERT_TRUE(three.ok()) << three.error().message;
    ASSERT_EQ(three->size(), 3u);
    EXPECT_EQ(three->back().id, 240);

    // total holds a real number and the reader asks for text. The count does not touch that
    // column, so only the row query can fail, and its message gives the position and name of the
    // column.
    auto bad = query_list_rows<Row>(*db_, {.from = "factures", .columns = "id, total"}, where,
                                    std::nullopt, read);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(sql_error_text(std::move(bad).error()),
              "Invalid column type Real at index: 1, name: total");
}

TEST_F(ListQueryTest, filtersNarrowTheCountAndThePage) {
    struct Case {
        const char* name;
        std::string search;
        std::string status;
        std::int64_t total;
    };
    // The term "fac-2025-01" fits the numbers 010 to 019, hence 10. "ALL" is compared as a status
    // after lower-casing and no invoice has the status all, hence 0 and not 252.
    const Case cases[] = {
        {"no filter", "", "", 252},
        {"blank search", "   ", "", 252},
        {"lower-case term finds upper-case ASCII", "nadia", "", 125},
        {"upper-case term finds mixed case", " KARIM ", "", 125},
        {"number", "fac-2025-01", "", 10},
        {"all", "", "all", 252},
        {"status", "", "payee", 50},
        {"status with blanks and capitals", "", "  PAYEE ", 50},
        {"ALL is a status word", "", "ALL", 0},
        {"search and status", "karim", "payee", 25},
        // SQLite's lower() leaves É alone, the term is lower-cased fully.
        {"accented capital stored", "ÉLODIE", "", 1},
        {"accented small typed", "élodie", "annulee", 1},
    };
    for (const Case& c : cases) {
        ListConditions where = ListConditions::live_rows();
        where.add_search(c.search, {"numero", "client"});
        where.add_status(c.status);
        auto page = list(where, 1, 25);
        ASSERT_TRUE(page.ok()) << c.name << ": " << page.error().message;
        EXPECT_EQ(page->total_count, c.total) << c.name;
        // The total counts all matches, while the page holds at most its 25 rows.
        EXPECT_EQ(page->items.size(), static_cast<std::size_t>(std::min<std::int64_t>(c.total, 25)))
            << c.name;
    }
}

TEST_F(ListQueryTest, userTextStaysABoundValue) {
    // Spliced into the SQL, either text would close its quote and make the condition true for many
    // rows. As bound values they are just words that no invoice contains.
    ListConditions where = ListConditions::live_rows();
    where.add_search("' OR 1 = 1 --", {"numero", "client"});
    where.add_status("payee') OR ('1' = '1");
    auto page = list(where, 1, 25);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(page->total_count, 0);
    EXPECT_TRUE(page->items.empty());
}

TEST_F(ListQueryTest, databaseFailureEndsTheListWithItsText) {
    struct Case {
        ListQuery query;
        std::string expected;
    };
    // The three failures arise at different stages. The count runs first, so a wrong table name
    // there is reported although the row select is valid. The missing column passes the count and
    // fails when the row select is prepared. The last one fails only when the reader asks for
    // text.
    const Case cases[] = {
        {{.from = "no_such_table", .select = "SELECT id, numero FROM factures"},
         "no such table: no_such_table"},
        {{.from = "factures", .select = "SELECT id, missing FROM factures"},
         "no such column: missing"},
        {{.from = "factures", .select = "SELECT id, total FROM factures"},
         "Invalid column type Real at index: 1, name: total"},
    };
    for (const Case& c : cases) {
        auto page =
            query_list_page<Row>(*db_, c.query, ListConditions::live_rows(), page_window(1, 25),
                                 [](const Statement& s) -> DbResult<Row> {
                                     auto id = s.column_int64(0);
                                     if (!id) return std::move(id).error();
                                     auto numero = s.column_text(1);
                                     if (!numero) return std::move(numero).error();
                                     return Row{*id, *numero};
                                 });
        ASSERT_FALSE(page.ok());
        EXPECT_EQ(page.error().message, c.expected);
    }
}

TEST(ListQuery, payTypeFilterKeepsOnlyTheTwoWords) {
    Workspace workspace;
    Connection* db = &workspace.db();
    workspace.exec(
        "INSERT INTO employees (name, pay_type) VALUES "
        "('A', 'daily'), ('B', 'daily'), ('C', 'daily'), "
        "('D', 'monthly'), ('E', 'monthly')");
    struct Case {
        std::string pay_type;
        std::int64_t total;
    };
    // A word outside the two known ones drops the filter and gives all 5 employees rather than
    // none. "Daily" is such a word, since capitals count, while blanks around "monthly" do not.
    const Case cases[] = {{"", 5}, {"daily", 3}, {" monthly ", 2}, {"Daily", 5}, {"weekly", 5}};
    for (const Case& c : cases) {
        ListConditions where = ListConditions::live_rows();
        where.add_pay_type(c.pay_type);
        auto page = query_list_page<std::int64_t>(
            *db, {.from = "employees", .select = "SELECT id FROM employees"}, where,
            page_window(1, 100), [](const Statement& s) { return s.column_int64(0); });
        ASSERT_TRUE(page.ok()) << page.error().message;
        EXPECT_EQ(page->total_count, c.total) << "payType \"" << c.pay_type << "\"";
        EXPECT_EQ(static_cast<std::int64_t>(page->items.size()), c.total);
    }
}

// The folded token search over the goods of the small shop: capitals,
// accents and spacing in the term find every live row of the one name.
TEST(ListQuery, foldedSearchFindsEveryLiveGoodsRowOfTheName) {
    ShopWorkspace shop;
    constexpr std::size_t kNames = std::size(shop::kGoodsNames);
    // The shop's rule: goods row i (id i + 1) takes name i % 12 at seed 0,
    // and every 50th id is deleted.
    auto live_with_name = [&](std::size_t name) {
        std::int64_t rows = 0;
        for (int i = 0; i < shop.plan().size.goods; ++i) {
            if (static_cast<std::size_t>(i) % kNames == name && (i + 1) % 50 != 0) ++rows;
        }
        return rows;
    };
    struct Case {
        std::string term;
        std::size_t name;  // index in kGoodsNames
    };
    const Case cases[] = {
        {"ECRAN lcd", 0},     {"  redmi   NOTE ", 2}, {"arriere huawei", 7},
        {"reconditionne", 8}, {"EliteBook", 11},
    };
    for (const Case& c : cases) {
        ListConditions where = ListConditions::live_rows_of("g.");
        where.add_clause(
            build_search_clause("g.product_name", search_tokens(tv_norm_text(c.term))));
        // The page size of 100 is the largest allowed. The check below that the page holds the
        // whole total therefore works only while no name has more than 100 live rows.
        auto page = query_list_page<std::int64_t>(
            shop.db(),
            {.from = "goods g", .select = "SELECT g.id FROM goods g", .order_id = "g.id"}, where,
            page_window(1, 100), [](const Statement& s) { return s.column_int64(0); });
        ASSERT_TRUE(page.ok()) << page.error().message;
        EXPECT_EQ(page->total_count, live_with_name(c.name)) << c.term;
        EXPECT_EQ(static_cast<std::int64_t>(page->items.size()), page->total_count) << c.term;
        for (std::int64_t id : page->items) {
            // Equal totals could still hide wrong rows, so each id is traced back to its name by
            // the same rule: id 13 is row 12, and 12 % 12 gives name 0.
            EXPECT_EQ(static_cast<std::size_t>(id - 1) % kNames, c.name) << c.term << " id " << id;
        }
    }
}

// The supplier side over the goods of the small shop: a word that no goods
// text holds still finds every live row of the suppliers listed for it; a
// word with no supplier listed finds by the goods text alone.
TEST(ListQuery, supplierSideFindsTheRowsOfItsSuppliers) {
    ShopWorkspace shop;
    // Goods row i (id i + 1) has supplier i % 4 (0: none); every 50th id is
    // deleted.
    auto live_of = [&](std::vector<std::int64_t> suppliers) {
        std::int64_t rows = 0;
        for (int i = 0; i < shop.plan().size.goods; ++i) {
            const std::int64_t supplier = i % 4;
            if ((i + 1) % 50 == 0) continue;
            if (std::find(suppliers.begin(), suppliers.end(), supplier) != suppliers.end()) ++rows;
        }
        return rows;
    };
    struct Case {
        std::vector<std::int64_t> suppliers;
        std::int64_t total;
    };
    // Guards the comparison below: with no live row for supplier 2, the first case would compare 0
    // with 0 and prove nothing.
    ASSERT_GT(live_of({2}), 0);
    const Case cases[] = {{{2}, live_of({2})}, {{1, 3}, live_of({1, 3})}, {{}, 0}};
    const ListQuery query{.from = "goods g", .order_id = "g.id", .columns = "g.id"};
    for (const Case& c : cases) {
        ListConditions where = ListConditions::live_rows_of("g.");
        // One word is searched, so the side holds one list of suppliers. In the last case that
        // list is empty, and as the goods text does not hold the word either, no row is left.
        const SupplierSide side{"g.supplier_id", {c.suppliers}};
        where.add_folded_search("g.product_name, g.brand", {"zzqx"}, &side);
        auto count = query_list_count(shop.db(), query, where);
        ASSERT_TRUE(count.ok()) << count.error().message;
        EXPECT_EQ(*count, c.total) << c.suppliers.size();
        auto rows =
            query_list_rows<std::int64_t>(shop.db(), query, where, std::nullopt,
                                          [](const Statement& s) { return s.column_int64(0); });
        ASSERT_TRUE(rows.ok()) << rows.error().message;
        for (std::int64_t id : *rows) {
            // The supplier is worked out from the id again, so rows of the right number but of
            // another supplier are caught.
            EXPECT_NE(std::find(c.suppliers.begin(), c.suppliers.end(), (id - 1) % 4),
                      c.suppliers.end())
                << id;
        }
    }
}

}  // namespace
}  // namespace tolvane::db
