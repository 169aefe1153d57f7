#include "workspace/debts/debt_records.h"

#include <span>
#include <string>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;
using db::SqlValue;
using db::Statement;

// ASCII letters compared without their case; every other byte exactly.
bool equals_ascii_case_blind(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char a = text[i];
        char b = word[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The row version from the column of that name; 0 when there is no such
// column or it holds no integer.
std::int64_t row_version_by_name(const Statement& row) {
    for (int i = 0; i < row.column_count(); ++i) {
        if (row.column_name(i) != "row_version") continue;
        if (row.column_type(i) != db::ColumnType::Integer) return 0;
        auto value = row.column_int64(i);
        return value ? *value : 0;
    }
    return 0;
}

const std::string kListSql = "SELECT " + std::string(kDebtRowColumns) +
                             " FROM debts\nWHERE COALESCE(deleted_at, '') = ''\nORDER BY id DESC";
const std::string kRecentSql = kListSql + " LIMIT ?1";

constexpr std::string_view kCountSql =
    "SELECT COUNT(*) FROM debts WHERE COALESCE(deleted_at, '') = ''";

Result<std::vector<DebtRowDto>, CommandError> read_debts(db::Connection& connection,
                                                         std::string_view sql,
                                                         std::span<const SqlValue> params) {
    TV_TRY(stmt, lift(connection.prepare(sql)));
    return lift(db::query_collect<DebtRowDto>(stmt, params, &debt_row_read));
}

}  // namespace

std::string_view debt_status_text(DebtStatus status) {
    for (const auto& [value, word] : kDebtStatuses) {
        if (value == status) return word;
    }
    return {};
}

bool is_customer_debt_type(std::string_view type) {
    const std::string_view t = trim_white_space(type);
    return t == kDebtTypeCustomer || equals_ascii_case_blind(t, "client") ||
           equals_ascii_case_blind(t, "customer");
}

bool is_supplier_debt_type(std::string_view type) {
    const std::string_view t = trim_white_space(type);
    return t == kDebtTypeSupplier || equals_ascii_case_blind(t, "supplier") ||
           equals_ascii_case_blind(t, "fournisseur");
}

DbResult<DebtRowDto> debt_row_read(const Statement& row) {
    DebtRowDto debt;
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    debt.id = *id;
    auto type = row.column_text(1);
    if (!type) return std::move(type).error();
    debt.type = std::move(type).value();
    auto name = row.column_text(2);
    if (!name) return std::move(name).error();
    debt.name = std::move(name).value();
    auto phone = db::text_or_empty(row, 3);
    if (!phone) return std::move(phone).error();
    debt.phone = std::move(phone).value();
    auto amount = row.column_double(4);
    if (!amount) return std::move(amount).error();
    debt.amount = *amount;
    auto due_date = row.column_text(5);
    if (!due_date) return std::move(due_date).error();
    debt.due_date = std::move(due_date).value();
    auto status = row.column_text(6);
    if (!status) return std::move(status).error();
    debt.status = std::move(status).value();
    auto description = db::text_or_empty(row, 7);
    if (!description) return std::move(description).error();
    debt.description = std::move(description).value();
    auto source_repair_id = row.column_int64(8);
    if (!source_repair_id) return std::move(source_repair_id).error();
    debt.source_repair_id = *source_repair_id;
    auto creation_cash_id = row.column_int64(9);
    if (!creation_cash_id) return std::move(creation_cash_id).error();
    debt.creation_manual_cash_id = *creation_cash_id;
    debt.row_version = row_version_by_name(row);
    return debt;
}

Result<std::int64_t, CommandError> debts_count(db::Connection& connection) {
    return lift(db::query_int64(connection, kCountSql));
}

Result<std::vector<DebtRowDto>, CommandError> debts_recent(db::Connection& connection,
                                                           std::int64_t limit) {
    const SqlValue params[] = {limit >= 1 ? limit : std::int64_t{1}};
    return read_debts(connection, kRecentSql, params);
}

Result<std::vector<DebtRowDto>, CommandError> debts_all(db::Connection& connection) {
    return read_debts(connection, kListSql, {});
}

}  // namespace tolvane::workspace
