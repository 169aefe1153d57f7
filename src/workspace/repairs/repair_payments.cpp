/*
 * Records, edits and withdraws the payments of repairs, and reads their sums and records. The add,
 * edit and delete commands each run in one write transaction: they check that the row they depend
 * on is live, write the payment, then call repair_debt_sync so that it runs after the change;
 * edits and deletions also append to the audit log. A deletion only stamps deleted_at, and the
 * sums, counts and lists skip stamped rows. The deposit insert and the withdrawal of all payments
 * neither begin a transaction nor call repair_debt_sync, so their caller has to see to both.
 */
#include "workspace/repairs/repair_payments.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/live_row.h"
#include "db/write_transaction.h"
#include "workspace/cash/cash_methods.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/repairs/repair_debt.h"
#include "workspace/repairs/repair_lists.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

// ---- statements ----

constexpr std::string_view kLiveRepairSql = "SELECT id FROM repairs WHERE id = ?1 AND " TV_LIVE_ROW;

// The recording moment is no field of the payload type, so it is named here as an extra column and
// the add command must supply its value. The edit statement is built without it, so an edit keeps
// the first moment.
const std::string kPaymentInsertSql = db::insert_sql_with<RepairPaymentInsert>({"recorded_at"});

// The deposit's day is the repair's day text as read, not trimmed again as
// the texts of a payment typed in the window are.
constexpr std::string_view kDepositInsertSql =
    "INSERT INTO repair_payments (repair_id, amount, date, note, recorded_at, payment_method, "
    "payment_account) VALUES (:repair_id, :amount, :date, :note, :recorded_at, :payment_method, "
    "'')";

constexpr std::string_view kLivePaymentRepairSql =
    "SELECT repair_id FROM repair_payments WHERE id = ?1 AND " TV_LIVE_ROW;

// An UPDATE that matches no row still succeeds in SQL, so the live test here cannot tell the
// caller that the payment is gone; live_payment_repair does that beforehand.
const std::string kUpdateSql = "UPDATE repair_payments SET " +
                               db::update_assignments<RepairPaymentInsert>() +
                               " WHERE id = :id AND " TV_LIVE_ROW;

// Needs no live test of its own: the delete command runs it after live_payment_repair, inside the
// same transaction.
constexpr std::string_view kAmountSql = "SELECT amount FROM repair_payments WHERE id = ?1";

constexpr std::string_view kWithdrawSql =
    "UPDATE repair_payments SET deleted_at = :deleted_at WHERE id = :id "
    "AND " TV_LIVE_ROW;

// Payments withdrawn earlier are not matched, so they keep their own deletion moment.
constexpr std::string_view kWithdrawAllSql =
    "UPDATE repair_payments SET deleted_at = :deleted_at WHERE repair_id = :repair_id "
    "AND " TV_LIVE_ROW;

// Grouping yields no row for a repair without live payments, so such a repair is absent from the
// map rather than present with 0.
constexpr std::string_view kPaidMapSql =
    "SELECT repair_id, SUM(amount) FROM repair_payments WHERE " TV_LIVE_ROW " GROUP BY repair_id";

// SUM over no rows is NULL in SQL; COALESCE makes a repair without payments read as 0.
constexpr std::string_view kPaidSumSql =
    "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE repair_id = ?1 AND " TV_LIVE_ROW;

// One statement reads both figures, so the count and the sum describe the same rows.
constexpr std::string_view kTallySql =
    "SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM repair_payments WHERE repair_id = ?1 "
    "AND " TV_LIVE_ROW;

constexpr std::string_view kLiveCountSql =
    "SELECT COUNT(*) FROM repair_payments WHERE " TV_LIVE_ROW;

// The left join keeps a payment whose repair row does not exist, and it does not test whether the
// repair is live. The strings below are built from this one at start-up, in the order they are
// defined in this file, so it has to stay above them.
const std::string kRecordSelect =
    "SELECT " + db::select_list<RepairPaymentRecord>() +
    " FROM repair_payments p LEFT JOIN repairs r ON r.id = p.repair_id";

