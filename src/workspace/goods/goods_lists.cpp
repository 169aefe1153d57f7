#include "workspace/goods/goods_lists.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "common/arithmetic.h"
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
using db::SqlValue;

constexpr std::int64_t kMaxSearchLimit = 200;

const std::string& joined_select() {
    static const std::string sql(kGoodsJoinedSelect);
    return sql;
}

DbResult<std::vector<GoodsItemDto>> query_goods(Connection& connection, std::string_view sql,
                                                std::span<const SqlValue> params) {
    auto stmt = connection.prepare_cached(sql);
    if (!stmt) return std::move(stmt).error();
    return db::query_collect<GoodsItemDto>(*stmt, params, &goods_item_from_list_row);
}

// The trimmed choice, or nothing for an empty one or the all-choice.
std::optional<std::string> chosen_word(std::string_view value) {
    const std::string_view trimmed = trim_white_space(value);
    if (trimmed.empty() || trimmed == db::kFilterAll) return std::nullopt;
    return std::string(trimmed);
}

bool is_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first ten bytes of `date` when they are a whole "%Y-%m-%d" date.
std::optional<std::string_view> day_of(std::string_view date) {
    if (date.size() < 10) return std::nullopt;
    const std::string_view day = date.substr(0, 10);
    if (day[4] != '-' || day[7] != '-') return std::nullopt;
    if (!is_digits(day.substr(0, 4)) || !is_digits(day.substr(5, 2)) ||
        !is_digits(day.substr(8, 2))) {
        return std::nullopt;
    }
    const int year = std::stoi(std::string(day.substr(0, 4)));
    const unsigned month = static_cast<unsigned>(std::stoi(std::string(day.substr(5, 2))));
    const unsigned d = static_cast<unsigned>(std::stoi(std::string(day.substr(8, 2))));
    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{month},
                                          std::chrono::day{d}};
    if (!ymd.ok()) return std::nullopt;
    return day;
}

// (C - B) / B x 100 when there is a base (at least 1 for the integer
// figures, above 0 for the value); without one, 100 for a figure that
// would have been a base, else 0.
double trend(double current, double base, bool integer_figures) {
    const bool has_base = integer_figures ? base >= 1 : base > 0;
    if (has_base) return (current - base) / base * 100.0;
    const bool has_current = integer_figures ? current >= 1 : current > 0;
    return has_current ? 100.0 : 0.0;
}

}  // namespace

std::vector<SqlValue> GoodsCondition::values() const {
    std::vector<SqlValue> out;
    out.reserve(params.size());
    for (const Param& p : params) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    out.emplace_back(std::string_view(v));
                } else {
                    out.emplace_back(v);
                }
            },
            p);
    }
    return out;
}

db::DbResult<db::KeyedSide> supplier_search_side(Connection& connection, std::string_view key_expr,
                                                 const std::vector<std::string>& tokens) {
    db::KeyedSide side{key_expr, std::vector<std::vector<std::int64_t>>(tokens.size())};
    if (tokens.empty()) return side;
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
        folded.clear();
        db::tv_norm_append(*name, folded);
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (db::tv_match_folded(folded, tokens[t])) side.keys[t].push_back(*id);
        }
    }
    return side;
}

Result<GoodsCondition, CommandError> goods_filter_where(Connection& connection,
                                                        const GoodsListFiltersDto& filters) {
    std::vector<std::string> conditions{"COALESCE(g.deleted_at, '') = ''"};
    GoodsCondition where;
    const std::vector<std::string> tokens = search_tokens(filters.search);
    TV_TRY(side, lift(supplier_search_side(connection, "g.supplier_id", tokens)));
    if (auto clause = db::build_match_clause(kGoodsSearchColumns, tokens, &side)) {
        conditions.push_back(std::move(clause->sql));
        for (std::string& token : clause->params) where.params.emplace_back(std::move(token));
    }
    if (auto category = chosen_word(filters.category)) {
        conditions.emplace_back("trim(g.category) = trim(?)");
        where.params.emplace_back(std::move(*category));
    }
    if (auto status = chosen_word(filters.status)) {
        conditions.emplace_back("trim(g.status) = trim(?)");
        where.params.emplace_back(std::move(*status));
    }
    if (std::string brand = unicode_lower(trim_white_space(filters.brand)); !brand.empty()) {
        conditions.emplace_back("instr(lower(g.brand), ?) > 0");
        where.params.emplace_back(std::move(brand));
    }
    const std::array<std::pair<const std::string*, std::string_view>, 4> bounds{{
        {&filters.min_buy_price, "g.buy_price >= ?"},
        {&filters.max_buy_price, "g.buy_price <= ?"},
        {&filters.min_sell_price, "g.sell_price >= ?"},
        {&filters.max_sell_price, "g.sell_price <= ?"},
    }};
    for (const auto& [text, condition] : bounds) {
        if (std::optional<double> bound = parse_price_filter(*text)) {
            conditions.emplace_back(condition);
            where.params.emplace_back(*bound);
        }
    }
    if (filters.supplier_id > 0) {
        conditions.emplace_back("g.supplier_id = ?");
        where.params.emplace_back(filters.supplier_id);
    }
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        if (i > 0) where.sql += " AND ";
        where.sql += conditions[i];
    }
    return where;
}

