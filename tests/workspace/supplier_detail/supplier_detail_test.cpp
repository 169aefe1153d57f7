// The supplier month view on a real workspace at a fixed clock
// (2025-06-12, CET-1): the month rule, the sixteen figures of one small
// shop worked out by hand, which rows belong to the supplier, the movement
// order and its cut at 300, and the failures.

#include "workspace/supplier_detail/supplier_detail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/encode.h"
#include "common/json.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

class SupplierDetailTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    // 11:00 UTC is noon under CET-1, well inside June in both zones, so a view without a month
    // resolves to 2025-06.
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    // The second supplier exists so that rows carrying its id can be shown to stay out of the
    // first one's view.
    void SetUp() override {
        workspace_.exec("INSERT INTO suppliers (id, name, phone) VALUES (1, 'Acme', '0550'), "
                        "(2, 'Other', '')");
    }

    // A refusal is reported with its message but does not end the test; the checks that follow
    // then run on an empty SupplierDetail.
    SupplierDetail view(std::int64_t id, std::optional<std::string> month) {
        auto detail = supplier_detail(workspace_.db(), id, std::move(month));
        EXPECT_TRUE(detail.ok()) << detail.error().message;
        return detail ? *detail : SupplierDetail{};
    }
    // A view that succeeds gives the marker "<shown>", which differs from each message expected
    // below, so a missing refusal shows up as a mismatch.
    std::string refusal(std::int64_t id, std::optional<std::string> month) {
        auto detail = supplier_detail(workspace_.db(), id, std::move(month));
        return detail ? std::string("<shown>") : detail.error().message;
    }

    // The small shop whose figures the tests below work out.
    void seed_shop() {
        // Payment 2 has a blank before its date and around its note, and payment 3 has a time
        // after its date. They test trimming and the cut to a day, while 4 (deleted) and 5
        // (supplier 2) must stay out of everything.
        workspace_.exec(
            "INSERT INTO supplier_debt_payments (id, supplier_id, debt_id, amount, paid_at, "
            "payment_method, note, payment_account, deleted_at) VALUES "
            "(1, 1, 0, 100, '2024-03-05', 'نقدي', '', '', ''), "
            "(2, 1, 1, 50.5, ' 2024-03-31', 'cheque', ' avance ', 'CCP', ''), "
            "(3, 1, 0, 30, '2024-02-10 10:00:00', 'نقدي', 'x', '', ''), "
            "(4, 1, 0, 999, '2024-03-06', 'نقدي', '', '', '2024-03-07'), "
            "(5, 2, 0, 888, '2024-03-06', 'نقدي', '', '', '')");
        // Debt 3 uses another spelling of the type, which counts towards the outstanding sum but
        // not in the list. Debt 2 has a blank description, so its movement needs a fallback label.
        workspace_.exec(
            "INSERT INTO debts (id, debt_type, name, amount, due_date, status, description, "
            "supplier_id, deleted_at) VALUES "
            "(1, 'مورد', 'Acme', 80, '2024-03-05', 'مسدد', 'old', 1, ''), "
            "(2, 'مورد', 'Acme', 200, '2024-04-01', 'مفتوح', ' ', 1, ''), "
            "(3, 'supplier', 'Acme', 40, '2024-04-02', 'مفتوح', '', 1, ''), "
            "(4, 'مورد', 'Acme', 700, '2024-04-03', 'مفتوح', '', 1, '2024-04-04'), "
            "(5, 'مورد', 'Other', 600, '2024-04-03', 'مفتوح', '', 2, '')");
        // A supplier id of 0 lets an order match by name, trimmed and without regard to case, as
        // orders 2 and 5 do. A nonzero id decides alone: order 3 belongs to supplier 1 in spite of
        // its name "x", and order 4 does not in spite of "Acme".
        workspace_.exec(
            "INSERT INTO purchase_orders (id, numero, supplier, date, total, status, "
            "supplier_id, expected_date) VALUES "
            "(1, 'BC-2024-001', 'Acme', '2024-03-02', 1000, 'brouillon', 1, '2024-03-09'), "
            "(2, 'BC-2024-002', ' ACME ', '2024-03-20', 500, 'annulee', 0, ''), "
            "(3, 'BC-2024-003', 'x', '2024-01-10', 250, 'recu', 1, ''), "
            "(4, 'BC-2024-004', 'Acme', '2024-03-25', 999, 'envoye', 2, ''), "
            "(5, 'BC-2024-005', 'acme', '2024-03-28', 125, 'envoye', 0, '')");
        // Receipt 4 has no supplier id and matches by name; receipt 6 has the right name but the
        // other supplier's id and is left out. The three spellings of the status show that blanks
        // are trimmed before the comparison while case still matters.
        workspace_.exec(
            "INSERT INTO inventory_receipts (id, numero, supplier_id, supplier, date, total, "
            "status, receipt_pdf) VALUES "
            "(1, 'BR-2024-001', 1, 'Acme', '2024-03-10', 700, 'valide', 'bon.pdf'), "
            "(2, '  ', 1, 'Acme', '2024-03-11', 300, ' valide ', ''), "
            "(3, 'BR-2024-003', 1, '', '2024-02-01', 90, 'Valide', ''), "
            "(4, 'BR-2024-004', 0, 'acme', '2024-01-01', 60, 'valide', ''), "
            "(5, 'BR-2024-005', 1, '', '2024-03-12', 10, 'brouillon', ''), "
            "(6, 'BR-2024-006', 2, 'Acme', '2024-03-12', 10, 'valide', '')");
        // Goods 2 and 3 each have one negative factor, so a plain product would pull the stock
        // value below that of good 1.
        workspace_.exec(
            "INSERT INTO goods (id, product_name, brand, model, category, quantity, buy_price, "
            "sell_price, status, date, supplier_id) VALUES "
            "(1, 'iPhone', 'Apple', '13', 'هاتف', 2, 50000, 60000, 'متوفر', '2024-03-03', 1), "
            "(2, 'Case', 'X', 'Y', 'إكسسوار', -3, 500, 800, 'نفد', '2024-02-01', 1), "
            "(3, 'Cable', 'A', 'B', 'إكسسوار', 4, -10, 5, 'متوفر', '2024-03-30', 1), "
            "(4, 'Other', 'O', 'P', 'هاتف', 1, 10, 20, 'متوفر', '2024-03-30', 2)");
        // Parts have no date here, which gives their movements an empty one. The blank type of
        // part 2 must not leave empty brackets in its label.
        workspace_.exec(
            "INSERT INTO parts (id, name, part_type, location, quantity, buy_price, sell_price, "
            "supplier_id) VALUES "
            "(1, 'Écran', 'LCD', 'B1', 3, 1500, 2000, 1), "
            "(2, 'Vis', ' ', '', 10, 2.5, 5, 1)");
    }
};

