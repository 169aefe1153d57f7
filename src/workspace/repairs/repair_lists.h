#pragma once

// The repair list: the scan of the light rows that the list and the
// statistics share, the paged list, and the two read commands (the page and
// the lookup by id).
//
// The list reads in two steps: the light row of every live repair, newest
// first, filtered in memory, then the full rows of the one requested page.
// It is the one list of the program that is not built on the list toolkit
// of `db/list_page.h` (see `repair_scan_light_rows`).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_filters.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Light rows.

// The light row of a live repair with, for the statistics, its
// status-change day.
struct RepairLightRow {
    RepairFilterRow row;
    // Empty unless read with the status-change day.
    std::string status_day;
};

// Every live repair's light row, newest first, handed to `visit` one at a
// time in one record that the next row overwrites: the id, the texts of
// `columns` (the others stay empty) and COALESCE(estimated_duration_days,
// 0); with `with_status_day` also the status-change day (the statistics'
// read). NULL `employee` and `barcode` read as empty; NULL (or a blob) in
// the other texts is a read failure, whether or not `columns` holds them.
// The first failure ends the scan and is its result; the rows before it
// have been visited, so a caller drops what it gathered when the scan fails.
db::DbStatus repair_scan_light_rows(db::Connection& connection, bool with_status_day,
                                    const RepairLightColumns& columns,
                                    const std::function<void(const RepairLightRow&)>& visit);

// Whether a live repair is one that the light read refuses (a text column
// holding a number, a blob or a NULL that does not read as empty, an
// estimated duration that is not a whole number; db/schema.h). The counts
// taken in the engine for the empty filters ask it first and leave a shop
// with such a row to `repair_scan_light_rows`, so that the read fails with
// the reader's own message. Such rows are listed by an index of their own,
// so the answer costs a lookup, not a pass over every repair (a file
// without the index gets the same answer from a pass).
db::DbResult<bool> repair_light_row_refused(db::Connection& connection);

// How the list and the statistics read empty filters: counted in the engine
// (the commands' way), or by the scan of the light rows that filtered views
// take (the reference the engine's counts are held to).
enum class RepairEmptyFilters { InEngine, Scan };

// The page of the list: the matching live repairs, newest first, and their
// number. The paid map is the caller's (built only for `unpaidOnly`).
// With empty filters every live repair matches: the engine counts them and
// picks the page's ids over the live-row index, unless a live row is one
// the light read refuses, when the scan runs and fails as it would.
db::DbResult<db::ListPage<RepairDto>> repair_list_page_on(
    db::Connection& connection, const RepairListFiltersDto& filters, const RepairPaidTotals& paid,
    std::int64_t page, std::int64_t page_size,
    RepairEmptyFilters empty = RepairEmptyFilters::InEngine);

// ---------------------------------------------------------------------------
// Command bodies.

// The paged, filtered list: at most 100 records a page, newest first, and
// the number of matching live repairs; a page past the last is empty with
// the full count.
Result<db::ListPage<RepairDto>, CommandError> repair_list_page(db::Connection& connection,
                                                               RepairListFiltersDto filters,
                                                               std::int64_t page,
                                                               std::int64_t page_size);

// The live repair of that id, or null when there is none; any other
// database failure is the command's failure.
Result<std::optional<RepairDto>, CommandError> repair_get_by_id(db::Connection& connection,
                                                                std::int64_t id);

}  // namespace tolvane::workspace
