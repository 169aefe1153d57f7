#include "workspace/goods/goods.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::DbResult;
using db::SqlValue;

constexpr std::string_view kGetRowSql = "WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kInsertSql =
    "INSERT INTO goods (product_name, brand, model, category, quantity, buy_price, sell_price, "
    "barcode, imei, status, color, ram, storage, cpu, gpu, battery_health, date, supplier_id) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";

constexpr std::string_view kMainUpdateSql =
    "UPDATE goods SET product_name = ?1, brand = ?2, model = ?3, category = ?4, buy_price = ?5, "
    "sell_price = ?6, barcode = ?7, imei = ?8, color = ?9, ram = ?10, storage = ?11, cpu = ?12, "
    "gpu = ?13, battery_health = ?14, date = ?15, supplier_id = ?16, "
    "row_version = row_version + 1 "
    "WHERE id = ?17 AND COALESCE(deleted_at, '') = '' AND row_version = ?18";

constexpr std::string_view kLiveProbeSql =
    "SELECT 1 FROM goods WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";
constexpr std::string_view kStockSql = "SELECT quantity FROM goods WHERE id = ?1";
constexpr std::string_view kLiveStockSql =
    "SELECT quantity FROM goods WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";
constexpr std::string_view kQuantityByDifferenceSql =
    "UPDATE goods SET quantity = MAX(0, quantity + ?1) WHERE id = ?2";
constexpr std::string_view kQuantityAbsoluteSql = "UPDATE goods SET quantity = ?1 WHERE id = ?2";
constexpr std::string_view kStatusSql = "UPDATE goods SET status = ?1 WHERE id = ?2";

constexpr std::string_view kDeleteSql =
    "UPDATE goods SET deleted_at = ?1 WHERE id = ?2 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kRestockSql =
    "UPDATE goods SET quantity = quantity + ?1, "
    "supplier_id = CASE WHEN ?2 > 0 THEN ?2 ELSE supplier_id END, "
    "buy_price = CASE WHEN buy_price <= 0 AND ?3 > 0 THEN ?3 ELSE buy_price END, "
    "sell_price = CASE WHEN sell_price <= 0 AND ?4 > 0 THEN ?4 ELSE sell_price END "
    "WHERE id = ?5 AND COALESCE(deleted_at, '') = ''";

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// The texts of a received good as they are stored.
struct StoredTexts {
    std::string product_name;
    std::string brand;
    std::string model;
    std::string category;
    std::string barcode;
    std::string imei;
    std::string color;
    std::string ram;
    std::string storage;
    std::string cpu;
    std::string gpu;
    std::string battery_health;
    std::string date;
};

StoredTexts stored_texts(const GoodsItemDto& good) {
    return StoredTexts{trimmed(good.product_name), trimmed(good.brand),
                       trimmed(good.model),        goods_category_normalize(good.category),
                       trimmed(good.barcode),      trimmed(good.imei),
                       trimmed(good.color),        trimmed(good.ram),
                       trimmed(good.storage),      trimmed(good.cpu),
                       trimmed(good.gpu),          trimmed(good.battery_health),
                       trimmed(good.date)};
}

// Runs one statement with its parameters; the count of changed rows.
DbResult<std::int64_t> run(Connection& connection, std::string_view sql,
                           std::span<const SqlValue> params) {
    auto stmt = connection.prepare_cached(sql);
    if (!stmt) return std::move(stmt).error();
    if (auto bound = stmt->bind_all(params); !bound) return std::move(bound).error();
    if (auto done = stmt->execute(); !done) return std::move(done).error();
    return connection.changes();
}

DbResult<std::int64_t> query_stock(Connection& connection, std::string_view sql, std::int64_t id) {
    const std::array<SqlValue, 1> params{id};
    return db::query_int64(connection, sql, params);
}

// Reads the stock back and stores the status word of it; the stock.
DbResult<std::int64_t> store_status_of_stock(Connection& connection, std::int64_t id) {
    auto stock = query_stock(connection, kStockSql, id);
    if (!stock) return stock;
    const std::array<SqlValue, 2> params{good_status_for_quantity(*stock), id};
    if (auto set = run(connection, kStatusSql, params); !set) return std::move(set).error();
    return stock;
}

