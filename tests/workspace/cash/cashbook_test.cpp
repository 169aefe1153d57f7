// The cashbook on one small shop that holds each kind of movement: repair
// payments (one whose repair is missing), cash, credit and withdrawn sales,
// a credit ticket's down payment, manual movements in and out, payroll
// rows, a debt payment; its lines, methods, filters, totals and paging,
// and the reading of its filter record.

#include "workspace/cash/cashbook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Eleven live lines, placed in time (newest first):
// m7 03-05 10:00, m5 03-05 09:00, m3 03-04 18:00 (its salary payment's
// time), p4 03-04 08:00 (a "Z" moment), m2 03-03 15:00, p3 03-03 (a plain
// day), m1 03-02 12:00:01, s1 03-02 11:00, p2 03-02 10:00 and a fraction,
// p1 03-01 09:00, m4 03-01 08:00.
constexpr std::string_view kShopSql = R"sql(
PRAGMA foreign_keys = OFF;
INSERT INTO repairs (id, client, phone, device, issue, price, status, date) VALUES
  (1, ' Karim ', '0550', 'A52', 'écran', '5000', 'en cours', '2025-03-01'),
  (2, 'Samia', '0551', 'Redmi', 'batterie', '3000', 'en cours', '2025-03-01');
INSERT INTO repair_payments (id, repair_id, amount, date, note, payment_method, payment_account,
                             recorded_at, deleted_at) VALUES
  (1, 1, 1000, '2025-03-01', 'acompte', '', '', '2025-03-01T09:00:00+01:00', ''),
  (2, 1, 500, ' 2025-03-02 ', '', 'CCP', '', '2025-03-02T10:00:00.123456+01:00', ''),
  (3, 2, 800, '2025-03-03', '', '', ' BNA 123 ', '', ''),
  (4, 77, 200, '2025-03-04', '', ' Virement ', 'CPA', '2025-03-04T08:00:00Z', ''),
  (5, 2, 999, '2025-03-04', '', '', '', '2025-03-04T09:00:00+01:00', '2025-03-05T10:00:00+01:00');
INSERT INTO sales_register (id, item, quantity, unit_price, total, date, recorded_at, is_credit,
                            pos_acompte_cash_id, deleted_at) VALUES
  (1, 'Coque', 2, 600, 1200, '2025-03-02', '2025-03-02T11:00:00+01:00', 0, 0, ''),
  (2, 'Écran', 1, 5000, 5000, '2025-03-02', '2025-03-02T12:00:00+01:00', 1, 1, ''),
  (3, 'Câble', 1, 700, 700, '2025-03-02', '2025-03-02T13:00:00+01:00', 0, 0, '2025-03-03');
INSERT INTO manual_cash (id, entry_type, label, amount, date, payment_method, note,
                         payment_account, recorded_at, category, deleted_at) VALUES
  (1, 'دخول', 'Acompte vente à crédit', 1500, '2025-03-02', 'نقدي', '', '',
   '2025-03-02T12:00:01+01:00', 'Vente', ''),
  (2, 'خروج', 'Facture Sonelgaz', 2500, '2025-03-03', ' Espèces ', 'mars', '',
   '2025-03-03T15:00:00+01:00', 'Électricité', ''),
  (3, 'خروج', 'Salaire Nadia', 30000, '2025-03-04', 'Virement', '', 'CCP 42', '', 'Salaires', ''),
  (4, 'خروج', 'Salaire ancien', 10000, '2025-03-01', '', '', '', '2025-03-01T08:00:00+01:00',
   'Salaires', ''),
  (5, 'دخول', 'Paiement dette Karim', 800, '2025-03-05', 'CCP', '', '',
   '2025-03-05T09:00:00+01:00', 'زبائن', ''),
  (6, 'دخول', 'Retiré', 999, '2025-03-05', '', '', '', '2025-03-05T09:30:00+01:00', '',
   '2025-03-05T11:00:00+01:00'),
  (7, 'خروج', 'Loyer', 4000, '2025-03-05', '', '', 'BNA', '2025-03-05T10:00:00+01:00',
   ' électricité ', '');
