/*
 * Checks how a page's payload becomes the typed parameters of a command body, and how the body's
 * result or refusal becomes the reply text. Small bodies that echo their input are bound to a
 * command name and a list of parameter keys, and kRows gathers them into one table. call() sends a
 * payload through that table with a fake application and splits the reply into a status and a
 * text, which the tests compare word for word. One test reads the argument mask of rows without
 * dispatching, and another changes the data folder to see when the workspace connection is opened.
 */
#include "app/glue.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dispatcher.h"
#include "common/try.h"
#include "db/connection.h"
#include "support/fake_app_handle.h"
#include "support/scoped_env.h"
#include "support/workspace_fixture.h"

namespace tolvane::app {

// A record parameter. The Record specialisation below tells the decoder its fields, and to_json
// writes it back, so a payment can go in as an argument and come out in a reply.
struct Payment {
    std::string method;
    double amount = 0;
};

enum class EntityKind { Good, Part };

// The key order here shows in the reply text that the tests compare, as does the type of amount:
// being a double, 12 is written as 12.0.
json::Value to_json(const Payment& p) {
    return json::Object{{"method", p.method}, {"amount", p.amount}};
}

}  // namespace tolvane::app

namespace tolvane::decode {
template <>
struct Record<app::Payment> {
    // This name is shown to the page in decode errors, as in "expected struct Payment".
    static constexpr std::string_view name = "Payment";
    // The tuple's order gives the positions when a record arrives as an array: ["cash",10] sets
    // method to "cash" and amount to 10. An object is matched by the key names instead, and a key
    // that is absent is reported by name, as in "missing field `amount`".
    static constexpr auto fields = std::make_tuple(field("method", &app::Payment::method),
                                                   field("amount", &app::Payment::amount));
};
template <>
struct Words<app::EntityKind> {
    // Spellings are matched to kinds here, and the refusal of an unknown word lists them in this
    // order: "expected `good` or `part`". The word may also come as the key of a map, so
    // {"part":null} decodes to Part.
    static constexpr std::array<std::pair<std::string_view, app::EntityKind>, 2> all{
        {{"good", app::EntityKind::Good}, {"part", app::EntityKind::Part}}};
};
}  // namespace tolvane::decode

