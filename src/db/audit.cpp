#include "db/audit.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "common/encode.h"
#include "db/connection.h"

namespace tolvane::db {

namespace {

constexpr std::string_view kInsertSql =
    "INSERT INTO audit_log (at, actor, action, entity, entity_id, details) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

constexpr ListQuery kAuditQuery{
    .from = "audit_log",
    .select = "SELECT id, at, actor, action, entity, entity_id, details FROM audit_log",
};

std::atomic<ActorSource> g_actor_source{nullptr};

// Runs the insert; the engine's failure when there is one.
DbStatus insert_entry(Connection& connection, const std::string& at, const std::string& actor,
                      std::string_view action, std::string_view entity, std::int64_t entity_id,
                      std::string_view details) {
    auto stmt = connection.prepare_cached(kInsertSql);
    if (!stmt) return std::move(stmt).error();
    const SqlValue params[] = {
        std::string_view(at), std::string_view(actor), action, entity, entity_id, details};
    if (auto bound = stmt->bind_all(params); !bound) return bound;
    return stmt->execute();
}

}  // namespace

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

json::Value to_json(const AuditEntry& entry) {
    return json::Value(json::Object{
        {"id", encode::to_value(entry.id)},
        {"at", encode::to_value(entry.at)},
        {"actor", encode::to_value(entry.actor)},
        {"action", encode::to_value(entry.action)},
        {"entity", encode::to_value(entry.entity)},
        {"entityId", encode::to_value(entry.entity_id)},
        {"details", encode::to_value(entry.details)},
    });
}

DbResult<AuditEntry> read_audit_entry(const Statement& row) {
    AuditEntry entry;
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    entry.id = *id;
    std::string* texts[] = {&entry.at, &entry.actor, &entry.action, &entry.entity};
    for (int i = 0; i < 4; ++i) {
        auto text = row.column_text(i + 1);
        if (!text) return std::move(text).error();
        *texts[i] = std::move(text).value();
    }
    auto entity_id = row.column_int64(5);
    if (!entity_id) return std::move(entity_id).error();
    entry.entity_id = *entity_id;
    auto details = row.column_text(6);
    if (!details) return std::move(details).error();
    entry.details = std::move(details).value();
    return entry;
}

void set_actor_source(ActorSource source) { g_actor_source.store(source); }

std::string audit_actor() {
    const ActorSource source = g_actor_source.load();
    return source != nullptr ? source() : std::string();
}

std::string local_rfc3339(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto since_epoch = moment.time_since_epoch();
    auto secs = duration_cast<seconds>(since_epoch);
    auto nanos = duration_cast<nanoseconds>(since_epoch - secs).count();
    if (nanos < 0) {  // before 1970: the fraction counts up from the earlier second
        secs -= seconds(1);
        nanos += 1'000'000'000;
    }
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) gmtime_r(&t, &local);

    char buffer[64];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    std::string out(buffer, n);
    if (nanos != 0) {
        char fraction[16];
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
    return audit_log_append_at(connection, std::chrono::system_clock::now(), action, entity,
                               entity_id, details);
}

Status<CommandError> audit_log_append_at(Connection& connection,
                                         std::chrono::system_clock::time_point at,
                                         AuditAction action, AuditEntity entity,
                                         std::int64_t entity_id, std::string_view details) {
    const bool in_transaction = connection.in_transaction();
    auto inserted =
        insert_entry(connection, local_rfc3339(at), audit_actor(), audit_action_text(action),
                     audit_entity_text(entity), entity_id, details);
    if (inserted) return Unit{};
    // The entry is lost; the change goes on without it, unless SQLite gave
    // up the caller's whole transaction: the statements that follow would
    // then each commit on their own, so the command must stop here.
    if (in_transaction && !connection.in_transaction()) {
        return CommandError{"audit_log: " + sql_error_text(std::move(inserted).error())};
    }
    return Unit{};
}

Result<ListPage<AuditEntry>, CommandError> audit_log_page(Connection& connection, std::int64_t page,
                                                          std::int64_t page_size) {
    return query_list_page<AuditEntry>(connection, kAuditQuery, ListConditions{},
                                       page_window(page, page_size), read_audit_entry);
}

Result<ListPage<AuditEntry>, CommandError> audit_log_list_page(std::int64_t page,
                                                               std::int64_t page_size) {
    auto connection = open_workspace_connection();
    if (!connection) return CommandError{connection.error().message};
    return audit_log_page(*connection, page, page_size);
}

}  // namespace tolvane::db
