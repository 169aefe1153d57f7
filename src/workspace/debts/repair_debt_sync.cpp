#include "workspace/debts/repair_debt_sync.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/audit.h"
#include "db/rows.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

// ---- statements ----

constexpr std::string_view kRepairSql =
    "SELECT client, phone, device, issue, price, date, COALESCE(estimated_duration_days, 0), "
    "status FROM repairs WHERE id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kPaidSql =
    "SELECT COALESCE(SUM(amount), 0.0) FROM repair_payments "
    "WHERE repair_id = ?1 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kLiveDebtSql =
    "SELECT id FROM debts WHERE source_repair_id = ?1 AND COALESCE(deleted_at, '') = '' LIMIT 1";

constexpr std::string_view kUpdateSql =
    "UPDATE debts SET debt_type = ?1, name = ?2, phone = ?3, amount = ?4, due_date = ?5, "
    "status = ?6, description = ?7 WHERE id = ?8 AND COALESCE(deleted_at, '') = ''";

constexpr std::string_view kInsertSql =
    "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, description, "
    "created_at, source_repair_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

constexpr std::string_view kSoftDeleteSql =
    "UPDATE debts SET deleted_at = ?1 WHERE source_repair_id = ?2 AND COALESCE(deleted_at, '') = "
    "''";

constexpr std::string_view kLiveRepairIdsSql =
    "SELECT id FROM repairs WHERE COALESCE(deleted_at, '') = '' ORDER BY id ASC";

constexpr std::string_view kMarkerSql = "SELECT value FROM app_meta WHERE key = ?1";

constexpr std::string_view kMarkerDoneSql =
    "INSERT OR REPLACE INTO app_meta (key, value) VALUES (?1, 'done')";

constexpr std::string_view kCancelledWord = "تم الإلغاء";
constexpr std::string_view kMarkerPending = "pending";
constexpr std::int64_t kDefaultDueDays = 30;

// ---- the repair as the mirror reads it ----

struct MirroredRepair {
    std::string client;
    std::string phone;
    std::string device;
    std::string issue;
    std::string price;
    std::string date;
    std::int64_t estimated_days = 0;
    std::string status;
};

db::DbResult<MirroredRepair> read_repair(const db::Statement& row) {
    MirroredRepair repair;
    std::string* texts[] = {&repair.client, &repair.phone, &repair.device,
                            &repair.issue,  &repair.price, &repair.date};
    for (int i = 0; i < 6; ++i) {
        auto text = db::text_or_empty(row, i);
        if (!text) return std::move(text).error();
        *texts[i] = std::move(text).value();
    }
    auto days = row.column_int64(6);
    if (!days) return std::move(days).error();
    repair.estimated_days = *days;
    auto status = db::text_or_empty(row, 7);
    if (!status) return std::move(status).error();
    repair.status = std::move(status).value();
    return repair;
}

std::string today() { return format_local_time(clock::now(), "%Y-%m-%d"); }

bool is_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD" exactly, a real calendar day.
std::optional<std::chrono::year_month_day> read_day(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
    if (!is_digits(y) || !is_digits(m) || !is_digits(d)) return std::nullopt;
    const auto number = [](std::string_view digits) {
        int value = 0;
        for (char c : digits) value = value * 10 + (c - '0');
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year{number(y)},
                                          std::chrono::month{static_cast<unsigned>(number(m))},
                                          std::chrono::day{static_cast<unsigned>(number(d))}};
    if (!day.ok()) return std::nullopt;
    return day;
}

std::string write_day(const std::chrono::year_month_day& day) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return buffer;
}

}  // namespace

std::string repair_debt_due_date(std::string_view repair_date, std::int64_t estimated_days,
                                 std::string_view today_text) {
    using namespace std::chrono;
    std::string_view trimmed = trim_white_space(repair_date);
    const std::optional<year_month_day> start = read_day(trimmed.substr(0, 10));
    if (!start) return std::string(today_text);
    const std::int64_t days = estimated_days >= 1 ? estimated_days : kDefaultDueDays;
    // The day count is unbounded: the date stops at the last day of year
    // 9999 instead of leaving the calendar.
    const std::int64_t from = sys_days(*start).time_since_epoch().count();
    const std::int64_t last = sys_days(year{9999} / December / 31).time_since_epoch().count();
    if (days >= last - from) return write_day(year{9999} / December / 31);
    return write_day(year_month_day(sys_days(std::chrono::days(from + days))));
}

