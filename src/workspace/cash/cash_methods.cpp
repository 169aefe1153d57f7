/*
 * Decides what counts as cash and adds up the shop's cash movement. The list of cash words feeds
 * both the SQL condition and the in-memory test, so a new word reaches both. The condition is
 * built once and spliced into the repair and manual sums, while sales use the credit flag instead.
 */
#include "workspace/cash/cash_methods.h"

#include <cmath>

#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {

namespace {

// Joins the words into a quoted list such as 'cash', 'efectivo'. They are inserted without
// escaping, so a word must not contain a single quote.
std::string build_sql_cash_condition() {
    std::string words;
    for (std::string_view word : kCashWords) {
        if (!words.empty()) words += ", ";
        words += "'";
        words += word;
        words += "'";
    }
    return "(trim(COALESCE(payment_method, '')) = '' OR lower(trim(payment_method)) IN (" + words +
           "))";
}

const std::string kRepairsSql =
    "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE " TV_LIVE_ROW " AND " +
    sql_cash_condition();
const std::string kSalesSql =
    "SELECT COALESCE(SUM(total), 0) FROM sales_register WHERE " TV_LIVE_ROW " AND " +
    std::string(kSaleIsCash);
const std::string kManualSql = "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE " TV_LIVE_ROW
                               " AND trim(entry_type) = ?1 AND " +
                               sql_cash_condition();

Result<double, CommandError> sum(db::Connection& connection, std::string_view sql,
                                 std::span<const db::SqlValue> params = {}) {
    TV_TRY(stmt, lift(connection.prepare_cached(sql)));
    return lift(db::query_double(stmt, params));
}

}  // namespace

// A local static is built on first call, so the query strings above can use it during static
// initialisation whatever the order.
const std::string& sql_cash_condition() {
    static const std::string condition = build_sql_cash_condition();
    return condition;
}

bool is_cash_payment_method(std::string_view method) {
    const std::string folded = unicode_lower(trim_white_space(method));
    if (folded.empty()) return true;
    for (std::string_view word : kCashWords) {
        if (folded == word) return true;
    }
    return false;
}

double round_to_cent(double value) {
    if (!std::isfinite(value)) return 0.0;
    // 2.346 becomes 234.6, then 235, then 2.35.
    const double cents = std::round(value * 100.0);
    // So large that it holds no fraction: it is its own rounding.
    if (!std::isfinite(cents)) return value;
    return cents / 100.0;
}

Result<double, CommandError> cash_register_net_movement(db::Connection& connection) {
    TV_TRY(repairs, sum(connection, kRepairsSql));
    TV_TRY(sales, sum(connection, kSalesSql));
    const db::SqlValue in[] = {kCashIn};
    TV_TRY(cash_in, sum(connection, kManualSql, in));
    const db::SqlValue out[] = {kCashOut};
    TV_TRY(cash_out, sum(connection, kManualSql, out));
    // Rounded once, after the addition, so the parts' fractions are not rounded separately.
    // Repairs 100, sales 250, cash in 50 and cash out 30 give 370.
    return round_to_cent(repairs + sales + cash_in - cash_out);
}

}  // namespace tolvane::workspace
