/*
 * Backs up the workspace and station databases on a timer tick, at shutdown and before an update,
 * then truncates the write-ahead logs at closing. The three workspace routines share one path: an
 * internal backup whose failure is recorded or returned, an external copy whose result is dropped,
 * then the station database, whose failure is only logged. Ticks and the shutdown meet through one
 * mutex, a flag and a condition variable. The process-wide shutdown flag has to be set before
 * db_safety_shutdown waits, or a new tick could start behind it.
 */
#include "safety/scheduled_backup.h"

#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/clock.h"
#include "common/log.h"
#include "common/process_flags.h"
#include "common/text.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/sqlite.h"
#include "platform/file_moves.h"
#include "platform/paths.h"
#include "safety/backup_writer.h"
#include "safety/legacy_migration.h"
#include "safety/database_state.h"
#include "safety/external_copy.h"
#include "safety/last_backup_error.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

const log::Logger& schedule_log() {
    static const log::Logger logger = log::get("app_lib::db_safety");
    return logger;
}

std::mutex tick_mutex;
std::condition_variable tick_done;
bool tick_running = false;

// Scoped claim on the single tick slot. The destructor frees it on every return path of
// auto_backup_tick, so an early return cannot leave the shutdown waiting out its whole bound.
class TickRunning {
  public:
    // Refused once the shutdown has begun, so that no tick starts under it.
    bool enter() {
        std::lock_guard lock(tick_mutex);
        // Read under the mutex that wait_for_running_tick also holds: once the shutdown flag is
        // set and that wait has seen no tick, no later call gets in. A second tick is refused, not
        // queued.
        if (process_flags().shutdown_started.load() || tick_running) return false;
        tick_running = true;
        entered_ = true;
        return true;
    }
    ~TickRunning() {
        // A refused object must leave the flag alone, because it then belongs to the tick still
        // running.
        if (!entered_) return;
        {
            std::lock_guard lock(tick_mutex);
            tick_running = false;
        }
        tick_done.notify_all();
    }

  private:
    bool entered_ = false;
};

// A corrupt or indeterminate file counts as holding data, so a doubtful reading leads to a backup
// attempt and not to a skipped one.
bool holds_backup_worthy_data(DatabaseFileState state) {
    return state == DatabaseFileState::SoundWithData || state == DatabaseFileState::Corrupt ||
           state == DatabaseFileState::Indeterminate;
}

std::int64_t unix_seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t parse_last_auto_backup_at(std::optional<std::string_view> stored) {
    if (!stored) return 0;
    std::string_view text = trim_white_space(*stored);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        const int digit = c - '0';
        // Negative numbers are built by subtraction because the lowest 64-bit value has no
        // positive counterpart: "-42" goes 0, -4, -42. Overflow in either direction gives 0, like
        // a stray character.
        if (negative) {
            if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digit, &value))
                return 0;
        } else {
            if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value))
                return 0;
        }
    }
    return value;
}

bool auto_backup_due(std::int64_t now, std::int64_t last) {
    std::int64_t elapsed = 0;
    // With a present-day `now`, the subtraction can overflow only for a hugely negative `last`,
    // which is due. If it overflows with a positive `last`, `now` lies far before it and nothing
    // is due.
    if (__builtin_sub_overflow(now, last, &elapsed)) return last < 0;
    return elapsed >= kAutoBackupInterval;
}

// The predicate is tested before sleeping and after each wake-up, so an idle state returns at once
// and spurious wake-ups do no harm.
bool wait_for_running_tick(std::chrono::milliseconds bound) {
    std::unique_lock lock(tick_mutex);
    return tick_done.wait_for(lock, bound, [] { return !tick_running; });
}

void auto_backup_tick() {
    TickRunning running;
    if (!running.enter()) return;
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return;
    const DatabaseFileState state = classify_database_file(*data_dir / "workspace.db");
    if (state == DatabaseFileState::Missing || state == DatabaseFileState::SoundEmpty) return;
    // Taken before the backup and stored after it, so the interval runs from the start of this
    // tick, however long the copying lasts.
    const std::int64_t now = unix_seconds_now();
    {
        // Opened only to see that it can be; the scope closes the connection before the backup
        // begins. A failure ends the tick without recording an error.
        auto connection = db::open_existing_database_file(*data_dir / "workspace.db");
        if (!connection) return;
    }
    const auto stored = app_meta_value(*data_dir, kLastAutoBackupKey);
    // A missing value reads as 0, the epoch, so the first backup is due at once. With 1000 stored,
    // 1899 is too early and 1900 is due.
    const std::int64_t last =
        parse_last_auto_backup_at(stored ? std::optional<std::string_view>(*stored) : std::nullopt);
    if (!auto_backup_due(now, last)) return;

    auto backup = backup_create_internal("auto");
    if (!backup) {
        schedule_log().error("Sauvegarde automatique échouée: {}", backup.error().message);
        // Returning here leaves the stored time as it was, so the next tick tries again without
        // waiting a further interval.
        last_backup_error_set(*data_dir, backup.error().message);
        return;
    }
    last_backup_error_clear(*data_dir);
    (void)backup_copy_external("auto");
    if (auto station = backup_station_database(); !station) {
        schedule_log().error("Sauvegarde automatique de auth.db échouée: {}",
                             station.error().message);
    }
    app_meta_store(*data_dir, kLastAutoBackupKey, std::to_string(now));
}

