/*
 * Binds the sales functions to their command names, argument names, forwarding mode and required
 * right; the register's page needs only the view right, the commands that change sales the edit
 * right.
 */
#include "workspace/sales/sales_commands.h"

#include <array>

#include "workspace/sales/sale_edit.h"
#include "workspace/sales/sale_lists.h"
#include "workspace/sales/sale_ticket.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> sales_commands() {
    using app::Section;
    // The array must stay static because the returned span only points into it. The second text
    // names the arguments in the order of the handler's parameters, as in "db lines" for the
    // workspace and lines of `sale_ticket_commit`, so a change of signature has to be followed
    // here.
    static constexpr std::array rows{
        // The point-of-sale window and the register screen are one page,
        // under the register's section.
        app::command<&sale_ticket_commit>("sale_ticket_commit", "db lines", app::kForwardedWrite,
                                          app::edit_right(Section::sales_register)),
        app::command<&sale_upsert>("sale_upsert", "db sale", app::kForwardedWrite,
                                   app::edit_right(Section::sales_register)),
        app::command<&sale_ticket_set_customer>(
            "sale_ticket_set_customer", "db saleIds customerName customerPhone",
            app::kForwardedWrite, app::edit_right(Section::sales_register)),
        app::command<&sale_delete>("sale_delete", "db id", app::kForwardedDeleteRefused,
                                   app::edit_right(Section::sales_register)),
        app::command<&sales_register_list_page>("sales_register_list_page",
                                                "db filters page pageSize", app::kForwardedRead,
                                                app::view_right(Section::sales_register)),
    };
    return rows;
}

}  // namespace tolvane::workspace
