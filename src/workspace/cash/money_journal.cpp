/*
 * Validates, posts, adjusts and withdraws movements in manual_cash through named-parameter
 * statements. A posting runs the check, builds a ManualCashDto, adds the recording moment and
 * returns the new row's id, by which the two updates later find the movement. Both updates carry
 * the live-row condition, so a withdrawn movement is neither changed nor withdrawn again.
 */
#include "workspace/cash/money_journal.h"

#include <cmath>
#include <string>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {

namespace {

constexpr std::string_view kInvalidAmount = "Invalid amount";
constexpr std::string_view kInvalidType = "type must be دخول or خروج";

// The extra column is filled by the value that manual_cash_insert_linked pushes under the same
// name, so the two spellings must match.
const std::string kInsertSql = db::insert_sql_with<ManualCashDto>({"recorded_at"});
constexpr std::string_view kSoftDeleteSql =
    "UPDATE manual_cash SET deleted_at = :deleted_at WHERE id = :id "
    "AND " TV_LIVE_ROW;

// The sum is made in SQL on the stored amount, so callers pass a difference: going from 100 to 80
// takes a change of -20.
constexpr std::string_view kAmountChangeSql =
    "UPDATE manual_cash SET amount = amount + :change WHERE id = :id AND " TV_LIVE_ROW;

}  // namespace

Status<CommandError> manual_cash_check(double amount, std::string_view direction) {
    // Infinity would pass the comparison with zero, hence the separate finite test.
    if (!std::isfinite(amount) || !(amount > 0.0)) return CommandError{std::string(kInvalidAmount)};
    // The trimming serves the comparison only; the caller's text is left as it is.
    const std::string_view word = trim_white_space(direction);
    if (word != kCashIn && word != kCashOut) return CommandError{std::string(kInvalidType)};
    return Unit{};
}

Result<std::int64_t, CommandError> manual_cash_insert_linked(
    db::Connection& connection, std::string_view direction, std::string_view label, double amount,
    std::string_view date, std::string_view payment_method, std::string_view note,
    std::string_view category, std::string_view payment_account) {
    // Owners can post here directly, so the check cannot be left to manual_cash_insert, which also
    // runs it earlier.
    TV_CHECK(manual_cash_check(amount, direction));
    const ManualCashDto movement{.type = std::string(direction),
                                 .label = std::string(label),
                                 .amount = amount,
                                 .date = std::string(date),
                                 .payment_method = std::string(payment_method),
                                 .note = std::string(note),
                                 .category = std::string(category),
                                 .payment_account = std::string(payment_account)};
    db::NamedValues values = db::insert_values(movement);
    values.push_back({"recorded_at", db::local_rfc3339(clock::now())});
    TV_CHECK(lift(db::execute_named(connection, kInsertSql, values)));
    // The connection keeps only its latest inserted rowid, so it is read before another insert can
    // replace it.
    return connection.last_insert_rowid();
}

Status<CommandError> manual_cash_amount_change(db::Connection& connection, std::int64_t id,
                                               double change) {
    if (id <= 0) return Unit{};
    const db::NamedValues values{{"change", change}, {"id", id}};
    // Success says only that the statement ran, not that a row matched.
    TV_CHECK(lift(db::execute_named(connection, kAmountChangeSql, values)));
    return Unit{};
}

Status<CommandError> manual_cash_soft_delete(db::Connection& connection, std::int64_t id,
                                             std::string_view moment) {
    if (id <= 0) return Unit{};
    const db::NamedValues withdrawal{{"deleted_at", std::string(moment)}, {"id", id}};
    // This is the last statement of the function, so a caller can still read changes() afterwards
    // to learn whether a row was withdrawn, as manual_cash_delete does.
    TV_CHECK(lift(db::execute_named(connection, kSoftDeleteSql, withdrawal)));
    return Unit{};
}

}  // namespace tolvane::workspace
