/*
 * Plain value types that carry the roll-up figures, followed by the `decode::Record` tables that
 * tie each member to its text key. Nothing is computed or checked here: the structs start at zero,
 * other code fills them, and the tables are the single place where a member's key and its position
 * are set. The three small row types are elements of the large record's lists, so their tables
 * stand before the one that uses them. A new figure needs both a member and a `field` entry, since
 * a member without one still compiles but has no key.
 */
#pragma once

// The shop-wide figures of the home page, `DashboardRollupsDto`: built on
// demand by `compute_dashboard_rollups` (rollups.h) from the tables of every
// area, never stored. Every key is always written, in the order below; an
// amount is a double of dinars (the repair receivables are whole dinars),
// every count a 64-bit integer; the week lists hold exactly seven entries,
// entry i for the day six days before today plus i (entry 6 is today).

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"

namespace tolvane::workspace {

// Repairs of one technician, for the workload list ("" for the repairs that
// have no technician).
struct WorkloadItemDto {
    std::string name;
    std::int64_t count = 0;

    // The defaulted comparison covers every member in turn, so a member added later takes part
    // without a change here. The large record below declares no such operator.
    friend bool operator==(const WorkloadItemDto&, const WorkloadItemDto&) = default;
};

// Repairs and their value of one technician ("" for no technician).
struct EmployeeRepairRollupDto {
    std::string name;
    std::int64_t count = 0;
    // Kept as a 64-bit integer, unlike the shop-wide amounts, which are doubles.
    std::int64_t total_repair_price = 0;

    friend bool operator==(const EmployeeRepairRollupDto&,
                           const EmployeeRepairRollupDto&) = default;
};

// Live records of one module of the shop (the keys of rollups_activity.h).
struct ModuleActivityDto {
    std::string module;
    // `module_activity` orders the entries on this, highest first, then on the key's text: with 12
    // debts and 12 invoices, "debts" comes before "sales".
    std::int64_t count = 0;

