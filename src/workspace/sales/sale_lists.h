#pragma once

// Reads of the sales register: the register screen's filtered pages, the
// workspace snapshot's three reads, and the day total of the cash sales
// that the repairs figures add to their income. Every list holds the live
// rows only, newest (highest id) first, each row read by the row
// description of `SaleRowDto`; the first row that cannot be read fails the
// whole read.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/sales/sale_records.h"

namespace tolvane::workspace {

// Command `sales_register_list_page` {filters, page, pageSize}. The search
// is trimmed and lower-cased (Unicode) and found in the item or the
// customer's name (lower-cased by SQL, ASCII letters only) or in the id's
// digits; `dateFrom` and `dateTo`, trimmed, bound `date` as plain texts
// (a stored day followed by a time sorts after its `dateTo`); `minTotal`,
// trimmed with "," read as ".", keeps the totals at or above it when it
// reads as a finite number and is ignored otherwise. Page size held to
// 1..100, page below 2 read as 1; an offset past the end gives no rows and
// the full count. The count and the page are two statements.
Result<db::ListPage<SaleRowDto>, CommandError> sales_register_list_page(
    db::Connection& connection, SalesRegisterListFiltersDto filters, std::int64_t page,
    std::int64_t page_size);

// The snapshot's reads, on its connection: the number of live sales; the
// newest live sales, at most `limit` (a limit below 1 counting as 1); every
// live sale.
Result<std::int64_t, CommandError> sales_register_count(db::Connection& connection);
Result<std::vector<SaleRowDto>, CommandError> sales_register_list_recent(db::Connection& connection,
                                                                         std::int64_t limit);
Result<std::vector<SaleRowDto>, CommandError> sales_register_list_all(db::Connection& connection);

// The sales the snapshot carries, as it chooses them from the count: all
// of them up to `db::kSnapshotAllUpTo`, else the newest
// `db::kSnapshotRecent`; the count beside them.
struct SalesSnapshot {
    std::vector<SaleRowDto> sales;
    std::int64_t count = 0;
};
Result<SalesSnapshot, CommandError> sales_register_snapshot(db::Connection& connection);

// `COALESCE(SUM(total), 0)` of the live cash sales (credit lines left out)
// whose trimmed date begins with the "%Y-%m-%d" day given, on the caller's
// connection in whatever transaction it holds.
db::DbResult<double> sales_day_total(db::Connection& connection, std::string_view day);

// The customer's texts on the live sales whose trimmed phone is `match`
// (the rename of a customer); how many were rewritten. Texts as given.
Result<std::int64_t, CommandError> sales_set_customer_by_phone(db::Connection& connection,
                                                               std::string_view name,
                                                               std::string_view phone,
                                                               std::string_view match);

}  // namespace tolvane::workspace
