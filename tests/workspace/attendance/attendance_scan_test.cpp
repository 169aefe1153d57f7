// The badge scan on a real workspace under a pinned clock: sequences of
// scans through one day, the sessions left open on another day, the
// double-scan window, unknown badges, and a failure that undoes the scan.

#include "workspace/attendance/attendance_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attendance_test_support.h"

namespace tolvane::workspace {
namespace {

using attendance_testing::at;
using attendance_testing::kFriday;

// One scan of a sequence and the reply it must get. The clock time falls on kFriday, day_minutes
// is the total of the whole day so far and not of the last session, and present is the state after
// the scan.
struct Step {
    int hh, mm, ss;
    std::string action;
    std::int64_t day_minutes;
    bool present;
};

// Each test starts with employee 7 in a workspace of its own and the clock at 08:00 on Friday, the
// time the base class pins. A test that needs another time must set clock_ before it scans.
class AttendanceScanTest : public attendance_testing::AttendanceTest {
  protected:
    void SetUp() override { add_employee(7, "Samir"); }

    Result<AttendanceScanResult, CommandError> scan(const std::string& code) {
        return employee_attendance_scan(db::WorkspaceConnection{}, code);
    }

    // A failed scan is recorded as a test failure and gives a default result, because an ASSERT
    // cannot leave a function that returns a value. The error message is read only when the
    // expectation fails.
    AttendanceScanResult scan_ok(const std::string& code = "EMP-0007") {
        auto out = scan(code);
        EXPECT_TRUE(out.ok()) << out.error().message;
        return out ? *out : AttendanceScanResult{};
    }

    // Plays the steps against one workspace without resetting it, so each reply depends on the
    // sessions the earlier steps left. The steps must therefore be in the order of the day.
    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            clock_.set(at(kFriday, step.hh, step.mm, step.ss));
            const AttendanceScanResult out = scan_ok();
            const std::string when = std::to_string(step.hh) + ":" + std::to_string(step.mm) + ":" +
                                     std::to_string(step.ss);
            EXPECT_EQ(out.action, step.action) << when;
            EXPECT_EQ(out.day_minutes, step.day_minutes) << when;
            EXPECT_EQ(out.present, step.present) << when;
        }
    }

    std::int64_t sessions(std::string_view where = {}) {
        return workspace_.row_count("employee_attendance", where);
    }
};

TEST_F(AttendanceScanTest, aDayRunsInOutInOutThenDone) {
    // The window is one minute and counts from the last stamp, in or out: 59 seconds after
    // 08:00:00 is ignored and 60 seconds checks out, while 08:01:30 is only 30 seconds after that
    // check-out. The second session adds 240 minutes to the first one's 1, which gives 241. Two
    // closed sessions complete the day, so later scans answer "done" with the total unchanged.
    run({
        {8, 0, 0, "in", 0, true},
        {8, 0, 59, "ignored", 0, true},
        {8, 1, 0, "out", 1, false},
        {8, 1, 30, "ignored", 1, false},
        {8, 3, 0, "in", 1, true},
        {12, 3, 0, "out", 241, false},
        {13, 0, 0, "done", 241, false},
        {17, 0, 0, "done", 241, false},
    });
    EXPECT_EQ(sessions(), 2);
    // The "done" scans must neither add a third session nor reopen one of the two.
    EXPECT_EQ(sessions("trim(check_out_at) = ''"), 0);
}

TEST_F(AttendanceScanTest, theReplyNamesTheEmployeeTheDayAndTheTime) {
    // The 9 seconds tell the two formats apart: the reply shows hours and minutes, while the
    // stored check-in keeps the seconds that the double-scan window is measured with.
    clock_.set(at(kFriday, 8, 5, 9));
    const AttendanceScanResult out = scan_ok();
    EXPECT_EQ(out.employee_id, 7);
    EXPECT_EQ(out.employee_name, "Samir");
    EXPECT_EQ(out.badge_code, "EMP-0007");
    EXPECT_EQ(out.at_time, "08:05");
    EXPECT_EQ(out.work_date, "2025-03-14");
    EXPECT_EQ(workspace_.query_text("SELECT check_in_at FROM employee_attendance"),
              "2025-03-14 08:05:09");
    EXPECT_EQ(workspace_.query_text("SELECT work_date FROM employee_attendance"), "2025-03-14");
}

TEST_F(AttendanceScanTest, aBadgeMatchesIgnoringCaseAndSurroundingSpaces) {
    const char* codes[] = {" emp-0007", "EMP-0007  ", "\temp-0007\n"};
    int minute = 0;
    for (const char* code : codes) {
        // Two minutes pass before each scan, so the second and third fall outside the double-scan
        // window and run as an ordinary check-out and check-in.
        clock_.set(at(kFriday, 8, minute += 2));
        EXPECT_EQ(scan_ok(code).employee_id, 7) << code;
    }
}

