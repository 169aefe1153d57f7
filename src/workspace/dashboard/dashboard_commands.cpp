#include "workspace/dashboard/dashboard_commands.h"

#include <array>

#include "workspace/dashboard/period_cash_stats.h"
#include "workspace/dashboard/rollups.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> dashboard_commands() {
    constexpr app::Right view = app::view_right(app::Section::home);
    static constexpr std::array rows{
        app::command<&home_period_cash_stats_load>("home_period_cash_stats_load",
                                                   "db dateFrom dateTo", app::kForwardedRead, view),
        // The frame refreshes the home figures on every change of section;
        // the home screen shows them.
        app::command<&dashboard_rollups_load>("dashboard_rollups_load", "db", app::kForwardedRead,
                                              view),
    };
    return rows;
}

}  // namespace tolvane::workspace
