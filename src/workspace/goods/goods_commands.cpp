/*
 * Ties the goods functions to their command names, argument names, forwarding kinds and access
 * rights in one table. Goods have no section of their own here: except for the search, reads ask
 * for the view right of the orders section and writes for its edit right.
 */
#include "workspace/goods/goods_commands.h"

#include <array>

#include "workspace/goods/goods.h"
#include "workspace/goods/goods_lists.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> goods_commands() {
    using app::Section;
    // Built at compile time and kept for the whole run, so the span returned below stays valid for
    // its holder.
    static constexpr std::array rows{
        app::command<&good_get>("good_get", "db id", app::kForwardedRead,
                                app::view_right(Section::orders)),
        app::command<&good_upsert>("good_upsert", "db good", app::kForwardedWrite,
                                   app::edit_right(Section::orders)),
        app::command<&good_delete>("good_delete", "db id", app::kForwardedDeleteRefused,
                                   app::edit_right(Section::orders)),
        app::command<&goods_list_page>("goods_list_page", "db filters page pageSize",
                                       app::kForwardedRead, app::view_right(Section::orders)),
        app::command<&goods_stats>("goods_stats", "db filters", app::kForwardedRead,
                                   app::view_right(Section::orders)),
        // Also the goods picker of the sales, documents and receipts
        // screens: no one section's right fits every caller.
        app::command<&goods_search>("goods_search", "db query limit", app::kForwardedRead,
                                    app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::workspace
