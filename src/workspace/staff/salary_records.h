#pragma once

// The salary records: a payment (money paid to an employee, posted as an
// outgoing movement of the money journal) and a deduction (money withheld,
// no movement), each belonging to a payroll month, with the payloads that
// add them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "db/rows.h"

namespace tolvane::workspace {

inline constexpr std::string_view kSalaryAmountNotPositive = "amount must be positive";
inline constexpr std::string_view kSalaryPaidAtRequired = "paidAt is required";
inline constexpr std::string_view kSalaryAppliedAtRequired = "appliedAt is required";
inline constexpr std::string_view kSalaryPaymentNotFound = "Payment not found";
inline constexpr std::string_view kSalaryDeductionNotFound = "Deduction not found";

// The words of a payment's movement: its category, and its payment method
// when none was given.
inline constexpr std::string_view kSalaryCashCategory = "رواتب";

// One payment as replied. Its movement's id stays in the back end.
struct EmployeeSalaryPaymentRow {
    std::int64_t id = 0;
    std::int64_t employee_id = 0;
    double amount = 0.0;
    std::string paid_at;
    std::string note;
    std::string period_month;
};

// One deduction as replied.
struct EmployeeSalaryDeductionRow {
    std::int64_t id = 0;
    std::int64_t employee_id = 0;
    double amount = 0.0;
    std::string reason;
    std::string applied_at;
    std::string period_month;
};

// What `employee_salary_payment_add` receives. Without a period month (or
// with a blank one) the payment belongs to the month of its date.
struct EmployeeSalaryPaymentInsert {
    std::int64_t employee_id = 0;
    double amount = 0.0;
    std::string paid_at;
    std::string note;
    std::optional<std::string> period_month;
    std::string payment_method;
    std::string payment_account;
};

// What `employee_salary_deduction_add` receives.
struct EmployeeSalaryDeductionInsert {
    std::int64_t employee_id = 0;
    double amount = 0.0;
    std::string reason;
    std::string applied_at;
    std::optional<std::string> period_month;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::EmployeeSalaryPaymentRow> {
    using R = workspace::EmployeeSalaryPaymentRow;
    static constexpr std::string_view name = "EmployeeSalaryPaymentRow";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("employeeId", &R::employee_id), field("amount", &R::amount),
        field("paidAt", &R::paid_at), field("note", &R::note),
        field("periodMonth", &R::period_month));
};

template <>
struct Record<workspace::EmployeeSalaryDeductionRow> {
    using R = workspace::EmployeeSalaryDeductionRow;
    static constexpr std::string_view name = "EmployeeSalaryDeductionRow";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("employeeId", &R::employee_id), field("amount", &R::amount),
        field("reason", &R::reason), field("appliedAt", &R::applied_at),
        field("periodMonth", &R::period_month));
};

// Unknown keys are ignored, a key given twice is refused, null only for
// `periodMonth`; also read from an array of the values in this order.
template <>
struct Record<workspace::EmployeeSalaryPaymentInsert> {
    using R = workspace::EmployeeSalaryPaymentInsert;
    static constexpr std::string_view name = "EmployeeSalaryPaymentInsert";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("employeeId", &R::employee_id), field("amount", &R::amount),
        field("paidAt", &R::paid_at), field("note", &R::note, Default{}),
        field("periodMonth", &R::period_month),
        field("paymentMethod", &R::payment_method, Default{}),
        field("paymentAccount", &R::payment_account, Default{}));
};

template <>
struct Record<workspace::EmployeeSalaryDeductionInsert> {
    using R = workspace::EmployeeSalaryDeductionInsert;
    static constexpr std::string_view name = "EmployeeSalaryDeductionInsert";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields =
        std::make_tuple(field("employeeId", &R::employee_id), field("amount", &R::amount),
                        field("reason", &R::reason, Default{}),
                        field("appliedAt", &R::applied_at),
                        field("periodMonth", &R::period_month));
};

}  // namespace tolvane::decode

namespace tolvane::db {

template <>
struct Row<workspace::EmployeeSalaryPaymentRow> {
    using R = workspace::EmployeeSalaryPaymentRow;
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("employee_id", &R::employee_id),
        column("amount", &R::amount).read_as("CAST(amount AS REAL)"),
        column("paid_at", &R::paid_at), column("note", &R::note, &text_or_empty),
        column("period_month", &R::period_month, &text_or_empty));
};

template <>
struct Row<workspace::EmployeeSalaryDeductionRow> {
    using R = workspace::EmployeeSalaryDeductionRow;
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("employee_id", &R::employee_id),
        column("amount", &R::amount).read_as("CAST(amount AS REAL)"),
        column("reason", &R::reason).read_as("COALESCE(reason, '')"),
        column("applied_at", &R::applied_at),
        column("period_month", &R::period_month).read_as("COALESCE(period_month, '')"));
};

}  // namespace tolvane::db
