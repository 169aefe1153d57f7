#pragma once

// Who is acting, kept in memory only:
// - the operator sessions: each successful login opens one under a random
//   token; a client station sends the token with every command it forwards,
//   and the LAN server admits a state-changing command only with a valid
//   one and names the remote operator in the audit log from it;
// - the local operator: the operator logged in on this station's own
//   dashboard;
// - the remote actor: while the LAN server runs a command forwarded by
//   another station, that station's operator, visible only to the thread
//   that runs the command.
// `current_actor` is the text every audit entry records.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/result.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Operator sessions.

// Session ages are measured on the monotonic clock, so that setting the
// wall clock back (or forward) neither keeps a session alive for ever nor
// ends it early.
using SessionClock = std::chrono::steady_clock;

// A session lives 12 hours from its creation; using it does not renew it.
// An age of exactly the lifetime is still valid, any fraction beyond is not.
inline constexpr std::chrono::seconds kOperatorSessionLifetime{43'200};

// One entry of the session store.
struct OperatorSession {
    // The rights text the login returned ("{}" for an administrator).
    std::string permissions_json;
    std::int64_t account_id = 0;
    SessionClock::time_point created_at{};
    // The account's administrator flag at login.
    bool is_admin = false;
    // The login was made with the default PIN and the account's PIN has not
    // been changed since: over the network such a session may only change
    // its own PIN.
    bool must_change_pin = false;
};

// Tokens map to sessions behind one lock, held for the whole of each
// operation. A token is 32 bytes of the secure random source written as 64
// lower-case hexadecimal digits. Every operation that takes a token trims
// Unicode white space from both ends first; an empty token names nothing.
class OperatorSessionStore {
  public:
    using Now = std::function<SessionClock::time_point()>;
    // `bytes` random bytes as lower-case hexadecimal, or the source's failure.
    using TokenSource = std::function<Result<std::string>(std::size_t bytes)>;

    explicit OperatorSessionStore(Now now = &SessionClock::now, TokenSource token = {});
    OperatorSessionStore(const OperatorSessionStore&) = delete;
    OperatorSessionStore& operator=(const OperatorSessionStore&) = delete;

    // Removes every expired session, then opens a new one created now and
    // returns its token. A failure of the random source is returned as it
    // is and opens nothing: there is never a weaker token.
    Result<std::string> create(std::int64_t account_id, bool is_admin, std::string permissions_json,
                               bool must_change_pin = false);
    // A copy of the session the token names while it is valid; an expired
    // one is removed and gives nothing.
    std::optional<OperatorSession> validate(std::string_view token);
    void remove(std::string_view token);
    void remove_account(std::int64_t account_id);
    // The account's PIN was changed: every session of the account, expired
    // ones included, now must change its PIN exactly when the new PIN is
    // the default one.
    void pin_changed(std::int64_t account_id, bool pin_is_default);
    // Sessions held, expired ones not yet removed included.
    std::size_t size() const;

  private:
    bool expired(const OperatorSession& session, SessionClock::time_point now) const;

    Now now_;
    TokenSource token_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, OperatorSession> sessions_;
};

// The process's one store (monotonic clock, secure random source).
OperatorSessionStore& operator_session_store();

// The operations on the process's store, as the login, the logout, the
// account administration and the LAN server call them.
Result<std::string> operator_session_create(std::int64_t account_id, bool is_admin,
                                            std::string permissions_json,
                                            bool must_change_pin = false);
std::optional<OperatorSession> operator_session_validate(std::string_view token);
void operator_session_remove(std::string_view token);
void operator_session_remove_account(std::int64_t account_id);
// After a change of the account's PIN (its own, or an administrator's save
// that gives it a new one): its sessions no longer have to change the PIN,
// unless the new PIN is the default one.
void operator_session_pin_changed(std::int64_t account_id, bool pin_is_default = false);

// ---------------------------------------------------------------------------
// Actors.

// The actor for an audit entry: the calling thread's remote actor while it
// runs a forwarded command with one, else the local operator, else "".
// Never fails.
std::string current_actor();

// Records the trimmed name as the local operator; no name or a blank one
// clears it. Ignored while the calling thread runs a forwarded command (a
// login forwarded by a client station never changes this station's local
// operator).
void set_local_operator(std::optional<std::string_view> name);

// The audit label of a remote account: "compte #{id} (poste distant)".
std::string remote_account_label(std::int64_t account_id);

// The audit label of the account whose valid session the token names;
// nothing for an unknown, empty or expired token.
std::optional<std::string> remote_actor_label(std::string_view token);

// True while the calling thread runs a forwarded command.
bool running_remote_command();

// Sets or clears the calling thread's remote actor (the trimmed label; a
// blank one counts as none).
void set_remote_actor(std::optional<std::string_view> label);

// Marks the calling thread as running a forwarded command with the given
// actor label for the scope's lifetime; the thread's previous state comes
// back when the scope ends, however it ends.
class RemoteCommandScope {
  public:
    explicit RemoteCommandScope(std::optional<std::string_view> label);
    ~RemoteCommandScope();
    RemoteCommandScope(const RemoteCommandScope&) = delete;
    RemoteCommandScope& operator=(const RemoteCommandScope&) = delete;

  private:
    std::optional<std::string> previous_actor_;
    bool previous_running_;
};

// Runs one forwarded command (`run` does the dispatch) with `label` as the
// thread's actor, and returns its result unchanged. A forwarded command
// without a label records this station's local operator, like a local one.
template <class F>
decltype(auto) run_remote_command(std::optional<std::string_view> label, F&& run) {
    RemoteCommandScope scope(label);
    return std::forward<F>(run)();
}

}  // namespace tolvane::workspace
