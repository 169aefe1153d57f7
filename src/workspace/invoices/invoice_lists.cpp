/*
 * Reads live invoices and proformas along two paths. The paged lists turn filters into conditions
 * and a page window, then leave the query to db::query_list_page. The count, recent and full
 * invoice reads run fixed SQL instead, and lift carries their database result into the command's
 * result type.
 */
#include "workspace/invoices/invoice_lists.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "db/live_row.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

constexpr db::ListQuery kFacturesListQuery{.from = "factures"};
constexpr db::ListQuery kProformasListQuery{.from = "proformas"};

constexpr std::string_view kFacturesCountSql = "SELECT COUNT(*) FROM factures WHERE " TV_LIVE_ROW;

const std::string& factures_all_sql() {
    // Built on the first call and reused. The descending id order also decides which rows the
    // LIMIT in factures_recent_sql keeps.
    static const std::string sql = facture_select() + " WHERE " TV_LIVE_ROW " ORDER BY id DESC";
    return sql;
}

const std::string& factures_recent_sql() {
    // The limit follows ORDER BY, so it cuts rows that are already sorted; factures_recent binds
    // ?1.
    static const std::string sql = factures_all_sql() + " LIMIT ?1";
    return sql;
}

// Serves both filter types, which need only `search` and `status`. The searched columns, numero
// and client, must exist in both tables.
template <class Filters>
db::ListConditions document_conditions(const Filters& filters) {
    db::ListConditions where = db::ListConditions::live_rows();
    where.add_search(filters.search, {"numero", "client"});
    where.add_status(filters.status);
    return where;
}

}  // namespace

Result<db::ListPage<FactureRowDto>, CommandError> factures_list_page(db::Connection& connection,
                                                                     FacturesListFiltersDto filters,
                                                                     std::int64_t page,
                                                                     std::int64_t page_size) {
    return db::query_list_page<FactureRowDto>(connection, kFacturesListQuery,
                                              document_conditions(filters),
                                              db::page_window(page, page_size));
}

Result<db::ListPage<ProformaRowDto>, CommandError> proformas_list_page(
    db::Connection& connection, ProformasListFiltersDto filters, std::int64_t page,
    std::int64_t page_size) {
    return db::query_list_page<ProformaRowDto>(connection, kProformasListQuery,
                                               document_conditions(filters),
                                               db::page_window(page, page_size));
}

Result<std::int64_t, CommandError> factures_count(db::Connection& connection) {
    return lift(db::query_int64(connection, kFacturesCountSql));
}

Result<std::vector<FactureRowDto>, CommandError> factures_recent(db::Connection& connection,
                                                                 std::int64_t limit) {
    // SQLite takes a negative LIMIT as no limit, so without this floor -1 would return every live
    // invoice. A limit of 0 gives at most one row.
    const db::SqlValue at_most[] = {std::max<std::int64_t>(limit, 1)};
    return lift(db::query_all<FactureRowDto>(connection, factures_recent_sql(), at_most));
}

Result<std::vector<FactureRowDto>, CommandError> factures_all(db::Connection& connection) {
    return lift(db::query_all<FactureRowDto>(connection, factures_all_sql()));
}

}  // namespace tolvane::workspace
