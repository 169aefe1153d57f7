/*
 * Two reads with the same filter text and values produce the figures: SQL computes the totals in
 * one row, then the matching rows are walked here for the month amounts and the weekly lines. The
 * local day is taken once at the start and serves both reads, so a run across midnight keeps one
 * "today". The first failure ends the call through `TV_TRY`. The weekly lines are built in fixed
 * arrays and copied to the reply only when enough weeks hold data.
 */
#include "workspace/debts/debt_aggregate.h"

#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "common/calendar_day.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

using db::SqlValue;

constexpr int kWeeks = 8;

// The counts and sums of the matching debts, each beside its figure. The
// week's due and overdue counts compare with today's day and the day seven
// days on, bound from the program's clock (the first three "?", in this
// order: today, seven days on, today), before the filter's values.
struct TotalsColumns {
    using R = DebtsAggregate;
    // SUM over no rows is NULL, so COALESCE turns an empty match into 0. Due dates compare as
    // text, which follows the calendar for "YYYY-MM-DD"; texts shorter than ten characters count
    // in neither figure. With today 2024-03-10, a debt due 2024-03-17 is upcoming, one due
    // 2024-03-18 is not, and one due 2024-03-09 is overdue.
    static constexpr auto columns = std::make_tuple(
        db::column("matched_count", &R::matched_count).read_as("COUNT(*)"),
        db::column("total_amount", &R::total_amount)
            .read_as("COALESCE(SUM(CASE WHEN trim(status) != 'مسدد' THEN amount ELSE 0 END), 0.0)"),
        db::column("receivable_amount", &R::receivable_amount)
            .read_as("COALESCE(SUM(CASE WHEN trim(status) != 'مسدد' AND trim(debt_type) = 'زبون' "
                     "THEN amount ELSE 0 END), 0.0)"),
        db::column("payable_amount", &R::payable_amount)
            .read_as("COALESCE(SUM(CASE WHEN trim(status) != 'مسدد' AND (trim(debt_type) = 'مورد' "
                     "OR lower(trim(debt_type)) IN ('supplier', 'fournisseur')) THEN amount ELSE 0 "
                     "END), 0.0)"),
        db::column("open_or_partial_count", &R::open_or_partial_count)
            .read_as("COALESCE(SUM(CASE WHEN trim(status) != 'مسدد' THEN 1 ELSE 0 END), 0)"),
        db::column("upcoming_due_week_count", &R::upcoming_due_week_count)
            .read_as("COALESCE(SUM(CASE WHEN trim(status) = 'مسدد' THEN 0 WHEN "
                     "length(trim(due_date)) >= 10 AND substr(trim(due_date), 1, 10) >= ? AND "
                     "substr(trim(due_date), 1, 10) <= ? THEN 1 ELSE 0 END), 0)"),
        db::column("overdue_count", &R::overdue_count)
            .read_as("COALESCE(SUM(CASE WHEN trim(status) = 'مسدد' THEN 0 WHEN "
                     "length(trim(due_date)) >= 10 AND substr(trim(due_date), 1, 10) < ? THEN 1 "
                     "ELSE 0 END), 0)"));
};

const std::string kTotalsSelect =
    "SELECT " + db::select_list<DebtsAggregate, TotalsColumns>() + " FROM debts WHERE ";

// The order of the columns matters: `debt_aggregate_row_read` takes the creation day by its
// position, 10 counted from 0.
constexpr std::string_view kRowsSelect =
    "SELECT id, debt_type, name, phone, amount, due_date, status, description, "
    "COALESCE(source_repair_id, 0), COALESCE(creation_manual_cash_id, 0), "
    "COALESCE(NULLIF(trim(created_at), ''), substr(trim(due_date), 1, 10)) AS created_at, "
    "COALESCE(row_version, 0) AS row_version FROM debts WHERE ";

// Monday of the week of `day` (day numbers count from Thursday 1970-01-01).
std::int64_t monday_of(std::int64_t day) {
    // Day 0 gives 3, so its Monday is day -3. The second `% 7` keeps days before 1970 right: day
    // -4, a Sunday, gives 6 and Monday -10.
    const std::int64_t since_monday = ((day + 3) % 7 + 7) % 7;
    return day - since_monday;
}

// "YYYY-MM" of a day number.
std::string month_of(std::int64_t day) { return format_calendar_day(day).substr(0, 7); }

std::int64_t first_of_month(std::int64_t day) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{day}}};
    return sys_days{ymd.year() / ymd.month() / 1}.time_since_epoch().count();
}

// The result is a view into `text`, which must outlive it; a shorter text comes back whole.
std::string_view first_chars(std::string_view text, std::size_t n) { return text.substr(0, n); }

}  // namespace

db::DbResult<DatedDebt> debt_aggregate_row_read(const db::Statement& row) {
    auto debt = db::read_row<DebtRowDto>(row);
    if (!debt) return std::move(debt).error();
    auto created = row.column_text(10);
    if (!created) return std::move(created).error();
    DatedDebt out{std::move(debt).value(), std::move(created).value()};
    out.debt.row_version = 0;
    return out;
}

