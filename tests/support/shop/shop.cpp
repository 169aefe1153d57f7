#include "support/shop/shop.h"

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

Status<> fill_suppliers(db::Connection& db) {
    return insert_rows<1>(db, "suppliers", "INSERT INTO suppliers (name) VALUES (?1)",
                          static_cast<int>(std::size(kSupplierNames)),
                          [](int i, Row<1>& row) { row.values[0] = kSupplierNames[i]; });
}

const char* const kCategories[] = {"Téléphone", "Accessoire", "Pièce", "حاسوب"};
const char* const kColors[] = {"Noir", "أزرق", "Blanc", "ذهبي", ""};
const char* const kStorages[] = {"64 Go", "128 Go", "٢٥٦ جيجا", "512 Go", ""};

Status<> fill_goods(db::Connection& db, const ShopPlan& plan) {
    const std::uint32_t seed = plan.seed;
    auto filled = insert_rows<17>(
        db, "goods",
        "INSERT INTO goods (product_name, brand, model, category, quantity, buy_price, "
        "sell_price, barcode, imei, status, color, ram, storage, cpu, gpu, date, "
        "supplier_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
        "?15, ?16, ?17)",
        plan.size.goods, [seed](int i, Row<17>& row) {
            const std::size_t k = static_cast<std::size_t>(i) + seed;
            row.texts[0] = "M" + std::to_string(1000 + (i * 37) % 9000);
            row.texts[1] = i % 3 == 0 ? "" : "613" + std::to_string(100000 + i);
            row.texts[2] = i % 2 == 0 ? "35" + std::to_string(1000000000000LL + i) : "";
            row.texts[3] = std::to_string(2 << (i % 4)) + " Go";
            char date[16];
            std::snprintf(date, sizeof date, "2025-%02d-15", i % 12 + 1);
            row.texts[4] = date;
            row.values[0] = pick(kGoodsNames, i, seed);
            row.values[1] = pick(kGoodsBrands, i, seed);
            row.values[2] = std::string_view(row.texts[0]);
            row.values[3] = std::string_view(kCategories[k % 4]);
            row.values[4] = static_cast<std::int64_t>(i % 9);
            row.values[5] = static_cast<double>(1000 + i % 500);
            row.values[6] = static_cast<double>(1500 + i % 700);
            row.values[7] = std::string_view(row.texts[1]);
            row.values[8] = std::string_view(row.texts[2]);
            row.values[9] = std::string_view(i % 9 == 0 ? "نفد" : "متوفر");
            row.values[10] = std::string_view(kColors[k % 5]);
            row.values[11] = std::string_view(row.texts[3]);
            row.values[12] = std::string_view(kStorages[k % 5]);
            row.values[13] = std::string_view(i % 4 == 3 ? "Intel Core i5" : "");
            row.values[14] = std::string_view("");
            row.values[15] = std::string_view(row.texts[4]);
            row.values[16] = static_cast<std::int64_t>(i % 4);  // 0: no supplier
        });
    if (!filled) return filled;
    // A few deleted rows, as a shop has.
    return exec(db, "goods",
                "UPDATE goods SET deleted_at = '2025-06-01T10:00:00+01:00' WHERE id % 50 = 0");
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

Status<> fill_shop(db::Connection& connection, const ShopPlan& plan) {
    auto tx = db::Transaction::begin_immediate(connection);
    if (!tx) return failed("transaction", std::move(tx).error());
    for (auto step : {+[](db::Connection&db, const ShopPlan&) { return fill_suppliers(db); },
                      &fill_goods, &fill_accounts, &fill_invoices, &fill_employees}) {
        if (auto done = step(connection, plan); !done) return done;
    }
    if (auto committed = tx->commit(); !committed) {
        return failed("commit", std::move(committed).error());
    }
    return ok_status();
}

}  // namespace tolvane::shop
