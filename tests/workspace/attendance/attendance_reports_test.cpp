// The day and month reports over sessions written into the table, and the
// withdrawal of a session with its audit entry.

#include "workspace/attendance/attendance_reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "attendance_test_support.h"

namespace tolvane::workspace {
namespace {

using attendance_testing::at;
using attendance_testing::kFriday;

// Exercises the attendance reports and the deletion on rows put straight into the table, so each
// test picks its own check-in and check-out times without scanning. The helpers wrap the calls
// under test: day and month_ok record a failure and hand back an empty value, while month and
// remove return the raw outcome for tests that expect a refusal. Sessions, the workspace and the
// clock come from the fixture, and "today" in the expected values is 2025-03-14. A test adds its
// employees first, then their sessions, then reads the reports.
class AttendanceReportsTest : public attendance_testing::AttendanceTest {
  protected:
    // The expectation does not stop the test, so a failed call still needs a value to return; the
    // empty list then fails the caller's own size check instead of reading a missing result.
    std::vector<AttendanceDayRow> day(const std::optional<std::string>& date = std::nullopt) {
        db::Connection connection = workspace_.open();
        auto out = employee_attendance_day(connection, date);
        EXPECT_TRUE(out.ok()) << out.error().message;
        return out ? *out : std::vector<AttendanceDayRow>{};
    }

    Result<AttendanceMonthReport, CommandError> month(std::int64_t employee_id,
                                                      const std::optional<std::string>& text) {
        // Passes a default-built WorkspaceConnection, where day and remove open one from the
        // fixture's workspace.
        return employee_attendance_month(db::WorkspaceConnection{}, employee_id, text);
    }

    AttendanceMonthReport month_ok(std::int64_t employee_id,
                                   const std::optional<std::string>& text) {
        auto out = month(employee_id, text);
        EXPECT_TRUE(out.ok()) << out.error().message;
        return out ? *out : AttendanceMonthReport{};
    }

    Status<CommandError> remove(std::int64_t id) {
        db::Connection connection = workspace_.open();
        return employee_attendance_delete(connection, id);
    }
};

TEST_F(AttendanceReportsTest, aDayFoldsAnEmployeesSessionsIntoOneRow) {
    add_employee(7, "Samir");
    add_session(7, "2025-03-14 08:00:00", "2025-03-14 12:00:00");
    // Left without a check-out, so the employee counts as present while last_out and the 240
    // minutes come from the closed morning session alone.
    const std::int64_t afternoon = add_session(7, "2025-03-14 13:00:00");

    std::vector<AttendanceDayRow> rows = day();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].employee_id, 7);
    EXPECT_EQ(rows[0].employee_name, "Samir");
    EXPECT_EQ(rows[0].badge_code, "EMP-0007");
    EXPECT_EQ(rows[0].first_in, "08:00");
    EXPECT_EQ(rows[0].last_out, "12:00");
    EXPECT_EQ(rows[0].minutes, 240);
    EXPECT_TRUE(rows[0].present);

    // Closing the afternoon adds 13:00 to 17:30, 270 minutes, to the morning's 240, which gives
    // 510, and the employee is no longer present.
    workspace_.exec(
        "UPDATE employee_attendance SET check_out_at = '2025-03-14 17:30:00' WHERE id = " +
        std::to_string(afternoon));
    rows = day();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].last_out, "17:30");
    EXPECT_EQ(rows[0].minutes, 510);
    EXPECT_FALSE(rows[0].present);
}

TEST_F(AttendanceReportsTest, aDayListsThosePresentFirstThenTheLatestArrivals) {
    add_employee(1, "Early");
    add_employee(2, "Late");
    add_employee(3, "Here");
    add_employee(4, "Gone", /*deleted=*/true);
    add_session(1, "2025-03-14 08:00:00", "2025-03-14 09:00:00");
    add_session(2, "2025-03-14 09:00:00", "2025-03-14 10:00:00");
    // The earliest arrival of the day, yet still open, so it must come before Late (09:00) and
    // Early (08:00). Sorting by arrival alone would put it last.
    add_session(3, "2025-03-14 07:00:00");
    // Each of the next three sessions must be left out: an open one of a deleted employee, one
    // from the day before, and a withdrawn one that would raise Late from 60 to 120 minutes.
    add_session(4, "2025-03-14 10:30:00");
    add_session(1, "2025-03-13 11:00:00");
    add_session(2, "2025-03-14 11:00:00", "2025-03-14 12:00:00", 0, "2025-03-14T12:30:00+00:00");

    const std::vector<AttendanceDayRow> rows = day();
    std::vector<std::string> names;
    for (const AttendanceDayRow& row : rows) names.push_back(row.employee_name);
    EXPECT_EQ(names, (std::vector<std::string>{"Here", "Late", "Early"}));
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[1].minutes, 60);  // the withdrawn session adds nothing
}

