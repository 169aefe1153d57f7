/*
 * Computes the money figures of one day from live rows on the caller's connection. The three
 * cash-out figures share one parameter layout and differ only in their SQL, while the takings are
 * passed on to the functions that own them. Parts cost takes two steps: the buy-price map is
 * loaded first, then each repair of the day uses its stored cost or is priced from that map. Both
 * the map's keys and the looked-up names are Unicode lower-cased; changing one side alone would
 * make lookups miss.
 */
#include "workspace/dashboard/day_money.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "db/day_rows.h"
#include "db/live_row.h"
#include "workspace/cash/cash_day_totals.h"
#include "workspace/cash/cash_records.h"
#include "workspace/repairs/repair_parts_used.h"
#include "workspace/repairs/repair_records.h"
#include "workspace/repairs/repair_stats.h"
#include "workspace/sales/sale_lists.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;

// The rows of the day ?1 of the table of `from_table` ("FROM <table>"),
// read through its date index; `end` is
// the parameter of the day's range end (db/day_rows.h).
#define TV_OF_DAY(alias, from_table, end)                       \
    TV_LIVE_DAY_ROWS(#alias ".", from_table, "date", "?1", end) \
    " AND substr(trim(" #alias ".date),1,10) = ?1"

// Live cash out of the day; ?2 is the cash-out word, ?3 the day's range
// end.
constexpr std::string_view kManualCashOutSql =
    "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m WHERE " TV_OF_DAY(
        m, "FROM manual_cash", "?3") " AND " TV_LIVE_ROW_OF(m) " AND trim(m.entry_type) = ?2";

// Once per live salary payment that links the movement.
constexpr std::string_view kPayrollOutSql =
    "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m "
    "JOIN employee_salary_payments sp ON sp.manual_cash_id = m.id AND " TV_LIVE_ROW_OF(
        sp) " WHERE " TV_OF_DAY(m, "FROM manual_cash",
                                "?3") " AND " TV_LIVE_ROW_OF(m) " AND trim(m.entry_type) = ?2";

// EXISTS keeps one row per movement: 5000 linked by two supplier payments adds 5000, where the
// join of the payroll query would add it twice. The NOT EXISTS leaves salary movements to the
// payroll figure even when their category is a supplier one.
constexpr std::string_view kSupplierOutSql =
    "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m WHERE " TV_OF_DAY(
        m, "FROM manual_cash", "?3") " AND " TV_LIVE_ROW_OF(m) " AND trim(m.entry_type) = ?2 "
                                     "AND NOT EXISTS (SELECT 1 FROM employee_salary_payments sp "
                                     "WHERE sp.manual_cash_id = m.id AND " TV_LIVE_ROW_OF(
                                         sp) ") "
                                             "AND (EXISTS (SELECT 1 FROM supplier_debt_payments d "
                                             "WHERE d.manual_cash_id = m.id AND " TV_LIVE_ROW_OF(
                                                 d) ") "
                                                    "OR trim(COALESCE(m.category, '')) IN "
                                                    "('موردين', 'مورد'))";

// The goods or parts row is joined live or not: a line sold from an item
// deleted since still costs its buy price.
constexpr std::string_view kSalesCogsSql =
    "SELECT COALESCE(SUM(CASE "
    "WHEN COALESCE(s.cogs_dzd, -1) >= 0 THEN s.cogs_dzd "
    "WHEN trim(s.source_kind) = 'good' THEN COALESCE(g.buy_price, 0) * s.quantity "
    "WHEN trim(s.source_kind) = 'part' THEN COALESCE(p.buy_price, 0) * s.quantity "
    "ELSE 0 END), 0) FROM sales_register s "
    "LEFT JOIN goods g ON trim(s.source_kind) = 'good' AND g.id = s.source_id "
    "LEFT JOIN parts p ON trim(s.source_kind) = 'part' AND p.id = s.source_id "
    "WHERE " TV_OF_DAY(s, "FROM sales_register", "?2") " AND " TV_LIVE_ROW_OF(s);

// The map keeps the highest price of each name, whatever the order of the
// rows: one pass over the table, without a lookup of each live row.
constexpr std::string_view kPartsBuyPricesSql =
    "SELECT trim(name), CAST(buy_price AS REAL) FROM parts NOT INDEXED "
    "WHERE " TV_LIVE_ROW " AND length(trim(name)) > 0";

// ?2 is the cancelled word, ?3 the day's range end.
constexpr std::string_view kDayRepairsPartsSql =
    "SELECT COALESCE(r.parts_used, '-'), COALESCE(r.parts_cost_dzd, -1) FROM repairs r "
    "WHERE " TV_OF_DAY(r, "FROM repairs",
                       "?3") " AND " TV_LIVE_ROW_OF(r) " AND trim(COALESCE(r.status, '')) != ?2";

#undef TV_OF_DAY

// The values are bound in order, the first as ?1, and must match the numbering in `sql`.
DbResult<double> day_sum(db::Connection& connection, std::string_view sql,
                         std::span<const db::SqlValue> values) {
    TV_TRY(stmt, connection.prepare_cached(sql));
    return db::query_double(stmt, values);
}

// The three cash-out queries number their parameters this way: ?1 the day, ?2 the cash-out word,
// ?3 the range end. A query numbered otherwise cannot go through here.
DbResult<double> day_cash_out_sum(db::Connection& connection, std::string_view sql,
                                  std::string_view day) {
    const db::DayRangeEnd end(day);
    const db::SqlValue of_day_out[] = {day, kCashOut, end.value()};
    return day_sum(connection, sql, of_day_out);
}

// A cost of -1 stands for one never recorded; the query puts it in place of NULL.
struct RepairParts {
    std::string parts_used;
    double stored_cost = -1;
};

DbResult<RepairParts> read_repair_parts(db::Statement& stmt) {
    TV_TRY(parts_used, stmt.column_text(0));
    TV_TRY(stored_cost, stmt.column_double(1));
    return RepairParts{std::move(parts_used), stored_cost};
}

struct PartPrice {
    std::string name;
    double price = 0;
};

// A NULL buy price reads as 0, so the part still gets an entry in the map.
DbResult<PartPrice> read_part_price(db::Statement& stmt) {
    TV_TRY(name, stmt.column_text(0));
    TV_TRY(price, stmt.column_optional_double(1));
    return PartPrice{std::move(name), price.value_or(0)};
}

}  // namespace

