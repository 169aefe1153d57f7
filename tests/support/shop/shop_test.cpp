/*
 * Builds shops of chosen sizes and seeds through ShopWorkspace, reads them back with SQL and
 * compares the answers with counts and texts worked out from the row index and the seed. Index i
 * is normally stored under id i + 1, so a rule such as i % 10 == 9 shows up in ids 10, 20 and so
 * on. Most tests keep a table of cases, a condition or query beside its expected result, and print
 * that condition when it fails. Two helpers flatten a shop into one string, which lets tests
 * compare whole shops for equal seeds, added features or a failed fill. Each test builds its own
 * workspaces, so the tests share no rows and can run in any order.
 */
#include "support/shop/shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/pin_hash.h"
#include "support/workspace_fixture.h"

namespace tolvane::shop {
namespace {

using testing::ShopWorkspace;

// What the shop wrote, without the creation times the database stamps.
std::string contents(testing::Workspace& ws) {
    // Each query folds a table into one text cell, with the inner ORDER BY id feeding the rows in
    // a fixed order. In SQL a NULL operand turns a whole || chain into NULL, and group_concat
    // skips NULL, so COALESCE keeps a row without supplier or deletion time in the text. Suppliers
    // must stay the first query: the tests that add suppliers, orders or receipts cut away the
    // first line of the result.
    const char* const queries[] = {
        "SELECT group_concat(name, ';') FROM (SELECT name FROM suppliers ORDER BY id)",
        "SELECT group_concat(product_name || '|' || brand || '|' || model || '|' || category || "
        "'|' || quantity || '|' || sell_price || '|' || barcode || '|' || color || '|' || "
        "COALESCE(supplier_id, '-') || '|' || COALESCE(deleted_at, ''), ';') "
        "FROM (SELECT * FROM goods ORDER BY id)",
        "SELECT group_concat(name || '|' || compatible_with || '|' || part_type || '|' || "
        "location || '|' || quantity || '|' || sell_price || '|' || barcode || '|' || "
        "supplier_id || '|' || COALESCE(deleted_at, ''), ';') FROM (SELECT * FROM parts ORDER BY "
        "id)",
        "SELECT group_concat(display_name || '|' || login_code || '|' || is_admin || '|' || "
        "active, ';') FROM (SELECT * FROM dashboard_accounts ORDER BY id)",
        "SELECT group_concat(numero || '|' || client || '|' || date || '|' || total || '|' || "
        "status || '|' || COALESCE(deleted_at, ''), ';') FROM (SELECT * FROM factures ORDER BY id)",
        "SELECT group_concat(name || '|' || pay_type, ';') FROM (SELECT * FROM employees "
        "ORDER BY id)",
        "SELECT group_concat(client || '|' || phone || '|' || device || '|' || issue || '|' || "
        "price || '|' || parts_used || '|' || employee || '|' || status || '|' || date || '|' || "
        "barcode || '|' || color || '|' || deposit || '|' || deleted_at, ';') "
        "FROM (SELECT * FROM repairs ORDER BY id)",
        "SELECT group_concat(repair_id || '|' || amount || '|' || date || '|' || payment_method "
        "|| '|' || deleted_at, ';') FROM (SELECT * FROM repair_payments ORDER BY id)",
    };
    std::string out;
    // The newline after each answer separates the tables, so a table with no rows still takes up
    // its own line and the others keep their places.
    for (const char* sql : queries) out += ws.query_text(sql) + "\n";
    return out;
}

// The customers' side: register, sales lines, debts and their payments.
std::string ledger_contents(testing::Workspace& ws) {
    // Unlike contents, this text includes created_at of customers and debts. The ledger derives
    // those times from the row index, so two shops of one seed must agree on them too.
    const char* const queries[] = {
        "SELECT group_concat(name || '|' || phone || '|' || created_at, ';') "
        "FROM (SELECT * FROM customers ORDER BY id)",
        "SELECT group_concat(item || '|' || quantity || '|' || total || '|' || date || '|' || "
        "customer_name || '|' || customer_phone || '|' || is_credit || '|' || pos_debt_id || '|' "
        "|| deleted_at, ';') FROM (SELECT * FROM sales_register ORDER BY id)",
        "SELECT group_concat(debt_type || '|' || name || '|' || phone || '|' || amount || '|' || "
        "due_date || '|' || status || '|' || description || '|' || created_at || '|' || "
        "supplier_id || '|' || deleted_at, ';') FROM (SELECT * FROM debts ORDER BY id)",
        "SELECT group_concat(debt_id || '|' || amount || '|' || paid_at || '|' || payment_method, "
        "';') FROM (SELECT * FROM customer_debt_payments ORDER BY id)",
        "SELECT group_concat(supplier_id || '|' || debt_id || '|' || amount || '|' || paid_at, "
        "';') FROM (SELECT * FROM supplier_debt_payments ORDER BY id)",
    };
    std::string out;
    for (const char* sql : queries) out += ws.query_text(sql) + "\n";
    return out;
}

// The figures follow from the index rules over a fixed number of rows. With 100 goods, i % 3 == 0
// holds for 0, 3, up to 99, which is 34 rows without a barcode. A change to the small shop's size
// or to a rule therefore moves several of these numbers together.
TEST(Shop, smallShopHoldsTheRowsItsSizeSays) {
    ShopWorkspace ws;
    struct Case {
        const char* table;
        const char* where;
        std::int64_t rows;
    };
    // Table sizes are taken from kSmallShop while the filtered counts are literals. Accounts have
    // one more row than the size asks for, because the database already holds one account before
    // the fill adds its own.
    const Case cases[] = {
        {"suppliers", "", 4},
        {"suppliers", "deleted_at <> '' AND id = 4", 1},
        {"goods", "", kSmallShop.goods},
        {"goods", "deleted_at <> ''", 2},  // ids 50 and 100
        {"goods", "supplier_id = 0", 25},
        {"goods", "barcode = ''", 34},  // i % 3 == 0
        {"goods", "supplier_receipt_pdf <> ''", 11},
        {"parts", "", kSmallShop.parts},
        {"parts", "deleted_at <> ''", 2},  // ids 40 and 80
        {"parts", "barcode = '-'", 20},
        {"parts", "barcode = ''", 20},
        {"parts", "supplier_id = 4", 16},  // the closed supplier
        {"parts", "quantity = 40", 6},
        {"dashboard_accounts", "", 1 + kSmallShop.accounts},
        {"dashboard_accounts", "active = 0", 1},
        {"dashboard_accounts", "is_admin = 1", 2},  // the seeded one and the manager
        {"factures", "", kSmallShop.invoices},
        {"factures", "deleted_at <> ''", 1},
        {"factures", "status = 'payee'", 18},
        {"factures", "status = 'annulee'", 3},
        {"proformas", "", kSmallShop.proformas},
        {"proformas", "status = 'payee'", 4},
        {"employees", "pay_type = 'daily'", 3},
        {"employees", "pay_type = 'monthly'", 2},
    };
    // An empty condition counts the whole table. The failure message prints table and condition,
    // since the loop puts all cases on one source line.
    for (const Case& c : cases) {
        EXPECT_EQ(ws.row_count(c.table, c.where), c.rows) << c.table << " " << c.where;
    }
}

// Pins row 0 of four tables for three seeds. The expected words are literals and not calls to the
// generator's helpers, so reordering a word list fails here even when generator and helpers still
// agree with each other.
TEST(Shop, rowsFollowTheirIndexAndTheSeed) {
    struct Case {
        std::uint32_t seed;
        std::string first_goods;
        std::string first_part;
        std::string first_account;
        std::string first_client;
    };
    const Case cases[] = {
        {0, "Écran LCD iPhone 13 Pro Max|Apple", "Écran OLED iPhone 11|Écran|Tiroir A1",
         "Caisse 1|caisse1", "محمد بن علي"},
        {1, "شاشة سامسونج أصلية|سامسونج", "شاشة سامسونج A12 مع الإطار|شاشة|Tiroir A2",
         "Technicien 1|tech1", "Karim Benali"},
        {5, "سماعة بلوتوث لاسلكية|Oppo", "مقبس شحن سامسونج A30|موصل|رف 2", "Gérante 1|gerante1",
         "Yacine Benali"},
    };
    for (const Case& c : cases) {
        // One row per table lets the queries below go without a WHERE. Accounts are the exception:
        // id 1 is the seeded account, so the generated one is found with id > 1.
        ShopWorkspace ws(
            {.seed = c.seed, .size = {.goods = 1, .parts = 1, .accounts = 1, .invoices = 1}});
        EXPECT_EQ(ws.query_text("SELECT product_name || '|' || brand FROM goods"), c.first_goods)
            << c.seed;
        EXPECT_EQ(ws.query_text("SELECT name || '|' || part_type || '|' || location FROM parts"),
                  c.first_part)
            << c.seed;
        EXPECT_EQ(ws.query_text("SELECT display_name || '|' || login_code FROM dashboard_accounts "
                                "WHERE id > 1"),
                  c.first_account)
            << c.seed;
        EXPECT_EQ(ws.query_text("SELECT client FROM factures"), c.first_client) << c.seed;
    }
}

// The stored words that the stock screens filter on: every status is the
// word of its quantity, every category one of the four words or, on the
// rows the rules name, an older spelling of one.
TEST(Shop, goodsStoreTheStatusOfTheirQuantityAndTheCategoryWords) {
    // The first three cases divide the stock without gap or overlap: 12 rows at or below zero, 22
    // with one or two pieces and 66 with three or more make 100. A status that disagrees with its
    // quantity drops out of its own case and lowers that count.
    ShopWorkspace ws;
    struct Case {
        const char* where;
        std::int64_t rows;
    };
    // The category counts also add up to the full stock: 96 current words, 1 padded old word for
    // phones, 1 old spelling for laptops and 2 for graphics cards. char(8204) is the zero-width
    // non-joiner, which cannot be seen in source text; the next case shows that the spelling with
    // an ordinary blank is not stored.
    const Case cases[] = {
        {"status = 'نفد' AND quantity <= 0", 12},
        {"status = 'كمية منخفضة' AND quantity IN (1, 2)", 22},
        {"status = 'متوفر' AND quantity >= 3", 66},
        // Of the rows with i % 10 == 7, i = 57 is a phone, 47 a laptop, 27
        // and 87 graphics cards (kind i % 12 at seed 0); the rest accessories.
        {"category IN ('هاتف', 'لابتوب', 'كرت شاشة', 'ملحقات')", 96},
        {"category = ' هواتف '", 1},
        {"category = 'لاب' || char(8204) || 'توب'", 1},
        {"category = 'لاب توب'", 0},
        {"category = 'كرت الشاشة'", 2},
        {"imei <> '' AND category NOT IN ('هاتف', ' هواتف ')", 0},
        {"battery_health <> '' AND category IN ('ملحقات', 'كرت شاشة')", 0},
    };
    // The last two conditions expect zero: an IMEI belongs to phones only, under either spelling
    // of their category, and battery health appears on neither accessories nor graphics cards.
    for (const Case& c : cases) {
        EXPECT_EQ(ws.row_count("goods", c.where), c.rows) << c.where;
    }
    // Row 0 must carry the first stock date. The direct calls below check the steps: thirty rows
    // share a day, so index 29 is still the first day and index 30 the second. Index 1800 is 60
    // days on, past 31 days of January and 29 of February, hence the first of March.
    EXPECT_EQ(ws.query_text("SELECT date FROM goods WHERE id = 1"), "2024-01-01");
    EXPECT_EQ(stock_date(29), "2024-01-01");
    EXPECT_EQ(stock_date(30), "2024-01-02");
    EXPECT_EQ(stock_date(60 * 30), "2024-03-01");  // 2024 is a leap year
    EXPECT_EQ(stock_date(366 * 30), "2025-01-01");
}

// A scanner reads what the shop prints: every barcode is a valid EAN-13 of
// the Algerian prefix and every IMEI passes the Luhn check.
TEST(Shop, barcodesAndImeisCarryValidCheckDigits) {
    // The checks are written out here and do not reuse the code that computes the digits, so a
    // mistake in the generator cannot confirm itself.
    ShopWorkspace ws;
    // Empty text counts as not numeric, because find_first_not_of alone would find nothing wrong
    // with it.
    auto digits_only = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    // The length is tested first, which keeps the thirteen index reads below inside the string.
    // Weights run 1, 3, 1, 3 from the left and include the check digit, so a valid code sums to a
    // multiple of ten. For 6131000000010 the sum is 6 + 3 + 3 + 3 + 3 = 18, so it fails; a last
    // digit of 2 would bring it to 20.
    auto ean13_valid = [&](const std::string& code) {
        if (code.size() != 13 || !digits_only(code) || code.rfind("613", 0) != 0) return false;
        int sum = 0;
        for (std::size_t d = 0; d < 13; ++d) sum += (code[d] - '0') * (d % 2 == 0 ? 1 : 3);
        return sum % 10 == 0;
    };
    // Works from the right end, so d = 0 is the check digit and each odd d is a digit to double.
    // For 352093110000011 the sum is 27, which is no multiple of ten, so the number is refused.
    auto luhn_valid = [&](const std::string& imei) {
        if (imei.size() != 15 || !digits_only(imei)) return false;
        int sum = 0;
        for (std::size_t d = 0; d < 15; ++d) {
            int v = imei[14 - d] - '0';
            // A doubled digit above nine counts as the sum of its own two digits, which equals
            // subtracting nine: 5 becomes 10 and then 1.
            if (d % 2 == 1) v = v * 2 > 9 ? v * 2 - 9 : v * 2;
            sum += v;
        }
        return sum % 10 == 0;
    };
    // Goods without a code hold an empty string, while parts hold either an empty string or a
    // dash. Both markers are left out, since neither is a code that could pass the check.
    const char* const columns[] = {
        "SELECT group_concat(barcode, ' ') FROM goods WHERE barcode <> ''",
        "SELECT group_concat(barcode, ' ') FROM parts WHERE barcode NOT IN ('', '-')",
    };
    // Counts the codes actually checked. Without it an empty query result would skip the loop and
    // the test would pass having looked at nothing.
    std::int64_t barcodes = 0;
    for (const char* sql : columns) {
        std::string all = ws.query_text(sql);
        for (std::size_t at = 0; at < all.size();) {
            // At the last code find returns npos, and min turns that into the end of the text. The
            // step to end + 1 then lands past the end and stops the loop.
            const std::size_t end = std::min(all.find(' ', at), all.size());
            const std::string code = all.substr(at, end - at);
            EXPECT_TRUE(ean13_valid(code)) << code;
            ++barcodes;
            at = end + 1;
        }
    }
    // Goods give 100 less the 34 without a code, parts give 80 less 20 empty and 20 dashes.
    EXPECT_EQ(barcodes, 66 + 40);
    // Comparing the plain count with the distinct count proves that no two goods share a barcode.
    // Parts are not held to this here.
    EXPECT_EQ(ws.row_count("goods", "barcode <> ''"),
              ws.query_int("SELECT COUNT(DISTINCT barcode) FROM goods WHERE barcode <> ''"));
    // Goods and repairs both store IMEIs, so their numbers are joined into one list and pass
    // through the same check. UNION ALL keeps repeats, which does no harm because each is only
    // validated.
    const std::string imeis = ws.query_text(
        "SELECT group_concat(imei, ' ') FROM (SELECT imei FROM goods WHERE imei <> '' "
        "UNION ALL SELECT imei FROM repairs WHERE imei <> '')");
    // Stops the test when there is no IMEI at all, as the loop below would then have nothing to
    // reject.
    ASSERT_FALSE(imeis.empty());
    for (std::size_t at = 0; at < imeis.size();) {
        const std::size_t end = std::min(imeis.find(' ', at), imeis.size());
        EXPECT_TRUE(luhn_valid(imeis.substr(at, end - at))) << imeis.substr(at, end - at);
        at = end + 1;
    }
    // One wrong digit is caught by both checks.
    EXPECT_FALSE(ean13_valid("6131000000010"));
    // The generator's own values for index 1 must pass, so the rejections beside them cannot come
    // from a check that refuses everything.
    EXPECT_TRUE(ean13_valid(goods_barcode(1)));
    EXPECT_FALSE(luhn_valid("352093110000011"));
    EXPECT_TRUE(luhn_valid(goods_imei(1)));
}

// Spare parts point at the live suppliers and at the closed one; the
// supplier join of the lists finds a name for the live ones only.
TEST(Shop, partsLinkLiveAndClosedSuppliers) {
    // Supplier 4 is the one with a deletion time, and its name must match the constant, because
    // other code can refer to it by that name.
    ShopWorkspace ws;
    EXPECT_EQ(ws.query_text("SELECT name FROM suppliers WHERE id = 4"), kClosedSupplierName);
    struct Case {
        const char* where;
        std::int64_t rows;
    };
    // The first three cases split the 80 parts completely: 16 have supplier id 0, 48 belong to a
    // supplier that is not deleted and 16 to the deleted one. A part pointing at an id that does
    // not exist would fall into none of them and make the counts short.
    const Case cases[] = {
        {"supplier_id = 0", 16},
        {"supplier_id IN (SELECT id FROM suppliers WHERE deleted_at = '')", 48},
        {"supplier_id IN (SELECT id FROM suppliers WHERE deleted_at <> '')", 16},
        {"supplier_receipt_pdf <> '' AND supplier_id = 0", 0},
        {"compatible_with = '-'", 10},  // kinds 4 and 11
        {"location = ''", 8},
        {"sell_price <= buy_price", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ws.row_count("parts", c.where), c.rows) << c.where;
    }
    // Goods keep the same margin rule as the parts in the table above: the selling price is
    // strictly greater than the buying price.
    EXPECT_EQ(ws.row_count("goods", "sell_price <= buy_price"), 0);
}

// Equal seeds must give equal text in the tables that contents reads. A different seed must change
// the values but not the number of rows, which depends on the size alone.
TEST(Shop, sameSeedGivesTheSameShopAndAnotherSeedAnotherOne) {
    ShopWorkspace first({.seed = 3});
    ShopWorkspace again({.seed = 3});
    ShopWorkspace other({.seed = 4});
    EXPECT_EQ(contents(first), contents(again));
    EXPECT_NE(contents(first), contents(other));
    EXPECT_EQ(other.row_count("goods"), first.row_count("goods"));
}

TEST(Shop, accountsLogInWithTheShopPin) {
    // With two generated accounts after the seeded one, id 3 is the last account. Checking the
    // last shows that the PIN hash is not written for the first generated account only.
    ShopWorkspace ws({.size = {.accounts = 2}});
    const std::string hash = ws.query_text("SELECT pin_hash FROM dashboard_accounts WHERE id = 3");
    auto right = pin_hash::verify_pin(kShopPin, hash);
    // The result has two levels: ok() says whether the hash could be checked at all, the value
    // inside says whether the PIN matched. The assertion has to come before the dereference, which
    // needs a result that holds a value.
    ASSERT_TRUE(right.ok()) << right.error().message;
    EXPECT_TRUE(*right);
    auto wrong = pin_hash::verify_pin("0000", hash);
    // A wrong PIN is an ordinary answer of false and not an error, so ok() must hold here as well.
    ASSERT_TRUE(wrong.ok()) << wrong.error().message;
    EXPECT_FALSE(*wrong);
}

TEST(Shop, aFailedFillLeavesNothingOfItself) {
    ShopWorkspace ws;
    // Taken before the second fill, to be compared with the state after the failure.
    const std::string before = contents(ws);
    // The same accounts again break the unique login codes, after the
    // suppliers and goods of the second pass were written.
    auto again = fill_shop(ws.db(), ws.plan());
    // The call has to fail before its error can be read, hence an assertion and not an
    // expectation. The message names both the step, accounts, and the column whose unique
    // constraint broke.
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message,
              "accounts: UNIQUE constraint failed: dashboard_accounts.login_code");
    // The suppliers and goods the second pass had already written must be gone again. Equal text
    // also shows that the rows of the first fill survived the undo.
    EXPECT_EQ(contents(ws), before);
    // The failed fill must also end its own transaction; left open, it would swallow whatever this
    // connection writes next.
    EXPECT_FALSE(ws.db().in_transaction());
}

// The repairs carry the four stored status words in the shares their rule
// gives, and their payments follow the money a shop receives: deposits,
// final payments, withdrawn ones on cancelled tickets, none on deleted ones.
TEST(Shop, repairsHoldTheStatusWordsAndPaymentsTheirRulesGive) {
    ShopWorkspace ws;
    // The figures below are literals worked out for 120 tickets, six full rounds of the
    // twenty-step status rule. A different size stops the test here and does not produce a long
    // list of wrong counts.
    ASSERT_EQ(kSmallShop.repairs, 120);
    struct Case {
        const char* table;
        const char* where;
        std::int64_t rows;
    };
    // Six rounds of twenty give 6 * 12 = 72 delivered, 6 * 3 = 18 repaired, 18 waiting and 6 * 2 =
    // 12 cancelled, which is all 120. The deleted ids 60 and 120 are i = 59 and 119, both at step
    // 19 and so waiting, and neither is divisible by four, so they have no deposit and no payment.
    // The 108 payments are 102 standing ones and 6 withdrawn.
    const Case cases[] = {
        {"repairs", "", 120},
        {"repairs", "status = 'تم التسليم'", 72},    // i % 20 < 12
        {"repairs", "status = 'تم الإصلاح'", 18},    // 12 to 14
        {"repairs", "status = 'قيد الانتظار'", 18},  // 15, 18, 19
        {"repairs", "status = 'تم الإلغاء'", 12},    // 16, 17
        {"repairs", "deleted_at <> ''", 2},          // ids 60 and 120
        {"repairs", "status = 'قيد الانتظار' AND status_changed_at <> ''", 0},
        {"repairs",
         "status = 'تم الإلغاء' AND (parts_used <> '-' OR deposit <> '0' OR "
         "parts_cost_dzd <> 0)",
         0},
        {"repairs", "barcode = ''", 12},  // i % 10 == 9
        {"repairs",
         "barcode <> '' AND barcode NOT GLOB "
         "'QX-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[1-9][0-9][0-9]'",
         0},
        {"repairs", "employee = ''", 20},  // i % 6 == 5
        {"repairs", "employee <> '' AND employee NOT IN (SELECT name FROM employees)", 0},
        {"repairs", "price LIKE '% %'", 13},      // i % 9 == 4
        {"repairs", "deposit = '1000'", 30 - 6},  // i % 4 == 0, less the cancelled i % 20 == 16
        // Deposits (i % 4 == 0: 30, the six of i % 20 == 16 withdrawn), the
        // delivered tickets' balances (72; the deleted ids 60 and 120 are
        // waiting tickets), and half the price of the repaired ones without
        // deposit and with i % 2 == 0 (i % 20 == 14: 6).
        {"repair_payments", "", 30 + 72 + 6},
        {"repair_payments", "deleted_at <> ''", 6},
        {"repair_payments",
         "deleted_at <> '' AND repair_id NOT IN (SELECT id FROM repairs WHERE "
         "status = 'تم الإلغاء')",
         0},
        {"repair_payments", "repair_id IN (SELECT id FROM repairs WHERE deleted_at <> '')", 0},
        {"repair_payments", "amount <= 0 OR recorded_at = ''", 0},
        {"repair_payments", "payment_method = 'نقدي' AND payment_account <> ''", 0},
        {"repair_payments", "payment_method <> 'نقدي' AND payment_account = ''", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ws.row_count(c.table, c.where), c.rows) << c.table << " " << c.where;
    }
    // No live ticket is paid more than its price.
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM repairs r WHERE (SELECT COALESCE(SUM(amount), 0) "
                           "FROM repair_payments p WHERE p.repair_id = r.id AND p.deleted_at = '') "
                           "> CAST(replace(r.price, ' ', '') AS INTEGER)"),
              0);
}

