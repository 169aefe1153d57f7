#include "workspace/repairs/repair_stats.h"

#include <algorithm>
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
                                                  const RepairPaidTotals& paid) {
    const std::int64_t today = repair_local_today();
    const std::string today_text = format_calendar_day(today);
    const std::string yesterday_text = format_calendar_day(today - 1);
    const std::int64_t week_start = today - 6;

    const RepairFilterMatcher matcher(filters);
    const bool unfiltered = repair_filters_are_empty(filters);
    RepairStats stats;
    // The matching ids, newest first, for the income of a filtered view.
    std::vector<std::int64_t> matching;
    // The counters read the status and the day besides what the filters read.
    RepairLightColumns columns = matcher.columns();
    columns.status = true;
    columns.date = true;
    TV_CHECK(
        lift(repair_scan_light_rows(connection, true, columns, [&](const RepairLightRow& light) {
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
