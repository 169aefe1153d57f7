#include "db/rows.h"

namespace tolvane::db {

DbResult<bool> flag_is_one(const Statement& row, int index) {
    auto value = row.column_int64(index);
    if (!value) return std::move(value).error();
    return *value == 1;
}

DbResult<std::string> text_or_empty(const Statement& row, int index) {
    auto text = row.column_optional_text(index);
    if (!text) return std::move(text).error();
    return std::move(*text).value_or(std::string());
}

DbResult<bool> flag_non_zero(const Statement& row, int index) {
    auto value = row.column_int64(index);
    if (!value) return std::move(value).error();
    return *value != 0;
}

DbStatus execute(Connection& connection, std::string_view sql, std::span<const SqlValue> params) {
    auto stmt = connection.prepare(sql);
    if (!stmt) return std::move(stmt).error();
    if (auto bound = stmt->bind_all(params); !bound) return bound;
    return stmt->execute();
}

DbStatus execute_cached(Connection& connection, std::string_view sql,
                        std::span<const SqlValue> params) {
    auto stmt = connection.prepare_cached(sql);
    if (!stmt) return std::move(stmt).error();
    if (auto bound = stmt->bind_all(params); !bound) return bound;
    return stmt->execute();
}

DbResult<std::int64_t> query_int64(Connection& connection, std::string_view sql,
                                   std::span<const SqlValue> params) {
    auto stmt = connection.prepare(sql);
    if (!stmt) return std::move(stmt).error();
    return query_int64(*stmt, params);
}

}  // namespace tolvane::db
