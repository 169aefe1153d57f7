#include "support/workspace_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "common/settings.h"
#include "db/connection.h"
#include "db/data_dir.h"

namespace tolvane::testing {
namespace {

namespace fs = std::filesystem;

// A new workspace costs a whole migration pass, some 0.6 s of CPU under the
// sanitizers, and each test runs in a process of its own. So the first
// test of a test program to need one migrates it and leaves a copy of the
// migrated file beside the program, which the program's later tests copy
// and open as a command does (the schema check then finds the pass done).
// The copy's name holds what the migration depends on: the program's file
// (its size, time and inode: a rebuilt program migrates again) and the
// default operator PIN that the migration seeds. The copy is written under
// a name of its own and renamed into place, so that tests running side by
// side never read half of one; a copy that cannot be made or read only
// means a migration.
std::optional<fs::path> template_path() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    struct stat info{};
    if (::stat(program.c_str(), &info) != 0) return std::nullopt;
    const std::string identity = std::to_string(info.st_size) + ":" +
                                 std::to_string(info.st_mtim.tv_sec) + "." +
                                 std::to_string(info.st_mtim.tv_nsec) + ":" +
                                 std::to_string(info.st_ino) + ":" +
                                 settings::default_operator_pin();
    const std::size_t key = std::hash<std::string>{}(identity);
    return program.parent_path() /
           (program.filename().string() + ".workspace-" + std::to_string(key) + ".db");
}

void keep_as_template(db::Connection& connection, const fs::path& database,
                      const fs::path& kept) {
    if (!connection.exec("PRAGMA wal_checkpoint(TRUNCATE)")) return;
    const fs::path pending = kept.string() + "." + std::to_string(::getpid()) + ".part";
    std::error_code ec;
    fs::copy_file(database, pending, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(pending, kept, ec);
    if (ec) fs::remove(pending, ec);
}

db::Connection migrated_workspace() {
    auto dir = db::workspace_data_dir();
    if (!dir) throw std::runtime_error(dir.error().message);
    const fs::path database = *dir / "workspace.db";
    std::error_code ec;
    // Only a new file comes from the copy, and only a new file is kept.
    const bool fresh = !fs::exists(database, ec) && !ec;
    const std::optional<fs::path> kept = fresh ? template_path() : std::nullopt;
    bool copied = false;
    if (kept && fs::exists(*kept, ec)) {
        fs::create_directories(*dir, ec);
        copied = fs::copy_file(*kept, database, ec) && !ec;
        if (!copied) fs::remove(database, ec);
    }
    auto created = db::create_workspace_database(database);
    if (!created) throw std::runtime_error(created.error().message);
    if (kept && !copied) keep_as_template(*created, database, *kept);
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
