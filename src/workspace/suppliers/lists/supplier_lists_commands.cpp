#include "workspace/suppliers/lists/supplier_lists_commands.h"

#include <array>

#include "workspace/suppliers/lists/supplier_lists.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> supplier_lists_commands() {
    static constexpr std::array rows{
        // The suppliers screen, and also the supplier pickers of the
        // purchase order, receipt and stock screens (page 1 while the
        // picker's term is blank, the search once a term is typed): no one
        // section's right fits every caller.
        app::command<&suppliers_list_page>("suppliers_list_page", "db filters page pageSize",
                                           app::kForwardedRead, app::kAnyPage),
        app::command<&suppliers_search>("suppliers_search", "db query limit", app::kForwardedRead,
                                        app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::workspace
