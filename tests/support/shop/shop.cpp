#include "support/shop/shop.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "common/pin_hash.h"

namespace tolvane::shop {
namespace {

template <std::size_t N>
std::string_view pick(const std::string_view (&list)[N], int i, std::uint32_t seed) {
    return list[(static_cast<std::size_t>(i) + seed) % N];
}

Status<> failed(std::string_view kind, db::DbError error) {
    return Failure{std::string(kind) + ": " + db::sql_error_text(std::move(error))};
}

// The values of one row and the texts they point into.
template <std::size_t N>
struct Row {
    std::string texts[5];
    db::SqlValue values[N];
};

// Prepares `sql` and runs it once for each row, whose values `fill(i, row)`
// writes into one row that lives across the whole loop.
template <std::size_t N, class Fill>
Status<> insert_rows(db::Connection& db, std::string_view kind, std::string_view sql, int rows,
                     Fill&& fill) {
    auto insert = db.prepare(sql);
    if (!insert) return failed(kind, std::move(insert).error());
    Row<N> row;
    for (int i = 0; i < rows; ++i) {
        fill(i, row);
        if (auto bound = insert->bind_all(row.values); !bound) {
            return failed(kind, std::move(bound).error());
        }
        if (auto done = insert->execute(); !done) return failed(kind, std::move(done).error());
    }
    return ok_status();
}

Status<> exec(db::Connection& db, std::string_view kind, std::string_view sql) {
    if (auto done = db.exec(sql); !done) return failed(kind, std::move(done).error());
    return ok_status();
}

struct SupplierRow {
    std::string_view name;
    std::string_view phone;
    std::string_view address;
};

Status<> fill_suppliers(db::Connection& db) {
    static_assert(std::size(kSupplierNames) + 1 == kClosedSupplierId);
    const SupplierRow rows[] = {
        {kSupplierNames[0], "0550 12 34 56", "12 rue Hassiba Ben Bouali, Alger"},
        {kSupplierNames[1], "0661 98 76 54", "حي 1200 مسكن، باب الزوار"},
        {kSupplierNames[2], "021 52 41 30", "Centre commercial Bab Ezzouar, local 14"},
        {kClosedSupplierName, "0770 40 11 22", "Boulevard de l'ALN, Oran"},
    };
    auto filled = insert_rows<3>(db, "suppliers",
                                 "INSERT INTO suppliers (name, phone, address) VALUES (?1, ?2, ?3)",
                                 static_cast<int>(std::size(rows)), [&rows](int i, Row<3>& row) {
                                     row.values[0] = rows[i].name;
                                     row.values[1] = rows[i].phone;
                                     row.values[2] = rows[i].address;
                                 });
    if (!filled) return filled;
    return exec(db, "suppliers",
                "UPDATE suppliers SET deleted_at = '2025-03-02T09:30:00+01:00' WHERE id = 4");
}

static_assert(std::size(kGoodsModels) == std::size(kGoodsNames));
static_assert(std::size(kGoodsCategories) == std::size(kGoodsNames));
static_assert(std::size(kGoodsBuyPrices) == std::size(kGoodsNames));
static_assert(std::size(kPartTypes) == std::size(kPartNames));
static_assert(std::size(kPartFits) == std::size(kPartNames));
static_assert(std::size(kPartBuyPrices) == std::size(kPartNames));

const char* const kColors[] = {"Noir", "أزرق", "Blanc", "ذهبي", ""};
const char* const kPhoneRam[] = {"4 Go", "6 Go", "8 Go", "٨ جيجا"};
const char* const kStorages[] = {"64 Go", "128 Go", "٢٥٦ جيجا", "512 Go", ""};

// `prefix` (12 digits with `i`) and the EAN-13 check digit.
std::string ean13(std::string_view prefix, int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.4s%08d", prefix.data(), i % 100000000);
    int sum = 0;
    for (int d = 0; d < 12; ++d) sum += (digits[d] - '0') * (d % 2 == 0 ? 1 : 3);
    return std::string(digits, 12) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Days since 1970-01-01 as "%Y-%m-%d" (the proleptic Gregorian calendar).
std::string civil_date(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

std::string percent(int value) { return std::to_string(value) + "%"; }

// The characteristics of goods row i of kind n: colour, memory, storage,
// processor, graphics chip, battery health (texts[3] holds a battery figure).
void fill_characteristics(int i, std::size_t n, std::size_t k, Row<20>& row) {
    std::string_view category = kGoodsCategories[n];
    std::string_view color, ram, storage, cpu, gpu;
    row.texts[3].clear();
    if (category == kCategoryPhone) {
        color = kColors[k % 5];
        ram = kPhoneRam[k % 4];
        storage = kStorages[k % 5];
        // A used phone has its battery measured; a new one is left blank.
        if (i % 2 == 0) row.texts[3] = percent(80 + i % 21);
    } else if (category == kCategoryLaptop) {
        color = "Gris argent";
        ram = i % 2 == 0 ? "8 Go" : "16 Go";
        storage = i % 2 == 0 ? "256 Go SSD" : "512 Go SSD";
        cpu = i % 2 == 0 ? "Intel Core i5-8365U" : "Intel Core i7-8665U";
        gpu = "Intel UHD 620";
        row.texts[3] = percent(70 + i % 31);
    } else if (category == kCategoryGraphicsCard) {
        ram = n % 2 == 0 ? "12 Go GDDR6" : "8 Go GDDR6";
        gpu = n % 2 == 0 ? "GeForce RTX 3060" : "Radeon RX 6600";
    } else if (n == 4 || n == 5) {
        color = kColors[k % 5];  // cases and headsets come in colours
    }
    row.values[10] = color;
    row.values[11] = ram;
    row.values[12] = storage;
    row.values[13] = cpu;
    row.values[14] = gpu;
    row.values[15] = std::string_view(row.texts[3]);
}

Status<> fill_goods(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto filled = insert_rows<20>(
        db, "goods",
        "INSERT INTO goods (product_name, brand, model, category, quantity, buy_price, "
        "sell_price, barcode, imei, status, color, ram, storage, cpu, gpu, battery_health, date, "
        "supplier_id, supplier_receipt_pdf, row_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)",
        plan.size.goods, [seed](int i, Row<20>& row) {
            const std::size_t k = static_cast<std::size_t>(i) + seed;
            const std::size_t n = k % std::size(kGoodsNames);
            const std::string_view category = kGoodsCategories[n];
            const std::int64_t quantity = i % 9;
            const std::int64_t supplier = i % 4;  // 0: no supplier
            const double buy = kGoodsBuyPrices[n] + 50.0 * (i % 5);
            row.texts[0] = i % 3 == 0 ? "" : goods_barcode(i);
            row.texts[1] = category == kCategoryPhone ? goods_imei(i) : "";
            row.texts[2] = stock_date(i);
            row.texts[4] = supplier > 0 && i % 7 == 1 ? "BR-" + std::to_string(i + 1) + ".pdf" : "";
            row.values[0] = kGoodsNames[n];
            row.values[1] = pick(kGoodsBrands, i, seed);
            row.values[2] = kGoodsModels[n];
            row.values[3] = i % 10 == 7 ? legacy_goods_category(i, category) : category;
            row.values[4] = quantity;
            row.values[5] = i % 11 == 3 ? buy + 0.5 : buy;
            row.values[6] = sale_price(buy, 0.25);
            row.values[7] = std::string_view(row.texts[0]);
            row.values[8] = std::string_view(row.texts[1]);
            row.values[9] = goods_status_word(quantity);
            fill_characteristics(i, n, k, row);
            row.values[16] = std::string_view(row.texts[2]);
            row.values[17] = supplier;
            row.values[18] = std::string_view(row.texts[4]);
            row.values[19] = static_cast<std::int64_t>(i % 3);
        });
    if (!filled) return filled;
    // A few deleted rows, as a shop has.
    return exec(db, "goods",
                "UPDATE goods SET deleted_at = '2025-06-01T10:00:00+01:00' WHERE id % 50 = 0");
}

Status<> fill_parts(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto filled = insert_rows<11>(
        db, "parts",
        "INSERT INTO parts (name, compatible_with, part_type, location, quantity, buy_price, "
        "sell_price, barcode, supplier_id, supplier_receipt_pdf, row_version) VALUES (?1, ?2, ?3, "
        "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
        plan.size.parts, [seed](int i, Row<11>& row) {
            const std::size_t n = (static_cast<std::size_t>(i) + seed) % std::size(kPartNames);
            const std::int64_t supplier = i % 5;  // 0: none, 4: the closed supplier
            const double buy = kPartBuyPrices[n] + 25.0 * (i % 4);
            row.texts[0] = i % 4 == 0 ? "-" : i % 4 == 1 ? "" : part_barcode(i);
            row.texts[1] =
                supplier > 0 && i % 6 == 1 ? "BR-P" + std::to_string(i + 1) + ".pdf" : "";
            row.values[0] = kPartNames[n];
            row.values[1] = kPartFits[n];
            row.values[2] = kPartTypes[n];
            row.values[3] = pick(kPartLocations, i, seed);
            row.values[4] = static_cast<std::int64_t>(i % 13 == 5 ? 40 : i % 7);
            row.values[5] = buy;
            row.values[6] = sale_price(buy, 0.6);
            row.values[7] = std::string_view(row.texts[0]);
            row.values[8] = supplier;
            row.values[9] = std::string_view(row.texts[1]);
            row.values[10] = static_cast<std::int64_t>(i % 2);
        });
    if (!filled) return filled;
    return exec(db, "parts",
                "UPDATE parts SET deleted_at = '2025-05-20T16:45:00+01:00' WHERE id % 40 = 0");
}

// One bcrypt hash of the shop's PIN for the whole process: each costs a
// quarter of a second.
Result<std::string> shop_pin_hash() {
    static const Result<std::string> hash = pin_hash::hash_pin(kShopPin);
    return hash;
}

Status<> fill_accounts(db::Connection& db, const ShopPlan& plan) {
    if (plan.size.accounts == 0) return ok_status();
    auto hash = shop_pin_hash();
    if (!hash) return Failure{"accounts: " + hash.error().message};
    const std::string& pin_hash = *hash;
    const std::uint32_t seed = plan.seed;
    return insert_rows<5>(
        db, "accounts",
        "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, is_admin, active) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        plan.size.accounts, [&pin_hash, seed](int i, Row<5>& row) {
            const AccountRole& role =
                kAccountRoles[(static_cast<std::size_t>(i) + seed) % std::size(kAccountRoles)];
            row.texts[0] = std::string(role.name) + " " + std::to_string(i + 1);
            row.texts[1] = std::string(role.code) + std::to_string(i + 1);
            row.values[0] = std::string_view(row.texts[0]);
            row.values[1] = std::string_view(row.texts[1]);
            row.values[2] = std::string_view(pin_hash);
            row.values[3] = std::int64_t{role.admin ? 1 : 0};
            row.values[4] = std::int64_t{i % 3 == 2 ? 0 : 1};
        });
}

Status<> fill_invoices(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto filled = insert_rows<5>(
        db, "invoices",
        "INSERT INTO factures (numero, client, date, total, status) VALUES (?1, ?2, ?3, ?4, ?5)",
        plan.size.invoices, [seed](int i, Row<5>& row) {
            char numero[32];
            std::snprintf(numero, sizeof numero, "FAC-2025-%03d", i + 1);
            char date[16];
            std::snprintf(date, sizeof date, "2025-%02d-%02d", i % 12 + 1, i % 28 + 1);
            row.texts[0] = numero;
            row.texts[1] = date;
            row.values[0] = std::string_view(row.texts[0]);
            row.values[1] = pick(kInvoiceClients, i, seed);
            row.values[2] = std::string_view(row.texts[1]);
            row.values[3] = static_cast<double>(100 + 10 * i);
            row.values[4] = std::string_view(i % 5 == 4 ? "payee" : "en_attente");
        });
    if (!filled) return filled;
    return exec(db, "invoices",
                "UPDATE factures SET deleted_at = '2025-06-01T10:00:00+01:00' WHERE id % 25 = 0");
}

Status<> fill_employees(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    return insert_rows<2>(db, "employees", "INSERT INTO employees (name, pay_type) VALUES (?1, ?2)",
                          plan.size.employees, [seed](int i, Row<2>& row) {
                              row.texts[0] = std::string(pick(kEmployeeNames, i, seed)) + " " +
                                             std::to_string(i + 1);
                              row.values[0] = std::string_view(row.texts[0]);
                              row.values[1] = std::string_view(i % 5 >= 3 ? "monthly" : "daily");
                          });
}

}  // namespace

std::string_view goods_status_word(std::int64_t quantity) {
    if (quantity <= 0) return "نفد";
    return quantity <= 2 ? "كمية منخفضة" : "متوفر";
}

std::string_view legacy_goods_category(int i, std::string_view category) {
    if (category == kCategoryPhone) return " هواتف ";
    if (category == kCategoryLaptop) return i % 20 == 7 ? "لاب\u200cتوب" : "لاب توب";
    if (category == kCategoryGraphicsCard) return "كرت الشاشة";
    return category;
}

std::string goods_barcode(int i) { return ean13("6131", i); }
std::string part_barcode(int i) { return ean13("6132", i); }

std::string goods_imei(int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "35%012lld", 209311000000LL + i);
    // Luhn: from the right of the 14 digits, every first, third... doubled.
    int sum = 0;
    for (int d = 13; d >= 0; --d) {
        int v = digits[d] - '0';
        if ((13 - d) % 2 == 0) v = v * 2 > 9 ? v * 2 - 9 : v * 2;
        sum += v;
    }
    return std::string(digits, 14) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

double sale_price(double buy, double margin) { return std::round(buy * (1 + margin) / 50) * 50; }

std::string stock_date(int i) {
    constexpr std::int64_t kFirstDay = 19723;  // 2024-01-01
    return civil_date(kFirstDay + i / 30);
}

Status<> fill_shop(db::Connection& connection, const ShopPlan& plan) {
    auto tx = db::Transaction::begin_immediate(connection);
    if (!tx) return failed("transaction", std::move(tx).error());
    for (auto step : {+[](db::Connection&db, const ShopPlan&) { return fill_suppliers(db); },
                      &fill_goods, &fill_parts, &fill_accounts, &fill_invoices, &fill_employees}) {
        if (auto done = step(connection, plan); !done) return done;
    }
    if (auto committed = tx->commit(); !committed) {
        return failed("commit", std::move(committed).error());
    }
    return ok_status();
}

}  // namespace tolvane::shop
