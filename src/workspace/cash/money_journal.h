#pragma once

// The money journal: how every record that moves money without a table of
// its own (a credit sale's down payment, a paid invoice, debt payments, a
// receipt's supplier payment, a salary payment) posts its movement into
// `manual_cash` and withdraws it. The owner keeps the returned id in a link
// column of its own; the movement never points back.
//
// Both operations work on the caller's connection and inside the caller's
// transaction: they never begin or end one, so a posting commits or rolls
// back with the owner's rows. Their failures are texts for the caller to
// return unchanged after rolling back.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// The checks of a movement, in this order: an amount that is not finite or
// not above zero is "Invalid amount"; a direction that, trimmed of Unicode
// white space, is neither "دخول" nor "خروج" is "type must be دخول or خروج".
Status<CommandError> manual_cash_check(double amount, std::string_view direction);

// Posts one movement and returns its id. After `manual_cash_check`, every
// text is stored trimmed of Unicode white space (none is checked further),
// the amount as passed, `recorded_at` the local moment of `clock::now()`.
Result<std::int64_t, CommandError> manual_cash_insert_linked(
    db::Connection& connection, std::string_view direction, std::string_view label, double amount,
    std::string_view date, std::string_view payment_method, std::string_view note,
    std::string_view category, std::string_view payment_account);

// Moves the amount of the live movement `id` by `change` (a debt edited
// after its creation movement was posted). An id of 0 or below, or a
// missing or withdrawn movement, touches nothing and is success; an amount
// that would not stay above zero is refused by the table's check.
Status<CommandError> manual_cash_amount_change(db::Connection& connection, std::int64_t id,
                                               double change);

// Withdraws the live movement `id` with `moment` (stored as passed). An id
// of 0 or below touches nothing; a missing or already withdrawn movement is
// success too, and keeps its first moment.
Status<CommandError> manual_cash_soft_delete(db::Connection& connection, std::int64_t id,
                                             std::string_view moment);

}  // namespace tolvane::workspace
