#include "support/shop/shop.h"

#include <gtest/gtest.h>

#include <string>

#include "common/pin_hash.h"
#include "support/workspace_fixture.h"

namespace tolvane::shop {
namespace {

using testing::ShopWorkspace;

// What the shop wrote, without the creation times the database stamps.
std::string contents(testing::Workspace& ws) {
    const char* const queries[] = {
        "SELECT group_concat(name, ';') FROM (SELECT name FROM suppliers ORDER BY id)",
        "SELECT group_concat(product_name || '|' || brand || '|' || model || '|' || category || "
        "'|' || quantity || '|' || sell_price || '|' || barcode || '|' || color || '|' || "
        "COALESCE(supplier_id, '-') || '|' || COALESCE(deleted_at, ''), ';') "
        "FROM (SELECT * FROM goods ORDER BY id)",
        "SELECT group_concat(display_name || '|' || login_code || '|' || is_admin || '|' || "
        "active, ';') FROM (SELECT * FROM dashboard_accounts ORDER BY id)",
        "SELECT group_concat(numero || '|' || client || '|' || date || '|' || total || '|' || "
        "status || '|' || COALESCE(deleted_at, ''), ';') FROM (SELECT * FROM factures ORDER BY id)",
        "SELECT group_concat(name || '|' || pay_type, ';') FROM (SELECT * FROM employees "
        "ORDER BY id)",
    };
    std::string out;
    for (const char* sql : queries) out += ws.query_text(sql) + "\n";
    return out;
}

TEST(Shop, smallShopHoldsTheRowsItsSizeSays) {
    ShopWorkspace ws;
    struct Case {
        const char* table;
        const char* where;
        std::int64_t rows;
    };
    const Case cases[] = {
        {"suppliers", "", 3},
        {"goods", "", kSmallShop.goods},
        {"goods", "deleted_at <> ''", 2},  // ids 50 and 100
        {"goods", "supplier_id = 0", 25},
        {"dashboard_accounts", "", 1 + kSmallShop.accounts},
        {"dashboard_accounts", "active = 0", 1},
        {"dashboard_accounts", "is_admin = 1", 2},  // the seeded one and the manager
        {"factures", "", kSmallShop.invoices},
        {"factures", "deleted_at <> ''", 1},
        {"factures", "status = 'payee'", 6},
        {"employees", "pay_type = 'daily'", 3},
        {"employees", "pay_type = 'monthly'", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ws.row_count(c.table, c.where), c.rows) << c.table << " " << c.where;
    }
}

TEST(Shop, rowsFollowTheirIndexAndTheSeed) {
    struct Case {
        std::uint32_t seed;
        std::string first_goods;
        std::string first_account;
        std::string first_client;
    };
    const Case cases[] = {
        {0, "Écran LCD iPhone 13 Pro Max|Apple", "Caisse 1|caisse1", "Karim Benali"},
        {1, "شاشة سامسونج أصلية|سامسونج", "Technicien 1|tech1", "NADIA"},
        {5, "سماعة بلوتوث لاسلكية|Oppo", "Gérante 1|gerante1", "NADIA"},
    };
    for (const Case& c : cases) {
        ShopWorkspace ws({.seed = c.seed, .size = {.goods = 1, .accounts = 1, .invoices = 1}});
        EXPECT_EQ(ws.query_text("SELECT product_name || '|' || brand FROM goods"), c.first_goods)
            << c.seed;
        EXPECT_EQ(ws.query_text("SELECT display_name || '|' || login_code FROM dashboard_accounts "
                                "WHERE id > 1"),
                  c.first_account)
            << c.seed;
        EXPECT_EQ(ws.query_text("SELECT client FROM factures"), c.first_client) << c.seed;
    }
}

TEST(Shop, sameSeedGivesTheSameShopAndAnotherSeedAnotherOne) {
    ShopWorkspace first({.seed = 3});
    ShopWorkspace again({.seed = 3});
    ShopWorkspace other({.seed = 4});
    EXPECT_EQ(contents(first), contents(again));
    EXPECT_NE(contents(first), contents(other));
    EXPECT_EQ(other.row_count("goods"), first.row_count("goods"));
}

TEST(Shop, accountsLogInWithTheShopPin) {
    ShopWorkspace ws({.size = {.accounts = 2}});
    const std::string hash = ws.query_text("SELECT pin_hash FROM dashboard_accounts WHERE id = 3");
    auto right = pin_hash::verify_pin(kShopPin, hash);
    ASSERT_TRUE(right.ok()) << right.error().message;
    EXPECT_TRUE(*right);
    auto wrong = pin_hash::verify_pin("0000", hash);
    ASSERT_TRUE(wrong.ok()) << wrong.error().message;
    EXPECT_FALSE(*wrong);
}

TEST(Shop, aFailedFillLeavesNothingOfItself) {
    ShopWorkspace ws;
    const std::string before = contents(ws);
    // The same accounts again break the unique login codes, after the
    // suppliers and goods of the second pass were written.
    auto again = fill_shop(ws.db(), ws.plan());
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message,
              "accounts: UNIQUE constraint failed: dashboard_accounts.login_code");
    EXPECT_EQ(contents(ws), before);
    EXPECT_FALSE(ws.db().in_transaction());
}

}  // namespace
}  // namespace tolvane::shop
