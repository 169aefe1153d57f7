/*
 * Saves, edits and withdraws debts together with the cash movement, supplier link and audit entry
 * that depend on them. `debt_upsert` checks the amount, then inside one write transaction goes to
 * `create_debt` or `edit_debt` and reads the row back through `debt_get`. An edit loads a
 * `StoredDebt` before its UPDATE, because the old amount and status are needed afterwards, and its
 * later steps run once the UPDATE has matched the row version. `debt_delete` follows the same
 * pattern on a connection that the caller has opened.
 */
#include "workspace/debts/debt_save.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/cash/cash_records.h"
#include "workspace/cash/money_journal.h"
#include "workspace/debts/supplier_payables.h"

namespace tolvane::workspace {

namespace {

// What an edit needs of the stored debt; its amount gives the change that
// the creation movement follows.
struct StoredDebt {
    std::string status;
    // Above 0 the debt belongs to a repair and `edit_debt` refuses it.
    std::int64_t source_repair_id = 0;
    // 0 when the debt has no creation movement, in which case an edit has no movement to adjust.
    std::int64_t creation_cash_id = 0;
    double amount = 0.0;
};

}  // namespace

}  // namespace tolvane::workspace

// The unnamed namespace is closed and reopened around this specialization because it has to be
// declared in a namespace enclosing `db::Row`, and before `kStoredSql` uses
// `select_list<StoredDebt>`.
template <>
struct tolvane::db::Row<tolvane::workspace::StoredDebt> {
    using R = tolvane::workspace::StoredDebt;
    static constexpr auto columns = std::make_tuple(
        column("status", &R::status),
        column("source_repair_id", &R::source_repair_id).read_as("COALESCE(source_repair_id, 0)"),
        column("creation_manual_cash_id", &R::creation_cash_id)
            .read_as("COALESCE(creation_manual_cash_id, 0)"),
        column("amount", &R::amount));
};

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

const std::string kGetSql =
    "SELECT " + db::select_list<DebtRowDto>() + " FROM debts\nWHERE id = ?1 AND " TV_LIVE_ROW;

// `creation_manual_cash_id` is absent because the movement is posted after the debt;
// `kSetCreationCashSql` fills it in once the movement's id is known.
constexpr std::string_view kManualDebtInsertSql =
    "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, description, "
    "created_at) VALUES (:debt_type, :name, :phone, :amount, :due_date, :status, :description, "
    ":created_at)";

constexpr std::string_view kSetCreationCashSql =
    "UPDATE debts SET creation_manual_cash_id = :cash_id WHERE id = :id";

const std::string kStoredSql =
    "SELECT " + db::select_list<StoredDebt>() + " FROM debts WHERE id = ?1 AND " TV_LIVE_ROW;

// The version in the WHERE is the one the caller last read. If two stations both send version 4,
// the first save raises it to 5 and the second matches no row. The type words in the CASE must
// stay in step with `is_supplier_debt_type`; SQLite's `trim` strips plain spaces alone, which is
// enough because the bound type is already trimmed.
constexpr std::string_view kManualDebtUpdateSql =
    "UPDATE debts SET debt_type = :debt_type, name = :name, phone = :phone, amount = :amount, "
    "due_date = :due_date, status = :status, description = :description, "
    "supplier_id = CASE WHEN :debt_type = 'مورد' OR lower(trim(:debt_type)) IN ('supplier', "
    "'fournisseur') THEN supplier_id ELSE 0 END, row_version = row_version + 1 "
    "WHERE id = :id AND " TV_LIVE_ROW " AND row_version = :row_version";

// Run after an UPDATE that changed nothing, to tell a debt saved elsewhere from one that is no
// longer live.
constexpr std::string_view kLiveProbeSql = "SELECT 1 FROM debts WHERE id = ?1 AND " TV_LIVE_ROW;

