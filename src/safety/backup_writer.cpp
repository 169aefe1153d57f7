/*
 * Writes a backup under a pending name in its target folder, reads it back through the verifier,
 * and renames it to its final name once that passes. backup_create_internal drives the internal
 * case: it resolves the data folder, runs the legacy migration, checks the free space, fetches the
 * key, hands over to write_verified_backup and rotates the folder on success. A failed step
 * returns early, so a later one can rely on what the earlier ones set up. The free-space probe and
 * the counter of pending names are process-wide state, the first under a mutex, the second atomic.
 */
#include "safety/backup_writer.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#include "common/clock.h"
#include "common/local_time.h"
#include <fmt/format.h>
#include "common/log.h"
#include "db/amounts.h"
#include "db/data_dir.h"
#include "platform/file_moves.h"
#include "platform/paths.h"
#include "safety/backup_format.h"
#include "safety/legacy_migration.h"
#include "safety/snapshot.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMebibyte = 1'048'576;
constexpr int kLargestNameSuffix = 999;

// Guards free_space_probe; an empty probe means that statvfs is asked.
std::mutex probe_mutex;
FreeSpaceProbe free_space_probe;

std::atomic<std::uint64_t> pending_counter{0};

const log::Logger& writer_log() {
    static const log::Logger logger = log::get("app_lib::db_safety");
    return logger;
}

std::optional<std::uint64_t> statvfs_free_bytes(const fs::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree would count.
    const std::uint64_t blocks = info.f_bavail;
    const std::uint64_t block_size = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    // Dividing first detects the overflow before the product is formed; a wrapped product could
    // look like a nearly full disk and refuse the backup.
    if (block_size != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / block_size)
        return std::numeric_limits<std::uint64_t>::max();
    return blocks * block_size;
}

std::uint64_t saturating_triple(std::uint64_t size) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    return size > kMax / 3 ? kMax : size * 3;
}

// "<stem>-<n>.tvb" for the n-th try (the name itself for the first).
std::string suffixed_name(std::string_view name, int attempt) {
    if (attempt == 1) return std::string(name);
    const std::size_t dot = name.rfind('.');
    // With "a-b.tvb" and attempt 2 the result is "a-b-2.tvb". Without a dot, substr(0, npos) takes
    // the whole name and the suffix ends it.
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    return std::string(stem) + "-" + std::to_string(attempt) + std::string(extension);
}

// The process id written in a pending name, none for another name.
std::optional<long> pending_owner(const std::string& name) {
    if (!name.starts_with(kPendingBackupPrefix)) return std::nullopt;
    const std::string rest = name.substr(kPendingBackupPrefix.size());
    const std::size_t dash = rest.find('-');
    // ".en-cours-4321-0.part" leaves "4321-0.part", whose first dash at index 4 ends the process
    // id 4321. A dash at index 0 means that there are no digits.
    if (dash == std::string::npos || dash == 0) return std::nullopt;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        // Tested before the multiplication, so pid reaches at most 1,000,000,009, which fits even
        // a 32-bit long.
        if (pid > 100'000'000) return std::nullopt;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

}  // namespace

std::optional<std::uint64_t> free_space_for_user(const fs::path& folder) {
    {
        // The probe runs with the mutex held, so it must not call free_space_for_user or create a
        // ScopedFreeSpaceProbe itself.
        std::lock_guard lock(probe_mutex);
        if (free_space_probe) return free_space_probe(folder);
    }
    return statvfs_free_bytes(folder);
}

ScopedFreeSpaceProbe::ScopedFreeSpaceProbe(FreeSpaceProbe probe) {
    std::lock_guard lock(probe_mutex);
    // Keeps the probe that was active so that the destructor can put it back; nested scopes must
    // therefore end in reverse order of their creation.
    previous_ = std::exchange(free_space_probe, std::move(probe));
}

ScopedFreeSpaceProbe::~ScopedFreeSpaceProbe() {
    std::lock_guard lock(probe_mutex);
    free_space_probe = std::move(previous_);
}

Status<> check_backup_disk_space(const fs::path& folder, std::uint64_t database_size) {
    // Climbs until a folder exists, because statvfs needs an existing path: for "/mnt/a/b" with
    // only "/mnt" present, "/mnt" is measured. The climb stops at a root, which is its own parent,
    // or at a relative path with no parent left.
    fs::path existing = folder;
    for (;;) {
        std::error_code ec;
        (void)fs::status(existing, ec);
        if (!ec && fs::exists(existing, ec)) break;
        if (!existing.has_parent_path() || existing.parent_path() == existing) return ok_status();
        existing = existing.parent_path();
    }
    const auto free_bytes = free_space_for_user(existing);
    // An unknown figure does not block the backup; a disk that is really full then shows up as a
    // write failure.
    if (!free_bytes) return ok_status();
    // A 100 MiB database triples to 300 MiB, so the 512 MiB floor applies; a 200 MiB one needs 600
    // MiB.
    const std::uint64_t required = std::max(saturating_triple(database_size), kBackupMinimumFreeBytes);
    if (*free_bytes >= required) return ok_status();
    return Failure{fmt::format(
        "Espace disque insuffisant pour écrire une sauvegarde.\n\nLibre : {} Mo — nécessaire : {} "
        "Mo environ.\n\nVOS DONNÉES ACTUELLES SONT INTACTES, mais elles ne sont plus sauvegardées "
        "tant que le disque est plein. Libérez de la place (corbeille Windows, téléchargements, "
        "vidéos), puis rouvrez Tolvane.",
        *free_bytes / kMebibyte, required / kMebibyte)};
}

