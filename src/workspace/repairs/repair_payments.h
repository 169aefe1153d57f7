#pragma once

// Repair payments: the sums received for a repair ticket, one row of
// `repair_payments` each, never removed (a withdrawal stores its moment).
// The payment window's four commands, the readers of their argument
// records, the paid map and the snapshot's payment list, and the writes
// that the save and the cancellation make on the table inside their own
// transaction.
//
// Every change of a payment is followed on the same connection by
// `repair_debt_sync`, so the customer debt that mirrors the repair carries
// the new balance. The addition, the edit and the withdrawal each run in
// one BEGIN IMMEDIATE transaction with the debt and their read-back: a
// failure of any step leaves nothing stored.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/connection.h"
#include "db/rows.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Messages.

inline constexpr std::string_view kInvalidPaymentAmount = "Invalid payment amount";
inline constexpr std::string_view kPaymentNotFound = "Payment not found";

// The method stored for a blank one: cash.
inline constexpr std::string_view kDefaultPaymentMethod = "نقدي";

// ---------------------------------------------------------------------------
// Records.

// The `payload` of `repair_payment_add`.
struct RepairPaymentInsert {
    std::int64_t repair_id = 0;
    double amount = 0.0;
    std::string date;
    std::string note;
    std::string payment_method;
    std::string payment_account;
};

// The `payload` of `repair_payment_update`: the payment `id` in place of
// the repair, which an edit never changes.
struct RepairPaymentUpdate {
    std::int64_t id = 0;
    double amount = 0.0;
    std::string date;
    std::string note;
    std::string payment_method;
    std::string payment_account;
};

// One payment as the replies and the snapshot give it, with the client of
// its repair (live or deleted; empty when no such repair row exists).
struct RepairPaymentRecord {
    std::int64_t id = 0;
    std::int64_t repair_id = 0;
    double amount = 0.0;
    std::string date;
    std::string note;
    std::string repair_client;
    std::string payment_method;
    std::string payment_account;
};

// One entry of the paid map, for `repair_payment_totals_list`.
struct RepairPaidTotal {
    std::int64_t repair_id = 0;
    double total_paid = 0.0;
};

// ---------------------------------------------------------------------------
// Commands.

// `repair_payment_add` {payload}: an amount that is not finite and above 0
// is refused before the workspace is opened; then, in one transaction, the
// live repair is checked ("Repair not found"), the payment inserted (texts
// trimmed, a blank method as "نقدي", `recorded_at` now), the repair's debt
// synchronised and the payment read back.
Result<RepairPaymentRecord, CommandError> repair_payment_add(db::WorkspaceConnection workspace,
                                                             RepairPaymentInsert payload);

// `repair_payment_update` {payload}: the same amount rule, then in one
// transaction the live payment ("Payment not found") gets its amount, date,
// note, method and account; its repair and `recorded_at` stay. Debt, audit
// entry, read-back.
Result<RepairPaymentRecord, CommandError> repair_payment_update(db::WorkspaceConnection workspace,
                                                                RepairPaymentUpdate payload);

// `repair_payment_delete` {id}: withdraws the live payment ("Payment not
// found" otherwise), synchronises the debt and audits the sum taken out of
// the till, in one transaction.
Status<CommandError> repair_payment_delete(db::Connection& connection, std::int64_t id);

// `repair_payment_totals_list`: the paid map as a list, ascending by repair.
Result<std::vector<RepairPaidTotal>, CommandError> repair_payment_totals_list(
    db::Connection& connection);

// ---------------------------------------------------------------------------
// Services on the caller's connection, inside whatever transaction it holds.

// The paid map: repair id to the sum of its live payments, whatever the
// state of the repair; a repair without a live payment has no entry.
Result<RepairPaidTotals, CommandError> repair_paid_totals(db::Connection& connection);

// The sum of the live payments of one repair (0 when it has none).
Result<double, CommandError> repair_paid_sum(db::Connection& connection, std::int64_t repair_id);

// The number and the sum of the live payments of one repair.
struct RepairPaymentTally {
    std::int64_t count = 0;
    double sum = 0.0;
};
Result<RepairPaymentTally, CommandError> repair_payment_tally(db::Connection& connection,
                                                              std::int64_t repair_id);

// The number of live payments, the count the snapshot hands to
// `repair_payment_records_list`.
Result<std::int64_t, CommandError> repair_payments_count(db::Connection& connection);

// The snapshot's list of live payments, newest first: all of them while
// `live_count` is 4000 or less, else the 600 newest.
Result<std::vector<RepairPaymentRecord>, CommandError> repair_payment_records_list(
    db::Connection& connection, std::int64_t live_count);

