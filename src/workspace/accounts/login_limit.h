#pragma once

// The limit on wrong PINs: after `kLoginFailuresBeforeLock` wrong PINs in a
// row for one account, its logins are refused for `kLoginFirstLock`; each
// wrong PIN after a lock has run out locks it again for twice as long, up
// to `kLoginLongestLock`. A right PIN clears the account's count. The
// count is this process's (the server counts the tries of every station)
// and is kept per account id; a refusal while locked reads no PIN hash.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::workspace {

inline constexpr int kLoginFailuresBeforeLock = 5;
inline constexpr std::chrono::seconds kLoginFirstLock{30};
inline constexpr std::chrono::seconds kLoginLongestLock{15 * 60};

class LoginLimit {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The steady clock unless a test gives its own.
    explicit LoginLimit(Clock clock = {});

    // The whole seconds (rounded up) the account is still locked for, or
    // none when it may try now.
    std::optional<std::int64_t> locked_for(std::int64_t account_id) const;

    // The same for the account that last failed under this login code (as
    // the login compares it), without reading the database: none when the
    // code has no failure counted.
    std::optional<std::int64_t> locked_for_code(std::string_view login_code) const;

    // A wrong PIN for the account typed under `login_code`. Gives the
    // seconds of the lock it starts, if it starts one.
    std::optional<std::int64_t> failed(std::int64_t account_id, std::string_view login_code);

    // A right PIN: the account starts again from no failure.
    void succeeded(std::int64_t account_id);

    // Forgets every count, as for a new workspace.
    void clear();

  private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::duration last_lock{};
        std::chrono::steady_clock::time_point locked_until{};
        std::string login_code;
    };

    std::chrono::steady_clock::time_point now() const;
    std::optional<std::int64_t> left(const Count& count) const;
    // Drops the code's entry when it still names this account (a code
    // freed by a deletion may have been taken by another account since).
    void forget_code(const std::string& login_code, std::int64_t account_id);

    Clock clock_;
    mutable std::mutex mutex_;
    std::map<std::int64_t, Count> by_account_;
    std::map<std::string, std::int64_t, std::less<>> by_code_;
};

// The limit of this process's logins.
LoginLimit& login_limit();

}  // namespace tolvane::workspace
