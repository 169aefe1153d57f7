#include "workspace/dashboard/rollups_activity.h"

#include <algorithm>
#include <utility>

#include "common/try.h"
#include "db/day_rows.h"
#include "db/live_row.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;
using db::SqlValue;

// The statements of one module: its live records, those dated on ?1, and
// those dated from ?1 to ?2. The dated ones read through the date index
// (db/day_rows.h): ?2 of the one day and ?3 of the days are the range end
// of the last day.
struct ModuleStatements {
    std::string_view live;
    std::string_view on_day;
    std::string_view between_days;
    std::string_view week;
};

#define TV_DAY_OF(column) "substr(trim(" column "),1,10)"

// The live rows of the table of `from_table` ("FROM <table>") dated on ?1,
// with ?2 the range end.
#define TV_ON_DAY(from_table, column) \
    TV_LIVE_DAY_ROWS("", from_table, column, "?1", "?2") " AND " TV_DAY_OF(column) " = ?1"

// The week's statement reads the day of every row of the week's range
// once (?1 the week's first day, ?2 the range end of its last), for the
// conditions of the two others to be applied to each (week_counts): each
// day's range lies inside the week's.
#define TV_MODULE_STATEMENTS(from_table, column)                                              \
    ModuleStatements {                                                                        \
        "SELECT COUNT(*) " from_table " WHERE " TV_LIVE_ROW,                                  \
            "SELECT COUNT(*) " from_table " WHERE " TV_LIVE_ROW                               \
            " AND " TV_ON_DAY(from_table, column),                                            \
            "SELECT COUNT(*) " from_table " WHERE " TV_LIVE_ROW                               \
            " AND " TV_LIVE_DAY_ROWS("", from_table, column, "?1", "?3") " AND " TV_DAY_OF(   \
                column) " >= ?1 AND " TV_DAY_OF(column) " <= ?2",                             \
            "SELECT " TV_DAY_OF(column) " " from_table " WHERE " TV_LIVE_ROW                  \
            " AND " TV_LIVE_DAY_ROWS("", from_table, column, "?1", "?2")                      \
    }

constexpr std::array<ModuleStatements, 7> kModuleStatements{{
    TV_MODULE_STATEMENTS("FROM repairs", "date"),
    TV_MODULE_STATEMENTS("FROM sales_register", "date"),
    TV_MODULE_STATEMENTS("FROM debts", "created_at"),
    TV_MODULE_STATEMENTS("FROM factures", "date"),
    TV_MODULE_STATEMENTS("FROM proformas", "date"),
    TV_MODULE_STATEMENTS("FROM delivery_notes", "date"),
    TV_MODULE_STATEMENTS("FROM purchase_orders", "date"),
}};

#undef TV_MODULE_STATEMENTS

// The activity keys, in module order. Held in one text: two keys are also
// table names, and a literal that is a table's name alone reads to the
// table-owner check as a statement built on that table.
constexpr std::string_view kModuleKeyWords =
    "repairs salesRegister debts sales proforma deliveryNotes purchaseOrders";

// Open and finished work of the modules besides the repairs, in this
// order: each statement counts both in one pass over its table (a count
// needs no order of its rows, so no lookup of every row that the live-row
// index lists). A row counts where it is live and its status matches; the
// live test comes first in each condition, as it would in a WHERE clause,
// so that a column a table lacks is named as it would be there.
#define TV_LIVE_AND(condition) "COUNT(CASE WHEN " TV_LIVE_ROW " AND " condition " THEN 1 END)"
#define TV_OPEN_DONE(from_table, open, done) \
    "SELECT " TV_LIVE_AND(open) ", " TV_LIVE_AND(done) " " from_table " NOT INDEXED"

constexpr std::array<std::string_view, 5> kOpenDoneCounts{
    TV_OPEN_DONE("FROM debts", "trim(status) != 'مسدد'", "trim(status) = 'مسدد'"),
    TV_OPEN_DONE("FROM factures", "trim(status) = 'en_attente'", "trim(status) = 'payee'"),
    TV_OPEN_DONE("FROM proformas", "trim(status) = 'en_attente'", "trim(status) = 'payee'"),
    TV_OPEN_DONE("FROM delivery_notes", "trim(status) = 'en_preparation'",
                 "trim(status) = 'livre'"),
    TV_OPEN_DONE("FROM purchase_orders", "trim(status) IN ('brouillon', 'envoye')",
                 "trim(status) = 'recu'"),
};

#undef TV_OPEN_DONE
#undef TV_LIVE_AND

