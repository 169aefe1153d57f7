#pragma once

// The staff register's commands: the save of an employee (with the rename
// of its technician text on live repairs), the deletion, and the list.

#include <cstdint>

#include "common/result.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/staff/employee_records.h"

namespace tolvane::workspace {

// Command `employee_upsert` {employee}: the pay type, trimmed, must be
// "daily" or "monthly"; the commission is held to 0..100; texts are stored
// trimmed. A new employee receives its badge in the same transaction (an
// insert whose badge another row already holds leaves nothing). An update
// needs the stored row version and adds 1 to it ("Employee not found" for
// no live row, the conflict message for a stale version), and a rename
// renames the technician on the employee's live repairs. The stored row is
// read back before the commit.
Result<EmployeeDto, CommandError> employee_upsert(db::WorkspaceConnection workspace,
                                                  EmployeeDto employee);

// Command `employee_delete` {id}: marks the live employee deleted and
// writes one audit entry; "Employee not found" when no live row has the id.
// Repairs, attendance and salary rows stay as they are.
Status<CommandError> employee_delete(db::Connection& connection, std::int64_t id);

// Command `employees_list_page` {filters, page, pageSize}: live employees
// newest first, searched in lower-cased names and phones, narrowed to one
// pay type; pages of 1 to 100 rows.
Result<db::ListPage<EmployeeDto>, CommandError> employees_list_page(
    db::Connection& connection, EmployeesListFiltersDto filters, std::int64_t page,
    std::int64_t page_size);

}  // namespace tolvane::workspace
