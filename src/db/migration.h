#pragma once

// The schema check that every workspace connection passes before use, and
// the one migration pass that brings any older file (a new empty one too)
// to schema version 24.
//
// There are no per-version scripts: the pass is a fixed list of 64 steps,
// each safe to run again where it has run before, executed in order inside
// one "BEGIN IMMEDIATE" transaction. The version number is written by the
// last step, so a file carries version 24 only when every step was committed
// together; a failing step rolls the whole pass back and leaves the file as
// it was.

#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::db {

// The schema version this program writes and reads.
inline constexpr int kSchemaVersion = 24;

// Passes at once (two small reads, no transaction) on a file at version 24
// whose pass completed; such a file that lacks the date indexes of the day
// figures (schema::kDayIndexes) gets them in a transaction of their own,
// and passes as well when it cannot write them. Refuses a newer file
// without writing; migrates any other in one transaction. The failure text
// is returned to the opener unchanged.
Status<> migrate_workspace_schema(Connection& connection);

// Runs steps 1 to 64 in order on a connection inside the transaction begun by
// `migrate_workspace_schema`; stops at the first failing step with its
// message, or with "migration step {n}: transaction abandoned by the
// database" when SQLite gave up the transaction during step n.
Status<> run_migration_pass(Connection& connection);

// True when `PRAGMA table_info` of `table` lists `column` (exact, case
// sensitive). Failures: "pragma table_info({table}): {error}", "query
// table_info({table}): {error}", "collect table_info({table}): {error}".
Result<bool> table_has_column(Connection& connection, std::string_view table,
                              std::string_view column);

}  // namespace tolvane::db
