/*
 * Turns encrypted database files back into plain ones at start-up, touching nothing when neither
 * exists. The entry point fetches the machine key once and hands each database to the per-file
 * step, which first asks plain_database_holds_data whether a plain file already there must win. A
 * plain file without data is moved to the trash before decryption, and the encrypted file is
 * archived only after decryption has succeeded. A later run can therefore pick up where a failed
 * one stopped.
 */
#include "safety/legacy_migration.h"

#include <array>
#include <fstream>
#include <optional>
#include <system_error>

#include "common/log.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/sqlite.h"
#include "safety/backup_format.h"
#include "safety/database_state.h"
#include "safety/snapshot.h"
#include "safety/vault.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

// The explicit length keeps the closing NUL, which belongs to the 16-byte header; built from the
// bare literal, the view would stop at 15 characters and never match.
constexpr std::string_view kLegacySqliteHeader{"SQLite format 3\0", 16};

// Links are followed, so a dangling link counts as absent, and so does a path whose status cannot
// be read.
bool legacy_exists(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

fs::path legacy_path_of(const fs::path& plain) {
    return fs::path(plain.native() + std::string(kLegacySuffix));
}

// The rows of the station's own tables; none when the file has no such
// table or the query fails (the classification then decides).
std::optional<std::int64_t> station_record_rows(const fs::path& plain) {
    auto connection = db::open_existing_database_file(plain);
    if (!connection) return std::nullopt;
    (void)connection->exec("PRAGMA busy_timeout = 10000;");
    auto stmt = connection->prepare("SELECT COUNT(*) FROM " + std::string(kStationRecordTable));
    if (!stmt) return std::nullopt;
    auto rows = db::query_int64(*stmt, {});
    if (!rows) return std::nullopt;
    return *rows;
}

}  // namespace

bool plain_database_holds_data(const fs::path& plain) {
    std::error_code ec;
    const auto size = fs::file_size(plain, ec);
    // An unreadable size is not taken for zero; the open below then decides.
    if (!ec && size == 0) return false;

    std::ifstream in(plain, std::ios::binary);
    if (!in) return true;
    std::array<char, 16> header{};
    in.read(header.data(), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())) {
        // A read error leaves the content unknown, so the file counts as holding data. A plain end
        // of file, say after 10 of the 16 bytes, means it is too short to be a database.
        if (in.bad()) return true;
        return false;
    }
    if (std::string_view(header.data(), header.size()) != kLegacySqliteHeader) return false;
    // Closed before SQLite opens the same file: under POSIX, closing any descriptor of a file
    // drops the process's record locks on it, including those SQLite relies on.
    in.close();

    if (plain.filename() == "auth.db") {
        // A count of zero is an answer and ends here with false; only a count that could not be
        // made falls through to the classification.
        if (auto rows = station_record_rows(plain)) return *rows > 0;
    }
    switch (classify_database_file(plain)) {
        case DatabaseFileState::SoundEmpty:
        case DatabaseFileState::Corrupt:
            return false;
        case DatabaseFileState::Missing:
        case DatabaseFileState::SoundWithData:
        case DatabaseFileState::Indeterminate:
            return true;
    }
    return true;
}

Status<> migrate_legacy_encrypted_file(const fs::path& plain, const MachineKey& key) {
    const fs::path legacy = legacy_path_of(plain);
    if (!legacy_exists(legacy)) return ok_status();
    const fs::path folder = plain.parent_path();
    if (legacy_exists(plain)) {
        if (plain_database_holds_data(plain)) return ok_status();
        log::get("app_lib::db_crypto")
            .warn(
                "{} est une base SANS DONNÉES posée à côté d'une sauvegarde chiffrée : mise à "
                "l'écart, la sauvegarde chiffrée fait foi",
                plain.string());
        // The move must succeed before decryption starts, or the result would be written over a
        // file that was not kept.
        auto moved = vault_move(plain, folder, kEmptyBesideLegacyReason);
        if (!moved) return std::move(moved).error();
    }
    if (!legacy_exists(legacy)) return ok_status();
    if (auto decrypted = decrypt_file_to(legacy, plain, key); !decrypted) return decrypted;
    // Comes after decryption so that a failure leaves the encrypted file in place. If it stays
    // behind here, the next run finds a plain file with data beside it and leaves both alone.
    vault_archive(legacy, folder, kLegacyMigratedReason);
    remove_sidecar_files(legacy);
    return ok_status();
}

Status<LegacyMigrationFailure> migrate_legacy_encrypted_databases() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return LegacyMigrationFailure{false, std::move(data_dir).error().message};
    const fs::path workspace = *data_dir / "workspace.db";
    const fs::path station = *data_dir / "auth.db";
    if (!legacy_exists(legacy_path_of(workspace)) && !legacy_exists(legacy_path_of(station)))
        return Unit{};

    auto key = database_key_get_or_create();
    // With an encrypted file present, database_key_get_or_create refuses to make a new key, so a
    // lost key file ends here too.
    if (!key) return LegacyMigrationFailure{true, std::move(key).error().message};
    for (const auto& plain : {workspace, station}) {
        if (auto migrated = migrate_legacy_encrypted_file(plain, *key); !migrated) {
            return LegacyMigrationFailure{false, std::move(migrated).error().message};
        }
    }
    return Unit{};
}

}  // namespace tolvane::safety
