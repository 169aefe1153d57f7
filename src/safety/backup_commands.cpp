/*
 * Exports the workspace database to a file, imports one back over the live database, and reports
 * or changes the backup settings. Both exports share one path, which writes the file and then
 * reads it back before answering success. An import works on an extracted copy: that copy is
 * checked and the current database backed up before the first page reaches the live one, so the
 * order of those steps must stay. The table at the end ties the functions to the command names and
 * arguments they are called by.
 */
#include "safety/backup_commands.h"

#include <array>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "common/log.h"
#include "common/text.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/migration.h"
#include "db/sqlite.h"
#include "platform/paths.h"
#include "safety/backup_config.h"
#include "safety/backup_format.h"
#include "safety/backup_writer.h"
#include "safety/database_state.h"
#include "safety/external_copy.h"
#include "safety/snapshot.h"
#include "safety/vault.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

const log::Logger& commands_log() {
    static const log::Logger logger = log::get("app_lib::db_safety");
    return logger;
}

// The tables every workspace has held since its first version.
constexpr std::array<std::string_view, 9> kImportRequiredTables{
    "repairs", "repair_payments", "employees", "sales_register", "manual_cash",
    "goods",   "parts",           "debts",     "customers",
};

// Each step asks for up to 500 pages and a 10 ms pause follows, so a database of 20,000 pages
// takes about 40 steps and 0.4 s of pausing.
constexpr int kImportPagesPerStep = 500;
constexpr auto kImportPause = std::chrono::milliseconds(10);

bool has_control_character(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, the bytes of "é" are negative and would pass for control
        // characters; as unsigned values they are 0x80 or above and are accepted.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

// The trimmed path of an argument, or the refusal.
Result<std::string, CommandError> path_argument(const std::string& raw) {
    // Trimming comes first, so both refusals judge only what remains, and callers get the trimmed
    // text back rather than the raw argument.
    std::string trimmed(trim_white_space(raw));
    if (trimmed.empty()) return refusal(kMissingFilePath);
    if (has_control_character(trimmed)) return refusal(kInvalidFilePath);
    return trimmed;
}

CommandError failure_text(Failure failure) { return CommandError{std::move(failure.message)}; }

// Turns a failure to get the station's key into "no key", so that an import can still try a file
// that carries its own. An export does not use this: without the key it stops.
std::optional<MachineKey> key_if_any() {
    auto key = database_key_get_or_create();
    if (!key) return std::nullopt;
    return *key;
}

// Selects the writer in export_workspace; the other steps are the same for both kinds.
enum class ExportKind { machine_bound, portable };

Result<BackupFileResult, CommandError> export_workspace(const std::string& raw, ExportKind kind) {
    auto trimmed = path_argument(raw);
    if (!trimmed) return std::move(trimmed).error();
    const fs::path destination = ensure_backup_extension(fs::path(*trimmed));
    // A bare file name such as "shop.tvb" has an empty parent path, so there is no folder to
    // create for it.
    if (destination.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(destination.parent_path(), ec);
        if (ec) {
            return CommandError{"create backup folder: " + platform::os_error_text(ec.value())};
        }
    }
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return failure_text(std::move(data_dir).error());
    const fs::path source = *data_dir / "workspace.db";
    auto key = database_key_get_or_create();
    if (!key) return failure_text(std::move(key).error());
    const Status<> written = kind == ExportKind::machine_bound
                                 ? write_machine_bound_backup(source, destination, *key)
                                 : write_portable_archive(source, destination, *data_dir);
    if (!written) return failure_text(written.error());
    // Success is answered only after the finished file has passed the same verification an import
    // begins with. The station's key is passed for both kinds, which is why a portable export
    // needs it too.
    if (auto verified = verify_backup_file(destination, *key); !verified) {
        if (auto again = db::workspace_data_dir())
            discard_invalid_backup(destination, *again, kExportUnverifiedReason);
        return CommandError{"sauvegarde invalide (écartée dans la corbeille): " +
                            verified.error().message};
    }
    return BackupFileResult{true, destination.string()};
}

// Rounds down: 7199 s gives 1 and 3599 s gives 0. -1 stands for "no backup found", so 0 must not
// be read that way.
std::int64_t whole_hours(std::optional<std::int64_t> seconds) {
    return seconds ? *seconds / 3600 : -1;
}

// The online backup of `source` into `destination`, busy or locked steps
// retried for at most `busy_limit` in all.
Status<> copy_pages(db::Connection& destination, db::Connection& source,
                    std::chrono::milliseconds busy_limit) {
    auto backup = db::OnlineBackup::start(destination, source);
    if (!backup) return Failure{"backup init: " + backup.error().message};
    // Adds up the time lost to busy steps over the whole copy; a successful step does not reset
    // it. Both the step itself and the pause after it count. With a 30 s limit and steps that each
    // block for 5 s, five rounds make 25.05 s and the sixth step reaches 30.05 s, which ends the
    // import. A limit of zero fails at the first busy step.
    std::chrono::steady_clock::duration busy_waited{};
    for (;;) {
        const auto started = std::chrono::steady_clock::now();
        auto step = backup->step(kImportPagesPerStep);
        if (!step) return Failure{"restore backup: " + step.error().message};
        if (*step == db::OnlineBackup::Step::Done) break;
        if (*step == db::OnlineBackup::Step::Busy) {
            busy_waited += std::chrono::steady_clock::now() - started;
            if (busy_waited >= busy_limit) {
                return Failure{fmt::format(
                    "Import interrompu : la base est restée occupée plus de {} s (un autre poste "
                    "l'utilise). Réessayez quand les autres postes sont au repos ; la sauvegarde "
                    "« before-import » permet de revenir en arrière.",
                    std::chrono::duration_cast<std::chrono::seconds>(busy_limit).count())};
            }
            const auto pause_started = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kImportPause);
            busy_waited += std::chrono::steady_clock::now() - pause_started;
            continue;
        }
        // This pause follows a step that made progress, so it is not charged to the busy limit,
        // and a large database cannot run out of time merely by being large.
        std::this_thread::sleep_for(kImportPause);
    }
    if (auto finished = backup->finish(); !finished)
        return Failure{"restore backup: " + finished.error().message};
    return ok_status();
}

}  // namespace

