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
using db::SqlValue;

// ---- statements ----

constexpr std::string_view kCountSql =
    "SELECT COUNT(*) FROM parts WHERE COALESCE(deleted_at, '') = ''";

const std::string kListSelect =
    "SELECT " + std::string(kPartListSelect) + " FROM " + std::string(kPartListFrom);

const std::string kRecentSql =
    kListSelect + " WHERE COALESCE(p.deleted_at, '') = '' ORDER BY p.id DESC LIMIT ?1";

const std::string kAllSql =
    kListSelect + " WHERE COALESCE(p.deleted_at, '') = '' ORDER BY p.id DESC";

// ---- list conditions ----

// A WHERE condition over `parts p` and its values in order; the texts it
// binds live here.
struct PartsCondition {
    std::string sql;
    std::vector<std::string> texts;
    std::optional<std::int64_t> supplier_id;

    std::vector<SqlValue> values() const {
        std::vector<SqlValue> out;
        out.reserve(texts.size() + 3);
        for (const std::string& text : texts) out.emplace_back(std::string_view(text));
        if (supplier_id) out.emplace_back(*supplier_id);
        return out;
    }
};

constexpr std::string_view kLivePart = "COALESCE(p.deleted_at, '') = ''";

// The live-part test, the search words, then the supplier.
Result<PartsCondition, CommandError> parts_condition(Connection& connection,
                                                     const PartsListFiltersDto& filters) {
    PartsCondition where;
    where.sql = kLivePart;
    const std::vector<std::string> tokens = search_tokens(filters.search);
    TV_TRY(side, lift(supplier_search_side(connection, "p.supplier_id", tokens)));
    if (auto clause = db::build_match_clause(kPartSearchColumns, tokens, &side)) {
        where.sql += " AND " + clause->sql;
        where.texts = std::move(clause->params);
    }
    if (filters.supplier_id > 0) {
        where.sql += " AND p.supplier_id = ?";
        where.supplier_id = filters.supplier_id;
    }
    return where;
}

Result<std::vector<PartItemDto>, CommandError> collect_parts(Connection& connection,
                                                             std::string_view sql,
                                                             std::span<const SqlValue> params) {
    TV_TRY(stmt, lift(connection.prepare_cached(sql)));
    return lift(db::query_collect<PartItemDto>(stmt, params, &part_item_from_list_row));
}

}  // namespace

Result<db::ListPage<PartItemDto>, CommandError> parts_list_page(Connection& connection,
                                                                PartsListFiltersDto filters,
                                                                std::int64_t page,
                                                                std::int64_t page_size) {
    TV_TRY(where, parts_condition(connection, filters));
    std::vector<SqlValue> values = where.values();

    db::ListPage<PartItemDto> result;
    {
        TV_TRY(count,
               lift(connection.prepare_cached("SELECT COUNT(*) FROM parts p WHERE " + where.sql)));
        TV_TRY(total, lift(db::query_int64(count, values)));
        result.total_count = total;
    }
    const db::PageWindow window = db::page_window(page, page_size);
    // Nothing past the last row: the page query would read every matching
    // row again to find none.
    if (result.total_count <= window.offset) return result;
    values.emplace_back(window.limit);
    values.emplace_back(window.offset);
    TV_TRY(items, collect_parts(
                      connection,
                      kListSelect + " WHERE " + where.sql + " ORDER BY p.id DESC LIMIT ? OFFSET ?",
                      values));
    result.items = std::move(items);
    return result;
}

Result<std::vector<PartItemDto>, CommandError> parts_search(Connection& connection,
                                                            std::string query, std::int64_t limit) {
    const std::vector<std::string> tokens = search_tokens(query);
    if (tokens.empty()) return std::vector<PartItemDto>{};
    TV_TRY(side, lift(supplier_search_side(connection, "p.supplier_id", tokens)));
    auto clause = db::build_match_clause(kPartSearchColumns, tokens, &side);
    std::vector<SqlValue> values;
    values.reserve(clause->params.size() + 1);
    for (const std::string& token : clause->params) values.emplace_back(std::string_view(token));
    values.emplace_back(std::clamp<std::int64_t>(limit, 1, 200));
    return collect_parts(connection,
                         kListSelect + " WHERE " + std::string(kLivePart) + " AND " + clause->sql +
                             " ORDER BY p.id DESC LIMIT ?",
                         values);
}

// ---- snapshot reads ----

Result<std::int64_t, CommandError> parts_count(Connection& connection) {
    return lift(db::query_int64(connection, kCountSql));
}

Result<std::vector<PartItemDto>, CommandError> parts_recent(Connection& connection,
                                                            std::int64_t limit) {
    const SqlValue params[] = {std::max<std::int64_t>(limit, 1)};
    return collect_parts(connection, kRecentSql, params);
}

Result<std::vector<PartItemDto>, CommandError> parts_all(Connection& connection) {
    return collect_parts(connection, kAllSql, {});
}

}  // namespace tolvane::workspace
