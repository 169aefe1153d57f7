/*
 * Creates, edits, soft-deletes and lists goods receipts. A save is normalised first, then the
 * workspace is opened and the supplier id settled, and after that one write transaction either
 * numbers and inserts the receipt or tests its status and updates it, then reads the row back as
 * the reply. Edits and deletions share `live_status` for a precise refusal and repeat the status
 * test in the WHERE clause of their write. Edits also depend on `row_version`, which a successful
 * update raises by one.
 */
#include "workspace/receipts/receipt_save.h"

#include <cmath>
#include <optional>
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
#include "workspace/suppliers/suppliers.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

// `receipt_pdf`, `validated_at` and `row_version` are not in the column list, so a new row takes
// the table's own defaults for them, whatever the request carried.
constexpr std::string_view kInsertSql =
    "INSERT INTO inventory_receipts (numero, supplier_id, supplier, phone, address, nif, rc, ai, "
    "nis, date, total, discount_percent, tva_percent, other_tax_name, other_tax_percent, "
    "timbre_amount, status, items_json, notes) VALUES (:numero, :supplier_id, :supplier, :phone, "
    ":address, :nif, :rc, :ai, :nis, :date, :total, :discount_percent, :tva_percent, "
    ":other_tax_name, :other_tax_percent, :timbre_amount, :status, :items_json, :notes)";

// The status is tested again by the write itself, so that nothing but the
// transaction stands between the test and the change.
constexpr std::string_view kUpdateSql =
    "UPDATE inventory_receipts SET numero = :numero, supplier_id = :supplier_id, "
    "supplier = :supplier, phone = :phone, address = :address, nif = :nif, rc = :rc, ai = :ai, "
    "nis = :nis, date = :date, total = :total, discount_percent = :discount_percent, "
    "tva_percent = :tva_percent, other_tax_name = :other_tax_name, "
    "other_tax_percent = :other_tax_percent, timbre_amount = :timbre_amount, status = :status, "
    "items_json = :items_json, notes = :notes, row_version = row_version + 1 "
    "WHERE id = :id AND " TV_LIVE_ROW
    " AND row_version = :row_version AND COALESCE(trim(status), '') != 'valide'";

// COALESCE turns a NULL status into an empty text, so a missing value can only mean a missing row.
// SQLite's `trim` with one argument strips spaces alone, which is why the callers trim the result
// again before comparing it.
constexpr std::string_view kStatusSql =
    "SELECT COALESCE(trim(status), '') FROM inventory_receipts WHERE id = ?1 AND " TV_LIVE_ROW;

// Handed to `conflict_or_gone` after an update that changed no row, to tell a receipt that is gone
// from one whose version has moved on.
constexpr std::string_view kLiveProbeSql =
    "SELECT 1 FROM inventory_receipts WHERE id = ?1 AND " TV_LIVE_ROW;

// The row stays in the table with `deleted_at` set. `row_version` is neither compared nor raised,
// so a deletion does not depend on the version the caller last read.
constexpr std::string_view kSoftDeleteSql =
    "UPDATE inventory_receipts SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW
    " AND COALESCE(trim(status), '') != 'valide'";

constexpr db::ListQuery kListQuery{.from = "inventory_receipts"};

std::string save_trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// The checks of a save, in their order, and the values it stores.
Status<CommandError> normalise(InventoryReceiptRowDto& r) {
    // Works in place, and the first failing check decides the message: a request with no supplier
    // and a bad total is told about the supplier. The finite test below is needed beside the sign
    // test because NaN compares false with 0.0 and would pass the latter.
    r.supplier = save_trimmed(r.supplier);
    if (r.supplier.empty()) return refusal(kReceiptSupplierRequired);
    r.status = std::string(trim_white_space(r.status) == kReceiptCancelled ? kReceiptCancelled
                                                                            : kReceiptDraft);
    // -0.0 passes: it is not below zero.
    if (!std::isfinite(r.total) || r.total < 0.0) return refusal(kReceiptInvalidTotal);
    for (std::string* text : {&r.numero, &r.phone, &r.address, &r.nif, &r.rc, &r.ai, &r.nis,
                              &r.date, &r.other_tax_name, &r.items_json, &r.notes}) {
        *text = save_trimmed(*text);
    }
    // Runs after the trimming, so an items text of blanks also becomes an empty array.
    // `receipt_lines_from_json` refuses an empty text, while "[]" reads as no lines.
    if (r.items_json.empty()) r.items_json = "[]";
    return Unit{};
}

// The number comes apart from the record because a creation stores the allocated one and an edit
// the one it was sent. The names here must match the parameters of both the insert and the update;
// the edit adds `id` and `row_version` itself.
db::NamedValues stored_values(const InventoryReceiptRowDto& r, std::string numero) {
    return db::NamedValues{
        {"numero", std::move(numero)},
        {"supplier_id", r.supplier_id},
        {"supplier", r.supplier},
        {"phone", r.phone},
        {"address", r.address},
        {"nif", r.nif},
        {"rc", r.rc},
        {"ai", r.ai},
        {"nis", r.nis},
        {"date", r.date},
        {"total", r.total},
        {"discount_percent", r.discount_percent},
        {"tva_percent", r.tva_percent},
        {"other_tax_name", r.other_tax_name},
        {"other_tax_percent", r.other_tax_percent},
        {"timbre_amount", r.timbre_amount},
        {"status", r.status},
        {"items_json", r.items_json},
        {"notes", r.notes},
    };
}

