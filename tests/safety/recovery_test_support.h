#pragma once

// Data folders for the start-up check and the restore: workspace database
// files made as the program makes them, each holding customers whose names
// tell the files apart, and portable backups of such files.

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "backup_test_support.h"
#include "db/connection.h"
#include "safety/backup_format.h"
#include "support/temp_dir.h"

namespace tolvane::testing {

struct WorkspaceFileContent {
    // Customer names, comma separated; none for a sound empty workspace.
    std::string customers;
    // PRAGMA user_version when not 0 (a newer program's file).
    int user_version = 0;
    // Rows of 1000 random bytes, to make the file span many pages.
    int filler_rows = 0;
};

inline void make_workspace_file(const std::filesystem::path& path,
                                const WorkspaceFileContent& content) {
    std::filesystem::create_directories(path.parent_path());
    auto created = db::create_workspace_database(path);
    if (!created) throw std::runtime_error(created.error().message);
    std::string names = content.customers;
    int phone = 0;
    while (!names.empty()) {
        const auto comma = names.find(',');
        const std::string name = names.substr(0, comma);
        names = comma == std::string::npos ? "" : names.substr(comma + 1);
        exec_sql(*created, "INSERT INTO customers(name, phone) VALUES ('" + name + "', '055" +
                               std::to_string(++phone) + "')");
    }
    if (content.filler_rows > 0) {
        exec_sql(*created,
                 "CREATE TABLE filler(x BLOB);"
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                     std::to_string(content.filler_rows) +
                     ") INSERT INTO filler SELECT randomblob(1000) FROM k;");
    }
    if (content.user_version != 0) {
        exec_sql(*created, "PRAGMA user_version = " + std::to_string(content.user_version) + ";");
    }
}

// The customers' names of a database file in id order, comma separated;
// "<no such table>" for a file without the table.
inline std::string customer_names(const std::filesystem::path& path) {
    auto connection = db::open_existing_database_file(path);
    if (!connection) throw std::runtime_error(connection.error().message);
    auto stmt = connection->prepare(
        "SELECT coalesce(group_concat(name, ','), '') FROM "
        "(SELECT name FROM customers ORDER BY id)");
    if (!stmt) return "<no such table>";
    return query_text(*connection,
                      "SELECT coalesce(group_concat(name, ','), '') FROM "
                      "(SELECT name FROM customers ORDER BY id)");
}

// Sets the file's modification time `age` before now.
inline void age_file(const std::filesystem::path& path, std::chrono::seconds age) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

// A portable backup `folder`/`name` of a workspace file made from `content`,
// last modified `age` ago.
inline std::filesystem::path make_portable_backup(const std::filesystem::path& folder,
                                                  const std::string& name,
                                                  const WorkspaceFileContent& content,
                                                  std::chrono::seconds age) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path scratch = folder.parent_path() / (".scratch-" + name + ".db");
    make_workspace_file(scratch, content);
    const std::filesystem::path backup = folder / name;
    if (auto written = safety::write_portable_archive(scratch, backup, std::nullopt); !written) {
        throw std::runtime_error(written.error().message);
    }
    safety::remove_file_and_sidecars(scratch);
    age_file(backup, age);
    return backup;
}

// The names in `folder` that begin with `prefix`.
inline std::vector<std::string> names_beginning(const std::filesystem::path& folder,
                                                std::string_view prefix) {
    std::vector<std::string> found;
    for (const auto& name : names_in(folder))
        if (name.starts_with(prefix)) found.push_back(name);
    return found;
}

}  // namespace tolvane::testing
