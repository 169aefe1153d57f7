/*
 * Saves, withdraws and lists purchase orders in the workspace database. A save normalises its own
 * copy of the record before opening the workspace; then, in one write transaction, it inserts a
 * row under a newly allocated number or updates the live row, and reads the result back. Both
 * write paths bind the same list of named values, so the placeholders of the two statements have
 * to stay in step with it. Edits and deletions match live rows only and take the count of changed
 * rows as their answer to whether the order was there.
 */
#include "workspace/purchase_orders/purchase_orders.h"

#include <cmath>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/numbering.h"
#include "db/rows.h"
#include "db/write_transaction.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

constexpr std::string_view kInsertSql =
    "INSERT INTO purchase_orders (numero, supplier_id, supplier, phone, address, nif, rc, ai, "
    "nis, date, expected_date, total, status, items_json, notes) VALUES (:numero, "
    ":supplier_id, :supplier, :phone, :address, :nif, :rc, :ai, :nis, :date, :expected_date, "
    ":total, :status, :items_json, :notes)";

// The version is tested and raised in the same statement. If two stations both read version 4, the
// first save moves the row to 5 and the second, still asking for 4, matches nothing.
constexpr std::string_view kUpdateSql =
    "UPDATE purchase_orders SET numero = :numero, supplier_id = :supplier_id, "
    "supplier = :supplier, phone = :phone, address = :address, nif = :nif, rc = :rc, ai = :ai, "
    "nis = :nis, date = :date, expected_date = :expected_date, total = :total, "
    "status = :status, items_json = :items_json, notes = :notes, "
    "row_version = row_version + 1 WHERE id = :id AND " TV_LIVE_ROW
    " AND row_version = :row_version";

// Run once an update has changed no row: a hit means the order is live and the version sent was
// stale, no hit means the order is gone.
constexpr std::string_view kLiveProbeSql =
    "SELECT 1 FROM purchase_orders WHERE id = ?1 AND " TV_LIVE_ROW;

// The live-row condition makes a second deletion change nothing, so the first deletion moment is
// kept.
constexpr std::string_view kSoftDeleteSql =
    "UPDATE purchase_orders SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

constexpr db::ListQuery kListQuery{.from = "purchase_orders"};

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// The checks of a save, in their order, and the values it stores: the
// status word and the texts trimmed, a supplier id below 1 as 0.
Status<CommandError> normalise(PurchaseOrderRowDto& order) {
    const std::optional<PurchaseOrderStatus> status = purchase_order_status_of(order.status);
    if (!status) return refusal(kInvalidPurchaseOrderStatus);
    order.status = std::string(purchase_order_status_text(*status));
    order.supplier = trimmed(order.supplier);
    if (order.supplier.empty()) return refusal(kPurchaseOrderSupplierRequired);
    // The finite test is needed beside the comparison: positive infinity is above 0, and NaN <=
    // 0.0 is false, so both would pass without it.
    if (!std::isfinite(order.total) || order.total <= 0.0) {
        return refusal(kPurchaseOrderInvalidTotal);
    }
    if (order.supplier_id < 0) order.supplier_id = 0;
    // `numero` is absent from this list because a creation ignores it and an edit trims it while
    // binding.
    for (std::string* text : {&order.phone, &order.address, &order.nif, &order.rc, &order.ai,
                              &order.nis, &order.date, &order.expected_date, &order.items_json,
                              &order.notes}) {
        *text = trimmed(*text);
    }
    return Unit{};
}

// The number is passed apart from the record since its source differs: the counter for a creation,
// the text sent for an edit. The parameters that only an edit needs, `id` and `row_version`, are
// added by edit_order.
db::NamedValues stored_values(const PurchaseOrderRowDto& o, std::string numero) {
    return db::NamedValues{
        {"numero", std::move(numero)},
        {"supplier_id", o.supplier_id},
        {"supplier", o.supplier},
        {"phone", o.phone},
        {"address", o.address},
        {"nif", o.nif},
        {"rc", o.rc},
        {"ai", o.ai},
        {"nis", o.nis},
        {"date", o.date},
        {"expected_date", o.expected_date},
        {"total", o.total},
        {"status", o.status},
        {"items_json", o.items_json},
        {"notes", o.notes},
    };
}

// Has to run inside the caller's write transaction, so that a failed insert also undoes the step
// of the number counter.
Result<std::int64_t, CommandError> create_order(Connection& connection,
                                                const PurchaseOrderRowDto& order) {
    // The order's own date sets the year: an order entered in January but dated in December is
    // numbered in the earlier year.
    const std::int64_t year = db::document_year(order.date, clock::now());
    TV_TRY(numero,
           db::allocate_document_number(connection, db::DocumentType::PurchaseOrder, year));
    TV_CHECK(lift(db::execute_named(connection, kInsertSql, stored_values(order, numero))));
    return connection.last_insert_rowid();
}

Status<CommandError> edit_order(Connection& connection, const PurchaseOrderRowDto& order) {
    db::NamedValues values = stored_values(order, trimmed(order.numero));
    values.push_back({"id", order.id});
    values.push_back({"row_version", order.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kUpdateSql, values)));
    // Zero rows has two causes that the update can't tell apart, a stale version or no live order,
    // so a second query picks the refusal.
    if (changed == 0) {
        return db::conflict_or_gone(connection, kLiveProbeSql, order.id,
                                    kPurchaseOrderEditedElsewhere, kPurchaseOrderNotFound);
    }
    return Unit{};
}

}  // namespace

Result<PurchaseOrderRowDto, CommandError> purchase_order_upsert(db::WorkspaceConnection workspace,
                                                                PurchaseOrderRowDto order) {
    PurchaseOrderRowDto o = std::move(order);
    TV_CHECK(normalise(o));
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Result<PurchaseOrderRowDto, CommandError> {
        std::int64_t id = o.id;
        if (o.id <= 0) {
            TV_TRY(created, create_order(connection, o));
            id = created;
        } else {
            TV_CHECK(edit_order(connection, o));
        }
        // The read-back returns what the row now holds, including the allocated number and the
        // raised version that the next edit must send. As it runs inside the transaction, an error
        // here also undoes the write.
        return lift(purchase_order_load_by_id(connection, id));
    });
}

Status<CommandError> purchase_order_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        const db::NamedValues withdrawal{{"deleted_at", moment}, {"id", id}};
        TV_TRY(changed, lift(db::execute_named(connection, kSoftDeleteSql, withdrawal)));
        // Leaving here skips the audit entry, so deleting an unknown or already deleted order
        // records nothing.
        if (changed == 0) return refusal(kPurchaseOrderNotFound);
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::PurchaseOrder, id, ""));
        return Unit{};
    });
}

Result<db::ListPage<PurchaseOrderRowDto>, CommandError> purchase_orders_list_page(
    Connection& connection, PurchaseOrdersListFiltersDto filters, std::int64_t page,
    std::int64_t page_size) {
    // Both filters are added to the live-row condition and can only narrow it. COALESCE lets an
    // order whose notes are NULL be searched as if they were empty.
    db::ListConditions where = db::ListConditions::live_rows();
    where.add_search(filters.search, {"numero", "supplier", "COALESCE(notes,'')"});
    where.add_status(filters.status);
    return db::query_list_page<PurchaseOrderRowDto>(connection, kListQuery, where,
                                                    db::page_window(page, page_size));
}

}  // namespace tolvane::workspace
