/*
 * Settles two window commands sent by a page, starting a drag and toggling maximize: it picks the
 * window by label and runs the matching method. An op of another name returns false with the call
 * untouched; otherwise the call is resolved or rejected once and the result is true.
 */
#include <memory>
#include <optional>
#include <string>

#include "shell/core_plugins.h"
#include "shell/gtk_plugins.h"
#include "shell/gtk_window.h"

namespace tolvane::shell {

bool GtkWindowOpsPlugin::handle(AppHandle& app, std::string_view op, CommandCall& call,
                                const PermissionScope*) {
    if (op != "start_dragging" && op != "internal_toggle_maximize") return false;
    PluginArgs args(call, op);
    Result<std::optional<std::string>> label = args.optional<std::string>("label");
    if (!label) {
        call.resolver->reject(label.error().message);
        return true;
    }
    std::string target = label->value_or(call.window_label.value_or(""));
    // The cast also gives null for a window of another class.
    auto window = std::dynamic_pointer_cast<GtkShellWindow>(app.get_window(target));
    if (!window) {
        call.resolver->reject("window not found: " + target);
        return true;
    }
    Status<> done = op == "start_dragging" ? window->start_dragging() : window->toggle_maximize();
    if (done) {
        call.resolver->resolve("null");
    } else {
        call.resolver->reject(done.error().message);
    }
    return true;
}

}  // namespace tolvane::shell
