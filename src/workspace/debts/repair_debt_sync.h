#pragma once

// The customer debt that mirrors a repair's unpaid balance: one live row of
// `debts` per repair whose price its live payments do not cover by more
// than 0.5 DZD, linked by `source_repair_id`. The repair commands call
// `repair_debt_sync` after their own writes; the workspace load runs the
// backfill and then the resync over every live repair.
//
// Every operation works on the caller's connection and begins no
// transaction, so inside a repair command's transaction the debt commits or
// rolls back with the repair. Failures are the database's own texts.
//
// The repair and its payments are read from `repairs` and
// `repair_payments` directly: this area sits below the repairs area.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// The `app_meta` key whose value "pending" asks for the one-off backfill.
inline constexpr std::string_view kRepairDebtBackfillKey = "repair_debt_backfill_v1";

// Brings the debt of repair `repair_id` in line with its price and live
// payments: creates it when a balance above 0.5 DZD appears and none is
// live, rewrites it in place otherwise, and soft-deletes every live debt of
// the repair when the repair is missing, deleted or cancelled, its price is
// empty or zero, or its balance is settled. The due date is the repair's
// date plus its estimated days (30 when below 1), stopping at 9999-12-31;
// today when the repair's date cannot be read.
Status<CommandError> repair_debt_sync(db::Connection& connection, std::int64_t repair_id);

// Stamps every live debt of the repair deleted (none is success).
Status<CommandError> repair_debts_soft_delete(db::Connection& connection, std::int64_t repair_id);

// `repair_debt_sync` for every live repair, lowest id first; stops at the
// first failure, the repairs before it keeping what was written.
Status<CommandError> repair_debts_resync_all(db::Connection& connection);

// The resync once, when the marker holds exactly "pending"; then "done". A
// failed resync leaves the marker for the next load.
Status<CommandError> repair_debt_backfill_once(db::Connection& connection);

// The due date of a repair debt as "%Y-%m-%d": the first ten characters of
// the trimmed `repair_date` read as "%Y-%m-%d" plus `estimated_days` (30
// when below 1), held at 9999-12-31; `today` when they are not such a date.
std::string repair_debt_due_date(std::string_view repair_date, std::int64_t estimated_days,
                                 std::string_view today);

}  // namespace tolvane::workspace