Status<CommandError> repair_debts_soft_delete(Connection& connection, std::int64_t repair_id) {
    const std::string moment = db::local_rfc3339(clock::now());
    const SqlValue params[] = {std::string_view(moment), repair_id};
    return lift(db::execute_cached(connection, kSoftDeleteSql, params));
}

Status<CommandError> repair_debt_sync(Connection& connection, std::int64_t repair_id) {
    const SqlValue id[] = {repair_id};

    // 1-2. The live repair; missing, deleted or cancelled withdraws its debts.
    TV_TRY(repair_stmt, lift(connection.prepare_cached(kRepairSql)));
    TV_TRY(found, lift(db::query_optional<MirroredRepair>(repair_stmt, id, &read_repair)));
    if (!found) return repair_debts_soft_delete(connection, repair_id);
    const MirroredRepair& repair = *found;
    if (trim_white_space(repair.status) == kCancelledWord) {
        return repair_debts_soft_delete(connection, repair_id);
    }

    // 3-5. What is paid, what is owed, and the live debt if any.
    TV_TRY(paid_stmt, lift(connection.prepare_cached(kPaidSql)));
    TV_TRY(paid, lift(db::query_double(paid_stmt, id)));
    const std::int64_t price = db::parse_amount_dzd(repair.price);
    TV_TRY(debt_stmt, lift(connection.prepare_cached(kLiveDebtSql)));
    TV_TRY(debt_id,
           lift(db::query_optional<std::int64_t>(
               debt_stmt, id, [](const db::Statement& row) { return row.column_int64(0); })));

    // 6. Settled: nothing owed, or 0.5 DZD or less.
    const double remaining = std::max(static_cast<double>(price) - paid, 0.0);
    if (price <= 0 || remaining <= kDebtSettledThreshold) {
        if (debt_id) return repair_debts_soft_delete(connection, repair_id);
        return Unit{};
    }

    // 7-8. The values written.
    const std::string day = today();
    const std::string due_date = repair_debt_due_date(repair.date, repair.estimated_days, day);
    const std::string_view status =
        debt_status_text(paid > kDebtSettledThreshold ? DebtStatus::PartlyPaid : DebtStatus::Open);
    const std::string description = "إصلاح #" + std::to_string(repair_id) + " — " +
                                    std::string(trim_white_space(repair.device)) + " — " +
                                    std::string(trim_white_space(repair.issue));
    const std::string_view name = trim_white_space(repair.client);
    const std::string_view phone = trim_white_space(repair.phone);

    // 9. In place, or a new debt.
    if (debt_id) {
        const SqlValue params[] = {kDebtTypeCustomer,
                                   name,
                                   phone,
                                   remaining,
                                   std::string_view(due_date),
                                   status,
                                   std::string_view(description),
                                   *debt_id};
        return lift(db::execute_cached(connection, kUpdateSql, params));
    }
    const SqlValue params[] = {kDebtTypeCustomer,
                               name,
                               phone,
                               remaining,
                               std::string_view(due_date),
                               status,
                               std::string_view(description),
                               std::string_view(day),
                               repair_id};
    return lift(db::execute_cached(connection, kInsertSql, params));
}

Status<CommandError> repair_debts_resync_all(Connection& connection) {
    // Every id first, so that no statement stays open while debts are
    // written.
    std::vector<std::int64_t> ids;
    {
        TV_TRY(ids_stmt, lift(connection.prepare(kLiveRepairIdsSql)));
        TV_TRY(read,
               lift(db::query_collect<std::int64_t>(
                   ids_stmt, {}, [](const db::Statement& row) { return row.column_int64(0); })));
        ids = std::move(read);
    }
    for (const std::int64_t id : ids) TV_CHECK(repair_debt_sync(connection, id));
    return Unit{};
}

Status<CommandError> repair_debt_backfill_once(Connection& connection) {
    const SqlValue key[] = {kRepairDebtBackfillKey};
    TV_TRY(marker_stmt, lift(connection.prepare(kMarkerSql)));
    TV_TRY(marker,
           lift(db::query_optional<std::string>(marker_stmt, key, [](const db::Statement& row) {
               return db::text_or_empty(row, 0);
           })));
    if (!marker || *marker != kMarkerPending) return Unit{};
    TV_CHECK(repair_debts_resync_all(connection));
    return lift(db::execute(connection, kMarkerDoneSql, key));
}

}  // namespace tolvane::workspace
