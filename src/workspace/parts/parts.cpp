/*
 * Reads, inserts, edits, restocks and soft-deletes parts, leaving quantity changes on stored parts
 * to the shared stock functions. `part_upsert` sends an id above 0 to `edit_part` and inserts
 * otherwise; both paths return the row as read back inside their transaction. An edit first passes
 * the row version test, then adjusts the stock, then writes its audit entry.
 */
#include "workspace/parts/parts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/parts/parts_stock.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::NamedValues;
using db::SqlValue;

// ---- statements ----

const std::string kGetRowSql =
    "SELECT " + db::select_list<PartItemDto>() + " FROM parts WHERE id = ?1 AND " TV_LIVE_ROW;

// The stock is the stock writes' (stock_writes.h).
const std::string kUpdateSql = "UPDATE parts SET " + db::update_assignments<PartItemDto>() +
                               ", row_version = row_version + 1 WHERE id = :id "
                               "AND " TV_LIVE_ROW " AND row_version = :row_version";

// Used when a versioned update matches nothing, to tell an outdated version from a part that is
// gone.
constexpr std::string_view kLiveProbeSql = "SELECT 1 FROM parts WHERE id = ?1 AND " TV_LIVE_ROW;

constexpr std::string_view kDeleteSql =
    "UPDATE parts SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

// "qte={} achat={} vente={}": the quantity as received raised to 0, the
// prices as received.
std::string update_audit_details(const PartItemDto& part) {
    // The explicit template argument gives the quantity and the literal 0 one common type. A
    // quantity of -3 is logged as "qte=0".
    return "qte=" + std::to_string(std::max<std::int64_t>(part.quantity, 0)) +
           " achat=" + stock_audit_number(part.buy_price) +
           " vente=" + stock_audit_number(part.sell_price);
}

// ---- the edit ----

Result<PartItemDto, CommandError> edit_part(Connection& connection, const PartItemDto& part) {
    return db::in_write_transaction(connection, [&]() -> Result<PartItemDto, CommandError> {
        // The names produced here must pair with the assignments in `kUpdateSql`; the id and
        // version are added by hand because they belong to its WHERE clause.
        NamedValues values = db::update_values(part);
        values.push_back({"id", part.id});
        values.push_back({"row_version", part.row_version});
        // Goes first so that an outdated edit is refused before the stock is touched.
        TV_TRY(changed, lift(db::execute_named(connection, kUpdateSql, values)));
        if (changed == 0) {
            return db::conflict_or_gone(connection, kLiveProbeSql, part.id, kPartConflict,
                                        kPartNotFound);
        }
        // The quantity takes its own route, together with the quantity the caller expected to
        // find. A failure here also rolls back the field changes above.
        TV_CHECK(stock_edit_quantity(connection, kPartsStock, part.id, part.quantity,
                                     part.expected_quantity));
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Update, db::AuditEntity::Part,
                                      part.id, update_audit_details(part)));
        // Read again rather than returning `part`, whose row version is now one behind.
        return part_get_row(connection, part.id);
    });
}

}  // namespace

// ---- operations ----

Result<PartItemDto, CommandError> part_get_row(Connection& connection, std::int64_t id) {
    const SqlValue by_id[] = {id};
    // The statement matches live rows only, so a soft-deleted part cannot be fetched by its id.
    return lift(db::query_row<PartItemDto>(connection, kGetRowSql, by_id));
}

// Opens no transaction, so a caller can join it with other writes, as `part_upsert` does.
Result<std::int64_t, CommandError> part_insert(Connection& connection, const PartItemDto& part) {
    TV_CHECK(lift(
        db::execute_named(connection, db::insert_sql<PartItemDto>(), db::insert_values(part))));
    return connection.last_insert_rowid();
}

Status<CommandError> part_restock(Connection& connection, std::int64_t id, std::int64_t quantity,
                                  std::int64_t supplier_id, double buy_price, double sell_price) {
    // `kPartsStock` tells the shared stock code to work on parts.
    return stock_restock(connection, kPartsStock, id, quantity, supplier_id, buy_price, sell_price);
}

// ---- commands ----

Result<PartItemDto, CommandError> part_upsert(Connection& connection, PartItemDto part) {
    // Branches before a transaction is opened, because `edit_part` starts its own.
    if (part.id > 0) return edit_part(connection, part);
    // The insert and its read-back commit together: a failed read-back
    // leaves no part behind that a retry would store a second time.
    return db::in_write_transaction(connection, [&]() -> Result<PartItemDto, CommandError> {
        TV_TRY(id, part_insert(connection, part));
        return part_get_row(connection, id);
    });
}

Status<CommandError> part_delete(Connection& connection, std::int64_t id) {
    const NamedValues values{{"deleted_at", db::local_rfc3339(clock::now())}, {"id", id}};
    TV_TRY(changed, lift(db::execute_named(connection, kDeleteSql, values)));
    // Deleting the same part twice ends here, leaving the first deletion time in place and adding
    // no second audit entry.
    if (changed == 0) return refusal(kPartNotFound);
    TV_CHECK(
        db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Part, id, ""));
    return Unit{};
}

}  // namespace tolvane::workspace