// The trimmed status of the live receipt `id`: nothing when no live row
// has it; a failed read is the database's text.
Result<std::optional<std::string>, CommandError> live_status(Connection& connection,
                                                             std::int64_t id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kStatusSql)));
    const db::SqlValue by_id[] = {id};
    return lift(db::query_optional<std::string>(
        stmt, by_id, [](const db::Statement& row) { return row.column_text(0); }));
}

Result<std::int64_t, CommandError> create_receipt(Connection& connection,
                                                  const InventoryReceiptRowDto& r,
                                                  std::string_view date_as_sent) {
    // The year comes from the date as the request carried it, while the row stores the trimmed
    // text. Numbering and insert both run in the caller's write transaction, so the counter and
    // the row stand or fall together. The `numero` of the request is not used.
    const std::int64_t year = db::document_year(date_as_sent, clock::now());
    TV_TRY(numero,
           db::allocate_document_number(connection, db::DocumentType::InventoryReceipt, year));
    TV_CHECK(lift(db::execute_named(connection, kInsertSql, stored_values(r, numero))));
    return connection.last_insert_rowid();
}

Status<CommandError> edit_receipt(Connection& connection, const InventoryReceiptRowDto& r) {
    // A failed read is the database's text, never "not found".
    TV_TRY(status, live_status(connection, r.id));
    // Testing the status before the write gives a missing and a validated receipt their own
    // messages; the update alone would report both as no row changed.
    if (!status) return refusal(kReceiptNotFound);
    if (trim_white_space(*status) == kReceiptValidated) return refusal(kReceiptLockedValidated);
    db::NamedValues values = stored_values(r, r.numero);
    values.push_back({"id", r.id});
    values.push_back({"row_version", r.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kUpdateSql, values)));
    // The usual cause is a stale version: an editor that read version 3 sends 3, another station
    // has since saved and left 4, and the WHERE clause matches nothing.
    if (changed == 0) {
        return db::conflict_or_gone(connection, kLiveProbeSql, r.id, kReceiptEditedElsewhere,
                                    kReceiptNotFound);
    }
    return Unit{};
}

}  // namespace

Result<InventoryReceiptRowDto, CommandError> inventory_receipt_upsert(
    db::WorkspaceConnection workspace, InventoryReceiptRowDto receipt) {
    InventoryReceiptRowDto r = std::move(receipt);
    // Copied before `normalise` trims the date in place; the numbering needs the text as sent.
    const std::string date_as_sent = r.date;
    TV_CHECK(normalise(r));
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    // Must follow `normalise`, so that the register is searched with the trimmed name and phone,
    // and must precede the transaction, whose insert or update stores the id found here.
    if (r.supplier_id < 1) {
        TV_TRY(supplier, supplier_ensure_by_name(connection, r.supplier, r.phone));
        r.supplier_id = supplier.id;
    }
    return db::in_write_transaction(
        connection, [&]() -> Result<InventoryReceiptRowDto, CommandError> {
            std::int64_t id = r.id;
            if (r.id < 1) {
                TV_TRY(created, create_receipt(connection, r, date_as_sent));
                id = created;
            } else {
                TV_CHECK(edit_receipt(connection, r));
            }
            // The reply is the stored row, not the request: it carries the allocated number and
            // the new version, so an edit sent at version 3 comes back at 4, ready for the next
            // save.
            return lift(inventory_receipt_load_by_id(connection, id));
        });
}

Status<CommandError> inventory_receipt_delete(Connection& connection, std::int64_t id) {
    // Taken before the transaction starts, so waiting for the write lock does not shift the
    // recorded moment.
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(status, live_status(connection, id));
        if (!status) return refusal(kReceiptNotFound);
        if (trim_white_space(*status) == kReceiptValidated) {
            return refusal(kReceiptDeleteValidated);
        }
        const db::NamedValues withdrawal{{"deleted_at", moment}, {"id", id}};
        TV_TRY(changed, lift(db::execute_named(connection, kSoftDeleteSql, withdrawal)));
        if (changed == 0) return refusal(kReceiptNotFound);
        // Reached only once a row was stamped, so a refused deletion leaves no audit entry. A
        // failure here is returned from within the transaction, as a failure of the stamp itself
        // would be.
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::InventoryReceipt, id, ""));
        return Unit{};
    });
}

Result<db::ListPage<InventoryReceiptRowDto>, CommandError> inventory_receipts_list_page(
    Connection& connection, InventoryReceiptsListFiltersDto filters, std::int64_t page,
    std::int64_t page_size) {
    // Starting from the live rows keeps deleted receipts out whatever the filters say. The notes
    // go through COALESCE because the column may hold NULL, and in SQL a comparison with NULL is
    // neither true nor false.
    db::ListConditions where = db::ListConditions::live_rows();
    where.add_search(filters.search, {"numero", "supplier", "COALESCE(notes,'')"});
    where.add_status(filters.status);
    return db::query_list_page<InventoryReceiptRowDto>(connection, kListQuery, where,
                                                       db::page_window(page, page_size));
}

}  // namespace tolvane::workspace
