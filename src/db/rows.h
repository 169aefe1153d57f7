#pragma once

// Records read from rows and written to them. A record that is kept in a
// table describes its columns once, beside the record, in the order of its
// SELECT list, with the way each is read and, for the columns a write
// stores, when and how it is stored:
//
//   template <> struct db::Row<SupplierDto> {
//       using R = SupplierDto;
//       static constexpr std::string_view table = "suppliers";
//       static constexpr auto columns = std::make_tuple(
//           db::column("id", &R::id),
//           db::column("name", &R::name).stored(db::Written::Always, db::trimmed),
//           db::column("phone", &R::phone, db::text_or_empty)
//               .stored(db::Written::OnInsert),
//           db::column("balance", &R::balance).stored(db::Written::Always, db::at_least_zero),
//           db::column("row_version", &R::row_version).coalesced("0"));
//   };
//
// and the SELECT list, the row reader, the queries and the writes come
// from it:
//
//   select_list<T>()                 "id, name, phone, balance,
//                                     COALESCE(row_version, 0) AS row_version"
//   read_row<T>(statement)           the current row, column i into member i
//   query_all<T>(conn, sql, params)  every row, in row order
//   query_one<T>(conn, sql, params)  the first row, or nothing
//   insert_sql<T>()                  "INSERT INTO suppliers (name, phone, balance)
//                                     VALUES (:name, :phone, :balance)"
//   insert_sql_with<T>({"created_at"}) the same and ":created_at" after them
//   update_assignments<T>()          "name = :name, balance = :balance"
//   update_assignments_without<T>(names) the same without the columns named
//   insert_values<T>(record)         the values of insert_sql, by name, as stored
//   update_values<T>(record)         the values of update_assignments, the same way
//   execute_named(conn, sql, values) runs it; the count of changed rows
//
// An update adds what its WHERE needs to the values by name:
//
//   const std::string sql = "UPDATE suppliers SET " + db::update_assignments<SupplierDto>() +
//                           ", row_version = row_version + 1 WHERE id = :id "
//                           "AND row_version = :row_version";
//   db::NamedValues values = db::update_values(supplier);
//   values.push_back({"id", supplier.id});
//   values.push_back({"row_version", supplier.row_version});
//   TV_TRY(changed, lift(db::execute_named(connection, sql, values)));
//
// Reading: a column's reader follows its member's type (texts, 64-bit
// integers, doubles and their optionals, read strictly by the statement's
// readers); a column stored otherwise names its own reader, as the 0/1
// flags do with `flag_is_one`. `coalesced("0")` reads the column as
// "COALESCE(name, 0) AS name"; `read_as("...")` gives any other expression
// of the SELECT list ("COALESCE(s.name, '') AS supplier_name", a column of
// a joined table), and such a column is read only. A member left out of the
// description is never read nor written (it keeps its default).
//
// Writing: `stored(when, rule)` marks a column written on insert, on
// update, or both, under its name; the rule gives the stored value from
// the member and may look at the whole record (a status word computed
// from the record's quantity). `as_stored` (the default) stores the member
// as it is, `trimmed` trims a text of Unicode white space, `at_least_zero`
// raises a number below 0 to 0; an area writes its own rule for anything
// else. Statements bind every value by its `:name`; a parameter without a
// value is refused, never bound as NULL.
//
// A record that a second SELECT list reads (a list joined with another
// table) names a second description, a struct with the same `columns`
// (and, for a joined list, a `qualifier` written before every bare column
// name), and passes it to `select_list<T, D>()` and `read_row<T, D>`.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/text.h"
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

// When a write stores a column.
enum class Written { Never, OnInsert, OnUpdate, Always };

// A value as a write stores it; it owns its text (a trimmed text is a new
// string).
using StoredValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// The value as a statement binds it; a text is viewed, so `value` must
// outlive the binding.
SqlValue sql_value_of(const StoredValue& value);

// The stored value of a member; the whole record is at hand for a value
// computed from other members.
template <class R, class M>
using StoreRule = StoredValue (*)(const R& record, const M& value);

// The member as it is (texts, integers, doubles, flags as 0/1, an absent
// optional as NULL).
template <class R, class M>
StoredValue as_stored(const R&, const M& value) {
    if constexpr (std::is_same_v<M, bool>) {
        return static_cast<std::int64_t>(value ? 1 : 0);
    } else if constexpr (requires { value.has_value(); }) {
        if (!value) return nullptr;
        return StoredValue(*value);
    } else {
        return StoredValue(value);
    }
}

// The text trimmed of Unicode white space.
template <class R>
StoredValue trimmed(const R&, const std::string& value) {
    return std::string(trim_white_space(value));
}

// A number below 0 stored as 0.
template <class R, class M>
StoredValue at_least_zero(const R&, const M& value) {
    return value < M{} ? M{} : value;
}

template <class R, class M>
struct Column {
    // The stored column.
    std::string_view name;
    M R::*member;
    ColumnReader<M> reader;
    // The SELECT list entry when it is not the bare name.
    std::string_view read_expression{};
    // The SQL of the value that NULL reads as (`coalesced`).
    std::string_view null_value{};
    Written written = Written::Never;
    StoreRule<R, M> rule = nullptr;

    constexpr Column coalesced(std::string_view value_sql) const {
        Column out = *this;
        out.null_value = value_sql;
        return out;
    }
    constexpr Column read_as(std::string_view expression) const {
        Column out = *this;
        out.read_expression = expression;
        return out;
    }
    constexpr Column stored(Written when, StoreRule<R, M> how = &as_stored<R, M>) const {
        Column out = *this;
        out.written = when;
        out.rule = how;
        return out;
    }
};

