/*
 * Turns the JSON texts built into the program into one AppContext, or into the first failure met.
 * app_context_build parses the configuration and gives it to read_app_config, which calls
 * read_window for the windows to create; the capability and the permission manifests are then
 * parsed and resolved together into the permission table. Failures travel up as values rather than
 * exceptions, and the context is filled only after every step has succeeded, so a caller gets a
 * complete one or none.
 */
#include "shell/app_context.h"

#include <string_view>
#include <utility>

#include "shell/builtin_config.h"

namespace tolvane::shell {
namespace {

// A required text: absent, null and any other kind give the same failure, while an empty text
// passes. `where` opens the message, as in "app config: `version` is not a text".
Result<std::string> text_field(const json::Value& object, std::string_view name,
                               std::string_view where) {
    const json::Value* v = object.find_last(name);
    if (v == nullptr || !v->is_string()) {
        return Failure{std::string(where) + ": `" + std::string(name) + "` is not a text"};
    }
    return v->as_string();
}

// Optional settings keep the struct's default when they are absent or null.
Status<> read_int(const json::Value& object, std::string_view name, int& out,
                  std::string_view where) {
    const json::Value* v = object.find_last(name);
    if (v == nullptr || v->is_null()) return ok_status();
    // Only absence and null fall back on the default: a width given as the text "800" fails
    // instead of being converted.
    if (!v->is_int()) {
        return Failure{std::string(where) + ": `" + std::string(name) + "` is not an integer"};
    }
    out = static_cast<int>(v->as_int());
    return ok_status();
}

// Same contract as read_int: `out` is written only when a boolean is found, so the text "true" is
// a failure.
Status<> read_bool(const json::Value& object, std::string_view name, bool& out,
                   std::string_view where) {
    const json::Value* v = object.find_last(name);
    if (v == nullptr || v->is_null()) return ok_status();
    if (!v->is_bool()) {
        return Failure{std::string(where) + ": `" + std::string(name) + "` is not a boolean"};
    }
    out = v->as_bool();
    return ok_status();
}

Result<WindowConfig> read_window(const json::Value& w) {
    if (!w.is_object()) return Failure{"app config: a window is not an object"};
    WindowConfig config;
    auto label = text_field(w, "label", "app config window");
    if (!label) return std::move(label).error();
    config.label = std::move(label).value();
    // The label is read first so that later failures can name the window, as in "app config window
    // main: `title` is not a text".
    const std::string where = "app config window " + config.label;
    auto page = text_field(w, "url", where);
    if (!page) return std::move(page).error();
    config.page = std::move(page).value();
    auto title = text_field(w, "title", where);
    if (!title) return std::move(title).error();
    config.title = std::move(title).value();

    // The tables hold pointers into `config`, so the loops write straight into its fields;
    // `config` must stay in place until both loops are done.
    const std::pair<std::string_view, int*> ints[] = {{"width", &config.width},
                                                      {"height", &config.height},
                                                      {"minWidth", &config.min_width},
                                                      {"minHeight", &config.min_height}};
    for (const auto& [name, field] : ints) {
        if (auto s = read_int(w, name, *field, where); !s) return std::move(s).error();
    }
    const std::pair<std::string_view, bool*> bools[] = {
        {"decorations", &config.decorations}, {"resizable", &config.resizable},
        {"visible", &config.visible},         {"center", &config.center},
        {"shadow", &config.shadow},           {"dragDropEnabled", &config.drag_drop_enabled},
        {"devtools", &config.devtools},       {"zoomHotkeysEnabled", &config.zoom_hotkeys}};
    for (const auto& [name, field] : bools) {
        if (auto s = read_bool(w, name, *field, where); !s) return std::move(s).error();
    }
    return config;
}

Result<AppConfig> read_app_config(const json::Value& root) {
    if (!root.is_object()) return Failure{"app config is not an object"};
    AppConfig config;
    const std::pair<std::string_view, std::string*> identity[] = {
        {"productName", &config.product_name},
        {"version", &config.version},
        {"identifier", &config.identifier},
        {"packageName", &config.package_name}};
    for (const auto& [name, field] : identity) {
        auto v = text_field(root, name, "app config");
        if (!v) return std::move(v).error();
        *field = std::move(v).value();
    }
    const json::Value* app = root.find_last("app");
    // A missing `app` and one that is not an object both give null here, so the single test below
    // covers them along with a missing list. An empty list passes and gives no windows.
    const json::Value* windows =
        app != nullptr && app->is_object() ? app->find_last("windows") : nullptr;
    if (windows == nullptr || !windows->is_array()) {
        return Failure{"app config: `app.windows` is not a list"};
    }
    for (const json::Value& w : windows->as_array()) {
        // A window the configuration describes but does not create at start
        // is not one the shell makes.
        const json::Value* create = w.is_object() ? w.find_last("create") : nullptr;
        // Only an explicit false skips the window, and a skipped one is not checked at all. With
        // `create` absent, null or of another kind the window is read; an entry that is not an
        // object also goes on, for read_window to refuse.
        if (create != nullptr && create->is_bool() && !create->as_bool()) continue;
        auto window = read_window(w);
        if (!window) return std::move(window).error();
        config.windows.push_back(std::move(window).value());
    }
    return config;
}

// Puts `what` before the parser's message, to tell which of the built-in texts failed.
Result<json::Value> parse_builtin(std::string_view text, std::string_view what) {
    auto parsed = json::parse(text);
    if (!parsed) return Failure{std::string(what) + ": " + parsed.error().message};
    return std::move(parsed).value();
}

}  // namespace

Result<AppContext> app_context_build() {
    auto config_json = parse_builtin(builtin::app_config_json(), "app config");
    if (!config_json) return std::move(config_json).error();
    auto config = read_app_config(*config_json);
    if (!config) return std::move(config).error();

    auto capability = parse_builtin(builtin::capability_json(), "capability");
    if (!capability) return std::move(capability).error();
    auto manifests = parse_builtin(builtin::permission_manifests_json(), "permission manifests");
    if (!manifests) return std::move(manifests).error();
    auto table = CommandPermissionTable::resolve(*capability, *manifests);
    // The table needs both documents, so it comes after the two parses; its failure is passed on
    // without a prefix.
    if (!table) return std::move(table).error();

    AppContext context;
    context.config = std::move(config).value();
    // Const and shared: copies of the context refer to one table, which none of them can change
    // through this pointer.
    context.permissions = std::make_shared<const CommandPermissionTable>(std::move(table).value());
    context.assets = &EmbeddedAssets::builtin();
    return context;
}

}  // namespace tolvane::shell
