// Goods receipt validation and cancellation on a real workspace at a fixed
// clock (2025-06-12, CET-1): the stock each kind of line moves, the money
// of a payment at reception as a table of totals and amounts paid, the
// refusals with nothing left of a failed validation, a second validation
// refused, and the cancellation that takes stock, cash, payment rows and
// debt back, or refuses with its coded reason and writes nothing.

#include "workspace/receipts/receipt_validation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/debts/debt_payments.h"
#include "workspace/goods/goods.h"
#include "workspace/parts/parts.h"
#include "workspace/receipts/receipt_save.h"

namespace tolvane::workspace {
namespace {

// The stock words stored with a good: out, low and available. In these tests a quantity of 0 gives
// kOut, 2 gives kLow, and 3 or 5 gives kAvailable.
constexpr std::string_view kOut = "نفد";
constexpr std::string_view kLow = "كمية منخفضة";
constexpr std::string_view kAvailable = "متوفر";

class ReceiptValidationTest : public tolvane::testing::WorkspaceTest {
  protected:
    // CET-1 is one hour ahead of UTC, so the pinned 11:00 UTC is written as
    // 2025-06-12T12:00:00+01:00. The receipts are dated 2025-03-04, which lets a test tell a value
    // taken from the receipt from one taken from the clock.
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    std::int64_t good(std::string name, std::int64_t quantity, double buy = 0) {
        GoodsItemDto g;
        g.product_name = std::move(name);
        g.quantity = quantity;
        g.buy_price = buy;
        auto id = good_insert(workspace_.db(), g);
        EXPECT_TRUE(id.ok());
        return id ? *id : 0;
    }
    std::int64_t part(std::string name, std::int64_t quantity) {
        PartItemDto p;
        p.name = std::move(name);
        p.quantity = quantity;
        auto id = part_insert(workspace_.db(), p);
        EXPECT_TRUE(id.ok());
        return id ? *id : 0;
    }
    // A draft of supplier 4 "Zud" saved through the save command.
    InventoryReceiptRowDto draft(std::string items, double total = 100.0,
                                 std::int64_t supplier_id = 4) {
        // The supplier id is stored as given, and the same 4 is then expected on the stock, cash,
        // payment and debt rows. The phone is carried on to the debt.
        InventoryReceiptRowDto r;
        r.supplier_id = supplier_id;
        r.supplier = "Zud";
        r.phone = "0550";
        r.date = "2025-03-04";
        r.total = total;
        r.status = "brouillon";
        r.items_json = std::move(items);
        auto saved = inventory_receipt_upsert({}, r);
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : InventoryReceiptRowDto{};
    }
    // Gives the marker <validated> when the command succeeds, so one helper serves for expected
    // refusals and, inside ASSERT_EQ, for setting up a validated receipt.
    std::string validate_refusal(std::int64_t id,
                                 std::optional<ReceiptValidatePayment> pay = std::nullopt) {
        auto done = inventory_receipt_validate(workspace_.db(), id, std::move(pay));
        return done ? std::string("<validated>") : done.error().message;
    }
    std::string cancel_refusal(std::int64_t id) {
        auto done = inventory_receipt_cancel(workspace_.db(), id);
        return done ? std::string("<cancelled>") : done.error().message;
    }
    std::int64_t quantity_of(std::string_view table, std::int64_t id) {
        return workspace_.query_int("SELECT quantity FROM " + std::string(table) +
                                    " WHERE id = " + std::to_string(id));
    }
    std::string good_status(std::int64_t id) {
        return workspace_.query_text("SELECT status FROM goods WHERE id = " + std::to_string(id));
    }
    // Everything a validation or a cancellation may write, as one text.
    std::string footprint() {
        // Comparing this text before and after a refused command shows whether anything was left
        // behind. Cash, payments and debts give two counts, all rows and live rows, so that a new
        // row and a row newly marked deleted both show. COALESCE is needed because group_concat
        // and SUM give NULL on an empty table, and one NULL joined with || turns the whole text
        // into NULL.
        return workspace_.query_text(
            "SELECT (SELECT COALESCE(group_concat(id || ':' || quantity || ':' || status, ','), '') "
            "FROM goods) "
            "|| '|' || (SELECT COALESCE(group_concat(id || ':' || quantity, ','), '') FROM parts) "
            "|| '|' || (SELECT COUNT(*) || '/' || COALESCE(SUM(deleted_at = ''), 0) FROM manual_cash) "
            "|| '|' || (SELECT COUNT(*) || '/' || COALESCE(SUM(deleted_at = ''), 0) "
            "FROM supplier_debt_payments) "
            "|| '|' || (SELECT COUNT(*) || '/' || COALESCE(SUM(deleted_at = ''), 0) FROM debts) "
            "|| '|' || (SELECT COALESCE(group_concat(status || ':' || row_version || ':' || "
            "validation_cash_id || ':' || validation_debt_id || ':' || validation_schema || ':' "
            "|| items_json, ','), '') FROM inventory_receipts) "
            "|| '|' || (SELECT COUNT(*) FROM audit_log)");
    }
};

// Sets the amount alone; with the other payment fields at their defaults the movement is recorded
// as cash.
ReceiptValidatePayment paying(double amount) {
    ReceiptValidatePayment p;
    p.paid_now = amount;
    return p;
}

TEST_F(ReceiptValidationTest, putsEachKindOfLineIntoStockAndKeepsTheNewIds) {
    const std::int64_t kept = good("Acme K2", 1, 0);
    // Four lines, one for each path: a restock by stock id, a new good with no product name, a new
    // part whose kind has blanks, and a line of quantity 0. The zero is what has the last one
    // passed over: it is a good without a designation, which with a quantity of 1 would end the
    // validation with an error.
    const std::string items =
        R"([{"kind":"good","stockId":)" + std::to_string(kept) +
        R"(,"quantity":4,"buyPrice":900,"sellPrice":-5},)"
        R"({"kind":"good","stockId":0,"quantity":2,"buyPrice":-1,"sellPrice":30,"brand":" Acme ",)"
        R"("category":" phone "},)"
        R"({"kind":" part ","stockId":0,"quantity":1,"buyPrice":10,"name":" Screen ",)"
        R"("productName":"not used"},)"
        R"({"kind":"Part","stockId":0,"quantity":0}])";
    const InventoryReceiptRowDto r = draft(items);
    auto done = inventory_receipt_validate(workspace_.db(), r.id, std::nullopt);
    ASSERT_TRUE(done.ok()) << done.error().message;

    EXPECT_EQ(done->status, "valide");
    EXPECT_EQ(done->validated_at, "2025-06-12T12:00:00+01:00");
    // Validation leaves the row version as it was; cancellation raises it by one.
    EXPECT_EQ(done->row_version, r.row_version);
    // The restock: 1 + 4, the empty buy price filled, the negative sell
    // price not taken; the supplier set.
    EXPECT_EQ(quantity_of("goods", kept), 5);
    EXPECT_EQ(good_status(kept), kAvailable);
    EXPECT_EQ(workspace_.query_text("SELECT buy_price || '/' || sell_price || '/' || supplier_id "
                                    "FROM goods WHERE id = " + std::to_string(kept)),
              "900.0/0.0/4");
    // The new good named by its brand, dated by the receipt; the new part.
    const std::int64_t made_good = workspace_.query_int("SELECT MAX(id) FROM goods");
    // MAX(id) finds the new good because this validation makes just one. The trimmed brand serves
    // as both name and brand, the buy price of -1 is stored as 0.0, and two units count as low.
    EXPECT_EQ(workspace_.query_text("SELECT product_name || '/' || brand || '/' || quantity || "
                                    "'/' || buy_price || '/' || date || '/' || supplier_id || "
                                    "'/' || status FROM goods WHERE id = " +
                                    std::to_string(made_good)),
              "Acme/Acme/2/0.0/2025-03-04/4/" + std::string(kLow));
    const std::int64_t made_part = workspace_.query_int("SELECT MAX(id) FROM parts");
    EXPECT_EQ(workspace_.query_text("SELECT name || '/' || quantity || '/' || supplier_id FROM "
                                    "parts WHERE id = " + std::to_string(made_part)),
              "Screen/1/4");
    // No money without a payment.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    EXPECT_EQ(workspace_.row_count("debts"), 0);
    // The lines come back whole, the created ids in place, the passed-over
    // line as it was.
    auto lines = receipt_lines_from_json(done->items_json);
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 4u);
    // Putting the new ids into the lines is what lets a cancellation find the rows again; it
    // refuses a line that has a quantity but a stock id of 0.
    EXPECT_EQ((*lines)[0].stock_id, kept);
    EXPECT_EQ((*lines)[1].stock_id, made_good);
    EXPECT_EQ((*lines)[2].stock_id, made_part);
    EXPECT_EQ((*lines)[3].stock_id, 0);
    EXPECT_EQ((*lines)[3].kind, "Part");
    // A cancellation needs this number to be set: with 0 in its place it answers RECEIPT_LEGACY.
    EXPECT_EQ(workspace_.query_int("SELECT validation_schema FROM inventory_receipts"), 24);
}

TEST_F(ReceiptValidationTest, recordsThePaidPartAndTheRestAsTheSuppliersDebt) {
    struct Case {
        double total;
        // No value means validation without a payment, which is not the same as paying 0: the
        // first records no debt, the second leaves the whole total owed.
        std::optional<double> paid_now;
        double cash;   // 0: no movement
        double debt;   // 0: no debt
    };
    // A payment above the total is cut to it: 150 on 100 gives 100 in cash. A negative one counts
    // as 0, so the whole 100 is owed. Amounts of 0.4 and 0.5 are too small for a row: paying 99.6
    // of 100 leaves 0.4 and no debt, paying 0.4 makes no movement yet the debt is 99.6, and 80 on
    // a total of 0.5 is cut to 0.5 and records neither.
    const Case cases[] = {
        {100, 150, 100, 0},  {100, 0, 0, 100},     {100, 99.6, 99.6, 0},
        {100, 0.4, 0, 99.6}, {100, -20, 0, 100},   {0.5, 80, 0, 0},
        {100, std::nullopt, 0, 0}, {250, 100, 100, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " paid " +
                     (c.paid_now ? std::to_string(*c.paid_now) : "none"));
        const InventoryReceiptRowDto r = draft("[]", c.total);
        // Empty lines are refused; give the receipt one passed-over line.
        workspace_.exec("UPDATE inventory_receipts SET items_json = '[{}]' WHERE id = " +
                        std::to_string(r.id));
        std::optional<ReceiptValidatePayment> pay;
        if (c.paid_now) pay = paying(*c.paid_now);
        auto done = inventory_receipt_validate(workspace_.db(), r.id, pay);
        ASSERT_TRUE(done.ok()) << done.error().message;
        const std::string where = " WHERE id = " + std::to_string(r.id);
        // The cases share one workspace and their rows pile up, so the movement and the debt are
        // found through the ids kept on this receipt, not by counting rows.
        const std::int64_t cash_id =
            workspace_.query_int("SELECT validation_cash_id FROM inventory_receipts" + where);
        const std::int64_t debt_id =
            workspace_.query_int("SELECT validation_debt_id FROM inventory_receipts" + where);
        if (c.cash > 0) {
            ASSERT_GT(cash_id, 0);
            const std::string cash_row = " FROM manual_cash WHERE id = " + std::to_string(cash_id);
            EXPECT_NEAR(std::stod(workspace_.query_text("SELECT amount || ''" + cash_row)), c.cash,
                        1e-9);
            // An outgoing movement labelled as a supplier payment, in cash, under the suppliers
            // category. Its date is the receipt's, not the clock's 2025-06-12.
            EXPECT_EQ(workspace_.query_text("SELECT entry_type || '/' || label || '/' || "
                                            "payment_method || '/' || category || '/' || date" +
                                            cash_row),
                      "خروج/دفع مورد — Zud/نقدي/موردين/2025-03-04");
            // The payment row has debt_id 0, so it is not tied to the debt made in the same
            // validation. Cancellation depends on this, as it refuses once a payment is recorded
            // on that debt.
            EXPECT_EQ(workspace_.row_count("supplier_debt_payments",
                                           "debt_id = 0 AND supplier_id = 4 AND manual_cash_id = " +
                                               std::to_string(cash_id)),
                      1);
        } else {
            EXPECT_EQ(cash_id, 0);
        }
        // The receipt keeps the amount recorded, not the one offered: 100 when 150 was paid, and 0
        // when 0.4 was.
        EXPECT_DOUBLE_EQ(
            std::stod(workspace_.query_text("SELECT validation_paid_dzd || '' FROM inventory_receipts" +
                                            where)),
            c.cash);
        if (c.debt > 0) {
            ASSERT_GT(debt_id, 0);
            // The || '' turns the number into text for query_text. The comparison allows a tiny
            // difference because the debt comes from a subtraction such as 100 - 0.4.
            EXPECT_NEAR(std::stod(workspace_.query_text("SELECT amount || '' FROM debts WHERE id = " +
                                                        std::to_string(debt_id))),
                        c.debt, 1e-9);
            EXPECT_EQ(workspace_.query_text(
                          "SELECT debt_type || '/' || status || '/' || name || '/' || phone || "
                          "'/' || due_date || '/' || description || '/' || supplier_id FROM debts "
                          "WHERE id = " + std::to_string(debt_id)),
                      "مورد/مفتوح/Zud/0550/2025-03-04/بون استلام " + done->numero + "/4");
        } else {
            EXPECT_EQ(debt_id, 0);
        }
    }
}

TEST_F(ReceiptValidationTest, refusesAndLeavesNothingOfAFailedValidation) {
    const std::int64_t gone = good("Old", 2);
    workspace_.exec("UPDATE goods SET deleted_at = 'x' WHERE id = " + std::to_string(gone));
    // A valid line put ahead of the faulty one. If its good were kept when the second line fails,
    // the footprint would differ, so these cases show that the lines are undone together.
    const std::string first_line = R"({"kind":"good","quantity":3,"productName":"New"})";
    struct Case {
        std::string status;
        std::string items;
        std::string message;
    };
    // The status is compared with its blanks trimmed. An empty items text is unreadable, while []
    // can be read and has nothing to receive. A brand of one blank gives no designation, and a
    // part with only a productName has none either.
    const Case cases[] = {
        {"valide", "[{}]", "Bon de réception déjà validé."},
        {" valide ", "[{}]", "Bon de réception déjà validé."},
        {"annulee", "[{}]", "Bon de réception annulé : validation impossible."},
        {"brouillon", "[]", "Aucune ligne à réceptionner."},
        {"brouillon", "", "Lignes illisibles: EOF while parsing a value at line 1 column 0"},
        {"brouillon", "[" + first_line + R"(,{"kind":"good","quantity":1,"brand":" "}])",
         "Une ligne produit n'a pas de désignation."},
        {"brouillon", "[" + first_line + R"(,{"kind":"part","quantity":1,"productName":"P"}])",
         "Une ligne pièce détachée n'a pas de désignation."},
        {"brouillon",
         "[" + first_line + R"(,{"kind":"good","quantity":1,"stockId":)" + std::to_string(gone) +
             "}]",
         "Produit introuvable pour réapprovisionnement."},
        {"brouillon", R"([{"kind":"part","quantity":1,"stockId":999}])",
         "Pièce introuvable pour réapprovisionnement."},
    };
    // One receipt serves all the cases. Their status and lines are put in by SQL, since a save
    // would turn valide into brouillon and a blank items text into [].
    const InventoryReceiptRowDto r = draft("[]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const db::SqlValue values[] = {c.status, c.items, r.id};
        ASSERT_TRUE(db::execute(workspace_.db(),
                                "UPDATE inventory_receipts SET status = ?1, items_json = ?2 "
                                "WHERE id = ?3",
                                values)
                        .ok());
        // Taken after the UPDATE, so that only the validation can make a difference. The payment
        // of 50 means that a failed validation could leave money rows behind as well as stock.
        const std::string before = footprint();
        EXPECT_EQ(validate_refusal(r.id, paying(50)), c.message);
        EXPECT_EQ(footprint(), before);
    }
    EXPECT_EQ(validate_refusal(r.id + 1), "Query returned no rows");
}

TEST_F(ReceiptValidationTest, aSecondValidationIsRefusedAndMovesNothing) {
    const std::int64_t g = good("Acme", 0);
    const InventoryReceiptRowDto r =
        draft(R"([{"kind":"good","quantity":2,"stockId":)" + std::to_string(g) + "}]", 100);
    ASSERT_EQ(validate_refusal(r.id, paying(40)), "<validated>");
    // At this point there are two units in stock, 40 in cash and a debt of 60; a second run that
    // got through would add to each.
    const std::string after_first = footprint();
    EXPECT_EQ(validate_refusal(r.id, paying(40)), "Bon de réception déjà validé.");
    // From a second connection, as another station's command would run it.
    db::Connection other = workspace_.open();
    auto second = inventory_receipt_validate(other, r.id, paying(40));
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().message, "Bon de réception déjà validé.");
    EXPECT_EQ(footprint(), after_first);
    EXPECT_EQ(quantity_of("goods", g), 2);
    EXPECT_EQ(workspace_.row_count("manual_cash"), 1);
    EXPECT_EQ(workspace_.row_count("debts"), 1);
}

