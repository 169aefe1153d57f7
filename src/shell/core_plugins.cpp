/*
 * Answers the calls that pages make to the window, webview, event, app and path groups. Each
 * handler compares the operation name, reads its arguments through PluginArgs and ends by
 * resolving or rejecting the call; a true return means the call was answered, a false one that the
 * name is not the group's and nothing was sent. Failures travel as Result values up to the
 * handler, which rejects with their message. The groups keep almost no state: the event group has
 * a counter for listener ids and the app group a copy of the configuration.
 */
#include "shell/core_plugins.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/decode.h"
#include "common/json.h"
#include "platform/paths.h"

namespace tolvane::shell {
namespace {

void reply(CommandCall& call, const json::Value& value) { reply_value(call, value); }

// Answers an operation that has nothing to report but success: the value inside `r` is dropped and
// the page gets null. A failure rejects with its message.
template <class T>
void reply_status(CommandCall& call, const Result<T>& r) {
    if (r) {
        reply(call, json::Value());
    } else {
        call.resolver->reject(r.error().message);
    }
}

// Runs the operations on windows that exist already. All but get_all_windows share one path: find
// the target, then apply the operation to it.
class WindowPlugin : public Plugin {
  public:
    std::string_view name() const override { return "window"; }

    bool handle(AppHandle& app, std::string_view op, CommandCall& call,
                const PermissionScope*) override {
        if (op == "get_all_windows") {
            json::Array labels;
            for (const auto& w : app.windows()) labels.emplace_back(w->label());
            reply(call, json::Value(std::move(labels)));
            return true;
        }
        // The name is checked before the target is looked up, so an operation of some other group
        // returns false here instead of being rejected with a message about a missing window.
        if (op != "show" && op != "hide" && op != "set_focus" && op != "close" &&
            op != "is_visible") {
            return false;
        }
        auto window = target(app, op, call);
        if (!window) {
            // The operation is ours even though it failed, so the call is rejected and the result
            // is still true; false would leave it to the bridge after it was answered.
            call.resolver->reject(window.error().message);
            return true;
        }
        Window& w = **window;
        // This operation has a value to send back, so it cannot go through reply_status, which
        // would turn the boolean into null.
        if (op == "is_visible") {
            auto visible = w.is_visible();
            if (visible) {
                reply(call, json::Value(*visible));
            } else {
                call.resolver->reject(visible.error().message);
            }
        } else if (op == "show") {
            reply_status(call, w.show());
        } else if (op == "hide") {
            reply_status(call, w.hide());
        } else if (op == "set_focus") {
            reply_status(call, w.set_focus());
        } else {
            // What is left here is "close", because the test above let no other name through. A
            // name added to that test needs its own branch before this one, or it will close the
            // window.
            reply_status(call, w.close());
        }
        return true;
    }

  private:
    // Finds the window that an operation works on, or gives the failure to show the page. The
    // returned pointer shares ownership, so the window object stays alive while the operation
    // runs.
    static Result<std::shared_ptr<Window>> target(AppHandle& app, std::string_view op,
                                                  const CommandCall& call) {
        auto label = PluginArgs(call, op).optional<std::string>("label");
        if (!label) return std::move(label).error();
        // A given label wins over the caller's: from page "main", {label: "pos"} chooses "pos" and
        // {} chooses "main". An empty text counts as given, so it is looked up as it stands and
        // does not fall back to the caller's window.
        const std::string chosen = label->value_or(call.window_label.value_or(""));
        auto window = app.get_window(chosen);
        if (!window) return Failure{"window not found: " + chosen};
        return window;
    }
};

// Reads one option of create_webview_window into its field; a number of
// logical pixels may come with a fraction from the page.
Status<> size_option(const PluginArgs& options, std::string_view key, int& out) {
    // The three option readers work alike: a value of the wrong type is a failure, and an absent
    // or null one leaves `out` as it was, so the default already in the field stands.
    auto v = options.optional<double>(key);
    if (!v) return std::move(v).error();
    // Rounds to the nearest whole pixel, halves away from zero: 799.6 gives 800 and 799.4 gives
    // 799.
    if (*v) out = static_cast<int>(std::lround(**v));
    return ok_status();
}

Status<> bool_option(const PluginArgs& options, std::string_view key, bool& out) {
    auto v = options.optional<bool>(key);
    if (!v) return std::move(v).error();
    if (*v) out = **v;
    return ok_status();
}

Status<> string_option(const PluginArgs& options, std::string_view key, std::string& out) {
    auto v = options.optional<std::string>(key);
    if (!v) return std::move(v).error();
    if (*v) out = std::move(**v);
    return ok_status();
}

// Turns one page call into WindowOptions and has the application create the window. The options
// are read in full before anything is created, so a bad argument leaves no window behind.
class WebviewPlugin : public Plugin {
  public:
    std::string_view name() const override { return "webview"; }

    bool handle(AppHandle& app, std::string_view op, CommandCall& call,
                const PermissionScope*) override {
        if (op != "create_webview_window") return false;
        auto options = read_options(op, call);
        if (!options) {
            call.resolver->reject(options.error().message);
            return true;
        }
        reply_status(call, app.create_window(*options));
        return true;
    }

