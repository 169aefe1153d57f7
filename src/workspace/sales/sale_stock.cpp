/*
 * Connects a sale line to the goods or parts stock by turning its source kind into a table and a
 * set of refusals, then leaves the work to the stock functions. An unknown kind is refused when
 * taking, passed over when restoring and costs 0 when priced.
 */
#include "workspace/sales/sale_stock.h"

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "common/try.h"
#include "workspace/goods/goods.h"
#include "workspace/goods/stock_writes.h"
#include "workspace/parts/parts_stock.h"
#include "workspace/sales/sale_records.h"

namespace tolvane::workspace {

namespace {

// The stock a kind names and the refusals of a take from it.
struct SaleSource {
    // Neither pointer is null in a value made by `sale_source_of`, so callers dereference them
    // once they know the optional holds one.
    const StockTable* table;
    const SaleStockRefusals* refusals;
};

std::optional<SaleSource> sale_source_of(std::string_view kind) {
    if (kind == kSaleSourceGood) return SaleSource{&kGoodsStock, &kGoodSaleRefusals};
    if (kind == kSaleSourcePart) return SaleSource{&kPartsStock, &kPartSaleRefusals};
    return std::nullopt;
}

}  // namespace

Status<CommandError> sale_stock_take(db::Connection& connection, std::string_view source_kind,
                                     std::int64_t source_id, std::int64_t quantity) {
    if (quantity < 1) return refusal(kSaleInvalidQuantity);
    const std::optional<SaleSource> source = sale_source_of(source_kind);
    if (!source) return refusal(kSaleUnsupportedSource);
    return stock_sale_take(connection, *source->table, source_id, quantity, *source->refusals);
}

Status<CommandError> sale_stock_restore(db::Connection& connection, std::string_view source_kind,
                                        std::int64_t source_id, std::int64_t quantity) {
    const std::optional<SaleSource> source = sale_source_of(source_kind);
    // Succeeding here lets a deletion run the same steps for a line that was never tied to a
    // stock.
    if (source_id <= 0 || quantity == 0 || !source) return Unit{};
    return stock_sale_restore(connection, *source->table, source_id, quantity);
}

Result<double, CommandError> sale_cogs_compute(db::Connection& connection,
                                               std::string_view source_kind, std::int64_t source_id,
                                               std::int64_t quantity) {
    if (source_id <= 0 || quantity <= 0) return 0.0;
    const std::optional<SaleSource> source = sale_source_of(trim_white_space(source_kind));
    if (!source) return 0.0;
    TV_TRY(buy_price, stock_live_buy_price(connection, *source->table, source_id));
    // An item deleted since the sale has no live price, so the cost becomes 0 and the edit can
    // still go on.
    if (!buy_price) return 0.0;
    // 3 units at 120.5 cost 361.5; a buy price of -10 counts as 0, and so does the cost.
    return static_cast<double>(quantity) * std::max(*buy_price, 0.0);
}

}  // namespace tolvane::workspace
