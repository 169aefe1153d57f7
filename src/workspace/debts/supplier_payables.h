#pragma once

// What the shop owes its suppliers: the supplier-type debts (trimmed type
// "مورد", or "supplier" / "fournisseur" in any ASCII case) that are not
// paid, counted with their remaining `amount`. This module links such
// debts to supplier records, computes the payable figures, and holds the
// two writes of a goods receipt's validation (its supplier payment and its
// supplier debt).
//
// Nothing here opens a transaction: every operation runs on the caller's
// connection, inside the caller's transaction when one is open.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/decode.h"
#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/debts/debt_records.h"
#include "workspace/suppliers/suppliers_records.h"

// The open-supplier-debt condition over the debts alias `d`, for a supplier
// expression: a bound parameter ("?1") for one supplier, or the column
// "s.id" of a joined supplier list.
#define TV_OPEN_SUPPLIER_DEBT(supplier)                                                 \
    "COALESCE(d.deleted_at, '') = '' AND d.supplier_id = " supplier                     \
    " AND (trim(d.debt_type) = 'مورد' OR lower(trim(d.debt_type)) IN ('supplier', " \
    "'fournisseur')) AND trim(d.status) != 'مسدد'"

namespace tolvane::workspace {

// One row of `suppliers_outstanding_debts`.
struct SupplierOutstanding {
    std::int64_t supplier_id = 0;
    // The supplier's name, trimmed of spaces.
    std::string name;
    // The sum of its open supplier-type debts, 0 when none.
    double outstanding = 0.0;
};

// One open supplier debt and its remaining amount.
struct OpenSupplierDebt {
    std::int64_t id = 0;
    double amount = 0.0;
};

// The supplier a debt of that name and phone belongs to: the live supplier
// of that name (trimmed, ASCII case ignored), else of that phone, else one
// found or created by `supplier_ensure_by_name` ("Le nom du fournisseur est
// requis." for a blank name).
Result<SupplierDto, CommandError> supplier_resolve(db::Connection& connection,
                                                   std::string_view name, std::string_view phone);

// Links debt `debt_id` to the supplier its record's trimmed name and phone
// resolve to, when the record's type is a supplier word (any other type:
// nothing): fills the supplier's blank phone from the debt, and sets the
// debt's supplier id, its name to the supplier's trimmed stored name and
// its type to "مورد". The debt's current link is not looked at.
Status<CommandError> supplier_debt_link_one(db::Connection& connection, const DebtRowDto& debt,
                                            std::int64_t debt_id);

// Links every live supplier-type debt that has no supplier yet. A debt
// that no supplier can be found or made for (a blank name and a phone that
// no supplier has) is left unlinked, with a warning in the log, and the
// pass goes on. Any other failure stops the pass; the debts linked before
// it stay linked.
Status<CommandError> supplier_debts_link(db::Connection& connection);

// The open supplier-type debts of every supplier, deleted suppliers' and
// unlinked ones included, after a link pass.
Result<double, CommandError> suppliers_payable_sum(db::Connection& connection);

// The same sum without a link pass, for a caller that has just run one.
Result<double, CommandError> suppliers_payable_sum_as_linked(db::Connection& connection);

// The open supplier-type debts of one supplier; 0 without a query for an
// id below 1. The supplier's own liveness is not looked at.
Result<double, CommandError> supplier_outstanding_total(db::Connection& connection,
                                                        std::int64_t supplier_id);

// The open supplier-type debts of one supplier, lowest id first.
Result<std::vector<OpenSupplierDebt>, CommandError> supplier_open_debts(db::Connection& connection,
                                                                        std::int64_t supplier_id);

// A goods receipt's unpaid rest: a new open "مورد" debt of the supplier (an
// id below 1 stored as 0) with its texts trimmed and no creation day;
// "Invalid amount" unless the amount is finite and above 0. Its id.
Result<std::int64_t, CommandError> supplier_debt_insert(
    db::Connection& connection, std::int64_t supplier_id, std::string_view name,
    std::string_view phone, double amount, std::string_view due_date, std::string_view description);

// A goods receipt's part paid at once: a "خروج" movement "دفع مورد — {name}"
// in category "موردين" (method "نقدي" when blank) and a supplier payment
// row with debt id 0 that keeps it; "Invalid amount" unless the amount is
// finite and above 0. The movement's id.
Result<std::int64_t, CommandError> supplier_receipt_payment_insert(
    db::Connection& connection, std::int64_t supplier_id, std::string_view supplier_name,
    double amount, std::string_view date, std::string_view payment_method,
    std::string_view payment_account, std::string_view note);

// Whether money has gone into the live debt `debt_id` since it was made: a
// live payment row names it, or its status has left "مفتوح" (a payment
// spread over the supplier's debts keeps no debt id on its row, but
// settles or part-settles each debt it reaches). False for a debt that is
// missing or deleted.
Result<bool, CommandError> supplier_debt_has_payments(db::Connection& connection,
                                                      std::int64_t debt_id);

// Withdraws, with `moment`, the live supplier payment rows that keep the
// movement `manual_cash_id` (a goods receipt's payment at reception).
Status<CommandError> supplier_receipt_payment_withdraw(db::Connection& connection,
                                                       std::int64_t manual_cash_id,
                                                       std::string_view moment);

// Withdraws the live debt `debt_id` with `moment`; a missing or deleted
// debt changes nothing.
Status<CommandError> supplier_debt_withdraw(db::Connection& connection, std::int64_t debt_id,
                                            std::string_view moment);

// Command `suppliers_payable_total`: `suppliers_payable_sum` on the
// command's connection.
Result<double, CommandError> suppliers_payable_total(db::Connection& connection);

// Command `suppliers_outstanding_debts`: after a link pass, every live
// supplier with its open total (0 without debts), in the database's order
// of the groups.
Result<std::vector<SupplierOutstanding>, CommandError> suppliers_outstanding_debts(
    db::Connection& connection);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::SupplierOutstanding> {
    using R = workspace::SupplierOutstanding;
    static constexpr std::string_view name = "SupplierOutstanding";
    static constexpr auto fields =
        std::make_tuple(field("supplierId", &R::supplier_id), field("name", &R::name),
                        field("outstanding", &R::outstanding));
};

}  // namespace tolvane::decode