TEST_F(SupplierDetailTest, monthRule) {
    struct Case {
        std::optional<std::string> month;
        const char* resolved;  // or the refusal
    };
    // A month that is absent, empty or blank, the no-break space included, means the current one.
    // Any other is trimmed and must then have seven characters with a dash in fifth place. Digits
    // are not required, so "abcd-ef" passes. "2024-3" has six characters, "2024-003" has eight,
    // and "202-403" has seven but its dash is in fourth place.
    const Case cases[] = {
        {std::nullopt, "2025-06"},  {"", "2025-06"},
        {" \u00a0", "2025-06"},     {" 2024-03 ", "2024-03"},
        {"abcd-ef", "abcd-ef"},     {"2024-3", "month must be YYYY-MM"},
        {"2024/03", "month must be YYYY-MM"}, {"2024-003", "month must be YYYY-MM"},
        {"202-403", "month must be YYYY-MM"}, {"2024-03-01", "month must be YYYY-MM"},
    };
    for (const Case& c : cases) {
        auto resolved = supplier_month_resolve(c.month);
        EXPECT_EQ(resolved ? *resolved : resolved.error().message, c.resolved)
            << c.month.value_or("<none>");
    }
    EXPECT_EQ(view(1, " 2024-03 ").month, "2024-03");
    EXPECT_EQ(view(1, std::nullopt).month, "2025-06");
    // The month is looked at before the supplier.
    EXPECT_EQ(refusal(77, "2024/03"), "month must be YYYY-MM");
    // A supplier that was never there, an id of 0 and a deleted supplier all give the same
    // message, so a caller cannot tell them apart by it.
    EXPECT_EQ(refusal(77, "2024-03"), "Query returned no rows");
    EXPECT_EQ(refusal(0, std::nullopt), "Query returned no rows");
    workspace_.exec("UPDATE suppliers SET deleted_at = '2025-01-01' WHERE id = 2");
    EXPECT_EQ(refusal(2, "2024-03"), "Query returned no rows");
}

