#include "shell/gtk_shell.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "shell/bridge.h"
#include "shell/gtk_app.h"
#include "shell/gtk_plugins.h"

namespace tolvane::shell {

namespace {

// The web engine's DMA-BUF renderer composites the pages with the GPU; on a
// machine without a GPU render node (no /dev/dri/renderD*: a virtual display,
// a plain virtual machine) it composites with a software GL driver instead,
// which costs about half a second on every web view's first frame. There the
// engine's own software path is faster, so it is chosen, unless
// WEBKIT_DISABLE_DMABUF_RENDERER is already set either way.
// Called before GTK and the engine start, while this is the only thread.
void choose_page_renderer() {
    if (g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER") != nullptr) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) return;
    }
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

// The running application stays reachable until the process ends: threads
// that are never joined may still hold its handle while the process exits.
GtkApp* g_app = nullptr;

}  // namespace

void GtkShellBuilder::register_plugin(std::shared_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
}

void GtkShellBuilder::register_command_handler(CommandHandler handler) {
    handler_ = std::move(handler);
}

void GtkShellBuilder::register_setup(SetupHook setup) { setup_ = std::move(setup); }

void GtkShellBuilder::register_early_windows(WindowsHook windows) {
    early_windows_ = std::move(windows);
}

void GtkShellBuilder::set_test_script_after_load(std::string label, std::string script) {
    test_scripts_[std::move(label)] = std::move(script);
}

std::shared_ptr<Plugin> GtkShellBuilder::dialog_plugin() {
    return std::make_shared<GtkDialogPlugin>();
}

std::shared_ptr<Plugin> GtkShellBuilder::opener_plugin() {
    return std::make_shared<GtkOpenerPlugin>();
}

int GtkShellBuilder::run(AppContext context, RunEventHandler on_event) {
    if (g_app) {
        std::fprintf(stderr, "Failed to start the desktop shell: it is already running\n");
        return 1;
    }
    choose_page_renderer();
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "Failed to start the desktop shell: cannot open the display\n");
        return 1;
    }
    CommandHandler handler = handler_ ? handler_ : [](AppHandle&, CommandCall&) { return false; };
    // This shell's own window operations come after the registered groups,
    // so the common "window" group answers first for what it knows.
    std::vector<std::shared_ptr<Plugin>> plugins = plugins_;
    plugins.push_back(std::make_shared<GtkWindowOpsPlugin>());
    auto bridge = std::make_shared<Bridge>(context.permissions, std::move(handler), plugins);
    g_app = new GtkApp(std::move(context), std::move(bridge), std::move(on_event),
                       std::move(test_scripts_));
    return g_app->run(setup_, early_windows_);
}

}  // namespace tolvane::shell
