// Goods receipts raced from two connections at once, as two stations' commands
// would run them on the server: two validations of one receipt, a validation
// against a save of the draft, and a cancellation against a payment of the
// receipt's debt. Each race starts both sides together and runs several
// rounds; whichever side wins, stock, money and the receipt agree.

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <optional>
#include <string>
#include <thread>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/debts/debt_payments.h"
#include "workspace/goods/goods.h"
#include "workspace/receipts/receipt_save.h"
#include "workspace/receipts/receipt_validation.h"

namespace tolvane::workspace {
namespace {

// Which side wins is up to the scheduler, so each race is repeated to give both orders a chance.
constexpr int kRounds = 8;

class ReceiptConcurrencyTest : public tolvane::testing::WorkspaceTest {
  protected:
    // "CET-1" means one hour ahead of UTC, so the pinned 11:00 UTC is 12:00 local time on the same
    // day. The dates used in the tests lie before it.
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    void SetUp() override {
        WorkspaceTest::SetUp();
        // Leaves a supplier 4 that already exists as it is.
        workspace_.exec("INSERT OR IGNORE INTO suppliers (id, name) VALUES (4, 'Zud')");
    }

    // A value-returning function can't use the fatal assertions, which return nothing, so a failed
    // insert is recorded and 0 is handed back.
    std::int64_t good(std::int64_t quantity) {
        GoodsItemDto g;
        g.product_name = "Acme";
        g.quantity = quantity;
        auto id = good_insert(workspace_.db(), g);
        EXPECT_TRUE(id.ok());
        return id ? *id : 0;
    }
    // One line that adds to an existing good: lines(7, 2) gives kind "good", quantity 2 and
    // stockId 7.
    static std::string lines(std::int64_t good_id, int quantity) {
        return R"([{"kind":"good","productName":"Acme","quantity":)" + std::to_string(quantity) +
               R"(,"stockId":)" + std::to_string(good_id) + "}]";
    }
    // Stores a draft worth 100 and returns the row as saved, so its id and other stored fields can
    // be used for validating or editing it.
    InventoryReceiptRowDto draft(std::string items) {
        InventoryReceiptRowDto r;
        r.supplier_id = 4;
        r.supplier = "Zud";
        r.date = "2025-06-01";
        r.total = 100;
        r.status = "brouillon";
        r.items_json = std::move(items);
        auto saved = inventory_receipt_upsert({}, r);
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : InventoryReceiptRowDto{};
    }
    std::int64_t quantity_of(std::int64_t good_id) {
        return workspace_.query_int("SELECT quantity FROM goods WHERE id = " +
                                    std::to_string(good_id));
    }
    // Counts the rows that aren't marked deleted, with NULL and empty text both meaning live. The
    // table name goes into the SQL as it is, so pass fixed names only.
    std::int64_t live(std::string_view table) {
        return workspace_.query_int("SELECT COUNT(*) FROM " + std::string(table) +
                                    " WHERE COALESCE(deleted_at, '') = ''");
    }
};

ReceiptValidatePayment door_payment(double amount) {
    ReceiptValidatePayment p;
    p.paid_now = amount;
    return p;
}

// Runs both sides on threads of their own, released together.
template <class A, class B>
void race(A first, B second) {
    // Neither side passes the latch until both threads have reached it. Otherwise the first could
    // finish before the second had started.
    std::latch start(2);
    std::thread one([&] {
        start.arrive_and_wait();
        first();
    });
    std::thread two([&] {
        start.arrive_and_wait();
        second();
    });
    // Both joins come before the return, which keeps the captured references valid and makes the
    // outcomes written by the threads visible to the caller.
    one.join();
    two.join();
}

TEST_F(ReceiptConcurrencyTest, twoValidationsAtOncePutTheLinesInOnce) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::int64_t g = good(0);
        const InventoryReceiptRowDto r = draft(lines(g, 2));
        // Earlier rounds leave their cash and debt rows live, so this test compares against counts
        // taken at the start of the round.
        const std::int64_t cash_before = live("manual_cash");
        const std::int64_t debts_before = live("debts");
        std::optional<std::string> a, b;
        const auto validate = [&](std::optional<std::string>& outcome) {
            // Each thread opens its own connection, so the two validations meet in the database
            // and not on a shared handle.
            db::Connection connection = workspace_.open();
            auto done = inventory_receipt_validate(connection, r.id, door_payment(40));
            outcome = done ? std::string("<validated>") : done.error().message;
        };
        race([&] { validate(a); }, [&] { validate(b); });
        ASSERT_TRUE(a && b);
        // The two comparisons add up to 1 only when exactly one side won. The next check picks the
        // loser's message, whichever side that was.
        EXPECT_EQ((*a == "<validated>") + (*b == "<validated>"), 1) << *a << " / " << *b;
        EXPECT_EQ(*a == "<validated>" ? *b : *a, "Bon de réception déjà validé.");
        // The good started at 0, so 2 means the line went in once; two validations would give 4.
        // Paying 40 of 100 adds one cash row and one debt.
        EXPECT_EQ(quantity_of(g), 2);
        EXPECT_EQ(live("manual_cash"), cash_before + 1);
        EXPECT_EQ(live("debts"), debts_before + 1);
    }
}