// COALESCE keeps two cases apart: a live debt without a movement gives 0, while a missing debt
// gives no row.
constexpr std::string_view kCreationCashSql =
    "SELECT COALESCE(creation_manual_cash_id, 0) FROM debts WHERE id = ?1 AND " TV_LIVE_ROW;

// No row version is compared, so a deletion goes through even if another station has edited the
// debt since it was listed.
constexpr std::string_view kDebtSoftDeleteSql =
    "UPDATE debts SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

// The trailing space is part of the test and case counts: "POS 12" matches, "POSTE" and "pos 12"
// do not.
constexpr std::string_view kPosPrefix = "POS ";
constexpr std::string_view kCreationLabel = "دين زبون — ";

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

std::string creation_day() { return format_local_time(clock::now(), "%Y-%m-%d"); }

Result<std::int64_t, CommandError> create_debt(Connection& connection, const DebtRowDto& debt) {
    // Read once, so that the creation day and the default date of the movement agree even around
    // midnight.
    const std::string day = creation_day();
    const std::string due = trimmed(debt.due_date);
    const std::string description = trimmed(debt.description);
    // The status sent by the caller is ignored here; a new debt starts open.
    const db::NamedValues values{{"debt_type", trimmed(debt.type)},
                                 {"name", trimmed(debt.name)},
                                 {"phone", trimmed(debt.phone)},
                                 {"amount", debt.amount},
                                 {"due_date", due},
                                 {"status", std::string(debt_status_text(DebtStatus::Open))},
                                 {"description", description},
                                 {"created_at", day}};
    TV_CHECK(lift(db::execute_named(connection, kManualDebtInsertSql, values)));
    // Must be read straight after the INSERT: a later insert on this connection, such as that of
    // the cash movement, would replace the value.
    const std::int64_t id = connection.last_insert_rowid();
    // The id is passed separately because `debt.id` is still 0 or less for a new debt.
    TV_CHECK(supplier_debt_link_one(connection, debt, id));
    if (!description.starts_with(kPosPrefix) && is_customer_debt_type(debt.type)) {
        const std::string label = std::string(kCreationLabel) + trimmed(debt.name);
        // Keeps the day part of a due date that carries a time: "2025-03-14T09:00" gives
        // "2025-03-14". A shorter text is taken whole.
        const std::string date = due.empty() ? day : due.substr(0, 10);
        TV_TRY(cash_id,
               manual_cash_insert_linked(connection, kCashOut, label, debt.amount, date,
                                         kDebtCashMethod, description, kDebtCustomerCategory, ""));
        const db::NamedValues link{{"cash_id", cash_id}, {"id", id}};
        TV_CHECK(lift(db::execute_named(connection, kSetCreationCashSql, link)));
    }
    return id;
}

