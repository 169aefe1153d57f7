#pragma once

// The payroll estimate: what each employee earned in a month from the
// staff record and the repairs recorded under the employee's name, less
// the month's deductions and payments. Recomputed at every call.
//
// due = commission% x value of the month's repairs + bonus x their count
//       + base, the base being the monthly pay, or the daily pay times the
// number of distinct days with at least one repair.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/staff/payroll_records.h"

namespace tolvane::workspace {

// The month of a payroll command: the current month when absent or blank,
// else the trimmed text when it is seven bytes with '-' fifth, else
// "month must be YYYY-MM".
Result<std::string, CommandError> payroll_month_arg(const std::optional<std::string>& month);

// The repairs of one month of the employee named `name` (trimmed).
struct EmployeeMonthRepairStats {
    std::int64_t count = 0;
    std::int64_t distinct_days = 0;
    std::int64_t value = 0;
};
Result<EmployeeMonthRepairStats, CommandError> employee_month_repair_stats(
    db::Connection& connection, std::string_view name, std::string_view month);

// What the employee earned with these figures of the month.
double employee_due(const EmployeeDto& employee, const EmployeeMonthRepairStats& stats);

// Command `employee_payroll_detail` {employeeId, month}.
Result<EmployeePayrollDetail, CommandError> employee_payroll_detail(
    db::WorkspaceConnection workspace, std::int64_t employee_id, std::optional<std::string> month);

// Command `employees_payroll_month_rows` {month}: one row per live
// employee, highest id first; a failure for any employee fails the whole.
Result<std::vector<EmployeePayrollMonthRow>, CommandError> employees_payroll_month_rows(
    db::WorkspaceConnection workspace, std::optional<std::string> month);

}  // namespace tolvane::workspace