// The three figures of the takings are the owners' own day sums, which the
// repairs screen's income of the day reads too.

DbResult<double> day_repair_payments_total(db::Connection& connection, std::string_view day) {
    return repair_payments_day_total(connection, day);
}

DbResult<double> day_sales_total(db::Connection& connection, std::string_view day) {
    return sales_day_total(connection, day);
}

DbResult<double> day_manual_cash_in_total(db::Connection& connection, std::string_view day) {
    return manual_cash_in_day_total(connection, day);
}

DbResult<double> day_manual_cash_out_total(db::Connection& connection, std::string_view day) {
    return day_cash_out_sum(connection, kManualCashOutSql, day);
}

DbResult<double> day_payroll_out_total(db::Connection& connection, std::string_view day) {
    return day_cash_out_sum(connection, kPayrollOutSql, day);
}

DbResult<double> day_supplier_out_total(db::Connection& connection, std::string_view day) {
    return day_cash_out_sum(connection, kSupplierOutSql, day);
}

// No word is bound here, so the range end is ?2, not ?3 as in the cash-out queries. A good without
// a recorded cost, with a buy price of 300 and a quantity of 2, adds 600; a recorded 0 adds 0
// whatever the buy price.
DbResult<double> day_sales_cogs_total(db::Connection& connection, std::string_view day) {
    const db::DayRangeEnd end(day);
    const db::SqlValue of_day[] = {day, end.value()};
    return day_sum(connection, kSalesCogsSql, of_day);
}

DbResult<PartsBuyPrices> load_parts_buy_prices(db::Connection& connection) {
    TV_TRY(stmt, connection.prepare_cached(kPartsBuyPricesSql));
    TV_TRY(rows, db::query_collect<PartPrice>(stmt, {}, &read_part_price));
    PartsBuyPrices prices;
    // An upper bound: rows that share a name end in one entry.
    prices.reserve(rows.size());
    for (const PartPrice& row : rows) {
        // The key is 0 when first met, so a negative price alone gives 0.
        double& held =
            prices.try_emplace(unicode_lower(trim_white_space(row.name)), 0.0).first->second;
        // Parts named "Ecran" at 1200 and "ecran " at 1500 share the key "ecran", which ends at
        // 1500 in either order.
        held = std::max(held, row.price);
    }
    return prices;
}

// With "ecran" at 1500 in the map, two of them and one unknown part give 2 x 1500 = 3000.
double estimate_parts_cost(std::string_view parts_used, const PartsBuyPrices& prices) {
    double cost = 0;
    std::string key;
    for (const PartsUsedItem& item : parse_parts_used(parts_used)) {
        // The buffer is reused between items and the lower-casing appends, so without the clear
        // each key would carry the earlier names.
        key.clear();
        append_unicode_lower(item.name, key);
        if (auto found = prices.find(key); found != prices.end()) {
            cost += static_cast<double>(item.quantity) * found->second;
        }
    }
    return cost;
}

double repair_parts_cost_or_estimate(double stored_cost, std::string_view parts_used,
                                     const PartsBuyPrices& prices) {
    // Any negative cost means not recorded, including the -1 read for NULL.
    if (stored_cost >= 0) return stored_cost;
    return estimate_parts_cost(parts_used, prices);
}

// Repairs without a status count, since NULL is compared as an empty text. A missing parts text
// arrives as "-", so such a repair without a stored cost adds 0.
DbResult<double> day_repairs_parts_cost(db::Connection& connection, std::string_view day,
                                        const PartsBuyPrices& prices) {
    TV_TRY(stmt, connection.prepare_cached(kDayRepairsPartsSql));
    const db::DayRangeEnd end(day);
    const db::SqlValue of_day_not_cancelled[] = {day, repair_status_text(RepairStatus::Cancelled),
                                                 end.value()};
    TV_TRY(repairs, db::query_collect<RepairParts>(stmt, of_day_not_cancelled, &read_repair_parts));
    double cost = 0;
    for (const RepairParts& repair : repairs) {
        cost += repair_parts_cost_or_estimate(repair.stored_cost, repair.parts_used, prices);
    }
    return cost;
}

}  // namespace tolvane::workspace
