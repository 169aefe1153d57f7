#pragma once

// The home roll-ups: `DashboardRollupsDto` (rollups_records.h) built from
// the tables of every area each time it is asked for, never stored or
// cached, on the connection of the command that asks. The repair pass and
// the staff figures are rollups_repairs.h, the module activity, balances
// and stock totals rollups_activity.h, the per-day money day_money.h.
//
// Money of today and of yesterday, for day D:
//   income   = repair payments + cash sales + manual cash in
//   cogs     = parts cost of the repairs dated D + sales cost of goods
//   expenses = cogs + max(0, manual cash out - supplier out)
//   net      = income - expenses
// Money of week slot i, for its day D:
//   cogs     = parts cost of the slot's repairs + sales cost of goods
//   other    = max(0, manual cash out - payroll - supplier out)
//   expenses = cogs + payroll + other
// Salary payments are part of the manual cash out, so they sit in the
// expenses; supplier payments are in no expense figure. Only the other cash
// out is held at 0: a net may be negative.
//
// The computation only reads, opens no transaction and locks nothing; each
// query sees the file at its own moment. Its steps run in a fixed order and
// the first failure ends it with that failure's text, unchanged: no partial
// record, no figure replaced by 0.

#include <string>
#include <vector>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/dashboard/rollups_records.h"
#include "workspace/dashboard/rollups_repairs.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

// The record on the caller's connection, with the reference days read from
// the clock once, at its start.
Result<DashboardRollupsDto, CommandError> compute_dashboard_rollups(db::Connection& connection);

// The same record with the live repair payments' sums already read
// (`repair_paid_totals` on this connection, no payment written since).
Result<DashboardRollupsDto, CommandError> compute_dashboard_rollups(db::Connection& connection,
                                                                    const RepairPaidTotals& paid);

// The same record in two steps, for a load that has other work to do
// between the pass over the live repairs and the reads after it (and
// another reader of every live repair riding along the pass,
// `RepairPassRider`): the first step reads the reference days, the goods'
// categories, the parts' buy prices and makes the pass; the second makes
// every other read, in the order of the one-step computation. A rider that
// stopped the pass (`RepairRollupTotals::rider_stopped`) leaves a first
// step that the second must not be given.
struct DashboardRollupsFirstStep {
    RollupDays days;
    std::vector<std::string> categories;
    RepairRollupTotals repairs;
};
Result<DashboardRollupsFirstStep, CommandError> dashboard_rollups_first_step(
    db::Connection& connection, const RepairPaidTotals& paid, RepairPassRider* rider);
Result<DashboardRollupsDto, CommandError> dashboard_rollups_second_step(
    db::Connection& connection, DashboardRollupsFirstStep first);

// Command `dashboard_rollups_load` (no arguments): the record on the
// command's own connection.
Result<DashboardRollupsDto, CommandError> dashboard_rollups_load(db::Connection& connection);

}  // namespace tolvane::workspace
