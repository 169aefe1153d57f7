/*
 * Holds the operator sessions by token and decides which name the audit records. A token opened by
 * `operator_session_create` is resolved by `operator_session_validate`, and `remote_actor_label`
 * turns it into the label that a `RemoteCommandScope` can set on the thread running a command.
 * `current_actor` prefers that label to the local operator. The sessions and the local operator
 * have a mutex each; the remote state is thread-local and needs none.
 */
#include "workspace/session/session.h"

#include <mutex>

#include "common/secure_random.h"
#include "common/text.h"
#include "db/audit.h"

namespace tolvane::workspace {

namespace {

std::mutex g_local_mutex;
std::optional<std::string> g_local_operator;

thread_local std::optional<std::string> t_remote_actor;
// Kept apart from the actor because a forwarded command may have no label. `current_actor` then
// falls back to the local operator, while `set_local_operator` is still ignored.
thread_local bool t_running_remote = false;

// The actor can only be something other than "" once a local operator or a
// remote actor has been set here, so installing the audit's actor source at
// that moment is enough for every entry to carry it.
void install_actor_source() {
    // Threads arriving together wait until the one installation is done, so none goes on to set an
    // actor before the source is in place.
    static std::once_flag once;
    std::call_once(once, [] { db::set_actor_source(&current_actor); });
}

// Blank text becomes no value, so an actor that is set is never blank and `current_actor` need
// only test for presence.
std::optional<std::string> trimmed_or_none(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = trim_white_space(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// The token's length in random bytes (64 hexadecimal digits).
constexpr std::size_t kTokenBytes = 32;

std::string_view trimmed_token(std::string_view token) { return trim_white_space(token); }

}  // namespace

// ---------------------------------------------------------------------------
// Operator sessions.

OperatorSessionStore::OperatorSessionStore(Now now, TokenSource token)
    : now_(std::move(now)), token_(std::move(token)) {
    // An empty `std::function` throws when called, so both sources get a default here. The
    // header's default for `token` is such an empty one.
    if (!now_) now_ = &SessionClock::now;
    if (!token_) token_ = &secure_random_hex;
}

bool OperatorSessionStore::expired(const OperatorSession& session,
                                   SessionClock::time_point now) const {
    // A session created "after" now (only an injected clock can do that)
    // has a negative age and stays valid.
    return now - session.created_at > kOperatorSessionLifetime;
}

Result<std::string> OperatorSessionStore::create(std::int64_t account_id, bool is_admin,
                                                 std::string permissions_json,
                                                 bool must_change_pin) {
    // The token is drawn before the lock is taken, so a slow random source does not hold up other
    // threads, and a failure returns with the sessions untouched.
    auto token = token_(kTokenBytes);
    if (!token) return std::move(token).error();
    std::lock_guard lock(mutex_);
    const SessionClock::time_point now = now_();
    // `validate` removes only the expired session it is asked about. This sweep clears those whose
    // tokens are never presented again, which would otherwise pile up.
    std::erase_if(sessions_, [&](const auto& entry) { return expired(entry.second, now); });
    // The key is a copy of the token, since the original is still to be returned.
    sessions_.insert_or_assign(*token, OperatorSession{std::move(permissions_json), account_id, now,
                                                       is_admin, must_change_pin});
    return token;
}

std::optional<OperatorSession> OperatorSessionStore::validate(std::string_view token) {
    const std::string_view key = trimmed_token(token);
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(std::string(key));
    if (found == sessions_.end()) return std::nullopt;
    if (expired(found->second, now_())) {
        sessions_.erase(found);
        return std::nullopt;
    }
    // The caller gets a snapshot: a later `pin_changed` or removal does not reach it, so the token
    // has to be validated again to see the current state.
    return found->second;
}

// Removing an unknown or already removed token does nothing and is no error.
void OperatorSessionStore::remove(std::string_view token) {
    const std::string_view key = trimmed_token(token);
    if (key.empty()) return;
    std::lock_guard lock(mutex_);
    sessions_.erase(std::string(key));
}

void OperatorSessionStore::remove_account(std::int64_t account_id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_,
                  [&](const auto& entry) { return entry.second.account_id == account_id; });
}

void OperatorSessionStore::pin_changed(std::int64_t account_id, bool pin_is_default) {
    std::lock_guard lock(mutex_);
    for (auto& [token, session] : sessions_) {
        if (session.account_id == account_id) session.must_change_pin = pin_is_default;
    }
}

std::size_t OperatorSessionStore::size() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

OperatorSessionStore& operator_session_store() {
    // Built on the first call; the language guarantees that concurrent first calls construct it
    // once.
    static OperatorSessionStore store;
    return store;
}

Result<std::string> operator_session_create(std::int64_t account_id, bool is_admin,
                                            std::string permissions_json, bool must_change_pin) {
    return operator_session_store().create(account_id, is_admin, std::move(permissions_json),
                                           must_change_pin);
}

std::optional<OperatorSession> operator_session_validate(std::string_view token) {
    return operator_session_store().validate(token);
}

void operator_session_remove(std::string_view token) { operator_session_store().remove(token); }

void operator_session_remove_account(std::int64_t account_id) {
    operator_session_store().remove_account(account_id);
}

void operator_session_pin_changed(std::int64_t account_id, bool pin_is_default) {
    operator_session_store().pin_changed(account_id, pin_is_default);
}

// ---------------------------------------------------------------------------
// Actors.

std::string current_actor() {
    // The thread's own actor needs no lock. The local operator is copied while the lock is held,
    // so another thread's login cannot change the text during the copy.
    if (t_remote_actor) return *t_remote_actor;
    std::lock_guard lock(g_local_mutex);
    return g_local_operator.value_or(std::string());
}

void set_local_operator(std::optional<std::string_view> name) {
    if (t_running_remote) return;
    install_actor_source();
    std::optional<std::string> value = trimmed_or_none(name);
    std::lock_guard lock(g_local_mutex);
    g_local_operator = std::move(value);
}

std::string remote_account_label(std::int64_t account_id) {
    return "compte #" + std::to_string(account_id) + " (poste distant)";
}

std::optional<std::string> remote_actor_label(std::string_view token) {
    // Asking for a label counts as a validation, so an expired session is also removed by it.
    auto session = operator_session_validate(token);
    if (!session) return std::nullopt;
    return remote_account_label(session->account_id);
}

bool running_remote_command() { return t_running_remote; }

void set_remote_actor(std::optional<std::string_view> label) {
    install_actor_source();
    t_remote_actor = trimmed_or_none(label);
}

// Saving the previous actor and flag lets scopes nest. If an outer scope runs as "A" and an inner
// one has no label, the inner one sees the local operator, and "A" is back once it ends.
RemoteCommandScope::RemoteCommandScope(std::optional<std::string_view> label)
    : previous_actor_(std::exchange(t_remote_actor, std::nullopt)),
      previous_running_(t_running_remote) {
    set_remote_actor(label);
    t_running_remote = true;
}

// The state belongs to the thread, so a scope must end on the thread that opened it, and nested
// scopes must end in reverse order.
RemoteCommandScope::~RemoteCommandScope() {
    t_remote_actor = std::move(previous_actor_);
    t_running_remote = previous_running_;
}

}  // namespace tolvane::workspace
