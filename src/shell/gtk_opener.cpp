// The opener plug-in: addresses open with the system's default handler once
// the group's URL scope admits them; files are shown selected in the file
// manager (org.freedesktop.FileManager1), or their folder is opened when no
// file manager answers on the session bus.

#include <gio/gio.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/core_plugins.h"
#include "shell/gtk_plugins.h"
#include "shell/permissions.h"

namespace tolvane::shell {

namespace {

// Carries the resolver across one asynchronous launch. launch_default allocates it and on_launched
// frees it, so each launch has its own.
struct Launch {
    std::shared_ptr<Resolver> resolver;
};

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
    // Ownership returns to a smart pointer first, so the success and failure branches both free
    // the launch.
    std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &error)) {
        launch->resolver->resolve("null");
    } else {
        launch->resolver->reject(error ? error->message : "cannot open the address");
    }
    if (error) g_error_free(error);
}

// Returns before the handler has started; the caller's command is answered later, from
// on_launched.
void launch_default(const std::string& uri, std::shared_ptr<Resolver> resolver) {
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, on_launched,
                                            new Launch{std::move(resolver)});
}

void open_url(CommandCall& call, const PermissionScope* scope) {
    PluginArgs args(call, "open_url");
    Result<std::string> url = args.required<std::string>("url");
    if (!url) return call.resolver->reject(url.error().message);
    Result<std::optional<std::string>> with = args.optional<std::string>("with");
    if (!with) return call.resolver->reject(with.error().message);
    static const PermissionScope kNothingAllowed;
    // A null scope is replaced by a default-constructed one, so the check runs in either case and
    // nothing launches without passing it.
    Status<> admitted = check_url_scope(scope ? *scope : kNothingAllowed, *url, *with);
    if (!admitted) return call.resolver->reject(admitted.error().message);
    launch_default(*url, call.resolver);
}

// State of one reveal request as it passes from reveal_items to on_session_bus and then
// on_items_shown. Each callback takes ownership on entry and either releases it to the next call
// or hands it to the fallback.
struct Reveal {
    std::shared_ptr<Resolver> resolver;
    std::vector<std::string> uris;
    std::string folder_uri;  // of the first item, for the fallback
};

void open_folder_instead(std::unique_ptr<Reveal> reveal) {
    launch_default(reveal->folder_uri, reveal->resolver);
}

void on_items_shown(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
    // The error is not collected because every failure, the timeout included, leads to the same
    // fallback.
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
    if (!reply) return open_folder_instead(std::move(reveal));
    g_variant_unref(reply);
    reveal->resolver->resolve("null");
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
    GDBusConnection* bus = g_bus_get_finish(result, nullptr);
    if (!bus) return open_folder_instead(std::move(reveal));
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const std::string& uri : reveal->uris) g_variant_builder_add(&uris, "s", uri.c_str());
    // The "(ass)" format consumes the builder, so it needs no separate clearing. A reply that
    // takes longer than 5000 ms counts as a failure and opens the folder.
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems",
                           g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                           nullptr, on_items_shown, reveal.release());
    // Drops only this function's reference; the pending call keeps the connection alive until its
    // callback.
    g_object_unref(bus);
}

void reveal_items(CommandCall& call) {
    auto paths = reveal_paths(PluginArgs(call, "reveal_item_in_dir"));
    if (!paths) return call.resolver->reject(paths.error().message);

    auto reveal = std::make_unique<Reveal>();
    reveal->resolver = call.resolver;
    // All paths are checked before the bus is contacted, so one missing item rejects the whole
    // request and nothing is shown.
    for (const std::string& item : *paths) {
        GFile* file = g_file_new_for_path(item.c_str());
        bool exists = g_file_query_exists(file, nullptr);
        if (exists) {
            gchar* uri = g_file_get_uri(file);
            reveal->uris.emplace_back(uri);
            g_free(uri);
            if (reveal->folder_uri.empty()) {
                GFile* parent = g_file_get_parent(file);
                gchar* folder = g_file_get_uri(parent ? parent : file);
                reveal->folder_uri = folder;
                g_free(folder);
                if (parent) g_object_unref(parent);
            }
        }
        // Released ahead of the rejection below, so the early return does not leak the file
        // object.
        g_object_unref(file);
        if (!exists) {
            return call.resolver->reject("Failed to reveal `" + item +
                                         "`: No such file or directory");
        }
    }
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_session_bus, reveal.release());
}

}  // namespace

// True means the operation was taken, not that it succeeded: failures go through the resolver,
// often after this returns.
bool GtkOpenerPlugin::handle(AppHandle&, std::string_view op, CommandCall& call,
                             const PermissionScope* scope) {
    if (op == "open_url") {
        open_url(call, scope);
    } else if (op == "reveal_item_in_dir") {
        reveal_items(call);
    } else {
        return false;
    }
    return true;
}

}  // namespace tolvane::shell
