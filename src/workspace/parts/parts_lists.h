#pragma once

// Parts reads of more than one part: the paged, filtered list of the parts
// screen, the quick search of the pickers, and the count, newest and full
// reads of the workspace snapshot. Every part comes from the joined parts
// select list (with the supplier's name); the bodies only read and open no
// transaction.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/parts/parts_records.h"

namespace tolvane::workspace {

// `parts_list_page` {filters, page, pageSize}: the live parts matching the
// search words and the supplier, newest first, 1 to 100 a page.
Result<db::ListPage<PartItemDto>, CommandError> parts_list_page(db::Connection& connection,
                                                                PartsListFiltersDto filters,
                                                                std::int64_t page,
                                                                std::int64_t page_size);

// `parts_search` {query, limit}: the live parts matching every search word,
// newest first, 1 to 200 of them; no word gives an empty list.
Result<std::vector<PartItemDto>, CommandError> parts_search(db::Connection& connection,
                                                            std::string query, std::int64_t limit);

// ---------------------------------------------------------------------------
// Snapshot reads.

// The number of live parts.
Result<std::int64_t, CommandError> parts_count(db::Connection& connection);
// The newest live parts, at most `limit` (raised to 1).
Result<std::vector<PartItemDto>, CommandError> parts_recent(db::Connection& connection,
                                                            std::int64_t limit);
// Every live part, newest first.
Result<std::vector<PartItemDto>, CommandError> parts_all(db::Connection& connection);

// ---------------------------------------------------------------------------
// What a parts search looks in, folded and joined by single blanks: name,
// compatibility, type, location, code and supplier name (the supplier read
// whether or not it is deleted). The code is the trimmed barcode, or "pt-"
// and the id when the barcode is empty, NULL or "-".
// (The supplier through supplier_search_side.)
inline constexpr std::string_view kPartSearchColumns =
    "p.name, p.compatible_with, p.part_type, p.location, COALESCE(NULLIF(NULLIF(trim(p.barcode), "
    "''), '-'), 'pt-' || CAST(p.id AS TEXT))";

}  // namespace tolvane::workspace
