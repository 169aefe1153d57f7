// The list and the figures of empty filters, counted in the engine, against
// the scan of the light rows that filtered views take: on a generated shop
// and on the same shop with dates, statuses and status-change days written
// every odd way, the same pages and the same figures; on a shop with one
// unreadable live row, the same failure.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/json.h"
#include "db/live_row.h"
#include "db/schema.h"
#include "support/scoped_time_zone.h"
#include "support/shop/shop.h"
#include "support/workspace_fixture.h"
#include "workspace/repairs/repair_lists.h"
#include "workspace/repairs/repair_stats.h"

namespace tolvane::workspace {
namespace {

using namespace std::chrono;

constexpr std::int64_t kMaxPage = std::numeric_limits<std::int64_t>::max();

// 3000 repairs from 2023-01-01, 90 a day: today, 2023-01-20 in a zone one
// hour ahead of UTC, has its week of 630 repairs and its repairs made ready.
class RepairEmptyFiltersTest : public testing::WorkspaceTest {
  protected:
    testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{sys_days{year{2023} / 1 / 20} + hours{11}};

    void SetUp() override {
        shop::ShopSize size = shop::kSmallShop;
        size.repairs = 3000;
        auto filled = shop::fill_shop(workspace_.db(), {.seed = 3, .size = size});
        ASSERT_TRUE(filled) << filled.error().message;
    }

    // The table rebuilt without its checks, as an older file may carry it,
    // so that any value can be stored.
    void loosen_repairs() {
        workspace_.exec(
            "PRAGMA foreign_keys = OFF;"
            "CREATE TABLE repairs_loose AS SELECT * FROM repairs;"
            "DROP TABLE repairs; ALTER TABLE repairs_loose RENAME TO repairs;");
    }

    // A list page or its failure, shown as text.
    std::string page(RepairEmptyFilters how, std::int64_t number, std::int64_t size) {
        auto listed = repair_list_page_on(workspace_.db(), {}, {}, number, size, how);
        if (!listed) return "failure: " + listed.error().message;
        std::string out = "count " + std::to_string(listed->total_count) + ":";
        for (const RepairDto& r : listed->items) {
            out += " " + std::to_string(r.id) + "/" + r.status + "/" + r.date + "/" +
                   r.parts_used + "/" + std::to_string(r.row_version);
        }
        return out;
    }

    std::string figures(RepairEmptyFilters how) {
        auto stats = repair_stats_on(workspace_.db(), {}, {}, how);
        if (!stats) return "failure: " + stats.error().message;
        return json::write(to_json(*stats));
    }

    // The damaged live rows of the test of that name, one at a time.
    void run_damage_cases(const std::string& turn);

