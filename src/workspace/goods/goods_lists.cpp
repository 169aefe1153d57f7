/*
 * Turns filters and search text into conditions over the live goods, reads the matching rows as a
 * page, a short list or in full, and works out the stock figures in memory. A search first matches
 * supplier names in C++ and hands the conditions one list of supplier ids per token. The list page
 * and the figures build their conditions through the same function, so equal filters select goods
 * by the same rules in both. The count, newest and full reads use the live-row test alone.
 */
#include "workspace/goods/goods_lists.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "common/arithmetic.h"
#include "common/calendar_day.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/rows.h"
#include "db/text_fold.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::DbResult;

// The `g.` in these texts is the alias that `kGoodsListQuery` gives the goods table; changing one
// without the other breaks the SQL.
constexpr StockSearch kGoodsSearch{"g.", kGoodsSearchColumns, "g.supplier_id"};

// The goods lists: counted over `goods g`, their rows read with the live
// supplier's name (the list select list over its join).
constexpr db::ListQuery kGoodsListQuery{.from = "goods g",
                                        .order_id = "g.id",
                                        .columns = kGoodsListSelect,
                                        .joined_from = kGoodsListFrom};

// Without a limit it reads every matching row. Rows must go through the list reader because the
// select list carries the supplier's name.
DbResult<std::vector<GoodsItemDto>> query_goods(Connection& connection,
                                                const db::ListConditions& where,
                                                std::optional<std::int64_t> limit) {
    return db::query_list_rows<GoodsItemDto>(connection, kGoodsListQuery, where, limit,
                                             &goods_item_from_list_row);
}

// (C - B) / B x 100 when there is a base (at least 1 for the integer
// figures, above 0 for the value); without one, 100 for a figure that
// would have been a base, else 0.
double trend(double current, double base, bool integer_figures) {
    // A base of 10 and a current 12 give (12 - 10) / 10 x 100 = 20. From 0 to 5 there is nothing
    // to divide by and the answer is 100; from 0 to 0 it is 0.
    const bool has_base = integer_figures ? base >= 1 : base > 0;
    if (has_base) return (current - base) / base * 100.0;
    const bool has_current = integer_figures ? current >= 1 : current > 0;
    return has_current ? 100.0 : 0.0;
}

}  // namespace

db::DbResult<db::SupplierSide> supplier_search_side(Connection& connection, db::FixedSql key,
                                                    const std::vector<std::string>& tokens) {
    // One id list per token, in token order, so `ids[t]` belongs to `tokens[t]`. A token that
    // matches no supplier keeps an empty list.
    db::SupplierSide side{key, std::vector<std::vector<std::int64_t>>(tokens.size())};
    if (tokens.empty()) return side;
    // There is no live-row test here, so goods of a withdrawn supplier can still be found by its
    // name, although the list shows that name as empty.
    auto stmt = connection.prepare_cached("SELECT id, name FROM suppliers");
    if (!stmt) return std::move(stmt).error();
    if (auto bound = stmt->bind_all({}); !bound) return std::move(bound).error();
    std::string folded;
    for (;;) {
        auto more = stmt->step();
        if (!more) return std::move(more).error();
        if (!*more) break;
        auto id = stmt->column_int64(0);
        if (!id) return std::move(id).error();
        auto name = db::text_or_empty(*stmt, 1);
        if (!name) return std::move(name).error();
        // The buffer is reused and the folding appends to it; without the clear, a supplier would
        // also match on the names read before it.
        folded.clear();
        db::tv_norm_append(*name, folded);
        // A supplier can enter several lists: if the folded name of supplier 7 holds both of two
        // tokens, 7 is added to both. Tokens are tested one by one so that one may match the
        // supplier and another the good's own text.
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (db::tv_match_folded(folded, tokens[t])) side.ids[t].push_back(*id);
        }
    }
    return side;
}

Result<db::ListConditions, CommandError> stock_search_conditions(
    Connection& connection, const StockSearch& table, const std::vector<std::string>& tokens) {
    TV_TRY(suppliers, lift(supplier_search_side(connection, table.supplier_key, tokens)));
    db::ListConditions where = db::ListConditions::live_rows_of(table.alias_dot);
    where.add_folded_search(table.columns, tokens, &suppliers);
    return where;
}

Result<db::ListConditions, CommandError> goods_list_conditions(Connection& connection,
                                                               const GoodsListFiltersDto& filters) {
    // Starts from the search conditions, which already hold the live-row test, and narrows them
    // filter by filter. Values are passed beside the `?` marks, not written into the SQL. The
    // price bounds are inclusive: a minimum and maximum of 100 keep goods priced at exactly 100.
    TV_TRY(where, stock_search_conditions(connection, kGoodsSearch, search_tokens(filters.search)));
    where.add_choice("trim(g.category) = trim(?)", filters.category);
    where.add_choice("trim(g.status) = trim(?)", filters.status);
    where.add_search(filters.brand, {"g.brand"});
    where.add_if("g.buy_price >= ?", parse_price_filter(filters.min_buy_price));
    where.add_if("g.buy_price <= ?", parse_price_filter(filters.max_buy_price));
    where.add_if("g.sell_price >= ?", parse_price_filter(filters.min_sell_price));
    where.add_if("g.sell_price <= ?", parse_price_filter(filters.max_sell_price));
    where.add_supplier("g.supplier_id", filters.supplier_id);
    return where;
}

