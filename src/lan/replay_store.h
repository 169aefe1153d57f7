#pragma once

// The server station's memory of the state-changing commands it ran for the
// client stations, by the request id that carried each one, so that a retry
// of a write that already succeeded gets the first result back and does not
// run it again. Two tiers:
// - the replay list, in memory: at most 256 results, none older than 300
//   seconds on the monotonic clock, lost when the process ends;
// - the table `lan_request_log` of `workspace.db`, which keeps results for a
//   day (rows older than that are removed by the next store) and survives a
//   restart.
// Only successful results are kept, keyed by the request id, each with the
// caller it was made for (the operator account and the digest of the
// session token that sent it): a result is given back only to its own
// caller, also after a restart of the server, when the sessions are gone
// but a retry still carries its token. Every failure of the log is silent:
// a lookup that fails finds nothing, a store that fails leaves only the
// memory entry.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tolvane::lan {

inline constexpr std::size_t kReplayListCapacity = 256;
inline constexpr std::chrono::seconds kReplayListLifetime{300};
inline constexpr std::chrono::seconds kReplayLogLifetime{86'400};

// Who a stored result was made for.
struct ReplayCaller {
    // The operator account of the session that sent the request.
    std::int64_t account_id = 0;
    // `session_digest` of that session's token.
    std::string session_digest;
};

// A stored result with its caller.
struct StoredReply {
    ReplayCaller caller;
    json::Value result;
};

// The digest under which a session token is kept with a result: SHA-256 of
// the trimmed token in hexadecimal; "" for a blank token, which matches
// nothing. The token itself is never stored.
std::string session_digest(std::string_view session_token);

// Whether a stored result may be given to a request that carries a session
// token of this digest and, when that session is valid, of this account: the
// same token, or a valid session of the same account. A caller without an
// account or a digest matches nothing.
bool same_caller(const ReplayCaller& stored, std::string_view digest,
                 std::optional<std::int64_t> valid_session_account);

// The replay list behind its own lock, held for the whole of each
// operation. Both operations first prune: entries aged 300 whole seconds or
// more go, then the oldest ones while more than 256 remain.
class ReplayList {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit ReplayList(Now now = &Clock::now);
    ReplayList(const ReplayList&) = delete;
    ReplayList& operator=(const ReplayList&) = delete;

    // A copy of the oldest entry with exactly this id.
    std::optional<StoredReply> lookup(std::string_view request_id);
    // Appends the result under the id, stamped now.
    void store(std::string_view request_id, const ReplayCaller& caller, const json::Value& result);
    // Entries held since the last prune.
    std::size_t size() const;

  private:
    struct Entry {
        std::string request_id;
        Clock::time_point stored_at;
        StoredReply reply;
    };
    void prune();

    Now now_;
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
};

// The process's list (monotonic clock).
ReplayList& replay_list();

// The operations on the process's list.
std::optional<StoredReply> replay_cache_lookup(std::string_view request_id);
void replay_cache_store(std::string_view request_id, const ReplayCaller& caller,
                        const json::Value& result);

// The result stored under the id in `lan_request_log`, with its caller;
// none when there is no row, and on any failure (the workspace cannot be
// opened, the query fails, the stored text is not JSON). The row's age is
// not looked at. A row written before the callers were kept has none, and
// so is given to nobody.
std::optional<StoredReply> replay_log_lookup(std::string_view request_id);

// Inserts the result as compact JSON under the id, with its caller, stamped
// with the local time of `clock::now()` in RFC 3339 form (a row that
// already holds the id keeps its first time, caller and result), then
// deletes the rows stamped more than a day before now. Never reports a
// failure; the delete runs even when the insert failed. The caller's
// columns are added to an older table on first need.
void replay_log_store(std::string_view request_id, const ReplayCaller& caller,
                      const json::Value& result);

}  // namespace tolvane::lan
