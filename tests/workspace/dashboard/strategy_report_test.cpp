// The strategy report on a real workspace: one small shop whose every
// figure is worked out by hand below, the report of a shop without repairs
// or with only cancelled ones, the tie-breaks of the most and least
// profitable repair, the rankings with their ties and limits, the echoed
// language and a database failure.

#include "workspace/dashboard/strategy_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// 2025-03-14 09:26:53 UTC.
constexpr std::time_t kToday = 1741944413;

// Checks the strategy report by writing rows into a workspace database with plain SQL, taking a
// snapshot and comparing its figures. The fixture pins the time zone to UTC and the clock to
// kToday, so the date text of a row alone decides whether it belongs to today. A derived fixture
// loads the worked shop before its test body, while the other tests insert just the rows their
// rule needs. Rows have to be written before the snapshot is taken. The language rule needs no
// database and is checked as a plain table.
class StrategyReportTest : public testing::WorkspaceTest {
  protected:
    // Returns a value, so it cannot use the fatal ASSERT macros. A failed snapshot is recorded as
    // a test failure and an empty report comes back, which lets the caller's comparisons run on
    // without reading a missing value.
    StrategyReportDto report(std::string lang = "fr") {
        auto result = strategy_report_snapshot(workspace_.db(), std::move(lang));
        if (!result) ADD_FAILURE() << result.error().message;
        return result ? std::move(result).value() : StrategyReportDto{};
    }

    // One live repair (blanks around texts are kept as stored).
    void repair(int id, std::string_view client, std::string_view phone, std::string_view issue,
                std::string_view price, std::string_view status,
                std::string_view date = "2025-01-01", std::string_view parts = "-",
                std::string_view employee = "", std::string_view deleted_at = "") {
        // Puts the text between single quotes without changing it, which is how blanks reach the
        // database, so a text given here must not contain a single quote itself. The price goes in
        // as text too, which lets a case store something like "abc".
        auto quoted = [](std::string_view text) {
            std::string out = "'";
            out += text;
            out += "'";
            return out;
        };
        workspace_.exec(
            "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, "
            "parts_used, employee, deleted_at) VALUES (" +
            std::to_string(id) + ", " + quoted(client) + ", " + quoted(phone) + ", 'Device " +
            std::to_string(id) + "', " + quoted(issue) + ", " + quoted(price) + ", " +
            quoted(status) + ", " + quoted(date) + ", " + quoted(parts) + ", " + quoted(employee) +
            ", " + quoted(deleted_at) + ")");
    }
    // An empty deleted_at means a live payment, as it does for repairs. The amount is written with
    // six decimals, so 600 becomes 600.000000 in the statement.
    void payment(int repair_id, double amount, std::string_view deleted_at = "") {
        workspace_.exec(
            "INSERT INTO repair_payments (repair_id, amount, date, deleted_at) VALUES (" +
            std::to_string(repair_id) + ", " + std::to_string(amount) + ", '2025-01-01', '" +
            std::string(deleted_at) + "')");
    }

    // Both guards live as long as the fixture object, which the test framework builds anew for
    // each test. Without the fixed zone, the pinned instant would be written in the local time of
    // the machine and generated_at would differ.
    testing::ScopedTimeZone utc_{"UTC0"};
    clock::ScopedClock pinned_{std::chrono::system_clock::from_time_t(kToday)};
};

// The status words as they are stored. They are compared after trimming but otherwise exactly, so
// a blank around a word is harmless while one added full stop turns the repair into an open one of
// another status.
constexpr std::string_view kWaiting = "قيد الانتظار";
constexpr std::string_view kRepaired = "تم الإصلاح";
constexpr std::string_view kDelivered = "تم التسليم";
constexpr std::string_view kCancelled = "تم الإلغاء";

