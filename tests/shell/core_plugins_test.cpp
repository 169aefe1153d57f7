/*
 * Exercises the core plug-ins through a real Bridge with the program's table and configuration, so
 * each call passes the permission check, argument decoding and the operation itself. Tests send
 * JSON arguments from a named window through call(), compare the reply text, then inspect the fake
 * application for the effect. Most errors are pinned word for word, which makes their wording part
 * of the contract. Each test starts with fresh windows and listeners, because the framework builds
 * a new fixture for every test.
 */
#include "shell/core_plugins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/fake_app_handle.h"
#include "shell/bridge.h"
#include "support/temp_dir.h"

namespace tolvane::shell {
namespace {

using testing::FakeAppHandle;
using testing::json_of;
using testing::TestCall;

// The program's table and core groups over a fake application, as a page
// in a window reaches them.
class CorePlugins : public ::testing::Test {
  protected:
    CorePlugins() {
        auto c = app_context_build();
        EXPECT_TRUE(c) << (c ? "" : c.error().message);
        if (c) context_ = std::move(c).value();
        // The null handler leaves only plug-in keys answerable, so a reply of "ok" can only come
        // from a core plug-in.
        bridge_ =
            std::make_unique<Bridge>(context_.permissions, nullptr, core_plugins(context_.config));
        // The order of these two lines is visible to pages: get_all_windows lists main before
        // dashboard.
        app_.add_window("main");
        app_.add_window("dashboard", false);
    }

    // The caller is the dashboard unless a test names another window, and it always counts as
    // local. Arguments have to be JSON, so the byte payload test builds its call by hand.
    std::string call(const std::string& key, std::string_view args,
                     const std::string& window = "dashboard") {
        TestCall t(key, json_of(args), window);
        bridge_->invoke(app_, t.call, {window, window, true});
        return t.reply();
    }

    // Declared before the bridge and therefore destroyed after it, so the table and configuration
    // outlive the plug-ins built from them.
    AppContext context_;
    std::unique_ptr<Bridge> bridge_;
    FakeAppHandle app_;
};

TEST_F(CorePlugins, windowOperationsActOnTheNamedWindow) {
    // Caller and target differ on purpose: main acts on the dashboard here, and the dashboard acts
    // on main further down, so the label decides and not the window that asks.
    EXPECT_EQ(call("plugin:window|show", R"({"label":"dashboard"})", "main"), "ok null");
    EXPECT_TRUE(app_.fake_window("dashboard")->visible());
    EXPECT_EQ(call("plugin:window|is_visible", R"({"label":"dashboard"})", "main"), "ok true");
    EXPECT_EQ(call("plugin:window|set_focus", R"({"label":"dashboard"})", "main"), "ok null");
    EXPECT_TRUE(app_.fake_window("dashboard")->focused());
    EXPECT_EQ(call("plugin:window|hide", R"({"label":"main"})"), "ok null");
    EXPECT_FALSE(app_.fake_window("main")->visible());
    EXPECT_EQ(call("plugin:window|close", R"({"label":"main"})"), "ok null");
    // Closing is only a request at this point; the window can still be looked up afterwards.
    EXPECT_TRUE(app_.fake_window("main")->close_requested());
    EXPECT_FALSE(app_.fake_window("dashboard")->close_requested());
}

TEST_F(CorePlugins, windowOperationsWithoutALabelActOnTheCaller) {
    EXPECT_EQ(call("plugin:window|is_visible", "{}", "dashboard"), "ok false");
    // An explicit null counts as no label, just like a missing key.
    EXPECT_EQ(call("plugin:window|show", R"({"label":null})", "dashboard"), "ok null");
    EXPECT_TRUE(app_.fake_window("dashboard")->visible());
    // Not even a query may reach main, so its whole record of calls is checked.
    EXPECT_EQ(app_.fake_window("main")->calls().size(), 0u);
}

TEST_F(CorePlugins, windowOperationsReportWhatWentWrong) {
    struct Case {
        const char* key;
        const char* args;
        const char* reply;
    };
    // The replies separate three stages. frobnicate and maximize stop at the table, scale_factor
    // is admitted but no plug-in takes it, and show runs but rejects its label. A number as label
    // is an error and does not fall back to the caller as null does.
    const Case cases[] = {
        {"plugin:window|show", R"({"label":"sales-pos-window"})",
         "err window not found: sales-pos-window"},
        {"plugin:window|show", R"({"label":5})",
         "err invalid args `label` for command `show`: invalid type: integer `5`, expected a "
         "string"},
        {"plugin:window|frobnicate", "{}",
         "err Command plugin:window|frobnicate not allowed by ACL"},
        {"plugin:window|scale_factor", "{}", "err Command plugin:window|scale_factor not found"},
        {"plugin:window|maximize", "{}", "err Command plugin:window|maximize not allowed by ACL"},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.key, c.args), c.reply) << c.key << c.args;

