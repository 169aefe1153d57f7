/*
 * Ties supplier-type rows of `debts` to supplier records and adds up what is still open on them. A
 * link pass reads the unlinked rows as one list, resolves each to a supplier and rewrites the row
 * with that supplier's id and name. The sums for one supplier match on that id, so they see a debt
 * once it is linked, while the overall sum goes by type and status alone. For a goods receipt, a
 * cash movement is written first and then a payment row that carries the movement's id, by which
 * the payment is withdrawn later.
 */
#include "workspace/debts/supplier_payables.h"

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "common/log.h"
#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/cash/cash_records.h"
#include "workspace/cash/money_journal.h"
#include "workspace/suppliers/suppliers.h"

namespace tolvane::workspace {

namespace {

// A supplier-type debt not yet linked to its supplier.
struct UnlinkedDebt {
    std::int64_t id = 0;
    std::string name;
    std::string phone;
};

}  // namespace

}  // namespace tolvane::workspace

namespace tolvane::db {

template <>
struct Row<workspace::UnlinkedDebt> {
    using R = workspace::UnlinkedDebt;
    static constexpr auto columns = std::make_tuple(column("id", &R::id), column("name", &R::name),
                                                    column("phone", &R::phone, &text_or_empty));
};

template <>
struct Row<workspace::OpenSupplierDebt> {
    using R = workspace::OpenSupplierDebt;
    // Must stay the alias that `kOpenDebtsSql` gives to `debts`, since the select list is built
    // from it.
    static constexpr std::string_view qualifier = "d";
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("amount", &R::amount));
};

// A live supplier, its trimmed name and the sum of its open debts.
template <>
struct Row<workspace::SupplierOutstanding> {
    using R = workspace::SupplierOutstanding;
    static constexpr std::string_view qualifier = "s";
    // The name can stand beside the SUM because the groups are by `s.id`, which leaves one name in
    // each. SUM over a supplier without a matching debt is NULL, which COALESCE turns into 0.0.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::supplier_id), column("name", &R::name).read_as("trim(s.name)"),
        column("outstanding", &R::outstanding).read_as("COALESCE(SUM(d.amount), 0.0)"));
};

}  // namespace tolvane::db

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

// Highest id first, as the live-row index lists the debts, in one pass
// over the table without a lookup of each live debt. A type stored as the
// customer's word exactly, as nearly every unlinked debt's is, is neither
// word once trimmed and lowered: those rows are set aside by a plain
// comparison before the type is trimmed and lowered, each a copy of the
// text, for the others.
const std::string kUnlinkedSql =
    "SELECT " + db::select_list<UnlinkedDebt>() +
    " FROM debts NOT INDEXED WHERE " TV_LIVE_ROW
    " AND COALESCE(supplier_id, 0) = 0 AND debt_type != 'زبون' AND (trim(debt_type) = 'مورد' OR "
    "lower(trim(debt_type)) IN ('supplier', 'fournisseur')) ORDER BY id DESC";

// Setting the id takes the row out of `kUnlinkedSql`, so a later pass does not handle it again.
// The type is rewritten as well: a debt stored as "Fournisseur" comes out as "مورد".
constexpr std::string_view kLinkSql =
    "UPDATE debts SET supplier_id = :supplier_id, name = :name, debt_type = 'مورد' "
    "WHERE id = :id AND " TV_LIVE_ROW;

// There is no condition on `supplier_id`, so debts that the link pass had to leave alone still
// count.
constexpr std::string_view kPayableSumSql =
    "SELECT COALESCE(SUM(amount), 0.0) FROM debts WHERE " TV_LIVE_ROW
    " AND (trim(debt_type) = 'مورد' OR lower(trim(debt_type)) IN ('supplier', 'fournisseur')) "
    "AND trim(status) != 'مسدد'";

constexpr std::string_view kOutstandingSql =
    "SELECT COALESCE(SUM(d.amount), 0.0) FROM debts d WHERE " TV_OPEN_SUPPLIER_DEBT("?1");