// The shop of the worked example.
//
// Repairs (live unless said), paid = live payments:
//   1 Amine  0550    Ecran     2500    waiting     today     Ecran x1#3 | Nappe x2  Karim   paid
//   1000 2 Sofia  0661    Batterie  1200.5  " repaired " today 10h Batterie x1           "Karim "
//   paid 1201 3 Amine  0550    ecran     3000    delivered              -                     Lina
//   paid 3500 4 Nadia  ""      "Ecran "  800     cancelled              Ecran x1              Lina
//   paid 200 5 Omar   0770    ""        abc     en cours               Nappe x3              ""
//   paid 0 6 Sara   " 0661" Batterie  1500    repaired               -                     "" paid
//   0 (a deleted 500) 7 deleted repair of today, paid 700 8 Yacine 0880    Batterie  1500 repaired
//   -                     Yacine  paid 0
// Sales register: Coque 3 for 1500 and " Coque " 1 for 600 today, Chargeur
// 2 for 2000, Cable 4 for 2000; a credit Casque and a deleted Verre today.
// Manual cash: in 1000, in 250 (supplier category), out 400, a deleted in.
// Debts: open 3000, partly paid 1200 (supplier), paid 900, a deleted 700.
class StrategyReportShopTest : public StrategyReportTest {
  protected:
    void SetUp() override {
        // The blank before the date must not keep this repair out of today's count, and the "#3"
        // after the quantity must change neither the part's name nor its count of 1.
        repair(1, "Amine", "0550", "Ecran", "2500", kWaiting, " 2025-03-14",
               "Ecran x1#3 | Nappe x2", "Karim");
        // Three tolerances in one row: blanks around the status, a time of day after the date, and
        // a blank after the employee's name. The price 1200.5 enters the whole-number quoted total
        // as 1201.
        repair(2, "Sofia", "0661", "Batterie", "1200.5", " " + std::string(kRepaired) + " ",
               "2025-03-14 10:00", "Batterie x1", "Karim ");
        repair(3, "Amine", "0550", "ecran", "3000", kDelivered, "2025-03-10", "-", "Lina");
        // The trailing blank makes this the same fault as repair 1's "Ecran". Being cancelled, the
        // repair owes nothing although 600 of its price is unpaid, yet its part, its fault and its
        // payment still count.
        repair(4, "Nadia", "", "Ecran ", "800", kCancelled, "2025-03-01", "Ecran x1", "Lina");
        // A price that is not a number adds 0 to the quoted total, an empty fault gets no place in
        // the ranking, and the unknown status lands in the other open repairs.
        repair(5, "Omar", "0770", "", "abc", "en cours", "2025-03-12", "Nappe x3");
        // Trimmed, this phone equals Sofia's, so the two names count as one client.
        repair(6, "Sara", " 0661 ", "Batterie", "1500", kRepaired, "2025-03-13");
        // Deleted, so its large price, its nine parts and its date of today must show up nowhere.
        // Only its payment of 700 reaches the report, through the collected total.
        repair(7, "Ghost", "0999", "Ecran", "9000", kWaiting, "2025-03-14", "Ecran x9", "Karim",
               "2025-03-14T08:00:00+00:00");
        repair(8, "Yacine", "0880", "Batterie", "1500", kRepaired, "2025-02-01", "-", "Yacine");
        payment(1, 600);
        payment(1, 400);
        payment(2, 1201);
        payment(3, 3500);
        payment(4, 200);
        payment(6, 500, "2025-03-13T08:00:00+00:00");
        payment(7, 700);
        // One string carries three statements. The credit sale and the deleted sale are dated
        // today on purpose: counting either would spoil both today's units and the totals.
        workspace_.exec(
            "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit, "
            "deleted_at) VALUES "
            "('Coque', 3, 500, 1500, '2025-03-14', 0, ''),"
            "(' Coque ', 1, 600, 600, '2025-03-14 18:30', 0, ''),"
            "('Chargeur', 2, 1000, 2000, '2025-03-13', 0, ''),"
            "('Casque', 1, 5000, 5000, '2025-03-14', 1, ''),"
            "('Cable', 4, 500, 2000, '2025-03-12', 0, ''),"
            "('Verre', 10, 100, 1000, '2025-03-14', 0, '2025-03-14T09:00:00+00:00');"
            "INSERT INTO manual_cash (entry_type, label, amount, date, category, deleted_at) "
            "VALUES ('دخول', 'apport', 1000, '2025-03-01', '', ''),"
            "(' دخول ', 'retour', 250, '2025-03-02', 'موردين', ''),"
            "('خروج', 'loyer', 400, '2025-03-03', '', ''),"
            "('دخول', 'annule', 5000, '2025-03-04', '', '2025-03-05');"
            "INSERT INTO debts (debt_type, name, amount, due_date, status, deleted_at) VALUES "
            "('زبون', 'Amine', 3000, '2025-04-01', 'مفتوح', ''),"
            "('مورد', 'Grossiste', 1200, '2025-04-01', 'مسدد جزئيا', ''),"
            "('زبون', 'Sofia', 900, '2025-04-01', 'مسدد', ''),"
            "('زبون', 'Omar', 700, '2025-04-01', 'مفتوح', '2025-03-01');");
    }
};

