#include "workspace/customers/customers_commands.h"

#include <array>

#include "workspace/customers/customer_lists.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> customers_commands() {
    using app::Section;
    static constexpr std::array rows{
        app::command<&customers_list_page>("customers_list_page", "db filters page pageSize",
                                           app::kForwardedRead,
                                           app::view_right(Section::customers)),
        app::command<&customers_stats>("customers_stats", "db filters", app::kForwardedRead,
                                       app::view_right(Section::customers)),
    };
    return rows;
}

}  // namespace tolvane::workspace