TEST(Shop, repairRowsFollowTheirIndex) {
    ShopWorkspace ws;
    // In these rows the client number is seven times the ticket's index: ticket 2 has client 14
    // and ticket 4 has client 28. In the parts text, a number after # is the id of a stock part,
    // and an entry without # is named only.
    struct Case {
        int i;
        std::string row;
    };
    // i = 4: a thousands blank in the price; i = 2: a stock part and one
    // named only; i = 9: no barcode.
    const Case cases[] = {
        {0, repair_client_name(0) + "|" + repair_client_phone(0) +
                "|iPhone 11|Apple|شاشة مكسورة|1500|-|Samir 1|تم التسليم|2023-01-01|1000"},
        {2, repair_client_name(14) + "|" + repair_client_phone(14) +
                "|Redmi Note 9|Xiaomi|Problème audio|8500|Vitre caméra iPhone 12 x1#11 | Colle "
                "B-7000 x1|Omar 3|تم التسليم|2023-01-01|0"},
        {4, repair_client_name(28) + "|" + repair_client_phone(28) +
                "|Oppo A15|Oppo|شاشة مكسورة|5 500|Connecteur de charge Type-C x1#21|رشيد 5|"
                "تم التسليم|"
                "2023-01-01|1000"},
    };
    // The index is turned into the stored id by adding one. The fields are joined in the same
    // order as in the expected text, so moving a column on one side needs the same move on the
    // other.
    for (const Case& c : cases) {
        EXPECT_EQ(ws.query_text("SELECT client || '|' || phone || '|' || device || '|' || brand || "
                                "'|' || issue || '|' || price || '|' || parts_used || '|' || "
                                "employee || '|' || status || '|' || date || '|' || deposit "
                                "FROM repairs WHERE id = " +
                                std::to_string(c.i + 1)),
                  c.row)
            << c.i;
    }
    // Ticket 2 above uses the part marked #11. This confirms that the stock row with that id
    // really carries the name written in the ticket.
    EXPECT_EQ(ws.query_text("SELECT name FROM parts WHERE id = 11"), "Vitre caméra iPhone 12");
    EXPECT_EQ(repair_client_name(0), "محمد بن علي");
    EXPECT_EQ(repair_client_name(3), "Nadia Benali");
    // Client phones rise by a fixed step per client, so client 1 has 06 followed by 10210959.
    EXPECT_EQ(repair_client_phone(1), "06" + std::to_string(10203040 + 7919));
    // Ninety tickets share a day, so index 89 is still the first day and index 90 the second.
    // Index 99999 divided by 90 is 1111 days: 365 + 366 + 365 = 1096 lead to the start of 2026,
    // and 15 more to 16 January.
    EXPECT_EQ(repair_date(89), "2023-01-01");
    EXPECT_EQ(repair_date(90), "2023-01-02");
    EXPECT_EQ(repair_date(99999), "2026-01-16");  // 1111 days on
    // A ticket without parts reads as a dash and not as an empty string. Passing 0 as the last
    // argument removes the stock part from ticket 2, leaving only the glue that is merely named.
    // Ticket 17 is at step 17 of the status rule, so it is cancelled and shows no parts although
    // stock exists.
    EXPECT_EQ(repair_parts_used(3, 0, 80), "-");
    EXPECT_EQ(repair_parts_used(2, 0, 0), "Colle B-7000 x1");
    EXPECT_EQ(repair_parts_used(1, 0, 0), "-");
    EXPECT_EQ(repair_parts_used(17, 0, 80), "-");  // cancelled
}

