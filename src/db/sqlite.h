#pragma once

// A thin RAII layer over the SQLite C API: a connection that owns its
// handle, move-only prepared statements, a transaction that rolls back
// unless committed, and one error type that keeps SQLite's result code.
// Named after SQLite's own calls; sqlite3.h appears only in sqlite.cpp.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/result.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;
struct sqlite3_backup;

namespace tolvane::db {

// A database failure: the display text and SQLite's extended result code
// (0 for the layer's own failures such as "Query returned no rows").
struct DbError {
    std::string message;
    int code = 0;
};

template <class T>
using DbResult = Result<T, DbError>;
using DbStatus = Status<DbError>;

// The display text of a failure (the failure is consumed).
std::string sql_error_text(DbError error);

// The layer's own "Query returned no rows".
DbError no_rows_error();

// The failure as a command's error: its display text, unchanged (the lift
// that `lift` and `with_context` of common/try.h find for this layer).
inline CommandError to_command_error(DbError error) {
    return CommandError{sql_error_text(std::move(error))};
}

// A bound value.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string_view,
                              std::span<const std::uint8_t>>;

// A value for the statement parameter `:name` (the name without its colon).
struct NamedSqlValue {
    std::string_view name;
    SqlValue value;
};

enum class ColumnType { Null, Integer, Real, Text, Blob };

class Statement {
  public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    int parameter_count() const;
    // Binds every parameter at once, in order; refuses a count that differs
    // from the statement's with "Wrong number of parameters passed to query.
    // Got {}, needed {}". Resets the statement first.
    DbStatus bind_all(std::span<const SqlValue> values);
    DbStatus bind(int index, const SqlValue& value);  // 1-based

    // Binds every parameter by its name: each of the statement's
    // parameters is a `:name` one with one value in `values`, and each
    // value names a parameter of the statement (one `:name` written twice in
    // the SQL is one parameter). Refused before anything is bound, with
    // "No value for parameter {:name|?N}", "Invalid parameter name: :{}" or
    // "Parameter :{} given twice"; a parameter is never left NULL by
    // omission. Resets the statement first.
    DbStatus bind_named(std::span<const NamedSqlValue> values);
    // The 1-based index of parameter `:name`, 0 when there is none.
    int parameter_index(std::string_view name) const;
    // Parameter `index` as written (":name", "?3"), empty for a bare "?".
    std::string parameter_name(int index) const;

    // True when a row is available, false when done.
    DbResult<bool> step();
    // Runs to completion (for statements that return no rows).
    DbStatus execute();
    void reset();

    int column_count() const;
    std::string column_name(int index) const;
    ColumnType column_type(int index) const;

    // Strict readers: any other stored type (NULL included) fails with
    // "Invalid column type {Null|Integer|Real|Text|Blob} at index: {i}, name: {n}".
    DbResult<std::string> column_text(int index) const;
    DbResult<std::int64_t> column_int64(int index) const;
    // REAL, or INTEGER converted.
    DbResult<double> column_double(int index) const;
    // NULL as absent; other types as the strict readers.
    DbResult<std::optional<std::string>> column_optional_text(int index) const;
    // The strict text readers without a copy: the view points into the
    // statement's row and is valid until its next step or reset.
    DbResult<std::string_view> column_text_view(int index) const;
    DbResult<std::optional<std::string_view>> column_optional_text_view(int index) const;
    DbResult<std::optional<std::int64_t>> column_optional_int64(int index) const;
    DbResult<std::optional<double>> column_optional_double(int index) const;
    std::vector<std::uint8_t> column_blob(int index) const;

  private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db, std::weak_ptr<class StatementCache> cache,
              std::string cached_sql);
    DbError column_type_error(int index) const;
    // Column `index` exists in the current result, else the failure.
    DbStatus check_column(int index) const;

    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
    // The cache the statement returns to when dropped, under the text it was
    // asked for; empty for an uncached statement. Weak, so that a statement
    // that outlives its connection is simply finalized.
    std::weak_ptr<class StatementCache> cache_;
    std::string cached_sql_;
};

// The arguments of one call of an SQL function.
class SqlFunctionArgs {
  public:
    int count() const { return count_; }
    ColumnType type(int index) const;
    // A TEXT argument's bytes; nothing when SQLite could not give them (out
    // of memory). Other types are converted as SQLite converts them.
    std::optional<std::string_view> text(int index) const;
    std::int64_t int64(int index) const;
    double real(int index) const;

  private:
    friend class SqlFunctionCall;
    SqlFunctionArgs(int count, sqlite3_value** values) : count_(count), values_(values) {}
    int count_ = 0;
    sqlite3_value** values_ = nullptr;
};

// What one call of an SQL function gives back (NULL unless set).
class SqlFunctionResult {
  public:
    // Copied; over SQLite's length limit the statement fails with "string or
    // blob too big".
    void set_text(std::string_view text);
    void set_int64(std::int64_t value);
    void set_double(double value);
    void set_null();
    // The statement fails with `message`.
    void set_error(std::string_view message);
    void set_out_of_memory();

  private:
    friend class SqlFunctionCall;
    explicit SqlFunctionResult(sqlite3_context* context) : context_(context) {}
    sqlite3_context* context_ = nullptr;
};

