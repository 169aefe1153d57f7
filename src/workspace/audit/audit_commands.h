#pragma once

// The workspace database's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// audit_log_list_page {page, pageSize}.
std::span<const app::CommandRow> audit_commands();

}  // namespace tolvane::workspace