const std::string kReadBackSql = kRecordSelect + " WHERE p.id = ?1";

// The live test names the payment table because repairs carries the same marking; an unqualified
// column would be ambiguous in the join.
const std::string kLiveRecordsSql =
    kRecordSelect + " WHERE " TV_LIVE_ROW_OF(p) " ORDER BY p.id DESC";

// The limit follows the descending order, so it keeps the payments with the highest ids.
const std::string kRecentRecordsSql = kLiveRecordsSql + " LIMIT ?1";

// ---- shared steps ----

// Finite and above zero; checked before anything is opened.
bool valid_amount(double amount) { return std::isfinite(amount) && amount > 0; }

std::string now_rfc3339() { return db::local_rfc3339(clock::now()); }

// The method as stored: trimmed, cash when blank.
std::string_view stored_method(std::string_view method) {
    const std::string_view trimmed = trim_white_space(method);
    // A method of blanks only becomes the default, and " carte " becomes "carte". The result is a
    // view, so both callers copy it into a string of their own.
    return trimmed.empty() ? kDefaultPaymentMethod : trimmed;
}

// The payment of that id, live or not, with its repair's client.
Result<RepairPaymentRecord, CommandError> read_back_payment(Connection& connection,
                                                            std::int64_t id) {
    // The lookup has no live test; it serves rows that the same transaction has just written.
    const SqlValue by_id[] = {id};
    return lift(db::query_row<RepairPaymentRecord>(connection, kReadBackSql, by_id));
}

// The repair of the live payment `id`; "Payment not found" when there is
// none, the database's text for any other failure.
Result<std::int64_t, CommandError> live_payment_repair(Connection& connection, std::int64_t id) {
    TV_TRY(stmt, lift(connection.prepare(kLivePaymentRepairSql)));
    const SqlValue by_id[] = {id};
    TV_TRY(repair_id,
           lift(db::query_optional<std::int64_t>(
               stmt, by_id, [](const db::Statement& row) { return row.column_int64(0); })));
    if (!repair_id) return refusal(kPaymentNotFound);
    return *repair_id;
}

}  // namespace

// ---- the stored payment ----

db::StoredValue repair_payment_method_stored(const RepairPaymentInsert&,
                                             const std::string& method) {
    // Goes through stored_method as the deposit insert does, so both apply the same trimming and
    // the same default. The other fields of the payment play no part.
    return std::string(stored_method(method));
}

// ---- commands ----

Result<RepairPaymentRecord, CommandError> repair_payment_add(db::WorkspaceConnection workspace,
                                                             RepairPaymentInsert payload) {
    if (!valid_amount(payload.amount)) return refusal(kInvalidPaymentAmount);
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    // The check, the insert, the debt and the read-back form one unit: a
    // reply of failure never leaves a payment stored.
    return db::in_write_transaction(connection, [&]() -> Result<RepairPaymentRecord, CommandError> {
        // The repair is probed inside the transaction, so no other writer can delete it between
        // this check and the insert.
        TV_TRY(probe, lift(connection.prepare(kLiveRepairSql)));
        const SqlValue repair[] = {payload.repair_id};
        TV_TRY(live, lift(db::query_row_exists(probe, repair)));
        if (!live) return refusal(kRepairNotFound);
        db::NamedValues values = db::insert_values(payload);
        values.push_back({"recorded_at", now_rfc3339()});
        TV_CHECK(lift(db::execute_named(connection, kPaymentInsertSql, values)));
        // Read straight after the insert: a later insert on this connection, by the debt step for
        // instance, would replace the value.
        const std::int64_t id = connection.last_insert_rowid();
        TV_CHECK(repair_debt_sync(connection, payload.repair_id));
        return read_back_payment(connection, id);
    });
}

