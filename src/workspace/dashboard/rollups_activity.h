#pragma once

// The shop's activity and balances for the home roll-ups: the live records
// of every business module (in all, in the week, on each day of the week),
// the open and finished work of the modules besides the repairs, what
// customers and suppliers owe or are owed, and the goods and spare-parts
// stock totals. Each figure is one counting or summing statement over the
// tables of the other areas, on the caller's connection, without a
// transaction, but for a module's week and its seven days, counted from one
// read of the days of the week's rows; nothing is kept in memory but the
// goods categories.
//
// A record is live when "COALESCE(deleted_at, '') = ''"; it is dated on a
// day when the first ten characters of its trimmed date column (`created_at`
// for the debts, `date` elsewhere) equal the day's "%Y-%m-%d" text. Stored
// words are compared on the trimmed column, exactly.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/dashboard/rollups_records.h"
#include "workspace/dashboard/rollups_repairs.h"

namespace tolvane::workspace {

// The modules, in their fixed order; the activity key is their word in
// `ModuleActivityDto::module`.
enum class RollupModule {
    repairs,
    sales_register,
    debts,
    factures,
    proformas,
    delivery_notes,
    purchase_orders,
};
inline constexpr std::array<RollupModule, 7> kRollupModules{
    RollupModule::repairs,        RollupModule::sales_register, RollupModule::debts,
    RollupModule::factures,       RollupModule::proformas,      RollupModule::delivery_notes,
    RollupModule::purchase_orders};

// "repairs", "salesRegister", "debts", "sales", "proforma", "deliveryNotes",
// "purchaseOrders".
std::string_view rollup_module_key(RollupModule module);

// Column 0 of the first row of a statement without parameters, as an
// integer; no row is the database layer's "Query returned no rows".
db::DbResult<std::int64_t> query_count(db::Connection& connection, std::string_view sql);

// Live records of the module's table.
db::DbResult<std::int64_t> table_live_count(db::Connection& connection, RollupModule module);
// Of them, dated on `day`.
db::DbResult<std::int64_t> table_count_on_day(db::Connection& connection, RollupModule module,
                                              std::string_view day);
// Of them, dated from `first_day` to `last_day`, both included (text order).
db::DbResult<std::int64_t> table_count_between_days(db::Connection& connection, RollupModule module,
                                                    std::string_view first_day,
                                                    std::string_view last_day);

// The module figures of the record.
struct ModuleActivityFigures {
    std::int64_t system_stat_total = 0;
    std::int64_t system_stat_week = 0;
    std::vector<std::int64_t> weekly_activity_registered = std::vector<std::int64_t>(7);
    // Sorted (stable) by count, highest first, equal counts by key.
    std::vector<ModuleActivityDto> activity_by_module;
};
// `live_repairs` is the count of the live repairs, which the repairs' pass
// has made.
Result<ModuleActivityFigures, CommandError> module_activity(db::Connection& connection,
                                                            const RollupDays& days,
                                                            std::int64_t live_repairs);

// The open, finished and finished-today counts of the debts (not paid /
// "مسدد"), invoices and proformas ("en_attente" / "payee"), delivery notes
// ("en_preparation" / "livre") and purchase orders ("brouillon" or "envoye"
// / "recu"); finished today adds the repairs delivered or repaired and dated
// today, the sales-register lines of today, and the paid debts due today.
struct WorkStateCounts {
    std::int64_t open = 0;
    std::int64_t done = 0;
    std::int64_t done_today = 0;
};
Result<WorkStateCounts, CommandError> work_state_counts(db::Connection& connection,
                                                        const RollupDays& days);

// The five balances, in the order they are read.
struct BalanceFigures {
    // Open customer debts ("زبون") not linked to a repair, and linked.
    double debts_receivable_dzd = 0;
    double repair_debts_receivable_dzd = 0;
    // Open supplier debts ("مورد", or "supplier" / "fournisseur" lower-cased).
    double debts_payable_dzd = 0;
    // Invoices and proformas "en_attente".
    double factures_receivable_dzd = 0;
    double proforma_receivable_dzd = 0;
};
Result<BalanceFigures, CommandError> balance_figures(db::Connection& connection);

// The live goods: rows, quantity, value at buy price, rows whose status is
// not the available word "متوفر"; the live spare parts: the first three.
struct StockAggregate {
    std::int64_t total_products = 0;
    std::int64_t total_quantity = 0;
    double stock_value_buy = 0;
    std::int64_t low_or_out = 0;
};
db::DbResult<StockAggregate> goods_stock_aggregate(db::Connection& connection);
db::DbResult<StockAggregate> parts_stock_aggregate(db::Connection& connection);

// The distinct categories of the live goods, untrimmed, ascending.
db::DbResult<std::vector<std::string>> goods_categories(db::Connection& connection);

}  // namespace tolvane::workspace
