#include "workspace/snapshot/snapshot_commands.h"

#include <array>

#include "workspace/snapshot/workspace_snapshot.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> snapshot_commands() {
    static constexpr std::array rows{
        // The frame's first load and every refresh, whatever sections the
        // operator may open; it reads no argument.
        app::command<&db_workspace_load>("db_workspace_load", "db", app::kForwardedRead,
                                         app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::workspace
