/*
 * Plain data for the attendance commands, with the tables that tie members to wire keys and result
 * columns. A row struct is filled from a query, the report code turns its stored times into clock
 * texts and minutes, and a reply struct carries the result out through its `Record`. An empty
 * check-out stands for a session that is still open. The two report entries are built by listing
 * values in member order, so that order matters as well as the names.
 */
#pragma once

// The replies of the attendance commands, each with its wire description
// (`decode::Record`, which also writes it), and the rows the commands read
// from `employee_attendance` and `employees`, each with its row
// description (`db::Row`, in the order of the statement's SELECT list).

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "db/rows.h"

namespace tolvane::workspace {

// The action words of a scan.
inline constexpr std::string_view kScanIn = "in";
inline constexpr std::string_view kScanOut = "out";
inline constexpr std::string_view kScanIgnored = "ignored";
inline constexpr std::string_view kScanDone = "done";

// The reply of `employee_attendance_scan`.
struct AttendanceScanResult {
    std::int64_t employee_id = 0;
    std::string employee_name;
    std::string badge_code;
    std::string action;   // one of the kScan* words
    std::string at_time;  // "HH:MM"
    std::string work_date;
    std::int64_t day_minutes = 0;
    bool present = false;
};

// One employee's attendance of one day (`employee_attendance_day`).
struct AttendanceDayRow {
    // `employee_attendance_day` fills this struct by position: two members of one type that change
    // places would swap their values without a compile error.
    std::int64_t employee_id = 0;
    std::string employee_name;
    std::string badge_code;
    // From the day's earliest session, since the rows come in check-in order.
    std::string first_in;
    // Empty until a session of the day has been closed. A later open session leaves the earlier
    // check-out standing.
    std::string last_out;
    std::int64_t minutes = 0;
    // Tells whether the last session by check-in time is open, not whether any session of the day
    // is.
    bool present = false;
};

// One live session as the month report shows it.
struct AttendanceSession {
    std::int64_t id = 0;
    std::string work_date;
    std::string check_in;
    // Empty for an open session and also for one closed automatically, whose stored check-out
    // still counts in `minutes`.
    std::string check_out;
    std::int64_t minutes = 0;
    bool open = false;
    bool auto_closed = false;
};

// One date of the month report.
struct AttendanceMonthDay {
    // Filled by position too, from the first row read for the date, which is its latest session;
    // the older ones are then merged in.
    std::string date;
    // Replaced by each older session that has a check-in text, so it ends at the earliest of them.
    std::string first_in;
    // Kept from the latest session alone: empty when that one is open or was closed automatically,
    // even if an earlier one has a check-out.
    std::string last_out;
    std::int64_t minutes = 0;
    std::int64_t sessions = 0;
    bool open = false;
    bool auto_closed = false;
};

// The reply of `employee_attendance_month`.
struct AttendanceMonthReport {
    std::int64_t employee_id = 0;
    std::string month;
    // The number of entries in `days`. A date counts even if its only session is open and gives 0
    // minutes.
    std::int64_t worked_days = 0;
    std::int64_t total_minutes = 0;
    // Newest date first; dates without a session have no entry.
    std::vector<AttendanceMonthDay> days;
    std::vector<AttendanceSession> sessions;
};

// The live open session of an employee (`attendance_open_session`).
struct OpenAttendanceSession {
    std::int64_t id = 0;
    std::string work_date;
    std::string check_in_at;
};

// The employee a badge code names.
struct AttendanceBadgeHolder {
    std::int64_t id = 0;
    std::string name;
    std::string badge_code;
};

// The two times of a closed session.
struct AttendanceTimes {
    std::string check_in_at;
    std::string check_out_at;
};

// A session of the day report with its employee.
struct AttendanceDaySessionRow {
    std::int64_t employee_id = 0;
    std::string name;
    std::string badge_code;
    std::string check_in_at;
    // Empty when the column is null, because the statement replaces null; the member therefore
    // needs no optional.
    std::string check_out_at;
};

// A session of the month report.
struct AttendanceMonthSessionRow {
    std::int64_t id = 0;
    std::string work_date;
    std::string check_in_at;
    std::string check_out_at;
    // The stored integer, with null read as 0. The month report takes every value but 0 as true.
    std::int64_t auto_closed = 0;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

// The quoted keys are what the other side of the wire reads: a member can be renamed along with
// its pointer here, but a changed key changes the reply.
template <>
struct Record<workspace::AttendanceScanResult> {
    using R = workspace::AttendanceScanResult;
    static constexpr std::string_view name = "AttendanceScanResult";
    static constexpr auto fields = std::make_tuple(
        field("employeeId", &R::employee_id), field("employeeName", &R::employee_name),
        field("badgeCode", &R::badge_code), field("action", &R::action),
        field("atTime", &R::at_time), field("workDate", &R::work_date),
        field("dayMinutes", &R::day_minutes), field("present", &R::present));
};

template <>
struct Record<workspace::AttendanceDayRow> {
    using R = workspace::AttendanceDayRow;
    static constexpr std::string_view name = "AttendanceDayRow";
    static constexpr auto fields = std::make_tuple(
        field("employeeId", &R::employee_id), field("employeeName", &R::employee_name),
        field("badgeCode", &R::badge_code), field("firstIn", &R::first_in),
        field("lastOut", &R::last_out), field("minutes", &R::minutes),
        field("present", &R::present));
};

template <>
struct Record<workspace::AttendanceSession> {
    using R = workspace::AttendanceSession;
    static constexpr std::string_view name = "AttendanceSession";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("workDate", &R::work_date), field("checkIn", &R::check_in),
        field("checkOut", &R::check_out), field("minutes", &R::minutes), field("open", &R::open),
        field("autoClosed", &R::auto_closed));
};

template <>
struct Record<workspace::AttendanceMonthDay> {
    using R = workspace::AttendanceMonthDay;
    static constexpr std::string_view name = "AttendanceMonthDay";
    static constexpr auto fields = std::make_tuple(
        field("date", &R::date), field("firstIn", &R::first_in), field("lastOut", &R::last_out),
        field("minutes", &R::minutes), field("sessions", &R::sessions), field("open", &R::open),
        field("autoClosed", &R::auto_closed));
};

template <>
struct Record<workspace::AttendanceMonthReport> {
    using R = workspace::AttendanceMonthReport;
    static constexpr std::string_view name = "AttendanceMonthReport";
    static constexpr auto fields = std::make_tuple(
        field("employeeId", &R::employee_id), field("month", &R::month),
        field("workedDays", &R::worked_days), field("totalMinutes", &R::total_minutes),
        field("days", &R::days), field("sessions", &R::sessions));
};

}  // namespace tolvane::decode

