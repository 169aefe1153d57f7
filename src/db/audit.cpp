/*
 * Audit entries are stamped, inserted and listed here. audit_log_append gathers the local time,
 * the actor and the stored words for action and entity, hands them to insert_entry, and decides
 * whether a failed insert reaches the caller. The actor comes from a function pointer shared by
 * the whole process, so set_actor_source has to run before the first entry that should name
 * someone.
 */
#include "db/audit.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/try.h"

namespace tolvane::db {

namespace {

constexpr std::string_view kInsertSql =
    "INSERT INTO audit_log (at, actor, action, entity, entity_id, details) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

constexpr ListQuery kAuditQuery{.from = "audit_log"};

// Atomic, so one thread can install the source while another writes an entry without a data race.
std::atomic<ActorSource> g_actor_source{nullptr};

// Runs the insert; the engine's failure when there is one.
DbStatus insert_entry(Connection& connection, const std::string& at, const std::string& actor,
                      std::string_view action, std::string_view entity, std::int64_t entity_id,
                      std::string_view details) {
    auto stmt = connection.prepare_cached(kInsertSql);
    if (!stmt) return std::move(stmt).error();
    // The order must match ?1 to ?6 in kInsertSql. The first two views point into the caller's
    // strings, which live until the insert has run.
    const SqlValue params[] = {
        std::string_view(at), std::string_view(actor), action, entity, entity_id, details};
    if (auto bound = stmt->bind_all(params); !bound) return bound;
    return stmt->execute();
}

}  // namespace

// An enumerator missing from kAuditActions still compiles and gives an empty text, so a new one
// needs its table row too.
std::string_view audit_action_text(AuditAction action) {
    for (const auto& [value, text] : kAuditActions) {
        if (value == action) return text;
    }
    return {};
}

std::string_view audit_entity_text(AuditEntity entity) {
    for (const auto& [value, text] : kAuditEntities) {
        if (value == entity) return text;
    }
    return {};
}

void set_actor_source(ActorSource source) { g_actor_source.store(source); }

std::string audit_actor() {
    // Loaded once, so the pointer tested is the pointer called.
    const ActorSource source = g_actor_source.load();
    return source != nullptr ? source() : std::string();
}

std::string local_rfc3339(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto since_epoch = moment.time_since_epoch();
    // duration_cast cuts toward zero: 0.25 s before 1970 gives secs 0 and nanos -250000000,
    // corrected below to secs -1 and nanos 750000000.
    auto secs = duration_cast<seconds>(since_epoch);
    auto nanos = duration_cast<nanoseconds>(since_epoch - secs).count();
    if (nanos < 0) {  // before 1970: the fraction counts up from the earlier second
        secs -= seconds(1);
        nanos += 1'000'000'000;
    }
    const std::tm local = local_tm(static_cast<std::time_t>(secs.count()));

    char buffer[64];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    std::string out(buffer, n);
    if (nanos != 0) {
        char fraction[24];
        // The coarsest unit is tried first, and zero padding keeps the place value: 5000000 ns
        // prints ".005", 123456000 ns ".123456".
        if (nanos % 1'000'000 == 0) {
            std::snprintf(fraction, sizeof fraction, ".%03lld",
                          static_cast<long long>(nanos / 1'000'000));
        } else if (nanos % 1'000 == 0) {
            std::snprintf(fraction, sizeof fraction, ".%06lld",
                          static_cast<long long>(nanos / 1'000));
        } else {
            std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos));
        }
        out += fraction;
    }
    long offset_minutes = local.tm_gmtoff / 60;
    // The sign goes out before the value is made positive, since an offset of -30 minutes has hour
    // 0 and would lose it. -210 minutes gives "-03:30".
    out += offset_minutes < 0 ? '-' : '+';
    if (offset_minutes < 0) offset_minutes = -offset_minutes;
    const auto two_digits = [&out](long v) {
        out += static_cast<char>('0' + v / 10 % 10);
        out += static_cast<char>('0' + v % 10);
    };
    two_digits(offset_minutes / 60);
    out += ':';
    two_digits(offset_minutes % 60);
    return out;
}

Status<CommandError> audit_log_append(Connection& connection, AuditAction action,
                                      AuditEntity entity, std::int64_t entity_id,
                                      std::string_view details) {
    // Read before the insert, because a failed insert can itself end the transaction.
    const bool in_transaction = connection.in_transaction();
    auto inserted =
        insert_entry(connection, local_rfc3339(clock::now()), audit_actor(),
                     audit_action_text(action), audit_entity_text(entity), entity_id, details);
    if (inserted) return Unit{};
    // The entry is lost; the change goes on without it, unless SQLite gave
    // up the caller's whole transaction: the statements that follow would
    // then each commit on their own, so the command must stop here.
    if (in_transaction && !connection.in_transaction()) {
        return with_context("audit_log: ", std::move(inserted).error());
    }
    // Reached when the caller had no transaction open, or when it is still open after the failure.
    return Unit{};
}

Result<ListPage<AuditEntry>, CommandError> audit_log_list_page(Connection& connection,
                                                               std::int64_t page,
                                                               std::int64_t page_size) {
    return query_list_page<AuditEntry>(connection, kAuditQuery, ListConditions{},
                                       page_window(page, page_size));
}

}  // namespace tolvane::db
