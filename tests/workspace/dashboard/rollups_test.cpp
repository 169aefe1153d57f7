// The home roll-ups on the hand-counted shop of rollups_test_support.h:
// every figure of the record, the ranking of the workload and of the
// modules, the staff figures, and a failing query or unreadable value
// ending the computation with its text.

#include "workspace/dashboard/rollups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "common/encode.h"
#include "common/json.h"
#include "rollups_test_support.h"
#include "workspace/dashboard/rollups_activity.h"
#include "workspace/dashboard/rollups_repairs.h"
#include "workspace/repairs/repair_payments.h"

namespace tolvane::workspace {

// The records as their wire JSON in test failures.
void PrintTo(const WorkloadItemDto& item, std::ostream* out) {
    *out << json::write(encode::to_value(item));
}
void PrintTo(const EmployeeRepairRollupDto& rollup, std::ostream* out) {
    *out << json::write(encode::to_value(rollup));
}

namespace {

using dashboard_testing::RollupsClockTest;
using dashboard_testing::RollupsShopTest;

// Each key of the record compared on its own, named by its wire key; the
// technicians' roll-ups, which have no defined order, are sorted first.
void expect_same_record(DashboardRollupsDto got, DashboardRollupsDto expected) {
    const auto by_name = [](const EmployeeRepairRollupDto& a, const EmployeeRepairRollupDto& b) {
        return a.name < b.name;
    };
    std::sort(got.employee_repair_rollups.begin(), got.employee_repair_rollups.end(), by_name);
    std::sort(expected.employee_repair_rollups.begin(), expected.employee_repair_rollups.end(),
              by_name);
    std::apply(
        [&](const auto&... field) {
            const auto check = [&](const auto& f) {
                EXPECT_TRUE(got.*f.member == expected.*f.member)
                    << f.key << ": got " << json::write(encode::to_value(got.*f.member))
                    << ", expected " << json::write(encode::to_value(expected.*f.member));
            };
            (check(field), ...);
        },
        decode::Record<DashboardRollupsDto>::fields);
}

DashboardRollupsDto hand_counted_shop() {
    DashboardRollupsDto r;
    r.repair_distinct_statuses = {" تم الإصلاح ", "Autre",      "تم الإصلاح",
                                  "تم الإلغاء",   "تم التسليم", "قيد الانتظار"};
    r.repair_stat_total = 8;
    r.repair_stat_week = 5;
    r.repair_processing = 2;
    r.repair_ready_total = 3;
    r.repair_ready_today = 2;
    r.pie_open = 3;
    r.pie_done = 4;
    r.receivables_dzd = 6702;
    r.today_income_dzd = 6500;
    r.yesterday_income_dzd = 2000;
    r.today_expenses_dzd = 11300;
    r.yesterday_expenses_dzd = 2000;
    r.today_cogs_dzd = 8800;
    r.yesterday_cogs_dzd = 2000;
    r.today_net_dzd = -4800;
    r.yesterday_net_dzd = 0;
    // Slots 03-08 .. 03-14.
    r.week_daily_income_dzd = {0, 0, 1500, 0, 0, 2000, 6500};
    r.week_daily_expenses_dzd = {0, 0, 0, 0, 0, 2000, 11300};
    r.week_daily_cogs_dzd = {0, 0, 0, 0, 0, 2000, 8800};
    r.week_daily_net_dzd = {0, 0, 1500, 0, 0, 0, -4800};
    r.week_daily_payroll_out_dzd = {0, 0, 0, 0, 0, 0, 1000};
    r.week_daily_supplier_out_dzd = {0, 0, 0, 0, 0, 5000, 500};
    r.week_daily_other_out_dzd = {0, 0, 0, 0, 0, 0, 1500};
    r.week_daily_repair_payments_dzd = {0, 0, 1500, 0, 0, 0, 500};
    r.week_daily_sales_dzd = {0, 0, 0, 0, 0, 2000, 5000};
    r.week_daily_manual_in_dzd = {0, 0, 0, 0, 0, 0, 1000};
    r.weekly_repairs_registered = {0, 0, 1, 0, 0, 1, 3};
    r.workload = {{"Amine", 4}, {"Karim", 2}, {"", 1}};
    r.employee_repair_rollups = {{"Amine", 4, 7500}, {"Karim", 2, 2201}, {"", 1, 1000}};
    r.employees_total = 2;
    r.employees_daily = 1;
    r.employees_monthly = 1;
    r.employees_payroll_estimate = 30000 + 200 * 4 + 1500;
    r.goods_total_products = 3;
    r.goods_total_quantity = 3;
    r.goods_stock_value_buy = 25000;
    r.goods_low_or_out = 1;
    r.goods_categories = {" هاتف", "Acc", "هاتف"};
    r.parts_total_products = 2;
    r.parts_total_quantity = 13;
    r.parts_stock_value_buy = 7400;
    r.system_stat_total = 8 + 3 + 5 + 3 + 1 + 2 + 3;
    r.system_stat_week = 5 + 3 + 3 + 3 + 0 + 2 + 2;
    // Repairs 3, debts 4, invoices 1, proformas 1, delivery notes 1, orders 2.
    r.system_stat_open = 12;
    // Repairs 4, debts 1, invoices 1, delivery notes 1, orders 1.
    r.system_stat_done = 8;
    // Repair 5, two sales lines, the paid debt due today, invoice, note, order.
    r.system_stat_done_today = 7;
    r.system_pie_open = 12;
    r.system_pie_done = 8;
    r.total_receivables_dzd = 1000 + 6702 + 10000;
    r.receivables_margin_dzd = 4001;
    r.debts_receivable_dzd = 1000;
    r.repair_debts_receivable_dzd = 2500;
    r.debts_payable_dzd = 4000;
    r.factures_receivable_dzd = 10000;
    r.proforma_receivable_dzd = 2000;
    r.weekly_activity_registered = {0, 1, 1, 1, 1, 3, 11};
    r.activity_by_module = {{"repairs", 8}, {"debts", 5},         {"purchaseOrders", 3},
                            {"sales", 3},   {"salesRegister", 3}, {"deliveryNotes", 2},
                            {"proforma", 1}};
    return r;
}

TEST_F(RollupsShopTest, everyFigureIsTheHandCountedOne) {
    auto got = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    expect_same_record(*got, hand_counted_shop());
}

TEST_F(RollupsShopTest, twoCallsOnAnUnchangedShopGiveTheSameRecord) {
    auto first = compute_dashboard_rollups(workspace_.db());
    auto second = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(first.ok()) << first.error().message;
    ASSERT_TRUE(second.ok()) << second.error().message;
    expect_same_record(*second, *first);
}

TEST_F(RollupsClockTest, anEmptyShopCountsZeroEverywhereAndListsTheSevenModules) {
    auto got = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    DashboardRollupsDto expected;
    expected.activity_by_module = {{"debts", 0},          {"deliveryNotes", 0}, {"proforma", 0},
                                   {"purchaseOrders", 0}, {"repairs", 0},       {"sales", 0},
                                   {"salesRegister", 0}};
    expect_same_record(*got, expected);
}

TEST_F(RollupsShopTest, theWeekFollowsTheClockAndKeepsSevenSlotsTodayLast) {
    // Two days on, the shop's busy Friday is slot 4 and today is empty.
    clock::ScopedClock later{std::chrono::sys_days{std::chrono::year{2025} / 3 / 16} +
                             std::chrono::hours{11}};
    auto got = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->weekly_repairs_registered, (std::vector<std::int64_t>{1, 0, 0, 1, 3, 0, 0}));
    EXPECT_EQ(got->week_daily_net_dzd, (std::vector<double>{1500, 0, 0, 0, -4800, 0, 0}));
    EXPECT_EQ(got->weekly_activity_registered, (std::vector<std::int64_t>{1, 1, 1, 3, 11, 0, 0}));
    EXPECT_EQ(got->today_income_dzd, 0);
    EXPECT_EQ(got->yesterday_income_dzd, 0);
    // Repair 2 changed its status on the 14th: no longer today.
    EXPECT_EQ(got->repair_ready_today, 0);
    // 03-10 .. 03-16 still holds repairs 1 to 5; repair 7 is still ahead.
    EXPECT_EQ(got->repair_stat_week, 5);
}

// A module's week and its days, each by its own condition on the first ten
// characters of the trimmed date: a text that sorts inside the week without
// being one of its days counts in the week alone, a date with spaces before
// it or a time after it on its day, a blob by its text; days outside the
// week in neither.
TEST_F(RollupsClockTest, aModuleCountsItsWeekAndEachDayByTheirOwnConditions) {
    workspace_.exec(
        "INSERT INTO factures (numero, client, date, total, status) VALUES "
        "('F1', 'c', '2025-03-1', 1, 'payee'), ('F2', 'c', '  2025-03-13 18:30', 1, 'payee'), "
        "('F3', 'c', '2025-03-08x', 1, 'payee'), ('F4', 'c', '2025-03-15', 1, 'payee'), "
        "('F5', 'c', '2025-03-07', 1, 'payee'), ('F6', 'c', ' 2025-03-14', 1, 'payee'), "
        "('F7', 'c', x'323032352D30332D3134', 1, 'payee'), ('F8', 'c', '14/03/2025', 1, 'payee')");
    auto got = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->system_stat_week, 5);
    EXPECT_EQ(got->weekly_activity_registered, (std::vector<std::int64_t>{1, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(got->system_stat_total, 8);
    // The week's figures are those of the two statements that count them.
    auto week = table_count_between_days(workspace_.db(), RollupModule::factures, "2025-03-08",
                                         "2025-03-14");
    ASSERT_TRUE(week.ok()) << week.error().message;
    EXPECT_EQ(*week, got->system_stat_week);
    const char* const days[] = {"2025-03-08", "2025-03-09", "2025-03-10", "2025-03-11",
                                "2025-03-12", "2025-03-13", "2025-03-14"};
    for (std::size_t i = 0; i < 7; ++i) {
        auto on_day = table_count_on_day(workspace_.db(), RollupModule::factures, days[i]);
        ASSERT_TRUE(on_day.ok()) << on_day.error().message;
        EXPECT_EQ(*on_day, got->weekly_activity_registered[i]) << days[i];
    }
}

// The distinct statuses are every live status text once, untrimmed, in
// byte order, whatever the order of the pass.
TEST_F(RollupsClockTest, theDistinctStatusesAreEachStoredTextOnceInByteOrder) {
    workspace_.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, deleted_at) "
        "VALUES (1, 'a', '1', 'd', 'i', '5', 'قيد الانتظار', '2025-03-14', ''), "
        "(2, 'a', '1', 'd', 'i', '5', 'Autre', '2025-03-14', ''), "
        "(3, 'a', '1', 'd', 'i', '5', ' قيد الانتظار', '2025-03-14', ''), "
        "(4, 'a', '1', 'd', 'i', '5', 'Autre', '2025-03-14', ''), "
        "(5, 'a', '1', 'd', 'i', '5', 'Aut', '2025-03-14', ''), "
        "(6, 'a', '1', 'd', 'i', '5', 'Supprime', '2025-03-14', '2025-03-14T08:00:00+01:00')");
    auto got = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->repair_distinct_statuses,
              (std::vector<std::string>{" قيد الانتظار", "Aut", "Autre", "قيد الانتظار"}));
}