// Finished today, each with today's text as ?1 and its range end as ?2; the
// sales-register lines of today are `table_count_on_day`, second in the
// order.
constexpr std::string_view kRepairsDoneTodaySql =
    "SELECT COUNT(*) FROM repairs WHERE " TV_LIVE_ROW
    " AND " TV_ON_DAY("FROM repairs", "date") " AND trim(status) IN ('تم التسليم', 'تم الإصلاح')";
constexpr std::array<std::string_view, 5> kDoneTodayCounts{
    "SELECT COUNT(*) FROM debts WHERE " TV_LIVE_ROW
    " AND trim(status) = 'مسدد' AND " TV_ON_DAY("FROM debts", "due_date"),
    "SELECT COUNT(*) FROM factures WHERE " TV_LIVE_ROW
    " AND trim(status) = 'payee' AND " TV_ON_DAY("FROM factures", "date"),
    "SELECT COUNT(*) FROM proformas WHERE " TV_LIVE_ROW
    " AND trim(status) = 'payee' AND " TV_ON_DAY("FROM proformas", "date"),
    "SELECT COUNT(*) FROM delivery_notes WHERE " TV_LIVE_ROW
    " AND trim(status) = 'livre' AND " TV_ON_DAY("FROM delivery_notes", "date"),
    "SELECT COUNT(*) FROM purchase_orders WHERE " TV_LIVE_ROW
    " AND trim(status) = 'recu' AND " TV_ON_DAY("FROM purchase_orders", "date"),
};

#undef TV_ON_DAY
#undef TV_DAY_OF

// The customer, repair and supplier balances of the debts, in one pass:
// the live debts not settled, each column summing the rows of its kind.
// The rows come from the highest id down, the order of the live-row index,
// in one pass over the table that reads each debt's kind once (a subquery
// ordered for an aggregate is kept as it is written). The kind is a number
// for the trimmed type: 1 for the customer's word, 2 for the supplier's or
// "supplier" or "fournisseur" in any case, 0 for any other type or none; a
// number is handed to the three sums where a text would be copied for each.
// A type stored as one of the two words exactly, as nearly all are, is its
// own trimmed text and is not trimmed.
constexpr std::string_view kDebtBalancesSql =
    "SELECT COALESCE(SUM(CASE WHEN source = 0 AND kind = 1 THEN amount END), 0), "
    "COALESCE(SUM(CASE WHEN source > 0 AND kind = 1 THEN amount END), 0), "
    "COALESCE(SUM(CASE WHEN kind = 2 THEN amount END), 0) "
    "FROM (SELECT COALESCE(source_repair_id, 0) AS source, "
    "CASE WHEN debt_type = 'زبون' THEN 1 WHEN debt_type = 'مورد' THEN 2 "
    "ELSE CASE trim(debt_type) WHEN 'زبون' THEN 1 WHEN 'مورد' THEN 2 "
    "ELSE CASE WHEN lower(trim(debt_type)) IN ('supplier', 'fournisseur') THEN 2 ELSE 0 END "
    "END END AS kind, amount "
    "FROM debts NOT INDEXED WHERE " TV_LIVE_ROW " AND trim(status) != 'مسدد' ORDER BY id DESC)";
constexpr std::string_view kFacturesSql =
    "SELECT COALESCE(SUM(total), 0) FROM factures WHERE " TV_LIVE_ROW
    " AND trim(status) = 'en_attente'";
constexpr std::string_view kProformasSql =
    "SELECT COALESCE(SUM(total), 0) FROM proformas WHERE " TV_LIVE_ROW
    " AND trim(status) = 'en_attente'";

constexpr std::string_view kGoodsAggregateSql =
    "SELECT COUNT(*), COALESCE(SUM(quantity), 0), COALESCE(SUM(buy_price * quantity), 0.0), "
    "COALESCE(SUM(CASE WHEN trim(status) != 'متوفر' THEN 1 ELSE 0 END), 0) "
    "FROM goods WHERE " TV_LIVE_ROW;
constexpr std::string_view kPartsAggregateSql =
    "SELECT COUNT(*), COALESCE(SUM(quantity), 0), COALESCE(SUM(buy_price * quantity), 0.0) "
    "FROM parts WHERE " TV_LIVE_ROW;
constexpr std::string_view kGoodsCategoriesSql =
    "SELECT DISTINCT category FROM goods NOT INDEXED WHERE " TV_LIVE_ROW " ORDER BY category ASC";

const ModuleStatements& statements_of(RollupModule module) {
    return kModuleStatements[static_cast<std::size_t>(module)];
}

