// The attendance slice of the command table: each row's keys, LAN class and
// right, and the replies through the glue, key order included.

#include "workspace/attendance/attendance_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "attendance_test_support.h"
#include "support/slice_rows.h"

namespace tolvane::workspace {
namespace {

// Checks the attendance command table in two ways: what each row declares, and what it answers
// when called. This helper finds a row by name in attendance_commands() and hands it the JSON
// arguments. The answer comes back as one string, "ok " and the JSON or "err " and the message, so
// the tests compare whole replies. The reply test runs its calls in order on one workspace, where
// each call sees what the earlier ones stored.
std::string call_attendance_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(attendance_commands(), name, args);
}

TEST(AttendanceCommands, rowsStateTheirKeysClassAndRight) {
    // The scan is the one row that asks for no right; both reads ask for the view right and the
    // delete for the edit right.
    const tolvane::testing::ExpectedRow expected[] = {
        {"employee_attendance_scan", "db code", app::kForwardedWrite, "none"},
        {"employee_attendance_day", "db date", app::kForwardedRead, "employees:view"},
        {"employee_attendance_month", "db employeeId month", app::kForwardedRead, "employees:view"},
        {"employee_attendance_delete", "db id", app::kForwardedDeleteRefused, "employees:edit"},
    };
    tolvane::testing::expect_slice_rows(attendance_commands(), expected);
}

class AttendanceCommandsTest : public attendance_testing::AttendanceTest {};

TEST_F(AttendanceCommandsTest, repliesThroughTheGlue) {
    add_employee(7, "Samir");
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The order matters: the scan, its code trimmed and upper-cased to EMP-0007, opens the session
    // that the day and month then report, a worked day of 0 minutes. Deleting id 1 succeeds once,
    // fails the second time, and leaves the last day list empty.
    const Case cases[] = {
        {"employee_attendance_scan", R"({"code":" emp-0007 "})",
         R"(ok {"employeeId":7,"employeeName":"Samir","badgeCode":"EMP-0007","action":"in",)"
         R"("atTime":"08:00","workDate":"2025-03-14","dayMinutes":0,"present":true})"},
        {"employee_attendance_scan", R"({"code":"EMP-0404"})", "err BADGE_UNKNOWN"},
        {"employee_attendance_day", R"({"date":null})",
         R"(ok [{"employeeId":7,"employeeName":"Samir","badgeCode":"EMP-0007","firstIn":"08:00",)"
         R"("lastOut":"","minutes":0,"present":true}])"},
        {"employee_attendance_month", R"({"employeeId":7,"month":null})",
         R"(ok {"employeeId":7,"month":"2025-03","workedDays":1,"totalMinutes":0,"days":[)"
         R"({"date":"2025-03-14","firstIn":"08:00","lastOut":"","minutes":0,"sessions":1,)"
         R"("open":true,"autoClosed":false}],"sessions":[{"id":1,"workDate":"2025-03-14",)"
         R"("checkIn":"08:00","checkOut":"","minutes":0,"open":true,"autoClosed":false}]})"},
        {"employee_attendance_month", R"({"employeeId":7,"month":"2025-3"})",
         "err month must be YYYY-MM"},
        {"employee_attendance_delete", R"({"id":1})", "ok null"},
        {"employee_attendance_delete", R"({"id":1})", "err Attendance row not found"},
        {"employee_attendance_day", R"({"date":null})", "ok []"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_attendance_row(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace
