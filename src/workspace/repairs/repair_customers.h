#pragma once

// The repairs' side of a customer rename: the client name and phone
// rewritten on live repairs, inside the caller's transaction. Row versions
// stay as they were and no audit entry is written.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// Every live repair whose trimmed phone (SQL trim) is `previous_phone`
// gets `name` and `phone`; the number of repairs rewritten.
Result<std::int64_t, CommandError> repairs_set_customer_by_phone(db::Connection& connection,
                                                                 std::string_view name,
                                                                 std::string_view phone,
                                                                 std::string_view previous_phone);

// The live repair `id` gets `name` and `phone`; 1 when it was rewritten,
// 0 when no live repair has that id.
Result<std::int64_t, CommandError> repair_set_customer_by_id(db::Connection& connection,
                                                             std::string_view name,
                                                             std::string_view phone,
                                                             std::int64_t id);

}  // namespace tolvane::workspace
