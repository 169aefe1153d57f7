#pragma once

// The small shop whose home roll-ups are counted by hand in rollups_test.cpp.
// Today is Friday 2025-03-14 (CET-1); yesterday 2025-03-13; the week runs
// from 2025-03-08 (slot 0) to today (slot 6).
//
// Parts: 1 "Ecran" 1800 x3, 2 "Nappe" 200 x10, 3 "Vis" deleted. The
//   buy-price map is {ecran: 1800, nappe: 200}; 2 rows, quantity 13, value
//   5400 + 2000 = 7400.
// Goods: "هاتف" available x2 at 10000, " هاتف" " متوفر " x1 at 5000 (not low),
//   "Acc" sold out x0 at 300, "Zz" deleted: 3 rows, quantity 3, value 25000,
//   1 low or out; categories " هاتف", "Acc", "هاتف".
// Repairs (status, day, technician, price, parts, status change, stored cost;
//   paid):
//   1 waiting    03-14 Amine   2000 "Ecran x1"      -    -1   paid 500
//   2 " repaired " 03-13 "  Amine" 3000 "-"         03-14 800
//   3 delivered  03-10 Karim   1500 "-"             03-11 0   paid 1500
//   4 cancelled  03-14 Karim   9000 "Ecran x2"      -    -1
//   5 repaired   03-14 (none)  1000 "Nappe x2 | Colle x1" - -1
//   6 "Autre"    14/03/2025 Karim "700.5" "-"       -    -1
//   7 waiting    03-20 Amine    500 "-"             -    -1
//   8 waiting    03-14 Amine 100000, deleted
//   9 repaired   03-01 Amine   2000 "-"             03-02 100 paid 1999.5
//   parts cost: 1 -> 1800, 2 -> 800, 5 -> 400 (Colle unpriced), 4 -> 0.
//   receivables 1500 + 3000 + 0 + 1000 + 701 + 500 + 1 = 6702;
//   margin 0 + 2200 + 0 + 600 + 701 + 500 + 0 = 4001.
// Money (a deleted payment of 400 and a deleted sale of 999 count nowhere):
//   today      repair payments 500, cash sales 5000 (a credit line of 8000
//              left out), cash in 1000, cash out 1500 + 1000 (salary) + 500
//              ("مورد"), sales cogs 3000 + 2 x 1800 (the credit line's part);
//              income 6500, cogs 2200 + 6600 = 8800, expenses 8800 + 2500 =
//              11300, net -4800.
//   yesterday  cash sales 2000 (cogs 1200), cash out 5000 "موردين" (all of it
//              supplier), cash in 700 " موردين " (not income); income 2000,
//              cogs 800 + 1200 = 2000, expenses 2000, net 0.
//   03-10      repair payment 1500: income 1500, net 1500.
// Employees: "Amine " monthly 30000 + 200 a repair (4 repairs: 30800),
//   "Sara" daily 1500 + 100 (none: 1500), one deleted: estimate 32300.
// Debts (kind, amount, status, repair, due, created):
//   زبون 1000 open, -, 04-01, 03-14; زبون 2500 partly paid, repair 5, -, 03-12;
//   Fournisseur 4000 open, created ""; client 600 open, 03-09;
//   زبون 300 paid, due 03-14, created 02-01; one deleted.
// Invoices: en_attente 10000 03-14, payee 5000 03-14, annulee 3000 03-11.
// Proformas: en_attente 2000 03-01. Delivery notes: en_preparation 03-13,
// livre " 2025-03-14". Purchase orders: brouillon 03-14, envoye 02-01,
// recu 03-14.

#include <gtest/gtest.h>

#include <chrono>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace::dashboard_testing {