TEST_F(SupplierDetailTest, datesMatchTheMonthOnTheirFirstSevenCharacters) {
    struct Case {
        const char* date;
        const char* month;
        bool in;
    };
    // Blanks in front are dropped before the seven characters are taken, so " 2024-03-31" still
    // gives "2024-03". A date of exactly seven characters can match, while "2024-0" is too short
    // to equal the month. The comparison is plain text, which is why the separator must agree and
    // "abcd-efg" can match.
    const Case cases[] = {
        {"2024-03-15", "2024-03", true},   {" 2024-03-31", "2024-03", true},
        {"2024-03-15T10:00:00+01:00", "2024-03", true},
        {"2024-03", "2024-03", true},      {"2024-0", "2024-03", false},
        {"2024-04-01", "2024-03", false},  {"", "2024-03", false},
        {"abcd-efg", "abcd-ef", true},     {"2024/03/15", "2024-03", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(supplier_date_in_month(c.date, c.month), c.in) << c.date << " " << c.month;
    }
}

TEST_F(SupplierDetailTest, aSupplierWithNoRowsHasZerosAndEmptyLists) {
    workspace_.exec(
        "INSERT INTO debts (debt_type, name, amount, due_date, status, supplier_id) VALUES "
        "('fournisseur', 'Acme', 75, '2024-01-01', 'مفتوح', 1)");
    // The one debt is typed "fournisseur", so it adds 75 to the outstanding sum, yet the debts
    // list and the open count stay empty because they take only the type "مورد".
    const SupplierDetail d = view(1, "2024-03");
    // Comparing the whole text fixes the key names, their order and the number format: sums are
    // written with a decimal point even at zero, counts without one, and empty lists as [] rather
    // than null.
    EXPECT_EQ(json::write(encode::to_value(d)),
              R"({"supplier":{"id":1,"name":"Acme","phone":"0550","phoneFix":"","email":"",)"
              R"("address":"","rc":"","nif":"","ai":"","nis":"","bank":"","rib":"","notes":"",)"
              R"("rowVersion":0,"outstanding":0.0},"month":"2024-03","outstanding":75.0,)"
              R"("paidThisMonth":0.0,"paidAllTime":0.0,"purchaseOrdersCountMonth":0,)"
              R"("purchaseOrdersTotalMonth":0.0,"purchaseOrdersCountAll":0,)"
              R"("purchaseOrdersTotalAll":0.0,"receiptsCountMonth":0,"receiptsTotalMonth":0.0,)"
              R"("receiptsCountAll":0,"receiptsTotalAll":0.0,"goodsCount":0,)"
              R"("goodsStockValue":0.0,"goodsAddedMonth":0,"partsCount":0,)"
              R"("partsStockValue":0.0,"openDebtsCount":0,"payments":[],"debts":[],)"
              R"("purchaseOrders":[],"receipts":[],"goods":[],"parts":[],"movements":[]})");
}

TEST_F(SupplierDetailTest, theFiguresOfASmallShop) {
    seed_shop();
    const SupplierDetail d = view(1, "2024-03");
    // Open supplier-type debts of any spelling: 200 + 40 (the paid 80 and
    // the deleted 700 do not count).
    EXPECT_EQ(d.outstanding, 240.0);
    // The sum is carried by the view itself. The field of the same name inside the supplier stays
    // at zero, so a reader of that field would see no debt.
    EXPECT_EQ(d.supplier.outstanding, 0.0);
    // Payments 1 and 2 (its date trimmed) fall in March: 100 + 50.5; with
    // payment 3, 180.5 in all; 4 is deleted and 5 is another supplier's.
    EXPECT_EQ(d.paid_this_month, 150.5);
    // Binary floating point holds the halves exactly, so these sums can be compared for equality
    // without a tolerance.
    EXPECT_EQ(d.paid_all_time, 180.5);
    // Orders 1, 3, 5 count (2 is cancelled, 4 carries another supplier's
    // id); 1 and 5 are March's: 1000 + 125.
    EXPECT_EQ(d.purchase_orders_count_month, 2);
    EXPECT_EQ(d.purchase_orders_total_month, 1125.0);
    EXPECT_EQ(d.purchase_orders_count_all, 3);
    EXPECT_EQ(d.purchase_orders_total_all, 1375.0);
    // Validated receipts 1, 2 (status with blanks) and 4 (by name); 1 and 2
    // are March's: 700 + 300. "Valide" and "brouillon" do not count.
    EXPECT_EQ(d.receipts_count_month, 2);
    EXPECT_EQ(d.receipts_total_month, 1000.0);
    EXPECT_EQ(d.receipts_count_all, 3);
    EXPECT_EQ(d.receipts_total_all, 1060.0);
    // 2 x 50000; quantity -3 and price -10 add nothing; two of March.
    EXPECT_EQ(d.goods_count, 3);
    // Each negative factor counts as zero, per row: 2 x 50000 + 0 x 500 + 4 x 0 = 100000. The rows
    // still count as goods, so the count above stays at 3.
    EXPECT_EQ(d.goods_stock_value, 100000.0);
    EXPECT_EQ(d.goods_added_month, 2);
    // 3 x 1500 + 10 x 2.5.
    EXPECT_EQ(d.parts_count, 2);
    EXPECT_EQ(d.parts_stock_value, 4525.0);
    // Debt 1 is paid; debt 3 is not typed "مورد" and is not listed.
    EXPECT_EQ(d.open_debts_count, 1);

    // The lists hold every row of the supplier, whatever month and status,
    // in their queries' orders.
    auto ids = [](const auto& rows) {
        std::vector<std::int64_t> out;
        for (const auto& r : rows) out.push_back(r.id);
        return out;
    };
    // Dates sort as stored text, newest first. The blank in front of payment 2's date sorts below
    // any digit, so the payment latest by calendar comes last, although the month sum above trims
    // the same date and counts it.
    EXPECT_EQ(ids(d.payments), (std::vector<std::int64_t>{1, 3, 2}));
    EXPECT_EQ(ids(d.debts), (std::vector<std::int64_t>{2, 1}));
    // The cancelled order 2 is listed though the counts leave it out. Order 4 is missing because
    // of its supplier id, not because of its status.
    EXPECT_EQ(ids(d.purchase_orders), (std::vector<std::int64_t>{5, 2, 1, 3}));
    // Receipts 5 and 3 were not counted as validated but are listed, so the length of this list,
    // 5, is not the same as receipts_count_all, 3.
    EXPECT_EQ(ids(d.receipts), (std::vector<std::int64_t>{5, 2, 1, 3, 4}));
    EXPECT_EQ(ids(d.goods), (std::vector<std::int64_t>{3, 1, 2}));
    EXPECT_EQ(ids(d.parts), (std::vector<std::int64_t>{2, 1}));
    // The lists return the text as stored. Trimming serves only the month match and the movement
    // labels.
    EXPECT_EQ(d.payments[2].paid_at, " 2024-03-31");
    EXPECT_EQ(d.payments[2].note, " avance ");
    EXPECT_EQ(d.payments[0].debt_id, 0);
    EXPECT_EQ(d.payments[2].debt_id, 1);
    EXPECT_EQ(d.receipts[2].receipt_pdf, "bon.pdf");
    // Index 2 is order 1, as the order 5, 2, 1, 3 above shows; the indexes used on the payments
    // and receipts follow from their lists in the same way.
    EXPECT_EQ(d.purchase_orders[2].expected_date, "2024-03-09");

    // abcd-ef is a month that nothing falls in.
    const SupplierDetail none = view(1, "abcd-ef");
    EXPECT_EQ(none.paid_this_month, 0.0);
    EXPECT_EQ(none.purchase_orders_count_month, 0);
    EXPECT_EQ(none.receipts_count_month, 0);
    EXPECT_EQ(none.goods_added_month, 0);
    // The month narrows only the month figures; the sum over all time is the same as in the March
    // view.
    EXPECT_EQ(none.paid_all_time, 180.5);
}

TEST_F(SupplierDetailTest, movementsAreMergedNewestFirst) {
    seed_shop();
    const SupplierDetail d = view(1, "2024-03");
    struct Line {
        const char* kind;
        const char* date;
        const char* label;
        double amount;
        std::int64_t ref_id;
        const char* status;
    };
    // Sorting is by date text, then by id, both descending: on 2024-02-01 receipt 3 precedes good
    // 2. A blank note, description or number gives way to a fixed label. A payment's status is its
    // method, and that of a good or part is "x" with the stored quantity. Their amount is quantity
    // times buy price with negatives as zero, so good 2 shows "x-3" and 0. Debt 3 is absent, as in
    // the debts list.
    const Line expected[] = {
        {"debt", "2024-04-01", "Créance fournisseur", 200, 2, "مفتوح"},
        {"good", "2024-03-30", "Cable A B", 0, 3, "x4"},
        {"purchase_order", "2024-03-28", "BC-2024-005", 125, 5, "envoye"},
        {"purchase_order", "2024-03-20", "BC-2024-002", 500, 2, "annulee"},
        {"receipt", "2024-03-12", "BR-2024-005", 10, 5, "brouillon"},
        {"receipt", "2024-03-11", "Bon de réception", 300, 2, " valide "},
        {"receipt", "2024-03-10", "BR-2024-001", 700, 1, "valide"},
        // Equal date and id: the payment before the debt.
        {"payment", "2024-03-05", "Paiement fournisseur", 100, 1, "نقدي"},
        {"debt", "2024-03-05", "old", 80, 1, "مسدد"},
        {"good", "2024-03-03", "iPhone Apple 13", 100000, 1, "x2"},
        {"purchase_order", "2024-03-02", "BC-2024-001", 1000, 1, "brouillon"},
        {"payment", "2024-02-10", "x", 30, 3, "نقدي"},
        {"receipt", "2024-02-01", "BR-2024-003", 90, 3, "Valide"},
        {"good", "2024-02-01", "Case X Y", 0, 2, "x-3"},
        {"purchase_order", "2024-01-10", "BC-2024-003", 250, 3, "recu"},
        {"receipt", "2024-01-01", "BR-2024-004", 60, 4, "valide"},
        // The first ten characters as stored, the blank included.
        {"payment", " 2024-03-3", "avance", 50.5, 2, "cheque"},
        {"part", "", "Vis", 25, 2, "x10"},
        {"part", "", "Écran (LCD)", 4500, 1, "x3"},
    };
    // The sizes must agree before the loop, which indexes the movements by the length of the
    // expected table.
    ASSERT_EQ(d.movements.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SupplierMovement& m = d.movements[i];
        const Line& e = expected[i];
        EXPECT_EQ(m.kind, e.kind) << i;
        EXPECT_EQ(m.date, e.date) << i;
        EXPECT_EQ(m.label, e.label) << i;
        EXPECT_EQ(m.amount, e.amount) << i;
        EXPECT_EQ(m.ref_id, e.ref_id) << i;
        EXPECT_EQ(m.status, e.status) << i;
    }
}

// The total is 350 rows, 50 above the limit, so the cut falls inside the parts and both sides of
// it can be checked.
TEST_F(SupplierDetailTest, movementsKeepTheFirst300) {
    // 200 payments and 150 parts: the parts, undated, sort last and are cut
    // first.
    workspace_.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO supplier_debt_payments (supplier_id, amount, paid_at) "
        "SELECT 1, i, printf('2024-01-%02d', 1 + i % 28) FROM n");
    // These rows get ids 1 to 150 in an empty table, which the ids expected at the cut rely on.
    workspace_.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
        "INSERT INTO parts (name, quantity, buy_price, sell_price, supplier_id) "
        "SELECT 'P' || i, 1, 1, 1, 1 FROM n");
    const SupplierDetail d = view(1, "2024-01");
    // The cut applies to the movements alone: both lists and the parts count stay whole.
    EXPECT_EQ(d.payments.size(), 200u);
    EXPECT_EQ(d.parts.size(), 150u);
    EXPECT_EQ(d.parts_count, 150);
    ASSERT_EQ(d.movements.size(), 300u);
    EXPECT_EQ(d.movements[199].kind, "payment");
    // The payments fill indexes 0 to 199 and the parts follow with the highest id first. Part 150
    // is at index 200, so index 299 holds 150 - 99 = 51.
    EXPECT_EQ(d.movements[200].kind, "part");
    EXPECT_EQ(d.movements[200].ref_id, 150);
    EXPECT_EQ(d.movements[299].ref_id, 51);
    // Within one date the highest id first.
    EXPECT_EQ(d.movements[0].date, "2024-01-28");
    // The day is 1 + i % 28, so day 28 takes payments 27, 55 and so on up to 195, seven in all,
    // which leaves two equal dates to compare at the front.
    EXPECT_GT(d.movements[0].ref_id, d.movements[1].ref_id);
}

