/*
 * Provides the one-row command slice for paging through the audit log, under the settings
 * section's view right; the static array keeps the returned span valid.
 */
#include "workspace/audit/audit_commands.h"

#include <array>

#include "db/audit.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> audit_commands() {
    static constexpr std::array rows{
        app::command<&db::audit_log_list_page>("audit_log_list_page", "db page pageSize",
                                               app::kForwardedUnserved,
                                               app::view_right(app::Section::settings)),
    };
    return rows;
}

}  // namespace tolvane::workspace
