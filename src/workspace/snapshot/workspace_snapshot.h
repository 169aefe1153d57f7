#pragma once

// `db_workspace_load`: the derived data brought up to date, then the main
// lists of the workspace with their counts, in one reply. On one
// connection, in this order, each step ending the command with its own
// text when it fails (what the steps before it wrote stays written):
//
//   1. the one-off repair-debt backfill (`repair_debt_backfill_once`);
//   2. the customer debt of every live repair (`repair_debts_resync_all`),
//      which writes only the debts that differ from their repair;
//   3. the supplier debts without a supplier linked to one
//      (`supplier_debts_link`);
//   4. the dashboard roll-ups (`compute_dashboard_rollups`);
//      steps 2 and 4 read the live repairs in one pass, made before the
//      writes of step 2 (no step writes a repair); when a row stops it,
//      steps 2 to 4 run one by one, with their own failures;
//   5. for customers, goods, parts, sales, manual cash, debts, invoices,
//      employees and repair payments: the owner's count, then every row
//      while the count is 4000 or less (`db::kSnapshotAllUpTo`), else the
//      600 newest (`db::kSnapshotRecent`); newest first by id.
//
// `repairs` is always empty. There is no transaction around the reads: a
// row written by another command between a count and its list can make the
// two differ by that row.

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/snapshot/snapshot_records.h"

namespace tolvane::workspace {

Result<WorkspaceSnapshot, CommandError> db_workspace_load(db::Connection& connection);

}  // namespace tolvane::workspace
