#pragma once

// The debts list (`debts_list_page`): one page of the live debts that match
// the filters, with their count.
//
// The list hides for good a paid debt that belongs to a repair (its source
// repair id is set) or to a point-of-sale credit ticket (its trimmed
// description begins with "POS ", ASCII letters in any case, as SQLite's
// LIKE compares them); paid manual debts stay listed.

#include <cstdint>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/debts/debt_filters.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

// Command `debts_list_page` {filters, page, pageSize}: pages of 1 to 100
// rows (page below 2 is the first; an offset past the 64-bit range
// saturates and gives an empty page with the full count), ordered by
// `sortBy` trimmed and compared exactly: "dueDate" earliest due first,
// "amount" largest first, anything else newest first; ties newest first.
// A database failure is its text; no partial page.
Result<db::ListPage<DebtRowDto>, CommandError> debts_list_page(db::Connection& connection,
                                                               DebtsListFiltersDto filters,
                                                               std::int64_t page,
                                                               std::int64_t page_size);

}  // namespace tolvane::workspace