// The customers' side of the counter is written only when asked for, and
// leaves every other row of the shop as the plain shop writes it.
TEST(Shop, ledgerRowsLeaveTheRestOfTheShopAsItWas) {
    ShopWorkspace plain;
    ShopWorkspace ledger({.size = kSmallLedgerShop});
    // contents does not read the ledger tables, so the texts can be equal although one shop has
    // many more rows. They differ as soon as writing the ledger shifts an id, a quantity or a text
    // in the tables it does read.
    EXPECT_EQ(contents(ledger), contents(plain));
    for (const char* table : {"customers", "sales_register", "debts", "customer_debt_payments",
                              "supplier_debt_payments"}) {
        EXPECT_EQ(plain.row_count(table), 0) << table;
        // Proves that the ledger was really written. Two shops without ledger rows would also have
        // passed the comparison above.
        EXPECT_GT(ledger.row_count(table), 0) << table;
    }
}

// Compares whole ledgers for equal and different seeds first, then follows single rows of a seed 5
// shop through the rules for customers, sales and debts.
TEST(Shop, ledgerRowsFollowTheirIndexAndTheSeed) {
    ShopWorkspace first({.seed = 3, .size = kSmallLedgerShop});
    ShopWorkspace again({.seed = 3, .size = kSmallLedgerShop});
    ShopWorkspace other({.seed = 4, .size = kSmallLedgerShop});
    EXPECT_EQ(ledger_contents(first), ledger_contents(again));
    EXPECT_NE(ledger_contents(first), ledger_contents(other));

    // The 5 passed to sale_customer and debt_amount below, and added inside the price index, is
    // this seed. Changing it here means changing it in each of those places.
    ShopWorkspace ws({.seed = 5, .size = kSmallLedgerShop});
    // The counts and ids below are fixed numbers that hold for these three sizes only, so a
    // resized ledger stops the test here.
    ASSERT_EQ(kSmallLedgerShop.customers, 40);
    ASSERT_EQ(kSmallLedgerShop.sales, 200);
    ASSERT_EQ(kSmallLedgerShop.debts, 90);
    EXPECT_EQ(ws.row_count("customers"), 40);
    // Customer id 8 is index 7. The register takes name and phone from the same helpers as the
    // repair tickets, so one index means the same person on both sides of the counter.
    EXPECT_EQ(ws.query_text("SELECT name || '|' || phone || '|' || created_at FROM customers "
                            "WHERE id = 8"),
              repair_client_name(7) + "|" + repair_client_phone(7) + "|" + register_created_at(7));
    EXPECT_EQ(register_created_at(7), "2023-01-04 09:00:00");

    EXPECT_EQ(ws.row_count("sales_register"), 200);
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM sales_register WHERE deleted_at <> ''"), 2);
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM sales_register WHERE is_credit = 1"), 20);
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM sales_register WHERE customer_phone = ''"), 40);
    // For sale 12 and seed 5 the number before the remainder is 11 * 12 + 5 = 137. The remainder
    // is taken by kLedgerCustomers and not by the customer count in the shop's size.
    const int c = sale_customer(12, 5);
    EXPECT_EQ(c, (11 * 12 + 5) % kLedgerCustomers);
    // Sale id 13 is index 12. Its article is (12 + 5) % 12 = 5, so the total is twice the selling
    // price made from buying price 5. SQLite prints a real number with a decimal part, so '.0' is
    // appended to the whole number that to_string gives.
    EXPECT_EQ(
        ws.query_text("SELECT customer_name || '|' || customer_phone || '|' || date || "
                      "'|' || quantity || '|' || total FROM sales_register WHERE id = 13"),
        repair_client_name(c) + "|" + repair_client_phone(c) + "|" + sale_date(12) + "|2|" +
            std::to_string(static_cast<int>(2 * sale_price(kGoodsBuyPrices[(12 + 5) % 12], 0.25))) +
            ".0");
    EXPECT_EQ(sale_date(46), "2023-01-02 09:07:00");
    // Arabic and French names both buy.
    EXPECT_GT(ws.query_int("SELECT COUNT(*) FROM sales_register WHERE customer_name GLOB "
                           "'[A-Za-zÉ]*'"),
              0);
    // Empty names are excluded explicitly. The pattern requires a first letter, so an anonymous
    // sale would also fail to match it and be counted as an Arabic name.
    EXPECT_GT(ws.query_int("SELECT COUNT(*) FROM sales_register WHERE customer_name <> '' AND "
                           "NOT customer_name GLOB '[A-Za-zÉ]*'"),
              0);

    // Ninety manual debts, a quarter of them a supplier's, then one
    // point-of-sale debt per credit line.
    EXPECT_EQ(ws.row_count("debts"), 110);
    // Manual debts come first and take ids 1 to 90. The supplier's share is i % 4 == 3, which is
    // 3, 7, up to 87, or 22 rows. Their supplier ids stay within 1 to 3, so the closed supplier 4
    // is owed nothing.
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM debts WHERE id <= 90 AND debt_type = 'مورد' AND "
                           "supplier_id BETWEEN 1 AND 3"),
              22);
    // The deleted debt is the ninetieth manual one. The point-of-sale debts that follow have no
    // deleted row among them.
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM debts WHERE deleted_at <> ''"), 1);
    // Debt id 12 is index 11, a supplier's debt as 11 % 4 is 3. Integer division gives 11 / 4 = 2,
    // so it uses the third supplier name. Its due date is 60 days after its creation: 31 days of
    // January and 28 of February lead to the first of March, one more to the second.
    EXPECT_EQ(ws.query_text("SELECT name || '|' || amount || '|' || created_at || '|' || "
                            "due_date || '|' || status FROM debts WHERE id = 12"),
              std::string(kSupplierNames[(11 / 4) % 3]) + "|" +
                  std::to_string(static_cast<int>(debt_amount(11, 5))) + ".0|2023-01-01|" +
                  "2023-03-02|" + std::string(debt_status_word(11)));
    // Pins the amount as a plain number, 60000, because the row above was compared with the
    // helper's own result.
    EXPECT_EQ(debt_amount(11, 5), 20000 + 2500 * 16);
    // The link is checked from both ends: the sales line holds the debt's id, and the debt's
    // description holds the line's id. Amount and phone must agree as well. All 20 credit lines
    // have to survive the join, so one broken link lowers the count.
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM sales_register s JOIN debts d ON d.id = "
                           "s.pos_debt_id WHERE s.is_credit = 1 AND d.description = 'POS vente #' "
                           "|| s.id AND d.amount = s.total AND d.phone = s.customer_phone AND "
                           "d.debt_type = 'زبون'"),
              20);
    // A line paid at once must keep 0 as its debt id, so no debt is ever tied to a cash sale.
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM sales_register WHERE is_credit = 0 AND "
                           "pos_debt_id <> 0"),
              0);
}

