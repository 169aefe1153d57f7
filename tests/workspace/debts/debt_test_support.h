/*
 * Puts a debt into a test's database with one plain INSERT, going around the save operation with
 * its checks, trimming and cash movement. Tests can so start from states a save would refuse or
 * change, such as a debt tied to a repair or a supplier debt without a link. A test names only the
 * seed fields it cares about, and the rest describe an open customer debt of 1000.
 */
#pragma once

// A debt row written straight into a test's workspace, with every column
// the debts operations look at.

#include <cstdint>
#include <string>
#include <string_view>

#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace::debt_testing {

// The texts are views, so they must live until add_debt returns. Designated initialisers must
// follow the field order.
struct DebtSeed {
    std::string_view type = "زبون";
    std::string_view name = "Ali";
    std::string_view phone = "";
    double amount = 1000;
    std::string_view due_date = "2024-06-30";
    std::string_view status = "مفتوح";
    std::string_view description = "";
    std::int64_t source_repair_id = 0;
    std::string_view created_at = "";
    std::int64_t supplier_id = 0;
    std::int64_t creation_manual_cash_id = 0;
};

// Inserts the debt and returns its id; throws on a failure.
inline std::int64_t add_debt(db::Connection& connection, const DebtSeed& d) {
    // The order must match the placeholders ?1 to ?11 in the statement.
    const db::SqlValue values[] = {d.type,
                                   d.name,
                                   d.phone,
                                   d.amount,
                                   d.due_date,
                                   d.status,
                                   d.description,
                                   d.source_repair_id,
                                   d.created_at,
                                   d.supplier_id,
                                   d.creation_manual_cash_id};
    // A repair id of 0 is stored as NULL, while the supplier and movement ids keep 0 for none.
    auto done = db::execute(connection,
                            "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, "
                            "description, source_repair_id, created_at, supplier_id, "
                            "creation_manual_cash_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                            "NULLIF(?8, 0), ?9, ?10, ?11)",
                            values);
    if (!done) throw std::runtime_error(done.error().message);
    return connection.last_insert_rowid();
}

}  // namespace tolvane::workspace::debt_testing
