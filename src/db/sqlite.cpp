#include "db/sqlite.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <list>
#include <utility>

namespace tolvane::db {

namespace {

// The type of a value from the engine's fundamental type code.
ColumnType column_type_of(int code) {
    switch (code) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Real;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

constexpr std::size_t kStatementCacheCapacity = 16;

// The engine's failure: its message for the connection and the extended code.
DbError engine_error(sqlite3* db, int rc) {
    const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return DbError{text != nullptr ? text : sqlite3_errstr(rc), rc};
}

DbStatus check(sqlite3* db, int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return Unit{};
    return engine_error(db, rc);
}

DbError layer_error(std::string message) { return DbError{std::move(message), 0}; }

const char* column_type_name(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "Integer";
        case SQLITE_FLOAT:
            return "Real";
        case SQLITE_TEXT:
            return "Text";
        case SQLITE_BLOB:
            return "Blob";
        default:
            return "Null";
    }
}

// True when `sql` holds nothing but blanks and comments.
bool is_empty_sql(sqlite3* db, const char* sql, int length) {
    if (length <= 0) return true;
    sqlite3_stmt* next = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, length, &next, &tail);
    if (next != nullptr) sqlite3_finalize(next);
    return rc == SQLITE_OK && next == nullptr;
}

}  // namespace

std::string sql_error_text(DbError error) { return std::move(error.message); }

DbError no_rows_error() { return layer_error("Query returned no rows"); }

// Prepared statements not in use, most recently returned first. A statement
// handed out is removed from the list and put back when dropped, so two
// users never share one.
class StatementCache {
  public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() {
        for (auto& entry : entries_) sqlite3_finalize(entry.second);
    }

    sqlite3_stmt* take(std::string_view sql) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == sql) {
                sqlite3_stmt* stmt = it->second;
                entries_.erase(it);
                return stmt;
            }
        }
        return nullptr;
    }

    void put(std::string sql, sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == sql) {
                sqlite3_finalize(it->second);
                entries_.erase(it);
                break;
            }
        }
        entries_.emplace_front(std::move(sql), stmt);
        while (entries_.size() > kStatementCacheCapacity) {
            sqlite3_finalize(entries_.back().second);
            entries_.pop_back();
        }
    }

    std::size_t size() const { return entries_.size(); }

  private:
    std::list<std::pair<std::string, sqlite3_stmt*>> entries_;
};

// ---------------------------------------------------------------- Statement

Statement::Statement(sqlite3_stmt* stmt, sqlite3* db, std::weak_ptr<StatementCache> cache,
                     std::string cached_sql)
    : stmt_(stmt), db_(db), cache_(std::move(cache)), cached_sql_(std::move(cached_sql)) {}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      db_(std::exchange(other.db_, nullptr)),
      cache_(std::move(other.cache_)),
      cached_sql_(std::move(other.cached_sql_)) {
    other.cache_.reset();
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        Statement dropped(std::move(*this));
        stmt_ = std::exchange(other.stmt_, nullptr);
        db_ = std::exchange(other.db_, nullptr);
        cache_ = std::move(other.cache_);
        other.cache_.reset();
        cached_sql_ = std::move(other.cached_sql_);
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_ == nullptr) return;
    if (auto cache = cache_.lock()) {
        cache->put(std::move(cached_sql_), stmt_);
    } else {
        sqlite3_finalize(stmt_);
    }
}

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }

DbStatus Statement::bind_all(std::span<const SqlValue> values) {
    reset();
    const int needed = parameter_count();
    if (values.size() != static_cast<std::size_t>(needed)) {
        return layer_error("Wrong number of parameters passed to query. Got " +
                           std::to_string(values.size()) + ", needed " + std::to_string(needed));
    }
    for (int i = 0; i < needed; ++i) {
        if (auto bound = bind(i + 1, values[static_cast<std::size_t>(i)]); !bound) return bound;
    }
    return Unit{};
}

