#pragma once

// The workspace snapshot's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// db_workspace_load {}.
std::span<const app::CommandRow> snapshot_commands();

}  // namespace tolvane::workspace
