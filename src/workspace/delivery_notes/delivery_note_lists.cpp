/*
 * Turns the list's filters and page numbers into conditions and a row window, then hands both to
 * the shared list query over `delivery_notes`.
 */
#include "workspace/delivery_notes/delivery_note_lists.h"

#include "db/rows.h"

namespace tolvane::workspace {

namespace {

constexpr db::ListQuery kDeliveryNotesListQuery{.from = "delivery_notes"};

}  // namespace

Result<db::ListPage<DeliveryNoteRowDto>, CommandError> delivery_notes_list_page(
    db::Connection& connection, DeliveryNotesListFiltersDto filters, std::int64_t page,
    std::int64_t page_size) {
    // Starting from the live rows keeps withdrawn notes out of the list, whatever the filters
    // hold.
    db::ListConditions where = db::ListConditions::live_rows();
    where.add_search(filters.search, {"numero", "client", "ref_document"});
    where.add_status(filters.status);
    return db::query_list_page<DeliveryNoteRowDto>(connection, kDeliveryNotesListQuery, where,
                                                   db::page_window(page, page_size));
}

}  // namespace tolvane::workspace