Status<> db_safety_shutdown() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::move(data_dir).error();
    // Passing the bound only logs a warning; the closing backup goes ahead even if the tick is
    // still running.
    if (!wait_for_running_tick(kShutdownTickWait)) {
        schedule_log().warn("Sauvegarde automatique encore en cours à la fermeture");
    }
    const DatabaseFileState state = classify_database_file(*data_dir / "workspace.db");
    if (holds_backup_worthy_data(state)) {
        if (auto backup = backup_create_internal("shutdown"); !backup) {
            schedule_log().error("Sauvegarde de fermeture échouée: {}", backup.error().message);
            last_backup_error_set(*data_dir, backup.error().message);
        } else {
            last_backup_error_clear(*data_dir);
        }
        (void)backup_copy_external("shutdown");
    }
    if (auto station = backup_station_database(); !station) {
        schedule_log().error("Sauvegarde de auth.db à la fermeture échouée: {}",
                             station.error().message);
    }
    // Checkpoints come last, after the backups have read both databases. A failure on the
    // workspace is returned at once, and auth.db is then not checkpointed.
    if (auto workspace = wal_checkpoint_truncate(*data_dir / "workspace.db"); !workspace)
        return workspace;
    return wal_checkpoint_truncate(*data_dir / "auth.db");
}

Result<fs::path> backup_before_update(std::string_view version) {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::move(data_dir).error();
    const std::string kind = "pre-update-" + std::string(version);
    auto backup = backup_create_internal(kind);
    if (!backup) return std::move(backup).error();
    (void)backup_copy_external(kind);
    if (auto station = backup_station_database(); !station) {
        schedule_log().error("Sauvegarde de auth.db avant MAJ échouée: {}", station.error().message);
    }
    // Written last, so the flag exists only after the internal backup succeeded. Failing to write
    // it fails the whole call, although the backup file stays.
    if (auto flag = platform::write_file_replacing(*data_dir / kPendingUpdateFlagName,
                                                   trim_white_space(version));
        !flag) {
        return Failure{"write update flag: " + flag.error().message};
    }
    return std::move(backup).value();
}

Result<fs::path> backup_station_database() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::move(data_dir).error();
    const fs::path auth = *data_dir / "auth.db";
    std::error_code ec;
    if (!fs::exists(auth, ec) || ec) return Failure{"auth.db introuvable"};
    // Runs before auth.db is read for the backup; if it fails, no backup file is written.
    if (auto migrated = migrate_legacy_encrypted_databases(); !migrated) {
        return Failure{std::move(migrated).error().message};
    }
    const fs::path folder = backups_dir(*data_dir);
    fs::create_directories(folder, ec);
    if (ec) return Failure{"create backups dir: " + platform::os_error_text(ec.value())};
    // One stamp serves both names, so the internal and external files of the same run can be
    // matched.
    const std::string stamp = backup_time_stamp() + ".tvb";
    auto key = database_key_get_or_create();
    if (!key) return std::move(key).error();
    auto written = write_verified_backup(auth, folder, "auth-" + stamp, std::nullopt, *key,
                                         *data_dir, "sauvegarde-auth-non-verifiee");
    if (!written) {
        if (!written.error().at_verification) return Failure{written.error().message};
        return Failure{"sauvegarde auth invalide (écartée): " + written.error().message};
    }
    // Rotation follows a successful write only, so a failed backup never costs an older one.
    rotate_station_backups(folder, "auth-");
    // The external copy cannot change the result: a failed write is logged, a failed verification
    // is passed over here, and the internal path is returned either way.
    if (auto external = default_external_backup_dir()) {
        auto copy = write_verified_backup(auth, *external, "authdb-" + stamp, std::nullopt, *key,
                                          *data_dir, "sauvegarde-auth-externe-non-verifiee");
        if (copy) {
            rotate_station_backups(*external, "authdb-");
        } else if (!copy.error().at_verification) {
            schedule_log().error("Sauvegarde externe de auth.db échouée: {}", copy.error().message);
        }
    }
    schedule_log().info("Sauvegarde auth.db vérifiée: {}", written->string());
    return std::move(written).value();
}

Status<> wal_checkpoint_truncate(const fs::path& database) {
    std::error_code ec;
    // A database that does not exist has no log to fold in, so this counts as success.
    if (!fs::exists(database, ec) || ec) return ok_status();
    auto connection = db::open_existing_database_file(database);
    if (!connection) return std::move(connection).error();
    (void)connection->exec("PRAGMA busy_timeout = 5000;");
    std::int64_t busy = 0;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        auto stmt = connection->prepare("PRAGMA wal_checkpoint(TRUNCATE)");
        if (!stmt) return Failure{"wal checkpoint: " + stmt.error().message};
        // SQLite answers with a row whose first column is 0 when the checkpoint completed and 1
        // when another connection blocked it.
        auto flag = db::query_int64(*stmt, {});
        if (!flag) return Failure{"wal checkpoint: " + flag.error().message};
        if (*flag == 0) return ok_status();
        busy = *flag;
        // Waits grow with each attempt: 200, 400, 600, 800, then 1000 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
    }
    return Failure{"checkpoint WAL incomplet sur " + database.string() + " (busy=" +
                   std::to_string(busy) + ") : une autre connexion lit la base"};
}

}  // namespace tolvane::safety
