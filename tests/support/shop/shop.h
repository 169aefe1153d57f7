#pragma once

// The one generated shop of the tests and the benchmarks: suppliers, goods,
// operator accounts, invoices and employees, written into a migrated
// workspace. The same seed and size always give the same rows; the seed
// shifts which name, brand, category, client... each row takes, so two
// seeds give two different shops of the same size. Benchmarks fill it at
// a large size, tests at kSmallShop.
//
// Every row follows from its index (the n-th row of a kind, from 0) by the
// rules written beside each kind below, so a test can tell what a query
// over the shop must find.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::shop {

struct ShopSize {
    // Goods row i: product_name kGoodsNames[(i + seed) % 12], brand
    // kGoodsBrands[(i + seed) % 7], quantity i % 9, supplier i % 4 (0: none);
    // every 50th id deleted.
    int goods = 0;
    // Besides the seeded administrator: account i is "<name> <i + 1>",
    // login code "<code><i + 1>" with the names and codes of kAccountRoles
    // [(i + seed) % 3], PIN kShopPin; every third (i % 3 == 2) inactive.
    int accounts = 0;
    // Invoice i: FAC-2025-<i + 1>, client kInvoiceClients[(i + seed) % 4],
    // total 100 + 10 * i, status payee when i % 5 == 4, else en_attente;
    // every 25th id deleted.
    int invoices = 0;
    // Employee i: kEmployeeNames[(i + seed) % 5] and its number, pay type
    // monthly when i % 5 >= 3, else daily.
    int employees = 0;
};

// A few rows of each kind, for tests.
inline constexpr ShopSize kSmallShop{.goods = 100, .accounts = 3, .invoices = 30, .employees = 5};
// A shop of some years, for benchmarks and volume tests.
inline constexpr ShopSize kLargeShop{
    .goods = 20000, .accounts = 12, .invoices = 5000, .employees = 40};

// The three suppliers every shop has (ids 1 to 3).
inline constexpr std::string_view kSupplierNames[] = {"Sonelgaz Mobile", "مؤسسة النور للهواتف",
                                                      "Électro Bab Ezzouar"};
inline constexpr std::string_view kGoodsNames[] = {
    "Écran LCD iPhone 13 Pro Max", "شاشة سامسونج أصلية",        "Batterie Xiaomi Redmi Note 11",
    "كابل شحن تايب سي ١ متر",      "Coque silicone Galaxy S21", "سماعة بلوتوث لاسلكية",
    "Chargeur rapide 25W USB-C",   "Vitre arrière Huawei P30",  "iPhone 12 reconditionné",
    "Samsung Galaxy A52",          "هاتف أوبو رينو ٨",          "PC portable HP EliteBook",
};
inline constexpr std::string_view kGoodsBrands[] = {"Apple",   "سامسونج", "Xiaomi", "هواوي",
                                                    "Samsung", "Oppo",    "HP"};
struct AccountRole {
    std::string_view name;
    std::string_view code;
    bool admin;
};
inline constexpr AccountRole kAccountRoles[] = {
    {"Caisse", "caisse", false}, {"Technicien", "tech", false}, {"Gérante", "gerante", true}};
inline constexpr std::string_view kInvoiceClients[] = {"Karim Benali", "NADIA", "élodie",
                                                       "شركة الأمل"};
inline constexpr std::string_view kEmployeeNames[] = {"Samir", "Yasmine", "Omar", "Lina", "Rachid"};

// The PIN of every generated account.
inline constexpr std::string_view kShopPin = "2580";

struct ShopPlan {
    std::uint32_t seed = 0;
    ShopSize size = kSmallShop;
};

// Writes the shop into `connection` (a migrated workspace holding no
// business rows yet) in one write transaction: all or nothing. A failure
// is the engine's text, naming the kind of row.
Status<> fill_shop(db::Connection& connection, const ShopPlan& plan);

}  // namespace tolvane::shop
