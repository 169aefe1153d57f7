#include "workspace/dashboard/dashboard_commands.h"

#include <array>

#include "workspace/dashboard/notifications.h"
#include "workspace/dashboard/period_cash_stats.h"
#include "workspace/dashboard/rollups.h"
#include "workspace/dashboard/strategy_report.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> dashboard_commands() {
    constexpr app::Right view = app::view_right(app::Section::home);
    static constexpr std::array rows{
        app::command<&home_period_cash_stats_load>("home_period_cash_stats_load",
                                                   "db dateFrom dateTo", app::kForwardedRead, view),
        // The frame loads the report beside the workspace at every reload;
        // the home section's strategy page shows it.
        app::command<&strategy_report_snapshot>("strategy_report_snapshot", "db lang",
                                                app::kForwardedRead, view),
        // The frame refreshes the home figures on every change of section;
        // the home screen shows them.
        app::command<&dashboard_rollups_load>("dashboard_rollups_load", "db", app::kForwardedRead,
                                              view),
        // The bell of the frame's header asks for it every minute, whatever
        // the operator may see; the bell itself keeps the alerts of the
        // sections the operator may view.
        app::command<&notifications_snapshot>("notifications_snapshot", "db", app::kForwardedRead,
                                              app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::workspace
