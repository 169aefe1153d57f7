// The repairs screen's counters and income figures on a pinned clock: with
// empty filters (the shop's whole takings), with filters (the matching
// repairs' payments only), the week and ready-today edges, the chunked
// payment sums, the late count and a read failure.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/json.h"
#include "workspace/repairs/repair_stats.h"

#include "support/scoped_time_zone.h"
#include "support/shared_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using namespace std::chrono;

// Today is 2024-06-10 in a zone one hour ahead of UTC.
class RepairStatsTest : public testing::WorkspaceTest {
  protected:
    // POSIX zone strings give the offset west of Greenwich, so CET-1 is UTC+1. The zone is
    // declared before the clock and is therefore set first and restored last.
    testing::ScopedTimeZone zone_{"CET-1"};
    // 11:00 UTC reads as 12:00 on 2024-06-10 in this zone, far enough from midnight that a slip of
    // an hour would not change the day. The edges are tested through the dates in the rows
    // instead.
    clock::ScopedClock pinned_{sys_days{year{2024} / 6 / 10} + hours{11}};

    // The rows sit on the edges of the counters. The week runs from 2024-06-04 to 2024-06-10, so
    // repairs 1, 2, 3, 4 and 9 are in it, while 5 is a day too old, 6 lies in the future and 7 has
    // no readable date. Repair 3 is ready today through its own date, as its status time is empty.
    // Repair 9 is ready today through its status time, despite the leading blank and an earlier
    // date. Repair 2 became ready yesterday.
    void SetUp() override {
        workspace_.exec(
            "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, employee, "
            "status_changed_at) VALUES "
            "(1, 'Amine', '0550', 'A51', 'x', '2500', 'قيد الانتظار', '2024-06-10', 'Karim', ''),"
            "(2, 'Sofia', '0661', 'iPhone', 'x', '4000', 'تم الإصلاح', '2024-06-05', 'Karim', "
            "'2024-06-09T15:00:00+01:00'),"
            "(3, 'Yacine', '0770', 'Redmi', 'x', '1500', 'تم الإصلاح ', '2024-06-10T08:00:00', '', "
            "''),"
            "(4, 'Lina', '0550', 'S20', 'x', '3000', 'تم التسليم', '2024-06-04', '', ''),"
            "(5, 'Omar', '0550', 'Nokia', 'x', '100', 'تم الإلغاء', '2024-06-03', '', ''),"
            "(6, 'Amina', '0699', 'Huawei', 'x', '100', 'قيد الانتظار', '2024-06-12', '', ''),"
            "(7, 'Rachid', '0550', 'Oppo', 'x', '100', 'قيد الانتظار', 'inconnu', '', ''),"
            "(8, 'Supprimé', '0550', 'Galaxy', 'x', '100', 'قيد الانتظار', '2024-06-10', '', ''),"
            "(9, 'Walid', '0550', 'Honor', 'x', '100', 'تم الإصلاح', '2024-06-08', '', "
            "' 2024-06-10T09:00:00+01:00');"
            "UPDATE repairs SET deleted_at = '2024-06-10T10:00:00+01:00' WHERE id = 8;"
            "INSERT INTO repair_payments (repair_id, amount, date, deleted_at) VALUES "
            "(1, 1000, '2024-06-10', ''), (8, 500, ' 2024-06-10T09:30:00', ''),"
            "(2, 200, '2024-06-09', ''), (1, 9999, '2024-06-10', '2024-06-10T11:00:00+01:00'),"
            "(3, 7, '2024-06-08', '');");
        workspace_.exec(testing::kCashDayRowsSql);
    }

    // A gtest ASSERT needs a function that returns void, so a failed read is thrown here. gtest
    // then reports the exception with the command's message as the failure of the running test.
    RepairStats stats(RepairListFiltersDto filters) {
        auto got = repair_stats(workspace_.db(), std::move(filters));
        if (!got) throw std::runtime_error(got.error().message);
        return *got;
    }
};