inline void fill_rollups_shop(tolvane::testing::Workspace& workspace) {
    constexpr const char* kDeleted = "'2025-03-14T08:00:00+01:00'";
    workspace.exec(std::string("INSERT INTO parts (id, name, buy_price, quantity, deleted_at) "
                               "VALUES (1, 'Ecran', 1800, 3, ''), (2, 'Nappe', 200, 10, ''), "
                               "(3, 'Vis', 50, 4, ") +
                   kDeleted + ")");
    workspace.exec(
        std::string("INSERT INTO goods (product_name, brand, model, category, status, date, "
                    "quantity, buy_price, deleted_at) VALUES "
                    "('P1', 'B', 'M', 'هاتف', 'متوفر', '2025-01-01', 2, 10000, ''), "
                    "('P2', 'B', 'M', ' هاتف', ' متوفر ', '2025-01-01', 1, 5000, ''), "
                    "('P3', 'B', 'M', 'Acc', 'نفد', '2025-01-01', 0, 300, ''), "
                    "('P4', 'B', 'M', 'Zz', 'متوفر', '2025-01-01', 5, 1, ") +
        kDeleted + ")");
    workspace.exec(
        std::string("INSERT INTO repairs (id, client, phone, device, issue, status, date, "
                    "employee, price, parts_used, status_changed_at, parts_cost_dzd, deleted_at) "
                    "VALUES "
                    "(1, 'c', '0', 'd', 'i', 'قيد الانتظار', '2025-03-14', 'Amine', '2000', "
                    "'Ecran x1', '', -1, ''), "
                    "(2, 'c', '0', 'd', 'i', ' تم الإصلاح ', '2025-03-13 10:00', '  Amine', "
                    "'3000', '-', '2025-03-14T09:00:00+01:00', 800, ''), "
                    "(3, 'c', '0', 'd', 'i', 'تم التسليم', '2025-03-10', 'Karim', '1500', '-', "
                    "'2025-03-11T10:00:00+01:00', 0, ''), "
                    "(4, 'c', '0', 'd', 'i', 'تم الإلغاء', '2025-03-14', 'Karim', '9000', "
                    "'Ecran x2', '', -1, ''), "
                    "(5, 'c', '0', 'd', 'i', 'تم الإصلاح', '2025-03-14', '', '1000', "
                    "'Nappe x2 | Colle x1', '', -1, ''), "
                    "(6, 'c', '0', 'd', 'i', 'Autre', '14/03/2025', 'Karim', '700.5', '-', '', "
                    "-1, ''), "
                    "(7, 'c', '0', 'd', 'i', 'قيد الانتظار', '2025-03-20', 'Amine', '500', '-', "
                    "'', -1, ''), "
                    "(8, 'c', '0', 'd', 'i', 'قيد الانتظار', '2025-03-14', 'Amine', '100000', "
                    "'-', '', -1, ") +
        kDeleted +
        "), "
        "(9, 'c', '0', 'd', 'i', 'تم الإصلاح', '2025-03-01', 'Amine', '2000', '-', "
        "'2025-03-02T10:00:00+01:00', 100, '')");
    workspace.exec(
        std::string("INSERT INTO repair_payments (repair_id, amount, date, deleted_at) VALUES "
                    "(1, 500, '2025-03-14', ''), (3, 1500, '2025-03-10 12:00', ''), "
                    "(9, 1999.5, '2025-03-02', ''), (2, 400, '2025-03-13', ") +
        kDeleted + ")");
    workspace.exec(
        std::string("INSERT INTO sales_register (item, quantity, unit_price, total, date, "
                    "is_credit, cogs_dzd, source_kind, source_id, deleted_at) VALUES "
                    "('a', 1, 5000, 5000, '2025-03-14', 0, 3000, 'good', 1, ''), "
                    "('b', 2, 4000, 8000, '2025-03-14', 1, -1, 'part', 1, ''), "
                    "('c', 1, 2000, 2000, '2025-03-13', 0, 1200, 'good', 1, ''), "
                    "('d', 1, 999, 999, '2025-03-14', 0, 0, '', 0, ") +
        kDeleted + ")");
    workspace.exec(
        "INSERT INTO employees (id, name, pay_type, base_salary, bonus_per_repair, deleted_at) "
        "VALUES (1, 'Amine ', 'monthly', 30000, 200, ''), (2, 'Sara', 'daily', 1500, 100, ''), "
        "(3, 'Old', 'monthly', 99999, 0, '2025-01-01T08:00:00+01:00')");
    workspace.exec(
        "INSERT INTO manual_cash (id, entry_type, label, amount, date, category, deleted_at) "
        "VALUES (1, 'دخول', 'l', 1000, '2025-03-14', 'أخرى', ''), "
        "(2, 'خروج', 'l', 1500, '2025-03-14', 'كهرباء', ''), "
        "(3, 'خروج', 'l', 1000, '2025-03-14', 'رواتب', ''), "
        "(4, 'خروج', 'l', 500, '2025-03-14', 'مورد', ''), "
        "(5, 'خروج', 'l', 5000, '2025-03-13', 'موردين', ''), "
        "(6, 'دخول', 'l', 700, '2025-03-13', ' موردين ', '')");
    workspace.exec(
        "INSERT INTO employee_salary_payments (employee_id, amount, paid_at, manual_cash_id) "
        "VALUES (1, 1000, '2025-03-14', 3)");
    workspace.exec(
        std::string("INSERT INTO debts (debt_type, name, amount, status, source_repair_id, "
                    "due_date, created_at, deleted_at) VALUES "
                    "('زبون', 'n', 1000, 'مفتوح', 0, '2025-04-01', '2025-03-14', ''), "
                    "('زبون', 'n', 2500, 'مسدد جزئيا', 5, '', '2025-03-12', ''), "
                    "('Fournisseur', 'n', 4000, 'مفتوح', NULL, '', '', ''), "
                    "('client', 'n', 600, 'مفتوح', 0, '', '2025-03-09', ''), "
                    "('زبون', 'n', 300, 'مسدد', 0, '2025-03-14', '2025-02-01', ''), "
                    "('زبون', 'n', 7000, 'مفتوح', 0, '2025-03-14', '2025-03-14', ") +
        kDeleted + ")");
    workspace.exec(
        "INSERT INTO factures (numero, client, date, total, status) VALUES "
        "('F1', 'c', '2025-03-14', 10000, 'en_attente'), ('F2', 'c', '2025-03-14', 5000, 'payee'), "
        "('F3', 'c', '2025-03-11', 3000, 'annulee')");
    workspace.exec(
        "INSERT INTO proformas (numero, client, date, total, status) VALUES "
        "('P1', 'c', '2025-03-01', 2000, 'en_attente')");
    workspace.exec(
        "INSERT INTO delivery_notes (numero, client, date, total, status) VALUES "
        "('B1', 'c', '2025-03-13', 100, 'en_preparation'), "
        "('B2', 'c', ' 2025-03-14', 100, 'livre')");
    workspace.exec(
        "INSERT INTO purchase_orders (numero, supplier, date, total, status) VALUES "
        "('C1', 's', '2025-03-14', 100, 'brouillon'), ('C2', 's', '2025-02-01', 100, 'envoye'), "
        "('C3', 's', '2025-03-14', 100, 'recu')");
}

// A workspace at the shop's clock: Friday 2025-03-14 at noon, CET-1.
class RollupsClockTest : public tolvane::testing::WorkspaceTest {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} +
                               std::chrono::hours{11}};
};

// The same workspace holding the shop.
class RollupsShopTest : public RollupsClockTest {
  protected:
    RollupsShopTest() { fill_rollups_shop(workspace_); }
};

}  // namespace tolvane::workspace::dashboard_testing
