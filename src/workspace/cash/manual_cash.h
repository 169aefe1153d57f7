#pragma once

// The manual cash movements the operator types on the cash screen, and the
// lists of movements that the workspace snapshot reads.
//
// A movement that another record owns (its id kept in one of the link
// columns: a salary payment, a customer or supplier debt payment, a debt's
// creation, a credit sale's down payment, a paid invoice) is withdrawn with
// its owner, never from the cash screen: the delete refuses it while the
// owner is live. The link probes and the withdrawal run in one BEGIN
// IMMEDIATE transaction, and a probe that fails stops the delete.

#include <cstdint>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {

// Command `manual_cash_insert` {entry}: checks the record as the money
// journal does, posts it as a new movement (its `id` is not used) and
// returns the stored row, read back before the transaction commits.
Result<ManualCashDto, CommandError> manual_cash_insert(db::Connection& connection,
                                                       ManualCashDto entry);

// Command `manual_cash_delete` {id}: withdraws the live movement and writes
// one audit entry. Refusals, in this order: "payroll_linked" (a live salary
// payment holds it; the code word alone, which the cash screen recognises),
// "Écriture liée à un {reason} : supprimez le document d'origine, pas la
// ligne de caisse." for the first live owner of the other kinds, "Entry not
// found" when no live movement has that id.
Status<CommandError> manual_cash_delete(db::Connection& connection, std::int64_t id);

// The snapshot's reads, on the caller's connection: the number of live
// movements; the newest live movements by id (whatever their business
// date), at most `limit`, a limit below 1 counting as 1; every live
// movement in the same order.
Result<std::int64_t, CommandError> manual_cash_count(db::Connection& connection);
Result<std::vector<ManualCashDto>, CommandError> manual_cash_list_recent(db::Connection& connection,
                                                                         std::int64_t limit);
Result<std::vector<ManualCashDto>, CommandError> manual_cash_list_all(db::Connection& connection);

}  // namespace tolvane::workspace
