#include "workspace/repairs/repair_save.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/audit.h"
#include "db/connection.h"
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
using db::SqlValue;

constexpr std::string_view kInsertSql =
    "INSERT INTO repairs (client, phone, device, issue, price, parts_used, employee, status, "
    "date, barcode, acc_charger, acc_case, acc_sim, acc_sd, acc_box, brand, imei, color, "
    "device_passcode, deposit, notes, estimated_duration_days, parts_cost_dzd) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
    "?19, ?20, ?21, ?22, ?23)";

constexpr std::string_view kEditReadSql =
    "SELECT COALESCE(parts_used, '-'), COALESCE(status, ''), COALESCE(deposit, '') "
    "FROM repairs WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kEditWriteSql =
    "UPDATE repairs SET client = ?1, phone = ?2, device = ?3, issue = ?4, employee = ?5, "
    "date = ?6, barcode = ?7, brand = ?8, imei = ?9, color = ?10, device_passcode = ?11, "
    "notes = ?12, acc_charger = ?13, acc_case = ?14, acc_sim = ?15, acc_sd = ?16, "
    "acc_box = ?17, estimated_duration_days = ?18, price = ?19, status = ?20, deposit = ?21, "
    "parts_used = ?22, parts_cost_dzd = ?26, row_version = row_version + 1, "
    "status_changed_at = CASE WHEN ?25 = '' THEN status_changed_at ELSE ?25 END "
    "WHERE id = ?23 AND COALESCE(deleted_at, '') = '' AND row_version = ?24";

constexpr std::string_view kDescriptiveWriteSql =
    "UPDATE repairs SET client = ?1, phone = ?2, device = ?3, issue = ?4, employee = ?5, "
    "date = ?6, barcode = ?7, brand = ?8, imei = ?9, color = ?10, device_passcode = ?11, "
    "notes = ?12, acc_charger = ?13, acc_case = ?14, acc_sim = ?15, acc_sd = ?16, "
    "acc_box = ?17, estimated_duration_days = ?18, parts_cost_dzd = 0, "
    "row_version = row_version + 1 WHERE id = ?19 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kLiveProbeSql =
    "SELECT 1 FROM repairs WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// The values every path writes, as stored.
struct StoredRepair {
    std::string client;
    std::string phone;
    std::string device;
    std::string issue;
    std::string employee;
    std::string date;
    std::string barcode;
    std::string brand;
    std::string imei;
    std::string color;
    std::string device_passcode;
    std::string notes;
    std::int64_t flags[5] = {};
    std::int64_t estimated_duration_days = 0;
    std::string price;
    std::string status;
    std::string deposit;
    std::string parts_used;

    explicit StoredRepair(const RepairDto& r)
        : client(trimmed(r.client)),
          phone(trimmed(r.phone)),
          device(trimmed(r.device)),
          issue(trimmed(r.issue)),
          employee(trimmed(r.employee)),
          date(trimmed(r.date)),
          barcode(trimmed(r.barcode)),
          brand(trimmed(r.brand)),
          imei(trimmed(r.imei)),
          color(trimmed(r.color)),
          device_passcode(trimmed(r.device_passcode)),
          notes(trimmed(r.notes)),
          flags{r.acc_charger, r.acc_case, r.acc_sim, r.acc_sd, r.acc_box},
          estimated_duration_days(std::max<std::int64_t>(r.estimated_duration_days, 0)),
          price(trimmed(r.price)),
          status(trimmed(r.status)),
          deposit(trimmed(r.deposit)),
          parts_used(parts_used_normalize(r.parts_used)) {}

    // ?1 to ?18 of the two updates: the descriptive fields, flags and days.
    void descriptive(SqlValue* out) const {
        const std::string* texts[] = {&client,  &phone, &device, &issue, &employee,        &date,
                                      &barcode, &brand, &imei,   &color, &device_passcode, &notes};
        for (const std::string* text : texts) *out++ = std::string_view(*text);
        for (std::int64_t flag : flags) *out++ = flag;
        *out = estimated_duration_days;
    }
};

// The first payment from the deposit sent, when it reads as 1 DZD or more.
Status<CommandError> post_deposit(Connection& connection, std::int64_t id, const RepairDto& sent,
                                  std::int64_t amount) {
    return repair_deposit_payment_insert(connection, id, static_cast<double>(amount), sent.date,
                                         sent.deposit_payment_note, sent.deposit_payment_method);
}

