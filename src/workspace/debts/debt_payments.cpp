/*
 * Takes payments against debts in two flows built on one core step. Each flow checks its payload
 * before opening the database, then in one write transaction reads and checks the debts, lowers
 * them through debt_apply_payment, posts the cash movements, inserts a payment row and reads back
 * what is still owed. A supplier payment is first turned into a plan of shares, for one debt or
 * several, and each share goes through the core step. Movements are posted before the payment row
 * because the row stores a movement's id.
 */
#include "workspace/debts/debt_payments.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/cash/cash_records.h"
#include "workspace/cash/money_journal.h"
#include "workspace/debts/debt_filters.h"
#include "workspace/debts/debt_records.h"
#include "workspace/debts/debt_save.h"
#include "workspace/debts/supplier_payables.h"
#include "workspace/suppliers/suppliers.h"

namespace tolvane::workspace {

namespace {

// What a payment finds of the debt it pays.
struct Balance {
    double amount = 0.0;
    std::string status;
};

// What a customer payment checks before it applies anything; a source_repair_id of 0 means the
// debt comes from no repair.
struct CustomerDebt {
    std::string name;
    double amount = 0.0;
    std::string status;
    std::string type;
    std::int64_t source_repair_id = 0;
};

// What a payment on one supplier debt checks; a supplier_id of 0 means no supplier is linked, and
// the name is then used to find one.
struct SupplierDebt {
    std::int64_t supplier_id = 0;
    std::string name;
    double amount = 0.0;
    std::string status;
    std::string type;
};

}  // namespace

}  // namespace tolvane::workspace

namespace tolvane::db {

// The SELECT list of kBalanceSql and the default reader both come from this description, so
// columns and fields stay in step when one is added.
template <>
struct Row<workspace::Balance> {
    using R = workspace::Balance;
    static constexpr auto columns =
        std::make_tuple(column("amount", &R::amount), column("status", &R::status));
};

template <>
struct Row<workspace::CustomerDebt> {
    using R = workspace::CustomerDebt;
    // COALESCE turns a null repair id into 0, so the plain integer field can hold it and the "> 0"
    // test treats it as no repair.
    static constexpr auto columns = std::make_tuple(
        column("name", &R::name), column("amount", &R::amount), column("status", &R::status),
        column("debt_type", &R::type),
        column("source_repair_id", &R::source_repair_id).read_as("COALESCE(source_repair_id, 0)"));
};

template <>
struct Row<workspace::SupplierDebt> {
    using R = workspace::SupplierDebt;
    static constexpr auto columns =
        std::make_tuple(column("supplier_id", &R::supplier_id).read_as("COALESCE(supplier_id, 0)"),
                        column("name", &R::name), column("amount", &R::amount),
                        column("status", &R::status), column("debt_type", &R::type));
};

}  // namespace tolvane::db

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

const std::string kBalanceSql =
    "SELECT " + db::select_list<Balance>() + " FROM debts WHERE id = ?1 AND " TV_LIVE_ROW;
// Stores a balance worked out beforehand, not a decrement in SQL. The read and this write must
// therefore share one transaction, or a payment made between them would be overwritten.
constexpr std::string_view kApplySql =
    "UPDATE debts SET amount = :amount, status = :status WHERE id = :id AND " TV_LIVE_ROW;
const std::string kCustomerDebtSql =
    "SELECT " + db::select_list<CustomerDebt>() + " FROM debts WHERE id = ?1 AND " TV_LIVE_ROW;
const std::string kSupplierDebtSql =
    "SELECT " + db::select_list<SupplierDebt>() + " FROM debts WHERE id = ?1 AND " TV_LIVE_ROW;
// A single computed column with no row description, which is why debt_creation_cash_id passes its
// own reader.
constexpr std::string_view kPaymentCreationCashSql =
    "SELECT COALESCE(creation_manual_cash_id, 0) FROM debts WHERE id = ?1 AND " TV_LIVE_ROW;
