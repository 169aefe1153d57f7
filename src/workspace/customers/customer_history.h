#pragma once

// One customer's history and the repair that a phone-less group stands
// for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/customers/customer_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kHistoryUnknownGroup =
    "Historique indisponible : identifiant client sans téléphone non reconnu.";

// The repair a group without a phone stands for: the id its key carries,
// when that id names a live repair whose phone is blank (Unicode
// trimming) and whose trimmed client is `name` trimmed. Nothing when the
// key carries no id or the repair is not that one (a key made from a
// sales line carries the line's id, not a repair's). A failed read is the
// failure, never "no repair".
Result<std::optional<std::int64_t>, CommandError> customer_group_lone_repair(
    db::Connection& connection, std::int64_t id, std::string_view name);

// `customer_history` {groupId, customerPhone, customerName}: with a phone,
// every live repair and sales line carrying it (trimmed); without one, the
// group's repair and the phone-less lines sold under the name (ASCII case
// folded). Newest first by day, then by id.
Result<CustomerHistory, CommandError> customer_history(db::Connection& connection,
                                                       std::string group_id,
                                                       std::string customer_phone,
                                                       std::string customer_name);

}  // namespace tolvane::workspace
