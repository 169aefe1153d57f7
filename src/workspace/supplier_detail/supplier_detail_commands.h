#pragma once

// The supplier month view's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// supplier_detail {supplierId, month}.
std::span<const app::CommandRow> supplier_detail_commands();

}  // namespace tolvane::workspace