// extension() includes the dot, hence the length of 4 and the substr(1): "shop.TVB" is kept as it
// is. Otherwise whatever follows the last dot is replaced, not extended: "shop" becomes
// "shop.tvb", but "shop.v2" also becomes "shop.tvb".
fs::path ensure_backup_extension(const fs::path& path) {
    const std::string extension = path.extension().string();
    if (extension.size() == 4 && ascii_iequal(std::string_view(extension).substr(1), "tvb"))
        return path;
    fs::path out = path;
    out.replace_extension("tvb");
    return out;
}

Status<> check_importable_database(const fs::path& path) {
    auto connection = db::Connection::open(path, db::kOpenReadWrite);
    if (!connection) return Failure{"Import refusé : fichier illisible (" + connection.error().message + ")"};
    // This must come before the first prepare, because SQLite reads the file's schema when it
    // prepares statements.
    if (auto distrusted = connection->distrust_schema(); !distrusted)
        return Failure{"Import refusé : ouverture protégée impossible (" + distrusted.error().message + ")"};
    auto version_stmt = connection->prepare("PRAGMA user_version");
    if (!version_stmt) return Failure{"Import refusé : " + version_stmt.error().message};
    auto version = db::query_int64(*version_stmt, {});
    if (!version) return Failure{"Import refusé : " + version.error().message};
    // Only a newer schema is refused; an equal or older one goes on to the table check. A database
    // that never set user_version reads as 0 and is judged by its tables alone.
    if (*version > db::kSchemaVersion) {
        return Failure{fmt::format(
            "Import refusé : cette sauvegarde vient d'une version plus récente de Tolvane (schéma "
            "{}, celui-ci lit jusqu'au {}). Mettez Tolvane à jour sur ce poste avant de l'importer. "
            "Rien n'a été modifié.",
            *version, db::kSchemaVersion)};
    }
    // Prepared once and run again with each table name bound to ?1. The type condition keeps a
    // view or an index of the same name from counting as the table.
    auto table_stmt =
        connection->prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!table_stmt) return Failure{"Import refusé : " + table_stmt.error().message};
    for (const std::string_view table : kImportRequiredTables) {
        const std::array<db::SqlValue, 1> params{table};
        auto exists = db::query_row_exists(*table_stmt, params);
        if (!exists) return Failure{"Import refusé : " + exists.error().message};
        if (!*exists) {
            return Failure{fmt::format(
                "Import refusé : ce fichier n'est pas une base Tolvane (table {} absente). Rien n'a "
                "été modifié.",
                table)};
        }
    }
    return ok_status();
}