// The pass adds the margins of the repairs from the highest id down, as the
// live-row index lists them: with one margin of 1e16 and two of 1, the two
// small ones add up before the large one (an id order upwards would lose
// both to rounding), and a parts text met twice is priced the same twice.
TEST_F(RollupsClockTest, thePassAddsTheRepairsFromTheHighestIdDown) {
    workspace_.exec("INSERT INTO parts (id, name, buy_price) VALUES (1, 'Ecran', 1)");
    workspace_.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, parts_used) "
        "VALUES (1, 'a', '1', 'd', 'i', '10000000000000000', 'قيد الانتظار', '2025-03-14', '-'), "
        "(2, 'b', '2', 'd', 'i', '3', 'قيد الانتظار', '2025-03-14', 'Ecran x2'), "
        "(3, 'c', '3', 'd', 'i', '3', 'قيد الانتظار', '2025-03-14', 'Ecran x2')");
    auto got = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    const double downwards = (1.0 + 1.0) + 1e16;
    ASSERT_NE(downwards, (1e16 + 1.0) + 1.0);
    EXPECT_EQ(got->receivables_margin_dzd, downwards);
    EXPECT_EQ(got->today_cogs_dzd, 4.0);
}

// The paid sums that the pass reads come from the covering index of the
// payments, whose entries keep the id order within a repair: 1e16 first,
// then two payments of 1 that rounding takes away one by one.
TEST_F(RollupsClockTest, thePaidSumOfARepairAddsItsPaymentsInIdOrder) {
    workspace_.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date) VALUES "
        "(1, 'a', '1', 'd', 'i', '5', 'قيد الانتظار', '2025-03-14')");
    workspace_.exec(
        "INSERT INTO repair_payments (id, repair_id, amount, date) VALUES "
        "(1, 1, 1e16, '2025-03-14'), (2, 1, 1, '2025-03-14'), (3, 1, 1, '2025-03-14')");
    auto paid = repair_paid_totals(workspace_.db());
    ASSERT_TRUE(paid.ok()) << paid.error().message;
    const double in_id_order = (1e16 + 1.0) + 1.0;
    ASSERT_NE(in_id_order, 1e16 + (1.0 + 1.0));
    EXPECT_EQ(paid->at(1), in_id_order);
}

