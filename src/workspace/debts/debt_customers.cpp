/*
 * Gives live debts a new name and phone in a single UPDATE, picked by the phone they hold, and
 * answers with the connection's change count.
 */
#include "workspace/debts/debt_customers.h"

#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

// Only the stored side is trimmed, so ?3 has to arrive trimmed: a bound "12 " matches no row, not
// even a stored "12 ".
constexpr std::string_view kSetCustomerByPhoneSql =
    "UPDATE debts SET name = ?1, phone = ?2\n"
    "  WHERE " TV_LIVE_ROW " AND trim(phone) = ?3";

}  // namespace

Result<std::int64_t, CommandError> debts_set_customer_by_phone(db::Connection& connection,
                                                               std::string_view name,
                                                               std::string_view phone,
                                                               std::string_view match_phone) {
    const db::SqlValue values[] = {name, phone, match_phone};
    TV_CHECK(lift(db::execute(connection, kSetCustomerByPhoneSql, values)));
    return connection.changes();
}

}  // namespace tolvane::workspace
