#pragma once

// The goods stock's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// good_get {id}, good_upsert {good}, good_delete {id}, goods_list_page
// {filters, page, pageSize}, goods_stats {filters}, goods_search {query,
// limit}.
std::span<const app::CommandRow> goods_commands();

}  // namespace tolvane::workspace
