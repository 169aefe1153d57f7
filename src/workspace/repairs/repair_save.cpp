/*
 * Saves a repair ticket as a new row, an edit or a cancelling edit, chosen from the id and the
 * status sent. The amount texts are checked first, before the workspace is opened; the rest runs
 * in one write transaction. Parts stock, the row, a possible deposit payment and the customer debt
 * are brought into line in that order, and the debt comes last because the payment insert does not
 * synchronise it. Each route ends by reading the ticket back for the reply.
 */
#include "workspace/repairs/repair_save.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/debts/debt_records.h"
#include "workspace/repairs/repair_debt.h"
#include "workspace/repairs/repair_lists.h"
#include "workspace/repairs/repair_parts_used.h"
#include "workspace/repairs/repair_payments.h"
#include "workspace/repairs/repair_status.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::NamedValues;

// The columns that a cancelling edit leaves to the cancellation: its
// status, deposit and parts, and the price, which it keeps.
constexpr std::string_view kLeftToTheCancellation[] = {"price", "status", "deposit", "parts_used"};

// `parts_cost_dzd` is not a field of the record, so the statement takes it as an extra named
// value, which `insert_repair` must add.
const std::string kInsertSql = db::insert_sql_with<RepairDto>({"parts_cost_dzd"});

// The stored texts that an edit compares with what is sent.
struct RepairEditColumns {
    using R = RepairDto;
    // Only these three fields are filled in the record read; its others keep their defaults and
    // must not be taken for stored values.
    static constexpr auto columns = std::make_tuple(
        db::column("parts_used", &R::parts_used).read_as("COALESCE(parts_used, '-')"),
        db::column("status", &R::status).read_as("COALESCE(status, '')"),
        db::column("deposit", &R::deposit).read_as("COALESCE(deposit, '')"));
};

const std::string kEditReadSql = "SELECT " + db::select_list<RepairDto, RepairEditColumns>() +
                                 " FROM repairs WHERE id = ?1 AND " TV_LIVE_ROW;

// The row is matched on the version the sender read, and the version then rises by one. If two
// saves both carry version 5, the first stores 6 and the second matches no row. An empty
// `:status_changed_at` means that the stored moment stays.
const std::string kEditWriteSql =
    "UPDATE repairs SET " + db::update_assignments<RepairDto>() +
    ", parts_cost_dzd = :parts_cost_dzd, row_version = row_version + 1, "
    "status_changed_at = CASE WHEN :status_changed_at = '' THEN status_changed_at "
    "ELSE :status_changed_at END "
    "WHERE id = :id AND " TV_LIVE_ROW " AND row_version = :row_version";

// The cost is 0 because a cancelled ticket holds no parts. The row is matched by id alone; the
// version sent is not compared.
const std::string kDescriptiveWriteSql =
    "UPDATE repairs SET " + db::update_assignments_without<RepairDto>(kLeftToTheCancellation) +
    ", parts_cost_dzd = 0, row_version = row_version + 1 "
    "WHERE id = :id AND " TV_LIVE_ROW;

constexpr std::string_view kLiveProbeSql = "SELECT 1 FROM repairs WHERE id = ?1 AND " TV_LIVE_ROW;

// The first payment from the deposit sent, when it reads as 1 DZD or more.
Status<CommandError> post_deposit(Connection& connection, std::int64_t id, const RepairDto& sent,
                                  std::int64_t amount) {
    return repair_deposit_payment_insert(connection, id, static_cast<double>(amount), sent.date,
                                         sent.deposit_payment_note, sent.deposit_payment_method);
}

Result<RepairDto, CommandError> insert_repair(Connection& connection, const RepairDto& sent) {
    const bool cancelled = repair_status_is_cancelled(sent.status);
    // A ticket created as cancelled is stored without deposit or parts, so the stock, cost and
    // payment steps are all skipped for it.
    const RepairDto record = cancelled ? repair_as_cancelled(sent) : sent;

    double cost = 0;
    if (!cancelled) {
        const std::string parts = parts_used_normalize(record.parts_used);
        // A new ticket held nothing before, hence "-" as the old parts text.
        TV_CHECK(repair_parts_stock_sync(connection, "-", parts));
        TV_TRY(parts_cost, repair_parts_cost(connection, parts));
        cost = parts_cost;
    }

    NamedValues values = db::insert_values(record);
    values.push_back({"parts_cost_dzd", cost});
    TV_CHECK(lift(db::execute_named(connection, kInsertSql, values)));
    // Must be read before the deposit payment is inserted, since that insert would replace the
    // connection's last row id.
    const std::int64_t id = connection.last_insert_rowid();

    if (!cancelled) {
        if (const std::int64_t deposit = db::parse_amount_dzd(record.deposit); deposit >= 1) {
            TV_CHECK(post_deposit(connection, id, record, deposit));
        }
    }
    TV_CHECK(repair_debt_sync(connection, id));
    return lift(repair_load_by_id(connection, id));
}

