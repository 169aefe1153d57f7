#pragma once

// The debts' side of a customer rename: the name and phone rewritten on
// live debts, inside the caller's transaction. Row versions stay as they
// were and no audit entry is written.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// Every live debt, of either type, whose trimmed phone (SQL trim) is
// `match_phone` gets `name` and `phone`; the number of debts rewritten.
Result<std::int64_t, CommandError> debts_set_customer_by_phone(db::Connection& connection,
                                                               std::string_view name,
                                                               std::string_view phone,
                                                               std::string_view match_phone);

}  // namespace tolvane::workspace