Result<DebtsAggregate, CommandError> debts_aggregate(db::Connection& connection,
                                                     const DebtsListFiltersDto& filters) {
    const std::string today_text = format_local_time(clock::now(), "%Y-%m-%d");
    const std::optional<std::int64_t> parsed_today = parse_calendar_day(today_text);
    if (!parsed_today) return refusal("local date unreadable: " + today_text);
    const std::int64_t today = *parsed_today;
    const std::string week_end_text = format_calendar_day(today + 7);

    // Totals.
    const db::ListConditions where = debts_filter_where(filters);
    // SQLite numbers plain "?" from left to right, and those of the select list stand before the
    // WHERE clause, so the three days must come first. The row statement has no such days and
    // binds the filter's values alone.
    std::vector<SqlValue> values{today_text, week_end_text, today_text};
    for (const SqlValue& v : where.values()) values.push_back(v);
    TV_TRY(totals_stmt, lift(connection.prepare(kTotalsSelect + where.sql())));
    TV_TRY(totals, lift(db::query_optional<DebtsAggregate>(
                       totals_stmt, values, &db::read_row<DebtsAggregate, TotalsColumns>)));
    // An aggregate without GROUP BY returns one row even when nothing matches, so a missing row is
    // reported as a database error and not as zero figures.
    if (!totals) return lift(db::DbResult<DebtsAggregate>(db::no_rows_error()));
    DebtsAggregate out = std::move(*totals);

    // Rows.
    TV_TRY(rows_stmt,
           lift(connection.prepare(std::string(kRowsSelect) + where.sql() + " ORDER BY id DESC")));
    TV_TRY(rows,
           lift(db::query_collect<DatedDebt>(rows_stmt, where.values(), &debt_aggregate_row_read)));

    const std::int64_t this_monday = monday_of(today);
    const std::string this_month = month_of(today);
    // The day before the first of this month lies in the previous one, whatever the month's length
    // or the year: 2024-03-15 gives 2024-02-29, then "2024-02".
    const std::string previous_month = month_of(first_of_month(today) - 1);

    // Creation figures.
    double this_month_amount = 0.0;
    double previous_month_amount = 0.0;
    std::array<double, kWeeks> open_line{};
    std::array<double, kWeeks> total_line{};
    std::set<int> weeks_with_data;
    for (const DatedDebt& row : rows) {
        const bool paid = trim_white_space(row.debt.status) == debt_status_text(DebtStatus::Paid);
        const std::string_view day_text = first_chars(row.created_day, 10);
        const std::string_view month = first_chars(day_text, 7);
        // Months compare as text before the day is parsed, so a row whose day cannot be read still
        // counts in its month, though in no week. Paid debts count in both month amounts.
        if (month == this_month) {
            this_month_amount += row.debt.amount;
            if (!paid) ++out.open_added_this_month;
        } else if (month == previous_month) {
            previous_month_amount += row.debt.amount;
        }
        const std::optional<std::int64_t> created = parse_calendar_day(day_text);
        if (!created) continue;
        // Both ends are Mondays, so the division is exact. With this Monday 2024-03-11, a debt
        // created on 2024-02-28 has Monday 2024-02-26, so k is 2 and the index 5. A later week
        // gives a negative k and is left out, like those older than eight weeks.
        const std::int64_t k = (this_monday - monday_of(*created)) / 7;
        if (k < 0 || k >= kWeeks) continue;
        const int index = static_cast<int>(kWeeks - 1 - k);
        // This line sums amounts, while the open line below counts debts. A paid debt also marks
        // its week as holding data.
        total_line[index] += row.debt.amount;
        if (!paid) open_line[index] += 1;
        weeks_with_data.insert(index);
    }

    // Due figures: for each week, the unpaid debts due before its Sunday,
    // and those due from that Sunday to seven days later.
    std::array<double, kWeeks> upcoming_line{};
    std::array<double, kWeeks> overdue_line{};
    for (int q = 0; q < kWeeks; ++q) {
        // With this Monday 2024-03-11, q = 7 gives Sunday 2024-03-17 and q = 0 gives 2024-01-28.
        const std::int64_t sunday = this_monday - (kWeeks - 1 - q) * 7 + 6;
        for (const DatedDebt& row : rows) {
            if (trim_white_space(row.debt.status) == debt_status_text(DebtStatus::Paid)) continue;
            const std::optional<std::int64_t> due =
                parse_calendar_day(first_chars(row.debt.due_date, 10));
            if (!due) continue;
            // Overdue debts carry over from week to week under their present status. With those
            // Sundays, an unpaid debt due 2024-02-07 is in neither line at q = 0, upcoming at q =
            // 1 and overdue from q = 2 to 7.
            if (*due < sunday) {
                overdue_line[q] += 1;
            } else if (*due <= sunday + 7) {
                upcoming_line[q] += 1;
            }
        }
        if (overdue_line[q] > 0 || upcoming_line[q] > 0) weeks_with_data.insert(q);
    }

    // The set holds each week once, whichever line marked it; one long overdue debt can fill
    // enough weeks alone.
    out.sparkline_has_real_data = weeks_with_data.size() >= 3;
    if (out.sparkline_has_real_data) {
        out.open_sparkline.assign(open_line.begin(), open_line.end());
        out.total_sparkline.assign(total_line.begin(), total_line.end());
        out.upcoming_sparkline.assign(upcoming_line.begin(), upcoming_line.end());
        out.overdue_sparkline.assign(overdue_line.begin(), overdue_line.end());
    }

    // Testing the previous amount first avoids a division by zero. 150 after 100 gives 50, and 80
    // after 0 gives 100.
    const double trend = previous_month_amount <= 0 ? (this_month_amount > 0 ? 100.0 : 0.0)
                                                    : (this_month_amount - previous_month_amount) /
                                                          previous_month_amount * 100.0;
    out.total_trend_pct = std::isfinite(trend) ? std::optional<double>(trend) : std::nullopt;
    return out;
}

Result<DebtsAggregate, CommandError> debts_aggregate_for_filters(db::Connection& connection,
                                                                 DebtsListFiltersDto filters) {
    return debts_aggregate(connection, filters);
}

}  // namespace tolvane::workspace
