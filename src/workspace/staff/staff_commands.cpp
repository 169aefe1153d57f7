/*
 * Builds the constant table that ties the nine staff command names to the functions that run them.
 * Each row joins a function, given as a template argument, with the words naming its arguments, a
 * forwarding kind and an access right on the employees section. A command added to this area needs
 * its row here, under the name its callers use.
 */
#include "workspace/staff/staff_commands.h"

#include <array>

#include "workspace/staff/employee_save.h"
#include "workspace/staff/payroll.h"
#include "workspace/staff/salary.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> staff_commands() {
    using app::Section;
    // The three reading commands carry this right and the six writing ones carry `edit`. Both are
    // constant expressions because the static table is built from them.
    constexpr app::Right view = app::view_right(Section::employees);
    constexpr app::Right edit = app::edit_right(Section::employees);
    // `static` keeps the table alive after the return: the span handed out only points at it. The
    // words follow the function's parameters, so `db id` stands for the connection and the id of
    // employee_salary_payment_delete.
    static constexpr std::array rows{
        app::command<&employee_upsert>("employee_upsert", "db employee", app::kForwardedWrite,
                                       edit),
        app::command<&employee_delete>("employee_delete", "db id", app::kForwardedDeleteRefused,
                                       edit),
        app::command<&employees_list_page>("employees_list_page", "db filters page pageSize",
                                           app::kForwardedRead, view),
        app::command<&employee_payroll_detail>("employee_payroll_detail", "db employeeId month",
                                               app::kForwardedRead, view),
        app::command<&employees_payroll_month_rows>("employees_payroll_month_rows", "db month",
                                                    app::kForwardedRead, view),
        app::command<&employee_salary_payment_add>("employee_salary_payment_add", "db payload",
                                                   app::kForwardedWrite, edit),
        app::command<&employee_salary_payment_delete>("employee_salary_payment_delete", "db id",
                                                      app::kForwardedDeleteRefused, edit),
        app::command<&employee_salary_deduction_add>("employee_salary_deduction_add",
                                                     "db payload", app::kForwardedWrite, edit),
        app::command<&employee_salary_deduction_delete>("employee_salary_deduction_delete",
                                                        "db id", app::kForwardedDeleteRefused,
                                                        edit),
    };
    return rows;
}

}  // namespace tolvane::workspace
