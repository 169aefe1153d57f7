#include "workspace/ui_suggestions/ui_suggestions_commands.h"

#include <array>

#include "workspace/ui_suggestions/ui_suggestions.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> ui_suggestions_commands() {
    // The lists serve fields of many screens (repairs, goods, cash, the
    // payment picker of every payment dialog), so no one section's right
    // is asked; the LAN server runs both for a client station as reads.
    static constexpr std::array rows{
        app::command<&ui_suggestions_get>("ui_suggestions_get", "db", app::kForwardedRead,
                                          app::kAnyPage),
        // Opens the workspace on demand, after the checks of the name and size.
        app::command<&ui_suggestions_set>("ui_suggestions_set", "db key items", app::kForwardedRead,
                                          app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::workspace
