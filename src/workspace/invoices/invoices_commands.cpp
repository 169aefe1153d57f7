/*
 * Declares the command table rows for invoices and proformas, each tying a command name to its
 * handler, argument names, forwarding kind and required right.
 */
#include "workspace/invoices/invoices_commands.h"

#include <array>

#include "workspace/invoices/invoice_lists.h"
#include "workspace/invoices/invoice_save.h"
#include "workspace/invoices/proforma_save.h"

namespace tolvane::workspace {

// The argument string follows the order of the handler's parameters, with `db` in the connection's
// place, so a changed signature needs its row changed too. Listing asks for the section's view
// right, saving and deleting for its edit right.
std::span<const app::CommandRow> invoices_commands() {
    using app::Section;
    // The invoices screen is the sales section's.
    static constexpr std::array rows{
        app::command<&factures_list_page>("factures_list_page", "db filters page pageSize",
                                          app::kForwardedRead, app::view_right(Section::sales)),
        app::command<&facture_upsert>("facture_upsert", "db facture", app::kForwardedWrite,
                                      app::edit_right(Section::sales)),
        app::command<&facture_delete>("facture_delete", "db id", app::kForwardedDeleteRefused,
                                      app::edit_right(Section::sales)),
        app::command<&proformas_list_page>("proformas_list_page", "db filters page pageSize",
                                           app::kForwardedRead, app::view_right(Section::proforma)),
        app::command<&proforma_upsert>("proforma_upsert", "db proforma", app::kForwardedWrite,
                                       app::edit_right(Section::proforma)),
        app::command<&proforma_delete>("proforma_delete", "db id", app::kForwardedDeleteRefused,
                                       app::edit_right(Section::proforma)),
    };
    // The returned span stays valid because `rows` is static and outlives the call.
    return rows;
}

}  // namespace tolvane::workspace
