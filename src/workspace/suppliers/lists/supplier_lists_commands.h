#pragma once

// The suppliers list and search's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// suppliers_list_page {filters, page, pageSize}, suppliers_search {query,
// limit}.
std::span<const app::CommandRow> supplier_lists_commands();

}  // namespace tolvane::workspace