TEST_F(AttendanceReportsTest, theDayAskedForIsTenBytesOrToday) {
    add_employee(7, "Samir");
    add_session(7, "2025-03-14 08:00:00");
    add_session(7, "2025-03-10 08:00:00", "2025-03-10 09:00:00");
    // The minutes tell which day was read: today's open session gives 0, the one on the 10th gives
    // 60. Spaces are trimmed first; "2025-3-10" has nine bytes and falls back to today, while
    // "2025-03-1X" has ten, is taken as given and matches no row.
    const struct {
        std::optional<std::string> date;
        std::size_t rows;
        std::int64_t minutes;
    } cases[] = {
        {std::nullopt, 1, 0}, {"", 1, 0},           {"  2025-03-10 ", 1, 60},
        {"2025-3-10", 1, 0},  {"2025-03-1X", 0, 0}, {"2025-03-11", 0, 0},
    };
    for (const auto& c : cases) {
        const std::vector<AttendanceDayRow> rows = day(c.date);
        ASSERT_EQ(rows.size(), c.rows) << c.date.value_or("<null>");
        if (!rows.empty()) EXPECT_EQ(rows[0].minutes, c.minutes) << c.date.value_or("<null>");
    }
}

TEST_F(AttendanceReportsTest, aMonthSummarisesEachDateNewestFirst) {
    add_employee(7, "Samir");
    add_session(7, "2025-03-03 08:00:00", "2025-03-03 12:00:00");
    add_session(7, "2025-03-03 13:00:00", "2025-03-03 17:30:00");
    // The last argument marks the session as closed automatically. Its check-out equals its
    // check-in, so it adds no minutes, and the reports show an empty check-out instead of 08:10,
    // but the date still counts as worked.
    add_session(7, "2025-03-05 08:10:00", "2025-03-05 08:10:00", 1);
    add_session(7, "2025-03-14 09:00:00");
    // Neither of these two may reach the March report: one falls on the last day of February, the
    // other is withdrawn, and its date would make a fourth worked day.
    add_session(7, "2025-02-28 08:00:00", "2025-02-28 09:00:00");
    add_session(7, "2025-03-04 08:00:00", "2025-03-04 09:00:00", 0, "2025-03-04T10:00:00+00:00");

    const AttendanceMonthReport report = month_ok(7, "2025-03");
    EXPECT_EQ(report.employee_id, 7);
    EXPECT_EQ(report.month, "2025-03");
    // The 3rd, the 5th and the 14th count, though only the 3rd has minutes: 240 + 270 = 510.
    EXPECT_EQ(report.worked_days, 3);
    EXPECT_EQ(report.total_minutes, 510);
    ASSERT_EQ(report.days.size(), 3U);

    const AttendanceMonthDay& open_day = report.days[0];
    EXPECT_EQ(open_day.date, "2025-03-14");
    EXPECT_TRUE(open_day.open);
    EXPECT_EQ(open_day.last_out, "");
    EXPECT_EQ(open_day.minutes, 0);

    const AttendanceMonthDay& auto_day = report.days[1];
    EXPECT_EQ(auto_day.date, "2025-03-05");
    EXPECT_TRUE(auto_day.auto_closed);
    EXPECT_FALSE(auto_day.open);
    EXPECT_EQ(auto_day.first_in, "08:10");
    EXPECT_EQ(auto_day.last_out, "");

    const AttendanceMonthDay& full_day = report.days[2];
    EXPECT_EQ(full_day.date, "2025-03-03");
    EXPECT_EQ(full_day.first_in, "08:00");
    EXPECT_EQ(full_day.last_out, "17:30");
    EXPECT_EQ(full_day.minutes, 510);
    EXPECT_EQ(full_day.sessions, 2);

    // Sessions run newest first within a date too: the 14th, the 5th, then the 3rd at 13:00 before
    // the 3rd at 08:00.
    ASSERT_EQ(report.sessions.size(), 4U);
    const AttendanceSession& automatic = report.sessions[1];
    EXPECT_TRUE(automatic.auto_closed);
    EXPECT_FALSE(automatic.open);
    EXPECT_EQ(automatic.check_in, "08:10");
    EXPECT_EQ(automatic.check_out, "");
    EXPECT_EQ(automatic.minutes, 0);
    EXPECT_EQ(report.sessions[2].check_in, "13:00");
    EXPECT_EQ(report.sessions[2].check_out, "17:30");
    EXPECT_EQ(report.sessions[2].minutes, 270);
    EXPECT_EQ(report.sessions[3].check_in, "08:00");
}

