#pragma once

// The update-check cache: one process-wide slot holding the last result of
// an update check with the moment it was stored, read from the steady
// clock, and guarded by its own lock. A result counts for 1 800 seconds
// (exactly 1 800 s still counts); after that, or while the slot is empty,
// the lookup answers nothing and the next check asks the update service
// again. The check stores every result, a failure too.
//
// `update_available_cached` never reaches the network: it only looks in
// the slot. The notification list asks it on every refresh.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tolvane::updater {

inline constexpr std::chrono::seconds kUpdateCheckCacheLifetime{1800};

// One release that the update service offers, as it describes it.
struct AppUpdateInfo {
    std::string version;
    std::string download_url;
    // The installer's SHA-256 in hexadecimal, compared without regard to
    // letter case.
    std::string checksum_sha256;
    std::uint64_t file_size = 0;
    std::string release_notes;
    bool mandatory = false;

    friend bool operator==(const AppUpdateInfo&, const AppUpdateInfo&) = default;
};

// What an update check concluded.
struct UpdateCheckResult {
    bool ok = false;
    std::string code;
    std::string message;
    std::string current_version;
    // True only when the service offers an update.
    bool available = false;
    // The offered release; held exactly when `available` is true.
    std::optional<AppUpdateInfo> update;

    friend bool operator==(const UpdateCheckResult&, const UpdateCheckResult&) = default;
};

// One cache slot. The process has one (below); tests make their own and
// pass the moments in.
class UpdateCheckCache {
  public:
    using Moment = std::chrono::steady_clock::time_point;

    void store(UpdateCheckResult result, Moment stored_at);
    // A copy of the held result when it was stored at most the lifetime
    // before `now`; nothing otherwise (a `now` before the storing moment
    // cannot happen on the steady clock and counts as fresh).
    std::optional<UpdateCheckResult> lookup(Moment now) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::optional<std::pair<UpdateCheckResult, Moment>> held_;
};

// The process's slot.
UpdateCheckCache& update_check_cache_slot();

// Stores `result` in the process's slot, stamped now.
void update_check_cache_store(UpdateCheckResult result);

// The cached result when `force` is false and the slot holds a fresh one;
// nothing otherwise.
std::optional<UpdateCheckResult> update_check_cache(bool force);

// Whether the fresh cached result says that an update is available; false
// with no result, an old one, or a slot that cannot be read.
bool update_available_cached();

}  // namespace tolvane::updater
