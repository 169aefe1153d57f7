#pragma once

// Goods reads of more than one item: the paged, filtered list of the goods
// screen, the quick search of the pickers, the stock figures with their
// 30-day trends, and the count, newest and full reads of the workspace
// snapshot. Every item comes from the goods list select list (with the
// live supplier's name); the bodies only read and open no transaction.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/goods/goods_records.h"

namespace tolvane::workspace {

// What a goods search looks in, folded and joined by single blanks: name,
// brand, model, category, IMEI, colour, memory, storage, processor,
// graphics, the code (the trimmed barcode, or "gd-" and the id without one)
// and the supplier's name whether or not the supplier is live (the
// supplier through supplier_search_side).
inline constexpr std::string_view kGoodsSearchColumns =
    "g.product_name, g.brand, g.model, g.category, g.imei, g.color, g.ram, g.storage, g.cpu, "
    "g.gpu, COALESCE(NULLIF(trim(g.barcode), ''), 'gd-' || CAST(g.id AS TEXT))";

// The conditions of the goods list and figures over `goods g`, the live
// goods that match the filters: the search tokens over the search text,
// the trimmed category and status unless empty or "الكل", a part of the
// lower-cased brand, the four price bounds that read as numbers, and a
// supplier id above 0. Never empty (the live-row test comes first). The
// suppliers' names are read first for a search (their database error is
// the failure).
Result<db::ListConditions, CommandError> goods_list_conditions(db::Connection& connection,
                                                               const GoodsListFiltersDto& filters);

// The most rows a quick search of a stock table gives.
inline constexpr std::int64_t kStockSearchLimit = 200;

// How a stock table is searched: its alias ("g."), what its search looks in
// (`columns`, folded and joined by single blanks) and the column that names
// a row's supplier.
struct StockSearch {
    db::FixedSql alias_dot;
    db::FixedSql columns;
    db::FixedSql supplier_key;
};

// The suppliers' names as the supplier side of a stock search over the
// rows' `key`: for each token, the ids of the suppliers, live or not, whose
// folded name holds it as a search token must.
db::DbResult<db::SupplierSide> supplier_search_side(db::Connection& connection, db::FixedSql key,
                                                    const std::vector<std::string>& tokens);

// The live rows of a stock table whose search text or supplier's name holds
// every token; the suppliers' names are read first when there are tokens
// (their database error is the failure).
Result<db::ListConditions, CommandError> stock_search_conditions(
    db::Connection& connection, const StockSearch& table, const std::vector<std::string>& tokens);

// Command `goods_list_page` {filters, page, pageSize}: newest first; the
// size held to 1..100, a page below 1 read as 1; a page past the end is
// empty with the full count.
Result<db::ListPage<GoodsItemDto>, CommandError> goods_list_page(db::Connection& connection,
                                                                 GoodsListFiltersDto filters,
                                                                 std::int64_t page,
                                                                 std::int64_t page_size);

// Command `goods_search` {query, limit}: the live goods whose search text
// holds every token, newest first, the limit held to 1..200; a query
// without tokens gives an empty list and runs nothing.
Result<std::vector<GoodsItemDto>, CommandError> goods_search(db::Connection& connection,
                                                             std::string query, std::int64_t limit);

// The figures over a set of goods dated against a cutoff "%Y-%m-%d" day:
// goods dated on or before it also count in the comparison sums.
GoodsStats goods_stats_of(const std::vector<GoodsItemDto>& goods, std::string_view cutoff_day);

// Command `goods_stats` {filters}: the figures of the matching goods, the
// cutoff being the local day of 30 days (2 592 000 s) before now.
Result<GoodsStats, CommandError> goods_stats(db::Connection& connection,
                                             GoodsListFiltersDto filters);

// Snapshot reads on the snapshot's connection.
db::DbResult<std::int64_t> goods_count(db::Connection& connection);
// At most `limit` (raised to 1, no upper bound) newest live goods.
db::DbResult<std::vector<GoodsItemDto>> goods_recent(db::Connection& connection,
                                                     std::int64_t limit);
db::DbResult<std::vector<GoodsItemDto>> goods_all(db::Connection& connection);

}  // namespace tolvane::workspace
