// The two forms of the cash rule side by side on the same methods, and the
// net cash movement that the drawer reads.

#include "workspace/cash/cash_methods.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "db/rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// The SQL condition over one method value (NULL when absent).
bool sql_says_cash(db::Connection& connection, std::optional<std::string_view> method) {
    // The condition names a column payment_method, so the single bound value is given that name in
    // a subquery and no table is needed.
    const std::string sql =
        "SELECT " + sql_cash_condition() + " FROM (SELECT ?1 AS payment_method)";
    const db::SqlValue params[] = {method ? db::SqlValue(*method) : db::SqlValue(nullptr)};
    auto value = db::query_int64(connection, sql, params);
    // Thrown so that a failing query ends the test and is not mistaken for the answer "not cash".
    if (!value) throw std::runtime_error(value.error().message);
    return *value != 0;
}

// A payment method with the answer expected from each form of the rule: sql for the condition
// inside a query, memory for is_cash_payment_method.
struct MethodCase {
    std::string_view method;
    bool sql;
    bool memory;
};

// Where the two columns differ, both answers are the rule.
constexpr MethodCase kMethods[] = {
    {"", true, true},
    {"   ", true, true},
    {"نقدي", true, true},
    {" نقدي ", true, true},
    {"Espèces", true, true},
    {"espèces", true, true},
    {"especes", true, true},
    {"ESPECES", true, true},
    {"Cash", true, true},
    {"  CASH  ", true, true},
    {"Efectivo", true, true},
    {"ESPÈCES", false, true},  // SQL folds only ASCII letters
    {"EspÈces", false, true},
    {"cash\t", false, true},  // SQL trims only spaces
    {"\tcash", false, true},
    {"\ncash\r\n", false, true},
    {"\u00A0Efectivo", false, true},
    {"\t", false, true},
    {"\u00A0\u2003", false, true},
    {"CCP", false, false},
    {"Banque", false, false},
    {"Virement", false, false},
    {"Chèque", false, false},
    {"بنك", false, false},
    {"cash card", false, false},
    {"espece", false, false},
    {"Espèces.", false, false},
};

TEST(CashMethods, sqlAndMemoryRulesSideBySide) {
    testing::Workspace workspace;
    // Both forms are checked on each row, and the messages quote the method so that tabs and other
    // invisible characters can be told apart.
    for (const MethodCase& c : kMethods) {
        EXPECT_EQ(sql_says_cash(workspace.db(), c.method), c.sql)
            << "SQL " << json::quote_debug(c.method);
        EXPECT_EQ(is_cash_payment_method(c.method), c.memory)
            << "memory " << json::quote_debug(c.method);
    }
    // NULL is tested apart from the table because a string_view there can be empty but cannot
    // stand for an absent value.
    EXPECT_TRUE(sql_says_cash(workspace.db(), std::nullopt)) << "NULL counts as empty";
}

