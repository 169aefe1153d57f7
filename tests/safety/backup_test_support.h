#pragma once

// Shared pieces of the backup tests: a small real database file, and the
// private temporary folder's listing.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "db/sqlite.h"
#include "platform/paths.h"
#include "safety/machine_key.h"
#include "support/workspace_fixture.h"

namespace tolvane::testing {

// A database file at `path` with a table of `rows` rows of text and an
// index, in WAL mode as the program keeps its databases.
inline void make_sample_database(const std::filesystem::path& path, int rows = 20) {
    auto connection = db::create_database_file(path);
    if (!connection) throw std::runtime_error(connection.error().message);
    exec_sql(*connection,
             "PRAGMA journal_mode = WAL;"
             "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL, n INTEGER);"
             "CREATE INDEX notes_n ON notes(n);");
    exec_sql(*connection,
             "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                 std::to_string(rows) +
                 ") INSERT INTO notes (body, n) SELECT printf('note %d', i), i FROM k;");
}

inline std::int64_t note_count(const std::filesystem::path& path) {
    auto connection = db::open_existing_database_file(path);
    if (!connection) throw std::runtime_error(connection.error().message);
    return query_int(*connection, "SELECT count(*) FROM notes");
}

// The names in the private temporary folder.
inline std::vector<std::string> private_temp_names() {
    auto dir = platform::private_temp_dir();
    if (!dir) throw std::runtime_error(dir.error().message);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(*dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A station of its own (PrivateHome) whose data folder holds a migrated
// `workspace.db`, created the way the program creates it.
class BackupStation : public PrivateHome {
  public:
    BackupStation() {
        std::filesystem::create_directories(data_dir());
        auto created = db::create_workspace_database(database_path());
        if (!created) throw std::runtime_error(created.error().message);
    }
    db::Connection open() const {
        auto connection = db::open_existing_database_file(database_path());
        if (!connection) throw std::runtime_error(connection.error().message);
        return std::move(connection).value();
    }
    void exec(std::string_view sql) const {
        auto connection = open();
        exec_sql(connection, sql);
    }
    std::filesystem::path backups() const { return data_dir() / "backups"; }
};

// The names in `folder` (none when it does not exist).
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline safety::MachineKey key_of(unsigned char seed) {
    safety::MachineKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(seed + i);
    return key;
}

inline std::string u64_le(std::uint64_t value) {
    std::string out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return out;
}

}  // namespace tolvane::testing
