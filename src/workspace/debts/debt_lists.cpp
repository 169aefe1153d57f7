/*
 * Builds one page of the debts list: the shared filter conditions, one more condition that hides
 * certain paid debts, and an order chosen from fixed texts.
 */
#include "workspace/debts/debt_lists.h"

#include "common/text.h"

namespace tolvane::workspace {

namespace {

// For a debt with another status the AND is false whatever its repair id or description holds, so
// it stays listed.
constexpr db::FixedSql kHidePaidRepairAndPosDebts =
    "NOT (trim(status) = 'مسدد' AND (COALESCE(source_repair_id, 0) > 0 OR trim(description) "
    "LIKE 'POS %'))";

// The toolkit writes "ORDER BY <order_id> DESC": each order ends on the id,
// newest first, behind its own key.
db::ListQuery list_query(std::string_view sort_by) {
    // The caller's text is only compared, never copied into the SQL, because order_id goes into
    // the statement as it stands.
    const std::string_view sort = trim_white_space(sort_by);
    db::ListQuery query{.from = "debts"};
    if (sort == "dueDate") {
        // With the DESC added behind it this reads "ORDER BY due_date ASC, id DESC", so the id
        // must come last.
        query.order_id = "due_date ASC, id";
    } else if (sort == "amount") {
        query.order_id = "amount DESC, id";
    }
    return query;
}

}  // namespace

Result<db::ListPage<DebtRowDto>, CommandError> debts_list_page(db::Connection& connection,
                                                               DebtsListFiltersDto filters,
                                                               std::int64_t page,
                                                               std::int64_t page_size) {
    db::ListConditions where = debts_filter_where(filters);
    where.add(kHidePaidRepairAndPosDebts);
    return db::query_list_page<DebtRowDto>(connection, list_query(filters.sort_by), where,
                                           db::page_window(page, page_size));
}

}  // namespace tolvane::workspace
