/*
 * Counts wrong PINs per account and turns them into timed locks that grow. Two maps work together
 * under one mutex: one holds the count by account id, the other leads from a login code to the
 * account that last failed under it, so a lock can be found from the typed code alone. The lock is
 * to be asked for before a PIN is checked, and the outcome reported through `failed` or
 * `succeeded`, which keep the two maps in step.
 */
#include "workspace/accounts/login_limit.h"

#include <algorithm>
#include <utility>

namespace tolvane::workspace {

LoginLimit::LoginLimit(Clock clock) : clock_(std::move(clock)) {}

std::chrono::steady_clock::time_point LoginLimit::now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

// Called with the mutex already held, so it must not lock it again. Rounding up makes 29.2 seconds
// read as 30, so a running lock never reads as 0.
std::optional<std::int64_t> LoginLimit::left(const Count& count) const {
    const auto remaining = count.locked_until - now();
    if (remaining <= std::chrono::steady_clock::duration::zero()) return std::nullopt;
    return std::chrono::ceil<std::chrono::seconds>(remaining).count();
}

void LoginLimit::forget_code(const std::string& login_code, std::int64_t account_id) {
    const auto code = by_code_.find(login_code);
    if (code != by_code_.end() && code->second == account_id) by_code_.erase(code);
}

std::optional<std::int64_t> LoginLimit::locked_for(std::int64_t account_id) const {
    std::lock_guard lock(mutex_);
    const auto found = by_account_.find(account_id);
    if (found == by_account_.end()) return std::nullopt;
    return left(found->second);
}

std::optional<std::int64_t> LoginLimit::locked_for_code(std::string_view login_code) const {
    std::lock_guard lock(mutex_);
    const auto code = by_code_.find(login_code);
    if (code == by_code_.end()) return std::nullopt;
    const auto found = by_account_.find(code->second);
    if (found == by_account_.end()) return std::nullopt;
    return left(found->second);
}

std::optional<std::int64_t> LoginLimit::failed(std::int64_t account_id,
                                               std::string_view login_code) {
    std::lock_guard lock(mutex_);
    Count& count = by_account_[account_id];
    if (count.login_code != login_code) {
        forget_code(count.login_code, account_id);
        count.login_code = std::string(login_code);
    }
    by_code_[count.login_code] = account_id;

    // A try made while locked is refused before its PIN is checked; one
    // that arrives here anyway (two checks crossing) changes nothing.
    if (left(count)) return std::nullopt;
    // The count stays at the limit when a lock runs out, so the next wrong PIN locks again at
    // once.
    if (count.failures < kLoginFailuresBeforeLock) ++count.failures;
    if (count.failures < kLoginFailuresBeforeLock) return std::nullopt;

    // Without a right PIN in between, the locks last 30, 60, 120, 240, 480 and then 900 seconds,
    // as twice 480 would pass the longest.
    const std::chrono::steady_clock::duration longest = kLoginLongestLock;
    const std::chrono::steady_clock::duration lock_for =
        count.last_lock == std::chrono::steady_clock::duration::zero()
            ? std::chrono::steady_clock::duration(kLoginFirstLock)
            : std::min(count.last_lock * 2, longest);
    count.last_lock = lock_for;
    count.locked_until = now() + lock_for;
    return std::chrono::ceil<std::chrono::seconds>(lock_for).count();
}

void LoginLimit::succeeded(std::int64_t account_id) {
    std::lock_guard lock(mutex_);
    const auto found = by_account_.find(account_id);
    if (found == by_account_.end()) return;
    // This goes first, because erasing the count destroys the string passed here.
    forget_code(found->second.login_code, account_id);
    by_account_.erase(found);
}

void LoginLimit::clear() {
    std::lock_guard lock(mutex_);
    by_account_.clear();
    by_code_.clear();
}

LoginLimit& login_limit() {
    static LoginLimit limit;
    return limit;
}

}  // namespace tolvane::workspace
