#include "workspace/attendance/attendance_commands.h"

#include <array>

#include "workspace/attendance/attendance_reports.h"
#include "workspace/attendance/attendance_scan.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> attendance_commands() {
    using app::Section;
    static constexpr std::array rows{
        // Every logged-in operator may clock staff in, on any screen: the
        // scan asks no section's right, only the operator session that the
        // LAN server requires of a write.
        app::command<&employee_attendance_scan>("employee_attendance_scan", "db code",
                                                app::kForwardedWrite, app::kAnyPage),
        app::command<&employee_attendance_day>("employee_attendance_day", "db date",
                                               app::kForwardedRead,
                                               app::view_right(Section::employees)),
        // Opens the workspace once the month has been checked.
        app::command<&employee_attendance_month>("employee_attendance_month", "db employeeId month",
                                                 app::kForwardedRead,
                                                 app::view_right(Section::employees)),
        app::command<&employee_attendance_delete>("employee_attendance_delete", "db id",
                                                  app::kForwardedDeleteRefused,
                                                  app::edit_right(Section::employees)),
    };
    return rows;
}

}  // namespace tolvane::workspace
