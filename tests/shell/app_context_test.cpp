/*
 * Pins what the application context holds once built, then cross-checks its permission table
 * against the manifests. Two sources feed the tests: context(), built once and shared by
 * reference, and manifests(), which parses the built-in JSON again on each call. The command-list
 * test compares one source with the other, while the naming test walks the manifests alone. Exact
 * counts are fixed on purpose here, so a change to the grants or the manifests has to be repeated
 * in these numbers.
 */
#include "shell/app_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/builtin_config.h"

namespace tolvane::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// The first caller pays for the build and later callers share the result. If the build fails, the
// failure is recorded once, against the test that called first; the tests after it see a default
// AppContext and fail on its contents.
const AppContext& context() {
    static const AppContext built = [] {
        auto c = app_context_build();
        if (!c) {
            ADD_FAILURE() << c.error().message;
            return AppContext{};
        }
        return std::move(c).value();
    }();
    return built;
}

json::Value manifests() {
    auto v = json::parse(builtin::permission_manifests_json());
    EXPECT_TRUE(v) << (v ? "" : v.error().message);
    return v ? std::move(v).value() : json::Value();
}

// A null pointer or a value that is not an array gives an empty vector, so the result of find_last
// can be passed in directly. Order and duplicates are kept, which the search for repeated names
// relies on.
std::vector<std::string> texts(const json::Value* list) {
    std::vector<std::string> out;
    if (list == nullptr || !list->is_array()) return out;
    for (const auto& v : list->as_array()) out.push_back(v.as_string());
    return out;
}

TEST(AppContext, carriesTheProgramIdentity) {
    const AppConfig& c = context().config;
    EXPECT_EQ(c.product_name, "Tolvane");
    EXPECT_EQ(c.version, "0.3.37");
    EXPECT_EQ(c.identifier, "com.tolvane.app");
    EXPECT_EQ(c.package_name, "app");
}

TEST(AppContext, declaresOnlyTheFramelessMainWindow) {
    const auto& windows = context().config.windows;
    // Must be an ASSERT: front() on an empty vector is undefined, so the test has to stop here if
    // no window is declared.
    ASSERT_EQ(windows.size(), 1u);
    const WindowConfig& w = windows.front();
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.page, "index.html");
    EXPECT_EQ(w.title, "Tolvane");
    EXPECT_EQ(std::pair(w.width, w.height), std::pair(1080, 660));
    EXPECT_EQ(std::pair(w.min_width, w.min_height), std::pair(860, 560));
    EXPECT_FALSE(w.decorations);
    EXPECT_TRUE(w.resizable);
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.center);
    EXPECT_TRUE(w.shadow);
    EXPECT_FALSE(w.drag_drop_enabled);
    EXPECT_FALSE(w.devtools);
    EXPECT_FALSE(w.zoom_hotkeys);
}

TEST(AppContext, pointsAtTheBuiltInFilesAndTable) {
    // Compares addresses, not contents: the context must refer to the one builtin() collection,
    // and an equal copy would fail.
    EXPECT_EQ(context().assets, &EmbeddedAssets::builtin());
    ASSERT_NE(context().permissions, nullptr);
    EXPECT_EQ(context().permissions->granted.size(), 235u);
    EXPECT_EQ(context().permissions->denied.size(), 1u);
}

// The one list of application commands lives in the program's own manifest;
// the table must grant exactly those, each under its bare name.
TEST(AppContext, grantsExactlyTheListedApplicationCommands) {
    const json::Value m = manifests();
    const json::Value* app = m.find_last("__app-acl__");
    ASSERT_NE(app, nullptr);
    const json::Value* permission = app->find_last("permissions")->find_last("allow-app-commands");
    ASSERT_NE(permission, nullptr);
    std::vector<std::string> listed = texts(permission->find_last("commands")->find_last("allow"));
    EXPECT_EQ(listed.size(), 129u);
    // Sorting serves two checks: adjacent_find sees only neighbours, so equal names must be
    // brought together, and the comparison with the table below depends on order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "a name twice";

    // Vector equality counts order and length, so granted_app_commands() has to return its names
    // in ascending order, with none missing and none extra.
    EXPECT_EQ(context().permissions->granted_app_commands(), listed);
    // Since the table equals this list, a name absent here is not granted either; the bridge tests
    // expect the last of these four to be refused.
    for (const char* absent :
         {"inventory_supplier_receipt_import", "inventory_supplier_receipt_open",
          "inventory_receipt_doc_pdf_import", "inventory_receipt_doc_pdf_open"}) {
        EXPECT_EQ(std::count(listed.begin(), listed.end(), absent), 0) << absent;
    }
    EXPECT_THAT(listed, IsSupersetOf({"repair_list_page", "dashboard_account_logout",
                                      "lan_client_invoke", "export_print_html_to_pdf"}));
}