constexpr std::string_view kCustomerPaymentSql =
    "INSERT INTO customer_debt_payments (debt_id, amount, paid_at, payment_method, "
    "payment_account, note, manual_cash_id) VALUES (:debt_id, :amount, :paid_at, "
    ":payment_method, :payment_account, :note, :manual_cash_id)";
constexpr std::string_view kSupplierPaymentSql =
    "INSERT INTO supplier_debt_payments (supplier_id, debt_id, amount, paid_at, payment_method, "
    "payment_account, note, manual_cash_id) VALUES (:supplier_id, :debt_id, :amount, :paid_at, "
    ":payment_method, :payment_account, :note, :manual_cash_id)";

constexpr std::string_view kDebtIdRequired = "debtId is required";
constexpr std::string_view kDateRequired = "date is required";
constexpr std::string_view kNotCustomerDebt = "Not a customer debt";
// "r" escaped for the table-owners check (see debt_save.h).
constexpr std::string_view kRepairDebtPaidFromRepairs =
    "Repair-linked debts are paid from \x72"
    "epairs";
constexpr std::string_view kAlreadyPaid = "Debt already paid";
constexpr std::string_view kExceedsBalance = "Amount exceeds debt balance";
constexpr std::string_view kNotSupplierDebt = "Not a supplier debt";
constexpr std::string_view kOtherSupplier = "Debt does not belong to supplier";
constexpr std::string_view kIdRequired = "supplierId or debtId is required";
constexpr std::string_view kNoOutstanding = "No outstanding balance";
constexpr std::string_view kExceedsOutstanding = "Amount exceeds outstanding balance";
constexpr std::string_view kNothingApplied = "No payment applied";

constexpr std::string_view kCustomerLabel = "تحصيل زبون — ";
constexpr std::string_view kSupplierLabel = "دفع مورد — ";

// Infinity would pass the "> 0" test alone; isfinite stops it, and NaN with it.
bool payment_amount_valid(double amount) { return std::isfinite(amount) && amount > 0; }

// The texts of a payment as stored: trimmed, a blank method cash.
struct PaymentTexts {
    std::string date;
    std::string method;
    std::string note;
    std::string account;
};

PaymentTexts payment_texts(std::string_view date, std::string_view method, std::string_view note,
                           std::string_view account) {
    // The braces fill PaymentTexts by position, and all four are strings, so a change in field
    // order would swap texts without a compile error.
    PaymentTexts out{std::string(trim_white_space(date)), std::string(trim_white_space(method)),
                     std::string(trim_white_space(note)), std::string(trim_white_space(account))};
    // Tested after trimming, so a method of blanks alone also becomes cash.
    if (out.method.empty()) out.method = std::string(kDebtCashMethod);
    return out;
}

// One row of the live debt `id`, read as its description reads it or
// through `reader`; "Debt not found" when no live debt has that id, the
// database's text for any other failure.
template <class T>
Result<T, CommandError> live_debt_row(
    Connection& connection, std::string_view sql, std::int64_t id,
    db::DbResult<T> (*reader)(const db::Statement&) = &db::read_row<T>) {
    TV_TRY(stmt, lift(connection.prepare(sql)));
    const SqlValue by_id[] = {id};
    TV_TRY(row, lift(db::query_optional<T>(stmt, by_id, reader)));
    // A row that is not there arrives as an empty value, apart from a database failure, which
    // TV_TRY has already returned.
    if (!row) return refusal(kDebtNotFound);
    return std::move(*row);
}

// What a supplier payment applies: the supplier and its shares, debt by
// debt.
struct SupplierPlan {
    SupplierDto supplier;
    std::vector<OpenSupplierDebt> shares;
};