INSERT INTO employees (id, name, pay_type) VALUES (1, 'Nadia', 'monthly');
INSERT INTO employee_salary_payments (employee_id, amount, paid_at, manual_cash_id, deleted_at)
VALUES (1, 30000, ' 2025-03-04T18:00:00+01:00 ', 3, ''),
       (1, 10000, '2025-03-01T07:00:00+01:00', 4, '2025-03-02');
INSERT INTO debts (id, debt_type, name, amount, due_date, status) VALUES
  (1, 'زبون', 'Karim', 2000, '2025-04-01', 'مسدد جزئيا');
INSERT INTO customer_debt_payments (debt_id, amount, paid_at, payment_method, manual_cash_id)
VALUES (1, 800, '2025-03-05T09:00:00+01:00', 'CCP', 5);
PRAGMA foreign_keys = ON;
)sql";

// The letter gives the table (p for repair payments, s for sales, m for manual cash) and the
// number is its id there. m3 keeps its m although it is shown as payroll. p3 has only a day, which
// ranks as midnight: after m2 of the same day and before m1 of the day before. Withdrawn rows p5,
// s3 and m6 and the credit sale s2 are absent.
const std::vector<std::string> kNewestFirst = {"m7", "m5", "m3", "p4", "m2", "p3",
                                               "m1", "s1", "p2", "p1", "m4"};

class CashbookTest : public testing::WorkspaceTest {
  protected:
    void SetUp() override { workspace_.exec(kShopSql); }

    // The default size of 100 is the largest page the query gives, enough to hold all eleven lines
    // of the shop at once. Errors become exceptions, so a test about a failing query calls
    // cashbook_query itself.
    CashbookPageDto page(const CashbookListFiltersDto& filters, std::int64_t number = 1,
                         std::int64_t size = 100) {
        auto result = cashbook_query(workspace_.db(), filters, number, size);
        if (!result) throw std::runtime_error(result.error().message);
        return std::move(result).value();
    }
    // Keeps the order of the page, so comparing ids checks both the selection and the sorting.
    std::vector<std::string> ids(const CashbookListFiltersDto& filters, std::int64_t number = 1,
                                 std::int64_t size = 100) {
        std::vector<std::string> out;
        for (const CashbookEntryDto& entry : page(filters, number, size).items) {
            out.push_back(entry.row_id);
        }
        return out;
    }
};

// Takes any record that encode::to_value accepts: a line, a method group or a whole page.
std::string written(const auto& record) { return json::write(encode::to_value(record)); }

