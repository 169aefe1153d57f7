/*
 * Rewrites the client name and phone on live repairs, found by their old phone or by id, and
 * returns how many rows were changed.
 */
#include "workspace/repairs/repair_customers.h"

#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

// Only the stored phone is trimmed, so ?3 must arrive already trimmed: " 0550" would match
// nothing. An empty ?3 matches every live repair whose phone is blank.
constexpr std::string_view kSetCustomerByPhoneSql =
    "UPDATE repairs SET client = ?1, phone = ?2\n"
    "  WHERE " TV_LIVE_ROW " AND trim(phone) = ?3";
constexpr std::string_view kSetCustomerByIdSql =
    "UPDATE repairs SET client = ?1, phone = ?2\n"
    "  WHERE " TV_LIVE_ROW " AND id = ?3";

}  // namespace

Result<std::int64_t, CommandError> repairs_set_customer_by_phone(db::Connection& connection,
                                                                 std::string_view name,
                                                                 std::string_view phone,
                                                                 std::string_view previous_phone) {
    const db::SqlValue values[] = {name, phone, previous_phone};
    TV_CHECK(lift(db::execute(connection, kSetCustomerByPhoneSql, values)));
    // The count belongs to the connection's latest write, so no other statement may come between.
    // SQLite also counts rows whose values stayed the same.
    return connection.changes();
}

Result<std::int64_t, CommandError> repair_set_customer_by_id(db::Connection& connection,
                                                             std::string_view name,
                                                             std::string_view phone,
                                                             std::int64_t id) {
    const db::SqlValue values[] = {name, phone, id};
    TV_CHECK(lift(db::execute(connection, kSetCustomerByIdSql, values)));
    return connection.changes();
}

}  // namespace tolvane::workspace