Result<BackupFileResult, CommandError> workspace_db_export(std::string dest_path) {
    return export_workspace(dest_path, ExportKind::machine_bound);
}

Result<BackupFileResult, CommandError> workspace_db_export_portable(std::string dest_path) {
    return export_workspace(dest_path, ExportKind::portable);
}

Result<BackupFileResult, CommandError> workspace_db_import(std::string source_path) {
    return workspace_db_import_bounded(std::move(source_path), kImportBusyLimit);
}

// The live database receives its first imported page in copy_pages, so a refusal by any earlier
// check comes before the file's contents have reached it. Once that copy has succeeded, what
// remains is to settle the write-ahead log and restore the attachments.
Result<BackupFileResult, CommandError> workspace_db_import_bounded(
    std::string source_path, std::chrono::milliseconds busy_limit) {
    // 1.
    auto trimmed = path_argument(source_path);
    if (!trimmed) return std::move(trimmed).error();
    const fs::path source(*trimmed);
    // 2, 3.
    std::optional<MachineKey> key = key_if_any();
    if (auto verified = verify_backup_file(source, key); !verified)
        return failure_text(std::move(verified).error());
    // 4.
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return failure_text(std::move(data_dir).error());
    const fs::path target = *data_dir / "workspace.db";
    // The file's database, checked before anything of the station changes.
    auto extracted = extract_backup(source, key);
    if (!extracted) return failure_text(std::move(extracted).error());
    // Discards the extracted database on every way out of the function unless keep is set, so
    // early returns need no cleanup of their own. Locals are destroyed in reverse order: `from`,
    // declared later, closes its connection before this destructor runs. Keep the guard declared
    // ahead of any connection to the copy.
    struct ExtractedCopy {
        fs::path path;
        fs::path source;
        bool keep = false;
        ~ExtractedCopy() {
            if (!keep) discard_extracted_copy(path, source);
        }
    } copy{*extracted, source};
    if (auto importable = check_importable_database(copy.path); !importable)
        return failure_text(std::move(importable).error());
    // 5.
    const DatabaseFileState state = classify_database_file(target);
    // A corrupt or undecidable database is backed up just like a sound one, since it may still
    // hold data worth recovering. Any other state goes straight to the import. When the backup
    // fails the import stops here, because nothing could then bring the old contents back.
    if (state == DatabaseFileState::SoundWithData || state == DatabaseFileState::Corrupt ||
        state == DatabaseFileState::Indeterminate) {
        if (auto before = backup_create_internal(kBeforeImportKind); !before) {
            return CommandError{
                "Import annulé : impossible de sauvegarder la base actuelle d'abord (" +
                before.error().message + ")"};
        }
    }
    // 7.
    auto live = db::open_workspace_connection();
    if (!live) return failure_text(std::move(live).error());
    auto from = db::open_existing_database_file(copy.path);
    if (!from) return failure_text(std::move(from).error());
    // The protection belongs to a connection, not to the file. The one set in
    // check_importable_database ended with that function's connection, so it has to be set again
    // on this one.
    if (auto distrusted = from->distrust_schema(); !distrusted)
        return CommandError{"Import refusé : ouverture protégée impossible (" +
                            distrusted.error().message + ")"};
    // 8.
    if (auto copied = copy_pages(*live, *from, busy_limit); !copied) {
        // From the page copy onward, a failure leaves the extracted database on disk instead of
        // letting the guard discard it.
        copy.keep = true;
        return failure_text(std::move(copied).error());
    }
    // 9.
    if (auto checkpoint = live->exec("PRAGMA wal_checkpoint(TRUNCATE);"); !checkpoint) {
        copy.keep = true;
        return CommandError{"wal checkpoint after import: " + checkpoint.error().message};
    }
    // 10.
    copy.keep = false;
    // 11.
    if (auto archive = read_portable_archive(source); archive && !archive->attachments.empty()) {
        auto again = db::workspace_data_dir();
        if (!again) return failure_text(std::move(again).error());
        const std::size_t restored = restore_attachments(*again, archive->attachments);
        commands_log().info("{} pièce(s) jointe(s) restaurée(s) à l'import", restored);
    }
    return BackupFileResult{true, source.string()};
}

