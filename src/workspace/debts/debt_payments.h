#pragma once

// Money paid against debts: `customer_debt_pay` collects a payment on one
// customer debt; `supplier_debt_pay` pays a supplier, on one supplier debt
// or as one amount spread over the supplier's open debts, lowest id first.
// A payment lowers the debt's remaining `amount` and sets its status
// (`debt_apply_payment`), posts its cash movement through the money journal
// and records one payment row. Repair debts are settled by the repair's own
// payments and are refused here.
//
// The guards, the payment, its movement, its row and the balance reported
// run in one BEGIN IMMEDIATE transaction, so the reply is never a failure
// for a stored payment. Amounts are used as given: nothing is rounded.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

struct CustomerDebtPayPayload {
    std::int64_t debt_id = 0;
    double amount = 0.0;
    std::string date = {};
    std::string payment_method = {};
    std::string note = {};
    std::string payment_account = {};
};

struct SupplierDebtPayPayload {
    // With `debtId` 0: the supplier whose open debts share the payment; with
    // a debt: 0 for the debt's own supplier, else it must be that supplier.
    std::int64_t supplier_id = 0;
    std::int64_t debt_id = 0;
    double amount = 0.0;
    std::string date = {};
    std::string payment_method = {};
    std::string note = {};
    std::string payment_account = {};
};

struct CustomerDebtPayResult {
    std::int64_t manual_cash_id = 0;
    double amount_paid = 0.0;
    // 0 once the debt is paid.
    double remaining_amount = 0.0;
};

struct SupplierDebtPayResult {
    // The movement kept on the payment row (the money-in one when two were
    // posted), 0 when none was.
    std::int64_t manual_cash_id = 0;
    double amount_paid = 0.0;
    double remaining_outstanding = 0.0;
};

// Applies at most `amount` to the live debt `debt_id` on the caller's
// transaction and returns what was applied (0, untouched, for an amount
// that is not finite or not above 0). What stays owed of 0.5 DZD or less
// marks the debt "مسدد" and leaves its amount at the balance it had; more
// marks it "مسدد جزئيا" with the rest as its amount. "Debt not found",
// "Debt already paid".
Result<double, CommandError> debt_apply_payment(db::Connection& connection, std::int64_t debt_id,
                                                double amount);

// The creation movement of the live debt (0 for none); "Debt not found".
Result<std::int64_t, CommandError> debt_creation_cash_id(db::Connection& connection,
                                                         std::int64_t debt_id);

// Command `customer_debt_pay` {payload}. Refusals, in this order:
// "debtId is required", "Invalid amount", "date is required", "Debt not
// found", "Not a customer debt", "Repair-linked debts are paid from
// repairs", "Debt already paid", "Amount exceeds debt balance" (more than
// 0.5 above it; up to that the balance is applied), "No payment applied"
// (0.5 DZD or less applied). Posts a "دخول" movement "تحصيل زبون — {name}"
// in category "زبائن"; a blank method is "نقدي".
Result<CustomerDebtPayResult, CommandError> customer_debt_pay(db::WorkspaceConnection workspace,
                                                              CustomerDebtPayPayload payload);

// Command `supplier_debt_pay` {payload}. Refusals: "Invalid amount", "date
// is required", "supplierId or debtId is required"; for one debt "Debt not
// found", "Not a supplier debt", "Debt already paid", "Amount exceeds debt
// balance", "Debt does not belong to supplier"; for a supplier "No
// outstanding balance", "Amount exceeds outstanding balance"; then "No
// payment applied". The link pass runs first, on its own. Each debt paid
// counts toward money in when it was created with a cash movement, else
// toward money out; each sum above 0.5 DZD posts one movement "دفع مورد —
// {supplier}" in category "موردين".
Result<SupplierDebtPayResult, CommandError> supplier_debt_pay(db::WorkspaceConnection workspace,
                                                              SupplierDebtPayPayload payload);

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Both payloads: a key given twice is refused, and an object's members are
// read in the byte order of their names.
template <>
struct Record<workspace::CustomerDebtPayPayload> {
    using R = workspace::CustomerDebtPayPayload;
    static constexpr std::string_view name = "CustomerDebtPayPayload";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields = std::make_tuple(
        field("debtId", &R::debt_id), field("amount", &R::amount), field("date", &R::date),
        field("paymentMethod", &R::payment_method, Default{}), field("note", &R::note, Default{}),
        field("paymentAccount", &R::payment_account, Default{}));
};

template <>
struct Record<workspace::SupplierDebtPayPayload> {
    using R = workspace::SupplierDebtPayPayload;
    static constexpr std::string_view name = "SupplierDebtPayPayload";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields = std::make_tuple(
        field("supplierId", &R::supplier_id, Default{}), field("debtId", &R::debt_id, Default{}),
        field("amount", &R::amount), field("date", &R::date),
        field("paymentMethod", &R::payment_method, Default{}), field("note", &R::note, Default{}),
        field("paymentAccount", &R::payment_account, Default{}));
};

template <>
struct Record<workspace::CustomerDebtPayResult> {
    using R = workspace::CustomerDebtPayResult;
    static constexpr std::string_view name = "CustomerDebtPayResult";
    static constexpr auto fields = std::make_tuple(field("manualCashId", &R::manual_cash_id),
                                                   field("amountPaid", &R::amount_paid),
                                                   field("remainingAmount", &R::remaining_amount));
};

template <>
struct Record<workspace::SupplierDebtPayResult> {
    using R = workspace::SupplierDebtPayResult;
    static constexpr std::string_view name = "SupplierDebtPayResult";
    static constexpr auto fields = std::make_tuple(
        field("manualCashId", &R::manual_cash_id), field("amountPaid", &R::amount_paid),
        field("remainingOutstanding", &R::remaining_outstanding));
};

}  // namespace tolvane::decode
