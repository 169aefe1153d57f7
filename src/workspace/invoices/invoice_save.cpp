/*
 * Creates, edits and soft-deletes invoices while keeping each one in step with the cash movement
 * it posts when paid. `facture_upsert` normalises the row, then inside one write transaction goes
 * to `create_facture` or `edit_facture`; the latter hands a stored paid or cancelled invoice to
 * `edit_frozen`. The paths share `payment_cash_id`: above 0 it names the movement, 0 means there
 * is none. Edits match on the row version the caller last read, and an update that changes no row
 * becomes a conflict or a not-found refusal. The helpers open no transaction themselves, so they
 * must run inside the one their caller holds.
 */
#include "workspace/invoices/invoice_save.h"

#include <algorithm>
#include <array>
#include <charconv>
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
#include "workspace/cash/cash_methods.h"
#include "workspace/cash/cash_records.h"
#include "workspace/cash/cashbook_records.h"
#include "workspace/cash/money_journal.h"
#include "workspace/invoices/document_values.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

// Leaves `payment_cash_id` out: the movement is posted after the row exists, and
// `kFactureSetCashSql` then stores the link.
constexpr std::string_view kFactureInsertSql =
    "INSERT INTO factures (numero, client, client_type, phone, address, nif, rc, ai, nis, date, "
    "total, status, items_json, notes, payment_mode, include_stamp, include_discount, "
    "include_other_tax, discount_percent, tva_percent, footer_text, other_tax_name, "
    "other_tax_percent, timbre_amount) VALUES (:numero, :client, :client_type, :phone, :address, "
    ":nif, :rc, :ai, :nis, :date, :total, :status, :items_json, :notes, :payment_mode, "
    ":include_stamp, :include_discount, :include_other_tax, :discount_percent, :tva_percent, "
    ":footer_text, :other_tax_name, :other_tax_percent, :timbre_amount)";

// Needs no row version check, since `create_facture` runs it on a row inserted just before in the
// same transaction.
constexpr std::string_view kFactureSetCashSql =
    "UPDATE factures SET payment_cash_id = :cash_id WHERE id = :id";

// The version is both tested and raised. If two stations read version 4 and both save, the first
// moves the row to 5 and the second, still sending 4, changes no row.
constexpr std::string_view kFactureUpdateSql =
    "UPDATE factures SET numero = :numero, client = :client, client_type = :client_type, "
    "phone = :phone, address = :address, nif = :nif, rc = :rc, ai = :ai, nis = :nis, "
    "date = :date, total = :total, status = :status, items_json = :items_json, notes = :notes, "
    "payment_mode = :payment_mode, include_stamp = :include_stamp, "
    "include_discount = :include_discount, include_other_tax = :include_other_tax, "
    "discount_percent = :discount_percent, tva_percent = :tva_percent, "
    "footer_text = :footer_text, other_tax_name = :other_tax_name, "
    "other_tax_percent = :other_tax_percent, timbre_amount = :timbre_amount, "
    "payment_cash_id = :cash_id, row_version = row_version + 1 "
    "WHERE id = :id AND " TV_LIVE_ROW " AND row_version = :row_version";

// Writes no amount or tax field, so a difference that `check_frozen` tolerates as rounding noise
// never reaches the stored invoice.
constexpr std::string_view kFactureFrozenUpdateSql =
    "UPDATE factures SET notes = :notes, status = :status, payment_cash_id = :cash_id, "
    "row_version = row_version + 1 WHERE id = :id AND " TV_LIVE_ROW
    " AND row_version = :row_version";

// COALESCE turns an unset link into 0, so callers need only test for a value above 0.
constexpr std::string_view kFactureCashIdSql =
    "SELECT COALESCE(payment_cash_id, 0) FROM factures WHERE id = ?1";

// No row means no live invoice, while a row holding 0 means a live one without a movement.
// `facture_delete` depends on that difference.
constexpr std::string_view kFactureLiveCashIdSql =
    "SELECT COALESCE(payment_cash_id, 0) FROM factures\nWHERE id = ?1 AND " TV_LIVE_ROW;

// Run only after a versioned update changed nothing, to tell a stale version from a row that is
// gone.
constexpr std::string_view kFactureLiveProbeSql =
    "SELECT 1 FROM factures WHERE id = ?1 AND " TV_LIVE_ROW;

