#pragma once

// The invoice and proforma lists: one page of live documents, newest (the
// highest id) first. The search, trimmed and lower-cased (Unicode), is
// found in the number or the client's name (lower-cased by SQL, ASCII
// letters only); the status filter, trimmed, keeps the documents whose
// status equals it in any letter case, unless it is empty or exactly "all".
// Page size held to 1..100, a page below 2 read as 1; an offset past the
// end gives no rows and the full count. The count and the page are two
// statements.

#include <cstdint>
#include <vector>

#include "common/result.h"
#include "db/list_page.h"
#include "db/sqlite.h"
#include "workspace/invoices/invoice_records.h"

namespace tolvane::workspace {

// Command `factures_list_page` {filters, page, pageSize}.
Result<db::ListPage<FactureRowDto>, CommandError> factures_list_page(db::Connection& connection,
                                                                     FacturesListFiltersDto filters,
                                                                     std::int64_t page,
                                                                     std::int64_t page_size);

// Command `proformas_list_page` {filters, page, pageSize}.
Result<db::ListPage<ProformaRowDto>, CommandError> proformas_list_page(
    db::Connection& connection, ProformasListFiltersDto filters, std::int64_t page,
    std::int64_t page_size);

// The workspace snapshot's reads of the live invoices, on the caller's
// connection: their number, the newest `limit` of them (a limit below 1
// counts as 1) and all of them, newest (the highest id) first. A row that
// cannot be read fails the list with the database's text.
Result<std::int64_t, CommandError> factures_count(db::Connection& connection);
Result<std::vector<FactureRowDto>, CommandError> factures_recent(db::Connection& connection,
                                                                 std::int64_t limit);
Result<std::vector<FactureRowDto>, CommandError> factures_all(db::Connection& connection);

}  // namespace tolvane::workspace