    // Makes the next operation on the window fail; the message has to reach the page unchanged.
    app_.fake_window("main")->fail_next("the window is gone");
    EXPECT_EQ(call("plugin:window|show", R"({"label":"main"})"), "err the window is gone");
}

TEST_F(CorePlugins, listsAllWindows) {
    EXPECT_EQ(call("plugin:window|get_all_windows", "{}"), R"(ok ["main","dashboard"])");
}

TEST_F(CorePlugins, createsAWebviewWindowFromItsOptions) {
    // The width of 1280.4 checks that fractional sizes are accepted and arrive as whole numbers,
    // 1280 here.
    EXPECT_EQ(call("plugin:webview|create_webview_window",
                   R"({"label":"sales-pos-window","options":{"url":"dashboard.html?mode=pos",
                       "title":"POS","width":1280.4,"height":800,"visible":false,
                       "resizable":false}})"),
              "ok null");
    auto w = app_.fake_window("sales-pos-window");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->options().page, "dashboard.html?mode=pos");
    EXPECT_EQ(w->options().title, "POS");
    EXPECT_EQ(w->options().width, 1280);
    EXPECT_EQ(w->options().height, 800);
    EXPECT_FALSE(w->options().visible);
    EXPECT_FALSE(w->options().resizable);
    // Not among the options sent, so this is the default for windows opened by a page; the
    // configured main window has it off.
    EXPECT_TRUE(w->options().decorations);

    // The label may also sit inside the options, and a missing url gives index.html.
    EXPECT_EQ(call("plugin:webview|create_webview_window", R"({"options":{"label":"x"}})"),
              "ok null");
    EXPECT_EQ(app_.fake_window("x")->options().page, "index.html");
    // Relies on the window "x" created just above: a label already in use is refused and not
    // reused.
    EXPECT_EQ(call("plugin:webview|create_webview_window", R"({"label":"x"})"),
              "err a window with label `x` already exists");
    EXPECT_EQ(call("plugin:webview|create_webview_window", R"({"options":{}})"),
              "err command create_webview_window missing required key label");
}

TEST_F(CorePlugins, emitReachesTheBackEndListeners) {
    std::vector<std::string> heard;
    app_.listen("dashboard-ready", [&](const json::Value& p) { heard.push_back(json::write(p)); });
    app_.listen("other", [&](const json::Value&) { heard.push_back("wrong event"); });
    EXPECT_EQ(call("plugin:event|emit", R"({"event":"dashboard-ready","payload":{"n":1}})"),
              "ok null");
    // Without a payload the event is still delivered, and listeners get JSON null, the second
    // entry expected below.
    EXPECT_EQ(call("plugin:event|emit", R"({"event":"dashboard-ready"})"), "ok null");
    EXPECT_EQ(heard, (std::vector<std::string>{R"({"n":1})", "null"}));
    EXPECT_EQ(call("plugin:event|emit", "{}"),
              "err invalid args `event` for command `emit`: command emit missing required key "
              "event");
}

TEST_F(CorePlugins, listenAndUnlistenOnlyAnswer) {
    const std::string first = call("plugin:event|listen", R"({"event":"a"})");
    // Same event and same caller as before, so the ids cannot be derived from either.
    const std::string second = call("plugin:event|listen", R"({"event":"a"})");
    EXPECT_EQ(first.rfind("ok ", 0), 0u);
    EXPECT_NE(first, second) << "each listener gets its own id";
    EXPECT_EQ(call("plugin:event|unlisten", R"({"event":"a","eventId":1})"), "ok null");
    EXPECT_TRUE(app_.emitted.empty());
}

// The listener id in a reply "ok <id>".
std::int64_t listener_id(const std::string& reply) {
    EXPECT_EQ(reply.rfind("ok ", 0), 0u) << reply;
    // Skips the three characters of "ok ", so "ok 12" gives 12. Another kind of reply gives -1,
    // which also fails the callers' checks for a positive id, and std::stoll is not run on it.
    return reply.rfind("ok ", 0) == 0 ? std::stoll(reply.substr(3)) : -1;
}

