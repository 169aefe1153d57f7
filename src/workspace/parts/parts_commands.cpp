/*
 * Binds the parts handlers to the names they are called by, each row pairing a handler with its
 * argument names, its forwarding mode and the right it demands.
 */
#include "workspace/parts/parts_commands.h"

#include <array>

#include "workspace/parts/parts.h"
#include "workspace/parts/parts_lists.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> parts_commands() {
    using app::Section;
    // Static storage is required: the returned span only points at these rows, and a plain local
    // array would be gone once the function returns.
    static constexpr std::array rows{
        app::command<&part_upsert>("part_upsert", "db part", app::kForwardedWrite,
                                   app::edit_right(Section::parts)),
        app::command<&part_delete>("part_delete", "db id", app::kForwardedDeleteRefused,
                                   app::edit_right(Section::parts)),
        app::command<&parts_list_page>("parts_list_page", "db filters page pageSize",
                                       app::kForwardedRead, app::view_right(Section::parts)),
        // The part pickers of the repair, sale and document screens search
        // too, beside the parts screen.
        app::command<&parts_search>("parts_search", "db query limit", app::kForwardedRead,
                                    app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::workspace
