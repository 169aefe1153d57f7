/*
 * Turns the row description of `DebtRowDto` into the SELECT texts for lists of live debts, runs
 * them with the live count on the caller's connection, and maps status and type words. The recent
 * list extends the full list's text, so both share columns, filter and order.
 * `debt_row_version_by_name` is the reader that the row description calls for the version column.
 */
#include "workspace/debts/debt_records.h"

#include <string>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;
using db::SqlValue;
using db::Statement;

const std::string kListSql = "SELECT " + db::select_list<DebtRowDto>() +
                             " FROM debts\nWHERE " TV_LIVE_ROW "\nORDER BY id DESC";
const std::string kRecentSql = kListSql + " LIMIT ?1";

constexpr std::string_view kCountSql = "SELECT COUNT(*) FROM debts WHERE " TV_LIVE_ROW;

}  // namespace

DbResult<std::int64_t> debt_row_version_by_name(const Statement& row, int) {
    for (int i = 0; i < row.column_count(); ++i) {
        if (row.column_name(i) != "row_version") continue;
        // NULL, text or a real gives 0 instead of an error, so one odd version does not fail a
        // whole list.
        if (row.column_type(i) != db::ColumnType::Integer) return 0;
        auto value = row.column_int64(i);
        return value ? *value : 0;
    }
    return 0;
}

std::string_view debt_status_text(DebtStatus status) {
    for (const auto& [value, word] : kDebtStatuses) {
        if (value == status) return word;
    }
    // A status value outside the table gives an empty text.
    return {};
}

bool is_customer_debt_type(std::string_view type) {
    const std::string_view t = trim_white_space(type);
    return t == kDebtTypeCustomer || ascii_iequal(t, "client") || ascii_iequal(t, "customer");
}

bool is_supplier_debt_type(std::string_view type) {
    const std::string_view t = trim_white_space(type);
    return t == kDebtTypeSupplier || ascii_iequal(t, "supplier") || ascii_iequal(t, "fournisseur");
}

Result<std::int64_t, CommandError> debts_count(db::Connection& connection) {
    return lift(db::query_int64(connection, kCountSql));
}

Result<std::vector<DebtRowDto>, CommandError> debts_recent(db::Connection& connection,
                                                           std::int64_t limit) {
    // SQLite takes a negative LIMIT as no limit, so -1 passed through would return the whole list;
    // here -1 and 0 both become 1.
    const SqlValue at_most[] = {limit >= 1 ? limit : std::int64_t{1}};
    return lift(db::query_all<DebtRowDto>(connection, kRecentSql, at_most));
}

Result<std::vector<DebtRowDto>, CommandError> debts_all(db::Connection& connection) {
    return lift(db::query_all<DebtRowDto>(connection, kListSql));
}

}  // namespace tolvane::workspace