const std::string kOpenDebtsSql =
    "SELECT " + db::select_list<OpenSupplierDebt>() +
    " FROM debts d WHERE " TV_OPEN_SUPPLIER_DEBT("?1") " ORDER BY d.id ASC";

// The open-debt condition sits in the ON clause on purpose. In the WHERE clause it would drop each
// supplier without an open debt, because the joined columns are NULL there. A supplier with open
// debts of 300 and 200 and a paid one of 100 gives 500; one with just the paid debt gives 0.
const std::string kPerSupplierSql = "SELECT " + db::select_list<SupplierOutstanding>() +
                                    " FROM suppliers s LEFT JOIN debts d ON " TV_OPEN_SUPPLIER_DEBT(
                                        "s.id") " WHERE " TV_LIVE_ROW_OF(s) " GROUP BY s.id";

// The row is born with the type word and status that the sums look for. When it is stored with
// supplier id 0, the next link pass picks it up by its name and phone.
constexpr std::string_view kDebtInsertSql =
    "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, description, "
    "supplier_id) VALUES ('مورد', :name, :phone, :amount, :due_date, 'مفتوح', :description, "
    ":supplier_id)";

// With `debt_id` 0 the row names no debt, so the payment count in `supplier_debt_has_payments`
// does not take it for a payment of a particular one.
constexpr std::string_view kPaymentInsertSql =
    "INSERT INTO supplier_debt_payments (supplier_id, debt_id, amount, paid_at, payment_method, "
    "payment_account, note, manual_cash_id) VALUES (:supplier_id, 0, :amount, :paid_at, "
    ":payment_method, :payment_account, :note, :manual_cash_id)";

constexpr std::string_view kInvalidAmount = "Invalid amount";
constexpr std::string_view kSupplierPaymentLabel = "دفع مورد — ";

// Meant for an aggregate without GROUP BY, which yields exactly one row even when nothing matches;
// the COALESCE in the statements makes that row 0.0 instead of NULL. `values` stays empty for a
// statement without parameters.
Result<double, CommandError> query_sum(Connection& connection, std::string_view sql,
                                       std::span<const SqlValue> values = {}) {
    TV_TRY(stmt, lift(connection.prepare(sql)));
    return lift(db::query_double(stmt, values));
}

// Whether a debt of that name and phone can reach a supplier: a name can
// always find or make one; without a name only a supplier of that phone
// can take it.
Result<bool, CommandError> linkable(Connection& connection, std::string_view name,
                                    std::string_view phone) {
    if (!trim_white_space(name).empty()) return true;
    TV_TRY(by_phone, supplier_find_id_by_phone(connection, phone));
    return by_phone.has_value();
}

// NaN already fails the comparison with 0; the finite test is what keeps positive infinity out.
bool receipt_amount_valid(double amount) { return std::isfinite(amount) && amount > 0; }

}  // namespace

// Stops at the first hit, so the name outranks the phone: a debt with the name of one supplier and
// the phone of another goes to the one named. A supplier can be created only after both lookups
// have missed.
Result<SupplierDto, CommandError> supplier_resolve(Connection& connection, std::string_view name,
                                                   std::string_view phone) {
    TV_TRY(by_name, supplier_find_id_by_name(connection, name));
    if (by_name) return supplier_load_by_id(connection, *by_name);
    TV_TRY(by_phone, supplier_find_id_by_phone(connection, phone));
    if (by_phone) return supplier_load_by_id(connection, *by_phone);
    return supplier_ensure_by_name(connection, name, phone);
}

Status<CommandError> supplier_debt_link_one(Connection& connection, const DebtRowDto& debt,
                                            std::int64_t debt_id) {
    if (!is_supplier_debt_type(debt.type)) return Unit{};
    const std::string_view name = trim_white_space(debt.name);
    const std::string_view phone = trim_white_space(debt.phone);
    TV_TRY(supplier, supplier_resolve(connection, name, phone));
    if (!phone.empty()) {
        TV_CHECK(supplier_phone_fill_blank(connection, supplier.id, phone));
        // Read again after the phone write, so that the name bound below comes from the supplier
        // as it is stored now.
        TV_TRY(reloaded, supplier_load_by_id(connection, supplier.id));
        supplier = std::move(reloaded);
    }
    // The supplier's spelling replaces the debt's own: a debt for "atlas" that resolves to the
    // supplier "Atlas" is stored as "Atlas".
    const db::NamedValues values{{"supplier_id", supplier.id},
                                 {"name", std::string(trim_white_space(supplier.name))},
                                 {"id", debt_id}};
    TV_CHECK(lift(db::execute_named(connection, kLinkSql, values)));
    return Unit{};
}