TEST(PermissionManifests, followTheNamingRuleWithItsTwoExceptions) {
    const json::Value m = manifests();
    std::vector<std::string> groups;
    int permissions = 0, allows = 0, denies = 0;
    std::set<std::string> commands;
    std::set<std::string> default_members;
    for (const auto& [key, manifest] : m.as_object()) {
        groups.push_back(key);
        if (key == "__app-acl__") continue;
        // A default_set that is not an object is passed over and adds no members.
        if (const json::Value* set = manifest.find_last("default_set"); set->is_object()) {
            for (const auto& member : texts(set->find_last("permissions"))) {
                // A member without a colon belongs to the manifest at hand and gets its key in
                // front: "allow-x" under "log" becomes "log:allow-x". A member that already has a
                // colon is kept as it is.
                default_members.insert(member.find(':') == std::string::npos ? key + ":" + member
                                                                             : member);
            }
        }
        for (const auto& [id, p] : manifest.find_last("permissions")->as_object()) {
            ++permissions;
            (id.rfind("allow-", 0) == 0 ? allows : denies) += 1;
            const auto allowed = texts(p.find_last("commands")->find_last("allow"));
            const auto denied = texts(p.find_last("commands")->find_last("deny"));
            // At most one command per permission, in either list, is what lets the code below take
            // element 0 as the name to compare.
            EXPECT_LE(allowed.size() + denied.size(), 1u) << key << ":" << id;
            // Allow and deny permissions for one command give the same entry, so the set counts
            // commands, not permissions. Of 173 allows, allow-default-urls names none, leaving
            // 172; ask and confirm fold into message, leaving the 170 expected below.
            for (const auto& c : allowed) commands.insert(key + "|" + c);
            for (const auto& c : denied) commands.insert(key + "|" + c);
            // The rule: the identifier names its command, "_" as "-"; dialog's
            // ask and confirm stand for message.
            std::string named = allowed.empty() ? (denied.empty() ? "" : denied[0]) : allowed[0];
            std::replace(named.begin(), named.end(), '_', '-');
            // Cuts at the first dash only: "allow-set-focus" leaves "set-focus", which matches the
            // command set_focus once its underscores are replaced.
            const std::string suffix = id.substr(id.find('-') + 1);
            if (key == "dialog" && (suffix == "ask" || suffix == "confirm")) {
                EXPECT_EQ(named, "message");
            } else if (id == "allow-default-urls") {
                // This permission names no command at all; it carries a scope with four entries
                // instead.
                EXPECT_EQ(named, "");
                EXPECT_EQ(p.find_last("scope")->find_last("allow")->as_array().size(), 4u);
            } else {
                EXPECT_EQ(named, suffix) << key << ":" << id;
                // Ties the prefix to the list in use: an "allow-" identifier must fill the allow
                // list, and another identifier must leave it empty.
                EXPECT_EQ(!allowed.empty(), id.rfind("allow-", 0) == 0) << key << ":" << id;
            }
        }
    }
    EXPECT_THAT(groups, ElementsAre("__app-acl__", "core", "core:app", "core:event", "core:image",
                                    "core:menu", "core:path", "core:resources", "core:tray",
                                    "core:webview", "core:window", "dialog", "log", "opener"));
    EXPECT_EQ(permissions, 345);
    EXPECT_EQ(allows, 173);
    EXPECT_EQ(denies, 172);
    EXPECT_EQ(commands.size(), 170u);
    for (const auto& member : default_members) {
        // The search works because each member was given its manifest key above, so a denial would
        // show up as ":deny-" after that key.
        EXPECT_EQ(member.find(":deny-"), std::string::npos) << member;
    }
}

}  // namespace
}  // namespace tolvane::shell