// Listening for this one event changes who deals with closing: from the first registration until
// the last is removed, the window leaves close requests to its page. Registrations belong to the
// calling window, and each has its own id.
TEST_F(CorePlugins, listeningForCloseRequestsHandsThemToTheCallingPage) {
    app_.add_window("sales-pos-window", false);
    auto pos = app_.fake_window("sales-pos-window");
    auto dashboard = app_.fake_window("dashboard");
    const std::string close_args = R"({"event":"tolvane://close-requested"})";

    EXPECT_GT(listener_id(call("plugin:event|listen", R"({"event":"workspace-sales-changed"})",
                               "sales-pos-window")),
              0);
    EXPECT_FALSE(pos->page_handles_close()) << "another event takes nothing over";

    // Two registrations from one window, so that removing the first can show the takeover lasts
    // until none is left.
    const auto first = listener_id(call("plugin:event|listen", close_args, "sales-pos-window"));
    const auto second = listener_id(call("plugin:event|listen", close_args, "sales-pos-window"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(pos->page_handles_close());
    EXPECT_FALSE(dashboard->page_handles_close()) << "only the caller's window";
    // A caller without a window of its own registers nothing, and still gets an id.
    EXPECT_GT(listener_id(call("plugin:event|listen", close_args, "pdf-export-1")), 0);

    auto unlisten = [&](std::int64_t id, const std::string& window) {
        return call("plugin:event|unlisten",
                    R"({"event":"tolvane://close-requested","eventId":)" + std::to_string(id) + "}",
                    window);
    };
    EXPECT_EQ(unlisten(first, "sales-pos-window"), "ok null");
    EXPECT_TRUE(pos->page_handles_close()) << "one registration is left";
    // The id is right but the caller is not. The reply is still "ok null", so a page cannot learn
    // from it whether anything was removed.
    EXPECT_EQ(unlisten(second, "dashboard"), "ok null");
    EXPECT_TRUE(pos->page_handles_close()) << "another window cannot remove it";
    EXPECT_EQ(unlisten(second, "sales-pos-window"), "ok null");
    EXPECT_FALSE(pos->page_handles_close());

    // An id sent as a string is rejected even though its text is a number. The missing event name
    // is not what gets reported.
    EXPECT_EQ(call("plugin:event|unlisten", R"({"eventId":"7"})", "sales-pos-window"),
              "err invalid args `eventId` for command `unlisten`: invalid type: string \"7\", "
              "expected i64");
    EXPECT_TRUE(app_.emitted.empty());
}

TEST_F(CorePlugins, appReportsTheConfiguration) {
    EXPECT_EQ(call("plugin:app|name", "{}"), R"(ok "Tolvane")");
    EXPECT_EQ(call("plugin:app|version", "{}"), R"(ok "0.3.37")");
    EXPECT_EQ(call("plugin:app|shell_version", "{}"), R"(ok "0.3.37")");
    EXPECT_EQ(call("plugin:app|identifier", "{}"), R"(ok "com.tolvane.app")");
    // The table admits this operation, so the reply is "not found" and not a refusal.
    EXPECT_EQ(call("plugin:app|bundle_type", "{}"), "err Command plugin:app|bundle_type not found");
}

TEST_F(CorePlugins, pathResolvesKnownFoldersAndJoins) {
    // Pointing the data folder at a temporary directory makes AppData predictable: that directory
    // plus the application identifier.
    tolvane::testing::TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, because setenv may invalidate the pointer getenv
    // returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    EXPECT_EQ(call("plugin:path|resolve_directory", R"({"directory":"AppData"})"),
              "ok \"" + (home.path() / "com.tolvane.app").generic_string() + "\"");
    EXPECT_EQ(call("plugin:path|resolve_directory", R"({"directory":"AppData","path":"x.pdf"})"),
              "ok \"" + (home.path() / "com.tolvane.app" / "x.pdf").generic_string() + "\"");
    // Put back before the remaining checks, since the environment is shared by the whole process.
    // A variable that was not set is removed again, because setting it to an empty string would
    // not be the same state.
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }

    EXPECT_EQ(call("plugin:path|resolve_directory", R"({"directory":"Desktop"})"),
              "err unknown directory `Desktop`, expected Documents, Downloads, Temp or AppData");
    EXPECT_EQ(call("plugin:path|join", R"({"paths":["/home/u/Downloads","tolvane","a.pdf"]})"),
              R"(ok "/home/u/Downloads/tolvane/a.pdf")");
    // An absolute part discards what came before it, so "a" disappears from the result.
    EXPECT_EQ(call("plugin:path|join", R"({"paths":["a","/b"]})"), R"(ok "/b")");
    EXPECT_EQ(call("plugin:path|join", R"({"paths":"a"})"),
              "err invalid args `paths` for command `join`: invalid type: string \"a\", expected "
              "a sequence");
}

TEST_F(CorePlugins, bytePayloadsAreNoArgumentObject) {
    // Raw bytes have no keys to look up, so the error names the first argument the command wanted
    // and says which kind of payload arrived.
    TestCall t("plugin:event|emit", Bytes{1, 2, 3});
    bridge_->invoke(app_, t.call, {"dashboard", "dashboard", true});
    EXPECT_EQ(t.reply(),
              "err invalid args `event` for command `emit`: command emit expected a value for "
              "key event but the IPC call used a bytes payload");
}

}  // namespace
}  // namespace tolvane::shell
