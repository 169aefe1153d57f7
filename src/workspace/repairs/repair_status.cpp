/*
 * Moves a repair between states while keeping stock, payments, customer debt and the audit trail
 * in step with its row. The cancelling path reads the stored status and parts, returns the parts,
 * withdraws the payments and rewrites the row. A plain status change touches the row and the debt,
 * whereas a deletion first makes sure no live payment remains. Each path synchronises the debt
 * after the row write, so that the sync sees the new state. The cancellation runs in its caller's
 * transaction; the two commands open their own.
 */
#include "workspace/repairs/repair_status.h"

#include <optional>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/repairs/repair_debt.h"
#include "workspace/repairs/repair_lists.h"
#include "workspace/repairs/repair_parts_used.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

// The stored status and parts text that a cancellation starts from.
struct RepairCancelColumns {
    using R = RepairDto;
    // A NULL parts text reads as "-", the same text a cancellation stores, so the stock sync is
    // then given "-" on both sides.
    static constexpr auto columns = std::make_tuple(
        db::column("status", &R::status),
        db::column("parts_used", &R::parts_used).read_as("COALESCE(parts_used, '-')"));
};

// The select list and the row reader share one column description, which keeps their order
// matched.
const std::string kCancelReadSql = "SELECT " + db::select_list<RepairDto, RepairCancelColumns>() +
                                   " FROM repairs WHERE id = ?1 AND " TV_LIVE_ROW;

// The status time is left as it was, unlike in the plain status write. Raising the row version
// makes an edit begun on the earlier version conflict instead of overwriting the cancellation.
constexpr std::string_view kCancelWriteSql =
    "UPDATE repairs SET status = :status, deposit = '', parts_used = '-', "
    "row_version = row_version + 1 WHERE id = :id AND " TV_LIVE_ROW;

constexpr std::string_view kStatusWriteSql =
    "UPDATE repairs SET status = :status, status_changed_at = :status_changed_at, "
    "row_version = row_version + 1 WHERE id = :id AND " TV_LIVE_ROW;

constexpr std::string_view kDeleteReadSql =
    "SELECT COALESCE(parts_used, '-') FROM repairs "
    "WHERE id = ?1 AND " TV_LIVE_ROW;

// Only the stamp is written: the parts text stays on the deleted row. The live-row condition keeps
// a second deletion from matching.
constexpr std::string_view kDeleteWriteSql =
    "UPDATE repairs SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

CommandError not_found() { return CommandError{std::string(kRepairNotFound)}; }

std::string now_text() { return db::local_rfc3339(clock::now()); }

// The status and parts text of the live repair; nothing when there is
// none, the database's text for any other failure.
Result<std::optional<RepairDto>, CommandError> read_state(Connection& connection, std::int64_t id) {
    // Only the status and the parts text are read from the row, so callers must not rely on any
    // other field of the result.
    TV_TRY(stmt, lift(connection.prepare_cached(kCancelReadSql)));
    const SqlValue by_id[] = {id};
    return lift(
        db::query_optional<RepairDto>(stmt, by_id, &db::read_row<RepairDto, RepairCancelColumns>));
}

}  // namespace

std::string repair_delete_refused_message(std::int64_t count, double sum) {
    return "Cette fiche a " + std::to_string(count) + " encaissement(s) pour " +
           repair_amount_text(sum) +
           " DA. La supprimer retirerait cette somme de la caisse alors que l'argent a bien été "
           "reçu. Annulez la fiche, ou supprimez d'abord les paiements si la saisie était une "
           "erreur.";
}

bool repair_status_is_cancelled(std::string_view status) {
    return repair_status_of(status) == RepairStatus::Cancelled;
}

Status<CommandError> repair_cancel(Connection& connection, std::int64_t id) {
    TV_TRY(stored, read_state(connection, id));
    if (!stored) return not_found();
    // Leaving before the first write means a repeated cancellation neither raises the row version
    // nor adds an audit entry.
    if (repair_status_is_cancelled(stored->status)) return Unit{};

    // Uses the parts text read above, since the row write below replaces it with "-".
    TV_CHECK(repair_parts_stock_sync(connection, stored->parts_used, "-"));

    // The sum only words the audit entry: a failed read counts as 0, unless
    // it cost the transaction, which must not go on in autocommit mode.
    double paid = 0;
    if (auto sum = repair_paid_sum(connection, id)) {
        paid = *sum;
    } else if (!connection.in_transaction()) {
        return std::move(sum).error();
    }

    const std::string moment = now_text();
    // Must follow the reading of the sum, which counts payments that are still live.
    TV_CHECK(repair_payments_withdraw_all(connection, id, moment));
    if (paid > 0) {
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Cancel, db::AuditEntity::Repair,
                                      id,
                                      "annulation : " + repair_amount_text(paid) +
                                          " DA d'encaissements archives (a rendre au client)"));
    }

    const db::NamedValues cancellation{
        {"status", std::string(repair_status_text(RepairStatus::Cancelled))}, {"id", id}};
    TV_CHECK(lift(db::execute_named(connection, kCancelWriteSql, cancellation)));
    // Last, because the debt depends on both the withdrawn payments and the cancelled row.
    return repair_debt_sync(connection, id);
}

Result<RepairDto, CommandError> repair_status_update(Connection& connection, std::int64_t id,
                                                     std::string status) {
    // A view into the by-value parameter, which outlives both transactions below.
    const std::string_view trimmed = trim_white_space(status);
    if (repair_status_is_cancelled(trimmed)) {
        return db::in_write_transaction(connection, [&]() -> Result<RepairDto, CommandError> {
            TV_CHECK(repair_cancel(connection, id));
            return lift(repair_load_by_id(connection, id));
        });
    }
    const std::string moment = now_text();
    return db::in_write_transaction(connection, [&]() -> Result<RepairDto, CommandError> {
        const db::NamedValues change{
            {"status", std::string(trimmed)}, {"status_changed_at", moment}, {"id", id}};
        TV_TRY(changed, lift(db::execute_named(connection, kStatusWriteSql, change)));
        // No live row matched; returning the error ends the transaction without storing anything.
        if (changed == 0) return not_found();
        TV_CHECK(repair_debt_sync(connection, id));
        return lift(repair_load_by_id(connection, id));
    });
}

Status<CommandError> repair_delete(Connection& connection, std::int64_t id) {
    const std::string moment = now_text();
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(tally, repair_payment_tally(connection, id));
        // The count decides, not the sum, so payments that add up to 0 still block the deletion.
        if (tally.count > 0) {
            return CommandError{repair_delete_refused_message(tally.count, tally.sum)};
        }

        TV_TRY(read, lift(connection.prepare_cached(kDeleteReadSql)));
        const SqlValue by_id[] = {id};
        TV_TRY(parts_used,
               lift(db::query_optional<std::string>(
                   read, by_id, [](const db::Statement& row) { return row.column_text(0); })));
        // An empty optional means no live row, whereas a repair without recorded parts yields "-".
        if (!parts_used) return not_found();

        TV_CHECK(repair_parts_stock_sync(connection, *parts_used, "-"));

        const db::NamedValues deletion{{"deleted_at", moment}, {"id", id}};
        TV_TRY(changed, lift(db::execute_named(connection, kDeleteWriteSql, deletion)));
        // The stock has already been given back here, so this error must also undo that step
        // through the transaction.
        if (changed == 0) return not_found();

        TV_CHECK(repair_debt_sync(connection, id));
        return db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Repair,
                                    id, "");
    });
}

}  // namespace tolvane::workspace
