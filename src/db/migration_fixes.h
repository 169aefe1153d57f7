#pragma once

// The steps of the migration pass that change rows rather than the schema:
// stored words rewritten, new columns filled for rows older than the column,
// tables seeded from existing rows, amounts repaired. They all run inside the
// pass's transaction, and each can run again without harm: either its
// condition no longer matches once it has done its work, or it runs only in
// the pass that added the column it fills.
//
// Also the few helpers that every step shares (batches, column checks,
// failure texts).

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/schema.h"
#include "db/sqlite.h"

namespace tolvane::db {

// ---- helpers shared by the steps ----

// "{context}: {database error}".
Failure step_failure(std::string_view context, DbError error);

// Executes a batch of statements as one call; "{context}: {error}".
Status<> exec_batch(Connection& connection, std::string_view sql, std::string_view context);

// The column names of `table` from `PRAGMA table_info`, with the failure texts
// of `table_has_column`. A table that does not exist has no columns.
Result<std::vector<std::string>> table_column_names(Connection& connection, std::string_view table);

// Adds each column of `columns` that its table lacks, reading the table's
// columns once; returns the names it added. A failing ALTER gives
// "{verb} {table}.{column}: {error}".
Result<std::vector<std::string_view>> add_missing_columns(Connection& connection,
                                                          const schema::TableColumns& columns,
                                                          std::string_view verb);

// ---- data steps ----

// Step 2: repair status words of older versions.
Status<> rewrite_repair_statuses(Connection& connection, std::string_view context);

// Step 9: the default administrator, when dashboard_accounts has no row at
// all (deleted and inactive rows count). "count dashboard_accounts: {}",
// "hash pin: {}", "seed default admin: {}".
Status<> seed_default_admin(Connection& connection);

// Step 11: the opening snapshot of a drawer session that was opened before
// the snapshot columns existed.
Status<> backfill_cash_session_snapshot(Connection& connection, std::string_view context);

// Step 17: badge codes for employees without one, then the unique index.
// "backfill employees.badge_code: {}", "index employees.badge_code: {}".
Status<> backfill_badge_codes(Connection& connection);

// Step 24 (only in the pass that added manual_cash.recorded_at): noon of the
// movement's date. "backfill manual_cash.recorded_at: {}".
Status<> backfill_manual_cash_recorded_at(Connection& connection);

// Steps 26 and 27 (only in the pass that added the column): the date's own
// time, else midnight with the row id as the fraction of a second.
// "backfill {table}.recorded_at: {}".
Status<> backfill_recorded_at_from_date(Connection& connection, std::string_view table);

// Step 35: goods category aliases, live goods only.
Status<> rewrite_goods_categories(Connection& connection, std::string_view context);

// Step 37 (only in the pass that added debts.created_at).
// "backfill debts.created_at from due_date: {}",
// "backfill debts.created_at default: {}".
Status<> backfill_debt_created_at(Connection& connection);

// Step 38 (only in the pass that added debts.source_repair_id): the mark
// that makes the workspace snapshot run the repair-debt job once.
// "mark repair_debt_backfill pending: {}".
Status<> mark_repair_debt_backfill_pending(Connection& connection);

// Step 46: the supplier of live receipts that name one but have no link.
Status<> backfill_receipt_supplier_links(Connection& connection, std::string_view context);

// Step 50: for each numbered document table, the counters seeded from its
// numbers, duplicate live numbers made unique, and the unique index.
Status<> seed_counters_and_unique_numbers(Connection& connection);

// Step 58: numbers stored as text by older versions become stored numbers.
// Never fails.
Status<> normalize_numeric_texts(Connection& connection);

// Step 61: repair prices and deposits typed with the letter O.
// "scan {column}: {}", "repair {column}: {}".
Status<> repair_letter_o_amounts(Connection& connection);

}  // namespace tolvane::db