// The debt balances add the open debts from the highest id down, as the
// live-row index lists them: two debts of 1 above one of 1e16 add up before
// it (an id order upwards would lose both to rounding), in each of the
// three balances.
TEST_F(RollupsClockTest, theDebtBalancesAddTheDebtsFromTheHighestIdDown) {
    workspace_.exec(
        "INSERT INTO debts (id, debt_type, name, amount, status, source_repair_id, due_date) "
        "VALUES (1, 'زبون', 'n', 1e16, 'مفتوح', 0, ''), (2, ' زبون', 'n', 1, 'مفتوح', 0, ''), "
        "(3, 'زبون', 'n', 1, 'مفتوح', NULL, ''), (4, 'زبون', 'n', 1e16, 'مفتوح', 7, ''), "
        "(5, 'زبون', 'n', 1, 'مفتوح', 8, ''), (6, 'زبون ', 'n', 1, 'مفتوح', 9, ''), "
        "(7, 'مورد', 'n', 1e16, 'مفتوح', 0, ''), (8, 'Supplier', 'n', 1, 'مفتوح', 0, ''), "
        "(9, ' fournisseur', 'n', 1, 'مفتوح', 0, ''), (10, 'زبون', 'n', 5, 'مسدد', 0, '')");
    auto got = balance_figures(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    const double downwards = (1.0 + 1.0) + 1e16;
    ASSERT_NE(downwards, (1e16 + 1.0) + 1.0);
    EXPECT_EQ(got->debts_receivable_dzd, downwards);
    EXPECT_EQ(got->repair_debts_receivable_dzd, downwards);
    EXPECT_EQ(got->debts_payable_dzd, downwards);
}

TEST(RollupsWorkload, ranksByCountThenNameInByteOrderAndKeepsTwelve) {
    struct Case {
        const char* what;
        std::vector<WorkloadItemDto> items;
        std::vector<std::string> names;
    };
    std::vector<WorkloadItemDto> thirteen;
    for (char c = 'm'; c >= 'a'; --c) thirteen.push_back({std::string(1, c), 1});
    const Case cases[] = {
        {"equal counts by name, the unassigned last by count",
         {{"Karim", 5}, {"", 2}, {"Amine", 5}},
         {"Amine", "Karim", ""}},
        {"the empty name first among equal counts",
         {{"Karim", 5}, {"Amine", 5}, {"", 5}},
         {"", "Amine", "Karim"}},
        {"a name before the longer names it starts",
         {{"Amine B", 1}, {"Amine", 1}, {"amine", 1}},
         {"Amine", "Amine B", "amine"}},
        {"thirteen technicians with one repair each",
         thirteen,
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const WorkloadItemDto& item : workload_ranked(c.items)) names.push_back(item.name);
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST(RollupsWorkload, eachKeyIsOneEntryOfBothListsAndAPriceMayBeAbsent) {
    const std::unordered_map<std::string, std::int64_t> counts{{"", 2}, {"Amine", 1}};
    const std::unordered_map<std::string, std::int64_t> prices{{"", 900}};
    auto rollups = employee_repair_rollups_build(counts, prices);
    std::sort(rollups.begin(), rollups.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(rollups, (std::vector<EmployeeRepairRollupDto>{{"", 2, 900}, {"Amine", 1, 0}}));
    auto items = workload_ranked(workload_top_list(counts));
    EXPECT_EQ(items, (std::vector<WorkloadItemDto>{{"", 2}, {"Amine", 1}}));
}

TEST_F(RollupsShopTest, aTechnicianOfWhiteSpaceAloneIsNoTechnicianAndNoNameTakesTheirRepairs) {
    // A tab survives SQL's trim(); the repair still has no technician. An
    // employee whose name is the word a naive key would give them counts
    // only repairs typed with that name.
    workspace_.exec(
        "INSERT INTO repairs (client, phone, device, issue, status, date, employee, price) "
        "VALUES ('c', '0', 'd', 'i', 'قيد الانتظار', '2025-02-01', char(9), '400')");
    workspace_.exec(
        "INSERT INTO employees (name, pay_type, base_salary, bonus_per_repair) "
        "VALUES ('__unassigned__', 'monthly', 0, 1000)");
    auto got = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->workload, (std::vector<WorkloadItemDto>{{"Amine", 4}, {"", 2}, {"Karim", 2}}));
    auto rollups = got->employee_repair_rollups;
    std::sort(rollups.begin(), rollups.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(rollups, (std::vector<EmployeeRepairRollupDto>{
                           {"", 2, 1400}, {"Amine", 4, 7500}, {"Karim", 2, 2201}}));
    EXPECT_EQ(got->employees_payroll_estimate, 32300);
}

TEST(RollupsStaff, payTypesCountAsStoredAndEachEmployeeAddsBasePlusBonusPerRepair) {
    const auto employee = [](const char* name, const char* pay_type, double base, double bonus,
                             double commission) {
        EmployeeDto e;
        e.name = name;
        e.pay_type = pay_type;
        e.base_salary = base;
        e.bonus_per_repair = bonus;
        e.commission_percent = commission;
        return e;
    };
    const std::vector<EmployeeDto> employees{
        employee(" Amine ", "monthly", 30000, 200, 50),
        employee("Sara", "daily", 1500, 100, 0),
        employee("amine", "Monthly", 10, 0, 0),
    };
    const std::unordered_map<std::string, std::int64_t> counts{{"Amine", 5}, {"Karim", 3}};
    const StaffRollupFigures got = staff_rollup_figures(employees, counts);
    EXPECT_EQ(got.employees_total, 3);
    EXPECT_EQ(got.employees_daily, 1);
    EXPECT_EQ(got.employees_monthly, 1);
    // Amine 31000 (the commission does not enter), Sara her base, "amine" no
    // repairs of its exact name.
    EXPECT_DOUBLE_EQ(got.employees_payroll_estimate, 31000 + 1500 + 10);
}

TEST_F(RollupsShopTest, theFirstFailureEndsTheComputationWithItsText) {
    struct Case {
        const char* what;
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"a text where the stored parts cost is read",
         "UPDATE repairs SET parts_cost_dzd = 'abc' WHERE id = 1",
         "Invalid column type Text at index: 7, name: parts_cost_snapshot"},
        {"a real sum where the goods quantity is read",
         "UPDATE goods SET quantity = 1.5 WHERE product_name = 'P1'",
         "Invalid column type Real at index: 1, name: COALESCE(SUM(quantity), 0)"},
        {"a module's table missing", "DROP TABLE purchase_orders",
         "no such table: purchase_orders"},
        // The distinct statuses are read before the pass's rows: a status
        // they cannot read as a text fails first, even after a row of the
        // pass that cannot be read either (the pass reads the highest id
        // first).
        {"a status that is no text", "UPDATE repairs SET status = x'41' WHERE id = 1",
         "Invalid column type Blob at index: 0, name: status"},
        {"a status that is no text below a row the pass cannot read",
         "UPDATE repairs SET status = x'41' WHERE id = 1; UPDATE repairs SET parts_cost_dzd = "
         "'abc' WHERE id = (SELECT MAX(id) FROM repairs)",
         "Invalid column type Blob at index: 0, name: status"},
    };
    for (const Case& c : cases) {
        tolvane::testing::Workspace workspace;
        dashboard_testing::fill_rollups_shop(workspace);
        workspace.exec(c.sql);
        auto got = compute_dashboard_rollups(workspace.db());
        ASSERT_FALSE(got.ok()) << c.what;
        EXPECT_EQ(got.error().message, c.message) << c.what;
    }
}

}  // namespace
}  // namespace tolvane::workspace
