/*
 * Binds the customers' command names to the functions that run them, with each one's argument
 * names, read or write kind and required right. The table is a compile-time constant handed out as
 * a span, so no table is built at call time.
 */
#include "workspace/customers/customers_commands.h"

#include <array>

#include "workspace/customers/customer_history.h"
#include "workspace/customers/customer_lists.h"
#include "workspace/customers/customer_register.h"
#include "workspace/customers/customer_rename.h"

namespace tolvane::workspace {

// The argument words follow the parameter order of the function: "db name phone" stands for the
// workspace, the name and the phone of `customer_ensure`. Reordering the parameters means
// reordering the words too.
std::span<const app::CommandRow> customers_commands() {
    using app::Section;
    static constexpr std::array rows{
        app::command<&customers_list_page>("customers_list_page", "db filters page pageSize",
                                           app::kForwardedRead,
                                           app::view_right(Section::customers)),
        app::command<&customers_stats>("customers_stats", "db filters", app::kForwardedRead,
                                       app::view_right(Section::customers)),
        app::command<&customer_history>("customer_history", "db groupId customerPhone customerName",
                                        app::kForwardedRead, app::view_right(Section::customers)),
        // The customers screen, the repair form after a save and the point
        // of sale record customers; the pickers of the documents and of the
        // point of sale search them.
        app::command<&customer_ensure>("customer_ensure", "db name phone", app::kForwardedWrite,
                                       app::kAnyPage),
        app::command<&customers_directory_search>("customers_directory_search", "db query limit",
                                                  app::kForwardedRead, app::kAnyPage),
        app::command<&customers_simple_list_page>("customers_simple_list_page",
                                                  "db filters page pageSize", app::kForwardedRead,
                                                  app::kAnyPage),
        app::command<&customer_update_aggregate>(
            "customer_update_aggregate", "db groupId previousPhone previousName name phone",
            app::kForwardedWrite, app::edit_right(Section::customers)),
    };
    // Static storage keeps the span valid after the return; a plain local array would leave it
    // dangling.
    return rows;
}

}  // namespace tolvane::workspace