namespace tolvane::app {
namespace {

// Bodies shaped like the program's commands; each answers with what it was
// given, so a test sees exactly what the glue decoded.
Result<json::Value, CommandError> directory_search(shell::AppHandle&, std::string query,
                                                   std::int64_t limit) {
    return json::Value(json::Object{{"query", query}, {"limit", limit}});
}
// The marker text makes an empty optional visible. A missing key, a null and a payload that is not
// an object all reach the body as an empty optional.
Result<json::Value, CommandError> external_dir_set(shell::AppHandle&,
                                                   std::optional<std::string> dir) {
    return dir ? json::Value(*dir) : json::Value("<absent>");
}
Result<std::string, CommandError> status_only(shell::AppHandle&) { return std::string("ok"); }
// Takes no application handle, so its one key sits at position 0 of the key list.
Result<bool, CommandError> update_check(bool force) { return force; }
Result<json::Value, CommandError> test_connection(std::string host, std::uint16_t port) {
    return json::Value(json::Object{{"host", host}, {"port", static_cast<int>(port)}});
}
// The account is added to the amount so that one number proves both were decoded: account 2 with
// amount 10 replies 12.0.
Result<Payment, CommandError> pay(shell::AppHandle&, std::int64_t account, std::string pin,
                                  Payment payment) {
    // This refusal comes from the body, after decoding has succeeded, so its text carries no
    // "invalid args" head.
    if (pin != "1234") return CommandError{"PIN incorrect."};
    payment.amount += static_cast<double>(account);
    return payment;
}
// Replies with the count, so [0,255,7] gives 3. The unnamed string still needs its place in the
// row's key list, where it is called fileName.
Result<std::size_t, CommandError> save_bytes(shell::AppHandle&, std::vector<std::uint8_t> bytes,
                                             std::string) {
    return bytes.size();
}
// A json::Value parameter takes whatever is under its key, null included, yet the key itself must
// be present. The optional session may be left out and is echoed as null.
Result<json::Value, CommandError> forward(std::string cmd, json::Value args,
                                          std::optional<std::string> session) {
    return json::Value(json::Object{{"cmd", cmd},
                                    {"args", args},
                                    {"session", session ? json::Value(*session) : json::Value()}});
}
Result<std::string, CommandError> pdf_remove(shell::AppHandle&, EntityKind kind, std::int64_t) {
    return std::string(kind == EntityKind::Good ? "good" : "part");
}
// Passes the optional through untouched, which shows that a null argument comes back as a null
// reply.
Result<std::optional<Payment>, CommandError> validate(shell::AppHandle&,
                                                      std::optional<Payment> payment) {
    return payment;
}
// A status without a value is answered with null.
Status<CommandError> remove(shell::AppHandle&, std::int64_t) { return Unit{}; }
// The division gives infinity, which JSON cannot write as a number; the reply expected for it is
// null.
Result<double, CommandError> not_finite(shell::AppHandle&) { return 1.0 / 0.0; }
Result<std::string, CommandError> window_label(shell::AppHandle&, CallingWindow window) {
    return window.window->label();
}
// Refuses a blank name before it asks for the workspace; then counts the
// suppliers on the connection, asking twice to see that it is one.
Result<std::int64_t, CommandError> count_named(db::WorkspaceConnection workspace,
                                               std::string name) {
    if (name.empty()) return refusal("Le nom est requis.");
    TV_TRY(opened, lift(workspace.open()));
    // The second open must yield the very same connection as the first. A different one ends in
    // the "second connection" refusal below, which would fail the cases that expect a count.
    TV_TRY(again, lift(workspace.open()));
    if (again != opened) return refusal("second connection");
    db::Connection& connection = *opened;
    TV_TRY(stmt, lift(connection.prepare("SELECT count(*) FROM suppliers")));
    TV_TRY(row, lift(stmt.step()));
    if (!row) return refusal("no row");
    return lift(stmt.column_int64(0));
}

// Each key list has one word per body parameter, in parameter order. Parameters the glue supplies
// itself (app, window, db) need a word too, although it is not looked up in the payload; leaving
// one out would shift the keys after it onto the wrong parameters.
const std::array kRows{
    command<&directory_search>("customers_directory_search", "app query limit", kStationBound,
                               kAnyPage),
    command<&external_dir_set>("backup_external_dir_set", "app dirPath", kStationBound, kAnyPage),
    command<&status_only>("workspace_backup_status", "app", kStationBound, kAnyPage),
    command<&update_check>("app_update_check", "force", kStationBound, kAnyPage),
    command<&test_connection>("network_test_connection", "serverHost serverPort", kStationBound,
                              kAnyPage),
    command<&pay>("dashboard_account_save", "app operatorAccountId operatorPin payload",
                  kStationBound, kAnyPage),
    command<&save_bytes>("save_pdf_bytes_to_downloads", "app bytes fileName", kStationBound,
                         kAnyPage),
    command<&forward>("lan_client_invoke", "cmd args session", kStationBound, kAnyPage),
    command<&pdf_remove>("inventory_receipt_doc_pdf_remove", "app kind id", kStationBound,
                         kAnyPage),
    command<&validate>("inventory_receipt_validate", "app payment", kStationBound, kAnyPage),
    command<&remove>("debt_delete", "app id", kStationBound, kAnyPage),
    command<&not_finite>("repair_stats", "app", kStationBound, kAnyPage),
    command<&window_label>("open_dashboard_window", "app window", kStationBound, kAnyPage),
    command<&count_named>("supplier_upsert", "db name", kForwardedWrite, kAnyPage),
};

// A reply with its status word taken off: text is the JSON of a result when ok is true, otherwise
// the error message.
struct Reply {
    bool ok;
    std::string text;
};

// Runs one command from start to reply. The window argument is the label of the calling window;
// std::nullopt makes a call that comes from no window.
Reply call(const std::string& name, shell::Payload payload,
           std::optional<std::string> window = std::string("dashboard")) {
    // Built on the first call and shared by the later ones. The result is dereferenced unchecked,
    // so kRows must be a list that builds.
    static const CommandTable table = *CommandTable::build({kRows});
    testing::FakeAppHandle app;
    shell::WindowOptions dashboard;
    // Matches the default window argument, so a body that takes its calling window finds one under
    // that label.
    dashboard.label = "dashboard";
    (void)app.create_window(dashboard);
    testing::TestCall t(name, std::move(payload), std::move(window));
    // True is expected for refused arguments as well: a refusal is an answer to the call, not a
    // command left unhandled.
    EXPECT_TRUE(invoke_dispatch(table, app, t.call)) << name;
    const std::string reply = t.reply();
    // rfind with position 0 tests for a prefix only. "ok 3" becomes true with "3"; the error
    // branch cuts four characters instead of three.
    if (reply.rfind("ok ", 0) == 0) return {true, reply.substr(3)};
    if (reply.rfind("err ", 0) == 0) return {false, reply.substr(4)};
    ADD_FAILURE() << name << ": " << reply;
    return {false, reply};
}

// Text that does not parse fails the test but still yields a null payload, so the remaining cases
// run.
shell::Payload J(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : json::Value();
}

// The head shared by the argument errors. For key limit it gives "invalid args `limit` for command
// `customers_directory_search`: ", and the reason follows.
std::string prefix(std::string_view key, std::string_view command) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}

// Only the signature matters: the mask test builds a row from it to cover a body that takes the
// connection directly. It has no entry in kRows.
Result<std::int64_t, CommandError> count_on(db::Connection&, std::int64_t page) { return page; }

// Which keys a page sends: the argument object's, never what the glue hands
// the body (the application, the calling window, the workspace connection).
TEST(Glue, RowMarksTheKeysReadFromTheArgumentObject) {
    struct Case {
        CommandRow row;
        std::uint32_t mask;
    };
    // Bit n of the mask stands for parameter n, counted from 0, and is set when that parameter is
    // read from the payload. With "app query limit", app leaves bit 0 clear while query and limit
    // set bits 1 and 2, which gives 0b110. Without an app parameter, force is bit 0.
    const Case cases[] = {
        {command<&directory_search>("customers_directory_search", "app query limit", kForwardedRead,
                                    kAnyPage),
         0b110u},
        {command<&update_check>("app_update_check", "force", kStationBound, kAnyPage), 0b1u},
        {command<&status_only>("workspace_backup_status", "app", kForwardedRead, kAnyPage), 0u},
        {command<&window_label>("open_dashboard_window", "app window", kStationBound, kAnyPage),
         0u},
        {command<&count_on>("audit_log_list_page", "db page", kForwardedUnserved, kAnyPage), 0b10u},
        {command<&count_named>("supplier_upsert", "db name", kForwardedWrite, kAnyPage), 0b10u},
        {command<&pay>("dashboard_account_save", "app operatorAccountId operatorPin payload",
                       kForwardedWrite, kAnyPage),
         0b1110u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.row.argument_mask, c.mask) << c.row.name;
        // Holds for station-bound and forwarded rows alike: none of these calls asks for another
        // thread.
        EXPECT_EQ(c.row.runs_on, RunsOn::ui_thread) << c.row.name;
    }
}

TEST(Glue, ArgumentKindsAndTheirMessages) {
    struct Case {
        std::string command;
        // Kept as text and parsed per case, because 5 against 5.0 or a key given twice are
        // differences of spelling.
        std::string payload;
        bool ok;
        std::string reply;
    };
    const std::string search = "customers_directory_search";
    const std::string save = "dashboard_account_save";
    const std::string dir = "backup_external_dir_set";
    const std::string conn = "network_test_connection";
    // Numbers are decoded strictly: 5.0 is refused for an integer though it is whole, while
    // 9223372036854775808, 65536 and 256 each lie one above the largest i64, u16 and u8 and are an
    // invalid value, not an invalid type. Keys are matched by exact case, unknown keys are ignored
    // and the last of two equal keys wins. A payload that is not an object counts as having no
    // keys.
    const Case cases[] = {
        {search, R"({"query":"ali","limit":5,"other":[1]})", true, R"({"query":"ali","limit":5})"},
        {search, R"({"query":" ali ","limit":5})", true, R"({"query":" ali ","limit":5})"},
        {search, R"({"query":"a"})", false,
         prefix("limit", search) + "command " + search + " missing required key limit"},
        {search, R"({"query":"a","limit":true})", false,
         prefix("limit", search) + "invalid type: boolean `true`, expected i64"},
        {search, R"({"query":"a","limit":2.5})", false,
         prefix("limit", search) + "invalid type: floating point `2.5`, expected i64"},
        {search, R"({"query":"a","limit":"5"})", false,
         prefix("limit", search) + "invalid type: string \"5\", expected i64"},
        {search, R"({"query":"a","limit":5.0})", false,
         prefix("limit", search) + "invalid type: floating point `5.0`, expected i64"},
        {search, R"({"query":"a","limit":9223372036854775808})", false,
         prefix("limit", search) + "invalid value: integer `9223372036854775808`, expected i64"},
        {search, R"({"query":null,"limit":1})", false,
         prefix("query", search) + "invalid type: null, expected a string"},
        {search, R"({"Query":"a","limit":1})", false,
         prefix("query", search) + "command " + search + " missing required key query"},
        {search, R"([ "a", 1 ])", false,
         prefix("query", search) + "command " + search + " missing required key query"},
        {search, R"({"query":"a","limit":1,"limit":2})", true, R"({"query":"a","limit":2})"},
        {dir, R"({})", true, R"("<absent>")"},
        {dir, R"({"dirPath":null})", true, R"("<absent>")"},
        {dir, R"("not an object")", true, R"("<absent>")"},
        {dir, R"({"dirPath":"/media/usb"})", true, R"("/media/usb")"},
        {dir, R"({"dirPath":3})", false,
         prefix("dirPath", dir) + "invalid type: integer `3`, expected a string"},
        {"workspace_backup_status", R"({"anything":[]})", true, R"("ok")"},
        {"workspace_backup_status", R"(null)", true, R"("ok")"},
        {"app_update_check", R"({})", false,
         prefix("force", "app_update_check") +
             "command app_update_check missing required key force"},
        {"app_update_check", R"({"force":1})", false,
         prefix("force", "app_update_check") + "invalid type: integer `1`, expected a boolean"},
        {"app_update_check", R"({"force":true})", true, "true"},
        {conn, R"({"serverHost":"10.0.0.2","serverPort":65536})", false,
         prefix("serverPort", conn) + "invalid value: integer `65536`, expected u16"},
        {conn, R"({"serverHost":"10.0.0.2","serverPort":9842})", true,
         R"({"host":"10.0.0.2","port":9842})"},
        // Only the first bad argument in parameter order is reported.
        {save, R"({"operatorAccountId":"1","operatorPin":"x"})", false,
         prefix("operatorAccountId", save) + "invalid type: string \"1\", expected i64"},
        {save, R"({"operatorAccountId":1,"operatorPin":"1234","payload":[]})", false,
         prefix("payload", save) + "invalid length 0, expected struct Payment with 2 elements"},
        {save, R"({"operatorAccountId":1,"operatorPin":"1234","payload":5})", false,
         prefix("payload", save) + "invalid type: integer `5`, expected struct Payment"},
        {save, R"({"operatorAccountId":1,"operatorPin":"1234","payload":{"method":"cash"}})", false,
         prefix("payload", save) + "missing field `amount`"},
        {save, R"({"operatorAccountId":2,"operatorPin":"1234","payload":["cash",10]})", true,
         R"({"method":"cash","amount":12.0})"},
        // A body's own message reaches the page unchanged.
        {save, R"({"operatorAccountId":2,"operatorPin":"0000","payload":["cash",10]})", false,
         "PIN incorrect."},
        {"save_pdf_bytes_to_downloads", R"({"bytes":[0,255,7],"fileName":"a.pdf"})", true, "3"},
        {"save_pdf_bytes_to_downloads", R"({"bytes":[1,256],"fileName":"a.pdf"})", false,
         prefix("bytes", "save_pdf_bytes_to_downloads") +
             "invalid value: integer `256`, expected u8"},
        {"lan_client_invoke", R"({"cmd":"debt_delete","args":null})", true,
         R"({"cmd":"debt_delete","args":null,"session":null})"},
        {"lan_client_invoke", R"({"cmd":"x"})", false,
         prefix("args", "lan_client_invoke") +
             "command lan_client_invoke missing required key args"},
        {"inventory_receipt_doc_pdf_remove", R"({"kind":{"part":null},"id":1})", true, R"("part")"},
        {"inventory_receipt_doc_pdf_remove", R"({"kind":"service","id":1})", false,
         prefix("kind", "inventory_receipt_doc_pdf_remove") +
             "unknown variant `service`, expected `good` or `part`"},
        {"inventory_receipt_doc_pdf_remove", R"({"kind":7,"id":1})", false,
         prefix("kind", "inventory_receipt_doc_pdf_remove") +
             "invalid type: integer `7`, expected string or map"},
        {"inventory_receipt_validate", R"({"payment":null})", true, "null"},
        {"inventory_receipt_validate", R"({"payment":"cash"})", false,
         prefix("payment", "inventory_receipt_validate") +
             "invalid type: string \"cash\", expected struct Payment"},
        {"debt_delete", R"({"id":4,"extra":true})", true, "null"},
        {"repair_stats", R"({})", true, "null"},
    };
    for (const auto& c : cases) {
        Reply r = call(c.command, J(c.payload));
        EXPECT_EQ(r.ok, c.ok) << c.command << " " << c.payload << " -> " << r.text;
        EXPECT_EQ(r.text, c.reply) << c.command << " " << c.payload;
    }
}

TEST(Glue, RawBytesPayload) {
    const shell::Bytes raw{1, 2, 3};
    // A command without keyed arguments answers; one with keys refuses at
    // its first key.
    EXPECT_EQ(call("workspace_backup_status", raw).text, R"("ok")");
    // The first key read is query, as app is not looked up. Its message differs from the
    // missing-key one, so the page can tell a wrong payload form from a forgotten argument.
    Reply r = call("customers_directory_search", raw);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, prefix("query", "customers_directory_search") +
                          "command customers_directory_search expected a value for key query "
                          "but the IPC call used a bytes payload");
    // Optional kinds refuse a bytes payload too.
    EXPECT_FALSE(call("backup_external_dir_set", raw).ok);
}

