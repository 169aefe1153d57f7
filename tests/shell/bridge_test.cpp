/*
 * Sends calls through a Bridge that holds the program's real permission table and reads the
 * outcome as text, "ok" with JSON or "err" with a message. A call first has to pass the table;
 * then a "plugin:group|operation" key goes to the plug-ins of that group, and another name goes to
 * the command handler. When nobody takes it, the reply is "not found". Recording doubles show how
 * far each call got, so the tests can tell a refusal from a call that was admitted but not
 * handled.
 */
#include "shell/bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_app_handle.h"
#include "shell/app_context.h"

namespace tolvane::shell {
namespace {

using testing::FakeAppHandle;
using testing::json_of;
using testing::TestCall;

// One table is shared by all tests in this file. The scope test depends on that: it compares a
// pointer the bridge passed on with one fetched here, and two separately built tables would not
// match. After a failed build the table is an empty one.
std::shared_ptr<const CommandPermissionTable> program_permissions() {
    static const auto table = [] {
        auto c = app_context_build();
        EXPECT_TRUE(c) << (c ? "" : c.error().message);
        return c ? c->permissions : std::make_shared<const CommandPermissionTable>();
    }();
    return table;
}

// The window name fills both of the first two fields. Passing false for local is enough to have a
// command refused that the same window may otherwise call.
CallOrigin from(const std::string& window, bool local = true) { return {window, window, local}; }

// A plug-in that notes what reached it and takes the operations it is given.
class NotingPlugin : public Plugin {
  public:
    NotingPlugin(std::string group, std::vector<std::string> takes)
        : group_(std::move(group)), takes_(std::move(takes)) {}
    std::string_view name() const override { return group_; }
    bool handle(AppHandle&, std::string_view op, CommandCall& call,
                const PermissionScope* scope) override {
        // Noted before the decision, so an operation that is declined still shows up in seen.
        // Returning false leaves the call unanswered, which lets the bridge ask the next plug-in
        // or report that nothing was found.
        seen.push_back(std::string(op));
        scopes.push_back(scope);
        for (const auto& t : takes_) {
            if (t == op) {
                call.resolver->resolve("\"" + group_ + " took " + std::string(op) + "\"");
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> seen;
    std::vector<const PermissionScope*> scopes;

  private:
    std::string group_;
    std::vector<std::string> takes_;
};

struct HandlerLog {
    std::vector<std::string> names;
};

// The returned handler keeps a reference to the log, so the log must outlive the bridge. It notes
// each call, then takes only repair_list_page and echoes its arguments; other names are declined
// without an answer.
CommandHandler answering_handler(HandlerLog& log) {
    return [&log](AppHandle&, CommandCall& call) {
        log.names.push_back(call.name + " from " + call.window_label.value_or("?"));
        if (call.name != "repair_list_page") return false;
        call.resolver->resolve(json::write(std::get<json::Value>(call.payload)));
        return true;
    };
}

TEST(Bridge, refusalReachesTheReplyAndNothingRuns) {
    HandlerLog log;
    auto window = std::make_shared<NotingPlugin>("window", std::vector<std::string>{"show"});
    Bridge bridge(program_permissions(), answering_handler(log), {window});
    FakeAppHandle app;
    struct Case {
        const char* key;
        const char* window;
        bool local;
    };
    // The cases fail for different reasons: a window without the grant, an origin that is not
    // local, a command that is not granted, names that do not exist, and plug-in operations
    // refused to the calling window.
    const Case cases[] = {
        {"repair_list_page", "other", true},
        {"repair_list_page", "dashboard", false},
        {"inventory_receipt_doc_pdf_open", "dashboard", true},
        {"no_such_command", "main", true},
        {"plugin:window|maximize", "sales-pos-window", true},
        {"plugin:window|frobnicate", "dashboard", true},
        {"plugin:webview|internal_toggle_devtools", "main", true},
    };
    for (const Case& c : cases) {
        TestCall t(c.key, json_of("{}"), c.window);
        bridge.invoke(app, t.call, from(c.window, c.local));
        // The text is the same for an unknown name and a forbidden one, so the reply does not
        // reveal which it was.
        EXPECT_EQ(t.reply(), "err Command " + std::string(c.key) + " not allowed by ACL");
    }
    EXPECT_TRUE(log.names.empty());
    // A plug-in for the "window" group is registered, so an empty record shows that the refusal
    // came before the call was passed on.
    EXPECT_TRUE(window->seen.empty());
}

TEST(Bridge, admittedCommandsGoToTheHandler) {
    HandlerLog log;
    Bridge bridge(program_permissions(), answering_handler(log), {});
    FakeAppHandle app;
    // The numbered label is admitted, whereas the window "other" in the refusal test is not.
    TestCall t("repair_list_page", json_of(R"({"page":2})"), "pdf-export-17");
    bridge.invoke(app, t.call, from("pdf-export-17"));
    EXPECT_EQ(t.reply(), R"(ok {"page":2})");
    ASSERT_EQ(log.names.size(), 1u);
    EXPECT_EQ(log.names[0], "repair_list_page from pdf-export-17");
}

TEST(Bridge, aNameNobodyHandlesIsNotFound) {
    HandlerLog log;
    Bridge with_handler(program_permissions(), answering_handler(log), {});
    // A bridge may be built without a command handler; an admitted command then ends the same way
    // as one the handler declines.
    Bridge without_handler(program_permissions(), nullptr, {});
    FakeAppHandle app;
    for (Bridge* bridge : {&with_handler, &without_handler}) {
        TestCall t("repair_stats", json_of("{}"));
        bridge->invoke(app, t.call, from("dashboard"));
        EXPECT_EQ(t.reply(), "err Command repair_stats not found");
    }
    // Two calls but one entry, because only the first bridge has a handler to write it.
    EXPECT_EQ(log.names.size(), 1u);
}

TEST(Bridge, pluginKeysGoToTheirGroupWithItsScope) {
    auto opener = std::make_shared<NotingPlugin>("opener", std::vector<std::string>{"open_url"});
    auto window = std::make_shared<NotingPlugin>("window", std::vector<std::string>{"show"});
    HandlerLog log;
    // The opener comes second in the list, so the call has to find it by group name and not by
    // position.
    Bridge bridge(program_permissions(), answering_handler(log), {window, opener});
    FakeAppHandle app;

    TestCall open("plugin:opener|open_url", json_of(R"({"url":"https://x"})"));
    bridge.invoke(app, open.call, from("dashboard"));
    EXPECT_EQ(open.reply(), R"(ok "opener took open_url")");
    ASSERT_EQ(opener->scopes.size(), 1u);
    EXPECT_EQ(opener->scopes[0], program_permissions()->group_scope("opener"));
    EXPECT_NE(opener->scopes[0], nullptr);

    TestCall show("plugin:window|show", json_of("{}"), "main");
    bridge.invoke(app, show.call, from("main"));
    EXPECT_EQ(show.reply(), R"(ok "window took show")");
    // A group without a scope gets a null pointer, so a plug-in must be ready for one.
    EXPECT_EQ(window->scopes.back(), nullptr);
    EXPECT_TRUE(log.names.empty()) << "plug-in keys never reach the command handler";
}

TEST(Bridge, anOperationNoPluginTakesIsNotFound) {
    auto window = std::make_shared<NotingPlugin>("window", std::vector<std::string>{"show"});
    Bridge bridge(program_permissions(), nullptr, {window});
    FakeAppHandle app;
    // Both keys pass the table and then fail in different places: the window plug-in is asked and
    // declines, while no plug-in is registered for dialog.
    for (const char* key : {"plugin:window|scale_factor", "plugin:dialog|message"}) {
        TestCall t(key, json_of("{}"));
        bridge.invoke(app, t.call, from("dashboard"));
        EXPECT_EQ(t.reply(), "err Command " + std::string(key) + " not found");
    }
    EXPECT_EQ(window->seen, std::vector<std::string>{"scale_factor"});
}

TEST(Bridge, pluginsSharingAGroupAreAskedInTurn) {
    auto common = std::make_shared<NotingPlugin>("window", std::vector<std::string>{"show"});
    auto extra =
        std::make_shared<NotingPlugin>("window", std::vector<std::string>{"start_dragging"});
    // Order matters here: common is asked first and declines start_dragging, which then reaches
    // extra. It takes show itself, so extra never sees that call and ends with a single entry.
    Bridge bridge(program_permissions(), nullptr, {common, extra});
    FakeAppHandle app;
    TestCall drag("plugin:window|start_dragging", json_of("{}"), "main");
    bridge.invoke(app, drag.call, from("main"));
    EXPECT_EQ(drag.reply(), R"(ok "window took start_dragging")");
    TestCall show("plugin:window|show", json_of("{}"), "main");
    bridge.invoke(app, show.call, from("main"));
    EXPECT_EQ(show.reply(), R"(ok "window took show")");
    EXPECT_EQ(extra->seen, std::vector<std::string>{"start_dragging"});
}

TEST(Bridge, everyCallGetsExactlyOneReply) {
    struct Case {
        const char* what;
        CommandHandler handler;
        const char* reply;
    };
    const Case cases[] = {
        {"answers twice",
         [](AppHandle&, CommandCall& c) {
             c.resolver->resolve("1");
             // The first answer stands and this one is dropped without an error.
             c.resolver->reject("late");
             return true;
         },
         "ok 1"},
        {"answers, then declines",
         [](AppHandle&, CommandCall& c) {
             c.resolver->resolve("2");
             // Declining after an answer must not add a "not found" reply on top of it.
             return false;
         },
         "ok 2"},
        {"throws",
         [](AppHandle&, CommandCall&) -> bool { throw std::runtime_error("disk on fire"); },
         "err disk on fire"},
    };
    FakeAppHandle app;
    for (const Case& c : cases) {
        Bridge bridge(program_permissions(), c.handler, {});
        TestCall t("repair_list_page", json_of("{}"));
        bridge.invoke(app, t.call, from("dashboard"));
        EXPECT_EQ(t.reply(), c.reply) << c.what;
    }
}

TEST(Bridge, aHandlerMayAnswerLaterFromATask) {
    Bridge bridge(
        program_permissions(),
        [](AppHandle& app, CommandCall& call) {
            // The job runs after invoke() has returned, so it holds its own copy of the resolver
            // pointer; a reference to call could dangle by then. Returning true once the job is
            // accepted tells the bridge that an answer will follow.
            auto resolver = call.resolver;
            return app.spawn_background([resolver] { resolver->resolve("\"done\""); }).ok();
        },
        {});
    FakeAppHandle app;
    // Keeps the job queued until run_jobs(), so the state before the answer can be observed.
    app.hold_jobs = true;
    TestCall t("export_print_html_to_pdf", json_of("{}"));
    bridge.invoke(app, t.call, from("dashboard"));
    EXPECT_EQ(t.reply(), "0 replies");
    EXPECT_EQ(app.run_jobs(), 1);
    EXPECT_EQ(t.reply(), R"(ok "done")");
}

}  // namespace
}  // namespace tolvane::shell
