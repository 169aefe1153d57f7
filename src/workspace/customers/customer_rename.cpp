/*
 * Rewrites one customer's name and phone inside a single write transaction. Repairs are tried
 * first, by the previous phone or, without one, through the lone repair behind the group id; the
 * number rewritten decides whether sales lines and debts are tried instead. Either way the
 * register ends with a row for the new phone. A step that fails stops the ones after it and
 * returns its error from the transaction body.
 */
#include "workspace/customers/customer_rename.h"

#include <cstdint>
#include <optional>

#include "common/text.h"
#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/customers/customer_directory.h"
#include "workspace/customers/customer_history.h"
#include "workspace/customers/customer_register.h"
#include "workspace/debts/debt_customers.h"
#include "workspace/repairs/repair_customers.h"
#include "workspace/sales/sale_lists.h"

namespace tolvane::workspace {

namespace {

using db::SqlValue;

constexpr std::string_view kRegisteredSql = "SELECT COUNT(*) FROM customers WHERE trim(phone) = ?1";
constexpr std::string_view kRemovePreviousSql = "DELETE FROM customers WHERE phone = ?1";

// The repairs of the group rewritten; how many.
Result<std::int64_t, CommandError> rewrite_repairs(db::Connection& connection,
                                                   std::string_view group_id,
                                                   std::string_view previous_phone,
                                                   std::string_view previous_name,
                                                   std::string_view name, std::string_view phone) {
    // A previous phone wins over the group id, which is then not looked at.
    if (!previous_phone.empty()) {
        return repairs_set_customer_by_phone(connection, name, phone, previous_phone);
    }
    const std::optional<std::int64_t> key_id = customer_group_repair_id(group_id);
    if (!key_id) return refusal(kRenameUnknownRepair);
    TV_TRY(repair_id, customer_group_lone_repair(connection, *key_id, previous_name));
    // Zero rather than a refusal, so the caller can still try the sales lines and debts, for
    // instance when the key's number belongs to a sales line.
    if (!repair_id) return std::int64_t{0};
    return repair_set_customer_by_id(connection, name, phone, *repair_id);
}

}  // namespace

Status<CommandError> customer_update_aggregate(db::WorkspaceConnection workspace,
                                               std::string group_id, std::string previous_phone,
                                               std::string previous_name, std::string name,
                                               std::string phone) {
    // These views point into the by-value parameters, which outlive the transaction body below.
    const std::string_view new_name = trim_white_space(name);
    const std::string_view new_phone = trim_white_space(phone);
    if (new_name.empty() || new_phone.empty()) return refusal(kCustomerNameAndPhoneRequired);
    const std::string_view previous = trim_white_space(previous_phone);
    TV_TRY(opened, lift(workspace.open()));
    db::Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(rewritten,
               rewrite_repairs(connection, group_id, previous, previous_name, new_name, new_phone));
        if (rewritten == 0) {
            // Without a previous phone the new one is the match, so sales lines and debts already
            // under it just take the new name.
            const std::string_view match = previous.empty() ? new_phone : previous;
            const SqlValue by_match[] = {match};
            TV_TRY(registered, lift(db::query_int64(connection, kRegisteredSql, by_match)));
            if (registered == 0) return refusal(kRenameNothingToUpdate);
            TV_CHECK(sales_set_customer_by_phone(connection, new_name, new_phone, match));
            TV_CHECK(debts_set_customer_by_phone(connection, new_name, new_phone, match));
        }
        // With an unchanged phone the row is kept, so the call below updates it under the same id;
        // deleting it first would lose that id.
        if (!previous.empty() && previous != new_phone) {
            // A failed removal fails the rename: the transaction may be gone.
            const SqlValue by_previous[] = {previous};
            TV_CHECK(lift(db::execute(connection, kRemovePreviousSql, by_previous)));
        }
        TV_CHECK(customer_ensure_on(connection, new_name, new_phone));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