DbStatus Statement::bind_named(std::span<const NamedSqlValue> values) {
    reset();
    const int count = parameter_count();
    std::vector<const SqlValue*> chosen(static_cast<std::size_t>(count), nullptr);
    for (const NamedSqlValue& named : values) {
        const int index = parameter_index(named.name);
        if (index == 0) return layer_error("Invalid parameter name: :" + std::string(named.name));
        const SqlValue*& slot = chosen[static_cast<std::size_t>(index - 1)];
        if (slot != nullptr) {
            return layer_error("Parameter :" + std::string(named.name) + " given twice");
        }
        slot = &named.value;
    }
    for (int i = 1; i <= count; ++i) {
        if (chosen[static_cast<std::size_t>(i - 1)] == nullptr) {
            const std::string name = parameter_name(i);
            return layer_error("No value for parameter " +
                               (name.empty() ? "?" + std::to_string(i) : name));
        }
    }
    for (int i = 1; i <= count; ++i) {
        if (auto bound = bind(i, *chosen[static_cast<std::size_t>(i - 1)]); !bound) return bound;
    }
    return Unit{};
}

int Statement::parameter_index(std::string_view name) const {
    const std::string written = ":" + std::string(name);
    return sqlite3_bind_parameter_index(stmt_, written.c_str());
}

std::string Statement::parameter_name(int index) const {
    const char* name = sqlite3_bind_parameter_name(stmt_, index);
    return name != nullptr ? name : "";
}

DbStatus Statement::bind(int index, const SqlValue& value) {
    struct Binder {
        sqlite3_stmt* stmt;
        int index;
        int operator()(std::nullptr_t) const { return sqlite3_bind_null(stmt, index); }
        int operator()(std::int64_t v) const { return sqlite3_bind_int64(stmt, index, v); }
        int operator()(double v) const { return sqlite3_bind_double(stmt, index, v); }
        int operator()(std::string_view v) const {
            // An empty view may carry no pointer; SQLite would bind that as NULL.
            const char* data = v.data() != nullptr ? v.data() : "";
            return sqlite3_bind_text64(stmt, index, data, v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        int operator()(std::span<const std::uint8_t> v) const {
            if (v.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
            return sqlite3_bind_blob64(stmt, index, v.data(), v.size(), SQLITE_TRANSIENT);
        }
    };
    return check(db_, std::visit(Binder{stmt_, index}, value));
}

DbResult<bool> Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return engine_error(db_, rc);
}

DbStatus Statement::execute() {
    for (;;) {
        auto more = step();
        if (!more) {
            reset();
            return std::move(more).error();
        }
        if (!*more) break;
    }
    reset();
    return Unit{};
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

std::string Statement::column_name(int index) const {
    const char* name = sqlite3_column_name(stmt_, index);
    return name != nullptr ? name : "";
}

// The readers below take the column's value once and read its type, text
// and size from it: each sqlite3_column_* call looks the column up again.
// A connection is used by one thread at a time (it is opened without
// SQLite's mutex), which the value's readers ask for.
ColumnType Statement::column_type(int index) const {
    return column_type_of(sqlite3_value_type(sqlite3_column_value(stmt_, index)));
}

DbError Statement::column_type_error(int index) const {
    return layer_error(std::string("Invalid column type ") +
                       column_type_name(sqlite3_column_type(stmt_, index)) +
                       " at index: " + std::to_string(index) + ", name: " + column_name(index));
}

DbStatus Statement::check_column(int index) const {
    if (index < 0 || index >= column_count()) {
        return layer_error("Invalid column index: " + std::to_string(index));
    }
    return Unit{};
}

DbResult<std::string> Statement::column_text(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    sqlite3_value* value = sqlite3_column_value(stmt_, index);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return column_type_error(index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    if (text == nullptr) return std::string();
    return std::string(text, static_cast<std::size_t>(bytes));
}

DbResult<std::int64_t> Statement::column_int64(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    sqlite3_value* value = sqlite3_column_value(stmt_, index);
    if (sqlite3_value_type(value) != SQLITE_INTEGER) return column_type_error(index);
    return static_cast<std::int64_t>(sqlite3_value_int64(value));
}

DbResult<double> Statement::column_double(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    sqlite3_value* value = sqlite3_column_value(stmt_, index);
    switch (sqlite3_value_type(value)) {
        case SQLITE_FLOAT:
            return sqlite3_value_double(value);
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_value_int64(value));
        default:
            return column_type_error(index);
    }
}

DbResult<std::string_view> Statement::column_text_view(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    sqlite3_value* value = sqlite3_column_value(stmt_, index);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return column_type_error(index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    if (text == nullptr) return std::string_view();
    return std::string_view(text, static_cast<std::size_t>(bytes));
}

DbResult<std::optional<std::string_view>> Statement::column_optional_text_view(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    if (column_type(index) == ColumnType::Null) {
        return std::optional<std::string_view>();
    }
    auto text = column_text_view(index);
    if (!text) return std::move(text).error();
    return std::optional<std::string_view>(*text);
}

DbResult<std::optional<std::string>> Statement::column_optional_text(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    if (column_type(index) == ColumnType::Null) return std::optional<std::string>();
    auto text = column_text(index);
    if (!text) return std::move(text).error();
    return std::optional<std::string>(std::move(text).value());
}

DbResult<std::optional<std::int64_t>> Statement::column_optional_int64(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    if (column_type(index) == ColumnType::Null) return std::optional<std::int64_t>();
    auto value = column_int64(index);
    if (!value) return std::move(value).error();
    return std::optional<std::int64_t>(*value);
}

DbResult<std::optional<double>> Statement::column_optional_double(int index) const {
    if (auto valid = check_column(index); !valid) return std::move(valid).error();
    if (column_type(index) == ColumnType::Null) return std::optional<double>();
    auto value = column_double(index);
    if (!value) return std::move(value).error();
    return std::optional<double>(*value);
}

std::vector<std::uint8_t> Statement::column_blob(int index) const {
    if (index < 0 || index >= column_count()) return {};
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, index));
    const int bytes = sqlite3_column_bytes(stmt_, index);
    if (data == nullptr || bytes <= 0) return {};
    return std::vector<std::uint8_t>(data, data + bytes);
}

// --------------------------------------------------------------- Connection

Connection::Connection(sqlite3* db) : db_(db), cache_(std::make_shared<StatementCache>()) {}

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Connection dropped(std::move(*this));
        db_ = std::exchange(other.db_, nullptr);
        cache_ = std::move(other.cache_);
    }
    return *this;
}

