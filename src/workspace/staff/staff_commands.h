#pragma once

// The staff area's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// employee_upsert {employee}, employee_delete {id}, employees_list_page
// {filters, page, pageSize}, employee_payroll_detail {employeeId, month},
// employees_payroll_month_rows {month}, employee_salary_payment_add
// {payload}, employee_salary_payment_delete {id},
// employee_salary_deduction_add {payload}, employee_salary_deduction_delete
// {id}.
std::span<const app::CommandRow> staff_commands();

}  // namespace tolvane::workspace