TEST_F(CashbookTest, eachSourceWritesItsLine) {
    std::vector<std::string> lines;
    for (const CashbookEntryDto& entry : page({}).items) {
        // The lines are picked while walking the page, so the expected texts below stand in list
        // order, not in the order of this condition.
        if (entry.row_id == "p3" || entry.row_id == "p4" || entry.row_id == "s1" ||
            entry.row_id == "m2" || entry.row_id == "m3" || entry.row_id == "m7") {
            lines.push_back(written(entry));
        }
    }
    // Fields of another source are null, except repairClient, which is an empty text. When a
    // method and an account are both present they are trimmed and joined: " Virement " with CPA
    // gives "Virement — CPA". A repair payment with an account alone gets the cash word in front,
    // as p3 shows. A sale's amount is its total, 1200 for two pieces at 600.
    const std::vector<std::string> expected = {
        // An account without a method: the method is blank after " — ".
        R"({"rowId":"m7","source":"manual","entryType":"خروج","amount":4000.0,"date":"2025-03-05","paymentMethod":"","note":"","repairId":null,"repairClient":"","saleItem":null,"saleQty":null,"manualLabel":"Loyer","manualCategory":" électricité ","recordedAt":"2025-03-05T10:00:00+01:00"})",
        // A live salary payment owns it and gives it its moment.
        R"({"rowId":"m3","source":"payroll","entryType":"خروج","amount":30000.0,"date":"2025-03-04","paymentMethod":"Virement — CCP 42","note":"","repairId":null,"repairClient":"","saleItem":null,"saleQty":null,"manualLabel":"Salaire Nadia","manualCategory":"Salaires","recordedAt":"2025-03-04T18:00:00+01:00"})",
        // Its repair is missing.
        R"({"rowId":"p4","source":"payment","entryType":"دخول","amount":200.0,"date":"2025-03-04","paymentMethod":"Virement — CPA","note":"","repairId":77,"repairClient":"","saleItem":null,"saleQty":null,"manualLabel":null,"manualCategory":null,"recordedAt":"2025-03-04T08:00:00Z"})",
        // A method without account keeps its spaces.
        R"({"rowId":"m2","source":"manual","entryType":"خروج","amount":2500.0,"date":"2025-03-03","paymentMethod":" Espèces ","note":"mars","repairId":null,"repairClient":"","saleItem":null,"saleQty":null,"manualLabel":"Facture Sonelgaz","manualCategory":"Électricité","recordedAt":"2025-03-03T15:00:00+01:00"})",
        R"({"rowId":"p3","source":"payment","entryType":"دخول","amount":800.0,"date":"2025-03-03","paymentMethod":"نقدي — BNA 123","note":"","repairId":2,"repairClient":"Samia","saleItem":null,"saleQty":null,"manualLabel":null,"manualCategory":null,"recordedAt":""})",
        R"({"rowId":"s1","source":"sale","entryType":"دخول","amount":1200.0,"date":"2025-03-02","paymentMethod":"","note":"","repairId":null,"repairClient":"","saleItem":"Coque","saleQty":2,"manualLabel":null,"manualCategory":null,"recordedAt":"2025-03-02T11:00:00+01:00"})",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(CashbookTest, listsLiveLinesNewestFirstWithTheirTotals) {
    const CashbookPageDto all = page({});
    // m4 sorts by its own 08:00 rather than the 07:00 of its salary payment, because that payment
    // is withdrawn; it also stays a manual line for the same reason.
    EXPECT_EQ(ids({}), kNewestFirst);  // no credit sale, nothing withdrawn
    EXPECT_EQ(all.total_count, 11);
    // The credit sale of 5000 adds nothing; its ticket enters through m1, the 1500 paid down.
    // Amounts are whole numbers, which doubles hold exactly, so plain equality works here.
    EXPECT_EQ(all.total_in, 6000.0);    // 1000 + 500 + 800 + 200 + 1200 + 1500 + 800
    EXPECT_EQ(all.total_out, 46500.0);  // 2500 + 30000 + 10000 + 4000
    // s1 alone: the down payment m1 is a manual line and is not added to sales.
    EXPECT_EQ(all.sales_in, 1200.0);
    // The four live repair payments, 1000 + 500 + 800 + 200, including the one whose repair is
    // missing.
    EXPECT_EQ(all.repairs_in, 2500.0);
    EXPECT_EQ(all.manual_count, 5);  // the payroll line is not counted
    // m5: the customer's name stands in its label, but the client field is filled only from a
    // repair.
    EXPECT_EQ(page({}).items.at(1).repair_client, "");
    EXPECT_EQ(page({}).items.at(9).repair_client, "Karim");  // trimmed
    EXPECT_EQ(page({}).items.at(8).date, "2025-03-02");      // trimmed, ten characters
}

// The base text is the trimmed method without its account, and a blank method goes under the cash
// word. So p3 adds its 800 to the first group: 1000 + 800 + 1200 + 1500 = 4500. The French cash
// word counts as cash as well but keeps a group of its own. Groups are ordered by money in,
// largest first.
TEST_F(CashbookTest, totalsEachMethodUnderItsBaseText) {
    std::vector<std::string> groups;
    for (const CashbookMethodTotalsDto& group : page({}).method_breakdown) {
        groups.push_back(written(group));
    }
    const std::vector<std::string> expected = {
        // p1, p3 (an account alone), s1, m1 in; m4 and m7 (an account alone) out.
        R"({"method":"نقدي","isCash":true,"totalIn":4500.0,"totalOut":14000.0,"countIn":4,"countOut":2})",
        R"({"method":"CCP","isCash":false,"totalIn":1300.0,"totalOut":0.0,"countIn":2,"countOut":0})",
        R"({"method":"Virement","isCash":false,"totalIn":200.0,"totalOut":30000.0,"countIn":1,"countOut":1})",
        R"({"method":"Espèces","isCash":true,"totalIn":0.0,"totalOut":2500.0,"countIn":0,"countOut":1})",
    };
    EXPECT_EQ(groups, expected);
}

TEST_F(CashbookTest, filtersAndOrders) {
    // The spellings of one category, passed as the caller would. They find both m2, stored with a
    // capital É, and m7, stored in lower case with spaces around it, whereas the text search
    // further down finds only m7.
    const std::vector<std::string> electricity = {"Électricité", "Electricity", "كهرباء",
                                                  "Electricidad"};
    struct Case {
        std::string_view what;
        CashbookListFiltersDto filters;
        std::vector<std::string> ids;
    };
    // Entry type, search, order and start moment are trimmed before use, and a blank or unknown
    // value switches its filter off instead of matching nothing: "Sale" lists the whole shop.
    // Several filters combine by narrowing. The start moment is inclusive, so p4 at exactly
    // 08:00:00 is kept, and p3 passes as midnight of its day. By amount, m5 and p3 are both 800
    // and the newer m5 comes first.
    const Case cases[] = {
        {"money out", {.entry_type = "خروج"}, {"m7", "m3", "m2", "m4"}},
        {"money in, padded", {.entry_type = " دخول "}, {"m5", "p4", "p3", "m1", "s1", "p2", "p1"}},
        {"the all-word filters nothing", {.entry_type = "الكل"}, kNewestFirst},
        {"payroll", {.source = "payroll"}, {"m3"}},
        {"manual", {.source = "manual"}, {"m7", "m5", "m2", "m1", "m4"}},
        {"repair payments", {.source = "payment"}, {"p4", "p3", "p2", "p1"}},
        {"sales: never the credit ticket", {.source = "sale"}, {"s1"}},
        {"a capital letter is no source", {.source = "Sale"}, kNewestFirst},
        {"manual money out", {.entry_type = "خروج", .source = "manual"}, {"m7", "m2", "m4"}},
        {"a line id", {.search = "p1"}, {"p1"}},
        {"a repair's number", {.search = " 77 "}, {"p4"}},
        {"a client and a label, any case", {.search = "KARIM"}, {"m5", "p2", "p1"}},
        {"an account beside a method", {.search = "bna"}, {"p3"}},
        {"a note", {.search = "mars"}, {"m2"}},
        // SQLite's lower() keeps the stored capital É of m2's category.
        {"lower-case stored text only, any typed case", {.search = "ÉLECTRICITÉ"}, {"m7"}},
        {"spaces search nothing", {.search = "   "}, kNewestFirst},
        {"since a moment", {.since_recorded_at = "2025-03-04T08:00:00"}, {"m7", "m5", "m3", "p4"}},
        {"since: only the first 19 characters",
         {.since_recorded_at = " 2025-03-04T08:00:00+05:00 "},
         {"m7", "m5", "m3", "p4"}},
        {"since a plain day's midnight",
         {.since_recorded_at = "2025-03-03T00:00:00"},
         {"m7", "m5", "m3", "p4", "m2", "p3"}},
        {"a category in any of its spellings", {.category_variants = electricity}, {"m7", "m2"}},
        {"a category holds manual and payroll lines",
         {.category_variants = {" SALAIRES "}},
         {"m3", "m4"}},
        {"blank spellings filter nothing", {.category_variants = {" ", ""}}, kNewestFirst},
        {"largest amount first, equal amounts newest first",
         {.sort_by = " amount "},
         {"m3", "m4", "m7", "m2", "m1", "s1", "p1", "m5", "p3", "p2", "p4"}},
        {"a capital letter is no order", {.sort_by = "Amount"}, kNewestFirst},
    };
    // The vectors are compared element by element, so a right selection in the wrong order fails
    // too.
    for (const Case& c : cases) EXPECT_EQ(ids(c.filters), c.ids) << c.what;
}

TEST_F(CashbookTest, totalsFollowTheFilters) {
    // Totals cover the filtered lines, not the whole shop: four lines go out, and the manual count
    // is 3 because m3 belongs to payroll.
    const CashbookPageDto out = page({.entry_type = "خروج"});
    EXPECT_EQ(out.total_count, 4);
    EXPECT_EQ(out.total_in, 0.0);
    EXPECT_EQ(out.total_out, 46500.0);
    EXPECT_EQ(out.manual_count, 3);
    // Stops the test before the index below if the groups are missing. The three are Virement with
    // 30000, the cash word with 14000 and Espèces with 2500; with nothing coming in, money out
    // decides their order.
    ASSERT_EQ(out.method_breakdown.size(), 3u);
    EXPECT_EQ(out.method_breakdown[0].method, "Virement");  // all in 0: largest out first

    // A filter that matches nothing still succeeds, with sums written as 0.0 and empty lists
    // rather than nulls.
    const CashbookPageDto none = page({.search = "nothing like it"});
    EXPECT_EQ(
        written(none),
        R"({"items":[],"totalCount":0,"totalIn":0.0,"totalOut":0.0,"salesIn":0.0,"repairsIn":0.0,"manualCount":0,"methodBreakdown":[]})");
}

TEST_F(CashbookTest, pagesOfOneToAHundredLines) {
    // At this page number the offset, (page - 1) * size, does not fit in 64 bits; the query must
    // answer with an empty page instead of wrapping round to some other one.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t page;
        std::int64_t size;
        std::vector<std::string> ids;
    };
    // A page below 1 is read as page 1 and a size below 1 as size 1, so page 2 of size -5 is the
    // second line, m5. Page 4 of size 3 begins at the tenth line and holds the last two; page 5
    // lies beyond the end and is empty without being an error.
    const Case cases[] = {
        {1, 3, {"m7", "m5", "m3"}},
        {0, 3, {"m7", "m5", "m3"}},
        {-3, 3, {"m7", "m5", "m3"}},
        {2, 3, {"p4", "m2", "p3"}},
        {4, 3, {"p1", "m4"}},
        {5, 3, {}},
        {1, 0, {"m7"}},
        {2, -5, {"m5"}},
        {kMax, 100, {}},
        {kMax, kMax, {}},
        {2, 10, {"m4"}},
    };
    for (const Case& c : cases) {
        const CashbookPageDto got = page({}, c.page, c.size);
        std::vector<std::string> got_ids;
        for (const CashbookEntryDto& entry : got.items) got_ids.push_back(entry.row_id);
        EXPECT_EQ(got_ids, c.ids) << "page " << c.page << " size " << c.size;
        // The total counts the lines that match, not those on the page, so it stays 11 even past
        // the end.
        EXPECT_EQ(got.total_count, 11) << "page " << c.page << " size " << c.size;
    }
}

TEST_F(CashbookTest, aPageHoldsAtMostAHundredLines) {
    // The recursion produces i from 1 to 100, one line each. With the shop's eleven that makes
    // 111, just over one full page.
    workspace_.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
        "INSERT INTO manual_cash (entry_type, label, amount, date) "
        "SELECT 'دخول', 'x', i, '2025-04-01' FROM n");
    const CashbookPageDto first = page({}, 1, 250);
    EXPECT_EQ(first.total_count, 111);
    EXPECT_EQ(first.items.size(), 100u);
    // The offset uses the reduced size: page 2 starts after 100 lines and holds the remaining 11.
    // Had it used the requested 250, this page would be empty.
    EXPECT_EQ(page({}, 2, 250).items.size(), 11u);
}