// The first payment that a save takes from the deposit: `amount` as given,
// dated with the first ten characters of the trimmed `repair_date` (today,
// "%Y-%m-%d", when that is empty), the note trimmed, the method trimmed or
// "نقدي", an empty account, `recorded_at` now. No debt synchronisation.
Status<CommandError> repair_deposit_payment_insert(db::Connection& connection,
                                                   std::int64_t repair_id, double amount,
                                                   std::string_view repair_date,
                                                   std::string_view note, std::string_view method);

// The cancellation's withdrawal: stamps every live payment of the repair
// with `moment`. No debt synchronisation, no audit entry.
Status<CommandError> repair_payments_withdraw_all(db::Connection& connection,
                                                  std::int64_t repair_id, std::string_view moment);

// The method of a payment as stored: trimmed, "نقدي" when blank (the store
// rule of `payment_method`).
db::StoredValue repair_payment_method_stored(const RepairPaymentInsert& payment,
                                             const std::string& method);

// An amount as messages and audit details write it: rounded to the cent,
// halves away from zero (not finite: 0), in plain decimals without trailing
// zeros (2500, 2500.5, 1250.46).
std::string repair_amount_text(double amount);

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Three required values, three optional texts (empty when absent); null is
// refused everywhere; a key given twice is refused; arrays of 3 to 6 values.
template <>
struct Record<workspace::RepairPaymentInsert> {
    using R = workspace::RepairPaymentInsert;
    static constexpr std::string_view name = "RepairPaymentInsert";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("repairId", &R::repair_id), field("amount", &R::amount), field("date", &R::date),
        field("note", &R::note, Default{}), field("paymentMethod", &R::payment_method, Default{}),
        field("paymentAccount", &R::payment_account, Default{}));
};

template <>
struct Record<workspace::RepairPaymentUpdate> {
    using R = workspace::RepairPaymentUpdate;
    static constexpr std::string_view name = "RepairPaymentUpdate";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("amount", &R::amount), field("date", &R::date),
        field("note", &R::note, Default{}), field("paymentMethod", &R::payment_method, Default{}),
        field("paymentAccount", &R::payment_account, Default{}));
};

// Written as {id, repairId, amount, date, note, repairClient, paymentMethod,
// paymentAccount}.
template <>
struct Record<workspace::RepairPaymentRecord> {
    using R = workspace::RepairPaymentRecord;
    static constexpr std::string_view name = "RepairPaymentRecord";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("repairId", &R::repair_id), field("amount", &R::amount),
        field("date", &R::date), field("note", &R::note), field("repairClient", &R::repair_client),
        field("paymentMethod", &R::payment_method), field("paymentAccount", &R::payment_account));
};

template <>
struct Record<workspace::RepairPaidTotal> {
    using R = workspace::RepairPaidTotal;
    static constexpr std::string_view name = "RepairPaidTotal";
    static constexpr auto fields =
        std::make_tuple(field("repairId", &R::repair_id), field("totalPaid", &R::total_paid));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// A payment as the window's addition and edit store it: the repair on
// insert only (an edit keeps it), the amount, the texts trimmed and a blank
// method as "نقدي".
template <>
struct Row<workspace::RepairPaymentInsert> {
    using R = workspace::RepairPaymentInsert;
    static constexpr std::string_view table = "repair_payments";
    static constexpr auto columns = std::make_tuple(
        column("repair_id", &R::repair_id).stored(Written::OnInsert),
        column("amount", &R::amount).stored(Written::Always),
        column("date", &R::date).stored(Written::Always, trimmed),
        column("note", &R::note).stored(Written::Always, trimmed),
        column("payment_method", &R::payment_method)
            .stored(Written::Always, &workspace::repair_payment_method_stored),
        column("payment_account", &R::payment_account).stored(Written::Always, trimmed));
};

// Over `repair_payments p LEFT JOIN repairs r ON r.id = p.repair_id`; the
// note reads NULL as empty.
template <>
struct Row<workspace::RepairPaymentRecord> {
    using R = workspace::RepairPaymentRecord;
    static constexpr auto columns =
        std::make_tuple(column("p.id", &R::id), column("p.repair_id", &R::repair_id),
                        column("p.amount", &R::amount), column("p.date", &R::date),
                        column("p.note", &R::note, &text_or_empty),
                        column("COALESCE(r.client, '')", &R::repair_client),
                        column("COALESCE(p.payment_method, '')", &R::payment_method),
                        column("COALESCE(p.payment_account, '')", &R::payment_account));
};

}  // namespace tolvane::db
