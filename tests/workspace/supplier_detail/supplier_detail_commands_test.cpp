// The supplier month view's row of the command table: its keys, LAN class
// and right, and calls through the glue with a month left out, null or
// refused.

#include "workspace/supplier_detail/supplier_detail_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

std::string call_supplier_detail_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(supplier_detail_commands(), name, args);
}

TEST(SupplierDetailCommands, rowStatesItsKeysClassAndRight) {
    // The middle string names the keys with blanks between them. Being named there does not make a
    // key required: month is listed, yet the calls below succeed without it.
    const tolvane::testing::ExpectedRow expected[] = {
        {"supplier_detail", "db supplierId month", app::kForwardedRead, "suppliers:view"},
    };
    tolvane::testing::expect_slice_rows(supplier_detail_commands(), expected);
}

class SupplierDetailCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(SupplierDetailCommandsTest, readsTheMonthAsOptional) {
    workspace_.exec("INSERT INTO suppliers (id, name) VALUES (1, 'Acme')");
    // The expected start stops after the name, so these cases prove that the right supplier was
    // shown and say nothing about its figures.
    const std::string shown = R"(ok {"supplier":{"id":1,"name":"Acme")";
    struct Case {
        std::string args;
        std::string reply_start;
    };
    // A null month and a missing one both succeed, but a month of another type is refused rather
    // than treated as missing. The last two refusals name the argument and the command; the two
    // before them carry only the message.
    const Case cases[] = {
        {R"({"supplierId":1,"month":"2024-03"})", shown},
        {R"({"supplierId":1,"month":null})", shown},
        {R"({"supplierId":1})", shown},
        {R"({"supplierId":1,"month":"2024/03"})", "err month must be YYYY-MM"},
        {R"({"supplierId":2,"month":"2024-03"})", "err Query returned no rows"},
        {R"({"month":"2024-03"})",
         "err invalid args `supplierId` for command `supplier_detail`: command supplier_detail "
         "missing required key supplierId"},
        {R"({"supplierId":1,"month":7})",
         "err invalid args `month` for command `supplier_detail`: invalid type: integer `7`, "
         "expected a string"},
    };
    for (const Case& c : cases) {
        // Only the start is compared. A reply shorter than the expected start yields a shorter
        // substring and so fails.
        const std::string reply = call_supplier_detail_row("supplier_detail", c.args);
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.args;
    }
    // The month comes later in the reply than the prefix reaches, so the trimmed value has to be
    // searched for in the whole text.
    EXPECT_NE(call_supplier_detail_row("supplier_detail", R"({"supplierId":1,"month":" 2024-03 "})")
                  .find(R"("month":"2024-03")"),
              std::string::npos);
}

}  // namespace
}  // namespace tolvane::workspace
