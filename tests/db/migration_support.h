#pragma once

// What the migration tests share: opening files without the workspace
// settings, loading SQL fixtures, migrating them, dumps of a file's schema and of its whole
// content, and the warnings of a log capture.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "support/log_capture.h"
#include "support/workspace_fixture.h"

namespace tolvane::testing {

// A committed file under tests/data.
std::filesystem::path test_data(std::string_view name);

// A plain connection (created when absent), no settings, no migration.
db::Connection open_plain(const std::filesystem::path& path);

// Runs a SQL script (a fixture's text) on a new plain connection to `path`.
void run_script(const std::filesystem::path& path, std::string_view sql);
// Loads tests/data/<fixture> into a new file at `path`.
void load_fixture(const std::filesystem::path& path, std::string_view fixture);

// A workspace connection to `path` (created when absent): the settings and
// the whole migration; a failure throws "migration failed: {}".
db::Connection migrated(const std::filesystem::path& path);

// Single values (query_int, query_text) come from the workspace fixture.
// Every row of a query, each row's values joined by " | " (see value text).
std::vector<std::string> query_rows(db::Connection& connection, std::string_view sql);

// Tables by name, each with its columns, foreign keys and indexes, in the
// format of tests/data/schema_v24.golden.
std::string schema_dump(db::Connection& connection);
// The golden text without its comments and blank lines.
std::string golden_schema();
// The same dump with columns compared by name only: positions dropped and the
// column lines of each table sorted (an older file's added columns can stand
// in another order).
std::string ignoring_column_order(const std::string& dump);

// Everything a pass could change: every schema object with its SQL, the
// schema version and every row of every table (sqlite_sequence included),
// with the storage class of each value.
std::string full_dump(db::Connection& connection);

// The warnings in a capture's text, one per line, without their level.
std::vector<std::string> warnings_in(const LogCapture& capture);
bool has_warning(const LogCapture& capture, std::string_view text);

}  // namespace tolvane::testing