// Twice the largest 64-bit integer does not fit in 64 bits, so the product must be made in
// floating point. The smallest integer has no positive counterpart, so it must become zero without
// being negated first.
TEST_F(SupplierDetailTest, extremeQuantitiesNeverWrap) {
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    workspace_.exec(
        "INSERT INTO goods (id, product_name, brand, model, category, quantity, buy_price, "
        "sell_price, status, date, supplier_id) VALUES "
        "(1, 'A', 'B', 'C', 'هاتف', " + std::to_string(kMax) +
        ", 2, 1, 'متوفر', '2024-03-01', 1), "
        "(2, 'D', 'E', 'F', 'هاتف', " + std::to_string(kMin) +
        ", 2, 1, 'نفد', '2024-03-02', 1)");
    const SupplierDetail d = view(1, "2024-03");
    // Good 2 adds nothing here. Converting the maximum to double rounds it to 2 to the power 63,
    // so both sides equal 2 to the power 64 exactly.
    EXPECT_EQ(d.goods_stock_value, 2.0 * static_cast<double>(kMax));
    ASSERT_EQ(d.movements.size(), 2u);
    // The status prints the stored quantity in full, sign included, even where the amount treats
    // it as zero. Good 2 comes first because it is dated a day later.
    EXPECT_EQ(d.movements[0].status, "x" + std::to_string(kMin));
    EXPECT_EQ(d.movements[0].amount, 0.0);
    EXPECT_EQ(d.movements[1].status, "x" + std::to_string(kMax));
    EXPECT_EQ(d.movements[1].amount, 2.0 * static_cast<double>(kMax));
}

