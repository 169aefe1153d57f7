/*
 * Keeps the results of state-changing commands twice: in a mutex-guarded deque for quick retries
 * and in the SQLite table `lan_request_log` for retries after a restart. Both tiers hand back the
 * reply together with its stored caller and don't check it themselves; `same_caller` makes that
 * decision from the digest that `session_digest` computes. The memory tier copies results deeply
 * on the way in and on the way out, while the log tier writes JSON text and parses it again. Each
 * log call opens its own connection, and the two tiers share no state.
 */
#include "lan/replay_store.h"

#include <utility>

#include "common/clock.h"
#include "common/sha256.h"
#include "common/text.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/migration_fixes.h"
#include "db/schema.h"
#include "db/sqlite.h"

namespace tolvane::lan {

namespace {

constexpr std::string_view kLookupSql =
    "SELECT result_json, account_id, session_digest FROM lan_request_log WHERE request_id = ?1";
// A repeated id is a successful statement that changes nothing, so `replay_log_store` does not
// take it for a failure and does not go on to alter the table.
constexpr std::string_view kInsertSql =
    "INSERT INTO lan_request_log (request_id, at, result_json, account_id, session_digest)\n"
    "     VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(request_id) DO NOTHING";

// The caller's columns, which the table of an older workspace lacks.
constexpr db::schema::ColumnSpec kCallerColumnSpecs[] = {
    {"account_id", "INTEGER NOT NULL DEFAULT 0"},
    {"session_digest", "TEXT NOT NULL DEFAULT ''"},
};
// Rows already in the table take the defaults 0 and '', the very values `same_caller` turns down.
constexpr db::schema::TableColumns kCallerColumns{"lan_request_log", kCallerColumnSpecs};

// Adds the caller's columns when the table lacks them; true when the
// table has them now.
bool ensure_caller_columns(db::Connection& connection) {
    return static_cast<bool>(db::add_missing_columns(connection, kCallerColumns, "alter"));
}
constexpr std::string_view kDeleteOldSql = "DELETE FROM lan_request_log WHERE at < ?1";

// Runs one statement with its parameters; true when it ran.
bool run(db::Connection& connection, std::string_view sql, std::span<const db::SqlValue> params) {
    // On a table without the caller's columns the insert already fails here, at prepare, because
    // SQLite resolves column names then.
    auto statement = connection.prepare(sql);
    if (!statement) return false;
    if (!statement->bind_all(params)) return false;
    return static_cast<bool>(statement->execute());
}

// A value that shares nothing with `value`: json::Value copies share their
// sequences and maps, and a remembered result must not change with what a
// caller later does to the one it was given or handed.
json::Value detached(const json::Value& value) {
    switch (value.kind()) {
        case json::Kind::Sequence: {
            // Packed bytes are rebuilt as packed bytes; going through `as_array` would turn them
            // into one value per byte.
            if (const auto* bytes = value.packed_bytes()) return json::Value::from_bytes(*bytes);
            json::Array out;
            out.reserve(value.as_array().size());
            for (const json::Value& element : value.as_array()) out.push_back(detached(element));
            return json::Value(std::move(out));
        }
        case json::Kind::Map: {
            json::Object out;
            out.reserve(value.as_object().size());
            for (const auto& [name, member] : value.as_object()) {
                out.emplace_back(name, detached(member));
            }
            return json::Value(std::move(out));
        }
        default:
            return value;
    }
}

}  // namespace

std::string session_digest(std::string_view session_token) {
    // Trimming comes before hashing, so a token sent with surrounding blanks gets the same digest
    // as the bare one.
    const std::string_view token = trim_white_space(session_token);
    return token.empty() ? std::string() : sha256_hex(token);
}

bool same_caller(const ReplayCaller& stored, std::string_view digest,
                 std::optional<std::int64_t> valid_session_account) {
    // This test comes first so that a row without a caller can't match a request that also lacks a
    // digest. Example: for a stored account 7 with digest D, a request with D matches even with no
    // valid session, another digest matches only with a valid session of account 7, and account 8
    // with another digest gets nothing.
    if (stored.account_id == 0 || stored.session_digest.empty()) return false;
    if (!digest.empty() && digest == stored.session_digest) return true;
    return valid_session_account && *valid_session_account == stored.account_id;
}

// ---------------------------------------------------------------------------
// The replay list.

ReplayList::ReplayList(Now now) : now_(std::move(now)) {
    // Calling an empty `std::function` throws, so an empty clock is replaced by the monotonic one.
    if (!now_) now_ = &Clock::now;
}

// The caller must hold `mutex_`, which is not recursive, so this must not lock it. Ages are cut to
// whole seconds: an entry of 299.9 seconds counts as 299 and stays, one of 300.0 goes. Expired
// entries go first, so the capacity limit pushes out live ones only when more than 256 of them
// remain.
void ReplayList::prune() {
    const Clock::time_point now = now_();
    std::erase_if(entries_, [&](const Entry& entry) {
        return std::chrono::duration_cast<std::chrono::seconds>(now - entry.stored_at) >=
               kReplayListLifetime;
    });
    while (entries_.size() > kReplayListCapacity) entries_.pop_front();
}

std::optional<StoredReply> ReplayList::lookup(std::string_view request_id) {
    std::lock_guard lock(mutex_);
    prune();
    for (const Entry& entry : entries_) {
        if (entry.request_id == request_id) {
            return StoredReply{entry.reply.caller, detached(entry.reply.result)};
        }
    }
    return std::nullopt;
}

void ReplayList::store(std::string_view request_id, const ReplayCaller& caller,
                       const json::Value& result) {
    std::lock_guard lock(mutex_);
    // An id already in the list is appended again, not replaced; `lookup` scans from the front, so
    // the earlier result wins until it is pruned. Pruning after the append means a 257th live
    // entry pushes out the oldest and not the new one.
    entries_.push_back(Entry{std::string(request_id), now_(), StoredReply{caller, detached(result)}});
    prune();
}

std::size_t ReplayList::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

ReplayList& replay_list() {
    static ReplayList list;
    return list;
}

std::optional<StoredReply> replay_cache_lookup(std::string_view request_id) {
    return replay_list().lookup(request_id);
}

void replay_cache_store(std::string_view request_id, const ReplayCaller& caller,
                        const json::Value& result) {
    replay_list().store(request_id, caller, result);
}

// ---------------------------------------------------------------------------
// The log in `workspace.db`.

std::optional<StoredReply> replay_log_lookup(std::string_view request_id) {
    auto connection = db::open_workspace_connection();
    if (!connection) return std::nullopt;
    auto statement = connection->prepare(kLookupSql);
    // A table without the caller's columns holds no result that may be
    // given back.
    if (!statement) return std::nullopt;
    const db::SqlValue params[] = {request_id};
    if (!statement->bind_all(params)) return std::nullopt;
    auto row = statement->step();
    // A failed step and an empty result both end here as "nothing stored".
    if (!row || !*row) return std::nullopt;
    auto text = statement->column_text(0);
    auto account = statement->column_int64(1);
    auto digest = statement->column_text(2);
    if (!text || !account || !digest) return std::nullopt;
    auto value = json::parse(*text);
    if (!value) return std::nullopt;
    return StoredReply{ReplayCaller{*account, std::string(*digest)}, std::move(value).value()};
}

void replay_log_store(std::string_view request_id, const ReplayCaller& caller,
                      const json::Value& result) {
    auto connection = db::open_workspace_connection();
    if (!connection) return;

    // The named strings keep the views in `row` pointing at live text through both insert
    // attempts.
    const std::string at = db::local_rfc3339(clock::now());
    const std::string result_json = json::write(result);
    const db::SqlValue row[] = {request_id, std::string_view(at), std::string_view(result_json),
                                caller.account_id, std::string_view(caller.session_digest)};
    // The insert is tried first and the table is altered only after a failure, so a table that has
    // the columns costs no extra check. The retry happens once, and its outcome is dropped.
    if (!run(*connection, kInsertSql, row) && ensure_caller_columns(*connection)) {
        (void)run(*connection, kInsertSql, row);
    }

    const std::string cut_off = db::local_rfc3339(clock::now() - kReplayLogLifetime);
    const db::SqlValue older[] = {std::string_view(cut_off)};
    (void)run(*connection, kDeleteOldSql, older);
}

}  // namespace tolvane::lan
