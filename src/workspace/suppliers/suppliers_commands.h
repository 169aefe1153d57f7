#pragma once

// The supplier register's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// supplier_upsert {supplier}, supplier_ensure {name, phone},
// supplier_delete {id}.
std::span<const app::CommandRow> suppliers_commands();

}  // namespace tolvane::workspace