TEST_F(ReceiptValidationTest, cancellationTakesStockCashPaymentAndDebtBack) {
    const std::int64_t g = good("Acme", 3);
    const std::int64_t p = part("Screen", 1);
    // Covers a restocked good, a restocked part and a good made by the validation. Stock goes 3 +
    // 2 = 5, 1 + 4 = 5 and 0 + 1 = 1, and 120 paid of 300 leaves a debt of 180.
    const InventoryReceiptRowDto r = draft(
        R"([{"kind":"good","quantity":2,"stockId":)" + std::to_string(g) +
            R"(},{"kind":"part","quantity":4,"stockId":)" + std::to_string(p) +
            R"(},{"kind":"good","quantity":1,"productName":"Made"}])",
        300);
    auto validated = inventory_receipt_validate(workspace_.db(), r.id, paying(120));
    ASSERT_TRUE(validated.ok()) << validated.error().message;
    EXPECT_EQ(quantity_of("goods", g), 5);
    const std::int64_t made = workspace_.query_int("SELECT MAX(id) FROM goods");
    // Both ids must be read before the cancellation, which sets them to 0 on the receipt.
    const std::int64_t cash_id = workspace_.query_int("SELECT validation_cash_id FROM inventory_receipts");
    const std::int64_t debt_id = workspace_.query_int("SELECT validation_debt_id FROM inventory_receipts");

    auto cancelled = inventory_receipt_cancel(workspace_.db(), r.id);
    ASSERT_TRUE(cancelled.ok()) << cancelled.error().message;
    EXPECT_EQ(cancelled->status, "annulee");
    EXPECT_EQ(cancelled->validated_at, "");
    EXPECT_EQ(cancelled->row_version, validated->row_version + 1);
    // The lines keep their stock ids, even that of the good the receipt made and the cancellation
    // emptied.
    EXPECT_EQ(cancelled->items_json, validated->items_json);
    EXPECT_EQ(quantity_of("goods", g), 3);
    EXPECT_EQ(good_status(g), kAvailable);
    EXPECT_EQ(quantity_of("parts", p), 1);
    // The good made by the receipt is not deleted; it stays at 0, marked out of stock.
    EXPECT_EQ(quantity_of("goods", made), 0);
    EXPECT_EQ(good_status(made), kOut);
    const std::string moment = "2025-06-12T12:00:00+01:00";
    // The money rows are not removed but marked deleted, all three with the same moment.
    EXPECT_EQ(workspace_.query_text("SELECT deleted_at FROM manual_cash WHERE id = " +
                                    std::to_string(cash_id)),
              moment);
    EXPECT_EQ(workspace_.query_text("SELECT deleted_at FROM supplier_debt_payments WHERE "
                                    "manual_cash_id = " + std::to_string(cash_id)),
              moment);
    EXPECT_EQ(workspace_.query_text("SELECT deleted_at FROM debts WHERE id = " +
                                    std::to_string(debt_id)),
              moment);
    // Four columns joined without a separator: cash id 0, debt id 0, paid 0.0 and schema 0 read
    // together as 000.00.
    EXPECT_EQ(workspace_.query_text(
                  "SELECT validation_cash_id || validation_debt_id || validation_paid_dzd || "
                  "validation_schema FROM inventory_receipts"),
              "000.00");
    // The entry names the cash and debt ids, which are no longer on the receipt. The descending
    // order picks the newest entry, whatever was logged before it.
    EXPECT_EQ(workspace_.query_text("SELECT action || '/' || entity || '/' || entity_id || '/' || "
                                    "details FROM audit_log ORDER BY id DESC LIMIT 1"),
              "cancel/inventory_receipt/" + std::to_string(r.id) + "/stock retiré, caisse #" +
                  std::to_string(cash_id) + ", dette #" + std::to_string(debt_id));
    // Cancelled once: the second time it is no longer validated.
    EXPECT_EQ(cancel_refusal(r.id), "RECEIPT_NOT_VALIDATED: seul un bon validé peut être annulé.");
}

