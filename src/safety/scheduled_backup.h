#pragma once

// The backups taken without the user asking: the automatic one (a tick
// every 300 s takes a backup of kind "auto" once the last one is 900 s
// old and the workspace holds business rows), the closing one at shutdown,
// the one before an update, and the station database's; and their
// bookkeeping in `app_meta` ("last_auto_backup_at", "last_backup_error").
//
// The shutdown waits, within a bound, for a tick that is running, so that
// the closing backup never overlaps the automatic one; a tick that starts
// after the shutdown flag was set does nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::safety {

inline constexpr std::string_view kLastAutoBackupKey = "last_auto_backup_at";
inline constexpr std::string_view kPendingUpdateFlagName = "pending-update.flag";
inline constexpr std::int64_t kAutoBackupInterval = 900;
// How long the shutdown waits for a running tick.
inline constexpr std::chrono::seconds kShutdownTickWait{120};

// The stored time of `last_auto_backup_at`: trimmed, an optional sign and
// decimal digits that fit a signed 64-bit number; anything else is 0.
std::int64_t parse_last_auto_backup_at(std::optional<std::string_view> stored);

// Whether an automatic backup is due at `now` after `last` (now - last >=
// 900, the difference never wrapping: a last time so far back that the
// difference does not fit is due).
bool auto_backup_due(std::int64_t now, std::int64_t last);

// One tick of the automatic-backup thread; reports nothing.
void auto_backup_tick();

// Waits until no tick runs, at most `bound`; false when one still runs.
bool wait_for_running_tick(std::chrono::milliseconds bound);

// The closing routine: closing backup and external copy (for a workspace
// that is not missing or empty), the station database's backup, then the
// checkpoints of both databases. Fails only without a data folder or on a
// checkpoint.
Status<> db_safety_shutdown();

// The backup before an update of `version`: internal, external, station
// database, then `pending-update.flag`; returns the internal backup.
Result<std::filesystem::path> backup_before_update(std::string_view version);

// The station database `auth.db` backed up as "auth-<time>.tvb" in the
// backups folder and as "authdb-<time>.tvb" in the default external folder.
Result<std::filesystem::path> backup_station_database();

// "PRAGMA wal_checkpoint(TRUNCATE)" on a connection of its own, retried
// while busy (five tries, 3 s of waits in all).
Status<> wal_checkpoint_truncate(const std::filesystem::path& database);

}  // namespace tolvane::safety