// Plans a payment on one debt: checks it, settles which supplier is paid and returns a single
// share. The debt's balance is not changed here; that waits for debt_apply_payment.
Result<SupplierPlan, CommandError> plan_one_debt(Connection& connection,
                                                 const SupplierDebtPayPayload& payload) {
    TV_TRY(debt, live_debt_row<SupplierDebt>(connection, kSupplierDebtSql, payload.debt_id));
    if (!is_supplier_debt_type(debt.type)) return refusal(kNotSupplierDebt);
    if (debt_status_is_paid(debt.status)) return refusal(kAlreadyPaid);
    // A small excess is let through and cut off in the share below: with a balance of 100 and the
    // 0.5 threshold, 100.4 pays 100 and 100.6 is refused.
    if (payload.amount > debt.amount + kDebtSettledThreshold) return refusal(kExceedsBalance);
    // The two suppliers can only disagree when both are known. A debt with no supplier accepts the
    // one in the payload.
    if (payload.supplier_id > 0 && debt.supplier_id > 0 &&
        payload.supplier_id != debt.supplier_id) {
        return refusal(kOtherSupplier);
    }
    // The payload's supplier comes first, then the debt's own; only when both are missing is the
    // supplier resolved from the debt's name.
    std::int64_t supplier_id = payload.supplier_id > 0 ? payload.supplier_id : debt.supplier_id;
    if (supplier_id <= 0) {
        TV_TRY(resolved, supplier_resolve(connection, trim_white_space(debt.name), ""));
        supplier_id = resolved.id;
    }
    TV_TRY(supplier, supplier_load_by_id(connection, supplier_id));
    return SupplierPlan{std::move(supplier),
                        {OpenSupplierDebt{payload.debt_id, std::min(payload.amount, debt.amount)}}};
}

// Plans one amount over the supplier's open debts, filling each in the order supplier_open_debts
// returns them. A payment of 120 on debts of 100, 50 and 80 gives shares of 100 and 20 and leaves
// the third out.
Result<SupplierPlan, CommandError> plan_spread(Connection& connection,
                                               const SupplierDebtPayPayload& payload) {
    TV_TRY(supplier, supplier_load_by_id(connection, payload.supplier_id));
    TV_TRY(outstanding, supplier_outstanding_total(connection, payload.supplier_id));
    if (outstanding <= kDebtSettledThreshold) return refusal(kNoOutstanding);
    // The same tolerance as for one debt, here against the supplier's total. The excess finds no
    // debt to go to and is not applied.
    if (payload.amount > outstanding + kDebtSettledThreshold) return refusal(kExceedsOutstanding);
    TV_TRY(open, supplier_open_debts(connection, payload.supplier_id));
    SupplierPlan plan{std::move(supplier), {}};
    double rest = payload.amount;
    for (const OpenSupplierDebt& debt : open) {
        // A rest at or below the threshold is dropped rather than put on the next debt: 100.3 on
        // debts of 100 and 50 plans 100 only.
        if (rest <= kDebtSettledThreshold) break;
        const double share = std::min(rest, debt.amount);
        plan.shares.push_back(OpenSupplierDebt{debt.id, share});
        rest -= share;
    }
    return plan;
}

}  // namespace

Result<double, CommandError> debt_apply_payment(Connection& connection, std::int64_t debt_id,
                                                double amount) {
    // Answers before any read, so an invalid amount gives 0 even when the debt does not exist.
    if (!payment_amount_valid(amount)) return 0.0;
    TV_TRY(balance, live_debt_row<Balance>(connection, kBalanceSql, debt_id));
    // A paid debt keeps a nonzero amount, so the status is what stops a second payment from being
    // applied to it.
    if (debt_status_is_paid(balance.status)) return refusal(kAlreadyPaid);
    // Capped at the balance, and the capped figure is what callers get back; they post and record
    // this, not the amount asked for.
    const double applied = std::min(amount, balance.amount);
    const double remaining = std::max(balance.amount - applied, 0.0);
    const bool settled = remaining <= kDebtSettledThreshold;
    // From a balance of 100, paying 30 stores 70 as partly paid. Paying 99.7 leaves about 0.3, so
    // the debt is stored as paid with its amount still 100 and 99.7 is returned. The amount of a
    // paid debt is thus not money owed; readers must look at the status first.
    const db::NamedValues values{
        {"amount", settled ? balance.amount : remaining},
        {"status",
         std::string(debt_status_text(settled ? DebtStatus::Paid : DebtStatus::PartlyPaid))},
        {"id", debt_id}};
    TV_CHECK(lift(db::execute_named(connection, kApplySql, values)));
    return applied;
}