TEST(CashMethods, roundsToTheCentHalvesAwayFromZero) {
    struct Case {
        double value;
        double rounded;
    };
    // 100.125 and -0.125 are exact in binary, so they are true halves and show the direction: away
    // from zero on both sides. -1e307 times 100 would leave the range of a double, yet the value
    // must come back unchanged and not as an infinity.
    const Case cases[] = {
        {100.125, 100.13}, {-0.125, -0.13}, {2.5, 2.5},       {0.004, 0.0},
        {-0.005, -0.01},   {1e300, 1e300},  {-1e307, -1e307}, {12.34, 12.34},
    };
    for (const Case& c : cases) EXPECT_EQ(round_to_cent(c.value), c.rounded) << c.value;
    // Infinity and NaN become 0, so a broken sum cannot spread into the figures computed from it.
    EXPECT_EQ(round_to_cent(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(round_to_cent(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// Helpers that write one row each into the three tables behind the net movement: repair payments,
// manual cash and sales. An empty deleted text makes a live row, any other a withdrawn one.
class NetMovementTest : public testing::WorkspaceTest {
  protected:
    // The one repair gets id 1, which repair_payment refers to. Its price of 5000 is no payment
    // and must not appear in a net figure.
    void SetUp() override {
        workspace_.exec(
            "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES "
            "('Karim', '0550', 'A52', 'écran', '5000', 'en cours', '2025-03-01')");
    }
    void repair_payment(double amount, std::string_view method, std::string_view deleted = "") {
        exec_with(
            "INSERT INTO repair_payments (repair_id, amount, date, payment_method, "
            "deleted_at) VALUES (1, ?1, '2025-03-01', ?2, ?3)",
            amount, method, deleted);
    }
    void manual(std::string_view type, double amount, std::string_view method,
                std::string_view deleted = "") {
        exec_with(
            "INSERT INTO manual_cash (entry_type, label, amount, date, payment_method, "
            "deleted_at) VALUES (?4, '', ?1, '2025-03-01', ?2, ?3)",
            amount, method, deleted, type);
    }
    // The quantity is 1, so unit price and total share one parameter. The credit flag travels as
    // text through the slot that holds the payment method in the other helpers.
    void sale(double total, int is_credit, std::string_view deleted = "") {
        exec_with(
            "INSERT INTO sales_register (item, quantity, unit_price, total, date, "
            "is_credit, deleted_at) VALUES ('Coque', 1, ?1, ?1, '2025-03-01', ?2, ?3)",
            total, std::to_string(is_credit), deleted);
    }
    double net() {
        auto n = cash_register_net_movement(workspace_.db());
        if (!n) throw std::runtime_error(n.error().message);
        return *n;
    }

  private:
    void exec_with(std::string_view sql, double amount, std::string_view a, std::string_view b,
                   std::string_view c = "") {
        std::vector<db::SqlValue> params{amount, a, b};
        // The fourth value is added only when the statement has a ?4, because SQLite refuses to
        // bind a parameter that the statement does not have.
        if (sql.find("?4") != std::string_view::npos) params.emplace_back(c);
        auto done = db::execute(workspace_.db(), sql, params);
        if (!done) throw std::runtime_error(done.error().message);
    }
};

TEST_F(NetMovementTest, anEmptyDatabaseGivesZero) { EXPECT_EQ(net(), 0.0); }

// Every method of the table paid once for a repair and once as a movement
// in: only those the SQL rule counts reach the figure.
TEST_F(NetMovementTest, countsWhatTheSqlRuleCallsCash) {
    // The expected sum follows the sql column, not the memory one. Row n contributes 1001 times n
    // when it counts: the first gives 1 + 1000, the second 2 + 2000. The amounts all differ, so a
    // single method judged wrongly changes the total.
    double expected = 0.0;
    double amount = 1.0;
    for (const MethodCase& c : kMethods) {
        repair_payment(amount, c.method);
        manual("دخول", amount * 1000, c.method);
        if (c.sql) expected += amount + amount * 1000;
        amount += 1.0;
    }
    EXPECT_EQ(net(), round_to_cent(expected));
}

TEST_F(NetMovementTest, leavesOutCreditSalesWithdrawnRowsAndUnknownDirections) {
    // Each group mixes rows that count with rows that do not. The direction is trimmed before it
    // is compared, and "entrée" is neither of the two known words, so its 999 is neither added nor
    // subtracted although an empty method counts as cash.
    repair_payment(1000.0, "Espèces");
    repair_payment(400.0, "", "2025-03-02T10:00:00+01:00");
    sale(900.0, 0);
    sale(5000.0, 1);
    sale(700.0, 0, "2025-03-02T10:00:00+01:00");
    manual(" دخول ", 200.0, "نقدي");
    manual("خروج ", 150.0, "cash");
    manual("خروج", 60.0, "CCP");
    manual("entrée", 999.0, "");
    manual("خروج", 75.0, "", "2025-03-02T10:00:00+01:00");
    // 1000 + 900 + 200 - 150
    EXPECT_EQ(net(), 1950.0);
}

TEST_F(NetMovementTest, roundsTheNetToTheCent) {
    manual("دخول", 100.125, "");
    EXPECT_EQ(net(), 100.13);
    // Rounding comes once, at the end: 100.125 - 100.25 is -0.125 and gives -0.13. Rounding the
    // first amount to 100.13 beforehand would give -0.12.
    manual("خروج", 100.25, "");
    EXPECT_EQ(net(), -0.13);  // -0.125
}

TEST_F(NetMovementTest, theFirstFailingSumIsTheResult) {
    // With two tables gone, the message names sales_register, which shows that the sales are
    // summed before the manual cash and that the first error is passed on unchanged.
    workspace_.exec("ALTER TABLE sales_register RENAME TO sales_elsewhere");
    workspace_.exec("ALTER TABLE manual_cash RENAME TO manual_elsewhere");
    auto n = cash_register_net_movement(workspace_.db());
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().message, "no such table: sales_register");
}

}  // namespace
}  // namespace tolvane::workspace
