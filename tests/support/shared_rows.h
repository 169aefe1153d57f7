#pragma once

// Rows that the tests of more than one area start from: a spare part, and
// the cash takings of two days that the cashbook's day totals sum and the
// repairs' figures show.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/workspace_fixture.h"

namespace tolvane::testing {

// A part of that name, stock and buy price, live or soft-deleted; its id.
inline std::int64_t insert_part(Workspace& workspace, const std::string& name,
                                std::int64_t quantity, double buy_price = 0,
                                bool deleted = false) {
    workspace.exec("INSERT INTO parts (name, quantity, buy_price, deleted_at) VALUES ('" + name +
                   "', " + std::to_string(quantity) + ", " + std::to_string(buy_price) + ", '" +
                   (deleted ? "2025-01-01" : "") + "')");
    return workspace.query_int("SELECT MAX(id) FROM parts");
}

// Sales and manual cash of 2024-06-10 and 2024-06-09. The cash sales are
// 3000 DZD on the 10th (beside a credit ticket and a withdrawn sale) and
// 100 on the 9th; the manual cash brought in, outside the supplier
// categories and money out, is 400 on the 10th and 30 on the 9th (its
// words padded with blanks).
inline constexpr std::string_view kCashDayRowsSql =
    "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit, "
    "deleted_at) VALUES "
    "('a', 1, 3000, 3000, '2024-06-10 10:00', 0, ''),"
    "('b', 1, 700, 700, '2024-06-10', 1, ''),"
    "('c', 1, 100, 100, '2024-06-09', 0, ''),"
    "('d', 1, 50, 50, '2024-06-10', 0, '2024-06-10T12:00:00+01:00');"
    "INSERT INTO manual_cash (entry_type, label, amount, date, category) VALUES "
    "('دخول', 'a', 400, '2024-06-10', ''),"
    "('دخول', 'b', 600, '2024-06-10', ' موردين '),"
    "('خروج', 'c', 800, '2024-06-10', ''),"
    "(' دخول ', 'd', 25, '2024-06-09', 'مورد'),"
    "(' دخول ', 'e', 30, '2024-06-09', 'Vente');";

}  // namespace tolvane::testing
