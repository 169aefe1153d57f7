#include "workspace/debts/repair_debt_sync.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "common/calendar_day.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

const std::string kUpdateSql =
    "UPDATE debts SET " + db::update_assignments<DebtRowDto>() + " WHERE id = :id AND " TV_LIVE_ROW;

const std::string kInsertSql = db::insert_sql_with<DebtRowDto>({"created_at"});

constexpr std::string_view kLiveDebtSql =
    "SELECT id FROM debts WHERE source_repair_id = ?1 AND " TV_LIVE_ROW " LIMIT 1";

constexpr std::string_view kSoftDeleteSql =
    "UPDATE debts SET deleted_at = :deleted_at WHERE source_repair_id = :repair_id "
    "AND " TV_LIVE_ROW;

constexpr std::string_view kMarkerSql = "SELECT value FROM app_meta WHERE key = ?1";

constexpr std::string_view kMarkerDoneSql =
    "INSERT OR REPLACE INTO app_meta (key, value) VALUES (:key, 'done')";

constexpr std::string_view kMarkerPending = "pending";
constexpr std::int64_t kDefaultDueDays = 30;

std::string today() { return format_local_time(clock::now(), "%Y-%m-%d"); }

}  // namespace

std::string repair_debt_due_date(std::string_view repair_date, std::int64_t estimated_days,
                                 std::string_view today_text) {
    using namespace std::chrono;
    std::string_view trimmed = trim_white_space(repair_date);
    const std::optional<std::int64_t> start = parse_calendar_day(trimmed.substr(0, 10));
    if (!start) return std::string(today_text);
    const std::int64_t days = estimated_days >= 1 ? estimated_days : kDefaultDueDays;
    // The day count is unbounded: the date stops at the last day of year
    // 9999 instead of leaving the calendar.
    const std::int64_t from = *start;
    const std::int64_t last = sys_days(year{9999} / December / 31).time_since_epoch().count();
    if (days >= last - from) return format_calendar_day(last);
    return format_calendar_day(from + days);
}

Status<CommandError> repair_debts_soft_delete(Connection& connection, std::int64_t repair_id) {
    const db::NamedValues values{{"deleted_at", db::local_rfc3339(clock::now())},
                                 {"repair_id", repair_id}};
    TV_CHECK(lift(db::execute_named(connection, kSoftDeleteSql, values)));
    return Unit{};
}

Status<CommandError> repair_debt_mirror(Connection& connection, std::int64_t repair_id,
                                        const std::optional<RepairDebtSource>& repair) {
    // A repair missing, deleted or cancelled withdraws its debts.
    if (!repair) return repair_debts_soft_delete(connection, repair_id);

    // What is owed, and the live debt if any.
    const std::int64_t price = db::parse_amount_dzd(repair->price);
    TV_TRY(debt_stmt, lift(connection.prepare_cached(kLiveDebtSql)));
    const SqlValue by_repair[] = {repair_id};
    TV_TRY(debt_id, lift(db::query_optional<std::int64_t>(
                        debt_stmt, by_repair,
                        [](const db::Statement& row) { return row.column_int64(0); })));

    // Settled: nothing owed, or 0.5 DZD or less.
    const double remaining = std::max(static_cast<double>(price) - repair->paid, 0.0);
    if (price <= 0 || remaining <= kDebtSettledThreshold) {
        if (debt_id) return repair_debts_soft_delete(connection, repair_id);
        return Unit{};
    }

    // The debt as written, in place or as a new one.
    const std::string day = today();
    DebtRowDto debt;
    debt.type = std::string(kDebtTypeCustomer);
    debt.name = std::string(trim_white_space(repair->client));
    debt.phone = std::string(trim_white_space(repair->phone));
    debt.amount = remaining;
    debt.due_date = repair_debt_due_date(repair->date, repair->estimated_days, day);
    debt.status = std::string(debt_status_text(
        repair->paid > kDebtSettledThreshold ? DebtStatus::PartlyPaid : DebtStatus::Open));
    debt.description = "إصلاح #" + std::to_string(repair_id) + " — " +
                       std::string(trim_white_space(repair->device)) + " — " +
                       std::string(trim_white_space(repair->issue));
    debt.source_repair_id = repair_id;
    if (debt_id) {
        db::NamedValues values = db::update_values(debt);
        values.push_back({"id", *debt_id});
        TV_CHECK(lift(db::execute_named(connection, kUpdateSql, values)));
        return Unit{};
    }
    db::NamedValues values = db::insert_values(debt);
    values.push_back({"created_at", day});
    TV_CHECK(lift(db::execute_named(connection, kInsertSql, values)));
    return Unit{};
}

Result<bool, CommandError> repair_debt_backfill_pending(Connection& connection) {
    const SqlValue key[] = {kRepairDebtBackfillKey};
    TV_TRY(marker_stmt, lift(connection.prepare(kMarkerSql)));
    TV_TRY(marker,
           lift(db::query_optional<std::string>(marker_stmt, key, [](const db::Statement& row) {
               return db::text_or_empty(row, 0);
           })));
    return marker && *marker == kMarkerPending;
}

Status<CommandError> repair_debt_backfill_done(Connection& connection) {
    const db::NamedValues values{{"key", std::string(kRepairDebtBackfillKey)}};
    TV_CHECK(lift(db::execute_named(connection, kMarkerDoneSql, values)));
    return Unit{};
}

}  // namespace tolvane::workspace
