/*
 * Computes what employees earned, were paid and are still owed, from the staff record, the repairs
 * and the salary rows. Both commands resolve the month first, gather repair figures for it, pass
 * them to employee_due, then subtract the month's deductions and payments. The detail command
 * queries the repairs of one name, while the month list reads all of the month's repairs once and
 * groups them in memory. Both count through count_repair, so the same repairs give the same
 * figures either way.
 */
#include "workspace/staff/payroll.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/arithmetic.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "workspace/repairs/repair_technicians.h"
#include "workspace/staff/salary.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

struct RepairTotals {
    std::int64_t count = 0;
    std::int64_t value = 0;
};

// Passing no month asks for the technician's repairs without a month limit. Days are not counted,
// since the all-time figures do not include them.
Result<RepairTotals, CommandError> all_time_totals(Connection& connection, std::string_view name) {
    TV_TRY(repairs, repairs_of_technician(connection, name, std::nullopt));
    RepairTotals totals;
    for (const TechnicianRepair& repair : repairs) {
        totals.count += 1;
        // Prices are kept as text and parsed one by one. The saturating sum stops at the limit of
        // the integer type, where a plain signed addition would overflow with undefined behaviour.
        totals.value = saturating_add(totals.value, db::parse_amount_dzd(repair.price));
    }
    return totals;
}

}  // namespace

// Resolved once per command, so that the repairs, the deductions and the payments are all matched
// against the same month text, even if the clock passes into a new month during the call.
Result<std::string, CommandError> payroll_month_arg(const std::optional<std::string>& month) {
    if (!month) return current_month_text();
    std::string given = staff_trimmed(*month);
    if (given.empty()) return current_month_text();
    // The size is tested first, which makes reading the fifth byte valid. "2024-05" passes, while
    // "2024-5" has six bytes and is refused.
    if (given.size() == 7 && given[4] == '-') return given;
    return refusal(kPayrollMonthInvalid);
}

namespace {

// Adds one repair to a month's figures; `days` holds the days already seen.
void count_repair(EmployeeMonthRepairStats& stats, std::set<std::string>& days,
                  const std::string& day, const std::string& price) {
    stats.count += 1;
    stats.value = saturating_add(stats.value, db::parse_amount_dzd(price));
    // The set ignores a day it already holds, so its size is the number of distinct days: two
    // repairs on the 3rd and one on the 4th give a count of 3 and 2 days. The same set must be
    // passed for all repairs of one technician.
    days.insert(day);
    stats.distinct_days = static_cast<std::int64_t>(days.size());
}

}  // namespace

Result<EmployeeMonthRepairStats, CommandError> employee_month_repair_stats(
    Connection& connection, std::string_view name, std::string_view month) {
    TV_TRY(repairs, repairs_of_technician(connection, name, month));
    EmployeeMonthRepairStats stats;
    std::set<std::string> days;
    for (const TechnicianRepair& repair : repairs) count_repair(stats, days, repair.day, repair.price);
    return stats;
}

// For example, daily pay of 2000, a bonus of 100 and 5 percent, with 3 repairs worth 10000 on 2
// days, gives 500 + (300 + 4000) = 4800. Monthly pay is due in full even with no repairs, while
// daily pay is then 0.
double employee_due(const EmployeeDto& employee, const EmployeeMonthRepairStats& stats) {
    const double base = trim_white_space(employee.pay_type) == "monthly"
                            ? employee.base_salary
                            : employee.base_salary * static_cast<double>(stats.distinct_days);
    // The limits are applied again here because reading an employee does not clamp the stored
    // percent.
    const double pct = std::clamp(employee.commission_percent, 0.0, 100.0);
    return (pct / 100.0) * static_cast<double>(stats.value) +
           (employee.bonus_per_repair * static_cast<double>(stats.count) + base);
}

