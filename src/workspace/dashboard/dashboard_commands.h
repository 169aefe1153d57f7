#pragma once

// The dashboard area's slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// home_period_cash_stats_load {dateFrom, dateTo}, dashboard_rollups_load {}.
std::span<const app::CommandRow> dashboard_commands();

}  // namespace tolvane::workspace
