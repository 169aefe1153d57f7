/*
 * Binds the supplier write functions to their command names, argument names, forwarding mode and
 * required right, which is the suppliers edit right for each.
 */
#include "workspace/suppliers/suppliers_commands.h"

#include <array>

#include "workspace/suppliers/suppliers.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> suppliers_commands() {
    using app::Section;
    // Static storage is required: the returned span only points at these rows, and a plain local
    // array would be gone once the call returns.
    static constexpr std::array rows{
        // Opens the workspace on demand, after refusing a blank name.
        app::command<&supplier_upsert>("supplier_upsert", "db supplier", app::kForwardedWrite,
                                       app::edit_right(Section::suppliers)),
        app::command<&supplier_ensure>("supplier_ensure", "db name phone", app::kForwardedWrite,
                                       app::edit_right(Section::suppliers)),
        app::command<&supplier_delete>("supplier_delete", "db id", app::kForwardedDeleteRefused,
                                       app::edit_right(Section::suppliers)),
    };
    return rows;
}

}  // namespace tolvane::workspace
