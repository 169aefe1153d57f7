/*
 * Turns one badge scan into a check-in, a check-out or no change. The badge code finds the
 * employee, sessions left open on earlier days are closed, and then the open session decides the
 * branch: if there is one it is checked out, otherwise a new one starts, unless the day's limit or
 * the double-scan window forbids it. The time is read once, so the comparisons and writes of a
 * scan share one text. The figures returned are read back after the write, in the same
 * transaction.
 */
#include "workspace/attendance/attendance_scan.h"

#include "common/arithmetic.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/attendance/attendance_time.h"

namespace tolvane::workspace {
namespace {

using db::Connection;
using db::SqlValue;

// A NULL badge code stays NULL through trim and lower, so it matches no scan.
constexpr std::string_view kEmployeeByBadgeSql =
    "SELECT id, name, COALESCE(badge_code, '') FROM employees "
    "WHERE lower(trim(badge_code)) = ?1 AND " TV_LIVE_ROW " LIMIT 1";

// Dates compare as text, which is date order for YYYY-MM-DD. A session checked in at 08:00:00
// yesterday gets 08:00:00 as its check-out too, so it adds 0 minutes to its day.
constexpr std::string_view kCloseEarlierDaysSql =
    "UPDATE employee_attendance SET check_out_at = check_in_at, auto_closed = 1 "
    "WHERE employee_id = ?1 AND work_date < ?2 AND trim(check_out_at) = '' AND " TV_LIVE_ROW;

// The id breaks ties between equal check-in times, so repeated reads pick the same row.
constexpr std::string_view kOpenSessionSql =
    "SELECT id, work_date, check_in_at FROM employee_attendance "
    "WHERE employee_id = ?1 AND trim(check_out_at) = '' AND " TV_LIVE_ROW
    " ORDER BY check_in_at DESC, id DESC LIMIT 1";

constexpr std::string_view kRecentCheckoutSql =
    "SELECT check_out_at FROM employee_attendance "
    "WHERE employee_id = ?1 AND work_date = ?2 AND trim(check_out_at) <> '' AND " TV_LIVE_ROW
    " ORDER BY check_out_at DESC LIMIT 1";

constexpr std::string_view kCheckOutSql =
    "UPDATE employee_attendance SET check_out_at = ?2 WHERE id = ?1 AND " TV_LIVE_ROW;

constexpr std::string_view kDaySessionCountSql =
    "SELECT COUNT(*) FROM employee_attendance WHERE employee_id = ?1 AND work_date = ?2 "
    "AND " TV_LIVE_ROW;

// No check-out is written, so the column's default has to be blank text for the new session to
// count as open: NULL would fail trim(check_out_at) = ''.
constexpr std::string_view kCheckInSql =
    "INSERT INTO employee_attendance (employee_id, work_date, check_in_at) VALUES (?1, ?2, ?3)";

constexpr std::string_view kDayClosedSessionsSql =
    "SELECT check_in_at, check_out_at FROM employee_attendance "
    "WHERE employee_id = ?1 AND work_date = ?2 AND trim(check_out_at) <> '' AND " TV_LIVE_ROW;

// Adds up closed sessions alone; the time of an open one counts once it is checked out. Each
// session is cut to whole minutes before the addition: two of 90 seconds give 1 + 1 = 2, not 3.
db::DbResult<std::int64_t> day_minutes(Connection& connection, std::int64_t employee_id,
                                       std::string_view work_date) {
    const SqlValue params[] = {employee_id, work_date};
    auto rows = db::query_all<AttendanceTimes>(connection, kDayClosedSessionsSql, params);
    if (!rows) return std::move(rows).error();
    std::int64_t total = 0;
    for (const AttendanceTimes& times : *rows) {
        total = saturating_add(total,
                               attendance_minutes_between(times.check_in_at, times.check_out_at));
    }
    return total;
}

}  // namespace

db::DbResult<std::optional<OpenAttendanceSession>> attendance_open_session(
    Connection& connection, std::int64_t employee_id) {
    const SqlValue params[] = {employee_id};
    return db::query_one<OpenAttendanceSession>(connection, kOpenSessionSql, params);
}

db::DbResult<bool> attendance_recent_checkout(Connection& connection, std::int64_t employee_id,
                                              std::string_view work_date,
                                              std::string_view now_text) {
    auto stmt = connection.prepare_cached(kRecentCheckoutSql);
    if (!stmt) return std::move(stmt).error();
    const SqlValue params[] = {employee_id, work_date};
    auto latest = db::query_optional<std::optional<std::string>>(
        *stmt, params, [](const db::Statement& row) { return row.column_optional_text(0); });
    if (!latest) return std::move(latest).error();
    // The outer optional is empty when no row matched, the inner one when the column is NULL.
    if (!*latest || !**latest) return false;
    return attendance_seconds_between(***latest, now_text) < kDoubleScanSeconds;
}

Result<AttendanceScanResult, CommandError> employee_attendance_scan(
    db::WorkspaceConnection workspace, const std::string& code) {
    const std::string folded = unicode_lower(trim_white_space(code));
    // Without this check a blank scan would match an employee whose stored badge code is blank
    // text.
    if (folded.empty()) return refusal(kBadgeUnknown);

    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    // The work date is cut from the same reading as the time, so a scan around midnight cannot
    // pair one day's date with the next day's time.
    const std::string now_text = format_local_time(clock::now(), "%Y-%m-%d %H:%M:%S");
    const std::string today = now_text.substr(0, 10);

    return db::in_write_transaction(
        connection, [&]() -> Result<AttendanceScanResult, CommandError> {
            const SqlValue by_code[] = {folded};
            TV_TRY(holder, lift(db::query_one<AttendanceBadgeHolder>(
                               connection, kEmployeeByBadgeSql, by_code)));
            if (!holder) return refusal(kBadgeUnknown);
            const std::int64_t employee_id = holder->id;

            // Has to run before the open session is looked up: that lookup ignores the date, so
            // yesterday's forgotten session would otherwise be found and checked out with today's
            // time.
            const SqlValue earlier[] = {employee_id, today};
            TV_CHECK(lift(db::execute(connection, kCloseEarlierDaysSql, earlier)));

            AttendanceScanResult result;
            TV_TRY(open, lift(attendance_open_session(connection, employee_id)));
            if (open) {
                // After a check-in at 08:00:00, a scan at 08:00:59 is ignored and one at 08:01:00
                // checks out. An unreadable check-in gives the largest integer, so the scan checks
                // out.
                if (attendance_seconds_between(open->check_in_at, now_text) < kDoubleScanSeconds) {
                    result.action = kScanIgnored;
                } else {
                    const SqlValue check_out[] = {open->id, now_text};
                    TV_CHECK(lift(db::execute(connection, kCheckOutSql, check_out)));
                    result.action = kScanOut;
                }
            } else {
                const SqlValue of_day[] = {employee_id, today};
                TV_TRY(count, lift(db::query_int64(connection, kDaySessionCountSql, of_day)));
                // No session is open in this branch, so the count covers closed sessions of today.
                if (count >= kSessionsPerDay) {
                    result.action = kScanDone;
                } else {
                    bool recent = false;
                    // With a count of 0 there is no check-out today to compare with, and a full
                    // day was turned away above. After a check-out at 12:00:00, a scan at 12:00:30
                    // is ignored and one at 12:01:00 checks in again.
                    if (count == 1) {
                        TV_TRY(checked, lift(attendance_recent_checkout(connection, employee_id,
                                                                        today, now_text)));
                        recent = checked;
                    }
                    if (recent) {
                        result.action = kScanIgnored;
                    } else {
                        const SqlValue check_in[] = {employee_id, today, now_text};
                        TV_CHECK(lift(db::execute(connection, kCheckInSql, check_in)));
                        result.action = kScanIn;
                    }
                }
            }

            // Read after the action, so a check-out just written is already in the total.
            TV_TRY(minutes, lift(day_minutes(connection, employee_id, today)));
            // Looked up again because the action alone does not tell: an ignored scan leaves the
            // employee present after a check-in but absent after a check-out.
            TV_TRY(still_open, lift(attendance_open_session(connection, employee_id)));
            result.employee_id = employee_id;
            result.employee_name = holder->name;
            result.badge_code = holder->badge_code;
            result.at_time = attendance_clock_text(now_text);
            result.work_date = today;
            result.day_minutes = minutes;
            result.present = still_open.has_value();
            return result;
        });
}

}  // namespace tolvane::workspace
