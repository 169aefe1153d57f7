// The snapshot's slice of the command table: the row's keys, LAN class and
// right, the record written through the glue with its keys in order (every
// member of the argument object ignored), and a failing step's text as the
// rejection, unchanged.

#include "workspace/snapshot/snapshot_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using SnapshotCommandsTest = testing::WorkspaceTest;

TEST(SnapshotCommands, sliceNamesTheLoadWithItsKeysClassAndRight) {
    const testing::ExpectedRow expected[] = {
        {"db_workspace_load", "db", app::kForwardedRead, "none"},
    };
    testing::expect_slice_rows(snapshot_commands(), expected);
}

TEST_F(SnapshotCommandsTest, anEmptyShopIsWrittenWithItsKeysInOrder) {
    for (const char* args : {"{}", R"({"page":3,"repairs":[1]})"}) {
        const std::string reply =
            testing::call_slice_row(snapshot_commands(), "db_workspace_load", args);
        SCOPED_TRACE(args);
        EXPECT_EQ(reply.rfind(R"(ok {"repairs":[],"paymentRecords":[],"customers":[],)"
                              R"("employees":[],"sales":[],"manualCash":[],"goods":[],)"
                              R"("parts":[],"debts":[],"factures":[],"dashboardRollups":{)",
                              0),
                  0u)
            << reply;
        const std::string tail = R"(},"customersTotalCount":0,"goodsTotalCount":0,)"
                                 R"("partsTotalCount":0,"salesTotalCount":0,)"
                                 R"("manualCashTotalCount":0,"debtsTotalCount":0,)"
                                 R"("facturesTotalCount":0,"employeesTotalCount":0,)"
                                 R"("paymentRecordsTotalCount":0,"workspaceListBootstrapMax":600})";
        ASSERT_GE(reply.size(), tail.size());
        EXPECT_EQ(reply.substr(reply.size() - tail.size()), tail);
    }
}

TEST_F(SnapshotCommandsTest, aFailingStepIsTheRejectionUnchanged) {
    workspace_.exec("DROP TABLE factures");
    EXPECT_EQ(testing::call_slice_row(snapshot_commands(), "db_workspace_load", "{}"),
              "err no such table: factures");
}

}  // namespace
}  // namespace tolvane::workspace
