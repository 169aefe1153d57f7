// The accounts' slice of the command table: each row's argument keys, the
// replies through the glue, and the order of argument errors, early
// refusals and the opening of the workspace.

#include "workspace/accounts/accounts_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "support/fake_app_handle.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "workspace/accounts/accounts.h"
#include "workspace/accounts/accounts_fixture.h"
#include "workspace/session/session.h"

using tolvane::testing::ScopedEnv;
using tolvane::testing::TempDir;

namespace tolvane::workspace {
namespace {

using namespace accounts_fixture;
using AccountsCommandsTest = AccountsWorkspace;

// The pointer is used after the loop has ended, so the rows behind accounts_commands() must live
// longer than this call. The name has to match exactly, and an unknown one gives null.
const app::CommandRow* find_row(std::string_view name) {
    for (const app::CommandRow& row : accounts_commands()) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

std::string call_accounts_row(std::string_view name, shell::Payload payload) {
    const app::CommandRow* row = find_row(name);
    // A missing row becomes a readable text, so the comparison in the test fails with the row's
    // name instead of a crash on a null pointer.
    if (row == nullptr) return "<no row " + std::string(name) + ">";
    // A new app handle for each call keeps anything recorded there from reaching the next call.
    // What does carry over between calls is the workspace and the operator state.
    testing::FakeAppHandle app;
    testing::TestCall c(std::string(name), std::move(payload));
    // The row is run through its own function pointer, as the command table would run it, so
    // argument decoding is tested together with the command. The reply comes back as one text that
    // starts with "ok " or "err ".
    row->run(*row, app, c.call);
    return c.reply();
}

std::string call_accounts_row_json(std::string_view name, std::string_view args) {
    return call_accounts_row(name, shell::Payload(testing::json_of(args)));
}

// The rows are compared by position, so their order is part of what is checked. The arity must
// equal the number of words in the keys: "db loginCode pin" goes with 3. Adding a command or an
// argument means changing this table as well.
TEST(AccountsCommands, sliceNamesEachCommandWithItsArgumentKeys) {
    struct Row {
        std::string_view name;
        std::string_view keys;
        std::size_t arity;
    };
    const Row expected[] = {
        {"dashboard_accounts_pick_list", "db", 1},
        {"dashboard_account_login", "db loginCode pin", 3},
        {"dashboard_account_logout", "sessionToken", 1},
        {"dashboard_account_change_own_pin", "db accountId currentPin newPin", 4},
        {"dashboard_accounts_admin_list", "db operatorAccountId operatorPin", 3},
        {"dashboard_account_save", "db operatorAccountId operatorPin payload", 4},
        {"dashboard_account_delete", "db operatorAccountId operatorPin targetAccountId", 4},
    };
    const auto rows = accounts_commands();
    // The sizes must agree before the loop, which uses one index for both tables and would
    // otherwise read past the end of the shorter one.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].keys, expected[i].keys) << expected[i].name;
        EXPECT_EQ(rows[i].arity, expected[i].arity) << expected[i].name;
    }
}

// Bad arguments give an "err" reply that names the command and the key. A refused login is
// different: it is an "ok" reply whose body holds ok false and a code, as for the unknown login
// "nobody". None of the cases passes db, and none is refused for it, so that key may be left out.
TEST_F(AccountsCommandsTest, rowsReadTheirArgumentsAndReply) {
    // The administrator has left the default PIN (kAdminPin), as the login
    // dialog makes him do before any administration.
    give_seeded_admin_own_pin();
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    // The id is given by the database, so the expected replies are built from it and not from a
    // fixed number.
    const std::string k = std::to_string(karim);
    struct Case {
        std::string name;
        std::string args;
        std::string reply;  // exact, or a prefix when it ends with "..."
    };
    // Errors inside the payload share this beginning and differ in what follows, such as a missing
    // field or a wrong type.
    const std::string save_prefix =
        "err invalid args `payload` for command `dashboard_account_save`: ";
    // The cases run from top to bottom on one workspace, and some depend on earlier ones. Karim's
    // PIN change to "123" is refused, so "4321" is still his current PIN when the next case
    // changes it to "8765". Nadia is expected at Karim's id plus 1, which also shows that the
    // refused saves before her used up no id. Karim is deleted near the end, after the lists that
    // need him.
    const Case cases[] = {
        {"dashboard_accounts_pick_list", R"({"ignored":true})",
         "ok [{\"id\":" + k +
             R"(,"displayName":"Karim","loginCode":"karim"},{"id":1,"displayName":"Administrateur","loginCode":"admin"}])"},
        {"dashboard_account_login", R"({"loginCode":"admin"})",
         "err invalid args `pin` for command `dashboard_account_login`: command "
         "dashboard_account_login missing required key pin"},
        {"dashboard_account_login", R"({"loginCode":"nobody","pin":"1234"})",
         R"(ok {"ok":false,"code":"UNKNOWN_LOGIN","message":"Identifiant inconnu."})"},
        {"dashboard_account_login", R"({"loginCode":"admin","pin":"2580"})",
         R"(ok {"ok":true,"code":"OK","message":"OK","accountId":1,"displayName":"Administrateur","isAdmin":true,"permissionsJson":"{}","mustChangePin":false,"sessionToken":"...)"},
        {"dashboard_account_logout", R"({})",
         "err invalid args `sessionToken` for command `dashboard_account_logout`: command "
         "dashboard_account_logout missing required key sessionToken"},
        {"dashboard_account_logout", R"({"sessionToken":5})",
         "err invalid args `sessionToken` for command `dashboard_account_logout`: invalid type: "
         "integer `5`, expected a string"},
        {"dashboard_account_logout", R"({"sessionToken":null})",
         "err invalid args `sessionToken` for command `dashboard_account_logout`: invalid type: "
         "null, expected a string"},
        {"dashboard_account_logout", R"({"sessionToken":"inconnu"})", "ok null"},
        {"dashboard_account_change_own_pin",
         R"({"accountId":)" + k + R"(,"currentPin":"4321","newPin":"123"})",
         "err Le nouveau PIN doit contenir au moins 4 caracteres."},
        {"dashboard_account_change_own_pin",
         R"({"accountId":)" + k + R"(,"currentPin":"4321","newPin":"8765"})", "ok null"},
        {"dashboard_accounts_admin_list", R"({"operatorAccountId":"1","operatorPin":"2580"})",
         "err invalid args `operatorAccountId` for command `dashboard_accounts_admin_list`: "
         "invalid type: string \"1\", expected i64"},
        {"dashboard_accounts_admin_list", R"({"operatorAccountId":1,"operatorPin":"2580"})",
         "ok [{\"id\":" + k + "..."},
        // Only the first bad argument is reported.
        {"dashboard_account_save", R"({"operatorAccountId":"1","operatorPin":"2580"})",
         "err invalid args `operatorAccountId` for command `dashboard_account_save`: invalid "
         "type: string \"1\", expected i64"},
        {"dashboard_account_save", R"({"operatorAccountId":1,"operatorPin":"2580"})",
         "err invalid args `payload` for command `dashboard_account_save`: command "
         "dashboard_account_save missing required key payload"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":{"id":0,"displayName":"N","loginCode":"n","loginCode":"m","isAdmin":false,"permissionsJson":"{}","active":true}})",
         save_prefix + "duplicate field `loginCode`"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":{"id":0,"displayName":"N","loginCode":"n","isAdmin":false,"permissionsJson":"{}"}})",
         save_prefix + "missing field `active`"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":{"id":0,"displayName":"N","loginCode":"n","pin":1234,"isAdmin":false,"permissionsJson":"{}","active":true}})",
         save_prefix + "invalid type: integer `1234`, expected a string"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":{"id":0,"displayName":"N","loginCode":"n","isAdmin":0,"permissionsJson":"{}","active":true}})",
         save_prefix + "invalid type: integer `0`, expected a boolean"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":[0,"N","n"]})",
         save_prefix + "invalid length 3, expected struct AccountUpsertPayload with 7 elements"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":[0,"N","n",null,false,"{}",true,1]})",
         save_prefix + "invalid length 8, expected fewer elements in array"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":"compte"})",
         save_prefix + "invalid type: string \"compte\", expected struct AccountUpsertPayload"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","payload":[0," Nadia ","NADIA"," 4321 ",false,"{}",true]})",
         "ok {\"id\":" + std::to_string(karim + 1) +
             R"(,"displayName":"Nadia","loginCode":"nadia","isAdmin":false,"active":true,"permissionsJson":"{}"})"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"2580","extra":1,"payload":{"id":0,"displayName":"Sara","loginCode":"sara","pin":null,"isAdmin":false,"permissionsJson":"{}","active":true,"colour":"red"}})",
         "err PIN requis pour un nouveau compte."},
        {"dashboard_account_delete",
         R"({"operatorAccountId":1,"operatorPin":"2580","targetAccountId":)" + k + "}", "ok null"},
        {"dashboard_account_delete", R"({"operatorAccountId":1,"operatorPin":"2580"})",
         "err invalid args `targetAccountId` for command `dashboard_account_delete`: command "
         "dashboard_account_delete missing required key targetAccountId"},
    };
    // A payload may be an object or an array of exactly 7 values in field order: 3 and 8 values
    // are refused with different texts. Unknown keys like "colour" are ignored, but a field given
    // twice is an error. The pin may be null or absent when decoded; the command itself then
    // refuses a new account without one. The array that saves Nadia also shows the clean-up: "
    // Nadia " loses its blanks and "NADIA" becomes "nadia".
    for (const Case& c : cases) {
        const std::string reply = call_accounts_row_json(c.name, c.args);
        // The length test keeps an expectation of only "..." from becoming an empty prefix that
        // any reply would match. Prefixes are needed where a reply holds a session token, which
        // cannot be known beforehand.
        if (c.reply.size() > 3 && c.reply.ends_with("...")) {
            // A reply shorter than the prefix is not an error for substr; it comes back whole and
            // the comparison fails as it should.
            EXPECT_EQ(reply.substr(0, c.reply.size() - 3), c.reply.substr(0, c.reply.size() - 3))
                << c.name << " " << c.args;
        } else {
            // The arguments are printed too, because many cases share one command name.
            EXPECT_EQ(reply, c.reply) << c.name << " " << c.args;
        }
    }
}

