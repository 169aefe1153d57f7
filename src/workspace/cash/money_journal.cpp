#include "workspace/cash/money_journal.h"

#include <cmath>
#include <string>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/rows.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {

namespace {

using db::SqlValue;

constexpr std::string_view kInvalidAmount = "Invalid amount";
constexpr std::string_view kInvalidType = "type must be دخول or خروج";

constexpr std::string_view kInsertSql =
    "INSERT INTO manual_cash (entry_type, label, amount, date, payment_method, note, "
    "recorded_at, category, payment_account) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr std::string_view kSoftDeleteSql =
    "UPDATE manual_cash SET deleted_at = ?1 WHERE id = ?2 AND COALESCE(deleted_at, '') = ''";

}  // namespace

Status<CommandError> manual_cash_check(double amount, std::string_view direction) {
    if (!std::isfinite(amount) || !(amount > 0.0)) return CommandError{std::string(kInvalidAmount)};
    const std::string_view word = trim_white_space(direction);
    if (word != kCashIn && word != kCashOut) return CommandError{std::string(kInvalidType)};
    return Unit{};
}

Result<std::int64_t, CommandError> manual_cash_insert_linked(
    db::Connection& connection, std::string_view direction, std::string_view label, double amount,
    std::string_view date, std::string_view payment_method, std::string_view note,
    std::string_view category, std::string_view payment_account) {
    TV_CHECK(manual_cash_check(amount, direction));
    const std::string recorded_at = db::local_rfc3339(clock::now());
    const SqlValue params[] = {
        trim_white_space(direction),
        trim_white_space(label),
        amount,
        trim_white_space(date),
        trim_white_space(payment_method),
        trim_white_space(note),
        std::string_view(recorded_at),
        trim_white_space(category),
        trim_white_space(payment_account),
    };
    TV_CHECK(lift(db::execute(connection, kInsertSql, params)));
    return connection.last_insert_rowid();
}

Status<CommandError> manual_cash_soft_delete(db::Connection& connection, std::int64_t id,
                                             std::string_view moment) {
    if (id <= 0) return Unit{};
    const SqlValue params[] = {moment, id};
    return lift(db::execute(connection, kSoftDeleteSql, params));
}

}  // namespace tolvane::workspace
