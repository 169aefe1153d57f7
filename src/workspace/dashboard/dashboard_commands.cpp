#include "workspace/dashboard/dashboard_commands.h"

#include <array>

#include "workspace/dashboard/strategy_report.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> dashboard_commands() {
    using app::Section;
    static constexpr std::array rows{
        // The frame loads the report beside the workspace at every reload;
        // the home section's strategy page shows it.
        app::command<&strategy_report_snapshot>("strategy_report_snapshot", "db lang",
                                                app::kForwardedRead,
                                                app::view_right(Section::home)),
    };
    return rows;
}

}  // namespace tolvane::workspace
