#pragma once

// The badge scan that clocks an employee in and out, and the session
// lookups that the scan and the reports share. A session is one row of
// `employee_attendance`: open while its check-out is blank; at most two per
// employee and work date; a session left open on an earlier day is closed
// at zero minutes (check-out equal to check-in, auto_closed 1) by the
// employee's next scan.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/attendance/attendance_records.h"

namespace tolvane::workspace {

// The failure of a scan whose code is blank or names no live employee; the
// clock-in screen recognises it by this text.
inline constexpr std::string_view kBadgeUnknown = "BADGE_UNKNOWN";
// A second scan within this many seconds of the check-in, or of the day's
// latest check-out, changes nothing.
inline constexpr std::int64_t kDoubleScanSeconds = 60;
// Sessions a day allows per employee.
inline constexpr std::int64_t kSessionsPerDay = 2;

// The employee's live open session with the latest check-in, whatever its
// date; on the caller's connection and transaction.
db::DbResult<std::optional<OpenAttendanceSession>> attendance_open_session(
    db::Connection& connection, std::int64_t employee_id);

// Whether the latest check-out of the employee's live closed sessions of
// `work_date` lies less than 60 seconds before `now_text`; false when there
// is none or it does not read.
db::DbResult<bool> attendance_recent_checkout(db::Connection& connection, std::int64_t employee_id,
                                              std::string_view work_date,
                                              std::string_view now_text);

// Command `employee_attendance_scan` {code}: the employee whose badge code,
// trimmed and in lower case, is the code trimmed and in lower case, checked
// in, out, or left as is ("ignored" within the double-scan window, "done"
// after the day's two sessions), with the day's minutes after the action.
// A blank code is refused before the workspace is opened; every statement
// runs in one write transaction, so a failure leaves the table as it was.
Result<AttendanceScanResult, CommandError> employee_attendance_scan(
    db::WorkspaceConnection workspace, const std::string& code);

}  // namespace tolvane::workspace
