/*
 * Ties the delivery note list, save and delete functions to their command names, argument names,
 * forwarding kinds and access rights in one table. Listing asks for the view right of the delivery
 * notes section, while saving and deleting both ask for its edit right.
 */
#include "workspace/delivery_notes/delivery_notes_commands.h"

#include <array>

#include "workspace/delivery_notes/delivery_note_lists.h"
#include "workspace/delivery_notes/delivery_note_save.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> delivery_notes_commands() {
    using app::Section;
    // Static storage keeps the rows alive after the call, which the returned span relies on.
    static constexpr std::array rows{
        app::command<&delivery_notes_list_page>("delivery_notes_list_page",
                                                "db filters page pageSize", app::kForwardedRead,
                                                app::view_right(Section::delivery_notes)),
        app::command<&delivery_note_upsert>("delivery_note_upsert", "db deliveryNote",
                                            app::kForwardedWrite,
                                            app::edit_right(Section::delivery_notes)),
        app::command<&delivery_note_delete>("delivery_note_delete", "db id",
                                            app::kForwardedDeleteRefused,
                                            app::edit_right(Section::delivery_notes)),
    };
    return rows;
}

}  // namespace tolvane::workspace