Result<RepairPaymentRecord, CommandError> repair_payment_update(db::WorkspaceConnection workspace,
                                                                RepairPaymentUpdate payload) {
    if (!valid_amount(payload.amount)) return refusal(kInvalidPaymentAmount);
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    // The payment's stored columns but its repair, which an edit keeps.
    const RepairPaymentInsert edited{0,
                                     payload.amount,
                                     std::move(payload.date),
                                     std::move(payload.note),
                                     std::move(payload.payment_method),
                                     std::move(payload.payment_account)};
    return db::in_write_transaction(connection, [&]() -> Result<RepairPaymentRecord, CommandError> {
        // The repair comes from the stored row, since the payload does not decide it. The debt
        // step below needs this id; the 0 in the edited record is only a filler for a column the
        // update leaves out.
        TV_TRY(repair_id, live_payment_repair(connection, payload.id));
        db::NamedValues values = db::update_values(edited);
        values.push_back({"id", payload.id});
        TV_CHECK(lift(db::execute_named(connection, kUpdateSql, values)));
        TV_CHECK(repair_debt_sync(connection, repair_id));
        // The audit entry is written inside the transaction, so a failure to append it also undoes
        // the edit.
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Update,
                                      db::AuditEntity::RepairPayment, payload.id, ""));
        return read_back_payment(connection, payload.id);
    });
}

Status<CommandError> repair_payment_delete(Connection& connection, std::int64_t id) {
    const std::string moment = now_rfc3339();
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        // Deleting the same payment twice is refused here, as the first deletion leaves no live
        // row; the debt step and the audit entry are then not repeated.
        TV_TRY(repair_id, live_payment_repair(connection, id));
        // Only the audit text needs the amount: an unreadable one counts as
        // 0, unless its failure cost the transaction, which nothing may
        // outlive.
        const SqlValue by_id[] = {id};
        double amount = 0.0;
        auto stmt = connection.prepare(kAmountSql);
        // A failed prepare and a failed read end up in the same result, so the test below handles
        // both. TV_TRY is not used because it would end the deletion at once.
        auto read = stmt ? db::query_double(*stmt, by_id) : std::move(stmt).error();
        if (read) {
            amount = *read;
        } else if (!connection.in_transaction()) {
            // SQLite may roll back a transaction by itself on errors such as a full disk or an I/O
            // failure. Carrying on would let each statement below commit on its own, so the
            // deletion stops with the read's error.
            return to_command_error(std::move(read).error());
        }
        const db::NamedValues withdrawal{{"deleted_at", moment}, {"id", id}};
        // The stamp comes before the debt step, so that step already sees the payment as
        // withdrawn.
        TV_CHECK(lift(db::execute_named(connection, kWithdrawSql, withdrawal)));
        TV_CHECK(repair_debt_sync(connection, repair_id));
        const std::string details = repair_amount_text(amount) +
                                    " DA retires de la caisse (fiche " + std::to_string(repair_id) +
                                    ")";
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::RepairPayment, id, details));
        return Unit{};
    });
}

Result<std::vector<RepairPaidTotal>, CommandError> repair_payment_totals_list(
    Connection& connection) {
    TV_TRY(paid, repair_paid_totals(connection));
    std::vector<RepairPaidTotal> totals;
    totals.reserve(paid.size());
    for (const auto& [repair_id, total] : paid) totals.push_back({repair_id, total});
    // Sorting fixes the order by repair id whatever order the map is walked in. The ids are the
    // map's keys, so no two compare equal.
    std::sort(totals.begin(), totals.end(), [](const RepairPaidTotal& a, const RepairPaidTotal& b) {
        return a.repair_id < b.repair_id;
    });
    return totals;
}

// ---- services ----

Result<RepairPaidTotals, CommandError> repair_paid_totals(Connection& connection) {
    TV_TRY(stmt, lift(connection.prepare(kPaidMapSql)));
    RepairPaidTotals paid;
    for (;;) {
        TV_TRY(more, lift(stmt.step()));
        if (!more) break;
        TV_TRY(repair_id, lift(stmt.column_int64(0)));
        TV_TRY(total, lift(stmt.column_double(1)));
        // The grouped query gives each repair once, so emplace never meets a key that is already
        // there.
        paid.emplace(repair_id, total);
    }
    return paid;
}

