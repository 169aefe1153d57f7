#include "workspace/audit/audit_commands.h"

#include <array>

#include "db/audit.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> audit_commands() {
    static constexpr std::array rows{
        app::command<&db::audit_log_list_page>("audit_log_list_page", "page pageSize"),
    };
    return rows;
}

}  // namespace tolvane::workspace