Result<db::ListPage<GoodsItemDto>, CommandError> goods_list_page(Connection& connection,
                                                                 GoodsListFiltersDto filters,
                                                                 std::int64_t page,
                                                                 std::int64_t page_size) {
    TV_TRY(where, goods_filter_where(connection, filters));
    std::vector<SqlValue> values = where.values();
    TV_TRY(total, lift(db::query_int64(connection,
                                       "SELECT COUNT(*) FROM goods g WHERE " + where.sql, values)));
    const db::PageWindow window = db::page_window(page, page_size);
    // Nothing on or past the last page: the page query would read every
    // matching row again to find none.
    if (total <= window.offset) return db::ListPage<GoodsItemDto>{{}, total};
    values.emplace_back(window.limit);
    values.emplace_back(window.offset);
    TV_TRY(items, lift(query_goods(connection,
                                   joined_select() + " WHERE " + where.sql +
                                       " ORDER BY g.id DESC LIMIT ? OFFSET ?",
                                   values)));
    return db::ListPage<GoodsItemDto>{std::move(items), total};
}

Result<std::vector<GoodsItemDto>, CommandError> goods_search(Connection& connection,
                                                             std::string query,
                                                             std::int64_t limit) {
    const std::vector<std::string> tokens = search_tokens(query);
    if (tokens.empty()) return std::vector<GoodsItemDto>{};
    TV_TRY(side, lift(supplier_search_side(connection, "g.supplier_id", tokens)));
    auto clause = db::build_match_clause(kGoodsSearchColumns, tokens, &side);
    std::vector<SqlValue> values;
    values.reserve(clause->params.size() + 1);
    for (const std::string& token : clause->params) values.emplace_back(std::string_view(token));
    values.emplace_back(std::clamp<std::int64_t>(limit, 1, kMaxSearchLimit));
    return lift(query_goods(connection,
                            joined_select() + " WHERE COALESCE(g.deleted_at, '') = '' AND " +
                                clause->sql + " ORDER BY g.id DESC LIMIT ?",
                            values));
}

GoodsStats goods_stats_of(const std::vector<GoodsItemDto>& goods, std::string_view cutoff_day) {
    GoodsStats now;
    std::int64_t base_count = 0;
    std::int64_t base_quantity = 0;
    double base_value = 0;
    std::int64_t base_risk = 0;
    const std::string_view available = goods_status_text(GoodsStatus::Available);
    for (const GoodsItemDto& good : goods) {
        const double value = static_cast<double>(good.quantity) * good.buy_price;
        const bool at_risk = trim_white_space(good.status) != available;
        now.total_products += 1;
        now.total_quantity = saturating_add(now.total_quantity, good.quantity);
        now.stock_value_buy += value;
        now.low_or_out += at_risk ? 1 : 0;
        const std::optional<std::string_view> day = day_of(good.date);
        if (day && *day <= cutoff_day) {
            base_count += 1;
            base_quantity = saturating_add(base_quantity, good.quantity);
            base_value += value;
            base_risk += at_risk ? 1 : 0;
        }
    }
    const auto as_double = [](std::int64_t v) { return static_cast<double>(v); };
    now.total_trend_pct = trend(as_double(now.total_products), as_double(base_count), true);
    now.qty_trend_pct = trend(as_double(now.total_quantity), as_double(base_quantity), true);
    now.value_trend_pct = trend(now.stock_value_buy, base_value, false);
    now.risk_trend_pct = trend(as_double(now.low_or_out), as_double(base_risk), true);
    return now;
}

Result<GoodsStats, CommandError> goods_stats(Connection& connection, GoodsListFiltersDto filters) {
    TV_TRY(where, goods_filter_where(connection, filters));
    const std::vector<SqlValue> values = where.values();
    TV_TRY(goods, lift(query_goods(connection,
                                   joined_select() + " WHERE " + where.sql + " ORDER BY g.id DESC",
                                   values)));
    const std::string cutoff =
        format_local_time(clock::now() - std::chrono::seconds(2'592'000), "%Y-%m-%d");
    return goods_stats_of(goods, cutoff);
}

DbResult<std::int64_t> goods_count(Connection& connection) {
    return db::query_int64(connection,
                           "SELECT COUNT(*) FROM goods WHERE COALESCE(deleted_at, '') = ''");
}

DbResult<std::vector<GoodsItemDto>> goods_recent(Connection& connection, std::int64_t limit) {
    static const std::string sql =
        joined_select() + " WHERE COALESCE(g.deleted_at, '') = '' ORDER BY g.id DESC LIMIT ?1";
    const std::array<SqlValue, 1> params{std::max<std::int64_t>(limit, 1)};
    return query_goods(connection, sql, params);
}

DbResult<std::vector<GoodsItemDto>> goods_all(Connection& connection) {
    static const std::string sql =
        joined_select() + " WHERE COALESCE(g.deleted_at, '') = '' ORDER BY g.id DESC";
    return query_goods(connection, sql, {});
}

}  // namespace tolvane::workspace
