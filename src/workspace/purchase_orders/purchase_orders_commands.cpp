/*
 * Binds the three purchase order commands to their handlers in one constant table, each row giving
 * argument names, a forwarding constant and the right required. Listing asks for the view right,
 * saving and deleting for the edit right.
 */
#include "workspace/purchase_orders/purchase_orders_commands.h"

#include <array>

#include "workspace/purchase_orders/purchase_orders.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> purchase_orders_commands() {
    using app::Section;
    // Must stay static, because the returned span points into this array. The argument words in
    // each row follow the handler's parameter order.
    static constexpr std::array rows{
        app::command<&purchase_orders_list_page>(
            "purchase_orders_list_page", "db filters page pageSize", app::kForwardedRead,
            app::view_right(Section::purchase_orders)),
        // Opens the workspace on demand, after the record's checks.
        app::command<&purchase_order_upsert>("purchase_order_upsert", "db purchaseOrder",
                                             app::kForwardedWrite,
                                             app::edit_right(Section::purchase_orders)),
        app::command<&purchase_order_delete>("purchase_order_delete", "db id",
                                             app::kForwardedDeleteRefused,
                                             app::edit_right(Section::purchase_orders)),
    };
    return rows;
}

}  // namespace tolvane::workspace
