#pragma once

// The repairs' side of the customer debt that mirrors each repair's unpaid
// balance (`workspace/debts/repair_debt_sync.h`): the repair and the sum of
// its live payments are read here, from the tables this area owns, and
// handed to the debts area, which writes the debt.
//
// Every operation works on the caller's connection and begins no
// transaction; failures are the database's own texts.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/debts/repair_debt_sync.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

// Brings the debt of repair `repair_id` in line with its price and live
// payments (`repair_debt_mirror`): the repair handed over is the live one
// of that id, none when it is missing, deleted or cancelled (its status
// trimmed). Its texts read NULL as empty; a column of another type fails.
// The repair commands call this after their own writes.
Status<CommandError> repair_debt_sync(db::Connection& connection, std::int64_t repair_id);

// `repair_debt_sync` for every live repair, lowest id first; stops at the
// first failure, the repairs before it keeping what was written.
Status<CommandError> repair_debts_resync_all(db::Connection& connection);

// The same pass with the live payments' sums already read
// (`repair_paid_totals` on this connection, no payment written since), so
// that a load which needs the sums elsewhere reads them once.
Status<CommandError> repair_debts_resync_all(db::Connection& connection,
                                             const RepairPaidTotals& paid);

// The resync's side of a pass over the live repairs that another reader
// makes (the workspace load's, which reads the table once for the resync
// and the roll-ups): the repair debts as stored are read by `begin`, each
// row handed to `take` with its `columns()` from index `first` on, and
// `finish` writes the debts that differ, lowest repair id first, whatever
// order the rows came in. `take` answers false for a row with a column its
// reader refuses (`failure()` is then that column's failure), and the pass
// must stop there; `finish` is only for a pass that went to its end.
class RepairDebtResyncRows {
  public:
    static Result<RepairDebtResyncRows, CommandError> begin(db::Connection& connection,
                                                            const RepairPaidTotals& paid);
    // A select list over the repairs' columns.
    static const std::string& columns();

    bool take(const db::Statement& row, int first);
    const std::optional<CommandError>& failure() const { return failure_; }
    Status<CommandError> finish(db::Connection& connection);

  private:
    RepairDebtResyncRows(const RepairPaidTotals& paid, RepairDebtsStored stored)
        : paid_(&paid), stored_(std::move(stored)) {}

    const RepairPaidTotals* paid_;
    RepairDebtsStored stored_;
    std::vector<RepairDebtMirrorRequest> changed_;
    std::optional<CommandError> failure_;
};

// The resync once, when the debts' backfill marker holds exactly
// "pending"; then "done". A failed resync leaves the marker for the next
// load.
Status<CommandError> repair_debt_backfill_once(db::Connection& connection);

}  // namespace tolvane::workspace