Result<RepairDto, CommandError> edit_repair(Connection& connection, const RepairDto& sent) {
    TV_TRY(read, lift(connection.prepare_cached(kEditReadSql)));
    const db::SqlValue by_id[] = {sent.id};
    TV_TRY(stored, lift(db::query_optional<RepairDto>(
                       read, by_id, &db::read_row<RepairDto, RepairEditColumns>)));
    if (!stored) return refusal(kRepairNotFound);

    const std::string parts = parts_used_normalize(sent.parts_used);
    // Passes the old and new parts texts, so it must run while the stored text read above is still
    // the ticket's previous state. It precedes the version check, so a conflict found later
    // depends on the transaction to undo it.
    TV_CHECK(repair_parts_stock_sync(connection, stored->parts_used, parts));
    TV_TRY(cost, repair_parts_cost(connection, parts));

    const std::string_view status = trim_white_space(sent.status);
    const std::string_view deposit_text = trim_white_space(sent.deposit);
    // Both sides are trimmed, so a difference in outer blanks alone does not move the status date.
    const bool status_changed = status != trim_white_space(stored->status);

    NamedValues values = db::update_values(sent);
    values.push_back({"parts_cost_dzd", cost});
    values.push_back(
        {"status_changed_at", status_changed ? db::local_rfc3339(clock::now()) : std::string()});
    values.push_back({"id", sent.id});
    // The sender's version, not the stored one: the stored one would always match and let a stale
    // save overwrite a newer one.
    values.push_back({"row_version", sent.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kEditWriteSql, values)));
    // No row changed means a newer version or a ticket no longer live; the helper tells the two
    // apart.
    if (changed == 0) return repair_conflict_or_missing(connection, sent.id);

    // A deposit payment only for a deposit the operator typed anew: the
    // stored text sent back unchanged (a save of the ticket as it was read,
    // the status-change fallback) must not bring back a payment that was
    // withdrawn. A ticket leaving the cancelled status has an empty stored
    // deposit, so its deposit counts as new.
    if (const std::int64_t deposit = db::parse_amount_dzd(sent.deposit);
        deposit >= 1 && deposit_text != trim_white_space(stored->deposit)) {
        TV_TRY(paid, repair_paid_sum(connection, sent.id));
        // A ticket already paid above the threshold gets no second payment. Changing the deposit
        // text from "500" to "800" on such a ticket changes the text alone.
        if (paid <= kDebtSettledThreshold) {
            TV_CHECK(post_deposit(connection, sent.id, sent, deposit));
        }
    }

    TV_CHECK(repair_debt_sync(connection, sent.id));
    TV_CHECK(db::audit_log_append(
        connection, db::AuditAction::Update, db::AuditEntity::Repair, sent.id,
        "prix=" + std::string(trim_white_space(sent.price)) +
            " acompte=" + std::string(deposit_text) + " statut=" + std::string(status)));
    return lift(repair_load_by_id(connection, sent.id));
}

Result<RepairDto, CommandError> cancelling_edit(Connection& connection, const RepairDto& sent) {
    // The cancellation goes first and handles the four columns that the write below leaves out.
    TV_CHECK(repair_cancel(connection, sent.id));

    // Must leave out the same columns as `kDescriptiveWriteSql`, so that the named values fit its
    // parameters.
    NamedValues values = db::update_values_without(sent, kLeftToTheCancellation);
    values.push_back({"id", sent.id});
    TV_TRY(changed, lift(db::execute_named(connection, kDescriptiveWriteSql, values)));
    if (changed == 0) return refusal(kRepairNotFound);

    // Run after the descriptive write, so that the debt is worked out from the row as finally
    // stored.
    TV_CHECK(repair_debt_sync(connection, sent.id));
    return lift(repair_load_by_id(connection, sent.id));
}

// "-", then digits with at most one separator, not first.
bool is_amount_shape(std::string_view cleaned) {
    if (!cleaned.empty() && cleaned.front() == '-') cleaned.remove_prefix(1);
    // Refuses a lone "-" and a leading separator such as ".5".
    if (cleaned.empty() || cleaned.front() == '.' || cleaned.front() == ',') return false;
    int separators = 0;
    for (char c : cleaned) {
        if (c == '.' || c == ',') {
            // Point and comma share one count, so "1,234.5" is refused, while "12." passes with
            // its single separator.
            if (++separators > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

Status<CommandError> validate_amount_text(std::string_view text, std::string_view label) {
    const std::string_view typed = trim_white_space(text);
    if (typed.empty()) return Unit{};
    // Only the shape is checked, not the sign or size: "-5" passes, and as a deposit it makes no
    // payment because that takes at least 1.
    if (is_amount_shape(db::amount_text_clean(typed))) return Unit{};
    return CommandError{std::string(label) + " « " + std::string(typed) +
                        " » n'est pas un montant valide : n'utilisez que des chiffres."};
}

// Works on its own copy and keeps the price, as a cancelling edit does.
RepairDto repair_as_cancelled(RepairDto repair) {
    repair.status = std::string(repair_status_text(RepairStatus::Cancelled));
    repair.deposit.clear();
    repair.parts_used = "-";
    return repair;
}

CommandError repair_conflict_or_missing(Connection& connection, std::int64_t id) {
    return db::conflict_or_gone(connection, kLiveProbeSql, id, kRepairConflict, kRepairNotFound);
}

Result<RepairDto, CommandError> repair_upsert(db::WorkspaceConnection workspace, RepairDto repair) {
    TV_CHECK(validate_amount_text(repair.price, kPriceLabel));
    TV_CHECK(validate_amount_text(repair.deposit, kDepositLabel));
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;

    // The reply is read inside the transaction: a save is never reported
    // failed once committed.
    return db::in_write_transaction(connection, [&]() -> Result<RepairDto, CommandError> {
        // Tested before the plain edit, which would otherwise take every existing ticket. An id of
        // 0 or less falls through to the insert, whatever its status.
        if (repair.id >= 1 && repair_status_is_cancelled(repair.status)) {
            return cancelling_edit(connection, repair);
        }
        if (repair.id >= 1) return edit_repair(connection, repair);
        return insert_repair(connection, repair);
    });
}

}  // namespace tolvane::workspace
