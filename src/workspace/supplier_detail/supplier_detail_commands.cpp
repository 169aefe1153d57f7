#include "workspace/supplier_detail/supplier_detail_commands.h"

#include <array>

#include "workspace/supplier_detail/supplier_detail.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> supplier_detail_commands() {
    using app::Section;
    static constexpr std::array rows{
        // `month` may be null or left out: the current month.
        app::command<&supplier_detail>("supplier_detail", "db supplierId month",
                                       app::kForwardedRead, app::view_right(Section::suppliers)),
    };
    return rows;
}

}  // namespace tolvane::workspace
