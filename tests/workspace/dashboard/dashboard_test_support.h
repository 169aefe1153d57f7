#pragma once

// The small shop that the dashboard tests read, every figure worked out by
// hand below. Its busy day is 2025-03-14; 2025-03-13 has a little; every
// other day is empty.
//
// Parts (the buy-price map {ecran: 1800, nappe: 0, écouteur: 300}):
//   1 "Ecran" 1500 and 2 "ECRAN " 1800 share the key ecran; 3 "Nappe" at
//   -20 alone gives nappe 0; 4 "Batterie" 900 is deleted; 5 "  " 100 has no
//   name; 6 "ÉCOUTEUR" 300 is folded to écouteur.
// Goods: 1 at 10000; 2 at 7000, deleted.
//
// 2025-03-14:
//   repair payments  2000 (" 2025-03-14 09:12") + 1500 = 3500; 700 dated
//                    "14/03/2025" is on no day, 900 is deleted
//   cash sales       5000 + 12000 + 20000 + 600 + 900 = 38500 (the 8000
//                    credit line and the deleted 4000 line left out)
//   sales cogs       3000 (recorded) + 3000 (credit line, " part " 1 x2)
//                    + 0 (recorded 0 beside a priced good) + 14000 (deleted
//                    good 2 x2) + 0 (no source kind) + 0 (missing good) = 20000
//   cash in          1000 + 300 = 1300 (2500 in " موردين " and a deleted 50
//                    left out)
//   cash out         4000 + 3000 + 2000 + 5000 + 1200 + 800 + 700 = 16700
//                    (a deleted 600 left out)
//   payroll out      4000 (live salary payment) + 1200 (linked by a salary
//                    and a supplier payment) = 5200; 3000's salary payment
//                    is deleted
//   supplier out     2000 ("مورد", no link) + 5000 (live supplier payment)
//                    = 7000; 700's supplier payment is deleted
//   repairs parts    0 (stored 0) + 3600 ("Ecran x2#15 | Colle x1") + 2500
//                    (stored) + 300 ("Nappe x3 | ÉCOUTEUR x1") = 6400; the
//                    cancelled and the deleted repair count nothing
//   income 43300, cogs 26400, other 4500, expenses 36100, net 7200
// 2025-03-13:
//   repair payments 400; cash out 1000 (payroll) + 500 ("موردين"); repairs
//   parts 600 ("Écouteur X2")
//   income 400, cogs 600, other 0, expenses 1600, net -1200

#include <gtest/gtest.h>

#include <chrono>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace::dashboard_testing {

inline constexpr const char* kBusyDay = "2025-03-14";
inline constexpr const char* kQuietDay = "2025-03-13";

