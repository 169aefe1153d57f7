#pragma once

// The shop profile's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// store_profile_get {}, store_profile_save {profile}.
std::span<const app::CommandRow> shop_commands();

}  // namespace tolvane::workspace