// A moment's zone is cut before it is compared, so a fraction of a second
// orders two lines of one second whatever zone each was written in.
TEST_F(CashbookTest, momentsCompareWithoutTheirZone) {
    // With the zone cut, m21 is half a second later than the other two, which become equal; m22
    // then precedes m20 by its higher id. As true instants the order would be m20, m21, m22, and
    // as raw texts m20 would also lead, since Z sorts after both the dot and the plus sign.
    workspace_.exec(
        "INSERT INTO manual_cash (id, entry_type, label, amount, date, recorded_at) VALUES "
        "(20, 'دخول', 'z', 1, '2025-04-01', '2025-04-01T08:00:00Z'), "
        "(21, 'دخول', 'f', 1, '2025-04-01', '2025-04-01T08:00:00.5+01:00'), "
        "(22, 'دخول', 'o', 1, '2025-04-01', '2025-04-01T08:00:00+05:00')");
    EXPECT_EQ(ids({.since_recorded_at = "2025-04-01T08:00:00"}),
              (std::vector<std::string>{"m21", "m22", "m20"}));
}

TEST_F(CashbookTest, aFailingStatementIsTheResult) {
    // Renaming the table makes the query fail in SQLite itself; the message must reach the caller
    // unchanged, without being replaced by an empty page.
    workspace_.exec("ALTER TABLE sales_register RENAME TO sales_elsewhere");
    auto result = cashbook_query(workspace_.db(), {}, 1, 25);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "no such table: sales_register");
}

