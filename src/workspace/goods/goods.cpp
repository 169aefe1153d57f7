/*
 * Reads, inserts, edits, restocks and withdraws goods, each write touching live rows only. A save
 * chooses between insert and edit by the id and holds one write transaction from the first write
 * to the read-back that becomes the reply. An edit runs in a fixed order: the row under its
 * version, then the stock, then the audit entry, then the read-back. A failure at one step ends
 * the edit there and the error goes back to the transaction wrapper.
 */
#include "workspace/goods/goods.h"

#include <string>
#include <utility>

#include "common/clock.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::DbResult;
using db::NamedValues;
using db::SqlValue;

const std::string kGetRowSql =
    "SELECT " + db::select_list<GoodsItemDto>() + " FROM goods WHERE id = ?1 AND " TV_LIVE_ROW;

// The stock and the status word are the stock writes' (stock_writes.h).
const std::string kUpdateSql = "UPDATE goods SET " + db::update_assignments<GoodsItemDto>() +
                               ", row_version = row_version + 1 WHERE id = :id "
                               "AND " TV_LIVE_ROW " AND row_version = :row_version";

// Asked only after an update that changed nothing, to tell a moved row version from a good that is
// gone.
constexpr std::string_view kLiveProbeSql = "SELECT 1 FROM goods WHERE id = ?1 AND " TV_LIVE_ROW;

// The row stays in the table and only gets a stamp; the live-row test keeps a second deletion from
// overwriting the first stamp.
constexpr std::string_view kDeleteSql =
    "UPDATE goods SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

// The edit of an existing good, inside the caller's write transaction.
Result<GoodsItemDto, CommandError> edit_good(Connection& connection, const GoodsItemDto& good) {
    NamedValues values = db::update_values(good);
    values.push_back({"id", good.id});
    values.push_back({"row_version", good.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kUpdateSql, values)));
    // Zero rows means either that the good is not live or that its version differs. The probe
    // decides which of the two refusals the caller gets.
    if (changed == 0) {
        return db::conflict_or_gone(connection, kLiveProbeSql, good.id, kGoodConflict,
                                    kGoodNotFound);
    }
    // Comes after the versioned update, so a stale save is refused before its stock is touched.
    // The update itself leaves quantity and status out, as both columns are written on insert
    // only.
    TV_TRY(stock, stock_edit_quantity(connection, kGoodsStock, good.id, good.quantity,
                                      good.expected_quantity));

    // Logs the stock returned by the stock write, not `good.quantity`: the two can differ when the
    // edit applies a difference.
    const std::string details = "qte=" + std::to_string(stock) +
                                " achat=" + stock_audit_number(good.buy_price) +
                                " vente=" + stock_audit_number(good.sell_price);
    TV_CHECK(db::audit_log_append(connection, db::AuditAction::Update, db::AuditEntity::Good,
                                  good.id, details));
    // The update raised `row_version`, so the reply must be read again for the screen to hold the
    // version its next save needs.
    return lift(good_get_row(connection, good.id));
}

}  // namespace

DbResult<GoodsItemDto> good_get_row(Connection& connection, std::int64_t id) {
    const SqlValue by_id[] = {id};
    return db::query_row<GoodsItemDto>(connection, kGetRowSql, by_id);
}

DbResult<std::int64_t> good_insert(Connection& connection, const GoodsItemDto& good) {
    auto inserted =
        db::execute_named(connection, db::insert_sql<GoodsItemDto>(), db::insert_values(good));
    if (!inserted) return std::move(inserted).error();
    // SQLite keeps this id per connection, so it must be read before another insert runs on the
    // same one.
    return connection.last_insert_rowid();
}

Status<CommandError> good_restock(Connection& connection, std::int64_t id, std::int64_t quantity,
                                  std::int64_t supplier_id, double buy_price, double sell_price) {
    return stock_restock(connection, kGoodsStock, id, quantity, supplier_id, buy_price, sell_price);
}

Result<GoodsItemDto, CommandError> good_get(Connection& connection, std::int64_t id) {
    return lift(good_get_row(connection, id));
}

Result<GoodsItemDto, CommandError> good_upsert(Connection& connection, GoodsItemDto good) {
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
        return edit_good(connection, good);
    });
}

Status<CommandError> good_delete(Connection& connection, std::int64_t id) {
    const NamedValues values{{"deleted_at", db::local_rfc3339(clock::now())}, {"id", id}};
    TV_TRY(changed, lift(db::execute_named(connection, kDeleteSql, values)));
    // Covers an unknown id and a good already withdrawn alike; neither leaves an audit entry.
    if (changed == 0) return refusal(kGoodNotFound);
    TV_CHECK(
        db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Good, id, ""));
    return Unit{};
}

}  // namespace tolvane::workspace