// The figures are compared with exact equality even where they are doubles. That works because the
// amounts are whole numbers, and the one quotient is computed here by the same division.
TEST_F(StrategyReportShopTest, everyFigureOfTheWorkedExample) {
    const StrategyReportDto r = report(" FR ");
    EXPECT_EQ(r.generated_at, "2025-03-14 09:26");
    EXPECT_EQ(r.lang, "fr");
    // Live: 1 2 3 4 5 6 8. Completed: 2 (trimmed), 3, 6, 8.
    EXPECT_EQ(r.repairs_total, 7);
    // The next four counts split the live repairs without overlap: 1 cancelled, 4 completed, 1
    // waiting and 1 other open make the total of 7. Leaving out the cancelled one gives the 6 that
    // the average divides by.
    EXPECT_EQ(r.repairs_cancelled, 1);
    EXPECT_EQ(r.repairs_completed, 4);
    EXPECT_EQ(r.repairs_pending, 1);
    EXPECT_EQ(r.repairs_other_open, 1);
    EXPECT_EQ(r.repairs_non_cancelled, 6);
    // 2500 + 1201 + 3000 + 800 + 0 + 1500 + 1500.
    EXPECT_EQ(r.total_quoted_price_dzd, 10501);
    // 1000 + 1201 + 3500 + 200 + 700 (the deleted repair's payment counts).
    EXPECT_EQ(r.total_collected_repair_payments_dzd, 6601.0);
    // 0550, 0661, 0770, 0880.
    EXPECT_EQ(r.unique_clients_count, 4);
    // Repair 1 owes 1500, 6 and 8 owe 1500 each; 3, paid beyond, owes 0.
    EXPECT_EQ(r.receivables_outstanding_dzd, 4500.0);
    // The four live cash lines give 3 + 1 + 2 + 4 = 10 units and 1500 + 600 + 2000 + 2000 = 6100.
    // Today's units are 3 + 1, the second line counting in spite of its time of day.
    EXPECT_EQ(r.sales_register_line_count, 4);
    EXPECT_EQ(r.sales_total_units_sold, 10);
    EXPECT_EQ(r.sales_total_revenue_dzd, 6100.0);
    EXPECT_EQ(r.sales_units_today, 4);
    EXPECT_EQ(r.repairs_today, 2);
    // 6601 + 6100 + 1000 + 250.
    EXPECT_EQ(r.total_app_revenue_dzd, 13951.0);
    // Open and partly paid debts enter with their full amount, whichever side owes: 3000 + 1200.
    // The paid 900 and the deleted 700 stay out.
    EXPECT_EQ(r.total_debts_outstanding_dzd, 4200.0);
    // The dividend is everything collected, including the 200 of the cancelled repair and the 700
    // of the deleted one, while the divisor counts only live repairs that are not cancelled.
    EXPECT_EQ(r.avg_collected_per_active_repair_dzd, 6601.0 / 6);
    EXPECT_EQ(r.most_profitable_repair, (StrategyRepairDto{3, "Amine", "Device 3", "ecran",
                                                           std::string(kDelivered), 3500.0, 3000}));
    // 6 and 8 both paid 0 on 1500: the first met, the newest, stays.
    EXPECT_EQ(r.least_profitable_repair, (StrategyRepairDto{8, "Yacine", "Device 8", "Batterie",
                                                            std::string(kRepaired), 0.0, 1500}));
    // Faults are trimmed but keep their case, so "Ecran" gathers repairs 1 and 4 while "ecran"
    // stands alone.
    EXPECT_EQ(r.top_issues,
              (std::vector<StrategyIssueDto>{{"Batterie", 3}, {"Ecran", 2}, {"ecran", 1}}));
    // Quantities are summed across repairs: Nappe 2 + 3, Ecran 1 + 1. A parts text of "-" adds
    // nothing.
    EXPECT_EQ(r.top_parts,
              (std::vector<StrategyPartDto>{{"Nappe", 5}, {"Ecran", 2}, {"Batterie", 1}}));
    // The two Coque lines merge after trimming into 4 units and 2100. Cable and Chargeur tie at
    // 2000, and Cable comes first; it has both more units and the smaller name.
    EXPECT_EQ(r.top_products,
              (std::vector<StrategyProductDto>{
                  {"Coque", 4, 2100.0}, {"Cable", 4, 2000.0}, {"Chargeur", 2, 2000.0}}));
    // Lina: 3500 + 200 on two repairs; Karim 2201; Yacine 0.
    EXPECT_EQ(r.top_employee, (StrategyEmployeeDto{"Lina", 2, 3700.0}));
}

