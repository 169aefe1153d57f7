/*
 * Defines the two payroll replies and their wire descriptions. The detail joins the employee, the
 * month's figures, the all-time figures and the salary rows, while the short row identifies the
 * employee by id and leaves out the lists. Each Record specialisation ties a camel-case key to a
 * struct member, so struct and description have to be changed together.
 */
#pragma once

// The payroll estimate's replies: one employee's month with all-time
// figures and lists, and one employee's short month row. Nothing of them is
// stored; money figures are dinars, unrounded.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "workspace/staff/employee_records.h"
#include "workspace/staff/salary_records.h"

namespace tolvane::workspace {

// The refusal for a month that is neither blank nor of the expected shape.
inline constexpr std::string_view kPayrollMonthInvalid = "month must be YYYY-MM";

// Filled in one call from several queries, so the amounts due and owed are consistent with the
// counts and sums beside them.
struct EmployeePayrollDetail {
    EmployeeDto employee;
    // The month actually used: when the request left it blank, this holds the current month, which
    // tells the screen what the figures refer to.
    std::string month;
    std::int64_t repairs_count_month = 0;
    // Days with at least one repair, which is the multiplier for daily pay. Several repairs on one
    // day count once.
    std::int64_t distinct_work_days_month = 0;
    // A whole-number sum of parsed prices, held at the integer limit if it would overflow; the
    // commission is taken from it.
    std::int64_t repairs_value_month = 0;
    std::int64_t repairs_count_all_time = 0;
    std::int64_t repairs_value_all_time = 0;
    double due_this_month = 0.0;
    double deducted_this_month = 0.0;
    double paid_this_month = 0.0;
    // Due less deducted less paid; below 0 when the employee was paid ahead.
    double owed_this_month = 0.0;
    // Sums the live payments of every month, so it can exceed the amount paid this month.
    double total_paid_all_time = 0.0;
    // Every live payment of the employee, not just those of the month; the deductions below follow
    // the same rule.
    std::vector<EmployeeSalaryPaymentRow> payments;
    std::vector<EmployeeSalaryDeductionRow> deductions;
};

// The short form of the same calculation. For the same month and data, its amounts equal those of
// the detail reply.
struct EmployeePayrollMonthRow {
    std::int64_t employee_id = 0;
    double due_this_month = 0.0;
    double deducted_this_month = 0.0;
    double paid_this_month = 0.0;
    double owed_this_month = 0.0;
    std::int64_t repairs_count_month = 0;
    std::int64_t repairs_value_month = 0;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::EmployeePayrollDetail> {
    using R = workspace::EmployeePayrollDetail;
    static constexpr std::string_view name = "EmployeePayrollDetail";
    // A member reaches the wire only through an entry here. The employee and the two lists hold
    // records that have descriptions of their own.
    static constexpr auto fields = std::make_tuple(
        field("employee", &R::employee), field("month", &R::month),
        field("repairsCountMonth", &R::repairs_count_month),
        field("distinctWorkDaysMonth", &R::distinct_work_days_month),
        field("repairsValueMonth", &R::repairs_value_month),
        field("repairsCountAllTime", &R::repairs_count_all_time),
        field("repairsValueAllTime", &R::repairs_value_all_time),
        field("dueThisMonth", &R::due_this_month),
        field("deductedThisMonth", &R::deducted_this_month),
        field("paidThisMonth", &R::paid_this_month), field("owedThisMonth", &R::owed_this_month),
        field("totalPaidAllTime", &R::total_paid_all_time), field("payments", &R::payments),
        field("deductions", &R::deductions));
};

template <>
struct Record<workspace::EmployeePayrollMonthRow> {
    using R = workspace::EmployeePayrollMonthRow;
    static constexpr std::string_view name = "EmployeePayrollMonthRow";
    // The keys shared with the detail reply are spelled the same, so a screen can read both alike.
    static constexpr auto fields = std::make_tuple(
        field("employeeId", &R::employee_id), field("dueThisMonth", &R::due_this_month),
        field("deductedThisMonth", &R::deducted_this_month),
        field("paidThisMonth", &R::paid_this_month), field("owedThisMonth", &R::owed_this_month),
        field("repairsCountMonth", &R::repairs_count_month),
        field("repairsValueMonth", &R::repairs_value_month));
};

}  // namespace tolvane::decode
