#pragma once

// The manual cash movements' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// manual_cash_insert {entry}, manual_cash_delete {id}.
std::span<const app::CommandRow> cash_commands();

}  // namespace tolvane::workspace
