/*
 * The parts of the record layer that need no template: column readers, the step from owned values
 * to bindable ones, and helpers that prepare, bind and run a statement. Each helper stops at the
 * first failure and returns its error, so a statement whose binding failed is not run.
 */
#include "db/rows.h"

#include <type_traits>
#include <variant>

namespace tolvane::db {

DbResult<bool> flag_is_one(const Statement& row, int index) {
    auto value = row.column_int64(index);
    if (!value) return std::move(value).error();
    return *value == 1;
}

DbResult<std::string> text_or_empty(const Statement& row, int index) {
    auto text = row.column_optional_text(index);
    if (!text) return std::move(text).error();
    // NULL and a stored empty text come out the same, so a caller cannot tell them apart.
    return std::move(*text).value_or(std::string());
}

// A stored 2 or -1 is true here but false in `flag_is_one`, so swapping the two readers changes
// results.
DbResult<bool> flag_non_zero(const Statement& row, int index) {
    auto value = row.column_int64(index);
    if (!value) return std::move(value).error();
    return *value != 0;
}

SqlValue sql_value_of(const StoredValue& value) {
    return std::visit(
        [](const auto& v) -> SqlValue {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                return std::string_view(v);
            } else {
                return v;
            }
        },
        value);
}

// Names and texts in `views` point into `values` rather than into copies; only the vector of views
// is local.
DbStatus bind_named(Statement& statement, const NamedValues& values) {
    std::vector<NamedSqlValue> views;
    views.reserve(values.size());
    for (const NamedValue& named : values) views.push_back({named.name, sql_value_of(named.value)});
    return statement.bind_named(views);
}

DbResult<std::int64_t> execute_named(Connection& connection, std::string_view sql,
                                     const NamedValues& values) {
    auto stmt = connection.prepare_cached(sql);
    if (!stmt) return std::move(stmt).error();
    if (auto bound = bind_named(*stmt, values); !bound) return std::move(bound).error();
    if (auto done = stmt->execute(); !done) return std::move(done).error();
    // Read straight after the run, before another write on the connection replaces the count. An
    // UPDATE whose WHERE matches no row succeeds with 0, which the caller must check itself.
    return connection.changes();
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
    // Picks the overload that takes a statement, so this is not recursion; `stmt` lives until the
    // integer has been read.
    return query_int64(*stmt, params);
}

}  // namespace tolvane::db
