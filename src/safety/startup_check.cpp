/*
 * Brings `workspace.db` and `auth.db` into a usable state at start-up and reports what was done
 * through the log and the caller's callbacks. `db_safety_startup` runs the legacy migration first,
 * and its outcome picks the path: the normal check, the recovery mode, or a failure handed back.
 * Both paths take their backups from `workspace_candidates` and try them one by one with
 * `restore_from_backup`, stopping at the first success. The functions share no state in memory:
 * they communicate through the files of the data folder, so the order of moves, deletions and
 * restores matters. The rating functions at the end only order or filter candidates and leave the
 * live databases alone.
 */
#include "safety/startup_check.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "common/clock.h"
#include "common/log.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/migration.h"
#include "db/sqlite.h"
#include "platform/file_moves.h"
#include "safety/backup_files.h"
#include "safety/backup_format.h"
#include "safety/backup_writer.h"
#include "safety/external_copy.h"
#include "safety/legacy_migration.h"
#include "safety/machine_key.h"
#include "safety/restore.h"
#include "safety/scheduled_backup.h"
#include "safety/snapshot.h"
#include "safety/vault.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

const log::Logger& startup_log() {
    static const log::Logger instance = log::get("app_lib::db_safety");
    return instance;
}

// Follows links and treats a status error as absence, so a path that cannot be examined looks the
// same to the callers as one that is not there.
bool startup_exists(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// Appends to the name itself, "auth.db" giving "auth.db.enc"; the `/` operator would make the
// suffix a child of the path.
fs::path startup_companion(const fs::path& path, std::string_view suffix) {
    return fs::path(path.native() + std::string(suffix));
}

// Drops the error on purpose of the return type: the caller passes "no key" on to `extract_backup`
// and lets that call decide whether the backup can still be opened.
std::optional<MachineKey> startup_key_if_any() {
    auto key = database_key_get_or_create();
    if (!key) return std::nullopt;
    return *key;
}

// Internal backups newest first, then the default external folder's.
std::vector<fs::path> workspace_candidates(const fs::path& data_dir) {
    // The order is a contract: the limit in `check_workspace` cuts from the end, the recovery mode
    // tries the list as it stands, and `order_restore_candidates` breaks ties by position.
    std::vector<fs::path> candidates = list_workspace_backups(backups_dir(data_dir));
    if (auto external = default_external_backup_dir()) {
        for (auto& path : list_workspace_backups(*external)) candidates.push_back(std::move(path));
    }
    return candidates;
}

// Step 3: restore set-asides older than 30 days go; an older version's
// set-aside databases go to the trash.
void clear_old_set_aside_files(const fs::path& data_dir) {
    std::error_code ec;
    fs::directory_iterator it(data_dir, ec);
    if (ec) return;
    // The paths are collected before anything is touched, because the second loop deletes and
    // moves entries of the same folder, and whether a running directory iterator notices such
    // changes is unspecified.
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(it->path());
    }
    const auto now = clock::now();
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        if (name.starts_with(kSetAsidePrefix)) {
            std::error_code time_ec;
            const auto modified = fs::last_write_time(entry, time_ec);
            // A file whose time cannot be read has no known age and is kept.
            if (time_ec) continue;
            const auto modified_sys =
                std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                    std::chrono::file_clock::to_sys(modified));
            // A time in the future, as after the clock was set back, gives no usable age, so the
            // file stays.
            if (modified_sys > now) continue;
            const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - modified_sys);
            // The age is cut to whole seconds and the test is strict: at exactly 2,592,000 seconds
            // the file stays, and one second later it goes.
            if (age > kSetAsideLifetime) {
                std::error_code remove_ec;
                fs::remove(entry, remove_ec);
            }
        } else if ((name.starts_with("workspace-empty-before-restore-") ||
                    name.starts_with("workspace-before-restore-")) &&
                   name.ends_with(".db")) {
            // Only names ending in ".db" get here; `vault_move` takes the "-wal", "-shm" and
            // "-journal" files along with the database. A failed move is logged over there and
            // leaves the file in place.
            vault_archive(entry, data_dir, kOldSetAsideReason);
        }
    }
}

// The word completes the sentence of `db_restored_message` after "était", hence the feminine
// forms. `check_workspace` returns early for the two states that share the fallback, so its
// messages use the first three words.
std::string_view restored_reason(DatabaseFileState state) {
    switch (state) {
        case DatabaseFileState::Missing:
            return "absente";
        case DatabaseFileState::SoundEmpty:
            return "vide";
        case DatabaseFileState::Corrupt:
            return "endommagée";
        case DatabaseFileState::SoundWithData:
        case DatabaseFileState::Indeterminate:
            break;
    }
    return "inutilisable";
}

