/*
 * Database files are opened or created here and handed out as configured connections. Opening and
 * creating the workspace database both end in prepare_workspace_connection, so neither returns a
 * connection without its settings, SQL functions and schema check. Opening never creates a file:
 * where none exists yet, ensure_workspace_database has to run before open_workspace_connection can
 * succeed. The auth database takes the same opening path but gets its own settings only.
 */
#include "db/connection.h"

#include "common/log.h"
#include "common/process_flags.h"
#include "db/data_dir.h"
#include "db/migration.h"
#include "db/row_types.h"
#include "db/text_fold.h"

#include <string>
#include <system_error>

namespace tolvane::db {

namespace {

// No create flag, so SQLite refuses a missing file instead of making an empty one;
// create_database_file adds it. Without SQLite's mutex, two threads must not use one connection at
// the same time.
constexpr int kOpenFlags = kOpenReadWrite | kOpenUri | kOpenNoMutex;

std::string user_open_failure(const std::filesystem::path& path, const std::string& detail) {
    return "Impossible d'ouvrir la base de données.\n\n"
           "VOS DONNÉES NE SONT PAS PERDUES : le fichier est intact, il est seulement "
           "inaccessible pour le moment.\n\n"
           "À essayer, dans cet ordre :\n"
           "1. Fermer Tolvane et le rouvrir (il est peut-être déjà lancé en double).\n"
           "2. Redémarrer le PC — cela libère les verrous de l'antivirus ou d'une synchro "
           "cloud.\n"
           "3. Si le problème persiste : Réglages › Sauvegarde › Importer une sauvegarde.\n\n"
           "Fichier : " +
           path.string() + "\nDétail technique : " + detail;
}

std::string not_found_text(const std::filesystem::path& path) {
    return "Base de données introuvable.\n\n"
           "VOS DONNÉES NE SONT PAS PERDUES : elles sont dans vos sauvegardes.\n"
           "Fermez complètement Tolvane puis rouvrez-le — il restaure automatiquement la "
           "dernière sauvegarde valide au démarrage.\n\n"
           "Fichier attendu : " +
           path.string();
}

bool has_nul(const std::filesystem::path& path) {
    // native() keeps the full length, while a C string would end at the first NUL.
    return path.native().find('\0') != std::string::npos;
}

// The settings, `tv_norm`, `tv_types_refused` and the schema check on a
// fresh connection.
Status<> prepare_workspace_connection(Connection& connection) {
    if (auto applied = apply_workspace_settings(connection); !applied) {
        return Failure{"pragma: " + sql_error_text(std::move(applied).error())};
    }
    // SQLite functions belong to one connection, so every new one registers them again. This comes
    // before the migration, whose statements can then already call them.
    if (auto registered = register_tv_norm(connection); !registered) return registered;
    if (auto registered = register_types_refused(connection); !registered) return registered;
    return migrate_workspace_schema(connection);
}

}  // namespace

DbStatus apply_workspace_settings(Connection& connection) {
    return connection.exec(kWorkspaceSettingsSql);
}

DbStatus apply_auth_db_settings(Connection& connection) {
    return connection.exec(kAuthDbSettingsSql);
}

Result<Connection> open_workspace_connection() {
    auto dir = workspace_data_dir();
    if (!dir) return std::move(dir).error();
    const std::filesystem::path path = *dir / "workspace.db";

    auto opened = open_existing_database_file(path);
    // The lower layer's text becomes the technical detail at the end, so a missing file shows
    // not_found_text there.
    if (!opened) return Failure{user_open_failure(path, opened.error().message)};
    Connection connection = std::move(opened).value();
    if (auto ready = prepare_workspace_connection(connection); !ready) {
        return std::move(ready).error();
    }
    return connection;
}

Result<Connection*> WorkspaceConnection::open() {
    // Opened on first use and kept. A failed opening leaves connection_ empty, so the next call
    // tries again. The returned pointer refers to this object's member and must not outlive it.
    if (!connection_) {
        auto opened = open_workspace_connection();
        if (!opened) return std::move(opened).error();
        connection_.emplace(std::move(opened).value());
    }
    return &*connection_;
}

Status<> ensure_workspace_database() {
    auto dir = workspace_data_dir();
    if (!dir) return std::move(dir).error();
    const std::filesystem::path path = *dir / "workspace.db";

    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return ok_status();
    log::get("app_lib::db").warn("workspace.db absent au démarrage — création d'une base neuve");
    // The connection itself is not kept: the call is made for the file and its schema, and later
    // users open their own.
    auto created = create_workspace_database(path);
    if (!created) return std::move(created).error();
    return ok_status();
}

Result<Connection> create_workspace_database(const std::filesystem::path& path) {
    auto created = create_database_file(path);
    if (!created) return std::move(created).error();
    Connection connection = std::move(created).value();
    // On failure the file stays on disk. The next open_workspace_connection finds it and runs the
    // same preparation again.
    if (auto ready = prepare_workspace_connection(connection); !ready) {
        return std::move(ready).error();
    }
    return connection;
}

Result<Connection> open_existing_database_file(const std::filesystem::path& path) {
    // A name holding a NUL cannot be asked about (the system would see a
    // shorter, different name); the opening below refuses it.
    if (!has_nul(path)) {
        std::error_code ec;
        // Asking first gives a missing file its own text rather than SQLite's general error. If
        // the file vanishes after this test, the opening still fails, as kOpenFlags cannot create
        // it.
        const auto status = std::filesystem::status(path, ec);
        if (ec || status.type() == std::filesystem::file_type::not_found) {
            return Failure{not_found_text(path)};
        }
    }
    auto opened = Connection::open(path, kOpenFlags);
    if (!opened) {
        return Failure{"ouverture de " + path.string() +
                       " impossible : " + sql_error_text(std::move(opened).error())};
    }
    return std::move(opened).value();
}

Result<Connection> create_database_file(const std::filesystem::path& path) {
    // Tested before SQLite is called, so a refused creation leaves no file behind. Opening an
    // existing file is not blocked by this flag.
    if (process_flags().shutdown_started.load()) {
        return Failure{"création de " + path.string() +
                       " refusée : fermeture de l'application en cours"};
    }
    // With the create flag SQLite still opens a file that already exists, and does not empty it.
    auto opened = Connection::open(path, kOpenFlags | kOpenCreate);
    if (!opened) {
        return Failure{"création de " + path.string() +
                       " impossible : " + sql_error_text(std::move(opened).error())};
    }
    return std::move(opened).value();
}

Result<Connection> open_auth_db(const std::filesystem::path& path) {
    auto opened = open_existing_database_file(path);
    if (!opened) return std::move(opened).error();
    Connection connection = std::move(opened).value();
    // The raw database error gets its prefix here, whereas an opening failure above is passed on
    // unchanged.
    if (auto applied = apply_auth_db_settings(connection); !applied) {
        return Failure{"Unable to configure auth DB: " +
                       sql_error_text(std::move(applied).error())};
    }
    return connection;
}

}  // namespace tolvane::db
