#pragma once

// The writer of every backup the program takes by itself, and the internal
// workspace backups of the data folder's "backups" folder.
//
// A backup is a portable archive written under a pending name of the
// target folder (".en-cours-<process id>-<n>.part", which no filter takes
// for a backup), verified by reading it back, and only then renamed to its
// backup name, never over another file: a second backup of the same name
// (same kind, same second) gets "-2", "-3" ... before ".tvb". So a file
// under a backup's name has always been verified, and a process killed in
// the middle leaves only a pending file, which the next backup into that
// folder removes (one instance runs per data folder, so a pending file of
// another process id is stale).
//
// Names: "workspace-<kind>-<local %Y%m%d-%H%M%S>.tvb", the kind with every
// character other than an ASCII letter, digit, "_" or "-" as "-".

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "safety/backup_files.h"
#include "safety/machine_key.h"

namespace tolvane::safety {

inline constexpr std::string_view kPendingBackupPrefix = ".en-cours-";
inline constexpr std::uint64_t kBackupMinimumFreeBytes = 536'870'912;
inline constexpr std::string_view kUnverifiedBackupReason = "sauvegarde-non-verifiee";
inline constexpr std::string_view kWorkspaceMissing = "workspace.db introuvable";

// The free bytes this user may use on the volume of `folder`, none when
// the system cannot tell. The program asks statvfs; a test stands for a
// full disk with a ScopedFreeSpaceProbe.
using FreeSpaceProbe = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;
std::optional<std::uint64_t> free_space_for_user(const std::filesystem::path& folder);

class ScopedFreeSpaceProbe {
  public:
    explicit ScopedFreeSpaceProbe(FreeSpaceProbe probe);
    ~ScopedFreeSpaceProbe();
    ScopedFreeSpaceProbe(const ScopedFreeSpaceProbe&) = delete;
    ScopedFreeSpaceProbe& operator=(const ScopedFreeSpaceProbe&) = delete;

  private:
    FreeSpaceProbe previous_;
};

// Passes when the free space of the first existing folder among `folder`
// and its ancestors is at least max(3 x size, 512 MiB) (the product
// saturating), or when no folder exists or the space cannot be read; else
// "Espace disque insuffisant pour écrire une sauvegarde. ..." with both
// figures in MiB, rounded down.
Status<> check_backup_disk_space(const std::filesystem::path& folder, std::uint64_t database_size);

// The local time at clock::now() as "%Y%m%d-%H%M%S".
std::string backup_time_stamp();

// "<prefix><cleaned kind>-<local time stamp>.tvb" at clock::now().
std::string backup_file_name(std::string_view prefix, std::string_view kind);

// How a verified write failed: while writing (the archive's text) or at the
// verification (the verifier's text; the file was then set aside).
struct BackupWriteFailure {
    bool at_verification = false;
    std::string message;
};

// Writes a portable archive of `database` (with the attachments of
// `attachments_root` when given) into `folder` under a pending name,
// verifies it with `key`, and renames it to `name` (or its first free
// suffixed form). A file that fails verification goes to the trash folder
// of `data_dir` for `discard_reason`. Returns the backup's path.
Result<std::filesystem::path, BackupWriteFailure> write_verified_backup(
    const std::filesystem::path& database, const std::filesystem::path& folder,
    std::string_view name, const std::optional<std::filesystem::path>& attachments_root,
    const MachineKey& key, const std::filesystem::path& data_dir, std::string_view discard_reason);

// Removes the pending files that another process left in `folder`.
void remove_stale_pending_backups(const std::filesystem::path& folder);

// A verified internal backup of the workspace of `kind`, then the rotation
// of the backups folder. Failures: the data folder's text, "create backups
// dir: {}", "workspace.db introuvable", the disk-space text, the key's
// text, the archive writer's text, "sauvegarde créée invalide (écartée):
// {}".
Result<std::filesystem::path> backup_create_internal(std::string_view kind);

}  // namespace tolvane::safety