    // Both ways agree on several pages and on the figures.
    void expect_same_answers(const std::string& label) {
        struct Window {
            std::int64_t page;
            std::int64_t size;
        };
        const Window windows[] = {{1, 25}, {3, 100}, {0, -4}, {60, 50}, {kMaxPage, 100}};
        for (const Window& w : windows) {
            EXPECT_EQ(page(RepairEmptyFilters::InEngine, w.page, w.size),
                      page(RepairEmptyFilters::Scan, w.page, w.size))
                << label << ", page " << w.page << " of " << w.size;
        }
        EXPECT_EQ(figures(RepairEmptyFilters::InEngine), figures(RepairEmptyFilters::Scan))
            << label;
    }
};

TEST_F(RepairEmptyFiltersTest, theGeneratedShopCountsAlike) {
    expect_same_answers("the generated shop");
    // The comparison has something to compare: every counter counts.
    auto stats = repair_stats(workspace_.db(), {});
    ASSERT_TRUE(stats) << stats.error().message;
    EXPECT_EQ(stats->repair_stat_total, 3000 - 3000 / 60);
    EXPECT_GT(stats->repair_stat_week, 600);
    EXPECT_GT(stats->repair_processing, 0);
    EXPECT_GT(stats->repair_ready_total, stats->repair_ready_today);
    EXPECT_GT(stats->repair_ready_today, 0);
    // A page past the last: no rows, the full count.
    EXPECT_EQ(page(RepairEmptyFilters::InEngine, 200, 25), "count 2950:");
}

TEST_F(RepairEmptyFiltersTest, oddTextsCountAsTheScanReadsThem) {
    struct Case {
        std::string label;
        std::string sql;
    };
    const Case cases[] = {
        {"dates with a time", "UPDATE repairs SET date = date || 'T09:15:00' WHERE id % 7 = 0"},
        {"dates after spaces, a tab, a no-break space",
         "UPDATE repairs SET date = '  ' || date WHERE id % 11 = 0;"
         "UPDATE repairs SET date = char(9) || date WHERE id % 13 = 0;"
         "UPDATE repairs SET date = char(160) || date || char(160) WHERE id % 17 = 0"},
        {"short, impossible, cut and empty dates",
         "UPDATE repairs SET date = '2023-1-' || (id % 28 + 1) WHERE id % 19 = 0;"
         "UPDATE repairs SET date = '2023-01-' || (20 + id % 20) WHERE id % 23 = 0;"
         "UPDATE repairs SET date = '2023-02-29' WHERE id % 29 = 0;"
         "UPDATE repairs SET date = substr(date, 1, 9) WHERE id % 31 = 0;"
         "UPDATE repairs SET date = '' WHERE id % 37 = 0;"
         "UPDATE repairs SET date = '2023-01-2 ' WHERE id % 41 = 0;"
         "UPDATE repairs SET date = '٢٠٢٣-٠١-٢٠' WHERE id % 43 = 0"},
        {"statuses with blanks around them or unknown",
         "UPDATE repairs SET status = status || ' ' WHERE id % 5 = 0;"
         "UPDATE repairs SET status = char(9) || status WHERE id % 23 = 0;"
         "UPDATE repairs SET status = char(160) || status || char(8203) WHERE id % 27 = 0;"
         "UPDATE repairs SET status = 'EN COURS' WHERE id % 29 = 0"},
        {"status-change days in odd forms",
         "UPDATE repairs SET status_changed_at = '  ' || status_changed_at WHERE id % 3 = 0;"
         "UPDATE repairs SET status_changed_at = '' WHERE id % 7 = 1;"
         "UPDATE repairs SET status_changed_at = '2023-01-20' WHERE id % 11 = 2;"
         "UPDATE repairs SET status_changed_at = char(9) || '2023-01-20' WHERE id % 13 = 3;"
         "UPDATE repairs SET status_changed_at = 'hier' WHERE id % 17 = 4"},
        {"repaired today with no change recorded",
         "UPDATE repairs SET status = 'تم الإصلاح', status_changed_at = '' "
         "WHERE date LIKE '2023-01-20%'"},
        {"more deleted rows", "UPDATE repairs SET deleted_at = ' ' WHERE id % 8 = 0;"
                              "UPDATE repairs SET deleted_at = '2023-01-20' WHERE id % 9 = 0"},
    };
    std::string all;
    for (const Case& c : cases) {
        workspace_.exec("SAVEPOINT one_case;");
        workspace_.exec(c.sql);
        expect_same_answers(c.label);
        workspace_.exec("ROLLBACK TO one_case; RELEASE one_case;");
        all += c.sql + ";";
    }
    workspace_.exec(all);
    expect_same_answers("all at once");
}

TEST_F(RepairEmptyFiltersTest, theGuardReadsTheIndexOfRefusedRows) {
    // An index lookup, not the pass over the repairs that a file without
    // the index takes.
    std::string plan;
    {
        auto stmt = workspace_.db().prepare(
            "EXPLAIN QUERY PLAN SELECT EXISTS (SELECT 1 FROM repairs WHERE " TV_LIVE_ROW
            " AND " TV_REPAIR_LIGHT_REFUSED ")");
        ASSERT_TRUE(stmt);
        while (true) {
            auto more = stmt->step();
            ASSERT_TRUE(more);
            if (!*more) break;
            auto detail = stmt->column_text(3);
            ASSERT_TRUE(detail);
            plan += *detail + "\n";
        }
    }
    EXPECT_NE(plan.find("SCAN repairs USING INDEX idx_repairs_light_refused"), std::string::npos)
        << plan;
    workspace_.exec("DROP INDEX idx_repairs_light_refused");
    EXPECT_EQ(page(RepairEmptyFilters::InEngine, 1, 25), page(RepairEmptyFilters::Scan, 1, 25));
    EXPECT_EQ(figures(RepairEmptyFilters::InEngine), figures(RepairEmptyFilters::Scan));
}

TEST_F(RepairEmptyFiltersTest, anUnreadableLiveRowFailsAsTheScanDoes) {
    loosen_repairs();
    // The loosened table has no index; the guard then reads every row.
    // Its second turn is on the table given the index of refused rows.
    for (const bool indexed : {false, true}) {
        if (indexed) workspace_.exec(db::schema::kDayIndexes);
        run_damage_cases(indexed ? "indexed" : "not indexed");
    }
}

void RepairEmptyFiltersTest::run_damage_cases(const std::string& turn) {
    struct Case {
        std::string label;
        std::string damage;
    };
    const Case cases[] = {
        // Every 60th id is deleted: none of these.
        {"a NULL client", "UPDATE repairs SET client = NULL WHERE id = 1501"},
        {"a blob issue", "UPDATE repairs SET issue = X'01' WHERE id = 2999"},
        {"a blob technician", "UPDATE repairs SET employee = X'4B' WHERE id = 7"},
        {"a blob status", "UPDATE repairs SET status = X'00' WHERE id = 100"},
        {"a NULL date", "UPDATE repairs SET date = NULL WHERE id = 2"},
        {"a blob price", "UPDATE repairs SET price = X'31' WHERE id = 2001"},
        {"a blob barcode", "UPDATE repairs SET barcode = X'17' WHERE id = 2998"},
        {"a fractional estimate", "UPDATE repairs SET estimated_duration_days = 1.5 WHERE id = 9"},
        {"a text estimate", "UPDATE repairs SET estimated_duration_days = 'abc' WHERE id = 11"},
        {"two rows, the newest reported",
         "UPDATE repairs SET phone = NULL WHERE id = 10;"
         "UPDATE repairs SET device = X'AA' WHERE id = 20"},
    };
    for (const Case& c : cases) {
        workspace_.exec("SAVEPOINT one_case;");
        workspace_.exec(c.damage);
        const std::string listed = page(RepairEmptyFilters::InEngine, 1, 25);
        EXPECT_EQ(listed.rfind("failure: Invalid column type ", 0), 0u)
            << turn << ", " << c.label << ": " << listed;
        expect_same_answers(turn + ", " + c.label);
        EXPECT_EQ(figures(RepairEmptyFilters::InEngine), listed) << turn << ", " << c.label;
        workspace_.exec("ROLLBACK TO one_case; RELEASE one_case;");
    }
}

TEST_F(RepairEmptyFiltersTest, valuesTheReaderTakesDoNotFailTheCounts) {
    loosen_repairs();
    struct Case {
        std::string label;
        std::string sql;
    };
    const Case cases[] = {
        {"a damaged row that is deleted",
         "UPDATE repairs SET client = NULL, issue = X'01', deleted_at = 'x' WHERE id = 5"},
        {"NULL technician and barcode",
         "UPDATE repairs SET employee = NULL, barcode = NULL WHERE id % 4 = 0"},
        {"NULL estimates", "UPDATE repairs SET estimated_duration_days = NULL WHERE id % 6 = 0"},
        {"NULL status-change days", "UPDATE repairs SET status_changed_at = NULL WHERE id % 3 = 0"},
        {"status-change days held as blobs and numbers",
         "UPDATE repairs SET status_changed_at = CAST(' 2023-01-20T10:00' AS BLOB) "
         "WHERE id % 5 = 0;"
         "UPDATE repairs SET status_changed_at = 20230120 WHERE id % 7 = 0"},
    };
    for (const Case& c : cases) {
        workspace_.exec("SAVEPOINT one_case;");
        workspace_.exec(c.sql);
        const std::string listed = page(RepairEmptyFilters::InEngine, 1, 25);
        EXPECT_EQ(listed.rfind("count ", 0), 0u) << c.label << ": " << listed;
        expect_same_answers(c.label);
        workspace_.exec("ROLLBACK TO one_case; RELEASE one_case;");
    }
}

}  // namespace
}  // namespace tolvane::workspace
