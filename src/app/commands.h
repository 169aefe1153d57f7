#pragma once

// The slices of the command table, one per business area, joined in one
// place so a new area adds one line here.

#include <vector>
#include <span>

#include "app/glue.h"

namespace tolvane::app {

// Start-up and command bridge: exit, dashboard window, demo data.
std::span<const CommandRow> app_commands();

std::vector<std::span<const CommandRow>> all_command_slices();

}  // namespace tolvane::app
