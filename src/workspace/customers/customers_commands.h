#pragma once

// The customers' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// customers_list_page {filters, page, pageSize}, customers_stats {filters},
// customer_history {groupId, customerPhone, customerName}, the register's
// customer_ensure {name, phone}, customers_directory_search {query, limit}
// and customers_simple_list_page {filters, page, pageSize}, and the
// rename customer_update_aggregate {groupId, previousPhone, previousName,
// name, phone}.
std::span<const app::CommandRow> customers_commands();

}  // namespace tolvane::workspace
