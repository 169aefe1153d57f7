#include "workspace/parts/parts.h"

#include <algorithm>
#include <optional>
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
using db::SqlValue;

// ---- statements ----

const std::string kGetRowSql = "SELECT " + std::string(kPartSingleSelect) +
                               " FROM parts WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kInsertSql =
    "INSERT INTO parts (name, compatible_with, part_type, location, quantity, buy_price, "
    "sell_price, barcode, supplier_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

constexpr std::string_view kUpdateSql =
    "UPDATE parts SET name = ?1, compatible_with = ?2, part_type = ?3, location = ?4, "
    "buy_price = ?5, sell_price = ?6, barcode = ?7, supplier_id = ?8, "
    "row_version = row_version + 1 "
    "WHERE id = ?9 AND COALESCE(deleted_at, '') = '' AND row_version = ?10";

constexpr std::string_view kLiveProbeSql =
    "SELECT 1 FROM parts WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kStockSql = "SELECT quantity FROM parts WHERE id = ?1";

constexpr std::string_view kLiveStockSql =
    "SELECT quantity FROM parts WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kQuantityByDifferenceSql =
    "UPDATE parts SET quantity = MAX(0, quantity + ?1) WHERE id = ?2";

constexpr std::string_view kQuantityAbsoluteSql = "UPDATE parts SET quantity = ?1 WHERE id = ?2";

constexpr std::string_view kDeleteSql =
    "UPDATE parts SET deleted_at = ?1 WHERE id = ?2 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kRestockSql =
    "UPDATE parts SET quantity = quantity + ?1, "
    "supplier_id = CASE WHEN ?2 > 0 THEN ?2 ELSE supplier_id END, "
    "buy_price = CASE WHEN buy_price <= 0 AND ?3 > 0 THEN ?3 ELSE buy_price END, "
    "sell_price = CASE WHEN sell_price <= 0 AND ?4 > 0 THEN ?4 ELSE sell_price END "
    "WHERE id = ?5 AND COALESCE(deleted_at, '') = ''";

// ---- values as stored ----

// The values a write stores for a received part.
struct StoredPart {
    std::string name;
    std::string compatible_with;
    std::string type;
    std::string location;
    std::int64_t quantity = 0;
    double buy_price = 0;
    double sell_price = 0;
    std::string barcode;
    std::int64_t supplier_id = 0;
};

std::string trimmed_or_dash(std::string_view text) {
    std::string_view trimmed = trim_white_space(text);
    return trimmed.empty() ? std::string("-") : std::string(trimmed);
}

StoredPart stored_values(const PartItemDto& part) {
    StoredPart out;
    out.name = std::string(trim_white_space(part.name));
    out.compatible_with = trimmed_or_dash(part.compatible_with);
    out.type = std::string(trim_white_space(part.type));
    out.location = std::string(trim_white_space(part.location));
    out.quantity = std::max<std::int64_t>(part.quantity, 0);
    out.buy_price = std::max(part.buy_price, 0.0);
    out.sell_price = std::max(part.sell_price, 0.0);
    out.barcode = trimmed_or_dash(part.barcode);
    out.supplier_id = std::max<std::int64_t>(part.supplier_id, 0);
    return out;
}

// "qte={} achat={} vente={}": the quantity as received raised to 0, the
// prices as received.
std::string update_audit_details(const PartItemDto& part) {
    return "qte=" + std::to_string(std::max<std::int64_t>(part.quantity, 0)) +
           " achat=" + stock_audit_number(part.buy_price) +
           " vente=" + stock_audit_number(part.sell_price);
}

// The stock of the row; a stored value that is not an integer fails.
Result<std::int64_t, CommandError> read_stock(Connection& connection, std::int64_t id) {
    const SqlValue params[] = {id};
    return lift(db::query_int64(connection, kStockSql, params));
}

// ---- the edit ----

