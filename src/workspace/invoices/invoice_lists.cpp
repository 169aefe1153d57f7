#include "workspace/invoices/invoice_lists.h"

namespace tolvane::workspace {

namespace {

constexpr db::ListQuery kFacturesListQuery{.from = "factures"};
constexpr db::ListQuery kProformasListQuery{.from = "proformas"};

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

}  // namespace tolvane::workspace
