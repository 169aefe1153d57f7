// The counter's ticket on a real workspace: the checks made before
// anything is written, the line totals, the stock and cost of each line,
// the whole ticket undone by one failing line, the credit ticket with its
// debt and down payment, and the read-back that fails the ticket only
// while it can still be undone.

#include "workspace/sales/sale_ticket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sale_test_support.h"

namespace tolvane::workspace {
namespace {

using sale_testing::credit;
using sale_testing::sale_line;
using sale_testing::sourced;

// Sends whole tickets through the commit function and then looks at what the database holds: sale
// rows, stock, debts and cash entries. The tests pin down an order: the checks on the ticket come
// first and write nothing, then the lines are stored with their stock and cost, and the stored
// lines are read back as the reply. A failure at one of these stages must leave the tables as they
// were, so refusal tests compare the message and then look for traces. The credit line, last in
// its ticket here, settles the total of the whole ticket, not just its own.
class SaleTicketTest : public sale_testing::SalesTest {
  protected:
    // An unexpected refusal is recorded as a failure and gives an empty list, so callers must
    // assert the size before they index into it.
    std::vector<SaleRowDto> commit(std::vector<SaleRowDto> lines) {
        auto stored = sale_ticket_commit({}, std::move(lines));
        EXPECT_TRUE(stored.ok()) << stored.error().message;
        return stored ? *stored : std::vector<SaleRowDto>{};
    }
    // A ticket accepted by surprise fails the test and gives an empty text, which then also
    // differs from the message the caller expects.
    std::string refusal_of(std::vector<SaleRowDto> lines) {
        auto stored = sale_ticket_commit({}, std::move(lines));
        EXPECT_FALSE(stored.ok());
        return stored ? std::string() : stored.error().message;
    }
    // For pos_debt_id and pos_acompte_cash_id, 0 means that the sale has no such row.
    std::int64_t sale_column(std::int64_t id, std::string_view column) {
        return integer("SELECT " + std::string(column) +
                       " FROM sales_register WHERE id = " + std::to_string(id));
    }
    // The fixture reads integers and texts, so a real number is cast to text in SQL and parsed
    // back, which keeps its fraction.
    double sale_real(std::int64_t id, std::string_view column) {
        return std::stod(text("SELECT CAST(" + std::string(column) +
                              " AS TEXT) FROM sales_register WHERE id = " + std::to_string(id)));
    }
    // Stock is not covered here; callers that sell from stock check it themselves.
    bool nothing_written() {
        return workspace_.row_count("sales_register") == 0 && workspace_.row_count("debts") == 0 &&
               workspace_.row_count("manual_cash") == 0;
    }
};

TEST_F(SaleTicketTest, ticketChecksComeBeforeAnyWrite) {
    const std::int64_t good = sale_testing::add_good(workspace_, 5);
    SaleRowDto stored_line = sourced(sale_line(1, 100), "good", good);
    // A non-zero id marks a line as already stored, which a ticket must not contain.
    stored_line.id = 7;
    SaleRowDto no_quantity = sourced(sale_line(0, 100), "good", good);
    // 600 + 399 makes 999, one short of the line's 1000 and more than the tolerated half dinar.
    SaleRowDto credit_1000 = credit(sale_line(1, 1000), 600, 399, "dette");
    struct Case {
        std::string label;
        std::vector<SaleRowDto> lines;
        std::string message;
    };
    // Lines are checked one after the other, id before quantity within a line. The second case
    // opens with a line that could be sold, and the stock staying at 5 shows that its units are
    // not gone once the ticket is refused. In the last case the NaN debt and the negative payment
    // both count as 0.00, so their sum cannot match 1000.
    const Case cases[] = {
        {"empty", {}, "Ticket vide."},
        {"a stored line after a new one",
         {sourced(sale_line(1, 100), "good", good), stored_line},
         "Les lignes de ticket doivent être des créations."},
        {"the first offending line decides", {no_quantity, stored_line}, "Quantité invalide."},
        {"id before quantity on one line",
         {[&] {
             // This line breaks two rules, with quantity 0 and id 3, so the message tells which
             // one is tested first.
             SaleRowDto both = no_quantity;
             both.id = 3;
             return both;
         }()},
         "Les lignes de ticket doivent être des créations."},
        {"credit short by a dinar",
         {credit_1000},
         "Ticket à crédit incohérent : dette 600.00 + acompte 399.00 ≠ total 1000.00."},
        {"credit amounts that are not finite count as 0",
         {credit(sale_line(1, 1000), std::numeric_limits<double>::quiet_NaN(), -5, "dette")},
         "Ticket à crédit incohérent : dette 0.00 + acompte 0.00 ≠ total 1000.00."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal_of(c.lines), c.message) << c.label;
        EXPECT_TRUE(nothing_written()) << c.label;
        EXPECT_EQ(stock_of("goods", good), 5) << c.label;
    }
}

TEST_F(SaleTicketTest, creditConsistencyToleratesHalfADinar) {
    struct Case {
        double debt;
        double paid;
        bool accepted;
    };
    // The ticket totals 400 + 2 x 300 = 1000. A sum of 600 + 400.5 is off by exactly 0.5 and
    // passes, while 600 + 399.4 is off by 0.6 and fails. Owing everything or paying everything is
    // accepted too.
    const Case cases[] = {
        {600, 399.6, true}, {600, 400.5, true}, {600, 399.4, false},
        {0, 1000, true},    {1000, 0, true},    {1000.6, 0, false},
    };
    for (const Case& c : cases) {
        // The credit line's own total is 600, yet debt and payment are compared with the 1000 of
        // both lines.
        auto stored = sale_ticket_commit(
            {}, {sale_line(1, 400), credit(sale_line(2, 300), c.debt, c.paid, "POS t")});
        EXPECT_EQ(stored.ok(), c.accepted) << c.debt << " + " << c.paid;
    }
}

TEST_F(SaleTicketTest, lineTotalsKeepTheScreensRoundingAndRecomputeTheRest) {
    struct Case {
        std::int64_t quantity;
        double unit_price;
        double sent;
        double stored;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A sent total close to quantity x price is stored as sent, without rounding: 3 x 33.333 is
    // 99.999, and both 100 and 99.999 are kept. Otherwise the product is stored, rounded to cents:
    // 99.98 is too far off and becomes 100. The accepted gap is not one fixed amount, since 0.045
    // passes on ten units (12.3 against 12.345) while 0.019 on three does not. Negative zero and
    // NaN are replaced by the product as well.
    const Case cases[] = {
        {3, 33.333, 100, 100},
        {3, 33.333, 99.999, 99.999},
        {3, 33.333, 99.98, 100},
        {2, 20, 50, 40},
        {2, 20, -0.0, 40},
        {2, 20, nan, 40},
        {1, 10.005, 10.005, 10.005},
        {10, 1.2345, 12.3, 12.3},
        {4, 2.5, 11, 10},
    };
    for (const Case& c : cases) {
        SaleRowDto line = sale_line(c.quantity, c.unit_price);
        // Replaces the total that sale_line computed, so the line carries the one under test.
        line.total = c.sent;
        const std::vector<SaleRowDto> stored = commit({line});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_DOUBLE_EQ(stored[0].total, c.stored)
            << c.quantity << " x " << c.unit_price << " sent " << c.sent;
    }
}

TEST_F(SaleTicketTest, linesTakeTheirStockAndRecordTheirCost) {
    const std::int64_t good = sale_testing::add_good(workspace_, 4, 1000);
    const std::int64_t part = sale_testing::add_part(workspace_, 3, 50);
    // This line has a source kind but no id, plus padded texts, to show in one sale both the
    // dropped source and the trimming.
    SaleRowDto kind_only = sale_line(1, 10, "  Câble  ");
    kind_only.source_kind = "good";
    kind_only.customer_name = "  Amel ";
    const std::vector<SaleRowDto> stored =
        commit({sourced(sale_line(3, 1500), "good", good), sourced(sale_line(2, 90), "part", part),
                kind_only});
    ASSERT_EQ(stored.size(), 3u);
    // The good goes from 4 to 4 - 3 = 1, which is low stock, so the ticket updates the status word
    // along with the quantity.
    EXPECT_EQ(stock_of("goods", good), 1);
    EXPECT_EQ(good_status(good), "كمية منخفضة");
    EXPECT_EQ(stock_of("parts", part), 1);
    EXPECT_EQ(stored[0].source_kind, "good");
    EXPECT_EQ(stored[0].source_id, good);
    // The cost uses the buy price and not the sale price: 3 x 1000 for the good and 2 x 50 for the
    // part.
    EXPECT_EQ(sale_real(stored[0].id, "cogs_dzd"), 3000);
    EXPECT_EQ(sale_real(stored[1].id, "cogs_dzd"), 100);
    // A kind without an id sells without stock.
    EXPECT_EQ(stored[2].source_kind, std::nullopt);
    EXPECT_EQ(stored[2].source_id, std::nullopt);
    EXPECT_EQ(sale_real(stored[2].id, "cogs_dzd"), 0);
    EXPECT_EQ(stored[2].item, "Câble");
    EXPECT_EQ(stored[2].customer_name, "Amel");
    // The clock is pinned to 11:00 UTC and the zone is one hour ahead, so the time is stored as
    // 12:00 with its offset.
    EXPECT_EQ(
        text("SELECT recorded_at FROM sales_register WHERE id = " + std::to_string(stored[2].id)),
        "2024-06-12T12:00:00+01:00");
    // Ids rise in the order of the ticket's lines.
    EXPECT_LT(stored[0].id, stored[1].id);
}

TEST_F(SaleTicketTest, aFailingLineUndoesTheWholeTicket) {
    const std::int64_t good = sale_testing::add_good(workspace_, 2);
    struct Case {
        std::string label;
        std::vector<SaleRowDto> lines;
        std::string message;
    };
    // Each ticket passes the first checks and fails later. In the first, either line alone fits
    // the stock of 2, but the second finds 1 left after the first and needs 2. In the second, 100
    // + 100 matches the total of 200, and the description proves empty once trimmed. In the third,
    // the table's own constraint refuses the price, and its message is passed on as it is.
    const Case cases[] = {
        {"the second line exceeds the stock",
         {sourced(sale_line(1, 100), "good", good), sourced(sale_line(2, 100), "good", good)},
         "Insufficient stock for selected product"},
        {"a debt without description, after its down payment",
         {sourced(sale_line(1, 100), "good", good), credit(sale_line(1, 100), 100, 100, "   ")},
         "Debt description required"},
        {"a negative price",
         {sourced(sale_line(2, 100), "good", good), sale_line(1, -1)},
         "CHECK constraint failed: unit_price >= 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal_of(c.lines), c.message) << c.label;
        EXPECT_TRUE(nothing_written()) << c.label;
        // The cases share this good, so a take that was not undone would also upset the cases
        // after it.
        EXPECT_EQ(stock_of("goods", good), 2) << c.label;
    }
}

TEST_F(SaleTicketTest, aCreditTicketLeavesItsDebtAndDownPayment) {
    const std::vector<SaleRowDto> stored =
        commit({sale_line(1, 400), [] {
                    // The spaces around description, phone and date must not reach the stored
                    // rows. The date lies after the pinned day, so the due date can be told apart
                    // from the creation date.
                    SaleRowDto line = credit(sale_line(2, 300), 600, 400, "  POS ticket 12 ");
                    line.customer_phone = " 0550 ";
                    line.date = " 2024-06-30 ";
                    return line;
                }()});
    ASSERT_EQ(stored.size(), 2u);
    const std::int64_t last = stored[1].id;
    const std::int64_t debt = sale_column(last, "pos_debt_id");
    const std::int64_t cash = sale_column(last, "pos_acompte_cash_id");
    // Both ids are used in the queries below, so the test stops here if either row was not linked.
    ASSERT_GT(debt, 0);
    ASSERT_GT(cash, 0);
    // The debt hangs on the credit line alone; the ordinary line of the same ticket has no link.
    EXPECT_EQ(sale_column(stored[0].id, "pos_debt_id"), 0);
    // The amount is the 600 still owed, not the ticket's 1000. The due date comes from the line,
    // while created_at is the pinned day.
    EXPECT_EQ(text("SELECT debt_type || '|' || name || '|' || phone || '|' || amount || '|' || "
                   "due_date || '|' || status || '|' || description || '|' || created_at "
                   "FROM debts WHERE id = " +
                   std::to_string(debt)),
              "زبون|Karim|0550|600.0|2024-06-30|مفتوح|POS ticket 12|2024-06-12");
    // The down payment of 400 becomes a cash entry dated like the line, with the customer in its
    // label and the description as its note.
    EXPECT_EQ(text("SELECT entry_type || '|' || label || '|' || amount || '|' || date || '|' || "
                   "payment_method || '|' || note || '|' || category FROM manual_cash "
                   "WHERE id = " +
                   std::to_string(cash)),
              "دخول|تحصيل POS — Karim|400.0|2024-06-30|نقدي|POS ticket 12|زبائن");
    // The reply carries no credit settlement.
    EXPECT_TRUE(stored[1].is_credit);
    EXPECT_FALSE(stored[1].finalize_pos_debt);
    EXPECT_EQ(stored[1].pos_debt_amount, 0);
    EXPECT_EQ(stored[1].pos_debt_paid_amount, 0);
    EXPECT_EQ(stored[1].pos_debt_description, "");
}

TEST_F(SaleTicketTest, aCreditTicketLinksOnlyWhatItLeaves) {
    struct Case {
        std::string label;
        double debt;
        double paid;
        std::string customer;
        bool has_debt;
        bool has_cash;
        std::string label_written;
    };
    // An amount of 0 leaves no row and no link: a ticket paid in full has no debt, and one without
    // a down payment has no cash entry. With a blank customer, the label falls back to the trimmed
    // description.
    const Case cases[] = {
        {"paid in full", 0, 1000, "Karim", false, true, "تحصيل POS — Karim"},
        {"no down payment", 1000, 0, "Karim", true, false, ""},
        {"blank customer", 500, 500, "  ", true, true, "تحصيل POS — dette Amel"},
    };
    for (const Case& c : cases) {
        const std::vector<SaleRowDto> stored =
            commit({credit(sale_line(1, 1000), c.debt, c.paid, " dette Amel ", c.customer)});
        ASSERT_EQ(stored.size(), 1u) << c.label;
        const std::int64_t debt = sale_column(stored[0].id, "pos_debt_id");
        const std::int64_t cash = sale_column(stored[0].id, "pos_acompte_cash_id");
        EXPECT_EQ(debt > 0, c.has_debt) << c.label;
        EXPECT_EQ(cash > 0, c.has_cash) << c.label;
        // Without a cash entry the id is 0 and there is no label to read.
        if (c.has_cash) {
            EXPECT_EQ(text("SELECT label FROM manual_cash WHERE id = " + std::to_string(cash)),
                      c.label_written)
                << c.label;
        }
    }
}

TEST_F(SaleTicketTest, twoLikeCreditTicketsEachLeaveTheirOwnDebt) {
    // Both tickets share description, amount and date and differ in the customer alone. A debt
    // looked up by its description could link the second sale to the first customer's debt, so the
    // name is checked below.
    const auto ticket = [&](std::string customer) {
        return commit({credit(sale_line(1, 1000), 1000, 0, "POS 2024-06-12 #4821", customer)});
    };
    const std::vector<SaleRowDto> first = ticket("Karim");
    const std::vector<SaleRowDto> second = ticket("Amel");
    ASSERT_EQ(first.size() + second.size(), 2u);
    const std::int64_t first_debt = sale_column(first[0].id, "pos_debt_id");
    const std::int64_t second_debt = sale_column(second[0].id, "pos_debt_id");
    EXPECT_GT(first_debt, 0);
    // A higher id shows that the second ticket made a new debt and did not reuse the first.
    EXPECT_GT(second_debt, first_debt);
    EXPECT_EQ(text("SELECT name FROM debts WHERE id = " + std::to_string(second_debt)), "Amel");
    EXPECT_EQ(workspace_.row_count("debts"), 2);
}

TEST_F(SaleTicketTest, aReadBackThatFailsLeavesNoTicketToSellTwice) {
    const std::int64_t good = sale_testing::add_good(workspace_, 5);
    // The stored line is no longer live when it is read back.
    workspace_.exec(
        "CREATE TRIGGER hide_new_sale AFTER INSERT ON sales_register BEGIN "
        "UPDATE sales_register SET deleted_at = 'now' WHERE id = NEW.id; END");
    // The debt and payment, 300 + 200, match the total of 2 x 100 + 300 = 500, so the ticket
    // passes its checks and fails at the read-back.
    EXPECT_EQ(refusal_of({sourced(sale_line(2, 100), "good", good),
                          credit(sale_line(1, 300), 300, 200, "POS x")}),
              "Query returned no rows");
    // If the rows stayed while the ticket was reported as failed, entering it again would sell the
    // goods and book the debt a second time. The stock is back at 5 for the same reason.
    EXPECT_TRUE(nothing_written());
    EXPECT_EQ(stock_of("goods", good), 5);
}

}  // namespace
}  // namespace tolvane::workspace