// With no live repair the rankings come back empty and the best, worst and top employee are
// absent. The money figures are still filled, including the payment of the deleted repair.
TEST_F(StrategyReportTest, withoutLiveRepairsOnlyTheMoneyFiguresRemain) {
    repair(1, "Ghost", "0550", "Ecran", "900", kWaiting, "2025-03-14", "Ecran x1", "Karim",
           "2025-03-14");
    payment(1, 300);
    workspace_.exec(
        "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit) VALUES "
        "('Coque', 2, 500, 1000, '2025-03-14', 0);"
        "INSERT INTO manual_cash (entry_type, label, amount, date) VALUES "
        "('دخول', 'apport', 50, '2025-03-01');"
        "INSERT INTO debts (debt_type, name, amount, due_date, status) VALUES "
        "('زبون', 'Amine', 400, '2025-04-01', 'مفتوح');");
    const StrategyReportDto r = report();
    EXPECT_EQ(r.repairs_total, 0);
    EXPECT_EQ(r.repairs_non_cancelled, 0);
    EXPECT_EQ(r.total_quoted_price_dzd, 0);
    EXPECT_EQ(r.unique_clients_count, 0);
    EXPECT_EQ(r.receivables_outstanding_dzd, 0.0);
    EXPECT_EQ(r.avg_collected_per_active_repair_dzd, 0.0);
    EXPECT_TRUE(r.top_issues.empty());
    EXPECT_TRUE(r.top_parts.empty());
    // Empty even though a cash sale of Coque exists: without a live repair the product ranking is
    // left out too.
    EXPECT_TRUE(r.top_products.empty());
    EXPECT_FALSE(r.most_profitable_repair);
    EXPECT_FALSE(r.least_profitable_repair);
    EXPECT_FALSE(r.top_employee);
    EXPECT_EQ(r.total_collected_repair_payments_dzd, 300.0);
    EXPECT_EQ(r.sales_register_line_count, 1);
    EXPECT_EQ(r.sales_units_today, 2);
    // 300 from the payment, 1000 from the sale and 50 of manual cash.
    EXPECT_EQ(r.total_app_revenue_dzd, 1350.0);
    EXPECT_EQ(r.total_debts_outstanding_dzd, 400.0);
}

TEST_F(StrategyReportTest, cancelledRepairsCountEverywhereButInWhatIsOwedAndTheBestAndWorst) {
    repair(1, "Amine", "0550", "Ecran", "2500", kCancelled, "2025-03-14", "Ecran x2", "Karim");
    repair(2, "Sofia", "0661", "Ecran", "900", " " + std::string(kCancelled));
    payment(1, 100);
    const StrategyReportDto r = report();
    EXPECT_EQ(r.repairs_total, 2);
    EXPECT_EQ(r.repairs_cancelled, 2);
    EXPECT_EQ(r.repairs_non_cancelled, 0);
    // 100 was collected, but there is no repair to divide by, so the average is 0 instead of a
    // division by zero.
    EXPECT_EQ(r.avg_collected_per_active_repair_dzd, 0.0);
    EXPECT_EQ(r.receivables_outstanding_dzd, 0.0);
    // The quoted total keeps cancelled prices: 2500 + 900.
    EXPECT_EQ(r.total_quoted_price_dzd, 3400);
    EXPECT_EQ(r.unique_clients_count, 2);
    EXPECT_EQ(r.top_issues, (std::vector<StrategyIssueDto>{{"Ecran", 2}}));
    EXPECT_EQ(r.top_parts, (std::vector<StrategyPartDto>{{"Ecran", 2}}));
    EXPECT_EQ(r.top_employee, (StrategyEmployeeDto{"Karim", 1, 100.0}));
    EXPECT_FALSE(r.most_profitable_repair);
    EXPECT_FALSE(r.least_profitable_repair);
}

