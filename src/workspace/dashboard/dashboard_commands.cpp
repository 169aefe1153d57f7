#include "workspace/dashboard/dashboard_commands.h"

#include <array>

#include "workspace/dashboard/period_cash_stats.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> dashboard_commands() {
    constexpr app::Right view = app::view_right(app::Section::home);
    static constexpr std::array rows{
        app::command<&home_period_cash_stats_load>("home_period_cash_stats_load",
                                                   "db dateFrom dateTo", app::kForwardedRead, view),
    };
    return rows;
}

}  // namespace tolvane::workspace