Connection::~Connection() {
    // Cached statements first; statements still held elsewhere keep the
    // handle alive until they are finalized (sqlite3_close_v2).
    cache_.reset();
    if (db_ != nullptr) sqlite3_close_v2(db_);
}

DbResult<Connection> Connection::open(const std::filesystem::path& path, int flags) {
    const std::string& name = path.native();
    if (name.find('\0') != std::string::npos) {
        return DbError{"path contains a NUL character", SQLITE_MISUSE};
    }
    int sqlite_flags = (flags & kOpenReadWrite) != 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if ((flags & kOpenCreate) != 0) sqlite_flags |= SQLITE_OPEN_CREATE;
    if ((flags & kOpenUri) != 0) sqlite_flags |= SQLITE_OPEN_URI;
    if ((flags & kOpenNoMutex) != 0) sqlite_flags |= SQLITE_OPEN_NOMUTEX;
    if ((flags & kOpenNoFollow) != 0) sqlite_flags |= SQLITE_OPEN_NOFOLLOW;

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, sqlite_flags, nullptr);
    if (rc != SQLITE_OK) {
        DbError error = engine_error(db, db != nullptr ? sqlite3_extended_errcode(db) : rc);
        sqlite3_close_v2(db);
        return error;
    }
    sqlite3_extended_result_codes(db, 1);
    return Connection(db);
}

DbResult<OnlineBackup> OnlineBackup::start(Connection& destination, Connection& source) {
    sqlite3_backup* backup = sqlite3_backup_init(destination.db_, "main", source.db_, "main");
    if (backup == nullptr) {
        return engine_error(destination.db_, sqlite3_extended_errcode(destination.db_));
    }
    return OnlineBackup(backup, destination.db_);
}

