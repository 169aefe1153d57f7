#pragma once

// The debt that a credit ticket of the counter leaves: written when the
// ticket is sold and withdrawn when its finalising sale line is deleted.
// The sales area keeps the debt's id on that line; the debt never points
// back. Both run on the caller's connection inside the caller's write
// transaction and open none.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// Inserts an open customer debt ("زبون", "مفتوح") of `amount` with the
// name, phone, due day and description trimmed of Unicode white space, its
// creation day the local day of `clock::now()` ("YYYY-MM-DD"); no cash
// movement is posted. Every call inserts a debt of its own, even when a
// live debt already carries the same description. The new debt's id.
Result<std::int64_t, CommandError> debt_insert_for_sale(db::Connection& connection,
                                                        std::string_view name,
                                                        std::string_view phone, double amount,
                                                        std::string_view due_date,
                                                        std::string_view description);

// Withdraws the live debt `id` with `moment` (stored as passed), whatever
// payments it has received. An id of 0 or below, or a debt already
// withdrawn or missing, touches nothing and is success.
Status<CommandError> debt_withdraw_for_sale(db::Connection& connection, std::int64_t id,
                                            std::string_view moment);

}  // namespace tolvane::workspace
