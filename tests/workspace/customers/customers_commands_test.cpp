// The customers' slice of the command table: each row's keys, LAN class
// and right, the replies through the glue with its wording of argument
// failures, and what is refused before the workspace is opened.

#include "workspace/customers/customers_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "db/connection.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Runs one row of the customers slice on JSON arguments and returns its reply as text, starting
// with "ok " or "err ".
std::string call_customers_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(customers_commands(), name, args);
}

// Each expected row lists the command, its argument keys separated by spaces, its class and its
// right. The key db is part of the list although the calls in the tests below leave it out.
TEST(CustomersCommands, rowsStateTheirKeysClassAndRight) {
    const testing::ExpectedRow expected[] = {
        {"customers_list_page", "db filters page pageSize", app::kForwardedRead, "customers:view"},
        {"customers_stats", "db filters", app::kForwardedRead, "customers:view"},
        {"customer_history", "db groupId customerPhone customerName", app::kForwardedRead,
         "customers:view"},
        {"customer_ensure", "db name phone", app::kForwardedWrite, "none"},
        {"customers_directory_search", "db query limit", app::kForwardedRead, "none"},
        {"customers_simple_list_page", "db filters page pageSize", app::kForwardedRead, "none"},
        {"customer_update_aggregate", "db groupId previousPhone previousName name phone",
         app::kForwardedWrite, "customers:edit"},
    };
    testing::expect_slice_rows(customers_commands(), expected);
}

TEST(CustomersCommands, repliesThroughTheGlue) {
    // One workspace serves all the cases, which therefore depend on their order: the first
    // registers the customer that the later ones list, search and rename.
    testing::Workspace workspace;
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The list identifies a customer by phone ("0550"), while customer_ensure and the search reply
    // with the numeric register id. A search limit of 0 still returns a row. After the rename to
    // 0661 the search finds id 2 instead of 1, because the new phone gets a new register row.
    const Case cases[] = {
        {"customer_ensure", R"({"name":" Ali ","phone":" 0550"})",
         R"(ok {"id":1,"name":"Ali","phone":"0550"})"},
        {"customers_list_page", R"({"filters":{"sortBy":"recent"},"page":1,"pageSize":25})",
         R"(ok {"items":[{"id":"0550","name":"Ali","phone":"0550","operationsCount":0,"totalPaid":0.0,"lastVisit":")" +
             workspace.query_text("SELECT date('now')") +
             R"("}],"totalCount":1,"groupedCustomerTotal":1})"},
        {"customers_list_page", R"({"filters":{"minimumOps":2},"page":1,"pageSize":25})",
         "err invalid args `filters` for command `customers_list_page`: invalid type: integer "
         "`2`, expected a string"},
        {"customers_stats", R"({"filters":["a","b",[],"","","","","x"]})",
         "err invalid args `filters` for command `customers_stats`: invalid length 8, expected "
         "fewer elements in array"},
        {"customers_directory_search", R"({"query":"al","limit":0})",
         R"(ok [{"id":1,"name":"Ali","phone":"0550"}])"},
        {"customers_simple_list_page", R"({"filters":{"search":1},"page":1,"pageSize":40})",
         "err invalid args `filters` for command `customers_simple_list_page`: invalid type: "
         "integer `1`, expected a string"},
        {"customer_history", R"({"groupId":"x","customerPhone":"","customerName":"x"})",
         "err Historique indisponible : identifiant client sans téléphone non reconnu."},
        {"customer_update_aggregate",
         R"({"groupId":"0550","previousPhone":"0550","previousName":"Ali","name":"Ali B","phone":"0661"})",
         "ok null"},
        {"customers_directory_search", R"({"query":"ali","limit":5})",
         R"(ok [{"id":2,"name":"Ali B","phone":"0661"}])"},
    };
    // The failures sit between successful calls on purpose of order only: none of them may change
    // the rows that the next case reads.
    for (const Case& c : cases) {
        EXPECT_EQ(call_customers_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

TEST(CustomersCommands, blankNamesAreRefusedBeforeTheWorkspaceIsOpened) {
    // A data folder without a workspace makes every attempt to open one fail, so the error shows
    // how far a call got.
    testing::DataFolder empty;
    auto opened = db::open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    // The message is taken from a real failed opening, so the test does not depend on its wording.
    const std::string no_workspace = "err " + opened.error().message;
    EXPECT_EQ(call_customers_row("customer_ensure", R"({"name":" ","phone":"0550"})"),
              "err Nom et téléphone requis.");
    // The same command with both values filled in passes the argument check and fails at the
    // opening, which shows that the refusal above came first.
    EXPECT_EQ(call_customers_row("customer_ensure", R"({"name":"Ali","phone":"0550"})"),
              no_workspace);
    // A phone of one space is enough for the refusal; the empty group and previous values are not
    // what is reported.
    EXPECT_EQ(call_customers_row(
                  "customer_update_aggregate",
                  R"({"groupId":"","previousPhone":"","previousName":"","name":"A","phone":" "})"),
              "err Nom et téléphone requis.");
    // An empty query is not an argument failure: the call goes on to open the workspace.
    EXPECT_EQ(call_customers_row("customers_directory_search", R"({"query":"","limit":5})"),
              no_workspace);
}

}  // namespace
}  // namespace tolvane::workspace
