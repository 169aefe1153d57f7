/*
 * Binds the cash functions to their command names, argument names, forwarding mode and required
 * right. The commands that change data ask for the cash section's edit right, the cashbook listing
 * for its view right, and the drawer state for neither. Where the argument list begins with "db",
 * the function takes a connection as its first parameter.
 */
#include "workspace/cash/cash_commands.h"

#include <array>

#include "workspace/cash/cash_register.h"
#include "workspace/cash/cashbook.h"
#include "workspace/cash/manual_cash.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> cash_commands() {
    using app::Section;
    // Static storage is required: the function returns a span over these rows, which would dangle
    // if the array were an ordinary local. The array's size follows from the rows, so adding a
    // command needs no count to be updated.
    static constexpr std::array rows{
        app::command<&manual_cash_insert>("manual_cash_insert", "db entry", app::kForwardedWrite,
                                          app::edit_right(Section::cash)),
        app::command<&manual_cash_delete>("manual_cash_delete", "db id",
                                          app::kForwardedDeleteRefused,
                                          app::edit_right(Section::cash)),
        app::command<&cashbook_list_page>("cashbook_list_page", "db filters page pageSize",
                                          app::kForwardedRead, app::view_right(Section::cash)),
        // Also the point-of-sale window's drawer balance and the
        // notifications: no one section's right fits every caller.
        app::command<&cash_register_get>("cash_register_get", "db", app::kForwardedRead,
                                         app::kAnyPage),
        app::command<&cash_register_open_session>("cash_register_open_session",
                                                  "db physicalCountedDzd", app::kForwardedWrite,
                                                  app::edit_right(Section::cash)),
        app::command<&cash_register_reconcile>("cash_register_reconcile", "db physicalCountedDzd",
                                               app::kForwardedWrite,
                                               app::edit_right(Section::cash)),
        // Opens its own connection: the backup after the close reads the
        // file once that connection is closed.
        app::command<&cash_register_close_session>(
            "cash_register_close_session", "physicalCountedDzd syncBooks", app::kForwardedWrite,
            app::edit_right(Section::cash)),
    };
    return rows;
}

}  // namespace tolvane::workspace
