/*
 * Gives other areas a part's stock and buy price, and stores a new quantity. A caller finds the
 * part, works out the new quantity itself, then passes the id and the absolute result to the
 * setter. As these steps are separate and no transaction is opened here, the caller's own must
 * span them, or a change made in between is overwritten. Both lookups put the id before the name
 * and share one helper that returns at most one row.
 */
#include "workspace/parts/parts_stock.h"

#include <string>
#include <tuple>

#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"

namespace tolvane::db {
template <>
struct Row<workspace::PartStock> {
    using R = workspace::PartStock;
    // The select list and the row reader both come from this tuple, so they stay in step.
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("quantity", &R::quantity));
};
}  // namespace tolvane::db

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

const std::string kPartByIdSql =
    "SELECT " + db::select_list<PartStock>() + " FROM parts WHERE id = ?1 AND " TV_LIVE_ROW;

const std::string kPartByNameSql = "SELECT " + db::select_list<PartStock>() +
                                   " FROM parts WHERE " TV_LIVE_ROW
                                   " AND lower(trim(name)) = ?1 ORDER BY id ASC LIMIT 1";

constexpr std::string_view kBuyPriceByIdSql =
    "SELECT buy_price FROM parts WHERE id = ?1 AND " TV_LIVE_ROW;

// With two live parts of one name priced 900 and 1200 this gives 1200, whichever id is lower, so
// the price can come from another part than the one `part_stock_find` picks.
constexpr std::string_view kBuyPriceByNameSql =
    "SELECT buy_price FROM parts WHERE " TV_LIVE_ROW
    " AND lower(trim(name)) = lower(trim(?1)) ORDER BY buy_price DESC LIMIT 1";

// The first row of a cached statement through `reader`, nothing for none.
template <class T, class Reader>
Result<std::optional<T>, CommandError> first_row(Connection& connection, std::string_view sql,
                                                 const SqlValue& param, Reader reader) {
    TV_TRY(stmt, lift(connection.prepare_cached(sql)));
    const SqlValue values[] = {param};
    return lift(db::query_optional<T>(stmt, values, reader));
}

}  // namespace

Result<std::optional<PartStock>, CommandError> part_stock_find(
    Connection& connection, std::string_view name, std::optional<std::int64_t> part_id) {
    // An id above 0 that matches no live part gives nothing; there is no second try by name.
    if (part_id && *part_id > 0) {
        return first_row<PartStock>(connection, kPartByIdSql, *part_id, &db::read_row<PartStock>);
    }
    const std::string key = unicode_lower(trim_white_space(name));
    // Without this stop an empty key would match a live part whose stored name is blank.
    if (key.empty()) return std::optional<PartStock>{};
    return first_row<PartStock>(connection, kPartByNameSql, std::string_view(key),
                                &db::read_row<PartStock>);
}

Status<CommandError> part_quantity_set(Connection& connection, std::int64_t id,
                                       std::int64_t quantity) {
    return stock_quantity_set(connection, kPartsStock, id, quantity);
}

Result<std::optional<double>, CommandError> part_buy_price_find(
    Connection& connection, std::string_view name, std::optional<std::int64_t> part_id) {
    const auto read_price = [](const db::Statement& row) { return row.column_double(0); };
    if (part_id && *part_id > 0) {
        return first_row<double>(connection, kBuyPriceByIdSql, *part_id, read_price);
    }
    return first_row<double>(connection, kBuyPriceByNameSql, trim_white_space(name), read_price);
}

}  // namespace tolvane::workspace