// The edit of an existing good, inside the caller's write transaction.
Result<GoodsItemDto, CommandError> edit_good(Connection& connection, const GoodsItemDto& good,
                                             std::int64_t quantity) {
    const StoredTexts texts = stored_texts(good);
    const std::array<SqlValue, 18> update{texts.product_name,
                                          texts.brand,
                                          texts.model,
                                          texts.category,
                                          std::max(good.buy_price, 0.0),
                                          std::max(good.sell_price, 0.0),
                                          texts.barcode,
                                          texts.imei,
                                          texts.color,
                                          texts.ram,
                                          texts.storage,
                                          texts.cpu,
                                          texts.gpu,
                                          texts.battery_health,
                                          texts.date,
                                          std::max<std::int64_t>(good.supplier_id, 0),
                                          good.id,
                                          good.row_version};
    TV_TRY(changed, lift(run(connection, kMainUpdateSql, update)));
    if (changed == 0) {
        return db::conflict_or_gone(connection, kLiveProbeSql, good.id, kGoodConflict,
                                    kGoodNotFound);
    }

    if (good.expected_quantity) {
        const std::int64_t difference =
            quantity - std::max<std::int64_t>(*good.expected_quantity, 0);
        TV_TRY(stock, lift(query_stock(connection, kStockSql, good.id)));
        if (!checked_stock_add(stock, difference)) {
            return CommandError{std::string(kStockQuantityOutOfRange)};
        }
        const std::array<SqlValue, 2> params{difference, good.id};
        TV_CHECK(lift(run(connection, kQuantityByDifferenceSql, params)));
    } else {
        const std::array<SqlValue, 2> params{quantity, good.id};
        TV_CHECK(lift(run(connection, kQuantityAbsoluteSql, params)));
    }
    TV_TRY(stock, lift(store_status_of_stock(connection, good.id)));

    const std::string details = "qte=" + std::to_string(stock) +
                                " achat=" + stock_audit_number(good.buy_price) +
                                " vente=" + stock_audit_number(good.sell_price);
    TV_CHECK(db::audit_log_append(connection, db::AuditAction::Update, db::AuditEntity::Good,
                                  good.id, details));
    return lift(good_get_row(connection, good.id));
}

}  // namespace

DbResult<GoodsItemDto> good_get_row(Connection& connection, std::int64_t id) {
    static const std::string sql = std::string(kGoodsSingleSelect) + " " + std::string(kGetRowSql);
    auto stmt = connection.prepare_cached(sql);
    if (!stmt) return std::move(stmt).error();
    const std::array<SqlValue, 1> params{id};
    auto row = db::query_optional<GoodsItemDto>(*stmt, params, &goods_item_from_row);
    if (!row) return std::move(row).error();
    if (!*row) return db::no_rows_error();
    return std::move(**row);
}

DbResult<std::int64_t> good_insert(Connection& connection, const GoodsItemDto& good) {
    const StoredTexts texts = stored_texts(good);
    const std::int64_t quantity = std::max<std::int64_t>(good.quantity, 0);
    const std::array<SqlValue, 18> params{texts.product_name,
                                          texts.brand,
                                          texts.model,
                                          texts.category,
                                          quantity,
                                          std::max(good.buy_price, 0.0),
                                          std::max(good.sell_price, 0.0),
                                          texts.barcode,
                                          texts.imei,
                                          good_status_for_quantity(quantity),
                                          texts.color,
                                          texts.ram,
                                          texts.storage,
                                          texts.cpu,
                                          texts.gpu,
                                          texts.battery_health,
                                          texts.date,
                                          std::max<std::int64_t>(good.supplier_id, 0)};
    auto inserted = run(connection, kInsertSql, params);
    if (!inserted) return std::move(inserted).error();
    return connection.last_insert_rowid();
}

Status<CommandError> good_restock(Connection& connection, std::int64_t id, std::int64_t quantity,
                                  std::int64_t supplier_id, double buy_price, double sell_price) {
    const std::int64_t added = std::max<std::int64_t>(quantity, 0);
    auto stmt = connection.prepare_cached(kLiveStockSql);
    if (!stmt) return to_command_error(std::move(stmt).error());
    const std::array<SqlValue, 1> probe{id};
    TV_TRY(stock, lift(db::query_optional<std::int64_t>(
                      *stmt, probe, [](db::Statement& row) { return row.column_int64(0); })));
    if (!stock) return CommandError{std::string(kGoodRestockNotFound)};
    if (!checked_stock_add(*stock, added)) {
        return CommandError{std::string(kStockQuantityOutOfRange)};
    }
    const std::array<SqlValue, 5> params{added, std::max<std::int64_t>(supplier_id, 0),
                                         std::max(buy_price, 0.0), std::max(sell_price, 0.0), id};
    TV_TRY(changed, lift(run(connection, kRestockSql, params)));
    if (changed == 0) return CommandError{std::string(kGoodRestockNotFound)};
    TV_CHECK(lift(store_status_of_stock(connection, id)));
    return Unit{};
}

Result<GoodsItemDto, CommandError> good_get(Connection& connection, std::int64_t id) {
    return lift(good_get_row(connection, id));
}

Result<GoodsItemDto, CommandError> good_upsert(Connection& connection, GoodsItemDto good) {
    const std::int64_t quantity = std::max<std::int64_t>(good.quantity, 0);
    if (good.id <= 0) {
        // The insert and its read-back form one unit: a read-back that
        // fails takes the new row with it, so a retried save cannot store
        // the good twice.
        return db::in_write_transaction(connection, [&]() -> Result<GoodsItemDto, CommandError> {
            TV_TRY(id, lift(good_insert(connection, good)));
            return lift(good_get_row(connection, id));
        });
    }
    return db::in_write_transaction(connection, [&]() -> Result<GoodsItemDto, CommandError> {
        return edit_good(connection, good, quantity);
    });
}

Status<CommandError> good_delete(Connection& connection, std::int64_t id) {
    const std::string stamp = db::local_rfc3339(clock::now());
    const std::array<SqlValue, 2> params{stamp, id};
    TV_TRY(changed, lift(run(connection, kDeleteSql, params)));
    if (changed == 0) return CommandError{std::string(kGoodNotFound)};
    TV_CHECK(
        db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Good, id, ""));
    return Unit{};
}

}  // namespace tolvane::workspace
