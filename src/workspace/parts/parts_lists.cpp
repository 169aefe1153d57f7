/*
 * Answers the multi-part reads by turning each request into row conditions and handing them to the
 * shared list toolkit with one query description. The page and the quick search build their
 * conditions from search words, while the snapshot reads ask for live rows alone. Page, search and
 * snapshot rows go through the same row reader, so they carry the same fields. A failure while
 * building the conditions returns before any part is read.
 */
#include "workspace/parts/parts_lists.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "common/try.h"
#include "db/rows.h"
#include "db/text_fold.h"
#include "workspace/goods/goods_lists.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

// The prefix must match the alias in `kPartsListQuery.from`: the count runs without the supplier
// join, so a condition naming `s` would fail there.
constexpr StockSearch kPartsSearch{"p.", kPartSearchColumns, "p.supplier_id"};

// The parts lists: counted over `parts p`, their rows read with the live
// supplier's name (the list select list over its join).
constexpr db::ListQuery kPartsListQuery{.from = "parts p",
                                        .order_id = "p.id",
                                        .columns = kPartListSelect,
                                        .joined_from = kPartListFrom};

// An absent `limit` reads every matching row. A given one is passed on as it is, so callers bring
// it into range first.
Result<std::vector<PartItemDto>, CommandError> collect_parts(Connection& connection,
                                                             const db::ListConditions& where,
                                                             std::optional<std::int64_t> limit) {
    return lift(db::query_list_rows<PartItemDto>(connection, kPartsListQuery, where, limit,
                                                 &part_item_from_list_row));
}

}  // namespace

Result<db::ListPage<PartItemDto>, CommandError> parts_list_page(Connection& connection,
                                                                PartsListFiltersDto filters,
                                                                std::int64_t page,
                                                                std::int64_t page_size) {
    TV_TRY(where, stock_search_conditions(connection, kPartsSearch, search_tokens(filters.search)));
    where.add_supplier("p.supplier_id", filters.supplier_id);
    return db::query_list_page<PartItemDto>(connection, kPartsListQuery, where,
                                            db::page_window(page, page_size),
                                            &part_item_from_list_row);
}

Result<std::vector<PartItemDto>, CommandError> parts_search(Connection& connection,
                                                            std::string query, std::int64_t limit) {
    const std::vector<std::string> tokens = search_tokens(query);
    // A query with no words stops here, before any SQL; the paged list has no such stop and still
    // runs its query.
    if (tokens.empty()) return std::vector<PartItemDto>{};
    TV_TRY(where, stock_search_conditions(connection, kPartsSearch, tokens));
    // A limit of 0 or -5 becomes 1, and 1000 becomes 200.
    return collect_parts(connection, where, std::clamp<std::int64_t>(limit, 1, kStockSearchLimit));
}

// ---- snapshot reads ----

Result<std::int64_t, CommandError> parts_count(Connection& connection) {
    return lift(
        db::query_list_count(connection, kPartsListQuery, db::ListConditions::live_rows_of("p.")));
}

Result<std::vector<PartItemDto>, CommandError> parts_recent(Connection& connection,
                                                            std::int64_t limit) {
    // Only the lower end is bounded: 0 becomes 1, but 5000 stays 5000.
    return collect_parts(connection, db::ListConditions::live_rows_of("p."),
                         std::max<std::int64_t>(limit, 1));
}

Result<std::vector<PartItemDto>, CommandError> parts_all(Connection& connection) {
    return collect_parts(connection, db::ListConditions::live_rows_of("p."), std::nullopt);
}

}  // namespace tolvane::workspace
