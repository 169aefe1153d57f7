#pragma once

// The money of one calendar day, computed on demand from the money tables
// of the shop: seven per-day figures, the parts cost of the day's repairs,
// and the buy-price map that prices a repair's parts when its cost was
// never recorded. The home roll-ups, the period cash statistics and the
// strategy report build their income, expenses, cost of goods, payroll and
// other figures from these operations; nothing here writes.
//
// The day is a "%Y-%m-%d" text bound as a parameter of each query, beside
// the end of its range. A row belongs to the day when the first ten
// characters of its trimmed date are the day ("substr(trim(date),1,10) =
// ?1": " 2025-03-14 16:05" counts on 2025-03-14, "14/03/2025" on no day);
// only live rows count (db/live_row.h). Each query reaches the day's rows
// through the date index of its table, with a range that holds every row
// the condition can match, and keeps the condition itself (db/day_rows.h):
// the same rows, in the order of the table, without a pass over all of it.
// Each figure is one aggregate query wrapped in COALESCE(..., 0), so a day
// without rows gives 0; money is floating-point dinars as SQLite sums them,
// never rounded. A failed query returns the database library's error, and
// no figure is ever replaced by 0 on error.
//
// How a day combines them:
//   income   = repair payments + cash sales + manual cash in
//   cogs     = repairs parts cost + sales cost of goods
//   other    = max(0, manual cash out - payroll out - supplier out)
//   expenses = payroll out + cogs + other
//   net      = income - expenses
// Supplier payments (stock bought) count in no expense figure: the stock's
// cost reaches the expenses only as cost of goods.
//
// Everything runs on the caller's connection and thread, without a
// transaction: successive figures may see successive moments of the file.

#include <string>
#include <string_view>
#include <unordered_map>

#include "db/sqlite.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// The seven figures of a day.

// Live repair payments of the day, whatever their repair.
db::DbResult<double> day_repair_payments_total(db::Connection& connection, std::string_view day);

// Live sales lines of the day that are not on credit ("COALESCE(is_credit,
// 0) = 0"), their line totals.
db::DbResult<double> day_sales_total(db::Connection& connection, std::string_view day);

// Live manual cash in ("دخول") of the day outside the supplier categories
// "موردين" and "مورد" (trimmed): money a supplier gives back is not income.
db::DbResult<double> day_manual_cash_in_total(db::Connection& connection, std::string_view day);

// Live manual cash out ("خروج") of the day, every category.
db::DbResult<double> day_manual_cash_out_total(db::Connection& connection, std::string_view day);

// The day's live cash out that a live salary payment posted (linked by
// `employee_salary_payments.manual_cash_id`), the movement's amount once per
// linking payment; the movement's date decides, not the payment's.
db::DbResult<double> day_payroll_out_total(db::Connection& connection, std::string_view day);

// The day's live cash out that no live salary payment links and that a live
// supplier payment links (`supplier_debt_payments.manual_cash_id`) or whose
// trimmed category is "موردين" or "مورد". Disjoint from the payroll out.
db::DbResult<double> day_supplier_out_total(db::Connection& connection, std::string_view day);

// The cost of every live sales line of the day, credit lines included, each
// by the first rule that applies: its recorded `cogs_dzd` when 0 or more
// (NULL reads as -1); for a trimmed source kind "good" or "part" the
// current buy price of that goods or parts row (live or not; a missing row
// costs 0) times the quantity; else 0.
db::DbResult<double> day_sales_cogs_total(db::Connection& connection, std::string_view day);

// ---------------------------------------------------------------------------
// The parts cost of repairs.

// Part name, trimmed of Unicode white space and lower-cased (Unicode), ->
// the highest buy price among the live parts of that name, never below 0.
using PartsBuyPrices = std::unordered_map<std::string, double>;

// The buy-price map of the live parts with a name that is not blank. Built
// once per command and handed to every estimate of that command.
db::DbResult<PartsBuyPrices> load_parts_buy_prices(db::Connection& connection);

// The sum over the items of `parse_parts_used` (workspace/repairs/
// repair_parts_used.h) of quantity x the map's price, for the items whose
// lower-cased name is in the map; other items add nothing and the part id
// is not used. Never fails; "-" or an empty text gives 0.
double estimate_parts_cost(std::string_view parts_used, const PartsBuyPrices& prices);

// The parts cost of one repair: its stored `parts_cost_dzd` when 0 or more
// (a stored 0 is a real cost of 0, never re-estimated), else the estimate
// of its `parts_used` text.
double repair_parts_cost_or_estimate(double stored_cost, std::string_view parts_used,
                                     const PartsBuyPrices& prices);

// The parts cost of the live repairs dated on the day whose trimmed status
// is not cancelled ("تم الإلغاء"): a repair's parts count on its own date,
// not on the day it is paid or delivered.
db::DbResult<double> day_repairs_parts_cost(db::Connection& connection, std::string_view day,
                                            const PartsBuyPrices& prices);

}  // namespace tolvane::workspace
