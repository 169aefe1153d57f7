/*
 * Checks the table that decides which windows may call which commands, and the URL scopes and
 * label patterns it relies on. The first tests query the program's real table, built once and
 * shared through program_table, and fix both its answers and its exact contents. The tests of
 * check_url_scope and LabelPattern then try the matching rules case by case. The last group
 * resolves small capabilities against the made-up groups in kGroups, so each expansion rule can be
 * seen apart from the program's own grants.
 */
#include "shell/permissions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/app_context.h"

namespace tolvane::shell {
namespace {

using ::testing::ElementsAre;

// Built on first use and kept for the whole run, since the tests only read it. The shared pointer
// keeps the table alive after the context that produced it is gone. If the build fails, the
// failure counts against the test that asked first, and later callers get an empty table instead
// of a null one.
const CommandPermissionTable& program_table() {
    static const std::shared_ptr<const CommandPermissionTable> table = [] {
        auto context = app_context_build();
        if (!context) {
            ADD_FAILURE() << context.error().message;
            return std::make_shared<const CommandPermissionTable>();
        }
        return context->permissions;
    }();
    return *table;
}

// Gives the label as both the window and the webview of the call. The result is text, so a failed
// comparison prints the refusal itself and not just false.
std::string check(std::string_view key, std::string_view window, bool local = true) {
    auto r = program_table().check_command_access(
        key, CallOrigin{std::string(window), std::string(window), local});
    return r ? "ok" : r.error().message;
}

// The wording is the same whether a key is unknown, not granted, denied, or called from the wrong
// window or page, so the message does not tell a caller which rule refused it.
std::string refusal(std::string_view key) {
    return "Command " + std::string(key) + " not allowed by ACL";
}

// Records the failure and carries on with a default value, since a helper that returns a value
// cannot use the ASSERT macros.
json::Value parse_or_fail(std::string_view text) {
    auto v = json::parse(text);
    if (!v) {
        ADD_FAILURE() << v.error().message;
        return {};
    }
    return std::move(v).value();
}

// The last label is the edge case of pdf-export-*: the star also matches nothing at all.
const char* const kWindows[] = {"main", "dashboard", "sales-pos-window", "pdf-export-1712345678901",
                                "pdf-export-"};
// Near misses of the real labels: no final hyphen, different case, a shortened or lengthened name,
// a leading space, and the empty label.
const char* const kStrangers[] = {"other", "pdf-export", "Dashboard", "sales-pos",
                                  "MAIN",  "dashboard2", " main",     ""};

TEST(CommandPermissionTable, admitsGrantedKeysFromEveryProgramWindow) {
    for (const char* window : kWindows) {
        for (const char* key :
             {"repair_list_page", "dashboard_account_logout", "exit_app", "plugin:window|show",
              "plugin:event|emit", "plugin:opener|reveal_item_in_dir"}) {
            EXPECT_EQ(check(key, window), "ok") << key << " from " << window;
        }
    }
}

TEST(CommandPermissionTable, refusesEveryKeyFromOtherWindows) {
    for (const char* window : kStrangers) {
        for (const char* key : {"repair_list_page", "plugin:window|show", "plugin:event|emit"}) {
            EXPECT_EQ(check(key, window), refusal(key)) << key << " from '" << window << "'";
        }
    }
}

TEST(CommandPermissionTable, refusesCallsFromForeignPages) {
    for (const char* window : kWindows) {
        // The label is a granted one here, so the refusal comes from the page's origin alone.
        EXPECT_EQ(check("repair_list_page", window, false), refusal("repair_list_page"));
        EXPECT_EQ(check("plugin:window|show", window, false), refusal("plugin:window|show"));
    }
}

TEST(CommandPermissionTable, refusesUngrantedAndUnknownKeys) {
    struct Case {
        const char* key;
        const char* why;
    };
    // `why` is used only in the failure message. The devtools key is the one case that is granted
    // as well as denied, which shows that the denial wins. Keys must match exactly, including case
    // and spaces.
    const Case cases[] = {
        {"inventory_supplier_receipt_import", "registered but not granted"},
        {"inventory_supplier_receipt_open", "registered but not granted"},
        {"inventory_receipt_doc_pdf_import", "registered but not granted"},
        {"inventory_receipt_doc_pdf_open", "registered but not granted"},
        {"no_such_command", "unknown"},
        {"Repair_list_page", "case differs"},
        {"repair_list_page ", "trailing space"},
        {"plugin:webview|internal_toggle_devtools", "denied although in a default set"},
        {"plugin:window|maximize", "outside the grant"},
        {"plugin:window|unmaximize", "outside the grant"},
        {"plugin:window|minimize", "outside the grant"},
        {"plugin:window|unminimize", "outside the grant"},
        {"plugin:window|toggle_maximize", "outside the grant"},
        {"plugin:log|log", "log group granted nothing"},
        {"plugin:opener|open_path", "outside the opener's default set"},
        {"plugin:core:window|show", "group keys lose their core: prefix"},
        {"plugin:window|frobnicate", "no such operation"},
    };
    for (const Case& c : cases) {
        for (const char* window : kWindows) {
            EXPECT_EQ(check(c.key, window), refusal(c.key)) << c.key << " (" << c.why << ")";
        }
    }
}

TEST(CommandPermissionTable, admitsTheWindowOperationsPagesUse) {
    // Granting internal_toggle_maximize does not bring in toggle_maximize, which the test above
    // expects to be refused. One window is enough here because every entry carries the same four
    // patterns.
    for (const char* key :
         {"plugin:window|internal_toggle_maximize", "plugin:window|show", "plugin:window|hide",
          "plugin:window|set_focus", "plugin:window|close", "plugin:window|start_dragging",
          "plugin:window|get_all_windows", "plugin:webview|create_webview_window",
          "plugin:dialog|message", "plugin:dialog|open", "plugin:dialog|save",
          "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir", "plugin:path|join",
          "plugin:path|resolve_directory", "plugin:app|version", "plugin:event|listen",
          "plugin:event|unlisten", "plugin:resources|close"}) {
        EXPECT_EQ(check(key, "sales-pos-window"), "ok") << key;
    }
}

TEST(CommandPermissionTable, holdsTheResolvedCounts) {
    const CommandPermissionTable& t = program_table();
    // The totals have to agree: 129 program commands plus the 106 plugin keys counted per group
    // below make 235. A grant added or removed on purpose changes the first total and one of the
    // other two numbers.
    EXPECT_EQ(t.granted.size(), 235u);
    EXPECT_EQ(t.granted_app_commands().size(), 129u);
    std::map<std::string, int> per_group;
    for (const auto& [key, entries] : t.granted) {
        EXPECT_EQ(entries.size(), 1u) << key;
        if (key.rfind("plugin:", 0) == 0) {
            // The prefix "plugin:" is 7 characters long. In "plugin:window|show" the bar is at
            // index 13, so substr(7, 6) gives "window".
            ++per_group[key.substr(7, key.find('|') - 7)];
        }
    }
    const std::map<std::string, int> expected = {
        {"app", 8},  {"dialog", 3},    {"event", 4}, {"image", 5},   {"menu", 22},  {"opener", 2},
        {"path", 8}, {"resources", 1}, {"tray", 12}, {"webview", 5}, {"window", 36}};
    EXPECT_EQ(per_group, expected);

    ASSERT_EQ(t.denied.size(), 1u);
    EXPECT_EQ(t.denied.begin()->first, "plugin:webview|internal_toggle_devtools");
    // A denied key is not taken out of `granted`, so the 235 above include one that is always
    // refused.
    EXPECT_TRUE(t.granted.count("plugin:webview|internal_toggle_devtools"));
    EXPECT_TRUE(t.command_scopes.empty());
    EXPECT_TRUE(t.checks_app_commands);
}

TEST(CommandPermissionTable, entriesNameTheFourPatternsInOrder) {
    const CommandPermissionTable& t = program_table();
    for (const auto* table : {&t.granted, &t.denied}) {
        for (const auto& [key, entries] : *table) {
            for (const PermissionEntry& e : entries) {
                std::vector<std::string> texts;
                for (const auto& p : e.window_patterns) texts.push_back(p.text());
                // The patterns are in alphabetical order, whatever order the capability lists them
                // in.
                EXPECT_THAT(texts,
                            ElementsAre("dashboard", "main", "pdf-export-*", "sales-pos-window"))
                    << key;
                EXPECT_TRUE(e.webview_patterns.empty());
                EXPECT_TRUE(e.local_origin);
                // No entry has a scope of its own; the opener's URL list belongs to its group and
                // is read through group_scope.
                EXPECT_FALSE(e.scope_ref);
            }
        }
    }
}

TEST(CommandPermissionTable, opensWithTheOpenerScopeOnly) {
    const CommandPermissionTable& t = program_table();
    ASSERT_EQ(t.group_scopes.size(), 1u);
    const PermissionScope* scope = t.group_scope("opener");
    ASSERT_NE(scope, nullptr);
    std::vector<std::string> urls;
    for (const json::Value& v : scope->allow) urls.push_back(json::write(v));
    EXPECT_THAT(urls, ElementsAre(R"({"url":"mailto:*"})", R"({"url":"tel:*"})",
                                  R"({"url":"http://*"})", R"({"url":"https://*"})"));
    EXPECT_TRUE(scope->deny.empty());
    // A group without a scope gives null, and so does a name that still has its core: prefix.
    EXPECT_EQ(t.group_scope("window"), nullptr);
    EXPECT_EQ(t.group_scope("core:opener"), nullptr);
}

TEST(CheckUrlScope, admitsTheFourSchemesAndNoProgram) {
    const PermissionScope& scope = *program_table().group_scope("opener");
    struct Case {
        const char* url;
        std::optional<std::string> program;
        const char* expected;
    };
    const Case cases[] = {
        {"mailto:shop@example.com", {}, "ok"},
        {"tel:+213555000000", {}, "ok"},
        {"http://example.com", {}, "ok"},
        {"https://wa.me/213555000000?text=hi", {}, "ok"},
        {"https://", {}, "ok"},
        {"file:///etc/passwd", {}, "Not allowed to open url file:///etc/passwd"},
        {"ftp://example.com", {}, "Not allowed to open url ftp://example.com"},
        {"javascript:alert(1)", {}, "Not allowed to open url javascript:alert(1)"},
        {"HTTPS://example.com", {}, "Not allowed to open url HTTPS://example.com"},
        {" https://example.com", {}, "Not allowed to open url  https://example.com"},
        {"https:/example.com", {}, "Not allowed to open url https:/example.com"},
        {"", {}, "Not allowed to open url "},
        {"https://example.com", "firefox",
         "Not allowed to open url https://example.com with firefox"},
    };
    for (const Case& c : cases) {
        auto r = check_url_scope(scope, c.url, c.program);
        EXPECT_EQ(r ? "ok" : r.error().message, c.expected) << c.url;
    }
}

TEST(CheckUrlScope, denyEntriesWinOverAllowEntries) {
    PermissionScope scope;
    // The allow entry matches both addresses below, so only the deny entry can account for the
    // second result.
    scope.allow.push_back(json::Value(json::Object{{"url", "https://*"}}));
    scope.deny.push_back(json::Value(json::Object{{"url", "https://evil.example/*"}}));
    EXPECT_TRUE(check_url_scope(scope, "https://good.example/", std::nullopt));
    EXPECT_FALSE(check_url_scope(scope, "https://evil.example/x", std::nullopt));
}

TEST(LabelPattern, matchesWholeLabelsWithStars) {
    struct Case {
        const char* pattern;
        const char* label;
        bool matches;
    };
    // A pattern has to cover the whole label. In "a-b-b-c" the stars of a*b*c take "-" and "-b-",
    // while "a-b-b-cd" fails because the d is left over. A star also crosses a slash, unlike in
    // many file patterns, and the empty pattern matches only the empty label.
    const Case cases[] = {
        {"main", "main", true},
        {"main", "main2", false},
        {"main", "mai", false},
        {"main", "Main", false},
        {"pdf-export-*", "pdf-export-", true},
        {"pdf-export-*", "pdf-export-1712345678901", true},
        {"pdf-export-*", "pdf-export-a/b", true},
        {"pdf-export-*", "pdf-export", false},
        {"pdf-export-*", "xpdf-export-1", false},
        {"*", "", true},
        {"*", "anything/at all", true},
        {"a*b*c", "abc", true},
        {"a*b*c", "a-b-b-c", true},
        {"a*b*c", "a-b-b-cd", false},
        {"*-window", "sales-pos-window", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases) {
        auto p = LabelPattern::compile(c.pattern);
        ASSERT_TRUE(p) << c.pattern;
        EXPECT_EQ(p->matches(c.label), c.matches) << c.pattern << " vs " << c.label;
    }
}

TEST(LabelPattern, refusesCharactersWithAMeaningElsewhere) {
    // These signs are refused when the pattern is compiled, not taken literally, so a pattern
    // written for another syntax cannot quietly match the wrong labels. The error quotes the whole
    // pattern.
    for (const char* text : {"pdf-?", "win[12]", "{a,b}", "a\\*"}) {
        auto p = LabelPattern::compile(text);
        ASSERT_FALSE(p) << text;
        EXPECT_THAT(p.error().message, ::testing::HasSubstr(text));
    }
}

// A small grant, to show the expansion rules on their own.
constexpr const char* kGroups = R"({
  "__app-acl__": {"default_set": null, "permissions": {
      "allow-app": {"commands": {"allow": ["alpha", "beta"], "deny": []}}}},
  "core": {"default_set": {"identifier": "default", "permissions": ["core:window:default"]},
           "permissions": {}},
  "core:window": {"default_set": {"identifier": "default", "permissions": ["allow-show"]},
      "permissions": {
        "allow-show": {"commands": {"allow": ["show"], "deny": []}},
        "allow-hide": {"commands": {"allow": ["hide"], "deny": []}},
        "deny-show": {"commands": {"allow": [], "deny": ["show"]}},
        "scoped": {"commands": {"allow": ["hide"], "deny": []},
                   "scope": {"allow": [{"x": 1}], "deny": []}}}},
  "opener": {"default_set": {"identifier": "default", "permissions": ["urls"]},
      "permissions": {"urls": {"commands": {"allow": [], "deny": []},
                               "scope": {"allow": [{"url": "https://*"}], "deny": [{"url": "x"}]}}}}
})";

// Resolves a capability against kGroups. In a reference the text after the last colon names the
// permission and the text before it the group, so core:window:allow-show is allow-show in
// core:window. A reference without a colon is looked up in __app-acl__, whose commands keep their
// bare names, while show in core:window becomes plugin:window|show.
Result<CommandPermissionTable> resolve_with(std::string_view capability) {
    return CommandPermissionTable::resolve(parse_or_fail(capability), parse_or_fail(kGroups));
}

TEST(CommandPermissionTableResolve, expandsSetsReferencesAndScopes) {
    // show is reached twice, once directly and once from core:default through core:window:default
    // to allow-show, yet it gets one entry. hide comes in only through `scoped`, and
    // opener:default adds a scope but no key.
    auto t = resolve_with(R"({"windows": ["w*", "a"], "permissions":
        ["allow-app", "core:default", "core:window:allow-show", "opener:default",
         "core:window:scoped"]})");
    ASSERT_TRUE(t) << t.error().message;
    std::vector<std::string> keys;
    for (const auto& [key, entries] : t->granted) {
        keys.push_back(key);
        EXPECT_EQ(entries.size(), 1u) << key << " is granted once however often it is reached";
    }
    EXPECT_THAT(keys, ElementsAre("alpha", "beta", "plugin:window|hide", "plugin:window|show"));
    EXPECT_THAT(t->granted_app_commands(), ElementsAre("alpha", "beta"));
    EXPECT_TRUE(t->denied.empty());

    const PermissionScope* opener = t->group_scope("opener");
    ASSERT_NE(opener, nullptr);
    // The `urls` permission names no command, so its scope goes to the whole opener group.
    EXPECT_EQ(opener->allow.size(), 1u);
    EXPECT_EQ(opener->deny.size(), 1u);

    // `scoped` names a command, so its scope is tied to that entry: scope_ref is the key into
    // command_scopes. The capability lists "w*" before "a", and the entry holds them sorted.
    const PermissionEntry& hide = t->granted.at("plugin:window|hide").front();
    ASSERT_TRUE(hide.scope_ref);
    EXPECT_EQ(t->command_scopes.at(*hide.scope_ref).allow.size(), 1u);
    EXPECT_THAT(
        std::vector<std::string>({hide.window_patterns[0].text(), hide.window_patterns[1].text()}),
        ElementsAre("a", "w*"));
}

TEST(CommandPermissionTableResolve, aDenyRefusesWhateverIsGranted) {
    auto t = resolve_with(
        R"({"windows": ["w"], "permissions": ["core:window:allow-show", "core:window:deny-show"]})");
    ASSERT_TRUE(t) << t.error().message;
    // The window and origin both fit the grant, so only the deny entry can refuse this call.
    auto r = t->check_command_access("plugin:window|show", {"w", "w", true});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Command plugin:window|show not allowed by ACL");
}

TEST(CommandPermissionTableResolve, aWebviewPatternAdmitsBesideTheWindowPatterns) {
    auto t = resolve_with(
        R"({"windows": ["w"], "webviews": ["v"], "permissions": ["core:window:allow-show"]})");
    ASSERT_TRUE(t) << t.error().message;
    // Either label is enough: here only the webview matches, in the next call only the window, and
    // in the last neither.
    EXPECT_TRUE(t->check_command_access("plugin:window|show", {"other", "v", true}));
    EXPECT_TRUE(t->check_command_access("plugin:window|show", {"w", "other", true}));
    EXPECT_FALSE(t->check_command_access("plugin:window|show", {"other", "other", true}));
}

TEST(CommandPermissionTableResolve, appCommandsGoUncheckedWithoutTheProgramManifest) {
    // These groups have no __app-acl__, so a key without the plugin: prefix passes from any
    // window. Plugin keys are still checked, and hide is refused because only show was granted.
    auto t = CommandPermissionTable::resolve(
        parse_or_fail(R"({"windows": ["w"], "permissions": ["core:window:allow-show"]})"),
        parse_or_fail(R"({"core:window": {"default_set": null, "permissions": {
            "allow-show": {"commands": {"allow": ["show"], "deny": []}}}}})"));
    ASSERT_TRUE(t) << t.error().message;
    EXPECT_FALSE(t->checks_app_commands);
    EXPECT_TRUE(t->check_command_access("anything", {"nobody", "nobody", true}));
    EXPECT_FALSE(t->check_command_access("plugin:window|hide", {"w", "w", true}));
}

TEST(CommandPermissionTableResolve, failsOnWhatNamesNothingOrDoesNotCompile) {
    struct Case {
        const char* capability;
        const char* message_part;
    };
    // Resolving fails as a whole instead of skipping a bad reference, and the message names the
    // part at fault. The pattern w[1] is an error even though its capability grants nothing.
    const Case cases[] = {
        {R"({"windows": ["w"], "permissions": ["core:window:allow-fly"]})",
         "unknown permission `core:window:allow-fly`"},
        {R"({"windows": ["w"], "permissions": ["core:door:allow-show"]})",
         "unknown permission group `core:door`"},
        {R"({"windows": ["w"], "permissions": ["allow-nothing"]})",
         "unknown permission `allow-nothing`"},
        {R"({"windows": ["w[1]"], "permissions": []})", "invalid label pattern `w[1]`"},
        {R"({"windows": "w", "permissions": []})", "is not a list"},
    };
    for (const Case& c : cases) {
        auto t = resolve_with(c.capability);
        ASSERT_FALSE(t) << c.capability;
        EXPECT_THAT(t.error().message, ::testing::HasSubstr(c.message_part));
    }
}

}  // namespace
}  // namespace tolvane::shell
