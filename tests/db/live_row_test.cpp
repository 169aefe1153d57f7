#include "db/live_row.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/workspace_fixture.h"

using tolvane::testing::Workspace;

namespace tolvane::db {
namespace {

// The details of the query plan of `sql`, one step a line.
std::string query_plan(Connection& connection, const std::string& sql) {
    auto stmt = connection.prepare("EXPLAIN QUERY PLAN " + sql);
    if (!stmt) return "prepare failed: " + sql_error_text(stmt.error());
    std::string plan;
    while (true) {
        auto row = stmt->step();
        if (!row) return "step failed: " + sql_error_text(row.error());
        if (!*row) return plan;
        auto detail = stmt->column_text(3);
        plan += detail ? *detail : "?";
        plan += "\n";
    }
}

// The planner takes a partial index only for a statement whose condition
// holds the index's own condition: each form of the live-row condition
// reaches the schema's index of live rows, and a statement without it does
// not.
TEST(LiveRow, everyFormReachesTheSchemasPartialIndexOfLiveRows) {
    Workspace ws;
    struct Case {
        std::string sql;
        std::string_view index;
        bool uses_index;
    };
    const Case cases[] = {
        {"SELECT id FROM goods WHERE " TV_LIVE_ROW " ORDER BY id DESC", "idx_goods_alive_id", true},
        {"SELECT g.id FROM goods g WHERE " TV_LIVE_ROW_OF(g) " ORDER BY g.id DESC",
         "idx_goods_alive_id", true},
        {"SELECT s.id FROM suppliers s WHERE " + live_row_of("s.") + " ORDER BY s.id DESC",
         "idx_suppliers_alive_id", true},
        {"SELECT id FROM parts WHERE " + live_row_of("") + " ORDER BY id DESC",
         "idx_parts_alive_id", true},
        {"SELECT id FROM goods ORDER BY id DESC", "idx_goods_alive_id", false},
        {"SELECT id FROM goods WHERE COALESCE(deleted_at, '') = '2024-01-01' ORDER BY id DESC",
         "idx_goods_alive_id", false},
    };
    for (const Case& c : cases) {
        const std::string plan = query_plan(ws.db(), c.sql);
        EXPECT_EQ(plan.find(c.index) != std::string::npos, c.uses_index) << c.sql << "\n" << plan;
    }
}

}  // namespace
}  // namespace tolvane::db
