#pragma once

// The reports over the attendance sessions (everybody's day, one
// employee's month) and the withdrawal of one session. Every time shown is
// the "HH:MM" of a stored time text; only live sessions count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/attendance/attendance_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kAttendanceMonthInvalid = "month must be YYYY-MM";
inline constexpr std::string_view kAttendanceRowNotFound = "Attendance row not found";

// Command `employee_attendance_day` {date}: one row per live employee with a
// session on the date (the trimmed `date` when it holds 10 bytes, else
// today), those present first, then the latest first arrival first.
Result<std::vector<AttendanceDayRow>, CommandError> employee_attendance_day(
    db::Connection& connection, const std::optional<std::string>& date);

// Command `employee_attendance_month` {employeeId, month}: the employee's
// sessions of the month (null, blank: the current one; else 7 bytes with
// "-" fifth, trimmed), newest first, with one summary per date. A month of
// another form is refused before the workspace is opened.
Result<AttendanceMonthReport, CommandError> employee_attendance_month(
    db::WorkspaceConnection workspace, std::int64_t employee_id,
    const std::optional<std::string>& month);

// Command `employee_attendance_delete` {id}: withdraws the live session,
// with its audit entry in the same transaction; an unknown or withdrawn id
// is refused.
Status<CommandError> employee_attendance_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace
