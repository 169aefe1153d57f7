/*
 * Keeps one stamped result behind a mutex and hands out copies, so callers on different threads
 * never share the stored object. The free functions apply the steady clock to the process's slot,
 * and update_available_cached reduces a lookup to a yes or no, with a standard exception counting
 * as no.
 */
#include "updater/update_cache.h"

#include <exception>

#include "common/log.h"

namespace tolvane::updater {

namespace {

constexpr std::string_view kUpdaterLogTarget = "app_lib::updater";

}  // namespace

void UpdateCheckCache::store(UpdateCheckResult result, Moment stored_at) {
    const std::lock_guard lock(mutex_);
    held_.emplace(std::move(result), stored_at);
}

std::optional<UpdateCheckResult> UpdateCheckCache::lookup(Moment now) const {
    const std::lock_guard lock(mutex_);
    if (!held_) return std::nullopt;
    // An old result is not erased here; it stays in the slot until the next store or clear.
    if (now - held_->second > kUpdateCheckCacheLifetime) return std::nullopt;
    return held_->first;
}

void UpdateCheckCache::clear() {
    const std::lock_guard lock(mutex_);
    held_.reset();
}

UpdateCheckCache& update_check_cache_slot() {
    // Built on the first call, which C++ makes safe when several threads arrive together.
    static UpdateCheckCache slot;
    return slot;
}

void update_check_cache_store(UpdateCheckResult result) {
    update_check_cache_slot().store(std::move(result), std::chrono::steady_clock::now());
}

std::optional<UpdateCheckResult> update_check_cache(bool force) {
    if (force) return std::nullopt;
    return update_check_cache_slot().lookup(std::chrono::steady_clock::now());
}

bool update_available_cached() {
    try {
        const auto cached = update_check_cache(false);
        return cached && cached->available;
    } catch (const std::exception& error) {
        // A lock that cannot be taken, or a copy that cannot be made.
        log::get(kUpdaterLogTarget).warn("update cache unreadable: {}", error.what());
        return false;
    }
}

}  // namespace tolvane::updater
