#pragma once

// The database-file work every backup, export, import and restore shares:
// a consistent snapshot of a live database through SQLite's online backup,
// the soundness checks, the verification and extraction of a backup file
// of any kind (safety/backup_format.h), and the writing back of a portable
// archive's attachments.
//
// Temporary files live in the program's private temporary folder
// (platform::private_temp_dir), named "<prefix>-<process id>-<n>" with the
// prefixes "tolvane-snapshot", "tolvane-verify" and "tolvane-restore" and
// n from one process-wide counter shared by the three (atomic, never
// reset). Each is created exclusively, never through a link, with mode
// 0600, after any stale file of that name and its sidecars were removed.
//
// No lock is taken: two operations may run at once on their own
// connections and names.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "safety/backup_format.h"
#include "safety/machine_key.h"

namespace tolvane::safety {

inline constexpr std::string_view kSnapshotPrefix = "tolvane-snapshot";
inline constexpr std::string_view kVerifyPrefix = "tolvane-verify";
inline constexpr std::string_view kRestorePrefix = "tolvane-restore";

inline constexpr std::string_view kBackupNotFound = "backup file not found";
inline constexpr std::string_view kMachineBoundWithoutKeyVerify =
    "sauvegarde liée à ce PC (TVENC1) et clé machine indisponible : utilisez une sauvegarde "
    "portable (.tvb portable)";
inline constexpr std::string_view kMachineBoundWithoutKeyExtract =
    "sauvegarde liée à ce PC (TVENC1) et clé machine indisponible";
inline constexpr std::string_view kAttachmentReplacedReason = "piece-jointe-remplacee-restauration";

// The next temporary name with `prefix`; fails when the private temporary
// folder cannot be had.
Result<std::filesystem::path> next_temp_name(std::string_view prefix);

// A consistent copy of the database file `source` (online backup, 500
// pages a step, 25 ms between steps, a busy timeout of 10 s on the
// source), checked with check_database_file; the caller removes it with
// its sidecars. Failures: the opening's text, "create snapshot: {}",
// "snapshot init: {}", "snapshot: {}", "instantane incoherent: {}" (the
// snapshot is then removed; so it is after every other failure).
Result<std::filesystem::path> snapshot_database(const std::filesystem::path& source);

// Whether an integrity check's first answer means "sound" ("ok" in any
// ASCII case).
bool integrity_answer_is_ok(std::string_view answer);

// Whether the file is a sound SQLite database with at least one schema
// object. Failures: the opening's text, "invalid sqlite file: {}",
// "integrity_check impossible: {}", "sauvegarde incoherente: {}" (the
// check's first line).
Status<> check_database_file(const std::filesystem::path& path);

// check_database_file on a temporary copy of the bytes, removed whatever
// the check said; "write verify temp: {}".
Status<> check_database_bytes(std::string_view bytes);

// Whether the backup file (portable, machine-bound or plain SQLite) holds a
// sound database. Failures: "backup file not found", the readers' and the
// checks' texts, and the long "sauvegarde liée à ce PC (TVENC1) ..."
// message for a machine-bound file without a key.
Status<> verify_backup_file(const std::filesystem::path& path,
                            const std::optional<MachineKey>& key);

// A plain database file of the backup: a temporary "tolvane-restore" copy
// for a portable or machine-bound file, the file itself for any other.
// Failures: the readers' texts, "write restore temp: {}", the short
// machine-bound message without a key.
Result<std::filesystem::path> extract_backup(const std::filesystem::path& path,
                                             const std::optional<MachineKey>& key);

// A fresh "tolvane-restore" name (any stale file of that name removed).
Result<std::filesystem::path> restore_temp_path();

// Removes the extracted copy and its sidecars, unless it is the backup
// file itself; every failure ignored.
void discard_extracted_copy(const std::filesystem::path& extracted,
                            const std::filesystem::path& backup_file);

// Writes the entries back under `data_dir`, in order, and returns how many
// were written. A name that is empty, begins with "/" or "\", holds "..",
// a ":" or a control character is refused with a warning. A file already
// at the target with other content goes to the trash folder first
// ("piece-jointe-remplacee-restauration"). Each file is written beside its
// target and renamed into place. Never fails as a whole.
std::size_t restore_attachments(const std::filesystem::path& data_dir,
                                const std::vector<AttachmentEntry>& entries);

// Removes "-wal", "-shm" and "-journal" beside the path; failures ignored.
void remove_sidecar_files(const std::filesystem::path& path);

}  // namespace tolvane::safety
