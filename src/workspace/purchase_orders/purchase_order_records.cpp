/*
 * Converts status words both ways and derives the SELECT of whole orders from the row description,
 * which the read by id extends with its own condition.
 */
#include "workspace/purchase_orders/purchase_order_records.h"

#include "common/text.h"
#include "db/live_row.h"

namespace tolvane::workspace {

// " recu " gives `Received`, while "Recu" gives nothing.
std::optional<PurchaseOrderStatus> purchase_order_status_of(std::string_view text) {
    return decode::word_value<PurchaseOrderStatus>(trim_white_space(text));
}

std::string_view purchase_order_status_text(PurchaseOrderStatus status) {
    return decode::word_text(status);
}

const std::string& purchase_order_select() {
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid.
    static const std::string sql =
        "SELECT " + db::select_list<PurchaseOrderRowDto>() + " FROM purchase_orders";
    return sql;
}

db::DbResult<PurchaseOrderRowDto> purchase_order_load_by_id(db::Connection& connection,
                                                            std::int64_t id) {
    static const std::string sql = purchase_order_select() + " WHERE id = ?1 AND " TV_LIVE_ROW;
    const db::SqlValue params[] = {id};
    return db::query_row<PurchaseOrderRowDto>(connection, sql, params);
}

}  // namespace tolvane::workspace