// The rows are resolved one at a time, each seeing the writes before it. Of two debts with the
// same new name, the first creates the supplier and the second finds it. As the list runs from the
// highest id down, the newer debt's phone is the first offered to a supplier without one.
Status<CommandError> supplier_debts_link(Connection& connection) {
    // Read whole before the first write, so that no statement stays open.
    TV_TRY(unlinked, lift(db::query_all<UnlinkedDebt>(connection, kUnlinkedSql)));
    for (const UnlinkedDebt& row : unlinked) {
        // Asked beforehand because resolving a blank name with an unknown phone is an error, and
        // an error from the link step below would end the whole pass.
        TV_TRY(can_link, linkable(connection, row.name, row.phone));
        if (!can_link) {
            log::get("workspace::debts")
                .warn("supplier debt {} has no name and no known phone: left without supplier",
                      row.id);
            continue;
        }
        DebtRowDto record;
        // The query has already matched the type, and the link step returns without writing unless
        // the record carries a supplier word.
        record.type = std::string(kDebtTypeSupplier);
        record.name = row.name;
        record.phone = row.phone;
        TV_CHECK(supplier_debt_link_one(connection, record, row.id));
    }
    return Unit{};
}

Result<double, CommandError> suppliers_payable_sum(Connection& connection) {
    // This makes a reading function write: it may create suppliers and rewrite debts, and a
    // failure there is returned in place of the sum.
    TV_CHECK(supplier_debts_link(connection));
    return suppliers_payable_sum_as_linked(connection);
}

Result<double, CommandError> suppliers_payable_sum_as_linked(Connection& connection) {
    return query_sum(connection, kPayableSumSql);
}

Result<double, CommandError> supplier_outstanding_total(Connection& connection,
                                                        std::int64_t supplier_id) {
    // Unlinked debts can be stored with supplier id 0, so a query for 0 would add up debts of
    // unrelated names.
    if (supplier_id < 1) return 0.0;
    const SqlValue by_supplier[] = {supplier_id};
    return query_sum(connection, kOutstandingSql, by_supplier);
}

Result<std::vector<OpenSupplierDebt>, CommandError> supplier_open_debts(Connection& connection,
                                                                        std::int64_t supplier_id) {
    const SqlValue by_supplier[] = {supplier_id};
    return lift(db::query_all<OpenSupplierDebt>(connection, kOpenDebtsSql, by_supplier));
}

Result<std::int64_t, CommandError> supplier_debt_insert(
    Connection& connection, std::int64_t supplier_id, std::string_view name, std::string_view phone,
    double amount, std::string_view due_date, std::string_view description) {
    if (!receipt_amount_valid(amount)) return refusal(kInvalidAmount);
    const db::NamedValues values{{"name", std::string(trim_white_space(name))},
                                 {"phone", std::string(trim_white_space(phone))},
                                 {"amount", amount},
                                 {"due_date", std::string(trim_white_space(due_date))},
                                 {"description", std::string(trim_white_space(description))},
                                 {"supplier_id", supplier_id < 1 ? 0 : supplier_id}};
    TV_CHECK(lift(db::execute_named(connection, kDebtInsertSql, values)));
    return connection.last_insert_rowid();
}

