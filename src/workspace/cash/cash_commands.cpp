#include "workspace/cash/cash_commands.h"

#include <array>

#include "workspace/cash/manual_cash.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> cash_commands() {
    using app::Section;
    static constexpr std::array rows{
        app::command<&manual_cash_insert>("manual_cash_insert", "db entry", app::kForwardedWrite,
                                          app::edit_right(Section::cash)),
        app::command<&manual_cash_delete>("manual_cash_delete", "db id",
                                          app::kForwardedDeleteRefused,
                                          app::edit_right(Section::cash)),
    };
    return rows;
}

}  // namespace tolvane::workspace
