/*
 * Answers the reads of the sales register and makes one bulk change, the customer's texts matched
 * by phone. The page query grows its conditions from the filters that are filled in, while the
 * other statements are fixed texts. The snapshot counts first and lets that count decide between
 * the full list and the newest rows. The day total hands back the database's own error type, the
 * other functions a command error.
 */
#include "workspace/sales/sale_lists.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "db/day_rows.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/cash/cash_methods.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {

namespace {

constexpr db::ListQuery kSalesListQuery{.from = "sales_register"};

// Must stay above `kSalesRecentSql`, which is built from it at start-up: these objects are
// initialised in the order they are written.
const std::string kSalesRowsSql = "SELECT " + db::select_list<SaleRowDto>() +
                                  " FROM sales_register WHERE " TV_LIVE_ROW " ORDER BY id DESC";
const std::string kSalesRecentSql = kSalesRowsSql + " LIMIT ?1";

constexpr std::string_view kSalesCountSql =
    "SELECT COUNT(*) FROM sales_register WHERE " TV_LIVE_ROW;

// Read through the date index (db/day_rows.h): ?2 is the day's range end.
const std::string kSalesDaySql =
    "SELECT COALESCE(SUM(total), 0) FROM sales_register WHERE " TV_LIVE_DAY_ROWS(
        "", "FROM sales_register", "date", "?1",
        "?2") " AND substr(trim(date),1,10) = ?1 AND " TV_LIVE_ROW " AND " +
    std::string(kSaleIsCash);

// `?3` is the phone to look for and `?2` the one to store, so a customer's number can change in
// the same update. `?3` is compared as given, and an empty one selects the live sales with a blank
// phone.
constexpr std::string_view kSalesCustomerByPhoneSql =
    "UPDATE sales_register SET customer_name = ?1, customer_phone = ?2\n"
    "  WHERE " TV_LIVE_ROW " AND trim(customer_phone) = ?3";

}  // namespace

Result<db::ListPage<SaleRowDto>, CommandError> sales_register_list_page(
    db::Connection& connection, SalesRegisterListFiltersDto filters, std::int64_t page,
    std::int64_t page_size) {
    db::ListConditions where = db::ListConditions::live_rows();
    where.add_search(filters.search, {"item", "CAST(id AS TEXT)", "COALESCE(customer_name, '')"});
    const std::string from(trim_white_space(filters.date_from));
    // A bound of white space only counts as not given, so that side of the range stays open.
    if (!from.empty()) where.add("date >= ?", {db::ListParam(from)});
    const std::string to(trim_white_space(filters.date_to));
    if (!to.empty()) where.add("date <= ?", {db::ListParam(to)});
    where.add_if("total >= ?", parse_price_filter(filters.min_total));
    return db::query_list_page<SaleRowDto>(connection, kSalesListQuery, where,
                                           db::page_window(page, page_size));
}

Result<std::int64_t, CommandError> sales_register_count(db::Connection& connection) {
    return lift(db::query_int64(connection, kSalesCountSql));
}

Result<std::vector<SaleRowDto>, CommandError> sales_register_list_recent(db::Connection& connection,
                                                                         std::int64_t limit) {
    // SQLite takes a negative LIMIT as no limit, so without the floor of 1 a request for -1 would
    // read the whole register.
    const db::SqlValue at_most[] = {std::max<std::int64_t>(limit, 1)};
    return lift(db::query_all<SaleRowDto>(connection, kSalesRecentSql, at_most));
}

Result<std::vector<SaleRowDto>, CommandError> sales_register_list_all(db::Connection& connection) {
    return lift(db::query_all<SaleRowDto>(connection, kSalesRowsSql));
}

Result<SalesSnapshot, CommandError> sales_register_snapshot(db::Connection& connection) {
    SalesSnapshot snapshot;
    TV_TRY(count, sales_register_count(connection));
    snapshot.count = count;
    // At exactly the threshold every live sale is still read; above it `count` stays the full
    // number while `sales` holds only the newest.
    if (count > db::kSnapshotAllUpTo) {
        TV_TRY(recent, sales_register_list_recent(connection, db::kSnapshotRecent));
        snapshot.sales = std::move(recent);
    } else {
        TV_TRY(all, sales_register_list_all(connection));
        snapshot.sales = std::move(all);
    }
    return snapshot;
}

db::DbResult<double> sales_day_total(db::Connection& connection, std::string_view day) {
    auto stmt = connection.prepare_cached(kSalesDaySql);
    if (!stmt) return std::move(stmt).error();
    const db::DayRangeEnd end(day);
    // `?1` serves both as the start of the index range and as the exact day that the trimmed date
    // must equal.
    const db::SqlValue of_day[] = {day, end.value()};
    return db::query_double(*stmt, of_day);
}

Result<std::int64_t, CommandError> sales_set_customer_by_phone(db::Connection& connection,
                                                               std::string_view name,
                                                               std::string_view phone,
                                                               std::string_view match) {
    const db::SqlValue values[] = {name, phone, match};
    TV_CHECK(lift(db::execute(connection, kSalesCustomerByPhoneSql, values)));
    return connection.changes();
}

}  // namespace tolvane::workspace
