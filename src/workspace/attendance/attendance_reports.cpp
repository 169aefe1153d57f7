/*
 * Builds the day and month attendance reports and deletes single sessions. Each report runs one
 * query and folds its rows in a single pass, with a map leading from the employee or the date to
 * the index of its entry in the result. The folding relies on the order its statement gives:
 * oldest check-in first for a day, newest first for a month. A deletion only stamps the row, which
 * the reports then leave out.
 */
#include "workspace/attendance/attendance_reports.h"

#include <algorithm>
#include <map>

#include "common/arithmetic.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/attendance/attendance_time.h"

namespace tolvane::workspace {
namespace {

using db::Connection;
using db::SqlValue;

// A null check-out is read as empty text, the form `is_open` tests for. The sessions of a deleted
// employee drop out as well.
constexpr std::string_view kDaySessionsSql =
    "SELECT e.id, e.name, COALESCE(e.badge_code, ''), a.check_in_at, COALESCE(a.check_out_at, '') "
    "FROM employee_attendance a JOIN employees e ON e.id = a.employee_id "
    "WHERE a.work_date = ?1 AND " TV_LIVE_ROW_OF(a) " AND " TV_LIVE_ROW_OF(
        e) " ORDER BY a.check_in_at ASC, a.id ASC";

// The second parameter is compared with the first seven characters of the date, so 2024-05-17
// falls under 2024-05.
constexpr std::string_view kMonthSessionsSql =
    "SELECT id, work_date, check_in_at, COALESCE(check_out_at, ''), COALESCE(auto_closed, 0) "
    "FROM employee_attendance WHERE employee_id = ?1 AND substr(work_date, 1, 7) = ?2 "
    "AND " TV_LIVE_ROW " ORDER BY work_date DESC, check_in_at DESC, id DESC";

// The live-row condition makes a second delete change no row, which keeps the first deletion time.
constexpr std::string_view kDeleteSql =
    "UPDATE employee_attendance SET deleted_at = ?1 WHERE id = ?2 AND " TV_LIVE_ROW;

bool is_open(std::string_view check_out) { return trim_white_space(check_out).empty(); }

std::string now_local(const char* format) { return format_local_time(clock::now(), format); }

}  // namespace

Result<std::vector<AttendanceDayRow>, CommandError> employee_attendance_day(
    Connection& connection, const std::optional<std::string>& date) {
    std::string day;
    if (date) {
        const std::string_view given = trim_white_space(*date);
        // Only the length is checked; a text of any other length is ignored, and the report falls
        // back to the local current day.
        if (given.size() == 10) day = std::string(given);
    }
    if (day.empty()) day = now_local("%Y-%m-%d");

    const SqlValue params[] = {day};
    TV_TRY(rows, lift(db::query_all<AttendanceDaySessionRow>(connection, kDaySessionsSql, params)));

    std::vector<AttendanceDayRow> entries;
    std::map<std::int64_t, std::size_t> by_employee;
    for (const AttendanceDaySessionRow& row : rows) {
        const bool open = is_open(row.check_out_at);
        const std::int64_t minutes =
            open ? 0 : attendance_minutes_between(row.check_in_at, row.check_out_at);
        const auto found = by_employee.find(row.employee_id);
        if (found == by_employee.end()) {
            // An index and not a pointer, since a growing vector may move its entries.
            by_employee.emplace(row.employee_id, entries.size());
            entries.push_back(AttendanceDayRow{
                row.employee_id, row.name, row.badge_code, attendance_clock_text(row.check_in_at),
                open ? std::string() : attendance_clock_text(row.check_out_at), minutes, open});
            continue;
        }
        AttendanceDayRow& entry = entries[found->second];
        entry.minutes = saturating_add(entry.minutes, minutes);
        // The last row decides. A session from 08:00 to 12:00 and an open one from 13:00 give 240
        // minutes, present, with 12:00 kept as the last check-out.
        entry.present = open;
        if (!open) entry.last_out = attendance_clock_text(row.check_out_at);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AttendanceDayRow& a, const AttendanceDayRow& b) {
                         // Those present come first, and within each group the later first
                         // check-in. Entries that tie keep the order of the query, as the sort is
                         // stable.
                         if (a.present != b.present) return a.present;
                         return a.first_in > b.first_in;
                     });
    return entries;
}

Result<AttendanceMonthReport, CommandError> employee_attendance_month(
    db::WorkspaceConnection workspace, std::int64_t employee_id,
    const std::optional<std::string>& month) {
    std::string chosen;
    if (month) {
        const std::string_view given = trim_white_space(*month);
        // "2024-05" passes, while "2024/05" and "2024-5" are refused. A blank or absent month
        // means the current one.
        if (given.size() == 7 && given[4] == '-') {
            chosen = std::string(given);
        } else if (!given.empty()) {
            return refusal(kAttendanceMonthInvalid);
        }
    }
    if (chosen.empty()) chosen = now_local("%Y-%m");

    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    const SqlValue params[] = {employee_id, chosen};
    TV_TRY(rows,
           lift(db::query_all<AttendanceMonthSessionRow>(connection, kMonthSessionsSql, params)));

    AttendanceMonthReport report;
    report.employee_id = employee_id;
    report.month = chosen;
    std::map<std::string, std::size_t> by_date;
    for (const AttendanceMonthSessionRow& row : rows) {
        AttendanceSession session;
        session.id = row.id;
        session.work_date = row.work_date;
        session.open = is_open(row.check_out_at);
        session.auto_closed = row.auto_closed != 0;
        session.check_in = attendance_clock_text(row.check_in_at);
        // The check-out of an automatically closed session is held back from the reply, though its
        // minutes still count below.
        if (!session.open && !session.auto_closed) {
            session.check_out = attendance_clock_text(row.check_out_at);
        }
        session.minutes =
            session.open ? 0 : attendance_minutes_between(row.check_in_at, row.check_out_at);

        const auto found = by_date.find(session.work_date);
        if (found == by_date.end()) {
            by_date.emplace(session.work_date, report.days.size());
            report.days.push_back(AttendanceMonthDay{session.work_date, session.check_in,
                                                     session.check_out, session.minutes, 1,
                                                     session.open, session.auto_closed});
        } else {
            // This session is no later than those already merged. With 13:00 to 17:00 read first
            // and 08:00 to 12:00 next, the check-in becomes 08:00, the check-out stays 17:00, and
            // the day has 2 sessions and 480 minutes.
            AttendanceMonthDay& day = report.days[found->second];
            day.sessions += 1;
            day.minutes = saturating_add(day.minutes, session.minutes);
            day.open = day.open || session.open;
            day.auto_closed = day.auto_closed || session.auto_closed;
            if (!session.check_in.empty()) day.first_in = session.check_in;
        }
        report.sessions.push_back(std::move(session));
    }
    report.worked_days = static_cast<std::int64_t>(report.days.size());
    for (const AttendanceMonthDay& day : report.days) {
        report.total_minutes = saturating_add(report.total_minutes, day.minutes);
    }
    return report;
}

Status<CommandError> employee_attendance_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    // The deletion and its audit entry share one transaction, so that neither is kept without the
    // other.
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        const SqlValue params[] = {moment, id};
        TV_CHECK(lift(db::execute(connection, kDeleteSql, params)));
        // Read directly after the update, before another write can replace the count. Zero means
        // that no live row has this id, and then no audit entry is made.
        if (connection.changes() == 0) return refusal(kAttendanceRowNotFound);
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::Attendance, id, ""));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