template <class R, class M>
constexpr Column<R, M> column(std::string_view name, M R::*member) {
    return Column<R, M>{name, member, &DefaultColumnReader<M>::read};
}

template <class R, class M>
constexpr Column<R, M> column(std::string_view name, M R::*member, ColumnReader<M> reader) {
    return Column<R, M>{name, member, reader};
}

namespace detail {

template <class D>
constexpr std::string_view qualifier_of() {
    if constexpr (requires { D::qualifier; }) {
        return D::qualifier;
    } else {
        return {};
    }
}

// The SELECT list entry of one column under `qualifier` ("g" gives "g.id").
template <class C>
std::string select_entry(const C& c, std::string_view qualifier) {
    if (!c.read_expression.empty()) return std::string(c.read_expression);
    std::string bare = qualifier.empty() ? std::string(c.name)
                                         : std::string(qualifier) + "." + std::string(c.name);
    if (c.null_value.empty()) return bare;
    return "COALESCE(" + bare + ", " + std::string(c.null_value) + ") AS " + std::string(c.name);
}

constexpr bool written_on_insert(Written w) {
    return w == Written::OnInsert || w == Written::Always;
}
constexpr bool written_on_update(Written w) {
    return w == Written::OnUpdate || w == Written::Always;
}

}  // namespace detail

// The SELECT list, entries joined with ", ", in order.
template <class T, class D = Row<T>>
const std::string& select_list() {
    static const std::string list = std::apply(
        [](const auto&... c) {
            std::string out;
            ((out += (out.empty() ? "" : ", "),
              out += detail::select_entry(c, detail::qualifier_of<D>())),
             ...);
            return out;
        },
        D::columns);
    return list;
}

// The current row of `row`, column i into the record's i-th member; the
// first column that cannot be read gives its error.
template <class T, class D = Row<T>>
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
        D::columns);
    if (failure) return std::move(*failure);
    return record;
}

// Values by parameter name, as stored. The names are the descriptions'
// column names (or literals), never temporaries.
struct NamedValue {
    std::string_view name;
    StoredValue value;
};
using NamedValues = std::vector<NamedValue>;

// The same with more columns after the description's, each bound by its
// name like them: a value the insert adds that the record does not hold
// (the day the row was created), pushed onto `insert_values` by the caller.
template <class T>
std::string insert_sql_with(std::initializer_list<std::string_view> more_columns) {
    return std::apply(
        [&](const auto&... c) {
            std::string names;
            std::string values;
            const auto add = [&](std::string_view name) {
                names += (names.empty() ? "" : ", ") + std::string(name);
                values += (values.empty() ? ":" : ", :") + std::string(name);
            };
            ((detail::written_on_insert(c.written) ? add(c.name) : void()), ...);
            for (std::string_view name : more_columns) add(name);
            return "INSERT INTO " + std::string(Row<T>::table) + " (" + names + ") VALUES (" +
                   values + ")";
        },
        Row<T>::columns);
}

// "INSERT INTO <table> (a, b) VALUES (:a, :b)" over the columns written on
// insert, in order.
template <class T>
const std::string& insert_sql() {
    static const std::string sql = insert_sql_with<T>({});
    return sql;
}

// The same without the columns named in `left_out`: an update that leaves
// some of the record's columns as another write made them.
template <class T>
std::string update_assignments_without(std::span<const std::string_view> left_out) {
    return std::apply(
        [&](const auto&... c) {
            std::string out;
            (
                [&] {
                    if (!detail::written_on_update(c.written)) return;
                    for (std::string_view name : left_out) {
                        if (name == c.name) return;
                    }
                    out += (out.empty() ? "" : ", ") + std::string(c.name) +
                           " = :" + std::string(c.name);
                }(),
                ...);
            return out;
        },
        Row<T>::columns);
}

// "a = :a, b = :b" over the columns written on update, in order.
template <class T>
const std::string& update_assignments() {
    static const std::string sql = update_assignments_without<T>({});
    return sql;
}

namespace detail {

template <class T, class Chosen>
NamedValues stored_values(const T& record, Chosen chosen) {
    NamedValues out;
    std::apply(
        [&](const auto&... c) {
            (
                [&] {
                    if (chosen(c.written)) {
                        out.push_back({c.name, c.rule(record, record.*(c.member))});
                    }
                }(),
                ...);
        },
        Row<T>::columns);
    return out;
}

}  // namespace detail

// The values of `insert_sql<T>()` for `record`, each by its rule.
template <class T>
NamedValues insert_values(const T& record) {
    return detail::stored_values(record, &detail::written_on_insert);
}

// The values of `update_assignments<T>()` for `record`, each by its rule.
template <class T>
NamedValues update_values(const T& record) {
    return detail::stored_values(record, &detail::written_on_update);
}

// The values of `update_assignments_without<T>(left_out)`, the same way.
template <class T>
NamedValues update_values_without(const T& record, std::span<const std::string_view> left_out) {
    NamedValues out = update_values(record);
    std::erase_if(out, [&](const NamedValue& value) {
        for (std::string_view name : left_out) {
            if (name == value.name) return true;
        }
        return false;
    });
    return out;
}

// Binds `values` by name (Statement::bind_named).
DbStatus bind_named(Statement& statement, const NamedValues& values);

// Runs a statement that returns no rows, from the connection's statement
// cache, with its values by name; the count of rows it changed.
DbResult<std::int64_t> execute_named(Connection& connection, std::string_view sql,
                                     const NamedValues& values);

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