// A paid debt's payments add up to it, a partly paid one has a quarter, an
// open or deleted one nothing; suppliers are paid from their own table.
TEST(Shop, debtPaymentsAddUpToTheirStatus) {
    // No seed is given, so the amounts are worked out below with 0 as the seed argument.
    ShopWorkspace ws({.size = kSmallLedgerShop});
    // Counts are kept for both sides but money only for the suppliers. The customers' sums are
    // covered by the balance query further down, which looks at each debt alone.
    std::int64_t customer_payments = 0, supplier_payments = 0;
    double supplier_paid = 0;
    for (int i = 0; i < kSmallLedgerShop.debts; ++i) {
        // Skips index 89, the one deleted debt. It has a status like the others but no payments,
        // so counting it would expect rows that are not written.
        if ((i + 1) % 90 == 0) continue;
        const std::string_view status = debt_status_word(i);
        // A paid debt is settled in two payments when i % 3 == 0 and otherwise in one. A partly
        // paid debt has a single payment, an open one has none.
        const int payments = status == kDebtPaid         ? (i % 3 == 0 ? 2 : 1)
                             : status == kDebtPartlyPaid ? 1
                                                         : 0;
        const double paid = status == kDebtPaid         ? debt_amount(i, 0)
                            : status == kDebtPartlyPaid ? debt_amount(i, 0) / 4
                                                        : 0;
        // The same rule that gives a debt to a supplier decides which table its payments go to.
        if (i % 4 == 3) {
            supplier_payments += payments;
            supplier_paid += paid;
        } else {
            customer_payments += payments;
        }
    }
    // Point-of-sale debts k = 0..19: a third paid in one go, a third partly.
    customer_payments += 7 + 7;
    // The customer count includes 14 payments for the 20 point-of-sale debts. Numbers 0 to 19
    // split by three into groups of 7, 7 and 6; the first two groups have one payment each and the
    // group of 6 has none.
    EXPECT_EQ(ws.row_count("customer_debt_payments"), customer_payments);
    EXPECT_EQ(ws.row_count("supplier_debt_payments"), supplier_payments);
    // Amounts are multiples of 500 dinars: four times every sum is whole.
    EXPECT_EQ(ws.query_int("SELECT CAST(4 * SUM(amount) AS INTEGER) FROM supplier_debt_payments"),
              static_cast<std::int64_t>(4 * supplier_paid));
    // Returns how many live debts of a status have payments that differ from the given share of
    // their amount. COALESCE is essential: without payments SUM is NULL, and a comparison with
    // NULL is never true, so an unpaid debt marked paid would go unnoticed. UNION ALL matters too,
    // since UNION would merge two equal instalments into one.
    const auto unbalanced = [&ws](std::string_view status, std::string_view share) {
        return ws.query_int(
            "SELECT COUNT(*) FROM debts d WHERE d.deleted_at = '' AND d.status = '" +
            std::string(status) + "' AND d.amount * " + std::string(share) +
            " <> (SELECT COALESCE(SUM(amount), 0) FROM (SELECT amount FROM "
            "customer_debt_payments p WHERE p.debt_id = d.id UNION ALL SELECT amount FROM "
            "supplier_debt_payments p WHERE p.debt_id = d.id))");
    };
    // Exact comparison works without a tolerance, because the amounts are whole dinars and factors
    // such as 0.25 are exact in binary floating point.
    EXPECT_EQ(unbalanced(kDebtPaid, "1.0"), 0);
    EXPECT_EQ(unbalanced(kDebtPartlyPaid, "0.25"), 0);
    EXPECT_EQ(unbalanced(kDebtOpen, "0.0"), 0);
    // The zeros above would also come from a shop without any paid debt; this rules that out.
    EXPECT_GT(ws.query_int("SELECT COUNT(*) FROM debts WHERE status = 'مسدد'"), 0);
    // The join keeps a payment only when its supplier is the supplier of the debt it settles.
    // Reaching the full count therefore means that no payment names the wrong supplier or a
    // customer's debt.
    EXPECT_EQ(
        ws.query_int("SELECT COUNT(*) FROM supplier_debt_payments p JOIN debts d ON d.id = "
                     "p.debt_id WHERE d.supplier_id = p.supplier_id AND d.debt_type = 'مورد'"),
        supplier_payments);
    // The same argument for customers, with deleted debts excluded: a payment on one would fall
    // out of the join and leave the count short.
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM customer_debt_payments p JOIN debts d ON d.id = "
                           "p.debt_id WHERE d.debt_type = 'زبون' AND d.deleted_at = ''"),
              customer_payments);
}