// Classifies once and then up to six times more, pausing 400 ms times the retry number: 400 + 800
// + ... + 2400 makes at most 8.4 seconds of waiting. Any state other than indeterminate ends the
// loop at once. With an empty `sleep` the retries follow each other without a pause.
DatabaseFileState classify_with_retries(const fs::path& database, const StartupServices& services) {
    DatabaseFileState state = classify_database_file(database);
    for (int retry = 1; retry <= kClassifyRetries && state == DatabaseFileState::Indeterminate;
         ++retry) {
        if (services.sleep) services.sleep(kClassifyRetryStep * retry);
        state = classify_database_file(database);
    }
    return state;
}

// Steps 3 to 9 of the start-up, once the legacy files are settled.
Status<> check_workspace(const fs::path& data_dir, const StartupServices& services) {
    clear_old_set_aside_files(data_dir);
    // Runs ahead of the workspace check because that check returns early for a sound database, and
    // a missing `auth.db` must come back in that case too.
    restore_station_database();

    const fs::path marker = data_dir / kPendingUpdateFlagName;
    // Read before the removal below, since the marker counts for a single start. Its only effect
    // here is the error logged when the workspace holds nothing and no backup is found.
    const bool update_pending = startup_exists(marker);
    {
        std::error_code ec;
        fs::remove(marker, ec);
    }

    const fs::path database = data_dir / "workspace.db";
    const DatabaseFileState state = classify_with_retries(database, services);
    switch (state) {
        case DatabaseFileState::SoundWithData:
            return ok_status();
        // The file may hold good data behind a lock, so this branch returns before any backup is
        // looked for. Falling through to the restore could replace current data with older data.
        case DatabaseFileState::Indeterminate:
            startup_log().error(
                "État de workspace.db indéterminé (verrou / E/S) après plusieurs tentatives — "
                "aucune restauration tentée, la base est laissée INTACTE");
            if (services.show_unreachable) {
                services.show_unreachable(db_unreachable_message(backups_dir(data_dir)));
            }
            return ok_status();
        case DatabaseFileState::Corrupt:
            startup_log().error(
                "workspace.db corrompu — tentative de restauration depuis une sauvegarde");
            break;
        case DatabaseFileState::Missing:
        case DatabaseFileState::SoundEmpty:
            break;
    }

    std::vector<fs::path> candidates = workspace_candidates(data_dir);
    // Cut before the rating, because rating extracts every candidate it is given. Internal backups
    // stand first, so twelve of them leave no place for external ones.
    if (candidates.size() > kRestoreCandidateLimit) candidates.resize(kRestoreCandidateLimit);
    // A single candidate has no order to settle, which saves one extraction.
    if (candidates.size() >= 2) {
        candidates = order_restore_candidates(candidates, rate_restore_candidate);
    }
    if (candidates.empty()) {
        // Without the marker, a missing or empty workspace with no backup passes silently; after
        // an update the same finding is logged as an error.
        if (update_pending) {
            startup_log().error(
                "workspace vide après MAJ et aucune sauvegarde trouvée (interne ni externe)");
        }
        return ok_status();
    }
    for (const auto& candidate : candidates) {
        startup_log().warn("workspace sans données métier saines — tentative de restauration ({})",
                           candidate.string());
        // Even candidates rated unusable are tried, after those with data: the rating sets the
        // order and excludes nothing. A failed attempt costs a warning and the loop goes on.
        auto restored = restore_from_backup(candidate);
        if (restored) {
            // The callbacks may be empty, and calling an empty `std::function` throws, so each one
            // is tested first. The value of the restore tells the message where the old file was
            // kept.
            if (services.show_restored) {
                services.show_restored(
                    db_restored_message(restored_reason(state), candidate, *restored));
            }
            return ok_status();
        }
        startup_log().warn(
            "Échec de restauration depuis {} : {} — essai de la sauvegarde précédente",
            candidate.string(), restored.error().message);
    }
    startup_log().error(
        "Aucune des {} sauvegarde(s) disponibles n'a pu être restaurée — base laissée en l'état",
        candidates.size());
    return ok_status();
}