// Clears the link together with the deletion, so a withdrawn invoice does not point at a withdrawn
// movement.
constexpr std::string_view kFactureSoftDeleteSql =
    "UPDATE factures SET deleted_at = :deleted_at, payment_cash_id = 0 WHERE id = :id "
    "AND " TV_LIVE_ROW;

// Two amounts of a frozen invoice are the same below half a centime, two
// rates below a billionth.
constexpr double kAmountSlack = 0.005;
constexpr double kRateSlack = 0.000000001;
constexpr double kTotalsTolerance = 0.5;

// `items_json` is passed as a view into `f`, which stays alive for the whole call.
Status<CommandError> check_totals(const FactureRowDto& f) {
    return facture_total_check({.items_json = f.items_json,
                                .discount_percent = f.discount_percent,
                                .include_discount = f.include_discount,
                                .tva_percent = f.tva_percent,
                                .other_tax_percent = f.other_tax_percent,
                                .include_other_tax = f.include_other_tax,
                                .timbre_amount = f.timbre_amount,
                                .include_stamp = f.include_stamp,
                                .total = f.total});
}

// Adds the two switches that proformas do not store to the values both documents share. The names
// must match the placeholders in the insert and update statements. `numero` comes separately
// because a new invoice's number is not the one in `f`.
db::NamedValues facture_values(const FactureRowDto& f, std::string numero) {
    db::NamedValues values = document_named_values(f, std::move(numero));
    values.push_back({"include_discount", std::int64_t{f.include_discount ? 1 : 0}});
    values.push_back({"include_other_tax", std::int64_t{f.include_other_tax ? 1 : 0}});
    return values;
}

// The cash-in movement of an invoice that becomes paid.
Result<std::int64_t, CommandError> facture_payment_cash_insert(Connection& connection,
                                                               const FactureRowDto& f) {
    // The movement takes the invoice's own date and declared total, not the current day or the
    // recomputed sum.
    const std::string label = std::string(kFactureCashLabel) + f.client;
    return manual_cash_insert_linked(connection, kCashIn, label, f.total, f.date,
                                     facture_cash_method(f.payment_mode), "", kFactureCashCategory,
                                     "");
}

// Expects the invoice to exist: `edit_frozen` calls it once `edit_facture` has loaded the row.
Result<std::int64_t, CommandError> read_cash_id(Connection& connection, std::string_view sql,
                                                std::int64_t id) {
    const SqlValue by_id[] = {id};
    return lift(db::query_int64(connection, sql, by_id));
}

CommandError conflict_or_missing(Connection& connection, std::int64_t id) {
    return db::conflict_or_gone(connection, kFactureLiveProbeSql, id, kFactureEditedElsewhere,
                                kFactureNotFound);
}

// The number comes first because the row carries it, and the movement comes after the row so that
// its id can be linked back. Any `numero` sent with a new invoice is ignored.
Result<std::int64_t, CommandError> create_facture(Connection& connection, const FactureRowDto& f) {
    // The series follows the invoice's date: one dated 30 December 2023 but entered in January
    // 2024 takes a 2023 number.
    const std::int64_t year = db::document_year(f.date, clock::now());
    TV_TRY(numero, db::allocate_document_number(connection, db::DocumentType::Facture, year));
    TV_CHECK(lift(db::execute_named(connection, kFactureInsertSql, facture_values(f, numero))));
    // Must be read before the movement is posted, because a further insert on this connection
    // would replace the value.
    const std::int64_t id = connection.last_insert_rowid();
    if (f.status == kDocumentPaid) {
        TV_TRY(cash_id, facture_payment_cash_insert(connection, f));
        const db::NamedValues link{{"cash_id", cash_id}, {"id", id}};
        TV_CHECK(lift(db::execute_named(connection, kFactureSetCashSql, link)));
    }
    return id;
}

// An amount with two decimals and a point, whatever the process locale.
std::string two_decimals(double amount) {
    // Wide enough for the largest double in fixed notation: a sign, 309 digits, the point and two
    // decimals make 313 characters.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed, 2);
    if (written.ec != std::errc{}) return std::to_string(amount);
    return std::string(buffer, written.ptr);
}

// A NaN on either side gives false, so it counts as a difference even against another NaN.
bool same_amount(double a, double b, double slack) { return std::fabs(a - b) <= slack; }

