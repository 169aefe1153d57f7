#pragma once

// The backup commands of the settings: export the workspace as a file bound
// to this PC or as a portable file (whose key travels inside it), import a
// backup over the live database, the backup health, and the external
// folder. Every body resolves the data folder itself and answers one text
// per failure.
//
// An import is checked before anything is touched: the file must verify,
// and its database, opened defensively (SQLite's defensive mode, its schema
// untrusted), must hold the tables of a workspace at a schema version this
// program knows; then the live database is backed up ("before-import") and
// receives the file's pages through SQLite's online backup, whose busy or
// locked steps are retried for at most 30 s.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/glue.h"
#include "common/decode.h"
#include "common/result.h"

namespace tolvane::safety {

struct BackupFileResult {
    bool ok = true;
    std::string path;
};

struct BackupHealthDto {
    bool has_backup = false;
    std::int64_t age_hours = -1;
    std::optional<std::string> external_dir;
    std::int64_t external_age_hours = -1;
    bool external_reachable = false;
    bool external_same_volume = false;
    std::int64_t vault_size_mb = 0;
};

inline constexpr std::string_view kMissingFilePath = "missing file path";
inline constexpr std::string_view kInvalidFilePath =
    "chemin de fichier invalide (caractère de contrôle)";
inline constexpr std::string_view kBeforeImportKind = "before-import";
inline constexpr std::chrono::seconds kImportBusyLimit{30};
inline constexpr std::string_view kExportUnverifiedReason = "export-non-verifie";

// The path with the extension "tvb" (kept when it already is, in any case).
std::filesystem::path ensure_backup_extension(const std::filesystem::path& path);

// Whether the plain database file `path`, opened defensively, holds the
// tables of a workspace and a schema version not above this program's.
// Failures: "Import refusé : ..." texts.
Status<> check_importable_database(const std::filesystem::path& path);

Result<BackupFileResult, CommandError> workspace_db_export(std::string dest_path);
Result<BackupFileResult, CommandError> workspace_db_export_portable(std::string dest_path);
Result<BackupFileResult, CommandError> workspace_db_import(std::string source_path);
// The import with another bound on the busy retries (tests).
Result<BackupFileResult, CommandError> workspace_db_import_bounded(
    std::string source_path, std::chrono::milliseconds busy_limit);
Result<BackupHealthDto, CommandError> workspace_backup_status();
Result<std::optional<std::string>, CommandError> backup_external_dir_get();
Status<CommandError> backup_external_dir_set(std::optional<std::string> dir_path);

// workspace_db_export {destPath}, workspace_db_export_portable {destPath},
// workspace_db_import {sourcePath}, workspace_backup_status {},
// backup_external_dir_get {}, backup_external_dir_set {dirPath}; all for the
// administrator's backup panel.
std::span<const app::CommandRow> backup_commands();

}  // namespace tolvane::safety

namespace tolvane::decode {

template <>
struct Record<safety::BackupFileResult> {
    using R = safety::BackupFileResult;
    static constexpr std::string_view name = "BackupFileResult";
    static constexpr auto fields = std::make_tuple(field("ok", &R::ok), field("path", &R::path));
};

template <>
struct Record<safety::BackupHealthDto> {
    using R = safety::BackupHealthDto;
    static constexpr std::string_view name = "BackupHealthDto";
    static constexpr auto fields = std::make_tuple(
        field("hasBackup", &R::has_backup), field("ageHours", &R::age_hours),
        field("externalDir", &R::external_dir), field("externalAgeHours", &R::external_age_hours),
        field("externalReachable", &R::external_reachable),
        field("externalSameVolume", &R::external_same_volume),
        field("vaultSizeMb", &R::vault_size_mb));
};

}  // namespace tolvane::decode