TEST_F(AttendanceReportsTest, theMonthAskedForIsSevenBytesOrTheCurrentOne) {
    // A deleted employee's month can still be read, whereas the day list leaves such employees
    // out.
    add_employee(7, "Samir", /*deleted=*/true);
    add_session(7, "2025-03-14 08:00:00", "2025-03-14 09:00:00");
    add_session(7, "2025-02-14 08:00:00", "2025-02-14 08:30:00");
    const struct {
        std::optional<std::string> month;
        std::string chosen;
        std::int64_t minutes;
    } cases[] = {
        {std::nullopt, "2025-03", 60}, {"", "2025-03", 60},       {"   ", "2025-03", 60},
        {" 2025-02 ", "2025-02", 30},  {"2025-01", "2025-01", 0},
    };
    for (const auto& c : cases) {
        const AttendanceMonthReport report = month_ok(7, c.month);
        EXPECT_EQ(report.month, c.chosen) << c.month.value_or("<null>");
        EXPECT_EQ(report.total_minutes, c.minutes) << c.month.value_or("<null>");
        EXPECT_EQ(report.worked_days, c.minutes > 0 ? 1 : 0) << c.month.value_or("<null>");
        // Each month here holds at most one session, so both lists have one entry, or none for
        // January.
        EXPECT_EQ(report.days.size(), report.sessions.size()) << c.month.value_or("<null>");
    }
    // Unlike the day's date, a month of the wrong shape is refused instead of replaced by the
    // current one. "2025/03" has the right length, so the separator is checked as well.
    for (const char* bad : {"2025-3", "2025/03", "2025-03-14", "March"}) {
        auto out = month(7, std::string(bad));
        ASSERT_FALSE(out.ok()) << bad;
        EXPECT_EQ(out.error().message, "month must be YYYY-MM") << bad;
    }
}

TEST_F(AttendanceReportsTest, aDeletedSessionLeavesTheReportsWithOneAuditEntry) {
    add_employee(7, "Samir");
    const std::int64_t id = add_session(7, "2025-03-14 08:00:00", "2025-03-14 09:00:00");
    // Moves the clock past the session's times, so the 10:15 stamp in deleted_at can only come
    // from the moment of the deletion.
    clock_.set(at(kFriday, 10, 15));

    ASSERT_TRUE(remove(id).ok());
    EXPECT_EQ(workspace_.query_text("SELECT deleted_at FROM employee_attendance WHERE id = " +
                                    std::to_string(id)),
              "2025-03-14T10:15:00+00:00");
    EXPECT_EQ(workspace_.row_count("audit_log",
                                   "action = 'delete' AND entity = 'attendance' AND "
                                   "entity_id = " +
                                       std::to_string(id)),
              1);
    EXPECT_TRUE(day().empty());
    EXPECT_EQ(month_ok(7, "2025-03").worked_days, 0);

    // A session already withdrawn and an id that was never added get the same error.
    for (std::int64_t again : {id, id + 100}) {
        const auto out = remove(again);
        ASSERT_FALSE(out.ok()) << again;
        EXPECT_EQ(out.error().message, "Attendance row not found");
    }
    // Counts the whole log, so the two refused deletions must have written no entry of any kind.
    EXPECT_EQ(workspace_.row_count("audit_log"), 1);
}

}  // namespace
}  // namespace tolvane::workspace
