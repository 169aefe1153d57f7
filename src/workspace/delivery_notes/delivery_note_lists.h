#pragma once

// The delivery note list: one page of live notes, newest (the highest id)
// first. The search, trimmed and lower-cased (Unicode), is found in the
// number, the client's name or the reference of the related document
// (lower-cased by SQL, ASCII letters only); the status filter, trimmed,
// keeps the notes whose status equals it in any letter case, unless it is
// empty or exactly "all". Page size held to 1..100, a page below 2 read as
// 1; an offset past the end gives no rows and the full count. The count and
// the page are two statements. The items text and the stock flag are not
// read, so a malformed items text never fails the list.

#include <cstdint>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/delivery_notes/delivery_note_records.h"

namespace tolvane::workspace {

// Command `delivery_notes_list_page` {filters, page, pageSize}.
Result<db::ListPage<DeliveryNoteRowDto>, CommandError> delivery_notes_list_page(
    db::Connection& connection, DeliveryNotesListFiltersDto filters, std::int64_t page,
    std::int64_t page_size);

}  // namespace tolvane::workspace
