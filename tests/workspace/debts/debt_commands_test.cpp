// The debts' slice of the command table: each row's keys, LAN class and
// right, and calls through the glue with their replies and the argument
// failures reported before the body runs.

#include "workspace/debts/debt_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Runs the debts' command rows as a caller would, with a command name and JSON arguments, and
// compares the whole reply text, which starts with "ok" or "err". One test compares the table of
// rows itself with the expected keys, class and right. The other sends a sequence of calls to a
// single workspace, where later replies depend on what earlier calls stored.
std::string call_debts_row(std::string_view name, std::string_view args) {
    return tolvane::testing::call_slice_row(debts_commands(), name, args);
}

TEST(DebtsCommands, sliceNamesEachCommandWithItsKeysClassAndRight) {
    const tolvane::testing::ExpectedRow expected[] = {
        {"debts_list_page", "db filters page pageSize", app::kForwardedRead, "debts:view"},
        {"debts_aggregate_for_filters", "db filters", app::kForwardedRead, "debts:view"},
        {"debt_upsert", "db debt", app::kForwardedWrite, "debts:edit"},
        {"debt_delete", "db id", app::kForwardedDeleteRefused, "debts:edit"},
        {"customer_debt_pay", "db payload", app::kForwardedWrite, "debts:edit"},
        {"supplier_debt_pay", "db payload", app::kForwardedWrite, "debts:edit"},
        {"suppliers_payable_total", "db", app::kForwardedRead, "suppliers:view"},
        {"suppliers_outstanding_debts", "db", app::kForwardedRead, "suppliers:view"},
    };
    tolvane::testing::expect_slice_rows(debts_commands(), expected);
}

class DebtsCommandsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(DebtsCommandsTest, callsReadTheirRecordsAndReply) {
    // The debt as it reads back after saving: it has received id 1, its name has lost its blanks,
    // and the fields left out of the request hold empty texts or zeros.
    const std::string saved =
        R"({"id":1,"type":"مورد","name":"Zud","phone":"","amount":800.0,"dueDate":"2024-07-01",)"
        R"("status":"مفتوح","description":"","sourceRepairId":0,"creationManualCashId":0,)"
        R"("rowVersion":0})";
    struct Case {
        std::string_view name;
        std::string_view args;
        std::string reply;
    };
    // The order matters: the first call creates debt 1, the totals are read while 800 is still
    // owed, the payment then clears it, and the second delete fails because the first one
    // succeeded. Records may also come as arrays in field order, as the supplier payment does. The
    // array of three is refused with "length 4": phone may be missing, as in the first call, so
    // amount, at position 4 counted from 0, is the first required field not found.
    const Case cases[] = {
        {"debt_upsert",
         R"({"debt":{"id":0,"type":"مورد","name":" Zud ","amount":800,"dueDate":"2024-07-01","status":"مفتوح"}})",
         "ok " + saved},
        {"debts_list_page", R"({"filters":{"debtType":"مورد"},"page":1,"pageSize":25})",
         R"(ok {"items":[)" + saved + R"(],"totalCount":1})"},
        {"debts_list_page", R"({"filters":null,"page":1,"pageSize":25})",
         "err invalid args `filters` for command `debts_list_page`: invalid type: null, expected "
         "struct DebtsListFiltersDto"},
        {"debt_upsert", R"({"debt":[0,"مورد","Zud"]})",
         "err invalid args `debt` for command `debt_upsert`: invalid length 4, expected struct "
         "DebtRowDto with 11 elements"},
        {"suppliers_payable_total", "{}", "ok 800.0"},
        {"suppliers_outstanding_debts", "{}",
         R"(ok [{"supplierId":1,"name":"Zud","outstanding":800.0}])"},
        {"supplier_debt_pay", R"({"payload":[1,0,800,"2024-06-01"]})",
         R"(ok {"manualCashId":1,"amountPaid":800.0,"remainingOutstanding":0.0})"},
        {"customer_debt_pay", R"({"payload":{"debtId":1,"amount":1,"date":"d"}})",
         "err Not a customer debt"},
        {"debt_delete", R"({"id":1})", "ok null"},
        {"debt_delete", R"({"id":1})", "err Debt not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_debts_row(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace
