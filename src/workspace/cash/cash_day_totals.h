#pragma once

// The takings of one day that the cashbook's tables hold, for the figures
// of other areas (the repairs screen's income of today and yesterday): the
// cash sales and the manual cash brought in. Each is `COALESCE(SUM(...),
// 0)` over the live rows whose trimmed date begins with the "%Y-%m-%d" day
// given, on the caller's connection in whatever transaction it holds.
//
// The sales have no area of their own yet: their day total sits here, with
// the cashbook, which the table map declares as the reader of
// `sales_register` (src/workspace/table_owners.txt).

#include <string_view>

#include "db/sqlite.h"

namespace tolvane::workspace {

// Live cash sales of the day (credit tickets left out, `kSaleIsCash`).
db::DbResult<double> sales_day_total(db::Connection& connection, std::string_view day);

// Live manual cash in of the day (direction trimmed), outside the supplier
// categories "موردين" and "مورد" (category trimmed).
db::DbResult<double> manual_cash_in_day_total(db::Connection& connection, std::string_view day);

}  // namespace tolvane::workspace