    friend bool operator==(const ModuleActivityDto&, const ModuleActivityDto&) = default;
};

struct DashboardRollupsDto {
    std::vector<std::string> repair_distinct_statuses;
    std::int64_t repair_stat_total = 0;
    std::int64_t repair_stat_week = 0;
    std::int64_t repair_processing = 0;
    std::int64_t repair_ready_total = 0;
    std::int64_t repair_ready_today = 0;
    std::int64_t pie_open = 0;
    std::int64_t pie_done = 0;
    // Whole dinars, written as a number.
    double receivables_dzd = 0;
    double today_income_dzd = 0;
    double yesterday_income_dzd = 0;
    // By the formulas in rollups.h, cogs 1000, manual cash out 300 and supplier out 500 give
    // expenses of 1000 + max(0, -200) = 1000; an income of 5500 then nets 4500.
    double today_expenses_dzd = 0;
    double yesterday_expenses_dzd = 0;
    double today_cogs_dzd = 0;
    double yesterday_cogs_dzd = 0;
    double today_net_dzd = 0;
    double yesterday_net_dzd = 0;
    // The parentheses matter: `std::vector<double>(7)` is seven zeros, while braces would make one
    // entry holding 7. The type fixes only this starting length, so code that assigns a whole list
    // must hand over seven entries.
    std::vector<double> week_daily_income_dzd = std::vector<double>(7);
    std::vector<double> week_daily_expenses_dzd = std::vector<double>(7);
    std::vector<double> week_daily_cogs_dzd = std::vector<double>(7);
    std::vector<double> week_daily_net_dzd = std::vector<double>(7);
    std::vector<double> week_daily_payroll_out_dzd = std::vector<double>(7);
    std::vector<double> week_daily_supplier_out_dzd = std::vector<double>(7);
    // The weekly split takes payroll off before the floor at 0, so entry 6 may differ from today's
    // figures. With cash out 900, payroll 600 and supplier out 400, this is max(0, -100) = 0 and
    // the slot's expenses are cogs + 600, while today's are cogs + max(0, 500) = cogs + 500.
    std::vector<double> week_daily_other_out_dzd = std::vector<double>(7);
    std::vector<double> week_daily_repair_payments_dzd = std::vector<double>(7);
    std::vector<double> week_daily_sales_dzd = std::vector<double>(7);
    std::vector<double> week_daily_manual_in_dzd = std::vector<double>(7);
    std::vector<std::int64_t> weekly_repairs_registered = std::vector<std::int64_t>(7);
    // At most twelve, largest first.
    std::vector<WorkloadItemDto> workload;
    // In no defined order.
    std::vector<EmployeeRepairRollupDto> employee_repair_rollups;
    std::int64_t employees_total = 0;
    std::int64_t employees_daily = 0;
    std::int64_t employees_monthly = 0;
    double employees_payroll_estimate = 0;
    std::int64_t goods_total_products = 0;
    // The stock query reads this sum as an integer, so a fractional quantity that makes the sum
    // real fails the read instead of being rounded.
    std::int64_t goods_total_quantity = 0;
    double goods_stock_value_buy = 0;
    // Counts rows, not units. A row whose status is NULL is left out, because the SQL comparison
    // is then NULL and falls to the ELSE 0.
    std::int64_t goods_low_or_out = 0;
    // Distinct on the stored text, so "Cables" and "Cables " are two entries.
    std::vector<std::string> goods_categories;
    std::int64_t parts_total_products = 0;
    std::int64_t parts_total_quantity = 0;
    double parts_stock_value_buy = 0;
    std::int64_t system_stat_total = 0;
    // `week_counts` tests the week as a text range but each day by equality, so a malformed date
    // may count here and in no entry of the daily list.
    std::int64_t system_stat_week = 0;
    std::int64_t system_stat_open = 0;
    std::int64_t system_stat_done = 0;
    // `work_state_counts` goes by a record's own date, not by when its status changed: an invoice
    // dated yesterday and marked paid today is not counted.
    std::int64_t system_stat_done_today = 0;
    std::int64_t system_pie_open = 0;
    std::int64_t system_pie_done = 0;
    double total_receivables_dzd = 0;
    double receivables_margin_dzd = 0;
    double debts_receivable_dzd = 0;
    // A debt belongs here when its `source_repair_id` is above 0; NULL is read as 0 and goes to
    // the figure above. Unsettled customer debts of 500 without a repair and 200 from repair 7
    // give 500 and 200.
    double repair_debts_receivable_dzd = 0;
    double debts_payable_dzd = 0;
    // Sums the full totals of the waiting invoices, with nothing taken off for a part payment.
    double factures_receivable_dzd = 0;
    double proforma_receivable_dzd = 0;
    // `module_activity` adds each module's day counts into its list by index, repairs included,
    // which relies on the seven entries being there from the start.
    std::vector<std::int64_t> weekly_activity_registered = std::vector<std::int64_t>(7);
    // The seven modules, largest first.
    std::vector<ModuleActivityDto> activity_by_module;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::WorkloadItemDto> {
    using R = workspace::WorkloadItemDto;
    static constexpr std::string_view name = "WorkloadItemDto";
    static constexpr auto fields =
        std::make_tuple(field("name", &R::name), field("count", &R::count));
};

template <>
struct Record<workspace::EmployeeRepairRollupDto> {
    using R = workspace::EmployeeRepairRollupDto;
    static constexpr std::string_view name = "EmployeeRepairRollupDto";
    // The key is spelled out apart from the member's name, so renaming a member leaves the written
    // key as it was, and changing the string changes what readers of the record see.
    static constexpr auto fields =
        std::make_tuple(field("name", &R::name), field("count", &R::count),
                        field("totalRepairPrice", &R::total_repair_price));
};

template <>
struct Record<workspace::ModuleActivityDto> {
    using R = workspace::ModuleActivityDto;
    static constexpr std::string_view name = "ModuleActivityDto";
    static constexpr auto fields =
        std::make_tuple(field("module", &R::module), field("count", &R::count));
};

// Written with every key in this order.
template <>
struct Record<workspace::DashboardRollupsDto> {
    using R = workspace::DashboardRollupsDto;
    static constexpr std::string_view name = "DashboardRollupsDto";
    // The written order comes from this tuple, not from the order of the struct's members, so
    // moving an entry here reorders the output.
    static constexpr auto fields = std::make_tuple(
        field("repairDistinctStatuses", &R::repair_distinct_statuses),
        field("repairStatTotal", &R::repair_stat_total),
        field("repairStatWeek", &R::repair_stat_week),
        field("repairProcessing", &R::repair_processing),
        field("repairReadyTotal", &R::repair_ready_total),
        field("repairReadyToday", &R::repair_ready_today), field("pieOpen", &R::pie_open),
        field("pieDone", &R::pie_done), field("receivablesDzd", &R::receivables_dzd),
        field("todayIncomeDzd", &R::today_income_dzd),
        field("yesterdayIncomeDzd", &R::yesterday_income_dzd),
        field("todayExpensesDzd", &R::today_expenses_dzd),
        field("yesterdayExpensesDzd", &R::yesterday_expenses_dzd),
        field("todayCogsDzd", &R::today_cogs_dzd),
        field("yesterdayCogsDzd", &R::yesterday_cogs_dzd), field("todayNetDzd", &R::today_net_dzd),
        field("yesterdayNetDzd", &R::yesterday_net_dzd),
        field("weekDailyIncomeDzd", &R::week_daily_income_dzd),
        field("weekDailyExpensesDzd", &R::week_daily_expenses_dzd),
        field("weekDailyCogsDzd", &R::week_daily_cogs_dzd),
        field("weekDailyNetDzd", &R::week_daily_net_dzd),
        field("weekDailyPayrollOutDzd", &R::week_daily_payroll_out_dzd),
        field("weekDailySupplierOutDzd", &R::week_daily_supplier_out_dzd),
        field("weekDailyOtherOutDzd", &R::week_daily_other_out_dzd),
        field("weekDailyRepairPaymentsDzd", &R::week_daily_repair_payments_dzd),
        field("weekDailySalesDzd", &R::week_daily_sales_dzd),
        field("weekDailyManualInDzd", &R::week_daily_manual_in_dzd),
        field("weeklyRepairsRegistered", &R::weekly_repairs_registered),
        field("workload", &R::workload),
        field("employeeRepairRollups", &R::employee_repair_rollups),
        field("employeesTotal", &R::employees_total), field("employeesDaily", &R::employees_daily),
        field("employeesMonthly", &R::employees_monthly),
        field("employeesPayrollEstimate", &R::employees_payroll_estimate),
        field("goodsTotalProducts", &R::goods_total_products),
        field("goodsTotalQuantity", &R::goods_total_quantity),
        field("goodsStockValueBuy", &R::goods_stock_value_buy),
        field("goodsLowOrOut", &R::goods_low_or_out),
        field("goodsCategories", &R::goods_categories),
        field("partsTotalProducts", &R::parts_total_products),
        field("partsTotalQuantity", &R::parts_total_quantity),
        field("partsStockValueBuy", &R::parts_stock_value_buy),
        field("systemStatTotal", &R::system_stat_total),
        field("systemStatWeek", &R::system_stat_week),
        field("systemStatOpen", &R::system_stat_open),
        field("systemStatDone", &R::system_stat_done),
        field("systemStatDoneToday", &R::system_stat_done_today),
        field("systemPieOpen", &R::system_pie_open), field("systemPieDone", &R::system_pie_done),
        field("totalReceivablesDzd", &R::total_receivables_dzd),
        field("receivablesMarginDzd", &R::receivables_margin_dzd),
        field("debtsReceivableDzd", &R::debts_receivable_dzd),
        field("repairDebtsReceivableDzd", &R::repair_debts_receivable_dzd),
        field("debtsPayableDzd", &R::debts_payable_dzd),
        field("facturesReceivableDzd", &R::factures_receivable_dzd),
        field("proformaReceivableDzd", &R::proforma_receivable_dzd),
        field("weeklyActivityRegistered", &R::weekly_activity_registered),
        field("activityByModule", &R::activity_by_module));
};

}  // namespace tolvane::decode