  private:
    // Reads the outer arguments first, then the nested `options` object with the same PluginArgs
    // rules, and stops at the first failure.
    static Result<WindowOptions> read_options(std::string_view op, const CommandCall& call) {
        const PluginArgs args(call, op);
        auto nested = args.optional<json::Value>("options");
        if (!nested) return std::move(nested).error();
        // PluginArgs reads from a call, so the nested object is wrapped in one of its own. Only
        // the payload is filled in, and `op` is passed on so that messages still name the page's
        // command. PluginArgs keeps a reference to the call, so `inner` has to outlive `options`.
        CommandCall inner;
        // Without `options`, an empty object is read instead, and every field keeps its default.
        inner.payload = nested->value_or(json::Value(json::Object{}));
        // Checked here so that the message names `options` itself as the wrong argument; otherwise
        // the fault would first show while reading one of its keys.
        if (const json::Value& given = std::get<json::Value>(inner.payload); !given.is_object()) {
            return Failure{"invalid args `options` for command `" + std::string(op) +
                           "`: " + decode::invalid_type(given, "a map").message};
        }
        const PluginArgs options(inner, op);

        WindowOptions w;
        w.page = "index.html";
        auto label = args.optional<std::string>("label");
        if (!label) return std::move(label).error();
        // The outer label wins; the one inside `options` is read only when the outer one is absent
        // or null.
        if (*label) {
            w.label = std::move(**label);
        } else if (auto s = string_option(options, "label", w.label); !s) {
            return std::move(s).error();
        }
        // Catches a label missing from both places as well as one given as empty text.
        if (w.label.empty()) {
            return Failure{"command " + std::string(op) + " missing required key label"};
        }
        // Each pair binds a page's key to the field it fills. The order of the pairs decides which
        // failure is reported when several options are bad.
        for (auto [key, field] : {std::pair{"url", &w.page}, std::pair{"title", &w.title}}) {
            if (auto s = string_option(options, key, *field); !s) return std::move(s).error();
        }
        for (auto [key, field] :
             {std::pair{"width", &w.width}, std::pair{"height", &w.height},
              std::pair{"minWidth", &w.min_width}, std::pair{"minHeight", &w.min_height}}) {
            if (auto s = size_option(options, key, *field); !s) return std::move(s).error();
        }
        for (auto [key, field] :
             {std::pair{"resizable", &w.resizable}, std::pair{"decorations", &w.decorations},
              std::pair{"visible", &w.visible}, std::pair{"center", &w.center}}) {
            if (auto s = bool_option(options, key, *field); !s) return std::move(s).error();
        }
        return w;
    }
};

// Passes events on to the application and hands out listener ids. It keeps no list of listeners:
// an id matters later only when it was registered with a window for its close requests.
class EventPlugin : public Plugin {
  public:
    std::string_view name() const override { return "event"; }

    bool handle(AppHandle& app, std::string_view op, CommandCall& call,
                const PermissionScope*) override {
        const PluginArgs args(call, op);
        if (op == "emit") {
            auto event = args.required<std::string>("event");
            if (!event) {
                call.resolver->reject(event.error().message);
                return true;
            }
            // An absent payload is not an error: the event then goes out with null.
            auto payload = args.optional<json::Value>("payload");
            if (!payload) {
                call.resolver->reject(payload.error().message);
                return true;
            }
            app.emit(*event, payload->value_or(json::Value()));
            reply(call, json::Value());
            return true;
        }
        if (op == "listen") {
            auto event = args.required<std::string>("event");
            if (!event) {
                call.resolver->reject(event.error().message);
                return true;
            }
            // The increment comes first, so the first id is 1 and no id is 0 or negative; unlisten
            // relies on this when it ignores such numbers.
            const std::int64_t id = ++next_id_;
            if (*event == kCloseRequestedEvent) {
                // A caller without a window of its own still gets an id, but nothing is registered
                // for it.
                if (auto own = own_window(app, call)) {
                    own->add_page_close_listener(static_cast<std::uint64_t>(id));
                }
            }
            reply(call, json::Value(id));
            return true;
        }
        if (op == "unlisten") {
            auto id = args.optional<std::int64_t>("eventId");
            if (!id) {
                call.resolver->reject(id.error().message);
                return true;
            }
            // Only the caller's own registrations: a page cannot give up another
            // window's close handling.
            if (*id && **id > 0) {
                // The id is passed on without checking which event it was given for, since the
                // page's event name is not remembered here.
                if (auto own = own_window(app, call)) {
                    own->remove_page_close_listener(static_cast<std::uint64_t>(**id));
                }
            }
            reply(call, json::Value());
            return true;
        }
        return false;
    }

  private:
    // The window the call came from, or null when the call carries no label or that window is
    // gone. Callers must test for null.
    static std::shared_ptr<Window> own_window(AppHandle& app, const CommandCall& call) {
        if (!call.window_label) return nullptr;
        return app.get_window(*call.window_label);
    }