// Every field is optional here, unlike in the cash record: an empty object and an array of one
// element are both accepted, and what is absent becomes empty. A null is still refused, and so is
// a seventh element. Keys that are not known are skipped.
TEST(CashbookFilters, readsObjectsAndArrays) {
    struct Case {
        std::string_view input;
        std::string_view result;
    };
    const Case cases[] = {
        {R"({})", "|||||"},
        {R"({"search":"x","categoryVariants":["a","b"],"other":1})", "x|||||a,b,"},
        {R"({"sortBy":"amount","source":"sale","entryType":"خروج","sinceRecordedAt":"t"})",
         "|خروج|sale|amount|t|"},
        {R"(["coque"])", "coque|||||"},
        {R"(["a","b","c","d","e",["f"]])", "a|b|c|d|e|f,"},
        {R"({"search":null})", "err invalid type: null, expected a string"},
        {R"({"categoryVariants":"a"})", "err invalid type: string \"a\", expected a sequence"},
        {R"(["a","b","c","d","e",[],"g"])",
         "err invalid length 7, expected fewer elements in array"},
        {R"("a")", "err invalid type: string \"a\", expected struct CashbookListFiltersDto"},
    };
    for (const Case& c : cases) {
        auto value = json::parse(c.input);
        // Stops on input that is not JSON, since reading the value of a failed parse would tell
        // nothing about the filter record.
        ASSERT_TRUE(value.ok()) << c.input;
        auto filters = decode::read<CashbookListFiltersDto>(*value);
        std::string got;
        if (!filters) {
            got = "err " + filters.error().message;
        } else {
            // The texts are joined in the order of the array form, so a swapped position shows up
            // at once: the object with sortBy and source gives "|خروج|sale|amount|t|", with the
            // empty search in front.
            got = filters->search + "|" + filters->entry_type + "|" + filters->source + "|" +
                  filters->sort_by + "|" + filters->since_recorded_at + "|";
            // Each spelling is followed by a comma, which keeps an empty list apart from a list
            // holding one empty text.
            for (const std::string& v : filters->category_variants) got += v + ",";
        }
        EXPECT_EQ(got, c.result) << c.input;
    }
}

}  // namespace
}  // namespace tolvane::workspace