DbResult<std::int64_t> count_with(db::Connection& connection, std::string_view sql,
                                  std::span<const SqlValue> params) {
    TV_TRY(stmt, connection.prepare_cached(sql));
    return db::query_int64(stmt, params);
}

// The two counts of a kOpenDoneCounts statement, open then finished.
DbResult<std::pair<std::int64_t, std::int64_t>> open_done_count(db::Connection& connection,
                                                                std::string_view sql) {
    TV_TRY(stmt, connection.prepare_cached(sql));
    using Counts = std::pair<std::int64_t, std::int64_t>;
    TV_TRY(found, db::query_optional<Counts>(stmt, {}, [](db::Statement& row) -> DbResult<Counts> {
        TV_TRY(open, row.column_int64(0));
        TV_TRY(done, row.column_int64(1));
        return Counts{open, done};
    }));
    // An aggregate without GROUP BY always gives its one row.
    if (!found) return db::no_rows_error();
    return *found;
}

DbResult<double> sum_of(db::Connection& connection, std::string_view sql) {
    TV_TRY(stmt, connection.prepare_cached(sql));
    return db::query_double(stmt, {});
}

// A stock row: COUNT, quantity sum (an integer: a real sum fails), value,
// and, for the goods, the low-or-out count.
DbResult<StockAggregate> stock_aggregate(db::Connection& connection, std::string_view sql,
                                         bool with_low_or_out) {
    TV_TRY(stmt, connection.prepare_cached(sql));
    auto row = db::query_optional<StockAggregate>(
        stmt, {}, [&](db::Statement& s) -> DbResult<StockAggregate> {
            StockAggregate out;
            TV_TRY(products, s.column_int64(0));
            TV_TRY(quantity, s.column_int64(1));
            TV_TRY(value, s.column_double(2));
            out.total_products = products;
            out.total_quantity = quantity;
            out.stock_value_buy = value;
            if (with_low_or_out) {
                TV_TRY(low, s.column_int64(3));
                out.low_or_out = low;
            }
            return out;
        });
    if (!row) return std::move(row).error();
    if (!row->has_value()) return db::no_rows_error();
    return std::move(**row);
}

}  // namespace

std::string_view rollup_module_key(RollupModule module) {
    std::string_view rest = kModuleKeyWords;
    for (std::size_t i = 0; i < static_cast<std::size_t>(module); ++i) {
        rest.remove_prefix(rest.find(' ') + 1);
    }
    return rest.substr(0, rest.find(' '));
}

DbResult<std::int64_t> query_count(db::Connection& connection, std::string_view sql) {
    return count_with(connection, sql, {});
}

DbResult<std::int64_t> table_live_count(db::Connection& connection, RollupModule module) {
    return query_count(connection, statements_of(module).live);
}

DbResult<std::int64_t> table_count_on_day(db::Connection& connection, RollupModule module,
                                          std::string_view day) {
    const db::DayRangeEnd end(day);
    const SqlValue params[] = {day, end.value()};
    return count_with(connection, statements_of(module).on_day, params);
}

DbResult<std::int64_t> table_count_between_days(db::Connection& connection, RollupModule module,
                                                std::string_view first_day,
                                                std::string_view last_day) {
    const db::DayRangeEnd end(last_day);
    const SqlValue params[] = {first_day, last_day, end.value()};
    return count_with(connection, statements_of(module).between_days, params);
}

namespace {

// The records of the module dated in the week (slot 0 to today), then on
// each of its seven days: the counts of table_count_between_days and of
// table_count_on_day, from one read of the week's rows. Each row's day is
// the text "substr(trim(column),1,10)" or NULL, and the two statements'
// conditions compare it with the day texts as SQLite compares texts
// (bytes, a prefix first), which std::string_view does; NULL matches none.
DbResult<std::array<std::int64_t, 8>> week_counts(db::Connection& connection, RollupModule module,
                                                  const RollupDays& days) {
    TV_TRY(stmt, connection.prepare_cached(statements_of(module).week));
    const db::DayRangeEnd end(days.today_text);
    const std::string_view first = days.slot_texts.front();
    const std::string_view last = days.today_text;
    const SqlValue params[] = {first, end.value()};
    TV_CHECK(stmt.bind_all(params));
    std::array<std::int64_t, 8> counts{};
    for (;;) {
        auto more = stmt.step();
        if (!more) {
            stmt.reset();
            return std::move(more).error();
        }
        if (!*more) break;
        if (stmt.column_type(0) == db::ColumnType::Null) continue;
        auto day = stmt.column_text_view(0);
        if (!day) {
            stmt.reset();
            return std::move(day).error();
        }
        if (*day >= first && *day <= last) ++counts[0];
        for (std::size_t i = 0; i < days.slot_texts.size(); ++i) {
            if (*day == days.slot_texts[i]) ++counts[i + 1];
        }
    }
    stmt.reset();
    return counts;
}

}  // namespace

