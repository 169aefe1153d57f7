#pragma once

// What a sale line does to the stock it was sold from, and what the sold
// quantity cost the shop. A line names its stock by a source kind, "good"
// (the goods stock) or "part" (the spare parts), and the item's id; the
// goods and parts areas keep their tables and do the writes, these choose
// the table and the refusals.
//
// All three run on the calling command's connection inside the write
// transaction it opened with BEGIN IMMEDIATE (which is what makes the
// read and the write of a take consistent between stations), never begin
// or end one, and hand back a failure's text for the command to return
// after its rollback. A sale writes only the stock and, for a good, its
// status word ("نفد" at 0 or less, "كمية منخفضة" at 1 or 2, "متوفر" from
// 3).

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

inline constexpr std::string_view kSaleInvalidQuantity = "Invalid sale quantity";
inline constexpr std::string_view kSaleUnsupportedSource = "Unsupported source kind";

// Takes `quantity` from the live good or part. In this order: a quantity
// below 1 is "Invalid sale quantity" (before the kind is looked at); a
// kind other than exactly "good" or "part" is "Unsupported source kind";
// no live item is "Source good not found" / "Source part not found"; a
// stock below the quantity is "Insufficient stock for selected product" /
// "Insufficient stock for selected part".
Status<CommandError> sale_stock_take(db::Connection& connection, std::string_view source_kind,
                                     std::int64_t source_id, std::int64_t quantity);

// Gives `quantity` back to the live good or part. An id of 0 or below, a
// quantity of 0, a kind other than exactly "good" or "part", or an item
// that is missing or deleted: nothing is given back and it succeeds. A
// stock that would leave the 64-bit range is refused, nothing stored.
Status<CommandError> sale_stock_restore(db::Connection& connection, std::string_view source_kind,
                                        std::int64_t source_id, std::int64_t quantity);

// The cost of `quantity` units at the current buy price of the live item,
// the kind trimmed of white space first: 0 for an id or quantity below 1,
// another kind or no live item; a buy price below 0 counts as 0. Not
// rounded.
Result<double, CommandError> sale_cogs_compute(db::Connection& connection,
                                               std::string_view source_kind, std::int64_t source_id,
                                               std::int64_t quantity);

}  // namespace tolvane::workspace
