#pragma once

// The takings of one day that the manual cash movements hold, for the
// figures of other areas (the repairs screen's income of today and
// yesterday, beside the sales area's `sales_day_total`): `COALESCE(SUM(...),
// 0)` over the live rows whose trimmed date begins with the "%Y-%m-%d" day
// given, on the caller's connection in whatever transaction it holds.

#include <string_view>

#include "db/sqlite.h"

namespace tolvane::workspace {

// Live manual cash in of the day (direction trimmed), outside the supplier
// categories "موردين" and "مورد" (category trimmed).
db::DbResult<double> manual_cash_in_day_total(db::Connection& connection, std::string_view day);

}  // namespace tolvane::workspace
