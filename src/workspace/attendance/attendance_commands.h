#pragma once

// The attendance area's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// employee_attendance_scan {code}, employee_attendance_day {date},
// employee_attendance_month {employeeId, month}, employee_attendance_delete {id}.
std::span<const app::CommandRow> attendance_commands();

}  // namespace tolvane::workspace
