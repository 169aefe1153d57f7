// The debt that mirrors a repair's unpaid balance as the debts area writes
// it: the due date (with an unbounded day count), and on a real workspace
// the debt written from the repair handed over alone, with no repair row
// behind it. The rules that follow the repair's own rows are tested with
// the repairs area, which reads them (tests/workspace/repairs/).

#include "workspace/debts/repair_debt_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

constexpr std::string_view kOpen = "مفتوح";
constexpr std::string_view kPartlyPaid = "مسدد جزئيا";
constexpr std::string_view kToday = "2025-03-14";

// The planner's steps for `sql`, one a line.
std::string query_plan(db::Connection& connection, std::string_view sql) {
    auto stmt = connection.prepare("EXPLAIN QUERY PLAN " + std::string(sql));
    if (!stmt) return "prepare failed: " + db::sql_error_text(std::move(stmt).error());
    std::string plan;
    while (true) {
        auto row = stmt->step();
        if (!row) return "step failed: " + db::sql_error_text(std::move(row).error());
        if (!*row) return plan;
        auto detail = stmt->column_text(3);
        plan += detail ? *detail : "?";
        plan += "\n";
    }
}

// Each save of a repair looks its debt up: a scan of every live debt there
// would cost a shop of 80 000 debts milliseconds a repair.
TEST(RepairDebtStatements, findAndWithdrawThroughTheIndexOfRepairDebts) {
    testing::Workspace workspace;
    for (std::string_view sql : {repair_debt_lookup_sql(), repair_debts_soft_delete_sql()}) {
        const std::string plan = query_plan(workspace.db(), sql);
        EXPECT_NE(plan.find("USING INDEX idx_debts_source_repair (source_repair_id=?)"),
                  std::string::npos)
            << sql << "\n"
            << plan;
    }
}

TEST(RepairDebtDueDate, fromTheRepairDateAndItsEstimatedDays) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::string_view date;
        std::int64_t days;
        std::string_view due;
    };
    const Case cases[] = {
        {"2024-03-05 14:30", 0, "2024-04-04"},
        {"2024-03-05 14:30", 7, "2024-03-12"},
        {"2024-03-05", -3, "2024-04-04"},
        {"  2024-03-05T09:00:00+01:00", 1, "2024-03-06"},
        {"2024-02-28", 1, "2024-02-29"},
        {"2023-12-31", 1, "2024-01-01"},
        // Nothing readable: today, whatever the duration.
        {"", 7, kToday},
        {"05/03/2024", 7, kToday},
        {"2024-02-30", 7, kToday},
        {"2024-3-5", 7, kToday},
        {"٢٠٢٤-٠٣-٠٥", 7, kToday},
        // An unbounded day count stops at the calendar's last day.
        {"9999-12-01", 30, "9999-12-31"},
        {"9999-12-01", 29, "9999-12-30"},
        {"2024-03-05", 50'000'000, "9999-12-31"},
        {"2024-03-05", kMax, "9999-12-31"},
        {"0001-01-01", kMax - 1, "9999-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repair_debt_due_date(c.date, c.days, kToday), c.due) << c.date << " + " << c.days;
    }
}

class RepairDebtMirrorTest : public testing::WorkspaceTest {
  protected:
    RepairDebtMirrorTest()
        : tz_("CET-1"), pinned_(std::chrono::system_clock::from_time_t(1741944413)) {}

    std::string debt_text(std::string_view column) {
        return workspace_.query_text("SELECT " + std::string(column) +
                                     " FROM debts WHERE deleted_at = '' AND source_repair_id = 41");
    }

  private:
    testing::ScopedTimeZone tz_;
    clock::ScopedClock pinned_;
};

TEST_F(RepairDebtMirrorTest, writesTheDebtFromTheValuesHandedOverAndWithdrawsItForNone) {
    RepairDebtSource repair;
    repair.client = " Ali Ben ";
    repair.phone = " 0550 11 ";
    repair.device = " iPhone 12 ";
    repair.issue = " Écran cassé ";
    repair.price = "2 500";
    repair.date = "2024-03-05 14:30";
    repair.estimated_days = 7;
    repair.paid = 500;
    // Repair 41 has no row: the mirror reads no table of the repairs.
    auto mirrored = repair_debt_mirror(workspace_.db(), 41, repair);
    ASSERT_TRUE(mirrored.ok()) << mirrored.error().message;
    EXPECT_EQ(workspace_.row_count("repairs"), 0);
    EXPECT_EQ(debt_text("debt_type || '|' || name || '|' || phone || '|' || amount || '|' || "
                        "due_date || '|' || status || '|' || created_at"),
              "زبون|Ali Ben|0550 11|2000.0|2024-03-12|" + std::string(kPartlyPaid) + "|" +
                  std::string(kToday));
    EXPECT_EQ(debt_text("description"), "إصلاح #41 — iPhone 12 — Écran cassé");

    repair.paid = 0;
    ASSERT_TRUE(repair_debt_mirror(workspace_.db(), 41, repair).ok());
    EXPECT_EQ(debt_text("amount || '|' || status"), "2500.0|" + std::string(kOpen));
    EXPECT_EQ(workspace_.row_count("debts"), 1);

    ASSERT_TRUE(repair_debt_mirror(workspace_.db(), 41, std::nullopt).ok());
    EXPECT_EQ(workspace_.row_count("debts", "deleted_at = ''"), 0);
    EXPECT_EQ(workspace_.row_count("debts", "deleted_at LIKE '2025-03-14T10:26:53%'"), 1);
}

}  // namespace
}  // namespace tolvane::workspace
