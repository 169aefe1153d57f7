/*
 * Compares a slice of command rows with a table of expectations, and runs one row, found by name,
 * on a new fake application to get its reply text.
 */
#include "support/slice_rows.h"

#include <gtest/gtest.h>

#include "support/fake_app_handle.h"

namespace tolvane::testing {

void expect_slice_rows(std::span<const app::CommandRow> rows,
                       std::span<const ExpectedRow> expected) {
    // A size mismatch ends the check here, because the loop indexes both spans with one counter.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].keys, expected[i].keys) << expected[i].name;
        EXPECT_EQ(rows[i].traits.route, expected[i].traits.route) << expected[i].name;
        EXPECT_EQ(rows[i].traits.lan, expected[i].traits.lan) << expected[i].name;
        EXPECT_EQ(app::right_word(rows[i].right), expected[i].right) << expected[i].name;
    }
}

std::string call_slice_row(std::span<const app::CommandRow> rows, std::string_view name,
                           std::string_view args) {
    for (const app::CommandRow& row : rows) {
        if (row.name != name) continue;
        FakeAppHandle app;
        TestCall c(std::string(name), shell::Payload(json_of(args)));
        row.run(row, app, c.call);
        return c.reply();
    }
    // A miss returns text instead of throwing, so a comparison with the expected reply fails
    // showing the name.
    return "<no row " + std::string(name) + ">";
}

}  // namespace tolvane::testing