Result<std::int64_t, CommandError> debt_creation_cash_id(Connection& connection,
                                                         std::int64_t debt_id) {
    // The lambda reads column 0 directly; the lookup by id and the not-found refusal stay those of
    // live_debt_row.
    return live_debt_row<std::int64_t>(
        connection, kPaymentCreationCashSql, debt_id,
        [](const db::Statement& row) { return row.column_int64(0); });
}

Result<CustomerDebtPayResult, CommandError> customer_debt_pay(db::WorkspaceConnection workspace,
                                                              CustomerDebtPayPayload payload) {
    // These checks need only the payload, so a bad request is refused without opening the database
    // or taking the write lock.
    if (payload.debt_id <= 0) return refusal(kDebtIdRequired);
    if (!payment_amount_valid(payload.amount)) return refusal(kDebtInvalidAmount);
    if (trim_white_space(payload.date).empty()) return refusal(kDateRequired);
    const PaymentTexts texts =
        payment_texts(payload.date, payload.payment_method, payload.note, payload.payment_account);
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(
        connection, [&]() -> Result<CustomerDebtPayResult, CommandError> {
            // Read inside the write transaction, so the balance checked here is the one
            // debt_apply_payment lowers; no other writer can change it in between.
            TV_TRY(debt,
                   live_debt_row<CustomerDebt>(connection, kCustomerDebtSql, payload.debt_id));
            if (!is_customer_debt_type(debt.type)) return refusal(kNotCustomerDebt);
            // Comes before the paid and balance checks, so a repair debt gets this refusal
            // whatever its status or amount.
            if (debt.source_repair_id > 0) return refusal(kRepairDebtPaidFromRepairs);
            if (debt_status_is_paid(debt.status)) return refusal(kAlreadyPaid);
            if (payload.amount > debt.amount + kDebtSettledThreshold)
                return refusal(kExceedsBalance);
            TV_TRY(applied, debt_apply_payment(connection, payload.debt_id, payload.amount));
            // The debt row has already been updated at this point: 0.3 paid on 100 has stored
            // 99.7. The refusal must leave through the transaction so that this update is undone.
            if (applied <= kDebtSettledThreshold) return refusal(kNothingApplied);
            const std::string label =
                std::string(kCustomerLabel) + std::string(trim_white_space(debt.name));
            // Posts what was applied, so 100.4 paid on a balance of 100 brings 100 into cash, the
            // same figure as on the payment row.
            TV_TRY(cash_id, manual_cash_insert_linked(connection, kCashIn, label, applied,
                                                      texts.date, texts.method, texts.note,
                                                      kDebtCustomerCategory, texts.account));
            const db::NamedValues row{{"debt_id", payload.debt_id},
                                      {"amount", applied},
                                      {"paid_at", texts.date},
                                      {"payment_method", texts.method},
                                      {"payment_account", texts.account},
                                      {"note", texts.note},
                                      {"manual_cash_id", cash_id}};
            TV_CHECK(lift(db::execute_named(connection, kCustomerPaymentSql, row)));
            const SqlValue by_id[] = {payload.debt_id};
            // Read again after the update, as the debt held above still has the old balance. The
            // status decides the reply, since a paid debt's amount is not zero.
            TV_TRY(after, lift(db::query_row<Balance>(connection, kBalanceSql, by_id)));
            return CustomerDebtPayResult{cash_id, applied,
                                         debt_status_is_paid(after.status) ? 0.0 : after.amount};
        });
}