// The arguments go into the aggregate by position. Five counters of the same type stand side by
// side, so reordering the members of RepairStats would still compile and silently shift the
// expected figures.
RepairStats figures(std::int64_t total, std::int64_t week, std::int64_t processing,
                    std::int64_t ready, std::int64_t ready_today, double today, double yesterday) {
    return RepairStats{total, week, processing, ready, ready_today, today, yesterday};
}

// Comparing the JSON text instead of the struct needs no equality operator, and a mismatch prints
// the figures under their key names.
std::string show(const RepairStats& s) { return json::write(to_json(s)); }

TEST_F(RepairStatsTest, countersFollowTheFiltersAndIncomeOnlyWhenOneIsSet) {
    struct Case {
        std::string label;
        RepairListFiltersDto filters;
        RepairStats expected;
    };
    // Starts from a default filter and lets the lambda change it, so that a case spells out just
    // the fields it is about.
    const auto f = [](auto set) {
        RepairListFiltersDto out;
        set(out);
        return out;
    };
    // Takings of today: payments 1000 + 500 (of a deleted repair), cash
    // sales 3000, cash in 400; of yesterday 200 + 100 + 30.
    const RepairStats whole_shop = figures(8, 5, 3, 3, 2, 4900, 330);
    // Setting a filter has two effects: the counters narrow to the matching repairs, and the
    // income drops the sales and cash rows. Today then falls from 4900 to at most 1000, because
    // the 500 belongs to deleted repair 8, which no filter matches. A minimum price of letters
    // narrows nothing but still counts as set, hence 8 repairs with 1000 and 200. The status
    // filter compares the stored text as it is, so repair 3 with its trailing blank is left out,
    // although the ready counter includes it. Unpaid leaves out cancelled repair 5.
    const Case cases[] = {
        {"no filter", {}, whole_shop},
        {"status all and blank texts", f([](auto& x) {
             // The word for "all" and blank texts count as no filter, even with a space or a tab
             // around them. If one of them were taken as set, the income would shrink to the
             // repairs' payments.
             x.status = "الكل";
             x.advanced_status = " الكل";
             x.search = "  ";
             x.employee = "\t";
         }),
         whole_shop},
        {"a filter that matches nothing", f([](auto& x) { x.search = "zzz"; }),
         figures(0, 0, 0, 0, 0, 0, 0)},
        {"one employee", f([](auto& x) { x.employee = "Karim"; }),
         figures(2, 2, 1, 1, 0, 1000, 200)},
        {"a price of letters is a filter", f([](auto& x) { x.min_price = "abc"; }),
         figures(8, 5, 3, 3, 2, 1000, 200)},
        // iPhone (2), Nokia (5, cancelled), Oppo (7, undated) and Honor (9).
        {"a device", f([](auto& x) { x.device = "O"; }), figures(4, 2, 1, 2, 1, 0, 200)},
        {"an issue every repair has", f([](auto& x) { x.issue = "X"; }),
         figures(8, 5, 3, 3, 2, 1000, 200)},
        {"repaired only", f([](auto& x) { x.status = "تم الإصلاح"; }),
         figures(2, 2, 0, 2, 1, 0, 200)},
        {"unpaid", f([](auto& x) { x.unpaid_only = true; }), figures(7, 5, 3, 3, 2, 1000, 200)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(stats(c.filters)), show(c.expected)) << c.label;
    }
}

TEST_F(RepairStatsTest, anEmptyShopStillShowsItsTakings) {
    // Income without a filter does not go through the live repairs: their payments were received
    // and stay in the takings after the repairs are deleted. The counters drop to 0 while 4900 and
    // 330 stand.
    workspace_.exec("UPDATE repairs SET deleted_at = 'x'");
    EXPECT_EQ(show(stats({})), show(figures(0, 0, 0, 0, 0, 4900, 330)));
}