// No workspace in the data folder: a bad argument is still reported first,
// the bodies that read first fail with the opening's own message, and the
// refusals that come before any read are given without opening anything.
TEST(AccountsCommands, argumentsAndEarlyRefusalsComeBeforeTheWorkspaceIsOpened) {
    // The folder is declared before the environment, so the variable is put back before the folder
    // it points to is removed.
    TempDir tmp;
    ScopedEnv env{{"XDG_DATA_HOME", tmp.path().string()}};
    // The expected text is taken from a real failed opening, so the cases follow the message if
    // its wording changes. The assertion must come first, since there is an error to read only if
    // the opening failed.
    auto opened = db::open_workspace_connection();
    ASSERT_FALSE(opened.ok());
    const std::string no_workspace = "err " + opened.error().message;
    struct Case {
        std::string name;
        std::string args;
        std::string reply;
    };
    // The pairs show where each command first needs the workspace. Deleting account 1 as operator
    // 1 is refused by comparing the two ids, while target 2 has to be looked up and fails on
    // opening. A new PIN of three characters is refused before account 2 is searched for, and a
    // login PIN of one blank counts as missing. The admin list gives the opening's message and
    // nothing about the PIN, because a PIN cannot be checked without the accounts.
    const Case cases[] = {
        {"dashboard_accounts_pick_list", "{}", no_workspace},
        {"dashboard_accounts_admin_list", R"({"operatorAccountId":"1","operatorPin":"0000"})",
         "err invalid args `operatorAccountId` for command `dashboard_accounts_admin_list`: "
         "invalid type: string \"1\", expected i64"},
        {"dashboard_accounts_admin_list", R"({"operatorAccountId":1,"operatorPin":"0000"})",
         no_workspace},
        {"dashboard_account_save", R"({"operatorAccountId":1,"operatorPin":"0000"})",
         "err invalid args `payload` for command `dashboard_account_save`: command "
         "dashboard_account_save missing required key payload"},
        {"dashboard_account_save",
         R"({"operatorAccountId":1,"operatorPin":"0000","payload":[0,"N","n",null,false,"{}",true]})",
         no_workspace},
        {"dashboard_account_login", R"({"loginCode":"admin","pin":" "})",
         R"(ok {"ok":false,"code":"MISSING_FIELDS","message":"Identifiant et PIN requis."})"},
        {"dashboard_account_login", R"({"loginCode":"admin","pin":"0000"})", no_workspace},
        {"dashboard_account_change_own_pin",
         R"({"accountId":2,"currentPin":"4321","newPin":"123"})",
         "err Le nouveau PIN doit contenir au moins 4 caracteres."},
        {"dashboard_account_change_own_pin",
         R"({"accountId":2,"currentPin":"4321","newPin":"8765"})", no_workspace},
        {"dashboard_account_delete",
         R"({"operatorAccountId":1,"operatorPin":"0000","targetAccountId":1})",
         "err Vous ne pouvez pas supprimer votre propre compte."},
        {"dashboard_account_delete",
         R"({"operatorAccountId":1,"operatorPin":"0000","targetAccountId":2})", no_workspace},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call_accounts_row_json(c.name, c.args), c.reply) << c.name << " " << c.args;
    }
    // The failed openings must leave no database behind. A file created by one of them would let a
    // later opening find a workspace where there is none.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "com.tolvane.app" / "workspace.db"));
}

