#pragma once

// Records read from rows. A record that is read from a table describes its
// columns once, beside the record, in the order of its SELECT list:
//
//   template <> struct db::Row<AccountPickDto> {
//       static constexpr auto columns = std::make_tuple(
//           db::column("id", &AccountPickDto::id),
//           db::column("display_name", &AccountPickDto::display_name),
//           db::column("is_admin", &AccountPickDto::is_admin, db::flag_is_one));
//   };
//
// and the SELECT list, the row reader and the queries come from it:
//
//   select_list<T>()                 "id, display_name, is_admin"
//   read_row<T>(statement)           the current row, column i into member i
//   query_all<T>(conn, sql, params)  every row, in row order
//   query_one<T>(conn, sql, params)  the first row, or nothing
//
// A column's reader follows its member's type (texts, 64-bit integers,
// doubles and their optionals, read strictly by the statement's readers);
// a column stored otherwise names its own reader, as the 0/1 flags do with
// `flag_is_one`. A `name` may be any expression of the SELECT list
// ("COALESCE(note, '')").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/sqlite.h"

namespace tolvane::db {

template <class T>
struct Row;

// Reads column `index` of the current row as a value of type M.
template <class M>
using ColumnReader = DbResult<M> (*)(const Statement& row, int index);

// The readers a member's type chooses.
template <class M>
struct DefaultColumnReader;
template <>
struct DefaultColumnReader<std::string> {
    static DbResult<std::string> read(const Statement& row, int i) { return row.column_text(i); }
};
template <>
struct DefaultColumnReader<std::int64_t> {
    static DbResult<std::int64_t> read(const Statement& row, int i) { return row.column_int64(i); }
};
template <>
struct DefaultColumnReader<double> {
    static DbResult<double> read(const Statement& row, int i) { return row.column_double(i); }
};
template <>
struct DefaultColumnReader<std::optional<std::string>> {
    static DbResult<std::optional<std::string>> read(const Statement& row, int i) {
        return row.column_optional_text(i);
    }
};
template <>
struct DefaultColumnReader<std::optional<std::int64_t>> {
    static DbResult<std::optional<std::int64_t>> read(const Statement& row, int i) {
        return row.column_optional_int64(i);
    }
};
template <>
struct DefaultColumnReader<std::optional<double>> {
    static DbResult<std::optional<double>> read(const Statement& row, int i) {
        return row.column_optional_double(i);
    }
};

// A flag stored as an integer: true when the stored integer is 1 (any other
// integer is false; a value that is not an integer fails as column_int64).
DbResult<bool> flag_is_one(const Statement& row, int index);

// A flag stored as an integer: true when the stored integer is not 0.
// A text column where NULL reads as the empty text; any other storage
// class fails as a strict text read.
DbResult<std::string> text_or_empty(const Statement& row, int index);

DbResult<bool> flag_non_zero(const Statement& row, int index);

// An integer kept to its low bits in a narrower unsigned type (in 16 bits
// 70000 reads as 4464).
template <class U>
DbResult<U> low_bits(const Statement& row, int index) {
    auto value = row.column_int64(index);
    if (!value) return std::move(value).error();
    return static_cast<U>(*value);
}

template <class R, class M>
struct Column {
    std::string_view name;
    M R::*member;
    ColumnReader<M> reader;
};

template <class R, class M>
constexpr Column<R, M> column(std::string_view name, M R::*member) {
    return Column<R, M>{name, member, &DefaultColumnReader<M>::read};
}

template <class R, class M>
constexpr Column<R, M> column(std::string_view name, M R::*member, ColumnReader<M> reader) {
    return Column<R, M>{name, member, reader};
}

// The column names joined with ", ", in order.
template <class T>
const std::string& select_list() {
    static const std::string list = std::apply(
        [](const auto&... c) {
            std::string out;
            ((out += (out.empty() ? "" : ", "), out += c.name), ...);
            return out;
        },
        Row<T>::columns);
    return list;
}

// The current row of `row`, column i into the record's i-th member; the
// first column that cannot be read gives its error.
template <class T>
DbResult<T> read_row(const Statement& row) {
    T record{};
    std::optional<DbError> failure;
    int index = 0;
    std::apply(
        [&](const auto&... c) {
            (
                [&] {
                    const int i = index++;
                    if (failure) return;
                    auto value = c.reader(row, i);
                    if (!value) {
                        failure = std::move(value).error();
                        return;
                    }
                    record.*(c.member) = std::move(value).value();
                }(),
                ...);
        },
        Row<T>::columns);
    if (failure) return std::move(*failure);
    return record;
}

// Runs a statement that returns no rows.
DbStatus execute(Connection& connection, std::string_view sql,
                 std::span<const SqlValue> params = {});

// The same through the connection's statement cache, for a write that runs
// again and again on one connection (once per row of a pass, say).
DbStatus execute_cached(Connection& connection, std::string_view sql,
                        std::span<const SqlValue> params = {});

// Column 0 of the first row as an integer ("Query returned no rows" when
// there is none), as `SELECT COUNT(*) ...` gives it.
DbResult<std::int64_t> query_int64(Connection& connection, std::string_view sql,
                                   std::span<const SqlValue> params = {});

// Every row of the query, in row order.
template <class T>
DbResult<std::vector<T>> query_all(Connection& connection, std::string_view sql,
                                   std::span<const SqlValue> params = {}) {
    auto stmt = connection.prepare(sql);
    if (!stmt) return std::move(stmt).error();
    return query_collect<T>(*stmt, params, &read_row<T>);
}

// The first row of the query, nothing when there is none.
template <class T>
DbResult<std::optional<T>> query_one(Connection& connection, std::string_view sql,
                                     std::span<const SqlValue> params = {}) {
    auto stmt = connection.prepare(sql);
    if (!stmt) return std::move(stmt).error();
    return query_optional<T>(*stmt, params, &read_row<T>);
}

// The first row of the query; no row is the layer's "Query returned no
// rows".
template <class T>
DbResult<T> query_row(Connection& connection, std::string_view sql,
                      std::span<const SqlValue> params = {}) {
    auto row = query_one<T>(connection, sql, params);
    if (!row) return std::move(row).error();
    if (!*row) return no_rows_error();
    return std::move(**row);
}

}  // namespace tolvane::db
