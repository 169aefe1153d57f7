/*
 * Saves and withdraws delivery notes while keeping goods and parts stock in step. A save checks
 * and trims the note first, then opens the workspace and, in one write transaction, moves stock,
 * writes the row and reads it back. Stock goes first because the row stores the resulting flag,
 * which the next edit or deletion reads to know whether there is anything to give back. The steps
 * count on the transaction to undo earlier ones when a later one fails.
 */
#include "workspace/delivery_notes/delivery_note_save.h"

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
#include "workspace/delivery_notes/delivery_note_stock.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

constexpr std::string_view kDeliveryNoteInsertSql =
    "INSERT INTO delivery_notes\n"
    "(numero, client, client_type, phone, address, nif, rc, ai, nis, date, total, status, "
    "items_json, notes, ref_document, driver_name, vehicle, stock_applied)\n"
    "VALUES (:numero, :client, :client_type, :phone, :address, :nif, :rc, :ai, :nis, :date, "
    ":total, :status, :items_json, :notes, :ref_document, :driver_name, :vehicle, "
    ":stock_applied)";

// The version in the WHERE clause guards against lost edits. Two stations both read version 4: the
// first save matches and makes it 5, the second still asks for 4 and changes no row.
constexpr std::string_view kDeliveryNoteUpdateSql =
    "UPDATE delivery_notes\n"
    "SET numero = :numero, client = :client, client_type = :client_type, phone = :phone, "
    "address = :address,\n"
    "nif = :nif, rc = :rc, ai = :ai, nis = :nis, date = :date, total = :total,\n"
    "status = :status, items_json = :items_json, notes = :notes, ref_document = :ref_document,\n"
    "driver_name = :driver_name, vehicle = :vehicle, stock_applied = :stock_applied,\n"
    "row_version = row_version + 1\n"
    "WHERE id = :id AND " TV_LIVE_ROW " AND row_version = :row_version";

// Run when an update changed nothing, to tell a note that is still live, hence edited elsewhere,
// from one that is gone.
constexpr std::string_view kDeliveryNoteLiveProbeSql =
    "SELECT 1 FROM delivery_notes WHERE id = ?1 AND " TV_LIVE_ROW;

// The flag is cleared in the same statement that withdraws the note, so the row never claims stock
// already given back. No row version is asked for, so a deletion goes through even after another
// station's edit.
constexpr std::string_view kDeliveryNoteSoftDeleteSql =
    "UPDATE delivery_notes SET deleted_at = :deleted_at, stock_applied = 0\n"
    "WHERE id = :id AND " TV_LIVE_ROW;

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

bool is_delivery_status(std::string_view status) {
    return status == kDeliveryDelivered || status == kDeliveryPreparing ||
           status == kDeliveryCancelled;
}

bool is_delivery_client_type(std::string_view client_type) {
    return client_type == kDeliveryClientPerson || client_type == kDeliveryClientCompany;
}

// The note as stored: the three checks in order, then every text trimmed.
Status<CommandError> normalise_note(DeliveryNoteRowDto& n) {
    // Trimmed before the check, so " livre " passes and later compares equal to the stored word
    // when stock is decided.
    n.status = trimmed(n.status);
    if (!is_delivery_status(n.status)) return refusal(kInvalidDeliveryNoteStatus);
    n.client_type = trimmed(n.client_type);
    if (!is_delivery_client_type(n.client_type)) return refusal(kInvalidDeliveryClientType);
    // The finite test also turns away NaN and infinity; infinity alone would pass the comparison
    // with 0.
    if (!(std::isfinite(n.total) && n.total > 0.0)) return refusal(kInvalidDeliveryTotal);
    for (std::string* text :
         {&n.numero, &n.client, &n.phone, &n.address, &n.nif, &n.rc, &n.ai, &n.nis, &n.date,
          &n.items_json, &n.notes, &n.ref_document, &n.driver_name, &n.vehicle}) {
        *text = trimmed(*text);
    }
    return Unit{};
}

