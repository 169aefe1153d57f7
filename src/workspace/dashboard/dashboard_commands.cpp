#include "workspace/dashboard/dashboard_commands.h"

#include <array>

#include "workspace/dashboard/rollups.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> dashboard_commands() {
    using app::Section;
    static constexpr std::array rows{
        // The frame refreshes the home figures on every change of section;
        // the home screen shows them.
        app::command<&dashboard_rollups_load>("dashboard_rollups_load", "db", app::kForwardedRead,
                                              app::view_right(Section::home)),
    };
    return rows;
}

}  // namespace tolvane::workspace