Result<RepairDto, CommandError> insert_repair(Connection& connection, const RepairDto& sent) {
    const bool cancelled = repair_status_is_cancelled(sent.status);
    const RepairDto record = cancelled ? repair_as_cancelled(sent) : sent;
    const StoredRepair v(record);

    double cost = 0;
    if (!cancelled) {
        TV_CHECK(repair_parts_stock_sync(connection, "-", v.parts_used));
        TV_TRY(parts_cost, repair_parts_cost(connection, v.parts_used));
        cost = parts_cost;
    }

    const SqlValue params[] = {std::string_view(v.client),
                               std::string_view(v.phone),
                               std::string_view(v.device),
                               std::string_view(v.issue),
                               std::string_view(v.price),
                               std::string_view(v.parts_used),
                               std::string_view(v.employee),
                               std::string_view(v.status),
                               std::string_view(v.date),
                               std::string_view(v.barcode),
                               v.flags[0],
                               v.flags[1],
                               v.flags[2],
                               v.flags[3],
                               v.flags[4],
                               std::string_view(v.brand),
                               std::string_view(v.imei),
                               std::string_view(v.color),
                               std::string_view(v.device_passcode),
                               std::string_view(v.deposit),
                               std::string_view(v.notes),
                               v.estimated_duration_days,
                               cost};
    TV_CHECK(lift(db::execute(connection, kInsertSql, params)));
    const std::int64_t id = connection.last_insert_rowid();

    if (!cancelled) {
        if (const std::int64_t deposit = db::parse_amount_dzd(record.deposit); deposit >= 1) {
            TV_CHECK(post_deposit(connection, id, record, deposit));
        }
    }
    TV_CHECK(repair_debt_sync(connection, id));
    return lift(repair_load_by_id(connection, id));
}

struct StoredForEdit {
    std::string parts_used;
    std::string status;
    std::string deposit;
};

Result<RepairDto, CommandError> edit_repair(Connection& connection, const RepairDto& sent) {
    const StoredRepair v(sent);

    TV_TRY(read, lift(connection.prepare_cached(kEditReadSql)));
    const SqlValue id_param[] = {sent.id};
    TV_TRY(stored, lift(db::query_optional<StoredForEdit>(
                       read, id_param, [](const db::Statement& row) -> db::DbResult<StoredForEdit> {
                           StoredForEdit out;
                           std::string* columns[] = {&out.parts_used, &out.status, &out.deposit};
                           for (int i = 0; i < 3; ++i) {
                               auto text = row.column_text(i);
                               if (!text) return std::move(text).error();
                               *columns[i] = std::move(*text);
                           }
                           return out;
                       })));
    if (!stored) return refusal(kRepairNotFound);

    TV_CHECK(repair_parts_stock_sync(connection, stored->parts_used, v.parts_used));
    TV_TRY(cost, repair_parts_cost(connection, v.parts_used));

    const bool status_changed = v.status != trim_white_space(stored->status);
    const std::string status_time = status_changed ? db::local_rfc3339(clock::now()) : "";

    SqlValue params[26];
    v.descriptive(params);
    params[18] = std::string_view(v.price);
    params[19] = std::string_view(v.status);
    params[20] = std::string_view(v.deposit);
    params[21] = std::string_view(v.parts_used);
    params[22] = sent.id;
    params[23] = sent.row_version;
    params[24] = std::string_view(status_time);
    params[25] = cost;
    TV_CHECK(lift(db::execute(connection, kEditWriteSql, params)));
    if (connection.changes() == 0) return repair_conflict_or_missing(connection, sent.id);

    // A deposit payment only for a deposit the operator typed anew: the
    // stored text sent back unchanged (a save of the ticket as it was read,
    // the status-change fallback) must not bring back a payment that was
    // withdrawn. A ticket leaving the cancelled status has an empty stored
    // deposit, so its deposit counts as new.
    if (const std::int64_t deposit = db::parse_amount_dzd(sent.deposit);
        deposit >= 1 && v.deposit != trim_white_space(stored->deposit)) {
        TV_TRY(paid, repair_paid_sum(connection, sent.id));
        if (paid <= kDebtSettledThreshold) {
            TV_CHECK(post_deposit(connection, sent.id, sent, deposit));
        }
    }

    TV_CHECK(repair_debt_sync(connection, sent.id));
    TV_CHECK(
        db::audit_log_append(connection, db::AuditAction::Update, db::AuditEntity::Repair, sent.id,
                             "prix=" + v.price + " acompte=" + v.deposit + " statut=" + v.status));
    return lift(repair_load_by_id(connection, sent.id));
}

Result<RepairDto, CommandError> cancelling_edit(Connection& connection, const RepairDto& sent) {
    const StoredRepair v(repair_as_cancelled(sent));
    TV_CHECK(repair_cancel(connection, sent.id));

    SqlValue params[19];
    v.descriptive(params);
    params[18] = sent.id;
    TV_CHECK(lift(db::execute(connection, kDescriptiveWriteSql, params)));
    if (connection.changes() == 0) return refusal(kRepairNotFound);

    TV_CHECK(repair_debt_sync(connection, sent.id));
    return lift(repair_load_by_id(connection, sent.id));
}

// "-", then digits with at most one separator, not first.
bool is_amount_shape(std::string_view cleaned) {
    if (!cleaned.empty() && cleaned.front() == '-') cleaned.remove_prefix(1);
    if (cleaned.empty() || cleaned.front() == '.' || cleaned.front() == ',') return false;
    int separators = 0;
    for (char c : cleaned) {
        if (c == '.' || c == ',') {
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
    if (is_amount_shape(db::amount_text_clean(typed))) return Unit{};
    return CommandError{std::string(label) + " « " + std::string(typed) +
                        " » n'est pas un montant valide : n'utilisez que des chiffres."};
}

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
        if (repair.id >= 1 && repair_status_is_cancelled(repair.status)) {
            return cancelling_edit(connection, repair);
        }
        if (repair.id >= 1) return edit_repair(connection, repair);
        return insert_repair(connection, repair);
    });
}

}  // namespace tolvane::workspace