// Repairs of one case: status, price text, paid.
struct Candidate {
    std::string_view status;
    std::string_view price;
    // Zero means that no payment row is written at all, so the report has to treat a repair
    // without payments as paid 0.
    double paid;
};
struct ProfitCase {
    const char* what;
    std::vector<Candidate> repairs;
    // Ids from 1; 0 for none.
    std::int64_t most;
    std::int64_t least;
};

TEST_F(StrategyReportTest, mostAndLeastProfitableBreakTiesByPriceThenByTheNewest) {
    // In the second case each repair has paid 50, so the prices 300, 500 and 200 decide: id 2 is
    // the most profitable and id 3 the least. Only completed repairs can be the least, which is
    // why a case with none expects 0 there. An empty status counts as open and can still be the
    // most.
    const ProfitCase cases[] = {
        {"more paid wins", {{kWaiting, "100", 50}, {kRepaired, "100", 80}}, 2, 2},
        {"equal paid: higher price most, lower price least",
         {{kRepaired, "300", 50}, {kDelivered, "500", 50}, {kRepaired, "200", 50}},
         2,
         3},
        {"full equality: the first met, the newest, stays",
         {{kRepaired, "300", 50}, {kDelivered, "300", 50}},
         2,
         2},
        {"waiting and other statuses are never the least",
         {{kWaiting, "100", 0}, {"en cours", "100", 0}, {kDelivered, "900", 900}},
         3,
         3},
        {"cancelled never the most", {{kCancelled, "900", 900}, {"", "10", 5}}, 2, 0},
        {"blanks around the repaired word still count as completed",
         {{" تم الإصلاح ", "100", 10}},
         1,
         1},
        {"another character makes it an open status", {{"تم الإصلاح.", "100", 10}}, 1, 0},
    };
    for (const ProfitCase& c : cases) {
        // Ids start at 1 again in each case, so both tables must be emptied. A payment left from
        // the case before would attach itself to the new repair of the same id.
        workspace_.exec("DELETE FROM repairs; DELETE FROM repair_payments;");
        int id = 0;
        for (const Candidate& candidate : c.repairs) {
            repair(++id, "C", "", "", candidate.price, candidate.status);
            if (candidate.paid > 0) payment(id, candidate.paid);
        }
        const StrategyReportDto r = report();
        // Ids begin at 1, which leaves 0 free to stand for an absent repair in the comparison.
        EXPECT_EQ(r.most_profitable_repair ? r.most_profitable_repair->id : 0, c.most) << c.what;
        EXPECT_EQ(r.least_profitable_repair ? r.least_profitable_repair->id : 0, c.least) << c.what;
    }
}

TEST_F(StrategyReportTest, faultsAndPartsRankByCountThenByTextAndKeepTen) {
    // Eleven faults once each, given out of byte order, and "Z" twice: "Z"
    // first, then the nine smallest of the eleven, the prefix "A" before
    // "AB", upper case before lower case.
    const std::vector<std::string> faults = {"k", "j", "i",  "h", "g", "f",
                                             "e", "d", "AB", "A", "B", "Z"};
    int id = 0;
    for (const std::string& fault : faults) {
        // The fault doubles as the part's name, so one set of rows feeds both rankings.
        repair(++id, "C", "", fault, "0", kWaiting, "2025-01-01", fault + " x1");
    }
    // Gives "Z" its second count in both rankings, but "A" a second count among the parts only.
    // That is why "A" leads the parts, tied with "Z" at 2 and smaller in byte order, yet stands
    // second among the faults.
    repair(++id, "C", "", "Z", "0", kWaiting, "2025-01-01", "Z x1 | A x0");
    const StrategyReportDto r = report();
    // Ten entries are kept out of twelve distinct faults, so "j" and "k", the largest of those
    // counted once, fall off.
    EXPECT_EQ(r.top_issues, (std::vector<StrategyIssueDto>{{"Z", 2},
                                                           {"A", 1},
                                                           {"AB", 1},
                                                           {"B", 1},
                                                           {"d", 1},
                                                           {"e", 1},
                                                           {"f", 1},
                                                           {"g", 1},
                                                           {"h", 1},
                                                           {"i", 1}}));
    // Parts likewise by summed quantity; "A x0" reads as one more A.
    EXPECT_EQ(r.top_parts, (std::vector<StrategyPartDto>{{"A", 2},
                                                         {"Z", 2},
                                                         {"AB", 1},
                                                         {"B", 1},
                                                         {"d", 1},
                                                         {"e", 1},
                                                         {"f", 1},
                                                         {"g", 1},
                                                         {"h", 1},
                                                         {"i", 1}}));
}

