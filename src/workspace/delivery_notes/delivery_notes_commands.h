#pragma once

// The delivery notes' slice of the command table.

#include <span>

#include "app/glue.h"

namespace tolvane::workspace {

// delivery_notes_list_page {filters, page, pageSize}, delivery_note_upsert
// {deliveryNote}, delivery_note_delete {id}.
std::span<const app::CommandRow> delivery_notes_commands();

}  // namespace tolvane::workspace
