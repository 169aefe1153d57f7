// Changes to stored sales on a real workspace: the edit that moves the
// stock of the source stored in the row, the credit sale that cannot be
// edited, the insert path of `sale_upsert`, the customer of a ticket's
// rows, and the deletion that gives the stock back and withdraws the
// ticket's debt and down payment with its own moment.

#include "workspace/sales/sale_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sale_test_support.h"
#include "workspace/sales/sale_ticket.h"

namespace tolvane::workspace {
namespace {

using sale_testing::credit;
using sale_testing::sale_line;
using sale_testing::sourced;

class SaleEditTest : public sale_testing::SalesTest {
  protected:
    // A helper that returns a value cannot use ASSERT, so a refused sale is recorded as a failure
    // and an empty row is handed back. The test then goes on with id 0.
    SaleRowDto sell(const SaleRowDto& line) {
        auto stored = sale_upsert(workspace_.db(), line);
        EXPECT_TRUE(stored.ok()) << stored.error().message;
        return stored ? *stored : SaleRowDto{};
    }
    // Returns an empty text if the edit was accepted after all, so the caller's comparison with
    // the expected message fails as well.
    std::string edit_refusal(const SaleRowDto& line) {
        auto stored = sale_upsert(workspace_.db(), line);
        EXPECT_FALSE(stored.ok());
        return stored ? std::string() : stored.error().message;
    }
    std::string where_id(std::int64_t id) { return " WHERE id = " + std::to_string(id); }
};

TEST_F(SaleEditTest, anInsertWritesOneLineWithoutTicketChecks) {
    SaleRowDto line = sale_line(1, 250, " Coque ");
    // The total sent is not trusted: the row stores quantity times price, 1 x 250 = 250, and the
    // item name is trimmed.
    line.total = 9999;
    const SaleRowDto stored = sell(line);
    EXPECT_GT(stored.id, 0);
    EXPECT_EQ(stored.item, "Coque");
    EXPECT_EQ(stored.total, 250);
    // A credit line out of a ticket is not held to the ticket's total.
    const SaleRowDto credit_line = sell(credit(sale_line(1, 1000), 10, 0, "POS a"));
    EXPECT_GT(integer("SELECT pos_debt_id FROM sales_register" + where_id(credit_line.id)), 0);
}

TEST_F(SaleEditTest, anEditMovesTheStoredSourceByTheChangeOfQuantity) {
    struct Case {
        std::string label;
        std::int64_t stock_left;
        std::int64_t new_quantity;
        std::string message;
        std::int64_t stock_after;
        std::int64_t quantity_after;
    };
    // stock_left is what remains after the first sale of 2. Going from 2 to 5 therefore needs 3
    // more, not 5, which is why 3 left is enough and 2 left is not. In the last case the stock
    // would get 2 back, but the table refuses a quantity of 0, and the stock must return to 0
    // along with the row.
    const Case cases[] = {
        {"2 to 5 takes 3", 3, 5, "", 0, 5},
        {"2 to 5 with 2 left", 2, 5, "Insufficient stock for selected product", 2, 2},
        {"2 to 1 gives 1 back", 0, 1, "", 1, 1},
        {"2 to 2 moves nothing", 1, 2, "", 1, 2},
        {"2 to 0 is refused by the table", 0, 0, "CHECK constraint failed: quantity > 0", 0, 2},
    };
    for (const Case& c : cases) {
        const std::int64_t good = sale_testing::add_good(workspace_, c.stock_left + 2, 100);
        const SaleRowDto sold = sell(sourced(sale_line(2, 500), "good", good));
        // The buying price changes between the sale and the edit. The cost is worked out again for
        // the whole new quantity at the current price, so 5 pieces cost 5 x 120 = 600.
        workspace_.exec("UPDATE goods SET buy_price = 120" + where_id(good));
        // The request's source is not the stored one: the stored one moves.
        const std::int64_t other = sale_testing::add_good(workspace_, 50);
        SaleRowDto edit = sourced(sale_line(c.new_quantity, 600, " Edited "), "good", other);
        edit.id = sold.id;
        auto stored = sale_upsert(workspace_.db(), edit);
        if (c.message.empty()) {
            ASSERT_TRUE(stored.ok()) << c.label << ": " << stored.error().message;
            EXPECT_EQ(stored->item, "Edited") << c.label;
            EXPECT_EQ(stored->total, c.new_quantity * 600.0) << c.label;
            // The row keeps the good it was sold from, although the request names another one.
            // Following the request would take stock from a good that this sale never touched.
            EXPECT_EQ(stored->source_id, good) << c.label;
            EXPECT_EQ(
                integer("SELECT CAST(cogs_dzd AS INTEGER) FROM sales_register" + where_id(sold.id)),
                c.new_quantity * 120)
                << c.label;
        } else {
            ASSERT_FALSE(stored.ok()) << c.label;
            EXPECT_EQ(stored.error().message, c.message) << c.label;
        }
        // Checked for accepted and refused edits alike: the stored good moves by the difference or
        // not at all, and the other one stays at 50.
        EXPECT_EQ(stock_of("goods", good), c.stock_after) << c.label;
        EXPECT_EQ(stock_of("goods", other), 50) << c.label;
        EXPECT_EQ(integer("SELECT quantity FROM sales_register" + where_id(sold.id)),
                  c.quantity_after)
            << c.label;
    }
}

TEST_F(SaleEditTest, anEditOfASaleWhoseGoodWasDeleted) {
    const std::int64_t good = sale_testing::add_good(workspace_, 5);
    const SaleRowDto sold = sell(sourced(sale_line(2, 500), "good", good));
    workspace_.exec("UPDATE goods SET deleted_at = '2024-06-11'" + where_id(good));
    SaleRowDto more = sold;
    more.quantity = 3;
    // Raising the quantity has to take stock, and a deleted good has none to offer, so the edit is
    // refused.
    EXPECT_EQ(edit_refusal(more), "Source good not found");
    SaleRowDto fewer = sold;
    fewer.quantity = 1;
    EXPECT_TRUE(sale_upsert(workspace_.db(), fewer).ok());
    // Lowering the quantity is accepted, but the piece is not put back on a deleted good: the
    // stock stays at the 5 - 2 = 3 left by the sale.
    EXPECT_EQ(stock_of("goods", good), 3);
}

TEST_F(SaleEditTest, anEditIsRefusedForMissingAndCreditSales) {
    const SaleRowDto credit_sale = sell(credit(sale_line(1, 1000), 1000, 0, "POS c"));
    SaleRowDto rename = credit_sale;
    rename.item = "Other";
    EXPECT_EQ(edit_refusal(rename), kSaleCreditLocked);
    SaleRowDto missing = sale_line(1, 10);
    missing.id = 999;
    EXPECT_EQ(edit_refusal(missing), "Sale not found");
    const SaleRowDto plain = sell(sale_line(1, 10));
    // A deleted sale gives the same answer as an id that was never stored, so an edit cannot bring
    // it back.
    ASSERT_TRUE(sale_delete(workspace_.db(), plain.id).ok());
    SaleRowDto deleted = plain;
    EXPECT_EQ(edit_refusal(deleted), "Sale not found");
    EXPECT_EQ(text("SELECT item FROM sales_register" + where_id(credit_sale.id)), "Item");
}

TEST_F(SaleEditTest, anEditWhoseReadBackFailsIsUndone) {
    const std::int64_t good = sale_testing::add_good(workspace_, 5);
    const SaleRowDto sold = sell(sourced(sale_line(2, 500), "good", good));
    // Hides the row as soon as the edit writes it, so the update succeeds and reading the sale
    // back finds nothing. SQLite fires an UPDATE OF trigger when the statement sets that column,
    // even to the same value, so the unchanged item name is enough.
    workspace_.exec(
        "CREATE TRIGGER hide_edited_sale AFTER UPDATE OF item ON sales_register BEGIN "
        "UPDATE sales_register SET deleted_at = 'now' WHERE id = NEW.id; END");
    SaleRowDto edit = sold;
    edit.quantity = 4;
    EXPECT_EQ(edit_refusal(edit), "Query returned no rows");
    // Going from 2 to 4 took two more pieces, 3 down to 1, before the read failed. Seeing 3 again
    // proves that the stock move was undone, and the live row below proves the same for the
    // trigger's own write.
    EXPECT_EQ(stock_of("goods", good), 3);
    EXPECT_EQ(workspace_.row_count("sales_register", "COALESCE(deleted_at, '') = ''"), 1);
}

TEST_F(SaleEditTest, aTicketsCustomerIsSetOnItsLiveRows) {
    const SaleRowDto first = sell(sale_line(1, 10));
    const SaleRowDto second = sell(sale_line(1, 20));
    const SaleRowDto credit_line = sell(credit(sale_line(1, 30), 30, 0, "POS d", "Karim"));
    ASSERT_TRUE(sale_delete(workspace_.db(), first.id).ok());
    // An empty list of ids is accepted and changes nothing.
    EXPECT_TRUE(sale_ticket_set_customer(workspace_.db(), {}, "x", "y").ok());
    // The list mixes two live rows with a deleted one and an id that does not exist. The last two
    // are passed over without an error, so the command reports success even when part of the list
    // matches nothing.
    ASSERT_TRUE(sale_ticket_set_customer(workspace_.db(), {first.id, second.id, credit_line.id, 99},
                                         "  Amel ", " 0661 ")
                    .ok());
    EXPECT_EQ(text("SELECT customer_name || '|' || customer_phone FROM sales_register" +
                   where_id(second.id)),
              "Amel|0661");
    EXPECT_EQ(text("SELECT customer_name FROM sales_register" + where_id(first.id)), "");
    // The ticket's debt keeps the name it was created with.
    EXPECT_EQ(text("SELECT name FROM debts"), "Karim");
    // Empty texts are written like others, which is how a customer is removed from a row.
    ASSERT_TRUE(sale_ticket_set_customer(workspace_.db(), {second.id}, "", "").ok());
    EXPECT_EQ(
        text("SELECT customer_name || customer_phone FROM sales_register" + where_id(second.id)),
        "");
}

TEST_F(SaleEditTest, aDeletionGivesTheStockBackAndIsAudited) {
    const std::int64_t part = sale_testing::add_part(workspace_, 5);
    const SaleRowDto sold = sell(sourced(sale_line(2, 90), "part", part));
    EXPECT_EQ(stock_of("parts", part), 3);
    ASSERT_TRUE(sale_delete(workspace_.db(), sold.id).ok());
    EXPECT_EQ(stock_of("parts", part), 5);
    EXPECT_EQ(text("SELECT deleted_at FROM sales_register" + where_id(sold.id)),
              "2024-06-12T12:00:00+01:00");
    EXPECT_EQ(
        text("SELECT action || '|' || entity || '|' || entity_id || '|' || details "
             "FROM audit_log"),
        "delete|sale|" + std::to_string(sold.id) + "|qty=2 kind=part pos_debt_id=0 acompte_id=0");
    // The second deletion finds no live row and stops there. If it went on, the part would be
    // given back twice and the stock would show 7.
    auto again = sale_delete(workspace_.db(), sold.id);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, "Sale not found");
    EXPECT_EQ(stock_of("parts", part), 5);
}

TEST_F(SaleEditTest, aDeletionOfAGoneGoodsSaleGivesNothingBack) {
    const std::int64_t good = sale_testing::add_good(workspace_, 5);
    const SaleRowDto sold = sell(sourced(sale_line(2, 90), "good", good));
    workspace_.exec("UPDATE goods SET deleted_at = '2024-06-11'" + where_id(good));
    ASSERT_TRUE(sale_delete(workspace_.db(), sold.id).ok());
    // As with an edit, a deleted good gets nothing back: it stays at 3, while the sale itself is
    // deleted without an error.
    EXPECT_EQ(stock_of("goods", good), 3);
}

TEST_F(SaleEditTest, deletingTheFinalisingLineWithdrawsItsDebtAndDownPayment) {
    // The lines add up to 400 + 2 x 300 = 1000, which the credit of 600 and the down payment of
    // 400 cover exactly. The credit line comes last, and its row holds the links to the debt and
    // the cash entry.
    auto ticket =
        sale_ticket_commit({}, {sale_line(1, 400), credit(sale_line(2, 300), 600, 400, "POS e")});
    ASSERT_TRUE(ticket.ok()) << ticket.error().message;
    const std::int64_t plain = (*ticket)[0].id;
    const std::int64_t last = (*ticket)[1].id;
    const std::int64_t debt = integer("SELECT pos_debt_id FROM sales_register" + where_id(last));
    const std::int64_t cash =
        integer("SELECT pos_acompte_cash_id FROM sales_register" + where_id(last));
    // Another line of the ticket leaves the debt in place.
    ASSERT_TRUE(sale_delete(workspace_.db(), plain).ok());
    EXPECT_EQ(text("SELECT COALESCE(deleted_at, '') FROM debts" + where_id(debt)), "");
    // Moves the clock to 08:00 UTC on the next day, 09:00 in the local zone. The later deletion
    // thus has a moment of its own, which cannot be mistaken for that of the first one.
    clock::ScopedClock later{std::chrono::sys_days{std::chrono::year{2024} / 6 / 13} +
                             std::chrono::hours{8}};
    ASSERT_TRUE(sale_delete(workspace_.db(), last).ok());
    const std::string moment = "2024-06-13T09:00:00+01:00";
    // The sale, its debt and its cash entry carry one identical time, so the three rows can be
    // recognised as withdrawn by the same deletion.
    EXPECT_EQ(text("SELECT deleted_at FROM sales_register" + where_id(last)), moment);
    EXPECT_EQ(text("SELECT deleted_at FROM debts" + where_id(debt)), moment);
    EXPECT_EQ(text("SELECT deleted_at FROM manual_cash" + where_id(cash)), moment);
    // Deleting the plain line wrote an entry as well, so the newest one is picked by id. The kind
    // is empty because the line was sold without a stock source.
    EXPECT_EQ(
        text("SELECT details FROM audit_log ORDER BY id DESC LIMIT 1"),
        "qty=2 kind= pos_debt_id=" + std::to_string(debt) + " acompte_id=" + std::to_string(cash));
}

}  // namespace
}  // namespace tolvane::workspace