OnlineBackup::OnlineBackup(OnlineBackup&& other) noexcept
    : backup_(std::exchange(other.backup_, nullptr)), destination_(other.destination_) {}

OnlineBackup::~OnlineBackup() {
    if (backup_ != nullptr) sqlite3_backup_finish(backup_);
}

DbResult<OnlineBackup::Step> OnlineBackup::step(int pages) {
    if (backup_ == nullptr) return layer_error("backup already finished");
    const int rc = sqlite3_backup_step(backup_, pages);
    switch (rc & 0xff) {
        case SQLITE_DONE:
            return Step::Done;
        case SQLITE_OK:
            return Step::More;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Step::Busy;
        default:
            return DbError{sqlite3_errstr(rc), rc};
    }
}

DbStatus OnlineBackup::finish() {
    if (backup_ == nullptr) return Unit{};
    const int rc = sqlite3_backup_finish(std::exchange(backup_, nullptr));
    if (rc != SQLITE_OK) return engine_error(destination_, rc);
    return Unit{};
}

DbStatus Connection::exec(std::string_view sql) {
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    return check(db_, rc);
}

DbStatus Connection::distrust_schema() {
    int state = 0;
    int rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, &state);
    if (rc != SQLITE_OK) return check(db_, rc);
    if (state != 1) return DbError{"defensive mode refused", SQLITE_ERROR};
    rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &state);
    if (rc != SQLITE_OK) return check(db_, rc);
    if (state != 0) return DbError{"untrusted schema refused", SQLITE_ERROR};
    return Unit{};
}

DbResult<Statement> Connection::prepare(std::string_view sql) {
    if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
        return DbError{"string or blob too big", SQLITE_TOOBIG};
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int length = static_cast<int>(sql.size());
    const int rc = sqlite3_prepare_v2(db_, sql.data(), length, &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return engine_error(db_, rc);
    }
    if (stmt == nullptr) return layer_error("Query is empty");
    const int rest = length - static_cast<int>(tail - sql.data());
    if (!is_empty_sql(db_, tail, rest)) {
        sqlite3_finalize(stmt);
        return layer_error("Multiple statements provided");
    }
    return Statement(stmt, db_, {}, {});
}

DbResult<Statement> Connection::prepare_cached(std::string_view sql) {
    if (sqlite3_stmt* stmt = cache_->take(sql)) {
        return Statement(stmt, db_, cache_, std::string(sql));
    }
    auto fresh = prepare(sql);
    if (!fresh) return std::move(fresh).error();
    Statement statement = std::move(fresh).value();
    statement.cache_ = cache_;
    statement.cached_sql_ = std::string(sql);
    return statement;
}

std::size_t Connection::cached_statement_count() const {
    return cache_ != nullptr ? cache_->size() : 0;
}

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::filesystem::path Connection::path() const {
    const char* name = sqlite3_db_filename(db_, "main");
    return name != nullptr ? std::filesystem::path(name) : std::filesystem::path();
}

// ------------------------------------------------------------ SQL functions

ColumnType SqlFunctionArgs::type(int index) const {
    return column_type_of(sqlite3_value_type(values_[index]));
}

std::optional<std::string_view> SqlFunctionArgs::text(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values_[index]));
    if (text == nullptr) {
        if (sqlite3_value_type(values_[index]) == SQLITE_NULL) return std::string_view();
        return std::nullopt;
    }
    const int bytes = sqlite3_value_bytes(values_[index]);
    return std::string_view(text, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
}

std::int64_t SqlFunctionArgs::int64(int index) const {
    return static_cast<std::int64_t>(sqlite3_value_int64(values_[index]));
}

double SqlFunctionArgs::real(int index) const { return sqlite3_value_double(values_[index]); }