Result<std::int64_t, CommandError> supplier_receipt_payment_insert(
    Connection& connection, std::int64_t supplier_id, std::string_view supplier_name, double amount,
    std::string_view date, std::string_view payment_method, std::string_view payment_account,
    std::string_view note) {
    // Checked before the cash movement is written, so a refused amount leaves nothing behind.
    if (!receipt_amount_valid(amount)) return refusal(kInvalidAmount);
    const std::string_view trimmed_method = trim_white_space(payment_method);
    // The fallback is settled once, so the movement and the payment row carry the same method.
    const std::string_view method = trimmed_method.empty() ? kDebtCashMethod : trimmed_method;
    const std::string label =
        std::string(kSupplierPaymentLabel) + std::string(trim_white_space(supplier_name));
    // The movement goes first because the payment row stores its id. If the second insert fails,
    // the movement is already written, and only a rollback of the caller's transaction removes it.
    TV_TRY(cash_id, manual_cash_insert_linked(connection, kCashOut, label, amount, date, method,
                                              note, kDebtSupplierCategory, payment_account));
    const db::NamedValues values{
        {"supplier_id", supplier_id < 1 ? 0 : supplier_id},
        {"amount", amount},
        {"paid_at", std::string(trim_white_space(date))},
        {"payment_method", std::string(method)},
        {"payment_account", std::string(trim_white_space(payment_account))},
        {"note", std::string(trim_white_space(note))},
        {"manual_cash_id", cash_id}};
    TV_CHECK(lift(db::execute_named(connection, kPaymentInsertSql, values)));
    // The movement's id is returned, not the payment row's: it is the key that
    // `supplier_receipt_payment_withdraw` takes.
    return cash_id;
}

Result<bool, CommandError> supplier_debt_has_payments(Connection& connection,
                                                      std::int64_t debt_id) {
    const db::SqlValue by_debt[] = {debt_id};
    TV_TRY(rows, lift(db::query_int64(connection,
                                      "SELECT COUNT(*) FROM supplier_debt_payments "
                                      "WHERE debt_id = ?1 AND " TV_LIVE_ROW,
                                      by_debt)));
    if (rows > 0) return true;
    TV_TRY(status_stmt, lift(connection.prepare_cached(
                            "SELECT COALESCE(status, '') FROM debts WHERE id = ?1 AND " TV_LIVE_ROW)));
    TV_TRY(status, lift(db::query_optional<std::string>(
                       status_stmt, by_debt,
                       [](const db::Statement& row) { return row.column_text(0); })));
    // No row here means that the debt is missing or deleted, as a NULL status arrives as an empty
    // text.
    if (!status) return false;
    // Anything but the open word answers true, a blank status included; spaces around the open
    // word do not matter.
    return trim_white_space(*status) != debt_status_text(DebtStatus::Open);
}

// Stamps the payment rows alone. The cash movement itself and the amounts of the debts stay as
// they are.
Status<CommandError> supplier_receipt_payment_withdraw(Connection& connection,
                                                       std::int64_t manual_cash_id,
                                                       std::string_view moment) {
    const db::NamedValues values{{"deleted_at", std::string(moment)}, {"cash", manual_cash_id}};
    TV_CHECK(lift(db::execute_named(connection,
                                    "UPDATE supplier_debt_payments SET deleted_at = :deleted_at "
                                    "WHERE manual_cash_id = :cash AND " TV_LIVE_ROW,
                                    values)));
    return Unit{};
}

Status<CommandError> supplier_debt_withdraw(Connection& connection, std::int64_t debt_id,
                                            std::string_view moment) {
    const db::NamedValues values{{"deleted_at", std::string(moment)}, {"id", debt_id}};
    TV_CHECK(lift(db::execute_named(
        connection, "UPDATE debts SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW,
        values)));
    return Unit{};
}

Result<double, CommandError> suppliers_payable_total(Connection& connection) {
    return suppliers_payable_sum(connection);
}

Result<std::vector<SupplierOutstanding>, CommandError> suppliers_outstanding_debts(
    Connection& connection) {
    // The join needs the ids that this pass sets, and suppliers it creates are already in the
    // list. Debts of deleted suppliers are left out here though `suppliers_payable_sum` counts
    // them, so the rows can add up to less than that figure.
    TV_CHECK(supplier_debts_link(connection));
    return lift(db::query_all<SupplierOutstanding>(connection, kPerSupplierSql));
}

}  // namespace tolvane::workspace
