#pragma once

// The check run once per process right after the instance lock, before the
// trash purge and before `workspace.db` is opened or created: the program
// never starts on a lost, empty or damaged workspace database while a sound
// backup exists, and never replaces a database it merely failed to read.
//
// In order: the legacy encrypted files are migrated (a machine key that
// cannot be read sends the check into the recovery mode; any other failure
// of the migration ends the start with its text); set-aside files of a
// restore older than 30 days are deleted and those of an older version go
// to the trash; a missing `auth.db` comes back from its portable backups;
// the pending-update marker is consumed; `workspace.db` is classified,
// again after 400, 800 ... 2400 ms while it stays indeterminate; a
// database that stays indeterminate is left untouched and the operator is
// told so; a missing, empty or corrupt one is restored from the best of the
// first 12 backups (internal ones newest first, then the default external
// folder's), rated: sound with data first, then unusable, then sound but
// empty, a schema newer than the program's after all of those, the list
// order within one rating.
//
// The recovery mode sets aside the unreadable legacy files, the old key
// file, and every plain database that does not hold data (a sound database
// with data is never set aside), makes a new key, and restores the
// workspace from the first portable backup that verifies without a key;
// when the workspace held data, no backup is needed and the start goes on
// as usual with it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "safety/database_state.h"

namespace tolvane::safety {

inline constexpr std::size_t kRestoreCandidateLimit = 12;
inline constexpr int kClassifyRetries = 6;
inline constexpr std::chrono::milliseconds kClassifyRetryStep{400};
inline constexpr std::chrono::seconds kSetAsideLifetime{2'592'000};
inline constexpr std::string_view kOldSetAsideReason = "ancienne-base-ecartee";

// What the start-up needs from its surroundings: the pause between two
// classifications and the operator's message boxes (shown without
// waiting): the one about a database that stays locked, and the one that
// says that the workspace now holds a backup's content.
struct StartupServices {
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<void(std::string)> show_unreachable;
    std::function<void(std::string)> show_restored;

    // Real sleeps and no message box.
    static StartupServices plain();
};

Status<> db_safety_startup(const StartupServices& services);

// The message box text about a database that stays locked; `backups` is
// the internal backup folder.
std::string db_unreachable_message(const std::filesystem::path& backups);

// The message box text after a restore: why the workspace was replaced
// (`why`: "absente", "vide", "endommagée", ...), from which backup, and
// where the old file was kept (when it was set aside).
std::string db_restored_message(std::string_view why, const std::filesystem::path& backup,
                                const std::optional<std::filesystem::path>& set_aside);

// A missing `auth.db` (without a legacy file) from the first of its
// portable backups (internal "auth-", then external "authdb-") that
// verifies and extracts without a key.
void restore_station_database();

enum class CandidateUsability { SoundWithData, Unusable, SoundEmpty };

struct CandidateRating {
    CandidateUsability usability = CandidateUsability::Unusable;
    bool newer_schema = false;
};

CandidateRating rate_restore_candidate(const std::filesystem::path& candidate);

// 0, 1, 2 by usability (with data, unusable, empty), plus 10 for a newer
// schema.
std::uint8_t candidate_order_key(const CandidateRating& rating);

// The candidates by (order key, position), each rated with `rate`.
std::vector<std::filesystem::path> order_restore_candidates(
    const std::vector<std::filesystem::path>& candidates,
    const std::function<CandidateRating(const std::filesystem::path&)>& rate);

// The portable archives among the candidates that verify without a key.
std::vector<std::filesystem::path> filter_recovery_candidates(
    const std::vector<std::filesystem::path>& candidates);

}  // namespace tolvane::safety
