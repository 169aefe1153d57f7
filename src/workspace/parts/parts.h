#pragma once

// The spare-parts stock, one row of `parts` per part: the commands that
// record, edit and withdraw a part, the paged list and the quick search,
// and the operations that the goods receipts (insert, restock) and the
// workspace snapshot (count, newest, all) call on their own connection.
// The records are in parts_records.h.
//
// An edit runs under the part's row version in one write transaction: its
// main update, its quantity (absolute, or by difference from the quantity
// the screen started from), its audit entry and the read-back of the reply.
// A quantity that would leave the 64-bit range is refused and nothing is
// stored.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/parts/parts_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Messages.

// An edit whose row version no longer matches a live part.
inline constexpr std::string_view kPartConflict =
    "Cette pièce a été modifiée par un autre poste. Rechargez la liste puis réessayez.";
// An edit or delete of a part that is missing or deleted.
inline constexpr std::string_view kPartNotFound = "Part not found";
// A restock of a part that is missing or deleted.
inline constexpr std::string_view kPartRestockNotFound =
    "Pièce introuvable pour réapprovisionnement.";

// ---------------------------------------------------------------------------
// Operations on the caller's connection, inside whatever transaction it
// holds.

// The live part of that id, without its supplier name; "Query returned no
// rows" when there is none.
Result<PartItemDto, CommandError> part_get_row(db::Connection& connection, std::int64_t id);

// Inserts the part (name, type and location trimmed; compatibility and
// barcode trimmed, "-" when empty; quantity, prices and supplier raised to
// 0) and gives its new id. No audit entry.
Result<std::int64_t, CommandError> part_insert(db::Connection& connection, const PartItemDto& part);

// Adds `quantity` (0 when negative) to a live part, sets its supplier when
// `supplier_id` is above 0, and fills a buy or sell price that is 0 or less
// with a given price above 0. The row version stays; no audit entry. A part
// that is missing or deleted gives `kPartRestockNotFound`, a stock that
// would leave the 64-bit range `kStockQuantityOutOfRange`.
Status<CommandError> part_restock(db::Connection& connection, std::int64_t id,
                                  std::int64_t quantity, std::int64_t supplier_id, double buy_price,
                                  double sell_price);

// ---------------------------------------------------------------------------
// Commands.

// `part_upsert` {part}: id 0 or less inserts; any other id edits the live
// part of that row version. The part as stored is the reply.
Result<PartItemDto, CommandError> part_upsert(db::Connection& connection, PartItemDto part);

// `part_delete` {id}: stamps the live part deleted and audits it.
Status<CommandError> part_delete(db::Connection& connection, std::int64_t id);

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
