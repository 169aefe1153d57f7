#include "workspace/repairs/repair_stats.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "common/calendar_day.h"
#include "common/encode.h"
#include "common/try.h"
#include "db/day_rows.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/cash/cash_day_totals.h"
#include "workspace/repairs/repair_payments.h"
#include "workspace/sales/sale_lists.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;

// At most this many repair ids in one payments statement.
constexpr std::size_t kIdsPerStatement = 500;

// ?1 is the day, ?2 its range end (db/day_rows.h).
DbResult<double> day_sum(db::Connection& connection, std::string_view sql, std::string_view day) {
    TV_TRY(stmt, connection.prepare_cached(sql));
    const db::DayRangeEnd end(day);
    const db::SqlValue of_day[] = {day, end.value()};
    return db::query_double(stmt, of_day);
}

// The counters of empty filters, counted in the engine: the SQL function
// `tv_repair_tally` gives what one live repair adds to them by the scan's
// own rules (the status trimmed of Unicode white space, the day text of the
// date, read leniently, the status-change day as SQL's
// "substr(trim(status_changed_at),1,10)" gives it), on the values in place,
// and SUM adds them up. Two counters share each integer, the second shifted
// 32 bits up:
//   tv_repair_tally(0, status, date, NULL, today_text, today): week + (waiting << 32);
//   tv_repair_tally(1, status, date, status_changed_at, today_text, today):
//       repaired + (ready_today << 32).
// A NULL status or date reads as an empty text (such a row is refused by
// the light read, and the counts are then dropped).
constexpr std::string_view kCountersTallyFunction = "tv_repair_tally";
constexpr int kCountersTallyShift = 32;

void repair_tally_function(const db::SqlFunctionArgs& args, db::SqlFunctionResult& result) {
    const auto text_or_empty = [&](int index) -> std::optional<std::string_view> {
        if (args.type(index) == db::ColumnType::Null) return std::string_view();
        return args.text(index);
    };
    const auto status_text = text_or_empty(1);
    const auto date = text_or_empty(2);
    const auto changed_at = text_or_empty(3);
    const auto today_text = text_or_empty(4);
    if (!status_text || !date || !changed_at || !today_text) {
        result.set_out_of_memory();
        return;
    }
    const std::int64_t today = args.int64(5);
    const auto status = repair_status_of(*status_text);
    const std::string day = repair_day_text(*date);
    if (args.int64(0) == 0) {
        const auto parsed = parse_calendar_day_lenient(day);
        const bool week = parsed && *parsed >= today - 6 && *parsed <= today;
        const bool waiting = status == RepairStatus::Waiting;
        result.set_int64((week ? 1 : 0) +
                         (static_cast<std::int64_t>(waiting) << kCountersTallyShift));
        return;
    }
    if (status != RepairStatus::Repaired) {
        result.set_int64(0);
        return;
    }
    const std::string_view status_day = db::sql_day_prefix_view(*changed_at);
    const bool ready_today =
        (status_day.empty() ? std::string_view(day) : status_day) == *today_text;
    result.set_int64(1 + (static_cast<std::int64_t>(ready_today) << kCountersTallyShift));
}

const std::string kCountersTallySql =
    "SELECT COUNT(*), COALESCE(SUM(tv_repair_tally(0, status, date, NULL, ?1, ?2)), 0), "
    "COALESCE(SUM(tv_repair_tally(1, status, date, status_changed_at, ?1, ?2)), 0) "
    "FROM repairs NOT INDEXED WHERE " TV_LIVE_ROW;

// The tally statement, the function created on the connection the first
// time it is missing. When the function cannot be created, the failure is
// the statement's own.
DbResult<db::Statement> prepare_tally(db::Connection& connection) {
    auto first = connection.prepare_cached(kCountersTallySql);
    if (first) return first;
    if (!connection.create_scalar_function(kCountersTallyFunction, 6, /*deterministic=*/true,
                                           &repair_tally_function)) {
        return first;
    }
    return connection.prepare_cached(kCountersTallySql);
}

// The counters of empty filters taken in the engine; nothing when a live
// row is one that the light read refuses (the caller then scans, and fails
// as the scan does).
DbResult<std::optional<RepairStats>> count_every_live_repair(db::Connection& connection,
                                                             std::int64_t today,
                                                             const std::string& today_text) {
    TV_TRY(refused, repair_light_row_refused(connection));
    if (refused) return std::optional<RepairStats>();
    TV_TRY(stmt, prepare_tally(connection));
    const db::SqlValue of_today[] = {std::string_view(today_text), today};
    TV_CHECK(stmt.bind_all(of_today));
    TV_TRY(more, stmt.step());
    if (!more) return db::no_rows_error();
    std::int64_t n[3];
    for (int i = 0; i < 3; ++i) {
        TV_TRY(value, stmt.column_int64(i));
        n[i] = value;
    }
    stmt.reset();
    constexpr std::int64_t kLow = (std::int64_t{1} << kCountersTallyShift) - 1;
    RepairStats stats;
    stats.repair_stat_total = n[0];
    stats.repair_stat_week = n[1] & kLow;
    stats.repair_processing = n[1] >> kCountersTallyShift;
    stats.repair_ready_total = n[2] & kLow;
    stats.repair_ready_today = n[2] >> kCountersTallyShift;
    return std::optional(stats);
}

}  // namespace

json::Value to_json(const RepairStats& stats) {
    json::Object out;
    out.reserve(7);
    out.emplace_back("repairStatTotal", encode::to_value(stats.repair_stat_total));
    out.emplace_back("repairStatWeek", encode::to_value(stats.repair_stat_week));
    out.emplace_back("repairProcessing", encode::to_value(stats.repair_processing));
    out.emplace_back("repairReadyTotal", encode::to_value(stats.repair_ready_total));
    out.emplace_back("repairReadyToday", encode::to_value(stats.repair_ready_today));
    out.emplace_back("todayIncomeDzd", encode::to_value(stats.today_income_dzd));
    out.emplace_back("yesterdayIncomeDzd", encode::to_value(stats.yesterday_income_dzd));
    return json::Value(std::move(out));
}

// ---------------------------------------------------------------------------
// Day sums.

DbResult<double> repair_payments_day_total(db::Connection& connection, std::string_view day) {
    return day_sum(connection,
                   "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE " TV_LIVE_DAY_ROWS(
                       "", "FROM repair_payments", "date", "?1",
                       "?2") " AND substr(trim(date),1,10) = ?1 AND " TV_LIVE_ROW,
                   day);
}

DbResult<double> repair_payments_day_total_for_ids(db::Connection& connection,
                                                   const std::vector<std::int64_t>& ids,
                                                   std::string_view day) {
    double total = 0;
    for (std::size_t start = 0; start < ids.size(); start += kIdsPerStatement) {
        const std::size_t count = std::min(kIdsPerStatement, ids.size() - start);
        std::string sql =
            "SELECT COALESCE(SUM(amount), 0) FROM repair_payments "
            "WHERE substr(trim(date),1,10) = ?1 AND " TV_LIVE_ROW " AND repair_id IN (";
        std::vector<db::SqlValue> params;
        params.reserve(count + 1);
        params.emplace_back(day);
        for (std::size_t i = 0; i < count; ++i) {
            sql += i == 0 ? "?" : ",?";
            params.emplace_back(ids[start + i]);
        }
        sql += ")";
        TV_TRY(stmt, connection.prepare(sql));
        TV_TRY(chunk, db::query_double(stmt, params));
        total += chunk;
    }
    return total;
}

// ---------------------------------------------------------------------------
// Figures.