// Delivery notes: written after everything else (the other rows keep their
// ids and figures), numbered per year with their counters, lines taken from
// the live goods and parts, and the stock flag on the live delivered ones.
TEST(Shop, deliveryNotesAreNumberedPerYearAndHoldTheirLines) {
    // Copies the small shop and changes one field, so any difference from the plain shop comes
    // from the delivery notes alone.
    ShopSize size = kSmallShop;
    ShopWorkspace plain;
    size.delivery_notes = 2500;  // 2017-01-01 to 2018-02-23
    ShopWorkspace ws(ShopPlan{.size = size});
    struct Case {
        const char* sql;
        std::string expected;
    };
    // Numbers restart at 001 with each year and grow beyond three digits when needed, as in
    // BL-2017-2190. Each counter holds the last number given out in its year, and 2190 + 310
    // accounts for all 2500 notes. Counts are joined to an empty string so that each answer
    // compares as text. In the check of the line sources, ELSE 1 counts a line of an unknown kind
    // as wrong.
    const Case cases[] = {
        {"SELECT numero || ' ' || date || ' ' || status FROM delivery_notes WHERE id = 1",
         "BL-2017-001 2017-01-01 livre"},
        {"SELECT numero || ' ' || date FROM delivery_notes WHERE id = 2190",
         "BL-2017-2190 2017-12-31"},
        {"SELECT numero || ' ' || date || ' ' || status FROM delivery_notes WHERE id = 2191",
         "BL-2018-001 2018-01-01 livre"},
        {"SELECT group_concat(year || ':' || last_seq, ' ') FROM (SELECT * FROM document_counters "
         "WHERE doc_type = 'delivery_note' ORDER BY year)",
         "2017:2190 2018:310"},
        {"SELECT '' || COUNT(*) FROM delivery_notes", "2500"},
        {"SELECT '' || COUNT(*) FROM delivery_notes WHERE deleted_at <> ''", "71"},
        {"SELECT '' || COUNT(*) FROM delivery_notes WHERE stock_applied = 1", "1500"},
        {"SELECT '' || COUNT(*) FROM delivery_notes WHERE stock_applied = 1 AND (status <> 'livre' OR "
         "deleted_at <> '')",
         "0"},
        {"SELECT '' || COUNT(*) FROM delivery_notes WHERE ref_document <> ''", "834"},
        {"SELECT client_type || ' ' || (nif <> '') FROM delivery_notes WHERE id = 4",
         "entreprise 1"},
        {"SELECT '' || COUNT(*) FROM delivery_notes, json_each(items_json)", "4999"},
        // Every line points at a live good or part of its kind.
        {"SELECT '' || COUNT(*) FROM delivery_notes n, json_each(n.items_json) l WHERE "
         "CASE json_extract(l.value, '$.sourceKind') "
         "WHEN 'good' THEN NOT EXISTS (SELECT 1 FROM goods g WHERE g.id = "
         "json_extract(l.value, '$.sourceId') AND g.deleted_at = '') "
         "WHEN 'part' THEN NOT EXISTS (SELECT 1 FROM parts p WHERE p.id = "
         "json_extract(l.value, '$.sourceId') AND p.deleted_at = '') ELSE 1 END",
         "0"},
        // The total is the lines' sum to the cent.
        {"SELECT '' || COUNT(*) FROM delivery_notes n WHERE abs(n.total - (SELECT SUM("
         "json_extract(l.value, '$.quantity') * json_extract(l.value, '$.unitPrice')) FROM "
         "json_each(n.items_json) l)) > 0.005",
         "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ws.query_text(c.sql), c.expected) << c.sql;
    // The stock and the other documents are those of the shop without notes.
    for (const char* sql :
         {"SELECT group_concat(quantity || status, ',') FROM (SELECT * FROM goods ORDER BY id)",
          "SELECT group_concat(quantity, ',') FROM (SELECT * FROM parts ORDER BY id)",
          "SELECT group_concat(numero || total, ',') FROM (SELECT * FROM factures ORDER BY id)"}) {
        // Although 1500 notes carry stock_applied = 1, the quantities are equal in both shops. The
        // flag is stored without taking the pieces out of the generated stock.
        EXPECT_EQ(ws.query_text(sql), plain.query_text(sql)) << sql;
    }
}

// Invoices and proformas: numbered per year of their dates with the yearly
// counters beside them, a company on every fourth, lines sold from the
// shop's goods and parts, and one cash-in movement per paid invoice, linked
// while the invoice is live and withdrawn with a deleted one.
TEST(Shop, documentsAreNumberedPerYearAndPaidInvoicesHoldTheirMovement) {
    // Enough invoices to cross from one year into the next, so the restart of the numbering is
    // tested. The 400 proformas stay within 2017 and have a counter of their own.
    ShopSize size = kSmallShop;
    size.invoices = 2500;  // 2017-01-01 to 2018-02-23
    size.proformas = 400;
    ShopWorkspace ws(ShopPlan{.size = size});
    struct Case {
        const char* sql;
        std::string expected;
    };
    // Invoice lines spell the kind 'goods', whereas delivery notes and receipts write 'good', so a
    // query cannot be copied between them unchanged. A line is wrong only if neither a good nor a
    // part matches its id and unit price. Two expected values are counted from this same shop:
    // standing movements must equal live paid invoices, and withdrawn movements must equal deleted
    // paid ones.
    const Case cases[] = {
        {"SELECT numero || ' ' || date FROM factures WHERE id = 1", "FAC-2017-001 2017-01-01"},
        {"SELECT numero || ' ' || date FROM factures WHERE id = 2190", "FAC-2017-2190 2017-12-31"},
        {"SELECT numero || ' ' || date FROM factures WHERE id = 2191", "FAC-2018-001 2018-01-01"},
        {"SELECT group_concat(year || ':' || last_seq, ' ') FROM (SELECT * FROM document_counters "
         "WHERE doc_type = 'facture' ORDER BY year)",
         "2017:2190 2018:310"},
        {"SELECT group_concat(year || ':' || last_seq, ' ') FROM document_counters WHERE doc_type "
         "= 'proforma'",
         "2017:400"},
        {"SELECT COUNT(DISTINCT numero) = COUNT(*) FROM factures", "1"},
        {"SELECT client_type || ' ' || (nif <> '') FROM factures WHERE id = 4", "entreprise 1"},
        {"SELECT client_type || ' ' || (nif <> '') FROM factures WHERE id = 5", "particulier 0"},
        // Every line names a live good or part at its price.
        {"SELECT COUNT(*) FROM factures f, json_each(f.items_json) l WHERE NOT EXISTS (SELECT 1 "
         "FROM goods g WHERE json_extract(l.value, '$.sourceKind') = 'goods' AND g.id = "
         "json_extract(l.value, '$.sourceId') AND g.sell_price = json_extract(l.value, "
         "'$.unitPrice')) AND NOT EXISTS (SELECT 1 FROM parts p WHERE json_extract(l.value, "
         "'$.sourceKind') = 'part' AND p.id = json_extract(l.value, '$.sourceId') AND "
         "p.sell_price = json_extract(l.value, '$.unitPrice'))",
         "0"},
        {"SELECT COUNT(*) FROM factures WHERE status = 'payee' AND deleted_at = '' AND "
         "payment_cash_id = 0",
         "0"},
        {"SELECT COUNT(*) FROM factures f JOIN manual_cash m ON m.id = f.payment_cash_id WHERE "
         "m.amount = f.total AND m.date = f.date AND m.deleted_at = '' AND m.entry_type = 'دخول' "
         "AND m.category = 'مبيعات' AND m.label = 'تحصيل فاتورة — ' || f.client",
         std::to_string(ws.row_count("factures", "status = 'payee' AND deleted_at = ''"))},
        {"SELECT COUNT(*) FROM manual_cash WHERE deleted_at <> ''",
         std::to_string(ws.row_count("factures", "status = 'payee' AND deleted_at <> ''"))},
        {"SELECT COUNT(*) FROM factures WHERE status <> 'payee' AND payment_cash_id <> 0", "0"},
        {"SELECT numero FROM proformas WHERE id = 400", "PRO-2017-400"},
    };
    for (const Case& c : cases) {
        // Wraps each query as a scalar subquery and casts it to text, so counts and strings
        // compare alike. Each query must therefore return a single column, and only its first row
        // would be used.
        EXPECT_EQ(ws.query_text(std::string("SELECT CAST((") + c.sql + ") AS TEXT)"), c.expected)
            << c.sql;
    }
}

// The counter's money comes only when asked for, after the repairs' own
// payments, and follows its index.
TEST(Shop, counterPaymentsAndManualMovementsFollowTheirIndex) {
    ShopSize size = kSmallShop;
    size.counter_payments = 100;
    // A multiple of both the three-step and the forty-step pattern seen below, so the shares come
    // out as whole numbers: 40 movements of money out and 3 deleted.
    size.manual_cash = 120;
    // Without invoices, whose paid ones add their own movements.
    size.invoices = 0;
    ShopWorkspace ws(ShopPlan{.size = size});
    ShopSize plain_size = kSmallShop;
    plain_size.invoices = 0;
    ShopWorkspace plain(ShopPlan{.size = plain_size});
    // The number of payments the repairs bring by themselves. The counter's payments come after
    // these, so OFFSET own + 1 in the query below skips counter payment 0 and lands on payment 1.
    const std::int64_t own = plain.row_count("repair_payments");
    // With invoices switched off, nothing else writes movements. The 120 counted below can then
    // come only from the requested size.
    EXPECT_EQ(plain.row_count("manual_cash"), 0);
    struct Case {
        const char* table;
        const char* where;
        std::int64_t rows;
    };
    // Movement i has id i + 1, so the deleted ids 40, 80 and 120 end each round of forty. The
    // empty note in the last case separates withdrawn counter payments from the withdrawn deposits
    // of cancelled tickets.
    const Case cases[] = {
        {"manual_cash", "", 120},
        {"manual_cash", "deleted_at <> ''", 3},  // ids 40, 80 and 120
        {"manual_cash", "entry_type = 'خروج'", 40},
        {"manual_cash", "category = 'Électricité'", 10},
        {"manual_cash", "payment_method = 'CCP' AND payment_account = '0012345678 clé 90'", 40},
        {"repair_payments", "deleted_at <> '' AND note = ''", 2},  // the 50th and the 100th
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ws.row_count(c.table, c.where), c.rows) << c.table << " " << c.where;
    }
    // The counter adds to the repairs' payments and replaces none of them.
    EXPECT_EQ(ws.row_count("repair_payments"), own + 100);
    // Payment 1: repair 8, 600 DZD, 2024-01-02 at 08:00:37, CCP.
    EXPECT_EQ(ws.query_text("SELECT repair_id || ' ' || amount || ' ' || recorded_at || ' ' || "
                            "payment_method FROM repair_payments ORDER BY id LIMIT 1 OFFSET " +
                            std::to_string(own + 1)),
              "8 600.0 2024-01-02T08:00:37+01:00 CCP");
    // Movement 2 (id 3): money out, 300 DZD, on 2024-01-03.
    EXPECT_EQ(ws.query_text("SELECT entry_type || ' ' || label || ' ' || amount || ' ' || date "
                            "FROM manual_cash WHERE id = 3"),
              "خروج شراء قطع غيار 300.0 2024-01-03");
}

}  // namespace
// The staff: badges by the badge rule, and the salary rows only when asked
// for, each payment with its movement after the shop's other movements.
TEST(Shop, employeesCarryBadgesAndSalaryRowsFollowTheirIndex) {
    // This test stands outside the unnamed namespace closed above. ShopWorkspace is still found,
    // because the names of an unnamed namespace are visible in the namespace around it.
    ShopSize size = kSmallShop;
    size.manual_cash = 10;
    size.invoices = 0;
    size.salary_payments = 20;
    size.salary_deductions = 16;
    ShopWorkspace ws(ShopPlan{.size = size});
    // A shop of the default size has no salary payments, so the rows below exist only because the
    // size asked for them.
    EXPECT_EQ(ShopWorkspace().row_count("employee_salary_payments"), 0);
    struct Case {
        const char* table;
        const char* where;
        std::int64_t rows;
    };
    // The badge pads the id to four digits by taking the last four characters of '0000' followed
    // by the id: id 5 gives '00005' and so EMP-0005. The 30 movements are the 10 requested ones
    // and one per salary payment, which is why the salaries are found behind id 10.
    const Case cases[] = {
        {"employees", "badge_code = 'EMP-' || substr('0000' || id, -4)", 5},
        {"employees", "name LIKE 'ياسمينة %' OR name LIKE 'Léa Martin %'", 2},
        {"employee_salary_payments", "", 20},
        {"employee_salary_payments", "deleted_at <> ''", 2},  // j = 9 and 19
        {"employee_salary_payments", "period_month = ''", 7},  // j % 3 == 0
        {"manual_cash", "", 30},
        {"manual_cash", "id > 10 AND category = 'رواتب' AND entry_type = 'خروج'", 20},
        {"employee_salary_deductions", "", 16},
        {"employee_salary_deductions", "deleted_at <> ''", 2},  // j = 7 and 15
    };
    // Deleted rows count in the totals, so 20 payments and 16 deductions include the two withdrawn
    // ones of each.
    for (const Case& c : cases) {
        EXPECT_EQ(ws.row_count(c.table, c.where), c.rows) << c.table << " " << c.where;
    }
    // Every payment points at its own movement, withdrawn with it.
    EXPECT_EQ(ws.query_int("SELECT COUNT(*) FROM employee_salary_payments p JOIN manual_cash m "
                           "ON m.id = p.manual_cash_id AND m.amount = p.amount AND "
                           "m.deleted_at = p.deleted_at AND m.date = p.paid_at"),
              20);
    // Payment 1: employee 2, 5500 DZD on 2024-02-28, for February, "avance".
    EXPECT_EQ(ws.query_text("SELECT p.employee_id || ' ' || p.amount || ' ' || p.paid_at || ' ' "
                            "|| p.period_month || ' ' || p.note || ' ' || m.label FROM "
                            "employee_salary_payments p JOIN manual_cash m ON m.id = "
                            "p.manual_cash_id WHERE p.id = 2"),
              "2 5500.0 2024-02-28 2024-02 avance راتب — ياسمينة 2 — 2024-02");
}

}  // namespace tolvane::shop