TEST_F(SupplierDetailTest, aValueOfTheWrongClassFailsTheWholeView) {
    seed_shop();
    struct Case {
        const char* spoil;
        const char* message;
    };
    // SQLite keeps text that is not a number as text even in a numeric column, and never converts
    // a blob, so these updates succeed and the fault appears only on reading. The index in each
    // message counts from zero in the query that reads the row, so reordering a query's columns
    // changes these texts.
    const Case cases[] = {
        {"UPDATE goods SET quantity = 'many' WHERE id = 1",
         "Invalid column type Text at index: 4, name: quantity"},
        {"UPDATE supplier_debt_payments SET amount = 'x' WHERE id = 1",
         "Invalid column type Text at index: 1, name: amount"},
        {"UPDATE parts SET name = x'00' WHERE id = 2",
         "Invalid column type Blob at index: 1, name: name"},
        {"UPDATE debts SET status = x'01' WHERE id = 2",
         "Invalid column type Blob at index: 3, name: status"},
    };
    for (const Case& c : cases) {
        // Each case spoils the shop within its own savepoint, so exactly one value is wrong at a
        // time and the message can come from that value only.
        workspace_.exec("SAVEPOINT spoiled");
        workspace_.exec(c.spoil);
        EXPECT_EQ(refusal(1, "2024-03"), c.message) << c.spoil;
        workspace_.exec("ROLLBACK TO spoiled");
        // ROLLBACK TO undoes the changes but leaves the savepoint open. Without the release they
        // would nest from case to case and the transaction would never end.
        workspace_.exec("RELEASE spoiled");
    }
    // The view works again, which shows that the rollbacks restored the shop and that the earlier
    // refusals came from the spoiled values.
    EXPECT_EQ(refusal(1, "2024-03"), "<shown>");
}

}  // namespace
}  // namespace tolvane::workspace