// Moves `from` to `to` unless `to` is taken; the system's text on failure.
Status<> startup_move_aside(const fs::path& from, const fs::path& to) {
    auto moved = platform::rename_no_replace(from, to);
    if (!moved) return Failure{std::move(moved).error().text};
    return ok_status();
}

// The recovery mode, for a machine key that cannot be read while legacy
// encrypted files exist.
Status<> recovery_mode(const std::string& key_message, const StartupServices& services) {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::move(data_dir).error();
    startup_log().error("Clé de chiffrement illisible ({}) — passage en mode récupération",
                        key_message);

    // A plain workspace that holds data (or cannot be read now) stays where
    // it is: no backup is needed for it, and it is never set aside.
    const fs::path workspace = *data_dir / "workspace.db";
    // Decided once, before any file moves; it settles both whether backups are needed and which
    // way the function ends.
    const bool workspace_kept = startup_exists(workspace) && plain_database_holds_data(workspace);

    std::vector<fs::path> candidates;
    // Looking for backups comes before the first move. When none can be used, the function fails
    // here with the encrypted files and the key file still under their own names.
    if (!workspace_kept) {
        candidates = filter_recovery_candidates(workspace_candidates(*data_dir));
        if (candidates.empty()) {
            return Failure{"Clé de chiffrement illisible (" + key_message +
                           ") et aucune sauvegarde portable exploitable. Les données chiffrées "
                           "sont conservées : restaurez db_key.dpapi ou fournissez une "
                           "sauvegarde .tvb."};
        }
    }

    // One stamp serves all the files set aside in this run, so those that belong together can be
    // recognised by their names.
    const std::string stamp = backup_time_stamp();
    for (const std::string_view name :
         {std::string_view("workspace.db"), std::string_view("auth.db")}) {
        const fs::path plain = *data_dir / name;
        const fs::path legacy = startup_companion(plain, ".enc");
        if (startup_exists(legacy)) {
            const fs::path target = *data_dir / (std::string(name) + ".enc.illisible-" + stamp);
            // A failure here ends the start, unlike the moves further down. A leftover
            // "auth.db.enc" would also make `restore_station_database` return without restoring
            // anything.
            if (auto moved = startup_move_aside(legacy, target); !moved) {
                return Failure{"impossible d'écarter " + legacy.string() + ": " +
                               moved.error().message};
            }
            startup_log().warn("Base chiffrée illisible conservée sous {}", target.string());
        }
        // A plain file that holds data stays where it is, for `auth.db` as well as for the
        // workspace.
        if (startup_exists(plain) && !plain_database_holds_data(plain)) {
            const fs::path target =
                *data_dir / (std::string(name) + ".avant-recuperation-" + stamp);
            if (startup_move_aside(plain, target)) {
                // SQLite finds its "-wal" and "-shm" files by the database's name. They are
                // renamed to match the new name, as in
                // "workspace.db.avant-recuperation-<stamp>-wal", so the old content stays complete
                // and no old log lies beside the restored database.
                for (const char* suffix : {"-wal", "-shm"}) {
                    (void)startup_move_aside(startup_companion(plain, suffix),
                                             startup_companion(target, suffix));
                }
                // Reached only once the database itself has moved; while it is still in place, its
                // side files are part of it and must not be touched.
                remove_sidecar_files(plain);
            }
        }
    }
    const fs::path key_file = *data_dir / kMachineKeyFileName;
    // The old key file has to leave its name before the next call, which is meant to create a key
    // and not to meet the unreadable one again. The result of the move is ignored because a
    // failure to obtain a key is caught right after.
    if (startup_exists(key_file)) {
        (void)startup_move_aside(
            key_file, *data_dir / (std::string(kMachineKeyFileName) + ".illisible-" + stamp));
    }
    if (auto key = database_key_get_or_create(); !key) {
        return Failure{"création d'une nouvelle clé impossible: " + key.error().message};
    }

    // The normal check takes over from here, with the new key in place, and it also brings back a
    // missing `auth.db`.
    if (workspace_kept) {
        startup_log().warn("Mode récupération : {} conservée, elle contient des données",
                           workspace.string());
        return check_workspace(*data_dir, services);
    }
    // These candidates are not rated: they are tried in list order, internal ones first, and the
    // first that restores is kept.
    for (const auto& candidate : candidates) {
        auto restored = restore_from_backup(candidate);
        if (restored) {
            startup_log().warn("Mode récupération : base restaurée depuis {} après perte de la clé",
                               candidate.string());
            if (services.show_restored) {
                services.show_restored(db_restored_message("illisible (clé de chiffrement perdue)",
                                                           candidate, *restored));
            }
            // Comes after the set-aside loop has moved "auth.db.enc" away, since that file would
            // block the restore.
            restore_station_database();
            return ok_status();
        }
        startup_log().warn("Récupération depuis {} échouée: {}", candidate.string(),
                           restored.error().message);
    }
    // Here a failed restore does end the start, whereas `check_workspace` reports success in the
    // same case.
    return Failure{std::string("Mode récupération : aucune sauvegarde n'a pu être restaurée.")};
}

}  // namespace