Result<PartItemDto, CommandError> edit_part(Connection& connection, const PartItemDto& part) {
    const StoredPart v = stored_values(part);
    return db::in_write_transaction(connection, [&]() -> Result<PartItemDto, CommandError> {
        const SqlValue update[] = {std::string_view(v.name),
                                   std::string_view(v.compatible_with),
                                   std::string_view(v.type),
                                   std::string_view(v.location),
                                   v.buy_price,
                                   v.sell_price,
                                   std::string_view(v.barcode),
                                   v.supplier_id,
                                   part.id,
                                   part.row_version};
        TV_CHECK(lift(db::execute(connection, kUpdateSql, update)));
        if (connection.changes() == 0) {
            return db::conflict_or_gone(connection, kLiveProbeSql, part.id, kPartConflict,
                                        kPartNotFound);
        }

        if (part.expected_quantity) {
            const std::int64_t difference =
                v.quantity - std::max<std::int64_t>(*part.expected_quantity, 0);
            TV_TRY(stock, read_stock(connection, part.id));
            if (!checked_stock_add(stock, difference)) {
                return refusal(kStockQuantityOutOfRange);
            }
            const SqlValue params[] = {difference, part.id};
            TV_CHECK(lift(db::execute(connection, kQuantityByDifferenceSql, params)));
        } else {
            const SqlValue params[] = {v.quantity, part.id};
            TV_CHECK(lift(db::execute(connection, kQuantityAbsoluteSql, params)));
        }

        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Update, db::AuditEntity::Part,
                                      part.id, update_audit_details(part)));
        return part_get_row(connection, part.id);
    });
}

}  // namespace

// ---- operations ----

Result<PartItemDto, CommandError> part_get_row(Connection& connection, std::int64_t id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kGetRowSql)));
    const SqlValue params[] = {id};
    TV_TRY(row, lift(db::query_optional<PartItemDto>(stmt, params, &part_item_from_row)));
    if (!row) return to_command_error(db::no_rows_error());
    return std::move(*row);
}

Result<std::int64_t, CommandError> part_insert(Connection& connection, const PartItemDto& part) {
    const StoredPart v = stored_values(part);
    const SqlValue params[] = {std::string_view(v.name),
                               std::string_view(v.compatible_with),
                               std::string_view(v.type),
                               std::string_view(v.location),
                               v.quantity,
                               v.buy_price,
                               v.sell_price,
                               std::string_view(v.barcode),
                               v.supplier_id};
    TV_CHECK(lift(db::execute(connection, kInsertSql, params)));
    return connection.last_insert_rowid();
}

Status<CommandError> part_restock(Connection& connection, std::int64_t id, std::int64_t quantity,
                                  std::int64_t supplier_id, double buy_price, double sell_price) {
    const std::int64_t added = std::max<std::int64_t>(quantity, 0);
    const std::int64_t supplier = std::max<std::int64_t>(supplier_id, 0);
    const double buy = std::max(buy_price, 0.0);
    const double sell = std::max(sell_price, 0.0);

    // The stock is read first so that a sum beyond the 64-bit range is
    // refused instead of being stored as a real.
    TV_TRY(stock_stmt, lift(connection.prepare(kLiveStockSql)));
    const SqlValue id_param[] = {id};
    TV_TRY(stock, lift(db::query_optional<std::int64_t>(
                      stock_stmt, id_param,
                      [](const db::Statement& row) { return row.column_int64(0); })));
    if (!stock) return refusal(kPartRestockNotFound);
    if (!checked_stock_add(*stock, added)) return refusal(kStockQuantityOutOfRange);

    const SqlValue params[] = {added, supplier, buy, sell, id};
    TV_CHECK(lift(db::execute(connection, kRestockSql, params)));
    if (connection.changes() == 0) return refusal(kPartRestockNotFound);
    return Unit{};
}

// ---- commands ----

Result<PartItemDto, CommandError> part_upsert(Connection& connection, PartItemDto part) {
    if (part.id > 0) return edit_part(connection, part);
    // The insert and its read-back commit together: a failed read-back
    // leaves no part behind that a retry would store a second time.
    return db::in_write_transaction(connection, [&]() -> Result<PartItemDto, CommandError> {
        TV_TRY(id, part_insert(connection, part));
        return part_get_row(connection, id);
    });
}

Status<CommandError> part_delete(Connection& connection, std::int64_t id) {
    const std::string now = db::local_rfc3339(clock::now());
    const SqlValue params[] = {std::string_view(now), id};
    TV_CHECK(lift(db::execute(connection, kDeleteSql, params)));
    if (connection.changes() == 0) return refusal(kPartNotFound);
    TV_CHECK(
        db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Part, id, ""));
    return Unit{};
}

}  // namespace tolvane::workspace