Result<RepairStats, CommandError> repair_stats_on(db::Connection& connection,
                                                  const RepairListFiltersDto& filters,
                                                  const RepairPaidTotals& paid,
                                                  RepairEmptyFilters empty) {
    const std::int64_t today = repair_local_today();
    const std::string today_text = format_calendar_day(today);
    const std::string yesterday_text = format_calendar_day(today - 1);
    const std::int64_t week_start = today - 6;

    const bool unfiltered = repair_filters_are_empty(filters);
    std::optional<RepairStats> counted;
    if (unfiltered && empty == RepairEmptyFilters::InEngine) {
        TV_TRY(grouped, lift(count_every_live_repair(connection, today, today_text)));
        counted = grouped;
    }
    RepairStats stats = counted.value_or(RepairStats{});
    const RepairFilterMatcher matcher(filters);
    // The matching ids, newest first, for the income of a filtered view.
    std::vector<std::int64_t> matching;
    // The counters read the status and the day besides what the filters read.
    RepairLightColumns columns = matcher.columns();
    columns.status = true;
    columns.date = true;
    if (!counted) {
        TV_CHECK(lift(
            repair_scan_light_rows(connection, true, columns, [&](const RepairLightRow& light) {
                const RepairFilterRow& row = light.row;
                if (!matcher.matches(row, paid)) return;
                ++stats.repair_stat_total;
                if (!unfiltered) matching.push_back(row.id);
                if (const auto day = parse_calendar_day_lenient(row.date);
                    day && *day >= week_start && *day <= today) {
                    ++stats.repair_stat_week;
                }
                const auto status = repair_status_of(row.status);
                if (status == RepairStatus::Waiting) ++stats.repair_processing;
                if (status == RepairStatus::Repaired) {
                    ++stats.repair_ready_total;
                    const std::string& ready_day =
                        light.status_day.empty() ? row.date : light.status_day;
                    if (ready_day == today_text) ++stats.repair_ready_today;
                }
            })));
    }

    if (unfiltered) {
        for (auto [day, income] : {std::pair{&today_text, &stats.today_income_dzd},
                                   std::pair{&yesterday_text, &stats.yesterday_income_dzd}}) {
            TV_TRY(payments, lift(repair_payments_day_total(connection, *day)));
            TV_TRY(sales, lift(sales_day_total(connection, *day)));
            TV_TRY(cash_in, lift(manual_cash_in_day_total(connection, *day)));
            *income = payments + sales + cash_in;
        }
    } else {
        TV_TRY(today_income,
               lift(repair_payments_day_total_for_ids(connection, matching, today_text)));
        TV_TRY(yesterday_income,
               lift(repair_payments_day_total_for_ids(connection, matching, yesterday_text)));
        stats.today_income_dzd = today_income;
        stats.yesterday_income_dzd = yesterday_income;
    }
    return stats;
}

Result<RepairStats, CommandError> repair_stats(db::Connection& connection,
                                               RepairListFiltersDto filters) {
    RepairPaidTotals paid;
    if (filters.unpaid_only) {
        TV_TRY(totals, repair_paid_totals(connection));
        paid = std::move(totals);
    }
    return repair_stats_on(connection, filters, paid);
}

DbResult<std::int64_t> repairs_late_count(db::Connection& connection) {
    TV_TRY(stmt, connection.prepare("SELECT status, substr(trim(date), 1, 10), "
                                    "COALESCE(estimated_duration_days, 0) FROM repairs "
                                    "WHERE " TV_LIVE_ROW));
    const std::int64_t today = repair_local_today();
    std::int64_t count = 0;
    for (;;) {
        TV_TRY(more, stmt.step());
        if (!more) break;
        TV_TRY(status, stmt.column_text(0));
        TV_TRY(date, stmt.column_text(1));
        TV_TRY(days, stmt.column_int64(2));
        if (repair_is_late_on(status, date, days, today)) ++count;
    }
    return count;
}

}  // namespace tolvane::workspace
