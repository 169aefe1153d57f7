/*
 * Builds the table that ties each repair command's name to the function that runs it. A row also
 * gives the names of the arguments, how the command is treated between stations, and the right it
 * needs. The reads ask for the view right on repairs, except the payment totals, which are open to
 * any page; the writes ask for the edit right. The handlers themselves are defined elsewhere.
 */
#include "workspace/repairs/repair_commands.h"

#include <array>

#include "workspace/repairs/repair_payments.h"
#include "workspace/repairs/repair_save.h"
#include "workspace/repairs/repair_status.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> repairs_commands() {
    using app::Section;
    // Static, because the function returns a span over these rows: a local array would be gone by
    // the time the caller read it. The array's size follows from its rows, so a new command needs
    // only a new row. Deleting a repair has a different forwarding mode from deleting one of its
    // payments, which is an ordinary forwarded write.
    static constexpr std::array rows{
        app::command<&repair_list_page>("repair_list_page", "db filters page pageSize",
                                        app::kForwardedRead, app::view_right(Section::repairs)),
        app::command<&repair_stats>("repair_stats", "db filters", app::kForwardedRead,
                                    app::view_right(Section::repairs)),
        // The frame reads the paid map with every workspace load, whatever
        // section is open.
        app::command<&repair_payment_totals_list>("repair_payment_totals_list", "db",
                                                  app::kForwardedRead, app::kAnyPage),
        // Only the status change's fallback reads one repair back.
        app::command<&repair_get_by_id>("repair_get_by_id", "db id", app::kForwardedRead,
                                        app::view_right(Section::repairs)),
        app::command<&repair_upsert>("repair_upsert", "db repair", app::kForwardedWrite,
                                     app::edit_right(Section::repairs)),
        app::command<&repair_status_update>("repair_status_update", "db id status",
                                            app::kForwardedWrite,
                                            app::edit_right(Section::repairs)),
        app::command<&repair_delete>("repair_delete", "db id", app::kForwardedDeleteRefused,
                                     app::edit_right(Section::repairs)),
        app::command<&repair_payment_add>("repair_payment_add", "db payload", app::kForwardedWrite,
                                          app::edit_right(Section::repairs)),
        app::command<&repair_payment_update>("repair_payment_update", "db payload",
                                             app::kForwardedWrite,
                                             app::edit_right(Section::repairs)),
        app::command<&repair_payment_delete>("repair_payment_delete", "db id", app::kForwardedWrite,
                                             app::edit_right(Section::repairs)),
    };
    return rows;
}

}  // namespace tolvane::workspace
