// The supplier register's slice of the command table: each row's keys,
// LAN class and right, the replies through the glue with its wording of
// argument failures, and what is refused before the workspace is opened.

#include "workspace/suppliers/suppliers_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "db/connection.h"
#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Calls the supplier rows by name with raw JSON arguments and compares the whole reply string, so
// the wording of success and failure is checked together with the outcome. One test compares what
// the rows declare. The next runs a fixed sequence on one workspace, where later replies depend on
// what earlier cases stored. The last runs where no workspace can be opened, which shows the
// refusals that come before the database is needed. No call passes `db`, and none is refused for
// leaving it out.
std::string call_suppliers_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(suppliers_commands(), name, args);
}

TEST(SuppliersCommands, rowsStateTheirKeysClassAndRight) {
    // The keys are one string with spaces between them, in the order shown. Renaming or reordering
    // an argument of a row therefore means changing this text too.
    const testing::ExpectedRow expected[] = {
        {"supplier_upsert", "db supplier", app::kForwardedWrite, "suppliers:edit"},
        {"supplier_ensure", "db name phone", app::kForwardedWrite, "suppliers:edit"},
        {"supplier_delete", "db id", app::kForwardedDeleteRefused, "suppliers:edit"},
    };
    testing::expect_slice_rows(suppliers_commands(), expected);
}

TEST(SuppliersCommands, repliesThroughTheGlue) {
    testing::Workspace workspace;
    const std::string upsert = "err invalid args `supplier` for command `supplier_upsert`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The order of the cases matters. The insert gets id 1 at version 0. The array form then edits
    // id 1; it leaves out the row version, which reads as 0 and matches, and the reply carries
    // version 1. "alpha sarl" finds that same row and keeps phone 0550 over the 0661 sent. The
    // first delete succeeds, and the second no longer finds a live supplier.
    const Case cases[] = {
        {"supplier_upsert", "{}",
         "err invalid args `supplier` for command `supplier_upsert`: command supplier_upsert "
         "missing required key supplier"},
        {"supplier_upsert", R"({"supplier":[7]})",
         upsert + "invalid length 1, expected struct SupplierDto with 15 elements"},
        {"supplier_upsert", R"({"supplier":"Alpha"})",
         upsert + "invalid type: string \"Alpha\", expected struct SupplierDto"},
        {"supplier_upsert", R"({"supplier":{"id":0,"name":" Alpha ","phone":" 0550"}})",
         R"(ok {"id":1,"name":"Alpha","phone":"0550","phoneFix":"","email":"","address":"","rc":"","nif":"","ai":"","nis":"","bank":"","rib":"","notes":"","rowVersion":0,"outstanding":0.0})"},
        {"supplier_upsert", R"({"supplier":[1,"Alpha SARL","0550"]})",
         R"(ok {"id":1,"name":"Alpha SARL","phone":"0550","phoneFix":"","email":"","address":"","rc":"","nif":"","ai":"","nis":"","bank":"","rib":"","notes":"","rowVersion":1,"outstanding":0.0})"},
        {"supplier_ensure", R"({"name":"alpha sarl"})",
         "err invalid args `phone` for command `supplier_ensure`: command supplier_ensure "
         "missing required key phone"},
        {"supplier_ensure", R"({"name":"alpha sarl","phone":null})",
         "err invalid args `phone` for command `supplier_ensure`: invalid type: null, expected a "
         "string"},
        {"supplier_ensure", R"({"name":"alpha sarl","phone":"0661"})",
         R"(ok {"id":1,"name":"Alpha SARL","phone":"0550","phoneFix":"","email":"","address":"","rc":"","nif":"","ai":"","nis":"","bank":"","rib":"","notes":"","rowVersion":1,"outstanding":0.0})"},
        {"supplier_ensure", R"({"name":" ","phone":"0661"})",
         "err Le nom du fournisseur est requis."},
        {"supplier_delete", R"({"id":"1"})",
         "err invalid args `id` for command `supplier_delete`: invalid type: string \"1\", "
         "expected i64"},
        {"supplier_delete", R"({"id":1})", "ok null"},
        {"supplier_delete", R"({"id":1})", "err Fournisseur introuvable."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call_suppliers_row(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
}

TEST(SuppliersCommands, aBlankNameIsRefusedBeforeTheWorkspaceIsOpened) {
    // A folder that holds no workspace database, in contrast to the ready workspace of the test
    // above.
    testing::DataFolder empty;
    auto opened = db::open_workspace_connection();
    // The premise of the test: if a connection could be opened here, the replies below would prove
    // nothing about which check comes first.
    ASSERT_FALSE(opened.ok());
    // Taken from a real failed attempt, so the test follows the connection's own wording instead
    // of repeating it.
    const std::string no_workspace = "err " + opened.error().message;
    EXPECT_EQ(call_suppliers_row("supplier_upsert", R"({"supplier":{"id":0,"name":"\u00a0 "}})"),
              "err Le nom du fournisseur est requis.");
    EXPECT_EQ(call_suppliers_row("supplier_upsert", R"({"supplier":{"id":0,"name":"Alpha"}})"),
              no_workspace);
    // Unlike the upsert, the ensure opens the workspace before it looks at the name, so a blank
    // name gets the opening failure here and the name refusal only when a workspace exists.
    EXPECT_EQ(call_suppliers_row("supplier_ensure", R"({"name":" ","phone":""})"), no_workspace);
    EXPECT_EQ(call_suppliers_row("supplier_delete", R"({"id":1})"), no_workspace);
}

}  // namespace
}  // namespace tolvane::workspace