TEST_F(RepairStatsTest, writesEveryKeyInItsOrder) {
    // Pins the key names and their order as well as the number format: counters are written as
    // integers, while an income of zero keeps its decimal point as 0.0.
    EXPECT_EQ(show(figures(8, 5, 3, 3, 2, 4900.5, 0)),
              R"({"repairStatTotal":8,"repairStatWeek":5,"repairProcessing":3,)"
              R"("repairReadyTotal":3,"repairReadyToday":2,"todayIncomeDzd":4900.5,)"
              R"("yesterdayIncomeDzd":0.0})");
}

TEST_F(RepairStatsTest, incomeOfManyRepairsAddsEveryChunk) {
    std::string repairs =
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, employee) "
        "VALUES ";
    std::string payments = "INSERT INTO repair_payments (repair_id, amount, date) VALUES ";
    std::vector<std::int64_t> ids;
    // The ids start at 100 to stay clear of the fixture's 1 to 9. With a payment of 2 on each
    // repair, every id lost between two chunks would lower the expected 2402 by 2.
    for (int i = 0; i < 1201; ++i) {
        const std::string id = std::to_string(100 + i);
        if (i > 0) {
            repairs += ",";
            payments += ",";
        }
        repairs += "(" + id + ", 'c', 'p', 'd', 'i', '1', 'قيد الانتظار', '2024-01-01', 'Bulk')";
        payments += "(" + id + ", 2, '2024-06-10')";
        ids.push_back(100 + i);
    }
    workspace_.exec(repairs);
    workspace_.exec(payments);
    RepairListFiltersDto bulk;
    bulk.employee = "Bulk";
    // The repairs date from January, so the week counter stays 0 while all 1201 are waiting. The
    // fixture's own payments of today stay out because their repairs have another employee.
    EXPECT_EQ(show(stats(bulk)), show(figures(1201, 0, 1201, 0, 0, 2402, 0)));

    auto sum = repair_payments_day_total_for_ids(workspace_.db(), ids, "2024-06-10");
    ASSERT_TRUE(sum);
    EXPECT_EQ(*sum, 2402);
    // An empty id list is a sum of 0 and not a failure, which is what a filter without matches
    // relies on for its income.
    auto none = repair_payments_day_total_for_ids(workspace_.db(), {}, "2024-06-10");
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, 0);
}

TEST_F(RepairStatsTest, daySumsLeaveOutWhatIsNotTakings) {
    struct Case {
        std::string label;
        db::DbResult<double> (*sum)(db::Connection&, std::string_view);
        std::string day;
        double expected;
    };
    // Today's 1500 is 1000 plus the 500 of deleted repair 8, whose date carries a leading blank
    // and a time of day. The withdrawn payment of 9999 stays out. A day without rows has to give 0
    // and not a NULL that fails the read.
    const Case cases[] = {
        {"payments today", &repair_payments_day_total, "2024-06-10", 1500},
        {"payments yesterday", &repair_payments_day_total, "2024-06-09", 200},
        {"a day without payments", &repair_payments_day_total, "2024-06-01", 0},
    };
    for (const Case& c : cases) {
        auto got = c.sum(workspace_.db(), c.day);
        ASSERT_TRUE(got) << c.label;
        EXPECT_EQ(*got, c.expected) << c.label;
    }
}