Result<double, CommandError> repair_paid_sum(Connection& connection, std::int64_t repair_id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kPaidSumSql)));
    const SqlValue of_repair[] = {repair_id};
    return lift(db::query_double(stmt, of_repair));
}

Result<RepairPaymentTally, CommandError> repair_payment_tally(Connection& connection,
                                                              std::int64_t repair_id) {
    TV_TRY(stmt, lift(connection.prepare(kTallySql)));
    const SqlValue of_repair[] = {repair_id};
    TV_TRY(tally,
           lift(db::query_optional<RepairPaymentTally>(
               stmt, of_repair, [](const db::Statement& row) -> db::DbResult<RepairPaymentTally> {
                   // The reader passes on a failure of either column, so an unreadable count or
                   // sum fails the tally instead of passing for 0.
                   auto count = row.column_int64(0);
                   if (!count) return std::move(count).error();
                   auto sum = row.column_double(1);
                   if (!sum) return std::move(sum).error();
                   return RepairPaymentTally{*count, *sum};
               })));
    // An aggregate always yields its one row.
    if (!tally) return to_command_error(db::no_rows_error());
    return *tally;
}

Result<std::int64_t, CommandError> repair_payments_count(Connection& connection) {
    return lift(db::query_int64(connection, kLiveCountSql));
}

Result<std::vector<RepairPaymentRecord>, CommandError> repair_payment_records_list(
    Connection& connection, std::int64_t live_count) {
    // The caller supplies the count and it is not checked again; it only chooses the query. A
    // count equal to the limit still lists every live payment, and one more switches to the recent
    // ones.
    if (live_count > db::kSnapshotAllUpTo) {
        const SqlValue at_most[] = {db::kSnapshotRecent};
        return lift(db::query_all<RepairPaymentRecord>(connection, kRecentRecordsSql, at_most));
    }
    return lift(db::query_all<RepairPaymentRecord>(connection, kLiveRecordsSql));
}

// The amount and the repair are taken as given: neither the positive-amount test nor the
// live-repair probe of the add command runs here, so the caller must have settled both.
Status<CommandError> repair_deposit_payment_insert(Connection& connection, std::int64_t repair_id,
                                                   double amount, std::string_view repair_date,
                                                   std::string_view note, std::string_view method) {
    std::string date = repair_day_text(repair_date);
    // A repair whose day text comes out empty gets today's local date, so the deposit is not
    // stored without a day.
    if (date.empty()) date = format_local_time(clock::now(), "%Y-%m-%d");
    const db::NamedValues values{
        {"repair_id", repair_id},       {"amount", amount},
        {"date", std::move(date)},      {"note", std::string(trim_white_space(note))},
        {"recorded_at", now_rfc3339()}, {"payment_method", std::string(stored_method(method))}};
    TV_CHECK(lift(db::execute_named(connection, kDepositInsertSql, values)));
    return Unit{};
}

// The moment is a parameter, so a caller can stamp the payments with the same text it uses
// elsewhere in its transaction. A repair without live payments matches nothing, which still counts
// as success.
Status<CommandError> repair_payments_withdraw_all(Connection& connection, std::int64_t repair_id,
                                                  std::string_view moment) {
    const db::NamedValues withdrawal{{"deleted_at", std::string(moment)}, {"repair_id", repair_id}};
    TV_CHECK(lift(db::execute_named(connection, kWithdrawAllSql, withdrawal)));
    return Unit{};
}

// Rounding comes before formatting, so a sum such as 99.999 is written as 100 and stray binary
// digits stay out of the text.
std::string repair_amount_text(double amount) { return stock_audit_number(round_to_cent(amount)); }

}  // namespace tolvane::workspace