TEST_F(ReceiptValidationTest, twoLinesOnOneRowAreEachTestedAgainstTheStoredStock) {
    const std::int64_t g = good("Acme", 0);
    const std::string line = R"({"kind":"good","quantity":3,"stockId":)" + std::to_string(g) + "}";
    const InventoryReceiptRowDto r = draft("[" + line + "," + line + "]", 0);
    ASSERT_EQ(validate_refusal(r.id), "<validated>");
    workspace_.exec("UPDATE goods SET quantity = 4 WHERE id = " + std::to_string(g));
    // Validation brought the stock to 3 + 3 = 6, and the update then left 4. Each line's 3 can be
    // taken when looked at alone, though together they ask for 6. The cancellation goes through
    // and the stock ends at 0, not at 4 - 6 = -2.
    ASSERT_EQ(cancel_refusal(r.id), "<cancelled>");
    EXPECT_EQ(quantity_of("goods", g), 0);
    EXPECT_EQ(good_status(g), kOut);
    EXPECT_EQ(workspace_.query_text("SELECT details FROM audit_log ORDER BY id DESC LIMIT 1"),
              "stock retiré, caisse #0, dette #0");
}

TEST_F(ReceiptValidationTest, cancellationRefusesWithItsReasonAndWritesNothing) {
    struct Case {
        const char* what;
        // Run after the validation; the receipt id and the good's id given.
        void (*after)(tolvane::testing::Workspace&, std::int64_t receipt, std::int64_t good,
                      std::int64_t part);
        // May hold #PART where the part's id belongs, as that id is known only once the case runs.
        std::string message;
    };
    const Case cases[] = {
        {"draft again",
         [](auto& w, std::int64_t r, std::int64_t, std::int64_t) {
             w.exec("UPDATE inventory_receipts SET status = 'brouillon' WHERE id = " +
                    std::to_string(r));
         },
         "RECEIPT_NOT_VALIDATED: seul un bon validé peut être annulé."},
        {"no schema",
         [](auto& w, std::int64_t r, std::int64_t, std::int64_t) {
             w.exec("UPDATE inventory_receipts SET validation_schema = 0 WHERE id = " +
                    std::to_string(r));
         },
         "RECEIPT_LEGACY: bon validé par une version antérieure, annulation automatique "
         "impossible."},
        {"a line without its stock id",
         [](auto& w, std::int64_t r, std::int64_t, std::int64_t) {
             // A line with a quantity but no stock id cannot be traced to a stock row, and gets
             // the same answer as a missing schema.
             w.exec("UPDATE inventory_receipts SET items_json = "
                    "'[{\"kind\":\"good\",\"quantity\":1,\"stockId\":0}]' WHERE id = " +
                    std::to_string(r));
         },
         "RECEIPT_LEGACY: bon validé par une version antérieure, annulation automatique "
         "impossible."},
        {"stock sold",
         [](auto& w, std::int64_t, std::int64_t g, std::int64_t) {
             w.exec("UPDATE goods SET quantity = 1 WHERE id = " + std::to_string(g));
         },
         "RECEIPT_STOCK_CONSUMED: « Acme K2 » — 1 en stock, 2 à retirer."},
        {"part deleted",
         [](auto& w, std::int64_t, std::int64_t, std::int64_t p) {
             // The part was made with an empty name and its line has none, so the message falls
             // back to the id.
             w.exec("UPDATE parts SET deleted_at = 'x' WHERE id = " + std::to_string(p));
         },
         "RECEIPT_STOCK_GONE: l'article « #PART » n'existe plus."},
        {"a payment row on the debt",
         [](auto& w, std::int64_t r, std::int64_t, std::int64_t) {
             // Tied to the debt by its id, unlike the row written at reception, which has debt_id
             // 0. The debt itself is not touched, so the payment row alone has to cause the
             // refusal.
             w.exec("INSERT INTO supplier_debt_payments (supplier_id, debt_id, amount, paid_at) "
                    "SELECT 4, validation_debt_id, 10, '2025-06-01' FROM inventory_receipts "
                    "WHERE id = " + std::to_string(r));
         },
         "RECEIPT_DEBT_PAID: la dette fournisseur a déjà reçu un règlement."},
        {"a payment spread over the supplier's debts",
         [](auto&, std::int64_t, std::int64_t, std::int64_t) {
             // This payment names the supplier and no debt, so it reaches the receipt's debt by
             // way of the supplier.
             SupplierDebtPayPayload pay;
             pay.supplier_id = 4;
             pay.amount = 30;
             pay.date = "2025-06-10";
             auto paid = supplier_debt_pay({}, pay);
             ASSERT_TRUE(paid.ok()) << paid.error().message;
         },
         "RECEIPT_DEBT_PAID: la dette fournisseur a déjà reçu un règlement."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run in one workspace, so from the second one on the supplier is already there.
        workspace_.exec("INSERT OR IGNORE INTO suppliers (id, name) VALUES (4, 'Zud')");
        const std::int64_t g = good("Acme K2", 0);
        const std::int64_t p = part("", 0);
        const InventoryReceiptRowDto r = draft(
            R"([{"kind":"good","productName":"Acme K2","quantity":2,"stockId":)" +
                std::to_string(g) + R"(},{"kind":"part","quantity":1,"stockId":)" +
                std::to_string(p) + "}]",
            100);
        ASSERT_EQ(validate_refusal(r.id, paying(20)), "<validated>");
        c.after(workspace_, r.id, g, p);
        std::string message = c.message;
        if (auto at = message.find("#PART"); at != std::string::npos) {
            message.replace(at, 5, "#" + std::to_string(p));
        }
        // Taken after the case's own change, so a difference can only come from the refused
        // cancellation.
        const std::string before = footprint();
        EXPECT_EQ(cancel_refusal(r.id), message);
        EXPECT_EQ(footprint(), before);
        // Out of the way of the next case.
        workspace_.exec("UPDATE inventory_receipts SET deleted_at = 'x'");
        // The payment spread over the supplier's debts would otherwise also meet those of earlier
        // cases; with them marked deleted, this case's debt is the live one.
        workspace_.exec("UPDATE debts SET deleted_at = 'x'");
    }
}

}  // namespace
}  // namespace tolvane::workspace