// The connection on demand is opened only when the body asks for it: a
// body that refuses first gives its refusal whatever the data folder is,
// and does not even create the data folder; a body that asks replies with
// the opening's failure text, or works on the real workspace.
TEST(Glue, WorkspaceConnectionOpensWhenTheBodyAsks) {
    // Three states of the data folder: one where opening works, one with no workspace in it, and
    // one where the folder cannot be made at all.
    enum class Place { migrated_workspace, folder_without_workspace, data_home_is_a_file };
    struct Case {
        Place place;
        std::string name;
        bool ok;
        // Empty: the failure text of `open_workspace_connection` there.
        std::string reply;
    };
    const Case cases[] = {
        {Place::migrated_workspace, "", false, "Le nom est requis."},
        {Place::migrated_workspace, "Alpha", true, "0"},
        {Place::folder_without_workspace, "", false, "Le nom est requis."},
        {Place::folder_without_workspace, "Alpha", false, ""},
        {Place::data_home_is_a_file, "", false, "Le nom est requis."},
        {Place::data_home_is_a_file, "Alpha", false, ""},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(static_cast<int>(c.place)) + " '" + c.name + "'";
        std::optional<testing::Workspace> workspace;
        std::optional<testing::DataFolder> folder;
        // These three live for one case only. data_home is declared last and so destroyed first,
        // before the folder that holds the file it names.
        std::optional<testing::ScopedEnv> data_home;
        if (c.place == Place::migrated_workspace) {
            workspace.emplace();
        } else {
            folder.emplace();
        }
        if (c.place == Place::data_home_is_a_file) {
            // With XDG_DATA_HOME naming a regular file, no folder can be created beneath it, so
            // the opening has to fail.
            const std::filesystem::path file = folder->root() / "a-file";
            std::ofstream(file) << "not a folder";
            data_home.emplace(
                std::initializer_list<testing::ScopedEnv::Entry>{{"XDG_DATA_HOME", file.string()}});
        }
        const Reply r = call("supplier_upsert", json::Value(json::Object{{"name", c.name}}));
        // An empty name is refused before the opening, so no data folder may appear. With "Alpha"
        // the attempt fails too, but it leaves the folder behind.
        if (c.place == Place::folder_without_workspace) {
            EXPECT_EQ(std::filesystem::exists(folder->data_dir()), !c.name.empty()) << label;
        }
        std::string expected = c.reply;
        // Asks the real opening for its message in the same surroundings. It has to come after the
        // folder check above, because this opening would create the folder itself.
        if (expected.empty()) {
            auto opened = db::open_workspace_connection();
            ASSERT_FALSE(opened.ok()) << label;
            expected = opened.error().message;
        }
        EXPECT_EQ(r.ok, c.ok) << label << " -> " << r.text;
        EXPECT_EQ(r.text, expected) << label;
    }
}

TEST(Glue, CallingWindow) {
    EXPECT_EQ(call("open_dashboard_window", J("{}")).text, R"("dashboard")");
    // A call without a window is refused with the bare text, without the "invalid args" head that
    // a bad key gets.
    Reply outside = call("open_dashboard_window", J("{}"), std::nullopt);
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(outside.text, "current webview is not a WebviewWindow");
}

}  // namespace
}  // namespace tolvane::app