inline void fill_day_money_shop(tolvane::testing::Workspace& workspace) {
    workspace.exec(
        "INSERT INTO parts (id, name, buy_price, deleted_at) VALUES "
        "(1, 'Ecran', 1500, ''), (2, 'ECRAN ', 1800, ''), (3, 'Nappe', -20, ''), "
        "(4, 'Batterie', 900, '2025-03-01T10:00:00+01:00'), (5, '  ', 100, ''), "
        "(6, 'ÉCOUTEUR', 300, '')");
    workspace.exec(
        "INSERT INTO goods (id, product_name, brand, model, category, status, date, buy_price, "
        "deleted_at) VALUES "
        "(1, 'Phone', 'B', 'M', 'هاتف', 'متوفر', '2025-01-01', 10000, ''), "
        "(2, 'Tablet', 'B', 'M', 'هاتف', 'متوفر', '2025-01-01', 7000, '2025-03-02')");
    workspace.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, parts_used, "
        "parts_cost_dzd, deleted_at) VALUES "
        "(1, 'c', '0', 'd', 'i', '1000', 'تم الإصلاح', '2025-03-14', 'Ecran x2#15', 0, ''), "
        "(2, 'c', '0', 'd', 'i', '1000', 'قيد الانتظار', '2025-03-14 11:00', "
        "'Ecran x2#15 | Colle x1', -1, ''), "
        "(3, 'c', '0', 'd', 'i', '1000', ' تم الإلغاء ', '2025-03-14', 'Ecran x1', -1, ''), "
        "(4, 'c', '0', 'd', 'i', '1000', 'تم التسليم', '2025-03-14', '-', 2500, ''), "
        "(5, 'c', '0', 'd', 'i', '1000', 'تم التسليم', '2025-03-14', '-', 999, "
        "'2025-03-14T09:00:00+01:00'), "
        "(6, 'c', '0', 'd', 'i', '1000', 'تم الإصلاح', '2025-03-13', 'Écouteur X2', -1, ''), "
        "(7, 'c', '0', 'd', 'i', '1000', 'تم الإصلاح', '2025-03-14', 'Nappe x3 | ÉCOUTEUR x1', -1, "
        "'')");
    workspace.exec(
        "INSERT INTO employees (id, name, pay_type) VALUES (1, 'Amine', 'monthly'), "
        "(2, 'Sara', 'daily')");
    workspace.exec(
        "INSERT INTO repair_payments (repair_id, amount, date, deleted_at) VALUES "
        "(1, 2000, ' 2025-03-14 09:12', ''), (2, 1500, '2025-03-14', ''), "
        "(3, 700, '14/03/2025', ''), (4, 900, '2025-03-14', '2025-03-14T12:00:00+01:00'), "
        "(5, 400, '2025-03-13', '')");
    workspace.exec(
        "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit, "
        "cogs_dzd, source_kind, source_id, deleted_at) VALUES "
        "('a', 1, 5000, 5000, '2025-03-14', 0, 3000, 'good', 1, ''), "
        "('b', 2, 4000, 8000, '2025-03-14 10:00', 1, -1, ' part ', 1, ''), "
        "('c', 1, 12000, 12000, '2025-03-14', 0, 0, 'good', 1, ''), "
        "('d', 2, 10000, 20000, '2025-03-14', 0, -1, 'good', 2, ''), "
        "('e', 3, 200, 600, '2025-03-14', 0, -1, '', 1, ''), "
        "('f', 1, 900, 900, '2025-03-14', 0, -1, 'good', 99, ''), "
        "('g', 1, 4000, 4000, '2025-03-14', 0, 1000, 'good', 1, '2025-03-14T18:00:00+01:00')");
    workspace.exec(
        "INSERT INTO manual_cash (id, entry_type, label, amount, date, category, deleted_at) "
        "VALUES "
        "(1, 'دخول', 'l', 1000, '2025-03-14', 'أخرى', ''), "
        "(2, 'دخول', 'l', 2500, '2025-03-14', ' موردين ', ''), "
        "(3, ' دخول ', 'l', 300, '2025-03-14 08:00', '', ''), "
        "(4, 'خروج', 'l', 4000, '2025-03-14', 'رواتب', ''), "
        "(5, 'خروج', 'l', 3000, '2025-03-14', 'رواتب', ''), "
        "(6, 'خروج', 'l', 2000, '2025-03-14', 'مورد', ''), "
        "(7, ' خروج', 'l', 5000, '2025-03-14', '', ''), "
        "(8, 'خروج', 'l', 1200, '2025-03-14', '', ''), "
        "(9, 'خروج', 'l', 800, '2025-03-14', 'كهرباء', ''), "
        "(10, 'خروج', 'l', 600, '2025-03-14', 'كهرباء', '2025-03-14T19:00:00+01:00'), "
        "(11, 'خروج', 'l', 700, '2025-03-14', '', ''), "
        "(12, 'دخول', 'l', 50, '2025-03-14', '', '2025-03-14T19:00:00+01:00'), "
        "(13, 'خروج', 'l', 1000, '2025-03-13', 'رواتب', ''), "
        "(14, 'خروج', 'l', 500, '2025-03-13', 'موردين', '')");
    workspace.exec(
        "INSERT INTO employee_salary_payments (employee_id, amount, paid_at, manual_cash_id, "
        "deleted_at) VALUES "
        "(1, 4000, '2025-03-01', 4, ''), (1, 3000, '2025-03-14', 5, '2025-03-14T20:00:00+01:00'), "
        "(1, 1200, '2025-03-14', 8, ''), (1, 1000, '2025-03-13', 13, '')");
    workspace.exec(
        "INSERT INTO supplier_debt_payments (supplier_id, amount, paid_at, manual_cash_id, "
        "deleted_at) VALUES "
        "(1, 5000, '2025-03-14', 7, ''), (1, 1200, '2025-03-14', 8, ''), "
        "(1, 700, '2025-03-14', 11, '2025-03-14T20:00:00+01:00')");
}

// A workspace holding that shop, at a fixed clock (2025-03-16, CET-1).
class DayMoneyTest : public tolvane::testing::WorkspaceTest {
  protected:
    DayMoneyTest() { fill_day_money_shop(workspace_); }

    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 3 / 16} +
                               std::chrono::hours{9}};
};

}  // namespace tolvane::workspace::dashboard_testing
