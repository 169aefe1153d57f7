/*
 * Builds the dashboard's full record of roll-up figures in two steps. The first step fixes the
 * days, reads the goods categories and buy prices, and makes one pass over the repairs. The second
 * takes that result over, reads the money of today, yesterday and each week slot, then staff,
 * stock, activity, work and balance figures, and fills the record. Parts costs, workload and
 * repair counts found by the pass feed the second step, so the steps must run in this order. A
 * failed read ends the computation without a partial record.
 */
#include "workspace/dashboard/rollups.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/try.h"
#include "workspace/dashboard/day_money.h"
#include "workspace/dashboard/rollups_activity.h"
#include "workspace/dashboard/rollups_repairs.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

namespace {

// The figures of today or yesterday.
struct DayMoney {
    // Money taken in: repair payments, sales and manual cash in.
    double income = 0;
    // Already includes `cogs`, so the two must not be added together.
    double expenses = 0;
    double cogs = 0;
    double net = 0;
};

// Reads of today's and yesterday's figures, in their fixed order.
struct TwoDayReads {
    // In every pair, index 0 is today and index 1 is yesterday; `day_money_of` picks its day by
    // the same index.
    double repair_payments[2]{};
    double sales[2]{};
    double manual_in[2]{};
    double manual_out[2]{};
    double supplier_out[2]{};
    double sales_cogs[2]{};
};

// Reads both days' figures one query at a time into locals, and fills the pairs only after all
// twelve reads have succeeded. The repairs' parts cost is not read here, since the repair pass has
// already summed it for both days.
Result<TwoDayReads, CommandError> read_two_days(db::Connection& connection,
                                                const RollupDays& days) {
    const std::string_view today = days.today_text;
    const std::string_view yesterday = days.yesterday_text;
    TwoDayReads r;
    TV_TRY(payments_today, lift(day_repair_payments_total(connection, today)));
    TV_TRY(payments_yesterday, lift(day_repair_payments_total(connection, yesterday)));
    TV_TRY(sales_today, lift(day_sales_total(connection, today)));
    TV_TRY(in_today, lift(day_manual_cash_in_total(connection, today)));
    TV_TRY(sales_yesterday, lift(day_sales_total(connection, yesterday)));
    TV_TRY(in_yesterday, lift(day_manual_cash_in_total(connection, yesterday)));
    TV_TRY(out_today, lift(day_manual_cash_out_total(connection, today)));
    TV_TRY(supplier_today, lift(day_supplier_out_total(connection, today)));
    TV_TRY(out_yesterday, lift(day_manual_cash_out_total(connection, yesterday)));
    TV_TRY(supplier_yesterday, lift(day_supplier_out_total(connection, yesterday)));
    TV_TRY(cogs_today, lift(day_sales_cogs_total(connection, today)));
    TV_TRY(cogs_yesterday, lift(day_sales_cogs_total(connection, yesterday)));
    r.repair_payments[0] = payments_today;
    r.repair_payments[1] = payments_yesterday;
    r.sales[0] = sales_today;
    r.sales[1] = sales_yesterday;
    r.manual_in[0] = in_today;
    r.manual_in[1] = in_yesterday;
    r.manual_out[0] = out_today;
    r.manual_out[1] = out_yesterday;
    r.supplier_out[0] = supplier_today;
    r.supplier_out[1] = supplier_yesterday;
    r.sales_cogs[0] = cogs_today;
    r.sales_cogs[1] = cogs_yesterday;
    return r;
}

// Combines one day's reads with the parts cost from the repair pass; `which` must be 0 or 1, as it
// indexes the pairs unchecked. Payroll is not split off here and stays inside the manual cash out.
// With cash out 1000, supplier payments 300 and cogs 200, expenses are 200 + 700 = 900.
DayMoney day_money_of(const TwoDayReads& r, int which, double repairs_parts_cost) {
    DayMoney money;
    money.income = r.repair_payments[which] + r.sales[which] + r.manual_in[which];
    money.cogs = repairs_parts_cost + r.sales_cogs[which];
    money.expenses = money.cogs + std::max(0.0, r.manual_out[which] - r.supplier_out[which]);
    money.net = money.income - money.expenses;
    return money;
}

// Week slot `slot`, read in the order of its figures, into the record.
Status<CommandError> read_week_slot(db::Connection& connection, std::string_view day,
                                    std::size_t slot, double repairs_parts_cost,
                                    DashboardRollupsDto& out) {
    // All seven reads come before the first write to the record, so a failure leaves this slot's
    // entries untouched.
    TV_TRY(repair_payments, lift(day_repair_payments_total(connection, day)));
    TV_TRY(sales, lift(day_sales_total(connection, day)));
    TV_TRY(manual_in, lift(day_manual_cash_in_total(connection, day)));
    TV_TRY(payroll, lift(day_payroll_out_total(connection, day)));
    TV_TRY(supplier_out, lift(day_supplier_out_total(connection, day)));
    TV_TRY(manual_out, lift(day_manual_cash_out_total(connection, day)));
    TV_TRY(sales_cogs, lift(day_sales_cogs_total(connection, day)));
    const double income = repair_payments + sales + manual_in;
    const double cogs = repairs_parts_cost + sales_cogs;
    // Unlike the today and yesterday figures, payroll is separated so that it can be reported on
    // its own, then added back into the expenses. Cash out 1000, payroll 600 and supplier 300
    // leave 100 here, and payroll plus other comes to 700, the same as cash out less supplier
    // payments. The two ways agree as long as cash out covers payroll and supplier payments
    // together.
    const double other = std::max(0.0, manual_out - payroll - supplier_out);
    const double expenses = cogs + payroll + other;
    out.week_daily_income_dzd[slot] = income;
    out.week_daily_expenses_dzd[slot] = expenses;
    out.week_daily_cogs_dzd[slot] = cogs;
    out.week_daily_net_dzd[slot] = income - expenses;
    out.week_daily_payroll_out_dzd[slot] = payroll;
    out.week_daily_supplier_out_dzd[slot] = supplier_out;
    out.week_daily_other_out_dzd[slot] = other;
    out.week_daily_repair_payments_dzd[slot] = repair_payments;
    out.week_daily_sales_dzd[slot] = sales;
    out.week_daily_manual_in_dzd[slot] = manual_in;
    return Unit{};
}

}  // namespace