TEST_F(AttendanceScanTest, unknownBlankAndDeletedBadgesAreRefusedAndWriteNothing) {
    add_employee(8, "Gone", /*deleted=*/true);
    // A blank code gets the same answer as an unknown one. EMP-0008 exists but its employee is
    // deleted, and EMP-00007 shows that the code is compared as text: the same number with an
    // extra zero is another badge.
    const char* codes[] = {"", "   ", "EMP-9999", "EMP-0008", "EMP-00007"};
    for (const char* code : codes) {
        auto out = scan(code);
        ASSERT_FALSE(out.ok()) << code;
        EXPECT_EQ(out.error().message, "BADGE_UNKNOWN") << code;
    }
    EXPECT_EQ(sessions(), 0);
}

TEST_F(AttendanceScanTest, aSessionLeftOpenYesterdayIsClosedAtZeroAndTodayChecksIn) {
    const std::int64_t yesterday = add_session(7, "2025-03-13 16:00:00");
    add_employee(9, "Other");
    const std::int64_t others = add_session(9, "2025-03-13 16:00:00");

    // Half past midnight is only eight and a half hours after the 16:00 check-in. The work date
    // decides here, not the time elapsed, so the scan starts a new day and does not check out the
    // old session.
    clock_.set(at(kFriday, 0, 30));
    const AttendanceScanResult out = scan_ok();
    EXPECT_EQ(out.action, "in");
    EXPECT_EQ(out.day_minutes, 0);
    EXPECT_TRUE(out.present);
    // The check-out is set equal to the check-in, so the forgotten session is worth zero minutes,
    // and auto_closed tells it apart from one that was closed by a scan.
    const std::string closed = "id = " + std::to_string(yesterday) +
                               " AND check_out_at = '2025-03-13 16:00:00' AND auto_closed = 1";
    EXPECT_EQ(sessions(closed), 1);
    // Another employee's session waits for that employee's own scan.
    EXPECT_EQ(sessions("id = " + std::to_string(others) + " AND check_out_at = ''"), 1);
    EXPECT_EQ(sessions("work_date = '2025-03-14' AND check_out_at = ''"), 1);
}

TEST_F(AttendanceScanTest, aCheckInInTheFutureIsIgnoredUntilAMinuteAfterIt) {
    // At 08:00:00 the check-in lies 3600 seconds ahead, so the difference is negative and counts
    // as inside the window. At 09:00:59 it is 59 seconds and still ignored; at 09:01:00 it reaches
    // 60 and the scan checks out with 1 minute.
    add_session(7, "2025-03-14 09:00:00");
    run({
        {8, 0, 0, "ignored", 0, true},
        {9, 0, 59, "ignored", 0, true},
        {9, 1, 0, "out", 1, false},
    });
}

TEST_F(AttendanceScanTest, anUnreadableCheckInChecksOutAtOnceForZeroMinutes) {
    // Written by hand because add_session cuts the work date from the check-in text, and this
    // session needs today's date beside a check-in that is no time at all. No window can be
    // measured from such a text, so the scan is not held back as a double one.
    workspace_.exec(
        "INSERT INTO employee_attendance (employee_id, work_date, check_in_at) "
        "VALUES (7, '2025-03-14', 'garbage')");
    run({{8, 0, 0, "out", 0, false}});
}

TEST_F(AttendanceScanTest, aDeletedSessionDoesNotCountTowardsTheDay) {
    // Only the second session is live. Counting the first would give 40 minutes at 08:00 where 10
    // are expected, and counting the open third one would turn that scan into a check-out. The
    // live session and the one from 08:00 to 09:00 make 70 minutes and fill the day's two places.
    add_session(7, "2025-03-14 07:00:00", "2025-03-14 07:30:00", 0, "2025-03-14T07:45:00+00:00");
    add_session(7, "2025-03-14 07:40:00", "2025-03-14 07:50:00");
    add_session(7, "2025-03-14 06:00:00", "", 0, "2025-03-14T07:45:00+00:00");
    run({
        {8, 0, 0, "in", 10, true},
        {9, 0, 0, "out", 70, false},
        {10, 0, 0, "done", 70, false},
    });
}

TEST_F(AttendanceScanTest, aFailingWriteUndoesTheAutomaticClosing) {
    const std::int64_t yesterday = add_session(7, "2025-03-13 16:00:00");
    // The trigger comes after add_session, which inserts into the same table. It lets the update
    // that closes yesterday's session pass and stops the insert of today's check-in. RAISE(ABORT)
    // takes back only the statement it stops, so the closing is undone only if the scan rolls back
    // its whole transaction.
    workspace_.exec(
        "CREATE TRIGGER refuse_check_in BEFORE INSERT ON employee_attendance "
        "BEGIN SELECT RAISE(ABORT, 'no more sessions'); END");
    auto out = scan("EMP-0007");
    ASSERT_FALSE(out.ok());
    EXPECT_NE(out.error().message.find("no more sessions"), std::string::npos)
        << out.error().message;
    EXPECT_EQ(sessions(), 1);
    EXPECT_EQ(sessions("id = " + std::to_string(yesterday) +
                       " AND check_out_at = '' AND "
                       "auto_closed = 0"),
              1);
}

}  // namespace
}  // namespace tolvane::workspace
