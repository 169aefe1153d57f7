#pragma once

// The stock of one spare part as other areas move it. A repair that uses
// parts finds the part a line names, stores the part's new quantity and
// prices the line at the part's buy price through these, so that `parts`
// is written by the parts area alone. Each runs on the caller's connection
// inside whatever transaction it holds and opens none.
//
// A line names a part by its id (when it has one above 0; the name is then
// not consulted) or by its name. The two lookups by name fold differently,
// as they always have: the stock lookup lowers the line's name in full
// Unicode and compares it with the stored name lowered by SQL (ASCII only),
// so "ÉCRAN" finds no part; the price lookup lowers both sides by SQL, so
// "ÉCRAN" finds a part stored as "ÉCRAN".

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/goods/stock_writes.h"
#include "workspace/parts/parts.h"

namespace tolvane::workspace {

// The parts table as the shared stock writes see it: no status word.
inline constexpr StockTable kPartsStock{"parts", kPartRestockNotFound, nullptr};
// The refusals of a sale line that takes its quantity from a spare part.
inline constexpr SaleStockRefusals kPartSaleRefusals{"Source part not found",
                                                     "Insufficient stock for selected part"};

// A live part and its stock.
struct PartStock {
    std::int64_t id = 0;
    std::int64_t quantity = 0;

    friend bool operator==(const PartStock&, const PartStock&) = default;
};

// The live part of `part_id` when it is given and above 0, else the oldest
// live part (lowest id) whose name, trimmed and lowered by SQL, equals
// `name` trimmed and lowered (Unicode); nothing when there is none or the
// trimmed name is empty. A stored quantity that is not an integer fails
// with the layer's "Invalid column type ...".
Result<std::optional<PartStock>, CommandError> part_stock_find(db::Connection& connection,
                                                               std::string_view name,
                                                               std::optional<std::int64_t> part_id);

// Stores `quantity` as the stock of part `id`, live or not (a missing id
// changes nothing and succeeds). Only `quantity` is written: the row
// version stays and no audit entry is made.
Status<CommandError> part_quantity_set(db::Connection& connection, std::int64_t id,
                                       std::int64_t quantity);

// The buy price of the live part of `part_id` when it is given and above
// 0, else the highest buy price among the live parts whose name, trimmed
// and lowered by SQL, equals `name` trimmed (Unicode) then trimmed and
// lowered by SQL; nothing when there is none. A stored price that is not a
// number fails with the layer's "Invalid column type ...".
Result<std::optional<double>, CommandError> part_buy_price_find(
    db::Connection& connection, std::string_view name, std::optional<std::int64_t> part_id);

}  // namespace tolvane::workspace
