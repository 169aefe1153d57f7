#pragma once

// Salary payments and deductions: the four commands that add and withdraw
// them, and the sums and lists the payroll reads.
//
// A row belongs to month M when its trimmed period month is at least seven
// characters long and starts with M, or when it is blank and the trimmed
// date (paid or applied) starts with M; a period month of one to six
// characters puts the row in no month.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/staff/salary_records.h"

namespace tolvane::workspace {

// The local current month, "YYYY-MM", at `clock::now()`.
std::string current_month_text();

// The period month of a new payment or deduction dated `date` (trimmed):
// the trimmed `period_month` when it is not blank, whatever its form; else
// the first seven characters of the date, or the current month for a date
// shorter than seven bytes.
std::string salary_period_month(std::string_view date,
                                const std::optional<std::string>& period_month);

// Command `employee_salary_payment_add` {payload}: the live employee, a
// positive amount and a date are needed, in this order. The payment, its
// outgoing movement (category "رواتب") and the link between them are
// written in one transaction, and the stored payment is read back before
// it commits.
Result<EmployeeSalaryPaymentRow, CommandError> employee_salary_payment_add(
    db::Connection& connection, EmployeeSalaryPaymentInsert payload);

// Command `employee_salary_payment_delete` {id}: withdraws the live
// payment and its movement with one moment and writes one audit entry, in
// one transaction; "Payment not found" when no live payment has the id.
Status<CommandError> employee_salary_payment_delete(db::Connection& connection, std::int64_t id);

// Command `employee_salary_deduction_add` {payload}: the live employee, a
// positive amount and a date are needed, in this order; one insert, the
// reply built from the values inserted.
Result<EmployeeSalaryDeductionRow, CommandError> employee_salary_deduction_add(
    db::Connection& connection, EmployeeSalaryDeductionInsert payload);

// Command `employee_salary_deduction_delete` {id}: withdraws the live
// deduction; "Deduction not found" when there is none.
Status<CommandError> employee_salary_deduction_delete(db::Connection& connection,
                                                      std::int64_t id);

// The sums and lists of one employee's live rows, on the caller's
// connection.
Result<double, CommandError> salary_paid_total(db::Connection& connection,
                                               std::int64_t employee_id);
Result<double, CommandError> salary_paid_in_month(db::Connection& connection,
                                                  std::int64_t employee_id, std::string_view month);
Result<double, CommandError> salary_deducted_in_month(db::Connection& connection,
                                                      std::int64_t employee_id,
                                                      std::string_view month);
// Newest paid (applied) date first by its text, then newest id.
Result<std::vector<EmployeeSalaryPaymentRow>, CommandError> salary_payments_of_employee(
    db::Connection& connection, std::int64_t employee_id);
Result<std::vector<EmployeeSalaryDeductionRow>, CommandError> salary_deductions_of_employee(
    db::Connection& connection, std::int64_t employee_id);

}  // namespace tolvane::workspace