// The names must match the placeholders of both the insert and the update. The number is passed
// apart because a new note gets an allocated one, while an edit keeps the one sent.
db::NamedValues note_values(const DeliveryNoteRowDto& n, std::string numero,
                            std::int64_t stock_applied) {
    return {{"numero", std::move(numero)},
            {"client", n.client},
            {"client_type", n.client_type},
            {"phone", n.phone},
            {"address", n.address},
            {"nif", n.nif},
            {"rc", n.rc},
            {"ai", n.ai},
            {"nis", n.nis},
            {"date", n.date},
            {"total", n.total},
            {"status", n.status},
            {"items_json", n.items_json},
            {"notes", n.notes},
            {"ref_document", n.ref_document},
            {"driver_name", n.driver_name},
            {"vehicle", n.vehicle},
            {"stock_applied", stock_applied}};
}

Result<std::int64_t, CommandError> create_note(Connection& connection,
                                               const DeliveryNoteRowDto& n) {
    // A new note holds nothing yet, so it passes false and an empty array: there is nothing to
    // give back, only lines to take if it is delivered.
    TV_TRY(applied, delivery_note_stock_apply(connection, false, "[]", n.status, n.items_json));
    const std::int64_t year = db::document_year(n.date, clock::now());
    TV_TRY(numero, db::allocate_document_number(connection, db::DocumentType::DeliveryNote, year));
    TV_CHECK(lift(db::execute_named(connection, kDeliveryNoteInsertSql,
                                    note_values(n, std::move(numero), applied))));
    // Read right after the insert on the same connection, before another insert can replace the
    // value.
    return connection.last_insert_rowid();
}

Status<CommandError> edit_note(Connection& connection, const DeliveryNoteRowDto& n) {
    // What to give back comes from the stored row, not the request, whose items may already differ
    // from those that were taken.
    TV_TRY(state, delivery_note_stock_state(connection, n.id));
    if (!state) return refusal(kDeliveryNoteNotFound);
    // Stock moves before the version is checked by the update below; on a conflict the returned
    // refusal makes the transaction undo these moves.
    TV_TRY(applied, delivery_note_stock_apply(connection, state->applied, state->items_json,
                                              n.status, n.items_json));
    db::NamedValues values = note_values(n, n.numero, applied);
    values.push_back({"id", n.id});
    values.push_back({"row_version", n.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kDeliveryNoteUpdateSql, values)));
    // The row was live when its state was read in this same transaction, so no match normally
    // means the version moved.
    if (changed == 0) {
        return db::conflict_or_gone(connection, kDeliveryNoteLiveProbeSql, n.id,
                                    kDeliveryNoteEditedElsewhere, kDeliveryNoteNotFound);
    }
    return Unit{};
}

}  // namespace

Result<DeliveryNoteRowDto, CommandError> delivery_note_upsert(db::WorkspaceConnection workspace,
                                                              DeliveryNoteRowDto note) {
    DeliveryNoteRowDto n = std::move(note);
    // Runs before the workspace is opened, so an invalid note costs no connection and no write
    // lock.
    TV_CHECK(normalise_note(n));
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Result<DeliveryNoteRowDto, CommandError> {
        std::int64_t id = n.id;
        if (n.id <= 0) {
            TV_TRY(created, create_note(connection, n));
            id = created;
        } else {
            TV_CHECK(edit_note(connection, n));
        }
        // Reading back inside the transaction returns the allocated number and the raised row
        // version, and a failed read undoes the save.
        return lift(delivery_note_load_by_id(connection, id));
    });
}

Status<CommandError> delivery_note_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(state, delivery_note_stock_state(connection, id));
        if (!state) return refusal(kDeliveryNoteNotFound);
        // The stored flag decides, not the status. Without it, a note that holds nothing would add
        // units to stock that were never taken.
        if (state->applied) {
            TV_TRY(held, delivery_note_items_parse(state->items_json));
            TV_CHECK(delivery_note_stock_revert(connection, held));
        }
        const db::NamedValues withdrawal{{"deleted_at", moment}, {"id", id}};
        TV_CHECK(lift(db::execute_named(connection, kDeliveryNoteSoftDeleteSql, withdrawal)));
        // Written in the same transaction, so an entry that cannot be added also undoes the
        // withdrawal and the stock given back.
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::DeliveryNote, id, ""));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