// For callers without the paid totals at hand: reads them first, then hands them to the overload
// that takes them.
Result<DashboardRollupsDto, CommandError> compute_dashboard_rollups(db::Connection& connection) {
    TV_TRY(paid, repair_paid_totals(connection));
    return compute_dashboard_rollups(connection, paid);
}

// Runs both steps back to back on one connection, with no rider on the repair pass.
Result<DashboardRollupsDto, CommandError> compute_dashboard_rollups(db::Connection& connection,
                                                                    const RepairPaidTotals& paid) {
    TV_TRY(first, dashboard_rollups_first_step(connection, paid, nullptr));
    return dashboard_rollups_second_step(connection, std::move(first));
}

// Can be called on its own by a caller that passes a rider to the repair pass; the result must
// then go to the second step. `rider` may be null, and is handed on to the pass as it is.
Result<DashboardRollupsFirstStep, CommandError> dashboard_rollups_first_step(
    db::Connection& connection, const RepairPaidTotals& paid, RepairPassRider* rider) {
    DashboardRollupsFirstStep first;
    // The days are taken once and travel with the result, so both steps use the same today even
    // when midnight falls between them.
    first.days = rollup_days_now();
    TV_TRY(categories, lift(goods_categories(connection)));
    first.categories = std::move(categories);
    // The prices must be loaded before the pass, which uses them for the parts costs.
    TV_TRY(buy_prices, lift(load_parts_buy_prices(connection)));
    TV_TRY(repairs, repair_rollup_pass(connection, first.days, paid, buy_prices, rider));
    first.repairs = std::move(repairs);
    return first;
}