namespace tolvane::db {

template <>
struct Row<workspace::OpenAttendanceSession> {
    using R = workspace::OpenAttendanceSession;
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("work_date", &R::work_date),
                        column("check_in_at", &R::check_in_at));
};

template <>
struct Row<workspace::AttendanceBadgeHolder> {
    using R = workspace::AttendanceBadgeHolder;
    static constexpr auto columns = std::make_tuple(column("id", &R::id), column("name", &R::name),
                                                    column("badge_code", &R::badge_code));
};

template <>
struct Row<workspace::AttendanceTimes> {
    using R = workspace::AttendanceTimes;
    static constexpr auto columns = std::make_tuple(column("check_in_at", &R::check_in_at),
                                                    column("check_out_at", &R::check_out_at));
};

// `kDaySessionsSql` selects `e.id` for the first column and expressions for the badge code and the
// check-out, so the order ties them to the members. Both times are text: swapped, they would still
// be read, but as each other.
template <>
struct Row<workspace::AttendanceDaySessionRow> {
    using R = workspace::AttendanceDaySessionRow;
    static constexpr auto columns = std::make_tuple(
        column("employee_id", &R::employee_id), column("name", &R::name),
        column("badge_code", &R::badge_code), column("check_in_at", &R::check_in_at),
        column("check_out_at", &R::check_out_at));
};

template <>
struct Row<workspace::AttendanceMonthSessionRow> {
    using R = workspace::AttendanceMonthSessionRow;
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("work_date", &R::work_date),
        column("check_in_at", &R::check_in_at), column("check_out_at", &R::check_out_at),
        column("auto_closed", &R::auto_closed));
};

}  // namespace tolvane::db
