/*
 * Checks the SQL function tv_types_refused by evaluating small expressions on a workspace
 * connection. Each expression becomes a SELECT, and its integer result or its error text is turned
 * into one string, so that answers and failures fit in the same table of cases.
 */
#include "db/row_types.h"

#include <gtest/gtest.h>

#include <string>

#include "support/workspace_fixture.h"

using tolvane::testing::Workspace;

namespace tolvane::db {
namespace {

// The value of `expr` on a workspace connection, or the failure's text.
std::string value_of(Workspace& ws, const std::string& expr) {
    // The expression is pasted into the SQL as it stands, so the literals keep the SQL type they
    // are written with.
    auto stmt = ws.db().prepare("SELECT " + expr);
    if (!stmt) return "prepare: " + sql_error_text(stmt.error());
    auto row = stmt->step();
    // Errors raised by the function itself appear when the row is computed, hence the "step: "
    // prefix in the expected texts.
    if (!row) return "step: " + sql_error_text(row.error());
    auto value = stmt->column_int64(0);
    if (!value) return "read: " + sql_error_text(value.error());
    return std::to_string(*value);
}

// Each letter against each SQL type, as the strict readers take them.
TEST(RowTypes, aValueIsRefusedWhenItsTypeIsNotTheOneItsLetterNames) {
    Workspace ws;
    struct Case {
        std::string expr;
        std::string expected;
    };
    // 't' accepts text, 'n' text or NULL, 'i' integers, with no conversion: 7.0 and '7' are
    // refused for 'i', and X'' is an empty blob, not NULL. One refused value is enough for 1. A
    // letter count that differs from the value count is an error, but no letters with no values
    // gives 0.
    const Case cases[] = {
        {"tv_types_refused('t', 'x')", "0"},
        {"tv_types_refused('t', '')", "0"},
        {"tv_types_refused('t', NULL)", "1"},
        {"tv_types_refused('t', 5)", "1"},
        {"tv_types_refused('t', 5.5)", "1"},
        {"tv_types_refused('t', X'41')", "1"},
        {"tv_types_refused('n', NULL)", "0"},
        {"tv_types_refused('n', 'x')", "0"},
        {"tv_types_refused('n', X'')", "1"},
        {"tv_types_refused('n', 0)", "1"},
        {"tv_types_refused('i', 7)", "0"},
        {"tv_types_refused('i', 7.0)", "1"},
        {"tv_types_refused('i', '7')", "1"},
        {"tv_types_refused('i', NULL)", "1"},
        {"tv_types_refused('tni', 'a', NULL, 1)", "0"},
        {"tv_types_refused('tni', 'a', NULL, 'b')", "1"},
        {"tv_types_refused('tni', X'00', NULL, 1)", "1"},
        {"tv_types_refused('')", "0"},
        {"tv_types_refused('t')", "step: tv_types_refused: one kind per value"},
        {"tv_types_refused('t', 'a', 'b')", "step: tv_types_refused: one kind per value"},
        {"tv_types_refused('x', 'a')", "step: tv_types_refused: unknown kind"},
        {"tv_types_refused(NULL, 'a')", "step: tv_types_refused: the kinds are missing"},
        {"tv_types_refused()", "step: tv_types_refused: the kinds are missing"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_of(ws, c.expr), c.expected) << c.expr;
}

}  // namespace
}  // namespace tolvane::db