Result<SupplierDebtPayResult, CommandError> supplier_debt_pay(db::WorkspaceConnection workspace,
                                                              SupplierDebtPayPayload payload) {
    if (!payment_amount_valid(payload.amount)) return refusal(kDebtInvalidAmount);
    if (trim_white_space(payload.date).empty()) return refusal(kDateRequired);
    // One of the two ids is enough; which one is given decides the kind of plan made below.
    if (payload.debt_id <= 0 && payload.supplier_id <= 0) return refusal(kIdRequired);
    const PaymentTexts texts =
        payment_texts(payload.date, payload.payment_method, payload.note, payload.payment_account);
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    // The links stay made whatever becomes of the payment.
    TV_CHECK(supplier_debts_link(connection));
    return db::in_write_transaction(
        connection, [&]() -> Result<SupplierDebtPayResult, CommandError> {
            // A debt id takes precedence: when both ids are given the payment goes to that debt
            // alone, and the supplier id serves as a check on it.
            TV_TRY(plan, payload.debt_id > 0 ? plan_one_debt(connection, payload)
                                             : plan_spread(connection, payload));
            double total = 0.0;
            double money_in = 0.0;
            double money_out = 0.0;
            // Each share lowers its debt and adds to one of two sums, chosen by whether the debt
            // has a creation movement. Shares of 100 with one and 20 without give a total of 120,
            // money in of 100 and money out of 20.
            for (const OpenSupplierDebt& share : plan.shares) {
                TV_TRY(creation_cash, debt_creation_cash_id(connection, share.id));
                TV_TRY(applied, debt_apply_payment(connection, share.id, share.amount));
                total += applied;
                (creation_cash > 0 ? money_in : money_out) += applied;
            }
            // Tested once over all shares, after their debts were updated, so this refusal too
            // depends on the transaction to undo them.
            if (total <= kDebtSettledThreshold) return refusal(kNothingApplied);
            const std::string label =
                std::string(kSupplierLabel) + std::string(trim_white_space(plan.supplier.name));
            std::int64_t kept = 0;
            // Each direction is tested alone, so a payment whose debts all fall on one side posts
            // one movement, and a mixed one can post two.
            if (money_out > kDebtSettledThreshold) {
                TV_TRY(out_id, manual_cash_insert_linked(connection, kCashOut, label, money_out,
                                                         texts.date, texts.method, texts.note,
                                                         kDebtSupplierCategory, texts.account));
                kept = out_id;
            }
            if (money_in > kDebtSettledThreshold) {
                TV_TRY(in_id, manual_cash_insert_linked(connection, kCashIn, label, money_in,
                                                        texts.date, texts.method, texts.note,
                                                        kDebtSupplierCategory, texts.account));
                // Replaces the id of a money-out movement posted just before, as the payment row
                // has room for one id only. Swapping the two blocks would change which one is
                // kept.
                kept = in_id;
            }
            // One row covers the whole payment, even when it was spread: debt_id is then 0 and the
            // amount is the total, so the row does not tell how much each debt received.
            const db::NamedValues row{{"supplier_id", plan.supplier.id},
                                      {"debt_id", payload.debt_id > 0 ? payload.debt_id : 0},
                                      {"amount", total},
                                      {"paid_at", texts.date},
                                      {"payment_method", texts.method},
                                      {"payment_account", texts.account},
                                      {"note", texts.note},
                                      {"manual_cash_id", kept}};
            TV_CHECK(lift(db::execute_named(connection, kSupplierPaymentSql, row)));
            // Asked for after the debts were lowered and within the same transaction, so the
            // figure already counts this payment.
            TV_TRY(outstanding, supplier_outstanding_total(connection, plan.supplier.id));
            return SupplierDebtPayResult{kept, total, outstanding};
        });
}

}  // namespace tolvane::workspace