TEST_F(ReceiptConcurrencyTest, aValidationAgainstASaveOfTheDraftValidatesWhatIsStored) {
    int saves_first = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::int64_t g = good(0);
        const InventoryReceiptRowDto r = draft(lines(g, 2));
        // A copy of the stored row with a new quantity, so both sides work on the same receipt: 2
        // pieces before the edit, 5 after it.
        InventoryReceiptRowDto edited = r;
        edited.items_json = lines(g, 5);
        std::optional<std::string> validated, saved;
        race(
            [&] {
                db::Connection connection = workspace_.open();
                auto done = inventory_receipt_validate(connection, r.id, door_payment(0));
                validated = done ? std::string("<validated>") : done.error().message;
            },
            [&] {
                auto done = inventory_receipt_upsert({}, edited);
                saved = done ? std::string("<saved>") : done.error().message;
            });
        ASSERT_TRUE(validated && saved);
        // The validation runs on whichever receipt is stored when it takes the lock.
        EXPECT_EQ(*validated, "<validated>");
        EXPECT_EQ(workspace_.query_text("SELECT status FROM inventory_receipts WHERE id = " +
                                        std::to_string(r.id)),
                  "valide");
        // A save that succeeded must have come before the validation, which then put in the edited
        // 5.
        if (*saved == "<saved>") {
            ++saves_first;
            EXPECT_EQ(quantity_of(g), 5);
        } else {
            // A validated receipt is never rewritten: the stock holds its first lines.
            EXPECT_EQ(quantity_of(g), 2) << *saved;
            EXPECT_NE(workspace_.query_text("SELECT items_json FROM inventory_receipts WHERE id = " +
                                            std::to_string(r.id))
                          .find(R"("quantity":2)"),
                      std::string::npos);
        }
    }
    // How the rounds split isn't asserted, since either order is right. The count goes into the
    // test report.
    RecordProperty("saves_first", saves_first);
}

TEST_F(ReceiptConcurrencyTest, aCancellationAgainstAPaymentOfItsDebtLeavesOneOfThem) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::int64_t g = good(0);
        const InventoryReceiptRowDto r = draft(lines(g, 2));
        // Validated before the race with 20 of 100 paid, which leaves a debt of 80 for the payment
        // of 30 to go into.
        ASSERT_TRUE(inventory_receipt_validate(workspace_.db(), r.id, door_payment(20)).ok());
        std::optional<std::string> cancelled, paid;
        race(
            [&] {
                db::Connection connection = workspace_.open();
                auto done = inventory_receipt_cancel(connection, r.id);
                cancelled = done ? std::string("<cancelled>") : done.error().message;
            },
            [&] {
                SupplierDebtPayPayload pay;
                pay.supplier_id = 4;
                pay.amount = 30;
                pay.date = "2025-06-10";
                auto done = supplier_debt_pay({}, pay);
                paid = done ? std::string("<paid>") : done.error().message;
            });
        ASSERT_TRUE(cancelled && paid);
        // Both succeeding would leave a payment on a cancelled debt; both failing would block the
        // user for no reason.
        EXPECT_EQ((*cancelled == "<cancelled>") + (*paid == "<paid>"), 1)
            << *cancelled << " / " << *paid;
        const std::string status = workspace_.query_text(
            "SELECT status FROM inventory_receipts WHERE id = " + std::to_string(r.id));
        if (*cancelled == "<cancelled>") {
            // Its debt went with it, and no payment went into that debt.
            EXPECT_EQ(status, "annulee");
            // Cancelling takes the 2 pieces back out, down to the starting 0.
            EXPECT_EQ(quantity_of(g), 0);
            EXPECT_EQ(live("debts"), 0);
            EXPECT_EQ(live("supplier_debt_payments"), 0);
        } else {
            EXPECT_EQ(*cancelled, "RECEIPT_DEBT_PAID: la dette fournisseur a déjà reçu un règlement.");
            EXPECT_EQ(status, "valide");
            EXPECT_EQ(quantity_of(g), 2);
            EXPECT_EQ(live("debts"), 1);
        }
        // Out of the way of the next round.
        workspace_.exec("UPDATE debts SET deleted_at = 'x'");
        workspace_.exec("UPDATE supplier_debt_payments SET deleted_at = 'x'");
    }
}

}  // namespace
}  // namespace tolvane::workspace
