#pragma once

// Where the workspace database lives and how every command opens it: each
// command gets its own connection, opened with `open_workspace_connection`
// by the glue before the body runs, or by the body through the
// `WorkspaceConnection` the glue hands it, when it first needs it; the
// connection is dropped when the body returns. A
// workspace connection carries the settings batch (foreign keys, WAL,
// synchronous FULL, busy timeout 5000 ms, memory temp store, 64000 KiB page
// cache, reads through a memory map of up to 256 MiB), the `tv_norm`
// function, a cache of 16 prepared statements, and a schema at the current
// version.
//
// The memory map matters because every command opens a fresh connection
// with a cold page cache: a list that reads every live repair of a large
// shop takes about half as long when its pages are mapped instead of copied
// in one read call each.
//
// Every failure is one text for the caller to return unchanged.

#include <filesystem>
#include <optional>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::db {

// The settings batch of a workspace connection, applied right after opening.
//
// The busy timeout comes first: switching the journal mode needs a lock, and
// a connection opened while another one writes must wait for it, not fail
// at once with "database is locked".
inline constexpr std::string_view kWorkspaceSettingsSql =
    "PRAGMA busy_timeout = 5000;"
    "PRAGMA foreign_keys = ON;"
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = FULL;"
    "PRAGMA temp_store = MEMORY;"
    "PRAGMA cache_size = -64000;"
    "PRAGMA mmap_size = 268435456;";

// The batch of an `auth.db` (station settings) connection.
inline constexpr std::string_view kAuthDbSettingsSql =
    "PRAGMA busy_timeout = 5000;"
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = FULL;";

// The batches alone, with the engine's failure unwrapped.
DbStatus apply_workspace_settings(Connection& connection);
DbStatus apply_auth_db_settings(Connection& connection);

// `workspace.db` in the data folder, opened (never created), with the
// settings, `tv_norm` and the schema check. Failures: the data folder's
// text; the user text "Impossible d'ouvrir la base de données. ..." naming
// the file and the opening failure; "pragma: {}"; "tv_norm: {}"; the
// schema check's text.
Result<Connection> open_workspace_connection();

// The workspace connection of one command, opened the first time the body
// asks for it: a body checks what it was given first, so a refusal that
// needs no database is given without touching it. The body takes it by
// value (the glue hands it over unopened; a test passes `{}`) and the
// connection closes when the body returns.
//
//   Result<SupplierDto, CommandError> supplier_upsert(db::WorkspaceConnection workspace,
//                                                     SupplierDto supplier) {
//       if (...) return refusal(kNameRequired);
//       TV_TRY(opened, lift(workspace.open()));
//       db::Connection& connection = *opened;
class WorkspaceConnection {
  public:
    // The connection, opened with `open_workspace_connection` on the first
    // call that succeeds and the same one on every later call; a failure
    // is the opening's text, and the next call tries again.
    Result<Connection*> open();

  private:
    std::optional<Connection> connection_;
};

// Run once at set-up: creates `workspace.db` at the current schema when it
// is absent (logging a warning), else does nothing.
Status<> ensure_workspace_database();

// A new (or existing) database file at `path` with the settings, `tv_norm`
// and the schema check; the connection is closed on any failure.
Result<Connection> create_workspace_database(const std::filesystem::path& path);

// Opens an existing file read-write (URI names, no internal mutex), with no
// settings; refuses to create one. Failures: "Base de données introuvable.
// ..." naming the expected file; "ouverture de {} impossible : {}".
Result<Connection> open_existing_database_file(const std::filesystem::path& path);

// Opens `path`, creating the file when absent. Refused once the shutdown
// has started: "création de {} refusée : fermeture de l'application en
// cours"; an engine failure gives "création de {} impossible : {}".
Result<Connection> create_database_file(const std::filesystem::path& path);

// An existing `auth.db` with its batch; "Unable to configure auth DB: {}"
// when the batch fails.
Result<Connection> open_auth_db(const std::filesystem::path& path);

}  // namespace tolvane::db
