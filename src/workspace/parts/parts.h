#pragma once

// The spare-parts stock, one row of `parts` per part: the commands that
// record, edit and withdraw a part, and the operations that the goods
// receipts (insert, restock) call on their own connection. The paged list,
// the quick search and the snapshot reads are in parts_lists.h, the records
// in parts_records.h, the stock that other areas move in parts_stock.h; the
// stock writes themselves are shared with goods (goods/stock_writes.h).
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

}  // namespace tolvane::workspace