Status<CommandError> edit_debt(Connection& connection, const DebtRowDto& debt) {
    const SqlValue by_id[] = {debt.id};
    // Has to come before the UPDATE, which overwrites the amount that the movement's change is
    // computed from.
    TV_TRY(stored, lift(db::query_one<StoredDebt>(connection, kStoredSql, by_id)));
    if (!stored) return refusal(kDebtNotFound);
    if (stored->source_repair_id > 0) return refusal(kRepairDebtManagedFromRepairs);

    const std::string description = trimmed(debt.description);
    // Outside "POS " debts the status sent is dropped without an error, so a form holding an old
    // status cannot undo what is stored.
    const std::string status =
        description.starts_with(kPosPrefix) ? trimmed(debt.status) : stored->status;
    const db::NamedValues values{{"debt_type", trimmed(debt.type)},    {"name", trimmed(debt.name)},
                                 {"phone", trimmed(debt.phone)},       {"amount", debt.amount},
                                 {"due_date", trimmed(debt.due_date)}, {"status", status},
                                 {"description", description},         {"id", debt.id},
                                 {"row_version", debt.row_version}};
    TV_TRY(changed, lift(db::execute_named(connection, kManualDebtUpdateSql, values)));
    // An UPDATE that matches no row is not an SQL error, so the count must be tested; otherwise
    // the link, movement and audit steps would run for an edit that was not stored.
    if (changed == 0) {
        return db::conflict_or_gone(connection, kLiveProbeSql, debt.id, kDebtEditedElsewhere,
                                    kDebtNotFound);
    }
    TV_CHECK(supplier_debt_link_one(connection, debt, debt.id));
    // The creation movement follows the change of what is owed, so money
    // already collected on the debt stays counted in it.
    if (stored->creation_cash_id > 0 &&
        (is_supplier_debt_type(debt.type) || is_customer_debt_type(debt.type))) {
        // With a movement of 1000 and a stored amount of 600, an edit to 700 passes +100 and the
        // movement becomes 1100. Setting it to 700 would lose the 400 no longer owed. A lower
        // amount passes a negative change.
        TV_CHECK(manual_cash_amount_change(connection, stored->creation_cash_id,
                                           debt.amount - stored->amount));
    }
    // Records the status actually written, which may differ from the one sent.
    const std::string details = "montant=" + debt_audit_amount(debt.amount) + " statut=" + status;
    TV_CHECK(db::audit_log_append(connection, db::AuditAction::Update, db::AuditEntity::Debt,
                                  debt.id, details));
    return Unit{};
}

}  // namespace

std::string debt_audit_amount(double amount) {
    // Fixed notation writes out all the zeros: the largest double takes 309 digits and the
    // smallest ones well over 300 characters, so 400 leaves room for the sign and the point.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    if (written.ec != std::errc{}) return std::to_string(amount);
    // `to_chars` writes no terminating zero, so the length comes from the end pointer.
    return std::string(buffer, written.ptr);
}

Result<DebtRowDto, CommandError> debt_get(Connection& connection, std::int64_t id) {
    const SqlValue by_id[] = {id};
    // `query_row` makes a missing row an error, whereas the `query_one` in `edit_debt` gives an
    // empty result that is turned into its own refusal.
    return lift(db::query_row<DebtRowDto>(connection, kGetSql, by_id));
}

Result<DebtRowDto, CommandError> debt_upsert(db::WorkspaceConnection workspace, DebtRowDto debt) {
    // Infinity would pass the comparison, hence the finite test. The bound itself is refused: 0.5
    // fails, 0.51 passes.
    if (!std::isfinite(debt.amount) || !(debt.amount > kDebtSettledThreshold)) {
        return refusal(kDebtInvalidAmount);
    }
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Result<DebtRowDto, CommandError> {
        std::int64_t id = debt.id;
        if (debt.id <= 0) {
            TV_TRY(created, create_debt(connection, debt));
            id = created;
        } else {
            TV_CHECK(edit_debt(connection, debt));
        }
        // Uses the same connection, so it sees the uncommitted row, and a failed read fails the
        // whole save.
        return debt_get(connection, id);
    });
}

Status<CommandError> debt_delete(Connection& connection, std::int64_t id) {
    // Taken once, so that the debt and its movement carry the same deletion time.
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(stmt, lift(connection.prepare(kCreationCashSql)));
        const SqlValue by_id[] = {id};
        TV_TRY(cash_id,
               lift(db::query_optional<std::int64_t>(
                   stmt, by_id, [](const db::Statement& row) { return row.column_int64(0); })));
        if (!cash_id) return refusal(kDebtNotFound);
        const db::NamedValues withdrawal{{"deleted_at", moment}, {"id", id}};
        TV_TRY(changed, lift(db::execute_named(connection, kDebtSoftDeleteSql, withdrawal)));
        if (changed == 0) return refusal(kDebtNotFound);
        // The id is 0 for a debt without a movement, and the call is made all the same.
        TV_CHECK(manual_cash_soft_delete(connection, *cash_id, moment));
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Debt,
                                      id, ""));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
