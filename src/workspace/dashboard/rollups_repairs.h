#pragma once

// The repair figures of the home roll-ups: one pass over the live repairs
// (counters by status, the unpaid balance and the margin above the parts
// cost, the parts cost of each repair on its own day, the repairs of each
// day of the week, the count and value of each technician's repairs), the
// distinct statuses, and what follows from the technician counts: the
// workload list, the employee repair roll-ups and the staff's payroll
// estimate. Everything here only reads, on the caller's connection.
//
// Status classes go by the status trimmed of white space: cancelled
// ("تم الإلغاء"), done (delivered "تم التسليم" or repaired "تم الإصلاح"),
// open (any other text, waiting included).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/dashboard/day_money.h"
#include "workspace/dashboard/rollups_records.h"
#include "workspace/repairs/repair_records.h"
#include "workspace/staff/employee_records.h"

namespace tolvane::workspace {

// The reference days of one computation, read once when it starts: a run
// across midnight keeps its day. Slot i of the week is week start + i; slot
// 6 is today, slot 5 yesterday. Days are day numbers and "%Y-%m-%d" texts.
struct RollupDays {
    std::int64_t today = 0;
    std::int64_t week_start = 0;
    std::string today_text;
    std::string yesterday_text;
    std::array<std::string, 7> slot_texts;
};

// The days around `today` (a day number).
RollupDays rollup_days_for(std::int64_t today);
// The days around the local calendar day of `clock::now()`.
RollupDays rollup_days_now();

// The workload key of a repair is its technician text trimmed of every
// white space at both ends: the empty key holds the repairs without
// technician, a text of white space alone included, and is the empty name
// of the workload and the employee roll-ups; no employee's name reaches it.
// (A word standing for "no technician" would be a name that a technician
// could be typed with, and a text of tabs would be a second empty name.)

// The result of the pass; the integers are the record's keys of the same
// name.
struct RepairRollupTotals {
    // Every distinct stored status of the live repairs, untrimmed, in
    // ascending byte order.
    std::vector<std::string> distinct_statuses;
    std::int64_t repair_stat_total = 0;
    std::int64_t repair_stat_week = 0;
    std::int64_t repair_processing = 0;
    std::int64_t repair_ready_total = 0;
    std::int64_t repair_ready_today = 0;
    std::int64_t pie_open = 0;
    std::int64_t pie_done = 0;
    // Sum over the not-cancelled repairs of max(0, price - paid), each
    // rounded half away from zero to whole dinars.
    std::int64_t receivables_dzd = 0;
    // Sum over the not-cancelled repairs of max(0, price - parts cost -
    // paid), not rounded.
    double receivables_margin_dzd = 0;
    // Parts cost of the repairs dated today, yesterday, each week slot.
    double today_parts_cost = 0;
    double yesterday_parts_cost = 0;
    std::array<double, 7> week_parts_cost{};
    std::vector<std::int64_t> weekly_repairs_registered = std::vector<std::int64_t>(7);
    // Per workload key, the not-cancelled live repairs and the sum of their
    // prices in whole dinars.
    std::unordered_map<std::string, std::int64_t> workload_counts;
    std::unordered_map<std::string, std::int64_t> workload_prices;
    // Set when the pass's rider stopped it before its end.
    bool rider_stopped = false;
};

// Another reader of every live repair, fed by the pass so that the table
// is read once for both: `columns` is a select list over the repairs'
// columns, read after the pass's own; `take` is handed each row, once the
// pass has read its own columns, with the index of the first of the
// rider's, and answers false to stop the pass at that row.
struct RepairPassRider {
    std::string columns;
    std::function<bool(const db::Statement& row, int first)> take;
};

// The distinct statuses are read after the pass's statement is prepared
// and before its first row. The first failure (a query, a NULL text, a text
// where the stored parts cost is read) is the result, unchanged. With a
// rider, the live repairs come from the highest id down as without one;
// a rider that stops the pass leaves `rider_stopped` set and the totals
// partial.
Result<RepairRollupTotals, CommandError> repair_rollup_pass(db::Connection& connection,
                                                            const RollupDays& days,
                                                            const RepairPaidTotals& paid,
                                                            const PartsBuyPrices& buy_prices,
                                                            RepairPassRider* rider = nullptr);

// The staff figures: the record's employees keys.
struct StaffRollupFigures {
    std::int64_t employees_total = 0;
    // `pay_type` exactly "daily" / "monthly", as stored.
    std::int64_t employees_daily = 0;
    std::int64_t employees_monthly = 0;
    // Sum of base salary + bonus per repair x the employee's workload count
    // (the trimmed name's not-cancelled repairs of every date).
    double employees_payroll_estimate = 0;
};

StaffRollupFigures staff_rollup_figures(
    const std::vector<EmployeeDto>& employees,
    const std::unordered_map<std::string, std::int64_t>& workload_counts);

// The employees, read with the staff area's live list, and their figures.
Result<StaffRollupFigures, CommandError> load_staff_rollup_figures(
    db::Connection& connection,
    const std::unordered_map<std::string, std::int64_t>& workload_counts);

// One entry per workload key; no defined order.
std::vector<EmployeeRepairRollupDto> employee_repair_rollups_build(
    const std::unordered_map<std::string, std::int64_t>& workload_counts,
    const std::unordered_map<std::string, std::int64_t>& workload_prices);

// One entry per workload key, before sorting.
std::vector<WorkloadItemDto> workload_top_list(
    const std::unordered_map<std::string, std::int64_t>& workload_counts);

// The entries sorted (stable) by count, highest first, equal counts by
// name in ascending byte order, and cut to the first twelve.
std::vector<WorkloadItemDto> workload_ranked(std::vector<WorkloadItemDto> items);

}  // namespace tolvane::workspace