TEST_F(AccountsCommandsTest, pickListIgnoresItsPayloadAndLogoutClearsTheLocalOperator) {
    // The payload is raw bytes and not JSON, which would be an error for a row that decodes
    // arguments. The pick list replies as usual, so it does not look at its payload although its
    // keys name db.
    EXPECT_EQ(
        call_accounts_row("dashboard_accounts_pick_list", shell::Payload(shell::Bytes{1, 2, 3})),
        R"(ok [{"id":1,"displayName":"Administrateur","loginCode":"admin"}])");

    // The login is called directly because the test needs the token itself, which the row would
    // only give inside a reply text. This test leaves the administrator on the default PIN, so
    // "0000" is accepted.
    auto login = dashboard_account_login({}, "admin", "0000");
    // There are two answers to check: the outer one says that the call worked, the inner one that
    // the login was granted. Only then is there a success to take the token from.
    ASSERT_TRUE(login.ok() && login->ok());
    const std::string token = login->success->session_token;
    // Logging in also sets the station's current operator, which is the state the logout below has
    // to clear along with the session.
    EXPECT_EQ(current_actor(), "Administrateur");
    // Blanks around the token name the same session.
    EXPECT_EQ(call_accounts_row_json("dashboard_account_logout",
                                     R"({"sessionToken":"  )" + token + R"(\n"})"),
              "ok null");
    // The logout replies "ok null" for an unknown token too, so the reply alone proves nothing.
    // Only a failed validation shows that the padded token reached this session and ended it.
    EXPECT_FALSE(operator_session_validate(token).has_value());
    EXPECT_EQ(current_actor(), "");

    // A token that names no session still logs the station's operator out.
    set_local_operator("Nadia");
    EXPECT_EQ(call_accounts_row_json("dashboard_account_logout", R"({"sessionToken":""})"),
              "ok null");
    // An empty name is what current_actor gives when no operator is set. Were the logout to stop
    // early on an empty or unknown token, "Nadia" would still be here.
    EXPECT_EQ(current_actor(), "");
}

}  // namespace
}  // namespace tolvane::workspace
