#pragma once

// Goods writes: the one-good read, the insert, the edit under its row
// version, the withdrawal, and the restock of a goods receipt. The
// commands take the command's own connection from the glue; `good_insert`,
// `good_restock` and `good_get_row` work inside whatever transaction their
// caller holds and open none of their own.
//
// Every stored row obeys the two stock rules of stock_rules.h: its
// category goes through `goods_category_normalize`, its status word is
// `good_status_for_quantity` of the stock it holds after the write.

#include <cstdint>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/goods/goods_records.h"
#include "workspace/goods/stock_rules.h"
#include "workspace/goods/stock_writes.h"

namespace tolvane::workspace {

inline constexpr std::string_view kGoodConflict =
    "Cette marchandise a été modifiée par un autre poste. Rechargez la liste puis réessayez.";
inline constexpr std::string_view kGoodNotFound = "Good not found";
inline constexpr std::string_view kGoodRestockNotFound =
    "Produit introuvable pour réapprovisionnement.";

// The goods table as the shared stock writes see it: its status word
// follows the stock.
inline constexpr StockTable kGoodsStock{"goods", kGoodRestockNotFound, &good_status_for_quantity};
// The refusals of a sale line that takes its quantity from a good.
inline constexpr SaleStockRefusals kGoodSaleRefusals{"Source good not found",
                                                     "Insufficient stock for selected product"};

// The live good of that id by the single-good select list (no supplier
// name). No row is the layer's "Query returned no rows".
db::DbResult<GoodsItemDto> good_get_row(db::Connection& connection, std::int64_t id);

// Inserts one good: texts trimmed, category normalised, quantity, prices
// and supplier id raised to 0, status word of the stored quantity; the row
// id of the new row.
db::DbResult<std::int64_t> good_insert(db::Connection& connection, const GoodsItemDto& good);

// Adds `quantity` (0 when below) to a live good's stock, sets its supplier
// when `supplier_id` is above 0, fills a buy or sell price that is 0 or
// less with a given price above 0, and recomputes the status word; the row
// version stays. "Produit introuvable pour réapprovisionnement." for no
// live good; a stock that would leave the 64-bit range is refused with
// `kStockQuantityOutOfRange` and nothing is changed.
Status<CommandError> good_restock(db::Connection& connection, std::int64_t id,
                                  std::int64_t quantity, std::int64_t supplier_id, double buy_price,
                                  double sell_price);

// Command `good_get` {id}.
Result<GoodsItemDto, CommandError> good_get(db::Connection& connection, std::int64_t id);

// Command `good_upsert` {good}: an id of 0 or less inserts the good; any
// other id edits the live good under its row version (the conflict
// sentence when the version moved, "Good not found" when no live good has
// the id), its stock set absolutely or, with `expectedQuantity`, by the
// difference, with an "update" audit entry. Each path runs in one write
// transaction with the read-back of the stored good, which is the reply.
Result<GoodsItemDto, CommandError> good_upsert(db::Connection& connection, GoodsItemDto good);

// Command `good_delete` {id}: stamps `deleted_at` with the local time and
// writes a "delete" audit entry; "Good not found" for no live good.
Status<CommandError> good_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace
