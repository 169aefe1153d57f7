#include "workspace/dashboard/rollups_repairs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <limits>
#include <utility>

#include "common/arithmetic.h"
#include "common/calendar_day.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/day_rows.h"
#include "db/live_row.h"
#include "workspace/repairs/repair_filters.h"

namespace tolvane::workspace {

namespace {

// One pass over the table, from the highest id down: the order in which
// the live-row index (id DESC) gives the rows, so the sums of the pass add
// their terms in the same order whichever way SQLite reads them, without a
// lookup of each row from the index. The dates and the technician are read
// as their texts (CAST gives the text that SQL's `trim` reads) and cut here:
// the days by `sql_day_prefix`, which is "substr(trim(x),1,10)", the
// technician by `trim_white_space`, which takes the spaces that SQL's
// `trim` took and the other white space besides. The columns keep the
// names of the expressions they stand for, which a failure to read one
// quotes.
constexpr std::string_view kPassColumns =
    "SELECT id, status, CAST(date AS TEXT) AS \"substr(trim(date),1,10)\", "
    "CAST(employee AS TEXT) AS \"trim(employee)\", price, "
    "COALESCE(parts_used, '-'), "
    "CAST(status_changed_at AS TEXT) AS status_changed_ymd, "
    "COALESCE(parts_cost_dzd, -1) AS parts_cost_snapshot";
constexpr int kPassColumnCount = 8;
constexpr std::string_view kPassFrom =
    " FROM repairs NOT INDEXED WHERE " TV_LIVE_ROW " ORDER BY rowid DESC";

std::string pass_sql(const RepairPassRider* rider) {
    std::string sql(kPassColumns);
    if (rider != nullptr) sql.append(", ").append(rider->columns);
    return sql.append(kPassFrom);
}

constexpr std::string_view kDistinctStatusesSql =
    "SELECT DISTINCT status FROM repairs NOT INDEXED WHERE " TV_LIVE_ROW " ORDER BY status ASC";

constexpr std::size_t kWorkloadKept = 12;

// A text map's hash that finds its keys by views as well.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// A double of dinars rounded half away from zero, held inside the 64-bit
// range (a value beyond it, or not a number, never wraps).
std::int64_t whole_dinars(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

RollupDays rollup_days_for(std::int64_t today) {
    RollupDays days;
    days.today = today;
    days.week_start = today - 6;
    days.today_text = format_calendar_day(today);
    days.yesterday_text = format_calendar_day(today - 1);
    for (std::size_t i = 0; i < days.slot_texts.size(); ++i) {
        days.slot_texts[i] = format_calendar_day(days.week_start + static_cast<std::int64_t>(i));
    }
    return days;
}

RollupDays rollup_days_now() { return rollup_days_for(repair_local_today()); }

Result<RepairRollupTotals, CommandError> repair_rollup_pass(db::Connection& connection,
                                                            const RollupDays& days,
                                                            const RepairPaidTotals& paid,
                                                            const PartsBuyPrices& buy_prices,
                                                            RepairPassRider* rider) {
    RepairRollupTotals totals;
    TV_TRY(pass, lift(connection.prepare(pass_sql(rider))));
    // The distinct statuses come before the pass's rows: read by their own
    // statement, which sorts every live repair, they would cost as much as
    // the pass. While every status the pass meets is a text, they are
    // gathered from its rows instead: the same texts, sorted in the same
    // byte order. The statement runs only where it could answer otherwise
    // than the gathered texts, before the pass goes on: at the first
    // status that is no text (which it cannot read as one), and when the
    // pass fails before its end (so that its own failure, which came
    // first, still does).
    bool statuses_read = false;
    // A shop stores a handful of status texts: a short list, searched from
    // the text met last, costs less than hashing each row's.
    std::vector<std::string> statuses_seen;
    std::size_t last_status = 0;
    const auto read_statuses = [&]() -> Status<CommandError> {
        if (statuses_read) return Unit{};
        statuses_read = true;
        TV_TRY(statuses_stmt, lift(connection.prepare(kDistinctStatusesSql)));
        TV_TRY(statuses,
               lift(db::query_collect<std::string>(
                   statuses_stmt, {}, [](db::Statement& row) { return row.column_text(0); })));
        totals.distinct_statuses = std::move(statuses);
        return Unit{};
    };
    // The estimate of a parts text depends on the text and the map alone;
    // the repairs of a shop repeat a few thousand texts.
    // Both caches are found by the row's texts as they stand in the
    // statement, a key copied only at its first repair.
    std::unordered_map<std::string, double, TextHash, std::equal_to<>> estimates;
    const auto estimate_of = [&](std::string_view parts_used) {
        const auto known = estimates.find(parts_used);
        if (known != estimates.end()) return known->second;
        const double cost = estimate_parts_cost(parts_used, buy_prices);
        estimates.emplace(std::string(parts_used), cost);
        return cost;
    };
    // The workload entries of each stored technician text; the maps' nodes
    // stay where they are as the maps grow.
    struct WorkloadEntry {
        std::int64_t* count;
        std::int64_t* prices;
    };
    std::unordered_map<std::string, WorkloadEntry, TextHash, std::equal_to<>> workload_of;
    const auto next_row = [&]() -> Result<bool, CommandError> {
        TV_TRY(more, lift(pass.step()));
        if (!more) return false;
        if (!statuses_read) {
            if (pass.column_type(1) != db::ColumnType::Text) {
                TV_CHECK(read_statuses());
            } else {
                TV_TRY(stored_status, lift(pass.column_text_view(1)));
                if (last_status >= statuses_seen.size() ||
                    statuses_seen[last_status] != stored_status) {
                    const auto known =
                        std::find(statuses_seen.begin(), statuses_seen.end(), stored_status);
                    last_status = static_cast<std::size_t>(known - statuses_seen.begin());
                    if (known == statuses_seen.end()) statuses_seen.emplace_back(stored_status);
                }
            }
        }
        TV_TRY(id, lift(pass.column_int64(0)));
        TV_TRY(status_text, lift(pass.column_text_view(1)));
        TV_TRY(date_text, lift(pass.column_text_view(2)));
        TV_TRY(employee, lift(pass.column_text_view(3)));
        TV_TRY(price_text, lift(pass.column_text_view(4)));
        TV_TRY(parts_used, lift(pass.column_text_view(5)));
        TV_TRY(status_changed, lift(pass.column_optional_text_view(6)));
        TV_TRY(stored_parts_cost, lift(pass.column_double(7)));

        const std::string_view day_text = db::sql_day_prefix_view(date_text);
        const std::string_view status_day =
            status_changed ? db::sql_day_prefix_view(*status_changed) : std::string_view();
        const std::optional<RepairStatus> status = repair_status_of(status_text);
        const bool cancelled = status == RepairStatus::Cancelled;
        const bool done = status == RepairStatus::Delivered || status == RepairStatus::Repaired;

        const std::int64_t price = db::parse_amount_dzd(price_text);
        const auto paid_entry = paid.find(id);
        const double paid_sum = paid_entry == paid.end() ? 0.0 : paid_entry->second;
        // The parts cost rule of day_money.h: the stored cost when 0 or
        // more, else the estimate.
        const double parts_cost = cancelled                ? 0.0
                                  : stored_parts_cost >= 0 ? stored_parts_cost
                                                           : estimate_of(parts_used);

        totals.repair_stat_total = saturating_add(totals.repair_stat_total, 1);
        if (const auto day = parse_calendar_day(day_text)) {
            if (*day >= days.week_start && *day <= days.today) ++totals.repair_stat_week;
            const std::int64_t slot = *day - days.week_start;
            if (slot >= 0 && slot <= 6) {
                ++totals.weekly_repairs_registered[static_cast<std::size_t>(slot)];
                totals.week_parts_cost[static_cast<std::size_t>(slot)] += parts_cost;
            }
        }

        if (done) {
            ++totals.pie_done;
            if (status == RepairStatus::Repaired) {
                ++totals.repair_ready_total;
                const std::string_view ready_day = status_day.empty() ? day_text : status_day;
                if (ready_day == days.today_text) ++totals.repair_ready_today;
            }
        } else if (!cancelled) {
            ++totals.pie_open;
        }
        if (status == RepairStatus::Waiting) ++totals.repair_processing;

        const double price_value = static_cast<double>(price);
        if (!cancelled) {
            totals.receivables_dzd = saturating_add(
                totals.receivables_dzd, whole_dinars(std::max(0.0, price_value - paid_sum)));
            totals.receivables_margin_dzd += std::max(0.0, price_value - parts_cost - paid_sum);
        }

        if (day_text == days.today_text) {
            totals.today_parts_cost += parts_cost;
        } else if (day_text == days.yesterday_text) {
            totals.yesterday_parts_cost += parts_cost;
        }

        if (!cancelled) {
            // The text is trimmed of every white space, not only of the
            // spaces SQL trims: a technician of tabs alone is no
            // technician, counted with the repairs that have none. Each
            // stored text is trimmed once; its key enters both maps at its
            // first repair, as it would row by row.
            auto entry = workload_of.find(employee);
            if (entry == workload_of.end()) {
                const std::string key(trim_white_space(employee));
                entry = workload_of
                            .emplace(std::string(employee), WorkloadEntry{&totals.workload_counts[key],
                                                             &totals.workload_prices[key]})
                            .first;
            }
            *entry->second.count = saturating_add(*entry->second.count, 1);
            *entry->second.prices = saturating_add(*entry->second.prices, price);
        }
        return true;
    };
    for (;;) {
        auto more = next_row();
        if (!more) {
            TV_CHECK(read_statuses());
            return std::move(more).error();
        }
        if (!*more) break;
        if (rider != nullptr && !rider->take(pass, kPassColumnCount)) {
            totals.rider_stopped = true;
            return totals;
        }
    }
    if (!statuses_read) {
        totals.distinct_statuses = std::move(statuses_seen);
        // std::string compares bytes as unsigned chars, a prefix first:
        // SQLite's order of texts.
        std::sort(totals.distinct_statuses.begin(), totals.distinct_statuses.end());
    }
    return totals;
}

StaffRollupFigures staff_rollup_figures(
    const std::vector<EmployeeDto>& employees,
    const std::unordered_map<std::string, std::int64_t>& workload_counts) {
    StaffRollupFigures figures;
    figures.employees_total = static_cast<std::int64_t>(employees.size());
    for (const EmployeeDto& employee : employees) {
        if (employee.pay_type == kPayTypeDaily) ++figures.employees_daily;
        if (employee.pay_type == kPayTypeMonthly) ++figures.employees_monthly;
        // The repairs without technician belong to no employee, whatever
        // the employee's name.
        const std::string name(trim_white_space(employee.name));
        const auto repairs = name.empty() ? workload_counts.end() : workload_counts.find(name);
        const double count =
            repairs == workload_counts.end() ? 0.0 : static_cast<double>(repairs->second);
        figures.employees_payroll_estimate +=
            employee.base_salary + employee.bonus_per_repair * count;
    }
    return figures;
}

Result<StaffRollupFigures, CommandError> load_staff_rollup_figures(
    db::Connection& connection,
    const std::unordered_map<std::string, std::int64_t>& workload_counts) {
    TV_TRY(employees, employees_list_all(connection));
    return staff_rollup_figures(employees, workload_counts);
}

std::vector<EmployeeRepairRollupDto> employee_repair_rollups_build(
    const std::unordered_map<std::string, std::int64_t>& workload_counts,
    const std::unordered_map<std::string, std::int64_t>& workload_prices) {
    std::vector<EmployeeRepairRollupDto> rollups;
    rollups.reserve(workload_counts.size());
    for (const auto& [key, count] : workload_counts) {
        const auto price = workload_prices.find(key);
        rollups.push_back({key, count, price == workload_prices.end() ? 0 : price->second});
    }
    return rollups;
}

std::vector<WorkloadItemDto> workload_top_list(
    const std::unordered_map<std::string, std::int64_t>& workload_counts) {
    std::vector<WorkloadItemDto> items;
    items.reserve(workload_counts.size());
    for (const auto& [key, count] : workload_counts) items.push_back({key, count});
    return items;
}

std::vector<WorkloadItemDto> workload_ranked(std::vector<WorkloadItemDto> items) {
    // std::string compares bytes as unsigned chars, a prefix first.
    std::stable_sort(items.begin(), items.end(),
                     [](const WorkloadItemDto& a, const WorkloadItemDto& b) {
                         if (a.count != b.count) return a.count > b.count;
                         return a.name < b.name;
                     });
    if (items.size() > kWorkloadKept) items.resize(kWorkloadKept);
    return items;
}

}  // namespace tolvane::workspace