namespace tolvane::shop {
namespace {

TEST(Shop, extraSuppliersAndPurchaseOrdersFollowTheirIndex) {
    // Reopening the unnamed namespace in the same translation unit continues the earlier one, so
    // contents and ShopWorkspace are available here without a new declaration.
    ShopSize size = kSmallShop;
    size.extra_suppliers = 60;
    size.purchase_orders = 2500;  // 2017-01-01 to 2018-02-23
    ShopWorkspace ws(ShopPlan{.size = size});
    // The rest of the shop is as a shop without them has it.
    ShopWorkspace plain;
    std::string with = contents(ws);
    std::string without = contents(plain);
    // Cuts the first line, the supplier names, because the extra suppliers change it on purpose.
    // The remaining text starts with the newline itself and covers goods, parts, accounts,
    // invoices, employees, repairs and repair payments.
    with = with.substr(with.find('\n'));
    without = without.substr(without.find('\n'));
    EXPECT_EQ(with, without);
    // contents does not read purchase orders, so their absence from the plain shop is checked
    // separately.
    EXPECT_EQ(plain.row_count("purchase_orders"), 0);
    struct Case {
        const char* sql;
        std::string expected;
    };
    // Extra suppliers follow the first four, so extra 30 has id 34. The three deleted suppliers
    // are the closed one and two extras. Order 9 has supplier id 0 but still a supplier name, as
    // each ninth order does: 2500 / 9 gives 277. The four statuses share the orders evenly, 625
    // each. The stored JSON is compared character by character, so even the two decimals of 625.00
    // count.
    const Case cases[] = {
        {"SELECT '' || COUNT(*) FROM suppliers", "64"},
        {"SELECT '' || COUNT(*) FROM suppliers WHERE deleted_at <> ''", "3"},
        {"SELECT name || '|' || phone || '|' || email || '|' || address || '|' || nif || '|' || rc "
         "FROM suppliers WHERE id = 5",
         "SARL Mobitech 1|0550 000000|achats1@fournisseur.dz|Alger|NIF000000000005|RC-16/5"},
        {"SELECT name || '|' || deleted_at FROM suppliers WHERE id = 34",
         "Import Sahel 30|2025-03-02T09:30:00+01:00"},
        {"SELECT numero || ' ' || date || ' ' || supplier_id || ' ' || supplier || ' ' || "
         "expected_date || ' ' || total || ' ' || status FROM purchase_orders WHERE id = 1",
         "BC-2017-001 2017-01-01 1 Sonelgaz Mobile 2017-01-04 1000.0 brouillon"},
        {"SELECT numero || ' ' || supplier_id || ' ' || supplier || ' [' || expected_date || '] ' "
         "|| total || ' ' || status FROM purchase_orders WHERE id = 9",
         "BC-2017-009 0 Grossiste Tizi 5 [2017-01-05] 3000.0 brouillon"},
        {"SELECT numero || ' ' || date FROM purchase_orders WHERE id = 2191",
         "BC-2018-001 2018-01-01"},
        {"SELECT group_concat(year || ':' || last_seq, ' ') FROM (SELECT * FROM document_counters "
         "WHERE doc_type = 'purchase_order' ORDER BY year)",
         "2017:2190 2018:310"},
        {"SELECT '' || COUNT(*) FROM purchase_orders WHERE deleted_at <> ''", "55"},
        {"SELECT group_concat(status || ':' || n, ' ') FROM (SELECT status, COUNT(*) AS n FROM "
         "purchase_orders GROUP BY status ORDER BY status)",
         "annulee:625 brouillon:625 envoye:625 recu:625"},
        {"SELECT items_json FROM purchase_orders WHERE id = 2",
         R"([{"description":"Lot 2","quantity":2,"unitPrice":625.00}])"},
        {"SELECT '' || COUNT(*) FROM purchase_orders WHERE supplier_id = 0", "277"},
    };
    // The statement itself is the failure message, as the cases differ only in their SQL.
    for (const Case& c : cases) EXPECT_EQ(ws.query_text(c.sql), c.expected) << c.sql;
}

TEST(Shop, goodsReceiptsAreNumberedPerYearAndHoldTheirLines) {
    // Only the receipts are added to the small shop, which makes the plain shop below a fair
    // comparison for everything else.
    ShopSize size = kSmallShop;
    size.inventory_receipts = 2500;  // 2017-01-01 to 2018-02-23
    ShopWorkspace ws(ShopPlan{.size = size});
    // The rest of the shop is as a shop without them has it.
    ShopWorkspace plain;
    std::string with = contents(ws);
    std::string without = contents(plain);
    // Drops the supplier line from both texts in the same way as the purchase order test. The
    // supplier list is therefore not compared here.
    with = with.substr(with.find('\n'));
    without = without.substr(without.find('\n'));
    // The text includes the quantities of goods and parts. Equality thus shows that validated
    // receipts, though they name stock rows, have not raised the generated stock.
    EXPECT_EQ(with, without);
    EXPECT_EQ(plain.row_count("inventory_receipts"), 0);
    struct Case {
        const char* sql;
        std::string expected;
    };
    // Totals use the buying price: receipt 3 costs 3 * 2600 + 1 * 1800 + 2 * 600 = 10800.
    // Validation decides several fields together: a validated receipt has a time, a schema number
    // and a stock id on each line, while the draft with id 4 has an empty time and schema 0. Lines
    // of drafts and cancelled receipts keep stock id 0. The statuses add up to 500 + 500 + 1500 =
    // 2500.
    const Case cases[] = {
        {"SELECT numero || ' ' || date || ' ' || supplier_id || ' ' || supplier || ' ' || total || "
         "' ' || status || ' [' || notes || '] [' || receipt_pdf || '] ' || validated_at || ' ' || "
         "validation_schema FROM inventory_receipts WHERE id = 1",
         "BR-2017-001 2017-01-01 1 Sonelgaz Mobile 14500.0 valide [Livraison 1] [] "
         "2017-01-01 10:00:00 24"},
        {"SELECT numero || ' ' || status || ' [' || receipt_pdf || '] [' || validated_at || '] ' || "
         "validation_schema FROM inventory_receipts WHERE id = 4",
         "BR-2017-004 brouillon [] [] 0"},
        {"SELECT receipt_pdf FROM inventory_receipts WHERE id = 2", "BR-2.pdf"},
        {"SELECT numero || ' ' || date FROM inventory_receipts WHERE id = 2191",
         "BR-2018-001 2018-01-01"},
        {"SELECT group_concat(year || ':' || last_seq, ' ') FROM (SELECT * FROM document_counters "
         "WHERE doc_type = 'inventory_receipt' ORDER BY year)",
         "2017:2190 2018:310"},
        {"SELECT '' || COUNT(*) FROM inventory_receipts WHERE deleted_at <> ''", "62"},
        {"SELECT group_concat(status || ':' || n, ' ') FROM (SELECT status, COUNT(*) AS n FROM "
         "inventory_receipts GROUP BY status ORDER BY status)",
         "annulee:500 brouillon:500 valide:1500"},
        // Receipt 3 (j = 2): three lines, a good, a part, a good; validated,
        // so each names a live stock row.
        {"SELECT items_json FROM inventory_receipts WHERE id = 3",
         R"([{"kind":"good","productName":"Batterie Xiaomi Redmi Note 11","brand":"Xiaomi",)"
         R"("model":"BN5D","category":"ملحقات","stockId":15,"quantity":3,"buyPrice":2600,)"
         R"("sellPrice":3250},{"kind":"part","name":"بطارية هواوي Y9 2019","partType":"بطارية",)"
         R"("compatibleWith":"Huawei Y9 2019","stockId":18,"quantity":1,"buyPrice":1800,)"
         R"("sellPrice":2900},{"kind":"good","productName":"Coque silicone Galaxy S21",)"
         R"("brand":"Samsung","model":"SM-G991","category":"ملحقات","stockId":21,"quantity":2,)"
         R"("buyPrice":600,"sellPrice":750}])"},
        {"SELECT '' || total FROM inventory_receipts WHERE id = 3", "10800.0"},
        // Every total is the sum of its lines, and no validated line lacks
        // a live stock row.
        {"SELECT '' || COUNT(*) FROM inventory_receipts r WHERE abs(total - (SELECT "
         "SUM(json_extract(l.value, '$.quantity') * json_extract(l.value, '$.buyPrice')) FROM "
         "json_each(r.items_json) l)) > 0.001",
         "0"},
        {"SELECT '' || COUNT(*) FROM inventory_receipts r, json_each(r.items_json) l WHERE "
         "r.status = 'valide' AND NOT EXISTS (SELECT 1 FROM goods g WHERE g.id = "
         "json_extract(l.value, '$.stockId') AND g.deleted_at = '' AND json_extract(l.value, "
         "'$.kind') = 'good') AND NOT EXISTS (SELECT 1 FROM parts p WHERE p.id = "
         "json_extract(l.value, '$.stockId') AND p.deleted_at = '' AND json_extract(l.value, "
         "'$.kind') = 'part')",
         "0"},
        {"SELECT '' || COUNT(*) FROM inventory_receipts r, json_each(r.items_json) l WHERE "
         "r.status <> 'valide' AND json_extract(l.value, '$.stockId') <> 0",
         "0"},
    };
    // Expected values are text, so the queries that count join the number to an empty string
    // first, and the totals keep the '.0' that SQLite prints for real numbers.
    for (const Case& c : cases) EXPECT_EQ(ws.query_text(c.sql), c.expected) << c.sql;
}

}  // namespace
}  // namespace tolvane::shop