// Takes the first step by value because it empties it: the categories and several repair lists are
// moved into the record at the end.
Result<DashboardRollupsDto, CommandError> dashboard_rollups_second_step(
    db::Connection& connection, DashboardRollupsFirstStep first) {
    DashboardRollupsDto out;
    // These references point into the by-value parameter, which lives until the function returns.
    const RollupDays& days = first.days;
    std::vector<std::string>& categories = first.categories;
    RepairRollupTotals& repairs = first.repairs;

    TV_TRY(two_days, read_two_days(connection, days));
    const DayMoney today = day_money_of(two_days, 0, repairs.today_parts_cost);
    const DayMoney yesterday = day_money_of(two_days, 1, repairs.yesterday_parts_cost);

    // The slot number ties a day's text to the pass's parts cost and to the record's week entries,
    // so all of them must keep the same slot order.
    for (std::size_t slot = 0; slot < days.slot_texts.size(); ++slot) {
        TV_CHECK(read_week_slot(connection, days.slot_texts[slot], slot,
                                repairs.week_parts_cost[slot], out));
    }

    TV_TRY(staff, load_staff_rollup_figures(connection, repairs.workload_counts));
    TV_TRY(goods, lift(goods_stock_aggregate(connection)));
    TV_TRY(parts, lift(parts_stock_aggregate(connection)));
    // Both lists are worked out from what the repair pass gathered, without the connection. They
    // only borrow the workload counts, which the staff figures above use too.
    std::vector<EmployeeRepairRollupDto> employee_rollups =
        employee_repair_rollups_build(repairs.workload_counts, repairs.workload_prices);
    std::vector<WorkloadItemDto> workload =
        workload_ranked(workload_top_list(repairs.workload_counts));
    TV_TRY(activity, module_activity(connection, days, repairs.repair_stat_total));
    TV_TRY(work, work_state_counts(connection, days));
    TV_TRY(balances, balance_figures(connection));

    // The moves out of `repairs` start only here, after the last call that reads from it.
    out.repair_distinct_statuses = std::move(repairs.distinct_statuses);
    out.repair_stat_total = repairs.repair_stat_total;
    out.repair_stat_week = repairs.repair_stat_week;
    out.repair_processing = repairs.repair_processing;
    out.repair_ready_total = repairs.repair_ready_total;
    out.repair_ready_today = repairs.repair_ready_today;
    out.pie_open = repairs.pie_open;
    out.pie_done = repairs.pie_done;
    // Must be set before the total receivables further down, which add this converted value.
    out.receivables_dzd = static_cast<double>(repairs.receivables_dzd);
    out.today_income_dzd = today.income;
    out.yesterday_income_dzd = yesterday.income;
    out.today_expenses_dzd = today.expenses;
    out.yesterday_expenses_dzd = yesterday.expenses;
    out.today_cogs_dzd = today.cogs;
    out.yesterday_cogs_dzd = yesterday.cogs;
    out.today_net_dzd = today.net;
    out.yesterday_net_dzd = yesterday.net;
    out.weekly_repairs_registered = std::move(repairs.weekly_repairs_registered);
    out.workload = std::move(workload);
    out.employee_repair_rollups = std::move(employee_rollups);
    out.employees_total = staff.employees_total;
    out.employees_daily = staff.employees_daily;
    out.employees_monthly = staff.employees_monthly;
    out.employees_payroll_estimate = staff.employees_payroll_estimate;
    out.goods_total_products = goods.total_products;
    out.goods_total_quantity = goods.total_quantity;
    out.goods_stock_value_buy = goods.stock_value_buy;
    out.goods_low_or_out = goods.low_or_out;
    out.goods_categories = std::move(categories);
    out.parts_total_products = parts.total_products;
    out.parts_total_quantity = parts.total_quantity;
    out.parts_stock_value_buy = parts.stock_value_buy;
    out.system_stat_total = activity.system_stat_total;
    out.system_stat_week = activity.system_stat_week;
    // The system figures join the repairs' open and done counts with those of the other work: 12
    // open repairs and 5 other open items give 17. The pie fields below copy these sums, so they
    // must be assigned after them.
    out.system_stat_open = repairs.pie_open + work.open;
    out.system_stat_done = repairs.pie_done + work.done;
    out.system_stat_done_today = work.done_today;
    out.system_pie_open = out.system_stat_open;
    out.system_pie_done = out.system_stat_done;
    out.debts_receivable_dzd = balances.debts_receivable_dzd;
    out.repair_debts_receivable_dzd = balances.repair_debts_receivable_dzd;
    out.debts_payable_dzd = balances.debts_payable_dzd;
    out.factures_receivable_dzd = balances.factures_receivable_dzd;
    out.proforma_receivable_dzd = balances.proforma_receivable_dzd;
    // Sums the debts, repair and invoice receivables only. The repair debts and proforma amounts
    // are reported in their own fields and left out of this total: debts 100, repairs 50 and
    // invoices 30 give 180 whatever those two hold.
    out.total_receivables_dzd =
        balances.debts_receivable_dzd + out.receivables_dzd + balances.factures_receivable_dzd;
    out.receivables_margin_dzd = repairs.receivables_margin_dzd;
    out.weekly_activity_registered = std::move(activity.weekly_activity_registered);
    out.activity_by_module = std::move(activity.activity_by_module);
    return out;
}

// The command's entry point; it has no paid totals to share, so it takes the overload that reads
// them itself.
Result<DashboardRollupsDto, CommandError> dashboard_rollups_load(db::Connection& connection) {
    return compute_dashboard_rollups(connection);
}

}  // namespace tolvane::workspace