    // The last id given out, shared by all windows. It is atomic so that two calls at once cannot
    // receive the same number.
    std::atomic<std::int64_t> next_id_{0};
};

// Answers from its own copy of the configuration, taken when the group is made, so later changes
// to the caller's object are not seen.
class AppPlugin : public Plugin {
  public:
    explicit AppPlugin(AppConfig config) : config_(std::move(config)) {}
    std::string_view name() const override { return "app"; }

    bool handle(AppHandle&, std::string_view op, CommandCall& call,
                const PermissionScope*) override {
        if (op == "name") {
            reply(call, json::Value(config_.product_name));
        } else if (op == "version" || op == "shell_version") {
            reply(call, json::Value(config_.version));
        } else if (op == "identifier") {
            reply(call, json::Value(config_.identifier));
        } else if (op == "supports_multiple_windows") {
            reply(call, json::Value(true));
        } else {
            return false;
        }
        return true;
    }

  private:
    AppConfig config_;
};

// Maps the page's name for a folder to the platform's path. The match is exact, including case:
// "downloads" is refused. A name added here belongs in the message below too.
Result<std::filesystem::path> known_directory(std::string_view name) {
    if (name == "Documents") return platform::documents_dir();
    if (name == "Downloads") return platform::downloads_dir();
    if (name == "Temp") return platform::private_temp_dir();
    if (name == "AppData") return platform::app_data_dir();
    return Failure{"unknown directory `" + std::string(name) +
                   "`, expected Documents, Downloads, Temp or AppData"};
}

// Works on path text alone: the two helpers return a text or a failure, and handle() sends
// whichever it gets.
class PathPlugin : public Plugin {
  public:
    std::string_view name() const override { return "path"; }

    bool handle(AppHandle&, std::string_view op, CommandCall& call,
                const PermissionScope*) override {
        // A placeholder that is never sent: each branch either replaces it or returns before the
        // reply.
        Result<std::string> out = Failure{};
        if (op == "resolve_directory") {
            out = resolve_directory(op, call);
        } else if (op == "join") {
            out = join(op, call);
        } else {
            return false;
        }
        if (out) {
            reply(call, json::Value(*out));
        } else {
            call.resolver->reject(out.error().message);
        }
        return true;
    }

  private:
    static Result<std::string> resolve_directory(std::string_view op, const CommandCall& call) {
        const PluginArgs args(call, op);
        auto directory = args.required<std::string>("directory");
        if (!directory) return std::move(directory).error();
        auto tail = args.optional<std::string>("path");
        if (!tail) return std::move(tail).error();
        // The folder is asked for only after both arguments have been read, so a bad `path` is
        // reported before an unknown directory.
        auto base = known_directory(*directory);
        if (!base) return std::move(base).error();
        std::filesystem::path p = *base;
        // Joining an empty path would add a trailing separator ("/home/u/Downloads/"), so an empty
        // `path` is treated like an absent one.
        if (*tail && !(*tail)->empty()) p /= **tail;
        return p.generic_string();
    }

    // Joins the parts from left to right: ["a", "b", "c.txt"] gives "a/b/c.txt", and an empty list
    // gives an empty text.
    static Result<std::string> join(std::string_view op, const CommandCall& call) {
        auto parts = PluginArgs(call, op).required<std::vector<std::string>>("paths");
        if (!parts) return std::move(parts).error();
        std::filesystem::path p;
        for (const std::string& part : *parts) p /= part;
        return p.generic_string();
    }
};

}  // namespace

void reply_value(CommandCall& call, const json::Value& value) {
    call.resolver->resolve(json::write(value));
}

Result<std::vector<std::string>> reveal_paths(const PluginArgs& args) {
    // Both keys are read before either is used, so a value of the wrong type is refused even when
    // the other key would have been enough.
    auto listed = args.optional<std::vector<std::string>>("paths");
    if (!listed) return std::move(listed).error();
    auto path = args.optional<std::string>("path");
    if (!path) return std::move(path).error();
    std::vector<std::string> paths = listed->value_or(std::vector<std::string>{});
    // With path "a" and paths ["b", "c"] the result is "a", "b", "c". Duplicates are kept.
    if (*path) paths.insert(paths.begin(), **path);
    if (!paths.empty()) return paths;
    // Neither form given, the missing key is the list's; or an empty list.
    auto required = args.required<std::vector<std::string>>("paths");
    // When the key is missing this read fails and supplies the usual missing-key message. An empty
    // list reads well, and so gets the text below instead.
    if (!required) return std::move(required).error();
    return Failure{"invalid args `paths` for command `reveal_item_in_dir`: nothing to reveal"};
}

std::vector<std::shared_ptr<Plugin>> core_plugins(const AppConfig& config) {
    // Each call makes new objects, so listener ids count from 1 again in every set of groups.
    return {std::make_shared<WindowPlugin>(), std::make_shared<WebviewPlugin>(),
            std::make_shared<EventPlugin>(), std::make_shared<AppPlugin>(config),
            std::make_shared<PathPlugin>()};
}

}  // namespace tolvane::shell