// Both message callbacks stay empty, which the callers test for, so the operator is told nothing
// beyond the log.
StartupServices StartupServices::plain() {
    StartupServices services;
    services.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    return services;
}

// The text promises that nothing was modified. That holds because `check_workspace` returns on the
// indeterminate state before it looks for a backup; a change to that branch has to keep the
// promise or change the text.
std::string db_unreachable_message(const fs::path& backups) {
    return "VOS DONNÉES NE SONT PAS PERDUES.\n"
           "\n"
           "Le fichier de la base est intact, mais il était verrouillé par un autre programme au "
           "démarrage. Tolvane a donc préféré NE RIEN MODIFIER plutôt que de le remplacer par une "
           "sauvegarde plus ancienne.\n"
           "\n"
           "À FAIRE, DANS CET ORDRE :\n"
           "\n"
           "1. Fermer Tolvane, vérifier qu'il n'est pas déjà lancé, puis le rouvrir.\n"
           "2. Redémarrer le PC — cela libère les verrous de l'antivirus.\n"
           "3. Mettre en pause OneDrive / Google Drive si le dossier est synchronisé.\n"
           "4. En dernier recours : Réglages > Sauvegarde > Importer une sauvegarde.\n"
           "\n"
           "Vos sauvegardes se trouvent dans :\n" +
           backups.string() +
           "\n"
           "et dans Documents\\Tolvane\\Sauvegardes";
}

// `why` lands in the middle of a sentence, "était endommagée au démarrage", so it must be a French
// phrase that agrees with "la base de données".
std::string db_restored_message(std::string_view why, const fs::path& backup,
                                const std::optional<fs::path>& set_aside) {
    std::string text =
        "VOS DONNÉES ONT ÉTÉ RESTAURÉES DEPUIS UNE SAUVEGARDE.\n"
        "\n"
        "La base de données de Tolvane était " +
        std::string(why) +
        " au démarrage. Elle a été remplacée par la meilleure sauvegarde "
        "disponible :\n" +
        backup.string() +
        "\n"
        "\n"
        "Vérifiez les dernières opérations : ce qui a été saisi après cette "
        "sauvegarde peut manquer.";
    // The 30 days in this text repeat `kSetAsideLifetime` by hand; the two must change together.
    if (set_aside) {
        text += "\n\nL'ancien fichier est conservé pendant 30 jours sous :\n" + set_aside->string();
    }
    return text;
}

Status<> db_safety_startup(const StartupServices& services) {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::move(data_dir).error();
    // Migration comes first because the later steps judge the plain `workspace.db`, and a database
    // still in its encrypted form would look missing to them.
    if (auto migrated = migrate_legacy_encrypted_databases(); !migrated) {
        // Only an unreadable key leads to the recovery mode, which moves the encrypted files out
        // of the way; after any other failure they must stay for the next attempt.
        if (migrated.error().key_unreadable) {
            return recovery_mode(migrated.error().message, services);
        }
        return Failure{std::move(migrated).error().message};
    }
    return check_workspace(*data_dir, services);
}

// Says nothing when it fails: each backup that does not verify, extract or copy is skipped, and
// with none left `auth.db` simply stays missing.
void restore_station_database() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return;
    const fs::path station = *data_dir / "auth.db";
    // A legacy file counts as an existing database: it may hold the real content, so no backup is
    // put in its place.
    if (startup_exists(station) || startup_exists(startup_companion(station, ".enc"))) return;

    // The two places use different name prefixes, so the lists cannot be fetched with one shared
    // prefix.
    std::vector<fs::path> candidates = list_station_backups(backups_dir(*data_dir), "auth-");
    if (auto external = default_external_backup_dir()) {
        for (auto& path : list_station_backups(*external, "authdb-"))
            candidates.push_back(std::move(path));
    }
    for (const auto& candidate : candidates) {
        if (!verify_backup_file(candidate, std::nullopt)) continue;
        auto extracted = extract_backup(candidate, std::nullopt);
        if (!extracted) continue;
        // Written whole beside `auth.db` and renamed into place: a copy cut
        // short leaves no half file under the live name.
        auto bytes = platform::read_file_bytes(*extracted);
        const bool copied = bytes && platform::write_file_replacing(station, *bytes);
        // Called whether or not the copy worked and before the return, so an extracted copy is not
        // left behind on either path.
        discard_extracted_copy(*extracted, candidate);
        if (copied) {
            startup_log().warn("auth.db restaurée depuis {}", candidate.string());
            return;
        }
    }
}