using SqlFunction = void (*)(const SqlFunctionArgs& args, SqlFunctionResult& result);

// Open flags; without kOpenReadWrite the file is opened read-only.
enum OpenFlags : int {
    kOpenReadWrite = 1 << 0,
    kOpenCreate = 1 << 1,
    kOpenUri = 1 << 2,
    kOpenNoMutex = 1 << 3,
    // The file is not opened through a symbolic link.
    kOpenNoFollow = 1 << 4,
};

class Connection {
  public:
    static DbResult<Connection> open(const std::filesystem::path& path, int flags);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // One or more statements with no parameters and no rows to read.
    DbStatus exec(std::string_view sql);
    DbResult<Statement> prepare(std::string_view sql);
    // From the connection's cache of the 16 most recent statements; the
    // statement goes back to the cache when it is dropped.
    DbResult<Statement> prepare_cached(std::string_view sql);
    // Statements waiting in that cache (those handed out are not counted).
    std::size_t cached_statement_count() const;

    // For a file from outside (an imported backup): SQLite's defensive mode
    // on (no writing of the schema or of the file's raw pages through SQL)
    // and the schema untrusted (its views and triggers may call no function
    // with side effects). Failure: the engine's message.
    DbStatus distrust_schema();

    std::int64_t last_insert_rowid() const;
    std::int64_t changes() const;
    bool in_transaction() const;  // false in autocommit mode
    std::filesystem::path path() const;

    // Creates (or replaces) the scalar SQL function `name` of `arg_count`
    // arguments (UTF-8; `deterministic` lets SQLite use it in indexes and
    // fold constant calls). Failure: the engine's message.
    DbStatus create_scalar_function(std::string_view name, int arg_count, bool deterministic,
                                    SqlFunction function);

  private:
    friend class OnlineBackup;
    explicit Connection(sqlite3* db);
    sqlite3* db_ = nullptr;
    std::shared_ptr<class StatementCache> cache_;
};

// SQLite's online backup of one connection's main database into another
// connection's main database, a number of pages at a time; the source
// stays open to other connections between steps. Finished when dropped.
class OnlineBackup {
  public:
    enum class Step { Done, More, Busy };

    // Failure: the destination's message.
    static DbResult<OnlineBackup> start(Connection& destination, Connection& source);
    OnlineBackup(OnlineBackup&& other) noexcept;
    OnlineBackup& operator=(OnlineBackup&&) = delete;
    OnlineBackup(const OnlineBackup&) = delete;
    ~OnlineBackup();

    // Copies up to `pages` pages: Done when every page is copied, More
    // when pages remain, Busy when the source was busy or locked; any other
    // result is the engine's failure.
    DbResult<Step> step(int pages);
    // Releases the backup; its failure is the engine's.
    DbStatus finish();

  private:
    OnlineBackup(sqlite3_backup* backup, sqlite3* destination)
        : backup_(backup), destination_(destination) {}
    sqlite3_backup* backup_ = nullptr;
    sqlite3* destination_ = nullptr;
};

// "BEGIN IMMEDIATE" ... "COMMIT"; rolls back in its destructor unless
// committed.
class Transaction {
  public:
    static DbResult<Transaction> begin_immediate(Connection& connection);
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    ~Transaction();

    DbStatus commit();
    void rollback();

  private:
    explicit Transaction(Connection& connection) : connection_(&connection) {}
    Connection* connection_ = nullptr;
};

// Row helpers.

// A row exists / no row / failure; the row's columns are not read.
DbResult<bool> query_row_exists(Statement& stmt, std::span<const SqlValue> params);

// Column 0 of the first row; "Query returned no rows" when there is none.
DbResult<std::int64_t> query_int64(Statement& stmt, std::span<const SqlValue> params);
DbResult<double> query_double(Statement& stmt, std::span<const SqlValue> params);

// The first row through `reader` (Statement& -> DbResult<T>), nothing when
// there is none; the statement is reset afterwards in every case.
template <class T, class Reader>
DbResult<std::optional<T>> query_optional(Statement& stmt, std::span<const SqlValue> params,
                                          Reader&& reader) {
    if (auto bound = stmt.bind_all(params); !bound) return std::move(bound).error();
    auto row = stmt.step();
    if (!row) {
        stmt.reset();
        return std::move(row).error();
    }
    if (!*row) {
        stmt.reset();
        return std::optional<T>{};
    }
    DbResult<T> value = reader(stmt);
    stmt.reset();
    if (!value) return std::move(value).error();
    return std::optional<T>(std::move(value).value());
}

// Every row through `reader` (Statement& -> DbResult<T>), in row order; the
// first failure ends the collection.
template <class T, class Reader>
DbResult<std::vector<T>> query_collect(Statement& stmt, std::span<const SqlValue> params,
                                       Reader&& reader) {
    if (auto bound = stmt.bind_all(params); !bound) return std::move(bound).error();
    std::vector<T> rows;
    for (;;) {
        auto more = stmt.step();
        if (!more) return std::move(more).error();
        if (!*more) break;
        DbResult<T> row = reader(stmt);
        if (!row) {
            stmt.reset();
            return std::move(row).error();
        }
        rows.push_back(std::move(row).value());
    }
    return rows;
}

}  // namespace tolvane::db