TEST_F(StrategyReportTest, topProductsKeepFifteenCashItemsByRevenue) {
    std::string values;
    // Sixteen items P101 to P116 earn 10 to 160, one more than the ranking keeps, so the smallest,
    // P101, must drop out and P102 with 20 ends the list.
    for (int i = 1; i <= 16; ++i) {
        if (!values.empty()) values += ",";
        values += "('P" + std::to_string(100 + i) + "', 1, " + std::to_string(i * 10) + ", " +
                  std::to_string(i * 10) + ", '2025-03-01', 0)";
    }
    // The credit line is worth 9000 and would lead the ranking if credit sales counted.
    workspace_.exec(
        "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit) VALUES " +
        values + ", ('Credit', 9, 1000, 9000, '2025-03-01', 1)");
    // One live repair is needed, since the product ranking stays empty without it.
    repair(1, "C", "", "", "0", kWaiting);
    const StrategyReportDto r = report();
    // Fatal on purpose: front and back must not be called on an empty vector.
    ASSERT_EQ(r.top_products.size(), 15u);
    EXPECT_EQ(r.top_products.front(), (StrategyProductDto{"P116", 1, 160.0}));
    EXPECT_EQ(r.top_products.back(), (StrategyProductDto{"P102", 1, 20.0}));
}

TEST_F(StrategyReportTest, aTechnicianWhoseRepairsBroughtNothingCanLead) {
    repair(1, "C", "", "", "500", kWaiting, "2025-01-01", "-", "Karim");
    repair(2, "C", "", "", "500", kWaiting, "2025-01-01", "-", "Karim");
    // Both repairs count for Karim although nothing was paid. A sum of 0 does not keep a
    // technician out.
    EXPECT_EQ(report().top_employee, (StrategyEmployeeDto{"Karim", 2, 0.0}));
}

// A blank text falls back to "fr", and a language such as "de" is passed through unchecked.
// Trimming also removes the no-break space and other Unicode blanks, while only ASCII letters are
// lowered, so the É of "ÉN" keeps its case.
TEST(StrategyReportLang, isTrimmedAndLowerCasedAndOtherwiseEchoed) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {" FR ", "fr"},           {"", "fr"},   {" \t", "fr"}, {"Es", "es"}, {"de", "de"},
        {"\u00A0AR\u2003", "ar"}, {"ÉN", "Én"},
    };
    for (const auto& [given, echoed] : cases) {
        EXPECT_EQ(strategy_report_lang(given), echoed) << given;
    }
}

TEST_F(StrategyReportTest, aDatabaseFailureIsTheCommandsFailureWithItsText) {
    repair(1, "C", "", "", "500", kWaiting);
    workspace_.exec("DROP TABLE manual_cash");
    // Calls the snapshot directly because report() would record the expected failure as a test
    // failure.
    auto result = strategy_report_snapshot(workspace_.db(), "fr");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "no such table: manual_cash");
}

TEST_F(StrategyReportTest, quotedPricesHoldAtTheEndOfTheRangeInsteadOfWrapping) {
    repair(1, "C", "", "", "9223372036854775807", kWaiting);
    repair(2, "C", "", "", "9223372036854775807", kWaiting);
    // Each price is already the largest 64-bit value. Wrapping addition would give -2, whereas the
    // total must stop at the maximum.
    EXPECT_EQ(report().total_quoted_price_dzd, INT64_MAX);
}

}  // namespace
}  // namespace tolvane::workspace