// Judges a backup by its content: it is extracted, classified like the live database, and asked
// for its schema version. A failed extraction gives the lowest information, unusable and not
// newer.
CandidateRating rate_restore_candidate(const fs::path& candidate) {
    const std::optional<MachineKey> key = startup_key_if_any();
    auto extracted = extract_backup(candidate, key);
    if (!extracted) return {CandidateUsability::Unusable, false};
    const DatabaseFileState state = classify_database_file(*extracted);
    bool newer = false;
    // If the file cannot be opened or the version cannot be read, `newer` stays false and the
    // classification alone decides. Connection and statement end with this block, so the file is
    // closed before the copy is discarded.
    if (auto connection = db::open_existing_database_file(*extracted)) {
        if (auto stmt = connection->prepare("PRAGMA user_version")) {
            // A version equal to the program's own is not newer; only a strictly greater one moves
            // the backup down.
            if (auto version = db::query_int64(*stmt, {})) newer = *version > db::kSchemaVersion;
        }
    }
    discard_extracted_copy(*extracted, candidate);
    if (newer) {
        startup_log().warn("{} provient d'une version plus récente de Tolvane — déclassée",
                           candidate.string());
    }
    switch (state) {
        case DatabaseFileState::SoundWithData:
            return {CandidateUsability::SoundWithData, newer};
        case DatabaseFileState::SoundEmpty:
            return {CandidateUsability::SoundEmpty, newer};
        case DatabaseFileState::Missing:
        case DatabaseFileState::Corrupt:
        case DatabaseFileState::Indeterminate:
            break;
    }
    return {CandidateUsability::Unusable, newer};
}

// The lower key is tried first. Unusable (1) stands before empty (2) because a failed restore only
// moves on to the next backup, while restoring an empty one succeeds and ends the search. The 10
// for a newer schema exceeds every base key, so an empty backup of a known schema (2) still
// precedes a newer one with data (10).
std::uint8_t candidate_order_key(const CandidateRating& rating) {
    std::uint8_t key = 1;
    switch (rating.usability) {
        case CandidateUsability::SoundWithData:
            key = 0;
            break;
        case CandidateUsability::Unusable:
            key = 1;
            break;
        case CandidateUsability::SoundEmpty:
            key = 2;
            break;
    }
    return rating.newer_schema ? static_cast<std::uint8_t>(key + 10) : key;
}

// Keys 2, 0, 1, 0 for four candidates give the pairs (2,0), (0,1), (1,2), (0,3); sorted, the
// positions read 1, 3, 2, 0. Positions are unique, so equal keys keep the list order even though
// `std::sort` is not stable.
std::vector<fs::path> order_restore_candidates(
    const std::vector<fs::path>& candidates,
    const std::function<CandidateRating(const fs::path&)>& rate) {
    std::vector<std::pair<std::uint8_t, std::size_t>> keyed;
    keyed.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Rated once per candidate and stored, not inside the comparison, since a rating may
        // extract a whole backup.
        keyed.emplace_back(candidate_order_key(rate(candidates[i])), i);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<fs::path> ordered;
    ordered.reserve(candidates.size());
    for (const auto& [key, position] : keyed) ordered.push_back(candidates[position]);
    return ordered;
}

std::vector<fs::path> filter_recovery_candidates(const std::vector<fs::path>& candidates) {
    std::vector<fs::path> kept;
    for (const auto& candidate : candidates) {
        // Verified without a key because the recovery mode has lost the old one: a backup that
        // needs it would be of no use there.
        if (is_portable_archive_file(candidate) && verify_backup_file(candidate, std::nullopt)) {
            kept.push_back(candidate);
        }
    }
    return kept;
}

}  // namespace tolvane::safety
