#pragma once

// A workspace with employees and sessions written straight into their
// tables, the clock pinned on a wall-clock time of a zone without summer
// time, for the attendance tests.

#include <chrono>
#include <cstdint>
#include <string>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace::attendance_testing {

// The moment whose local time is `day` at hh:mm:ss in UTC.
inline std::chrono::system_clock::time_point at(std::chrono::year_month_day day, int hh, int mm,
                                                int ss = 0) {
    using namespace std::chrono;
    return sys_days{day} + hours{hh} + minutes{mm} + seconds{ss};
}

inline constexpr std::chrono::year_month_day kFriday{std::chrono::year{2025} / 3 / 14};

class AttendanceTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"UTC0"};
    clock::ScopedClock clock_{at(kFriday, 8, 0)};

    // A live (or deleted) employee with the badge code the employees area gives.
    void add_employee(std::int64_t id, const std::string& name, bool deleted = false) {
        workspace_.exec(
            "INSERT INTO employees (id, name, pay_type, badge_code, deleted_at) VALUES (" +
            std::to_string(id) + ", '" + name + "', 'daily', 'EMP-' || substr('0000' || " +
            std::to_string(id) + ", -4), '" + (deleted ? "2025-03-01T10:00:00+00:00" : "") + "')");
    }

    // A session as a scan (or a damaged file) left it; its id.
    std::int64_t add_session(std::int64_t employee_id, const std::string& check_in,
                             const std::string& check_out = "", int auto_closed = 0,
                             const std::string& deleted_at = "") {
        workspace_.exec(
            "INSERT INTO employee_attendance (employee_id, work_date, check_in_at, check_out_at, "
            "auto_closed, deleted_at) VALUES (" +
            std::to_string(employee_id) + ", substr('" + check_in + "', 1, 10), '" + check_in +
            "', '" + check_out + "', " + std::to_string(auto_closed) + ", '" + deleted_at + "')");
        return workspace_.query_int("SELECT max(id) FROM employee_attendance");
    }
};

}  // namespace tolvane::workspace::attendance_testing