Result<BackupHealthDto, CommandError> workspace_backup_status() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return failure_text(std::move(data_dir).error());
    BackupHealthDto health;
    const BackupConfig config = backup_config_load(*data_dir);
    // With no folder configured, or a blank one, the external fields keep their defaults: no
    // folder, not reachable, age -1.
    if (config.external_dir) {
        const std::string trimmed(trim_white_space(*config.external_dir));
        if (!trimmed.empty()) {
            health.external_dir = trimmed;
            // The test creates the folder if needed and writes a probe file in it, so asking for
            // the status touches the disk. It looks at the configured folder itself, while the age
            // below is taken from the subfolder that receives the copies.
            health.external_reachable = backup_dir_write_test(fs::path(trimmed)).ok();
            health.external_same_volume = same_volume(*data_dir, fs::path(trimmed));
        }
    }
    const auto age = backup_folder_newest_age(backups_dir(*data_dir));
    health.has_backup = age.has_value();
    health.age_hours = whole_hours(age);
    if (auto destination = configured_external_backup_dir(*data_dir))
        health.external_age_hours = whole_hours(backup_folder_newest_age(*destination));
    // Whole mebibytes, rounded down: 5,000,000 bytes gives 4, and anything under 1,048,576 gives
    // 0.
    health.vault_size_mb = static_cast<std::int64_t>(vault_size_bytes(*data_dir) / 1'048'576);
    return health;
}

Result<std::optional<std::string>, CommandError> backup_external_dir_get() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return failure_text(std::move(data_dir).error());
    return backup_config_load(*data_dir).external_dir;
}

// No value and a blank value both clear the setting, which is then saved as null. A folder is
// tested before the save, so an unusable one is refused while the previous setting stays in force.
Status<CommandError> backup_external_dir_set(std::optional<std::string> dir_path) {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return failure_text(std::move(data_dir).error());
    std::optional<std::string> value;
    if (dir_path) {
        const std::string trimmed(trim_white_space(*dir_path));
        if (!trimmed.empty()) {
            if (has_control_character(trimmed)) return refusal(kInvalidFilePath);
            if (auto tested = backup_dir_write_test(fs::path(trimmed) / kExternalSubfolder);
                !tested) {
                return CommandError{"Dossier de sauvegarde inutilisable : " +
                                    tested.error().message + "\n\nChemin demandé : " + trimmed};
            }
            value = trimmed;
        }
    }
    if (auto saved = backup_config_save(*data_dir, BackupConfig{value}); !saved)
        return failure_text(std::move(saved).error());
    // Makes a first copy to the new folder at once. Its result is dropped because the setting is
    // already saved, and a failed copy does not undo that.
    if (value) (void)backup_copy_external(kConfiguredDestinationKind);
    return Unit{};
}

std::span<const app::CommandRow> backup_commands() {
    // Static storage is required: the returned span only points at these rows and would dangle
    // over a local array.
    static constexpr std::array rows{
        app::command<&workspace_db_export>("workspace_db_export", "destPath",
                                           app::kForwardedUnserved, app::kAdministrator),
        app::command<&workspace_db_export_portable>("workspace_db_export_portable", "destPath",
                                                    app::kForwardedUnserved, app::kAdministrator),
        app::command<&workspace_db_import>("workspace_db_import", "sourcePath",
                                           app::kForwardedUnserved, app::kAdministrator),
        app::command<&workspace_backup_status>("workspace_backup_status", "",
                                               app::kForwardedRead, app::kAdministrator),
        app::command<&backup_external_dir_get>("backup_external_dir_get", "",
                                               app::kForwardedRead, app::kAdministrator),
        app::command<&backup_external_dir_set>("backup_external_dir_set", "dirPath",
                                               app::kForwardedUnserved, app::kAdministrator),
    };
    return rows;
}

}  // namespace tolvane::safety