// Only the notes and the cancellation of a paid invoice pass a frozen one.
Status<CommandError> check_frozen(const FactureRowDto& stored, const FactureRowDto& f) {
    // The status is judged before the fields, so a request that breaks both rules gets the status
    // message.
    const bool cancels_paid = stored.status == kDocumentPaid && f.status == kDocumentCancelled;
    if (f.status != stored.status && !cancels_paid) return refusal(kFactureStatusFrozen);
    // Text must match exactly, so `items_json` with the same lines but other spacing counts as a
    // change. Amounts get slack: 1000.004 against 1000.00 passes, 1000.01 does not. Notes are left
    // out because they may change, and the row version because the update tests it.
    const bool same =
        f.numero == stored.numero && f.client == stored.client &&
        f.client_type == stored.client_type && f.phone == stored.phone &&
        f.address == stored.address && f.nif == stored.nif && f.rc == stored.rc &&
        f.ai == stored.ai && f.nis == stored.nis && f.date == stored.date &&
        same_amount(f.total, stored.total, kAmountSlack) && f.items_json == stored.items_json &&
        f.payment_mode == stored.payment_mode && f.include_stamp == stored.include_stamp &&
        f.include_discount == stored.include_discount &&
        f.include_other_tax == stored.include_other_tax &&
        same_amount(f.discount_percent, stored.discount_percent, kRateSlack) &&
        same_amount(f.tva_percent, stored.tva_percent, kRateSlack) &&
        same_amount(f.other_tax_percent, stored.other_tax_percent, kRateSlack) &&
        same_amount(f.timbre_amount, stored.timbre_amount, kAmountSlack) &&
        f.footer_text == stored.footer_text && f.other_tax_name == stored.other_tax_name;
    if (!same) return refusal(kFactureFieldsFrozen);
    return Unit{};
}

Status<CommandError> edit_frozen(Connection& connection, const FactureRowDto& stored,
                                 const FactureRowDto& f) {
    // The guard comes before any write, so a forbidden change is refused with the movement
    // untouched.
    TV_CHECK(check_frozen(stored, f));
    TV_TRY(link, read_cash_id(connection, kFactureCashIdSql, f.id));
    const bool cancels_paid = stored.status == kDocumentPaid && f.status == kDocumentCancelled;
    if (cancels_paid && link > 0) {
        TV_CHECK(manual_cash_soft_delete(connection, link, db::local_rfc3339(clock::now())));
        // The update below stores this 0. For an edit of the notes alone, `link` keeps its value
        // and is written back unchanged.
        link = 0;
    }
    const db::NamedValues values{{"notes", f.notes},
                                 {"status", f.status},
                                 {"cash_id", link},
                                 {"id", f.id},
                                 {"row_version", f.row_version}};
    TV_TRY(changed, lift(db::execute_named(connection, kFactureFrozenUpdateSql, values)));
    // The movement may already be withdrawn here; returning an error makes the transaction undo
    // that as well.
    if (changed == 0) return conflict_or_missing(connection, f.id);
    // Only a cancellation is audited; a change of notes alone leaves no entry.
    if (cancels_paid) {
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Cancel, db::AuditEntity::Facture,
                                      f.id, "payee->annulee"));
    }
    return Unit{};
}

Status<CommandError> edit_facture(Connection& connection, const FactureRowDto& f) {
    // Only the missing row is "not found"; a failing read keeps its text.
    TV_TRY(found, lift(db::query_one<FactureRowDto>(
                      connection, facture_select() + " WHERE id = ?1 AND " TV_LIVE_ROW,
                      std::array<SqlValue, 1>{f.id})));
    if (!found) return refusal(kFactureNotFound);
    const FactureRowDto& stored = *found;
    // The stored status picks the path, not the one sent, so a caller cannot escape the freeze by
    // sending another status.
    if (stored.status == kDocumentPaid || stored.status == kDocumentCancelled) {
        return edit_frozen(connection, stored, f);
    }
    // Comes after the frozen branch, so notes on a frozen invoice can change even if its old total
    // would fail this check.
    TV_CHECK(check_totals(f));
    // Paid invoices have left through the branch above, so there is no movement to withdraw here,
    // only one to post if the invoice becomes paid now.
    std::int64_t cash_id = 0;
    if (f.status == kDocumentPaid) {
        TV_TRY(posted, facture_payment_cash_insert(connection, f));
        cash_id = posted;
    }
    // Unlike creation, an edit stores the number as sent, so an unfrozen invoice can be
    // renumbered.
    db::NamedValues values = facture_values(f, f.numero);
    values.push_back({"cash_id", cash_id});
    values.push_back({"id", f.id});
    values.push_back({"row_version", f.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kFactureUpdateSql, values)));
    // On a stale version the movement posted above must not survive; the error rolls it back with
    // the rest.
    if (changed == 0) return conflict_or_missing(connection, f.id);
    return Unit{};
}

}  // namespace