std::string backup_time_stamp() { return format_local_time(clock::now(), "%Y%m%d-%H%M%S"); }

std::string backup_file_name(std::string_view prefix, std::string_view kind) {
    return std::string(prefix) + db::file_stem_dashes(kind) + "-" + backup_time_stamp() + ".tvb";
}

void remove_stale_pending_backups(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    const long self = static_cast<long>(::getpid());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const auto owner = pending_owner(it->path().filename().string());
        // Files of this process are spared because another thread may still be writing one; names
        // that do not parse as pending are left alone.
        if (!owner || *owner == self) continue;
        std::error_code remove_ec;
        if (fs::remove(it->path(), remove_ec)) {
            writer_log().warn("Sauvegarde interrompue écartée : {}", it->path().string());
        }
    }
}

Result<fs::path, BackupWriteFailure> write_verified_backup(
    const fs::path& database, const fs::path& folder, std::string_view name,
    const std::optional<fs::path>& attachments_root, const MachineKey& key,
    const fs::path& data_dir, std::string_view discard_reason) {
    remove_stale_pending_backups(folder);
    // The process id marks the owner for remove_stale_pending_backups, and the counter keeps two
    // concurrent writes of this process apart. Being in the target folder, the file can later be
    // renamed without crossing volumes.
    const fs::path pending =
        folder / (std::string(kPendingBackupPrefix) + std::to_string(::getpid()) + "-" +
                  std::to_string(pending_counter.fetch_add(1)) + ".part");
    if (auto written = write_portable_archive(database, pending, attachments_root); !written) {
        return BackupWriteFailure{false, std::move(written).error().message};
    }
    // Verification comes before the rename, so a file that fails it is set aside without having
    // carried a backup's name.
    if (auto verified = verify_backup_file(pending, key); !verified) {
        discard_invalid_backup(pending, data_dir, discard_reason);
        return BackupWriteFailure{true, std::move(verified).error().message};
    }
    // Tries the plain name, then "-2" up to "-999". EEXIST alone moves on to the next name.
    for (int attempt = 1; attempt <= kLargestNameSuffix; ++attempt) {
        const fs::path target = folder / suffixed_name(name, attempt);
        auto placed = platform::rename_no_replace(pending, target);
        if (placed) return target;
        // Another error would not be cured by a new name, so the pending file is dropped and the
        // loop ends.
        if (placed.error().error_number != EEXIST) {
            std::error_code ec;
            fs::remove(pending, ec);
            return BackupWriteFailure{false, "mise en place de la sauvegarde: " + placed.error().text};
        }
    }
    std::error_code ec;
    fs::remove(pending, ec);
    return BackupWriteFailure{false, "mise en place de la sauvegarde: tous les noms sont pris"};
}

Result<fs::path> backup_create_internal(std::string_view kind) {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::move(data_dir).error();
    const fs::path folder = backups_dir(*data_dir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Failure{"create backups dir: " + platform::os_error_text(ec.value())};
    // Runs before the existence test and the size reading, so that both see the data folder as the
    // migration leaves it.
    if (auto migrated = migrate_legacy_encrypted_databases(); !migrated) {
        return Failure{std::move(migrated).error().message};
    }

    const fs::path database = *data_dir / "workspace.db";
    (void)fs::status(database, ec);
    if (ec || !fs::exists(database, ec)) return Failure{std::string(kWorkspaceMissing)};

    const std::string name = backup_file_name("workspace-", kind);
    std::error_code size_ec;
    const std::uintmax_t size = fs::file_size(database, size_ec);
    // An unreadable size counts as 0, which leaves the 512 MiB floor as the requirement.
    if (auto space = check_backup_disk_space(folder, size_ec ? 0 : size); !space) return space.error();

    auto key = database_key_get_or_create();
    if (!key) return std::move(key).error();

    auto written = write_verified_backup(database, folder, name, std::nullopt, *key, *data_dir,
                                         kUnverifiedBackupReason);
    if (!written) {
        const BackupWriteFailure& failure = written.error();
        if (!failure.at_verification) return Failure{failure.message};
        return Failure{"sauvegarde créée invalide (écartée): " + failure.message};
    }
    // Reached only after a verified write, so a failed backup does not cost an older one its
    // place.
    rotate_backups(folder, [](const fs::path& path) { return is_workspace_backup_file(path); });
    writer_log().info("Sauvegarde BDD vérifiée: {}", written->string());
    return std::move(written).value();
}

}  // namespace tolvane::safety
