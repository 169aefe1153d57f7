/*
 * Gathers the command slices of the business areas and builds the program's single lookup table
 * from them. The first call of command_table collects the slices, has CommandTable::build check
 * and join them, and keeps the result for the life of the process. The table stores the addresses
 * of rows rather than copies, so the arrays behind the slices have to outlive it.
 */
#include "app/commands.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "app/dashboard_window.h"
#include "app/demo_data.h"
#include "app/dispatcher.h"
#include "app/pdf_export.h"
#include "app/shutdown.h"
#include "lan/network_commands.h"
#include "safety/backup_commands.h"
#include "updater/update_commands.h"
#include "workspace/accounts/accounts_commands.h"
#include "workspace/attendance/attendance_commands.h"
#include "workspace/audit/audit_commands.h"
#include "workspace/cash/cash_commands.h"
#include "workspace/customers/customers_commands.h"
#include "workspace/dashboard/dashboard_commands.h"
#include "workspace/debts/debt_commands.h"
#include "workspace/delivery_notes/delivery_notes_commands.h"
#include "workspace/goods/goods_commands.h"
#include "workspace/invoices/invoices_commands.h"
#include "workspace/parts/parts_commands.h"
#include "workspace/purchase_orders/purchase_orders_commands.h"
#include "workspace/receipts/receipts_commands.h"
#include "workspace/repairs/repair_commands.h"
#include "workspace/sales/sales_commands.h"
#include "workspace/shop/shop_commands.h"
#include "workspace/snapshot/snapshot_commands.h"
#include "workspace/staff/staff_commands.h"
#include "workspace/supplier_detail/supplier_detail_commands.h"
#include "workspace/suppliers/lists/supplier_lists_commands.h"
#include "workspace/suppliers/suppliers_commands.h"
#include "workspace/ui_suggestions/ui_suggestions_commands.h"

namespace tolvane::app {

// The array is static because the returned span, and later the table, point into it; a local array
// would leave both dangling. Each key string has one word per body parameter, including those the
// glue supplies: "app window" matches the two parameters of open_dashboard_window, and a different
// count makes the table build fail.
std::span<const CommandRow> app_commands() {
    static constexpr std::array rows{
        command<&exit_app>("exit_app", "app", kStationBound, kAnyPage),
        command<&open_dashboard_window>("open_dashboard_window", "app window", kStationBound,
                                        kAnyPage),
        command<&samplefill_arabic_locale>("samplefill_arabic_locale", "app", kStationBound,
                                           kAnyPage),
    };
    return rows;
}

// The order here becomes the order of CommandTable::rows and so of the JSON dump; lookup by name
// doesn't depend on it. Listing a slice with rows twice makes the build fail on its first repeated
// name.
std::vector<std::span<const CommandRow>> all_command_slices() {
    return {app_commands(),
            workspace::snapshot_commands(),
            workspace::audit_commands(),
            workspace::accounts_commands(),
            workspace::suppliers_commands(),
            workspace::purchase_orders_commands(),
            workspace::cash_commands(),
            workspace::goods_commands(),
            workspace::parts_commands(),
            workspace::debts_commands(),
            workspace::supplier_lists_commands(),
            workspace::sales_commands(),
            workspace::repairs_commands(),
            workspace::staff_commands(),
            workspace::customers_commands(),
            workspace::invoices_commands(),
            workspace::supplier_detail_commands(),
            workspace::delivery_notes_commands(),
            workspace::receipts_commands(),
            workspace::ui_suggestions_commands(),
            workspace::shop_commands(),
            workspace::attendance_commands(),
            workspace::dashboard_commands(),
            lan::network_commands(),
            safety::backup_commands(),
            updater::updater_commands(),
            pdf_export_commands()};
}

// The static local is initialised by the first caller, and C++ makes concurrent first callers wait
// for it. Later calls return the same table without building again.
const CommandTable& command_table() {
    static const CommandTable table = [] {
        // The vector of spans is a temporary and is gone after this statement. That does no harm,
        // because the table keeps pointers to the rows themselves and not to the spans.
        auto built = CommandTable::build(all_command_slices());
        if (!built) {
            // A broken table is a build fault: stop before any window opens.
            std::fprintf(stderr, "%s\n", built.error().message.c_str());
            std::abort();
        }
        // Moving the table out leaves its row pointers valid, since the rows live outside it.
        return std::move(built).value();
    }();
    return table;
}

}  // namespace tolvane::app