std::string_view facture_cash_method(std::string_view payment_mode) {
    if (payment_mode == "versement") return "بنك";
    if (payment_mode == "virement") return "تحويل";
    if (payment_mode == "cheque") return "شيك";
    return kCashbookCashMethod;
}

// Example: 2 x 500 and 1 x 250 give 1250 gross; a 10 % discount takes 125, leaving 1125 net; 19 %
// VAT adds 213.75 and a stamp of 13.39 brings 1352.14. A declared 1352 passes, 1353 is refused.
Status<CommandError> facture_total_check(const FactureTotals& t) {
    const auto lines = facture_items_parse(t.items_json);
    if (!lines || lines->empty()) return Unit{};
    double gross = 0.0;
    for (const FactureItemRaw& line : *lines) gross += line.quantity * line.unit_price;
    // The switch decides, not the rate: a rate left in place with the switch off counts as
    // nothing.
    const double discount =
        t.include_discount ? round_to_cent(t.discount_percent * gross / 100.0) : 0.0;
    const double net = round_to_cent(gross - discount);
    // VAT and the other tax are both taken on the net, never on each other, and each is rounded
    // before the sum.
    const double tva = round_to_cent(t.tva_percent * net / 100.0);
    const double other =
        t.include_other_tax ? round_to_cent(t.other_tax_percent * net / 100.0) : 0.0;
    const double stamp = t.include_stamp && t.timbre_amount > 0.0 ? t.timbre_amount : 0.0;
    const double expected = round_to_cent(((net + tva) + other) + stamp);
    // Written as a negated `<=` so that a NaN total is refused; a plain `>` would be false and let
    // it through.
    if (!(std::fabs(expected - t.total) <= kTotalsTolerance)) {
        return refusal("Total incohérent : attendu " + two_decimals(expected) +
                       " DZD d'après les lignes, reçu " + two_decimals(t.total) + " DZD.");
    }
    return Unit{};
}

Result<FactureRowDto, CommandError> facture_upsert(db::WorkspaceConnection workspace,
                                                   FactureRowDto facture) {
    FactureRowDto f = std::move(facture);
    // Works on `f` in place, so the checks and writes below see the trimmed and bounded values.
    TV_CHECK(normalise_document(f, kInvalidInvoiceStatus));
    // A new invoice can be checked before the database is opened. An edit cannot, because the
    // stored status decides whether its total is checked at all.
    if (f.id < 1) TV_CHECK(check_totals(f));
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Result<FactureRowDto, CommandError> {
        std::int64_t id = f.id;
        if (f.id < 1) {
            TV_TRY(created, create_facture(connection, f));
            id = created;
        } else {
            TV_CHECK(edit_facture(connection, f));
        }
        // Reading back before the commit returns the assigned number and the new row version, with
        // no other writer in between.
        return lift(facture_by_id(connection, id));
    });
}

Status<CommandError> facture_delete(Connection& connection, std::int64_t id) {
    // Taken once, so the movement and the invoice carry the same deletion time.
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(stmt, lift(connection.prepare(kFactureLiveCashIdSql)));
        const SqlValue by_id[] = {id};
        TV_TRY(cash_id,
               lift(db::query_optional<std::int64_t>(
                   stmt, by_id, [](const db::Statement& row) { return row.column_int64(0); })));
        // An empty optional means no live row was found; a failed query has already returned with
        // its own error.
        if (!cash_id) return refusal(kFactureNotFound);
        if (*cash_id > 0) TV_CHECK(manual_cash_soft_delete(connection, *cash_id, moment));
        const db::NamedValues withdrawal{{"deleted_at", moment}, {"id", id}};
        TV_TRY(changed, lift(db::execute_named(connection, kFactureSoftDeleteSql, withdrawal)));
        if (changed == 0) return refusal(kFactureNotFound);
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Facture,
                                      id, ""));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
