#pragma once

// The older layout of the data folder kept the live databases encrypted
// with the machine key, as "workspace.db.enc" and "auth.db.enc". They are
// turned back into plain files once, and the encrypted files go to the
// trash folder ("enc-migre-en-clair"). A plain file that holds data always
// wins and both files then stay; a plain file without data beside an
// encrypted one goes to the trash ("base-vide-ecartee") and the encrypted
// file is decrypted in its place. The station database holds data when
// its station-settings table has a row; a workspace when it classifies as
// sound with data (or cannot be classified at all: it then stays too).
//
// Runs at every start before anything touches the databases, and at the
// start of every backup writer, where it normally finds nothing to do: a
// data folder without encrypted files returns at once, without reading the
// key.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"
#include "safety/machine_key.h"

namespace tolvane::safety {

inline constexpr std::string_view kLegacySuffix = ".enc";
inline constexpr std::string_view kLegacyMigratedReason = "enc-migre-en-clair";
inline constexpr std::string_view kEmptyBesideLegacyReason = "base-vide-ecartee";
// The tables whose rows make `auth.db` a station database that holds data.
inline constexpr std::string_view kStationRecordTable = "lan_station_settings";

// How the migration failed. Only a failure to get the machine key means
// that the key is unreadable; every other failure (the data folder, a
// move to the trash, a decryption, a write) is told as it is.
struct LegacyMigrationFailure {
    bool key_unreadable = false;
    std::string message;
};

// Both databases of the data folder, workspace first; the first failure
// stops. The texts are those of the data folder, the key, vault_move and
// decrypt_file_to, unchanged.
Status<LegacyMigrationFailure> migrate_legacy_encrypted_databases();

// One plain file `plain` and its "<plain>.enc".
Status<> migrate_legacy_encrypted_file(const std::filesystem::path& plain, const MachineKey& key);

// Whether the plain file holds data in the sense above (a zero-length
// file, one shorter than the SQLite header or without it holds none; one
// that cannot be read is taken to hold data, so that it is never replaced).
bool plain_database_holds_data(const std::filesystem::path& plain);

}  // namespace tolvane::safety
