#pragma once

// The suggestion lists' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// ui_suggestions_get {}, ui_suggestions_set {key, items}.
std::span<const app::CommandRow> ui_suggestions_commands();

}  // namespace tolvane::workspace