Result<EmployeePayrollDetail, CommandError> employee_payroll_detail(
    db::WorkspaceConnection workspace, std::int64_t employee_id, std::optional<std::string> month) {
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    TV_TRY(resolved, payroll_month_arg(month));
    TV_TRY(employee, employee_get(connection, employee_id));
    // Repairs are matched by name text, so the name is trimmed before both repair queries.
    const std::string name = staff_trimmed(employee.name);
    TV_TRY(stats, employee_month_repair_stats(connection, name, resolved));
    TV_TRY(all_time, all_time_totals(connection, name));
    EmployeePayrollDetail detail;
    detail.month = resolved;
    detail.repairs_count_month = stats.count;
    detail.distinct_work_days_month = stats.distinct_days;
    detail.repairs_value_month = stats.value;
    detail.repairs_count_all_time = all_time.count;
    detail.repairs_value_all_time = all_time.value;
    detail.due_this_month = employee_due(employee, stats);
    TV_TRY(deducted, salary_deducted_in_month(connection, employee.id, resolved));
    TV_TRY(paid, salary_paid_in_month(connection, employee.id, resolved));
    TV_TRY(paid_total, salary_paid_total(connection, employee.id));
    TV_TRY(payments, salary_payments_of_employee(connection, employee.id));
    TV_TRY(deductions, salary_deductions_of_employee(connection, employee.id));
    detail.deducted_this_month = deducted;
    detail.paid_this_month = paid;
    // With 4800 due, 300 deducted and 5000 paid, the result is -500, which is kept negative to
    // show an advance.
    detail.owed_this_month = detail.due_this_month - deducted - paid;
    detail.total_paid_all_time = paid_total;
    detail.payments = std::move(payments);
    detail.deductions = std::move(deductions);
    // Moved last because the id and the pay fields of the employee are still read above.
    detail.employee = std::move(employee);
    return detail;
}

Result<std::vector<EmployeePayrollMonthRow>, CommandError> employees_payroll_month_rows(
    db::WorkspaceConnection workspace, std::optional<std::string> month) {
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    TV_TRY(resolved, payroll_month_arg(month));
    TV_TRY(employees, employees_list_all(connection));
    // The month's repairs are read once and filed by technician, rather than
    // once per employee.
    TV_TRY(repairs, repairs_of_month_by_technician(connection, resolved));
    struct MonthFigures {
        EmployeeMonthRepairStats stats;
        std::set<std::string> days;
    };
    // Keyed by the technician text of the repairs. The day set sits beside the figures because
    // distinct days can only be counted while the repairs are being filed.
    std::map<std::string, MonthFigures, std::less<>> by_technician;
    for (const NamedTechnicianRepair& repair : repairs) {
        // The first repair of a technician creates a zeroed entry, and later ones add to it.
        MonthFigures& figures = by_technician[repair.technician];
        count_repair(figures.stats, figures.days, repair.day, repair.price);
    }
    std::vector<EmployeePayrollMonthRow> rows;
    rows.reserve(employees.size());
    for (const EmployeeDto& employee : employees) {
        // The lookup uses the trimmed name and adds no entry. An employee without repairs gets
        // zero figures and still has a row, so monthly pay remains due. Employees who share a name
        // receive the same repair figures.
        const auto found = by_technician.find(staff_trimmed(employee.name));
        const EmployeeMonthRepairStats stats =
            found == by_technician.end() ? EmployeeMonthRepairStats{} : found->second.stats;
        TV_TRY(deducted, salary_deducted_in_month(connection, employee.id, resolved));
        TV_TRY(paid, salary_paid_in_month(connection, employee.id, resolved));
        const double due = employee_due(employee, stats);
        rows.push_back({.employee_id = employee.id,
                        .due_this_month = due,
                        .deducted_this_month = deducted,
                        .paid_this_month = paid,
                        .owed_this_month = due - deducted - paid,
                        .repairs_count_month = stats.count,
                        .repairs_value_month = stats.value});
    }
    return rows;
}

}  // namespace tolvane::workspace
