#pragma once

// Which payment methods are cash, which sales are, and the shop's all-time
// net cash movement.
//
// The cash rule exists twice and both forms stand as they are: as a
// condition inside SQL (SQLite's trim, spaces only, and lower, ASCII letters
// only) and in memory (Unicode white space and the full Unicode lower case).
// They accept the same words and differ only at the edges: "ESPÈCES" or a
// method padded with a tab or a no-break space is cash in memory, not in
// SQL.

#include <array>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// The cash method's names in the four languages, lower case, and the
// French word without its accent, in the order of the SQL condition.
inline constexpr std::array<std::string_view, 5> kCashWords{"نقدي", "espèces", "especes", "cash",
                                                            "efectivo"};

// The condition over a column named `payment_method`, in parentheses, to
// be joined with AND: an empty method (NULL counting as empty) or one of
// the cash words.
const std::string& sql_cash_condition();

// A sale counts as cash unless it is a credit ticket: the condition over
// `sales_register`, to be joined with AND, for every sum of the cash sales.
inline constexpr std::string_view kSaleIsCash = "COALESCE(is_credit, 0) = 0";

// The in-memory rule: empty, or one of the cash words, once trimmed of
// Unicode white space and lower-cased.
bool is_cash_payment_method(std::string_view method);

// Round to the cent, halves away from zero; a value that is not finite
// gives 0 (one too large to scale by 100 has no fraction and is kept).
double round_to_cent(double value);

// N = R + S + I - O over the whole history, rounded to the cent: live cash
// repair payments, live non-credit sale lines (whatever the customer paid
// with), live cash manual movements in, then out (direction compared after
// SQLite's trim). Runs four read-only sums on the caller's connection in
// whatever transaction it holds; the first failing one is the result.
Result<double, CommandError> cash_register_net_movement(db::Connection& connection);

}  // namespace tolvane::workspace
