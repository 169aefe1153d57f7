/*
 * Creates, edits and soft-deletes proformas, following the invoice path without its freeze, totals
 * check or cash movement. `proforma_upsert` normalises the row, then creates or edits it and reads
 * it back in one write transaction. Edits rely on the row version alone to catch a competing save,
 * and `proforma_delete` pairs the deletion with its audit entry.
 */
#include "workspace/invoices/proforma_save.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/numbering.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/invoices/document_values.h"
#include "workspace/invoices/invoice_save.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

// Has no `include_discount` or `include_other_tax` column, so `document_named_values` supplies
// every placeholder without additions.
constexpr std::string_view kProformaInsertSql =
    "INSERT INTO proformas (numero, client, client_type, phone, address, nif, rc, ai, nis, date, "
    "total, status, items_json, notes, payment_mode, include_stamp, discount_percent, "
    "tva_percent, footer_text, other_tax_name, other_tax_percent, timbre_amount) VALUES "
    "(:numero, :client, :client_type, :phone, :address, :nif, :rc, :ai, :nis, :date, :total, "
    ":status, :items_json, :notes, :payment_mode, :include_stamp, :discount_percent, "
    ":tva_percent, :footer_text, :other_tax_name, :other_tax_percent, :timbre_amount)";

// Raises the version it matched on, so a second save sent with the same version finds no row.
constexpr std::string_view kProformaUpdateSql =
    "UPDATE proformas SET numero = :numero, client = :client, client_type = :client_type, "
    "phone = :phone, address = :address, nif = :nif, rc = :rc, ai = :ai, nis = :nis, "
    "date = :date, total = :total, status = :status, items_json = :items_json, notes = :notes, "
    "payment_mode = :payment_mode, include_stamp = :include_stamp, "
    "discount_percent = :discount_percent, tva_percent = :tva_percent, "
    "footer_text = :footer_text, other_tax_name = :other_tax_name, "
    "other_tax_percent = :other_tax_percent, timbre_amount = :timbre_amount, "
    "row_version = row_version + 1 WHERE id = :id AND " TV_LIVE_ROW
    " AND row_version = :row_version";

// Separates a stale version from a missing proforma once an update has changed nothing.
constexpr std::string_view kProformaLiveProbeSql =
    "SELECT 1 FROM proformas WHERE id = ?1 AND " TV_LIVE_ROW;

constexpr std::string_view kProformaSoftDeleteSql =
    "UPDATE proformas SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

Result<std::int64_t, CommandError> create_proforma(Connection& connection,
                                                   const ProformaRowDto& p) {
    const std::int64_t year = db::document_year(p.date, clock::now());
    // Proformas draw from their own number series, so creating one does not use up an invoice
    // number.
    TV_TRY(numero, db::allocate_document_number(connection, db::DocumentType::Proforma, year));
    TV_CHECK(
        lift(db::execute_named(connection, kProformaInsertSql, document_named_values(p, numero))));
    return connection.last_insert_rowid();
}

// The stored row is not read first, since no rule depends on its earlier status. The number sent
// is written as it stands.
Status<CommandError> edit_proforma(Connection& connection, const ProformaRowDto& p) {
    db::NamedValues values = document_named_values(p, p.numero);
    values.push_back({"id", p.id});
    values.push_back({"row_version", p.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kProformaUpdateSql, values)));
    // Zero rows covers an unknown id, a deleted proforma and an outdated version; the probe
    // decides which message is returned.
    if (changed == 0) {
        return db::conflict_or_gone(connection, kProformaLiveProbeSql, p.id,
                                    kProformaEditedElsewhere, kProformaNotFound);
    }
    return Unit{};
}

}  // namespace

Result<ProformaRowDto, CommandError> proforma_upsert(db::WorkspaceConnection workspace,
                                                     ProformaRowDto proforma) {
    ProformaRowDto p = std::move(proforma);
    // Only the fields are checked; the total is not compared with the lines as an invoice's is.
    TV_CHECK(normalise_document(p, kInvalidProformaStatus));
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Result<ProformaRowDto, CommandError> {
        std::int64_t id = p.id;
        // The id sent chooses the path; after a creation, `id` takes the new row's id for the
        // read-back.
        if (p.id <= 0) {
            TV_TRY(created, create_proforma(connection, p));
            id = created;
        } else {
            TV_CHECK(edit_proforma(connection, p));
        }
        return lift(proforma_by_id(connection, id));
    });
}

Status<CommandError> proforma_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        const db::NamedValues withdrawal{{"deleted_at", moment}, {"id", id}};
        TV_TRY(changed, lift(db::execute_named(connection, kProformaSoftDeleteSql, withdrawal)));
        // A second deletion also ends here, because the statement matches live rows only, so the
        // first deletion time is kept.
        if (changed == 0) return refusal(kProformaNotFound);
        // Written in the same transaction as the deletion, so a failed audit entry undoes it.
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::Proforma, id, ""));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
