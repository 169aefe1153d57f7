#pragma once

// The spare-parts stock's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// part_upsert {part}, part_delete {id}, parts_list_page {filters, page,
// pageSize}, parts_search {query, limit}.
std::span<const app::CommandRow> parts_commands();

}  // namespace tolvane::workspace
