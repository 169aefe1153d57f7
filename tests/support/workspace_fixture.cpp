#include "support/workspace_fixture.h"

#include <stdexcept>
#include <utility>

#include "db/connection.h"
#include "db/data_dir.h"

namespace tolvane::testing {
namespace {

db::Connection migrated_workspace() {
    auto dir = db::workspace_data_dir();
    if (!dir) throw std::runtime_error(dir.error().message);
    auto created = db::create_workspace_database(*dir / "workspace.db");
    if (!created) throw std::runtime_error(created.error().message);
    return std::move(created).value();
}

db::Statement prepared(db::Connection& connection, std::string_view sql) {
    auto stmt = connection.prepare(sql);
    if (!stmt) throw std::runtime_error(db::sql_error_text(std::move(stmt).error()));
    return std::move(stmt).value();
}

// Steps to the first row of `sql`; "no row" when there is none.
db::Statement first_row(db::Connection& connection, std::string_view sql) {
    db::Statement stmt = prepared(connection, sql);
    auto row = stmt.step();
    if (!row) throw std::runtime_error(db::sql_error_text(std::move(row).error()));
    if (!*row) throw std::runtime_error("no row: " + std::string(sql));
    return stmt;
}

}  // namespace

DataFolder::DataFolder(std::initializer_list<ScopedEnv::Entry> extra_env)
    : home_({{"XDG_DATA_HOME", tmp_.path().string()},
             {"HOME", (tmp_.path() / "home").string()},
             {"XDG_CONFIG_HOME", (tmp_.path() / "config").string()}}),
      extra_(extra_env) {}

std::filesystem::path DataFolder::data_dir() const { return root() / "com.tolvane.app"; }

namespace {

ScopedEnv user_folders_in(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "run");
    return ScopedEnv({{"HOME", (root / "home").string()},
                      {"XDG_CONFIG_HOME", (root / "config").string()},
                      {"XDG_RUNTIME_DIR", (root / "run").string()}});
}

}  // namespace

PrivateHome::PrivateHome() : folders_(user_folders_in(root())) {}

Workspace::Workspace(std::initializer_list<ScopedEnv::Entry> extra_env)
    : DataFolder(extra_env), connection_(migrated_workspace()) {}

ShopWorkspace::ShopWorkspace(shop::ShopPlan plan, std::initializer_list<ScopedEnv::Entry> extra_env)
    : Workspace(extra_env), plan_(plan) {
    if (auto filled = shop::fill_shop(db(), plan_); !filled) {
        throw std::runtime_error("shop: " + filled.error().message);
    }
}

db::Connection Workspace::open() const {
    auto opened = db::open_workspace_connection();
    if (!opened) throw std::runtime_error(opened.error().message);
    return std::move(opened).value();
}

std::int64_t Workspace::row_count(std::string_view table, std::string_view where) {
    return testing::row_count(connection_, table, where);
}

std::int64_t Workspace::query_int(std::string_view sql) {
    return testing::query_int(connection_, sql);
}

std::string Workspace::query_text(std::string_view sql) {
    return testing::query_text(connection_, sql);
}

void Workspace::exec(std::string_view sql) { exec_sql(connection_, sql); }

std::int64_t row_count(db::Connection& connection, std::string_view table, std::string_view where) {
    // The name is quoted as an identifier; the condition is the test's own SQL.
    std::string quoted = "\"";
    for (char c : table) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    std::string sql = "SELECT COUNT(*) FROM " + quoted;
    if (!where.empty()) sql += " WHERE " + std::string(where);
    return query_int(connection, sql);
}

std::int64_t query_int(db::Connection& connection, std::string_view sql) {
    db::Statement stmt = first_row(connection, sql);
    auto value = stmt.column_int64(0);
    if (!value) throw std::runtime_error(db::sql_error_text(std::move(value).error()));
    return *value;
}

std::string query_text(db::Connection& connection, std::string_view sql) {
    db::Statement stmt = first_row(connection, sql);
    auto value = stmt.column_text(0);
    if (!value) throw std::runtime_error(db::sql_error_text(std::move(value).error()));
    return *value;
}

void exec_sql(db::Connection& connection, std::string_view sql) {
    if (auto done = connection.exec(sql); !done) {
        throw std::runtime_error(db::sql_error_text(std::move(done).error()) + " in " +
                                 std::string(sql));
    }
}

}  // namespace tolvane::testing