TEST_F(RepairStatsTest, lateCountSkipsDeletedAndFinishedRepairs) {
    // A repair is late when its date plus the estimated days falls before today. Repair 20 is due
    // on 2024-06-01 + 3 = 2024-06-04, and 22 on 2024-06-07 + 3 = 2024-06-10, which is today and
    // not yet late. The largest 64-bit duration in 25 must not wrap round into a past date. The
    // fixture adds nothing, as none of its live waiting repairs is dated before today.
    workspace_.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, "
        "estimated_duration_days) VALUES "
        "(20, 'a', 'b', 'c', 'd', '1', 'قيد الانتظار', '2024-06-01', 3),"
        "(21, 'a', 'b', 'c', 'd', '1', ' تم الإصلاح', '2024-06-01', 3),"
        "(22, 'a', 'b', 'c', 'd', '1', 'قيد الانتظار', '  2024-06-07T10:00', 3),"
        "(23, 'a', 'b', 'c', 'd', '1', 'قيد الانتظار', '2024-06-06', 3),"
        "(24, 'a', 'b', 'c', 'd', '1', 'قيد الانتظار', '2024-05-01', 1),"
        "(25, 'a', 'b', 'c', 'd', '1', 'قيد الانتظار', '2024-05-01', 9223372036854775807);"
        "UPDATE repairs SET deleted_at = 'x' WHERE id = 24;");
    // Late: 20 (due on the 4th) and 23 (due yesterday). Not late: 21
    // (repaired), 22 (due today), 24 (deleted), 25 (due beyond any date).
    auto late = repairs_late_count(workspace_.db());
    ASSERT_TRUE(late);
    EXPECT_EQ(*late, 2);

    RepairListFiltersDto late_filter;
    // No row stores this status: it is worked out from the dates. Filtering by it must therefore
    // find the same two repairs as the count above.
    late_filter.status = "متأخر";
    EXPECT_EQ(stats(late_filter).repair_stat_total, 2);
}

TEST_F(RepairStatsTest, aBadRowFailsTheFiguresWhateverTheFilters) {
    // The schema forbids NULL texts; a table rebuilt without its checks
    // holds what an older file may carry.
    workspace_.exec(
        "PRAGMA foreign_keys = OFF;"
        "CREATE TABLE repairs_loose AS SELECT * FROM repairs;"
        "DROP TABLE repair_payments; DROP TABLE repairs;"
        "ALTER TABLE repairs_loose RENAME TO repairs;");
    struct Case {
        std::string label;
        std::string bad_row;
        RepairListFiltersDto filters;
        std::string message;
    };
    // The search matches repair 1 alone, so the second case breaks a row outside its result. The
    // figures must still fail, since the row is read in full before it is filtered.
    RepairListFiltersDto search;
    search.search = "amine";
    const Case cases[] = {
        {"a client no filter reads",
         "UPDATE repairs SET client = NULL WHERE id = 4",
         {},
         "Invalid column type Null at index: 1, name: client"},
        {"an issue the search never reads", "UPDATE repairs SET issue = X'02' WHERE id = 6", search,
         "Invalid column type Blob at index: 4, name: issue"},
        {"a price the counters never read",
         "UPDATE repairs SET price = NULL WHERE id = 9",
         {},
         "Invalid column type Null at index: 8, name: price"},
    };
    for (const Case& c : cases) {
        // The savepoint undoes the broken row, so that each case fails on its own column. ROLLBACK
        // TO keeps the savepoint open, which is why a RELEASE follows. Both run before the
        // assertions, because an ASSERT that leaves the test early would otherwise leave it open.
        workspace_.exec("SAVEPOINT bad_row");
        workspace_.exec(c.bad_row);
        auto got = repair_stats(workspace_.db(), c.filters);
        workspace_.exec("ROLLBACK TO bad_row; RELEASE bad_row");
        ASSERT_FALSE(got) << c.label;
        EXPECT_EQ(got.error().message, c.message) << c.label;
    }
}

TEST_F(RepairStatsTest, aReadFailureIsTheCommandsFailure) {
    workspace_.exec("DROP TABLE sales_register");
    // Without a filter the takings include the sales, so the lost table fails the whole command,
    // and SQLite's own message comes through unchanged. No partly filled figures are returned.
    auto got = repair_stats(workspace_.db(), {});
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "no such table: sales_register");
    // With a filter set the sales are never read.
    RepairListFiltersDto filters;
    filters.search = "amine";
    auto filtered = repair_stats(workspace_.db(), filters);
    ASSERT_TRUE(filtered) << filtered.error().message;
    EXPECT_EQ(filtered->repair_stat_total, 1);
}

}  // namespace
}  // namespace tolvane::workspace