void SqlFunctionResult::set_text(std::string_view text) {
    sqlite3_result_text64(context_, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
void SqlFunctionResult::set_int64(std::int64_t value) { sqlite3_result_int64(context_, value); }
void SqlFunctionResult::set_double(double value) { sqlite3_result_double(context_, value); }
void SqlFunctionResult::set_null() { sqlite3_result_null(context_); }
void SqlFunctionResult::set_error(std::string_view message) {
    sqlite3_result_error(context_, message.data(), static_cast<int>(message.size()));
}
void SqlFunctionResult::set_out_of_memory() { sqlite3_result_error_nomem(context_); }

namespace {

// The function travels as SQLite's user data, in a box SQLite frees.
struct SqlFunctionBox {
    SqlFunction function;
};

void call_sql_function(sqlite3_context* context, int argc, sqlite3_value** argv);
void free_sql_function(void* box) { delete static_cast<SqlFunctionBox*>(box); }

}  // namespace

class SqlFunctionCall {
  public:
    static void run(sqlite3_context* context, int argc, sqlite3_value** argv) {
        const auto* box = static_cast<const SqlFunctionBox*>(sqlite3_user_data(context));
        const SqlFunctionArgs args(argc, argv);
        SqlFunctionResult result(context);
        box->function(args, result);
    }
};

namespace {
void call_sql_function(sqlite3_context* context, int argc, sqlite3_value** argv) {
    SqlFunctionCall::run(context, argc, argv);
}
}  // namespace

DbStatus Connection::create_scalar_function(std::string_view name, int arg_count,
                                            bool deterministic, SqlFunction function) {
    const std::string name_text(name);
    int flags = SQLITE_UTF8;
    if (deterministic) flags |= SQLITE_DETERMINISTIC;
    // SQLite frees the box itself, also when the creation fails.
    auto* box = new SqlFunctionBox{function};
    const int rc =
        sqlite3_create_function_v2(db_, name_text.c_str(), arg_count, flags, box,
                                   &call_sql_function, nullptr, nullptr, &free_sql_function);
    if (rc == SQLITE_OK) return Unit{};
    // A misuse (a bad argument count) leaves no message on the connection.
    if (sqlite3_errcode(db_) != rc) return DbError{sqlite3_errstr(rc), rc};
    return engine_error(db_, rc);
}

// -------------------------------------------------------------- Transaction

DbResult<Transaction> Transaction::begin_immediate(Connection& connection) {
    if (auto begun = connection.exec("BEGIN IMMEDIATE"); !begun) return std::move(begun).error();
    return Transaction(connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() { rollback(); }

DbStatus Transaction::commit() {
    if (connection_ == nullptr) return layer_error("transaction already finished");
    auto committed = connection_->exec("COMMIT");
    // A failed COMMIT leaves the transaction open (SQLITE_BUSY): the
    // destructor or rollback() ends it.
    if (committed) connection_ = nullptr;
    return committed;
}

void Transaction::rollback() {
    Connection* connection = std::exchange(connection_, nullptr);
    if (connection != nullptr && connection->in_transaction()) {
        (void)connection->exec("ROLLBACK");
    }
}

// -------------------------------------------------------------- Row helpers

DbResult<bool> query_row_exists(Statement& stmt, std::span<const SqlValue> params) {
    if (auto bound = stmt.bind_all(params); !bound) return std::move(bound).error();
    auto row = stmt.step();
    stmt.reset();
    return row;
}

namespace {

template <class T, class Read>
DbResult<T> query_single(Statement& stmt, std::span<const SqlValue> params, Read read) {
    if (auto bound = stmt.bind_all(params); !bound) return std::move(bound).error();
    auto row = stmt.step();
    if (!row) {
        stmt.reset();
        return std::move(row).error();
    }
    if (!*row) {
        stmt.reset();
        return no_rows_error();
    }
    DbResult<T> value = read(stmt);
    stmt.reset();
    return value;
}

}  // namespace

DbResult<std::int64_t> query_int64(Statement& stmt, std::span<const SqlValue> params) {
    return query_single<std::int64_t>(stmt, params, [](Statement& s) { return s.column_int64(0); });
}

DbResult<double> query_double(Statement& stmt, std::span<const SqlValue> params) {
    return query_single<double>(stmt, params, [](Statement& s) { return s.column_double(0); });
}

}  // namespace tolvane::db