Result<db::ListPage<GoodsItemDto>, CommandError> goods_list_page(Connection& connection,
                                                                 GoodsListFiltersDto filters,
                                                                 std::int64_t page,
                                                                 std::int64_t page_size) {
    TV_TRY(where, goods_list_conditions(connection, filters));
    return db::query_list_page<GoodsItemDto>(connection, kGoodsListQuery, where,
                                             db::page_window(page, page_size),
                                             &goods_item_from_list_row);
}

Result<std::vector<GoodsItemDto>, CommandError> goods_search(Connection& connection,
                                                             std::string query,
                                                             std::int64_t limit) {
    const std::vector<std::string> tokens = search_tokens(query);
    // Must return before the conditions are built: without tokens only the live-row test would
    // remain, and the newest goods would come back as if they matched.
    if (tokens.empty()) return std::vector<GoodsItemDto>{};
    TV_TRY(where, stock_search_conditions(connection, kGoodsSearch, tokens));
    // A limit of 0 or less becomes 1 and one of 500 becomes 200, so the read is bounded whatever
    // the caller sends.
    return lift(
        query_goods(connection, where, std::clamp<std::int64_t>(limit, 1, kStockSearchLimit)));
}

// One pass fills two sets of sums: all goods, and those dated up to the cutoff. The base is the
// present stock of the older goods, not the stock held on that day, so the trends show what the
// newer goods add. With 10 goods of which 8 are old enough, the product trend is (10 - 8) / 8 x
// 100 = 25.
GoodsStats goods_stats_of(const std::vector<GoodsItemDto>& goods, std::string_view cutoff_day) {
    GoodsStats now;
    std::int64_t base_count = 0;
    std::int64_t base_quantity = 0;
    double base_value = 0;
    std::int64_t base_risk = 0;
    const std::string_view available = goods_status_text(GoodsStatus::Available);
    for (const GoodsItemDto& good : goods) {
        const double value = static_cast<double>(good.quantity) * good.buy_price;
        // Any status other than the available word counts as at risk, an empty or unknown one
        // included.
        const bool at_risk = trim_white_space(good.status) != available;
        now.total_products += 1;
        // Saturates because a plain sum of 64-bit quantities could overflow, which is undefined
        // for signed integers.
        now.total_quantity = saturating_add(now.total_quantity, good.quantity);
        now.stock_value_buy += value;
        now.low_or_out += at_risk ? 1 : 0;
        // Dated when the first ten bytes are a whole "%Y-%m-%d" day.
        const std::string_view day = std::string_view(good.date).substr(0, 10);
        // The day is parsed first because comparing text gives date order only for zero-padded
        // year-month-day: "2024-05-09" sorts before "2024-05-10". A good without a valid day
        // counts in the current sums only.
        if (parse_calendar_day(day) && day <= cutoff_day) {
            base_count += 1;
            base_quantity = saturating_add(base_quantity, good.quantity);
            base_value += value;
            base_risk += at_risk ? 1 : 0;
        }
    }
    const auto as_double = [](std::int64_t v) { return static_cast<double>(v); };
    now.total_trend_pct = trend(as_double(now.total_products), as_double(base_count), true);
    now.qty_trend_pct = trend(as_double(now.total_quantity), as_double(base_quantity), true);
    // The value is an amount, so a base such as 0.5 is still usable; the counts need at least 1.
    now.value_trend_pct = trend(now.stock_value_buy, base_value, false);
    now.risk_trend_pct = trend(as_double(now.low_or_out), as_double(base_risk), true);
    return now;
}

Result<GoodsStats, CommandError> goods_stats(Connection& connection, GoodsListFiltersDto filters) {
    TV_TRY(where, goods_list_conditions(connection, filters));
    // Reads all matching goods without a limit, since a capped read would make the totals wrong.
    TV_TRY(goods, lift(query_goods(connection, where, std::nullopt)));
    // Formatted as "%Y-%m-%d" to match the text comparison in `goods_stats_of`.
    const std::string cutoff =
        format_local_time(clock::now() - std::chrono::seconds(2'592'000), "%Y-%m-%d");
    return goods_stats_of(goods, cutoff);
}

DbResult<std::int64_t> goods_count(Connection& connection) {
    // Uses the same live-row condition as `goods_all`, so the count and the full read cover the
    // same goods.
    return db::query_list_count(connection, kGoodsListQuery,
                                db::ListConditions::live_rows_of("g."));
}

DbResult<std::vector<GoodsItemDto>> goods_recent(Connection& connection, std::int64_t limit) {
    return query_goods(connection, db::ListConditions::live_rows_of("g."),
                       std::max<std::int64_t>(limit, 1));
}

DbResult<std::vector<GoodsItemDto>> goods_all(Connection& connection) {
    return query_goods(connection, db::ListConditions::live_rows_of("g."), std::nullopt);
}

}  // namespace tolvane::workspace
