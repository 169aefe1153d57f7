/*
 * Binds each debts command name to its handler, the names of its arguments, a forwarding kind and
 * the right it asks for. Nothing runs here: the handlers come from the included headers, and the
 * table is only handed out for the caller to read. Reads ask for a view right and writes for the
 * edit right on debts; the two supplier figures belong to the suppliers section instead.
 */
#include "workspace/debts/debt_commands.h"

#include <array>

#include "workspace/debts/debt_aggregate.h"
#include "workspace/debts/debt_lists.h"
#include "workspace/debts/debt_payments.h"
#include "workspace/debts/debt_save.h"
#include "workspace/debts/supplier_payables.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> debts_commands() {
    using app::Section;
    // The argument names stand in the order of the handler's parameters: "db filters" matches the
    // connection and the filters of `debts_aggregate_for_filters`. A changed signature needs its
    // text changed too.
    static constexpr std::array rows{
        app::command<&debts_list_page>("debts_list_page", "db filters page pageSize",
                                       app::kForwardedRead, app::view_right(Section::debts)),
        app::command<&debts_aggregate_for_filters>("debts_aggregate_for_filters", "db filters",
                                                   app::kForwardedRead,
                                                   app::view_right(Section::debts)),
        app::command<&debt_upsert>("debt_upsert", "db debt", app::kForwardedWrite,
                                   app::edit_right(Section::debts)),
        app::command<&debt_delete>("debt_delete", "db id", app::kForwardedDeleteRefused,
                                   app::edit_right(Section::debts)),
        app::command<&customer_debt_pay>("customer_debt_pay", "db payload", app::kForwardedWrite,
                                         app::edit_right(Section::debts)),
        // The debts screen pays a supplier's debt, the suppliers screen a
        // supplier.
        app::command<&supplier_debt_pay>("supplier_debt_pay", "db payload", app::kForwardedWrite,
                                         app::edit_right(Section::debts)),
        app::command<&suppliers_payable_total>("suppliers_payable_total", "db", app::kForwardedRead,
                                               app::view_right(Section::suppliers)),
        app::command<&suppliers_outstanding_debts>("suppliers_outstanding_debts", "db",
                                                   app::kForwardedRead,
                                                   app::view_right(Section::suppliers)),
    };
    // The span only points at the array, which stays valid after the return because it is static.
    return rows;
}

}  // namespace tolvane::workspace