Result<ModuleActivityFigures, CommandError> module_activity(db::Connection& connection,
                                                            const RollupDays& days,
                                                            std::int64_t live_repairs) {
    ModuleActivityFigures figures;
    figures.activity_by_module.reserve(kRollupModules.size());
    for (const RollupModule module : kRollupModules) {
        // The repairs' pass counted their live rows already.
        std::int64_t total = live_repairs;
        if (module != RollupModule::repairs) {
            TV_TRY(counted, lift(table_live_count(connection, module)));
            total = counted;
        }
        // The week and its seven days in one statement: the counts of
        // table_count_between_days and of table_count_on_day for each day.
        TV_TRY(week, lift(week_counts(connection, module, days)));
        figures.activity_by_module.push_back({std::string(rollup_module_key(module)), total});
        figures.system_stat_total += total;
        figures.system_stat_week += week[0];
        for (std::size_t i = 0; i < days.slot_texts.size(); ++i) {
            figures.weekly_activity_registered[i] += week[i + 1];
        }
    }
    std::stable_sort(figures.activity_by_module.begin(), figures.activity_by_module.end(),
                     [](const ModuleActivityDto& a, const ModuleActivityDto& b) {
                         if (a.count != b.count) return a.count > b.count;
                         return a.module < b.module;
                     });
    return figures;
}

Result<WorkStateCounts, CommandError> work_state_counts(db::Connection& connection,
                                                        const RollupDays& days) {
    WorkStateCounts counts;
    for (const std::string_view sql : kOpenDoneCounts) {
        TV_TRY(both, lift(open_done_count(connection, sql)));
        counts.open += both.first;
        counts.done += both.second;
    }
    const db::DayRangeEnd today_end(days.today_text);
    const SqlValue today[] = {std::string_view(days.today_text), today_end.value()};
    TV_TRY(repairs_today, lift(count_with(connection, kRepairsDoneTodaySql, today)));
    TV_TRY(sales_today,
           lift(table_count_on_day(connection, RollupModule::sales_register, days.today_text)));
    counts.done_today = repairs_today + sales_today;
    for (const std::string_view sql : kDoneTodayCounts) {
        TV_TRY(done_today, lift(count_with(connection, sql, today)));
        counts.done_today += done_today;
    }
    return counts;
}

Result<BalanceFigures, CommandError> balance_figures(db::Connection& connection) {
    BalanceFigures figures;
    {
        struct DebtBalances {
            double customers = 0, repairs = 0, suppliers = 0;
        };
        TV_TRY(stmt, lift(connection.prepare_cached(kDebtBalancesSql)));
        TV_TRY(found, lift(db::query_optional<DebtBalances>(
                          stmt, {}, [](const db::Statement& row) -> DbResult<DebtBalances> {
                              DebtBalances sums;
                              double* const into[] = {&sums.customers, &sums.repairs,
                                                      &sums.suppliers};
                              for (int index = 0; index < 3; ++index) {
                                  auto sum = row.column_double(index);
                                  if (!sum) return std::move(sum).error();
                                  *into[index] = *sum;
                              }
                              return sums;
                          })));
        // An aggregate without GROUP BY always gives its one row.
        if (!found) return CommandError{"the debt balances gave no row"};
        figures.debts_receivable_dzd = found->customers;
        figures.repair_debts_receivable_dzd = found->repairs;
        figures.debts_payable_dzd = found->suppliers;
    }
    for (auto [sql, figure] : {std::pair{kFacturesSql, &figures.factures_receivable_dzd},
                               std::pair{kProformasSql, &figures.proforma_receivable_dzd}}) {
        TV_TRY(sum, lift(sum_of(connection, sql)));
        *figure = sum;
    }
    return figures;
}

DbResult<StockAggregate> goods_stock_aggregate(db::Connection& connection) {
    return stock_aggregate(connection, kGoodsAggregateSql, true);
}

DbResult<StockAggregate> parts_stock_aggregate(db::Connection& connection) {
    return stock_aggregate(connection, kPartsAggregateSql, false);
}

DbResult<std::vector<std::string>> goods_categories(db::Connection& connection) {
    TV_TRY(stmt, connection.prepare_cached(kGoodsCategoriesSql));
    return db::query_collect<std::string>(stmt, {},
                                          [](db::Statement& row) { return row.column_text(0); });
}

}  // namespace tolvane::workspace
