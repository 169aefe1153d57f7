#include "app/dashboard_window.h"

#include <thread>

#include "common/process_flags.h"
#include "common/try.h"

namespace tolvane::app {

namespace {

// Missing, or not known to be visible.
bool hidden_or_missing(shell::AppHandle& app, std::string_view label) {
    auto window = app.get_window(label);
    if (!window) return true;
    auto visible = window->is_visible();
    return !visible || !*visible;
}

}  // namespace

shell::WindowOptions dashboard_window_options() {
    shell::WindowOptions options;
    options.label = std::string(kDashboardLabel);
    options.page = "dashboard.html";
    options.title = "Tolvane - Dashboard";
    options.width = 1320;
    options.height = 820;
    options.min_width = 1100;
    options.min_height = 700;
    options.resizable = true;
    options.decorations = true;
    options.visible = false;
    options.background = shell::Rgba{243, 247, 255, 255};
    options.initialization_script = std::string(kContextMenuBlocker);
    return options;
}

Result<std::shared_ptr<shell::Window>> dashboard_window_build(shell::AppHandle& app) {
    shell::WindowOptions options = dashboard_window_options();
    options.on_event = [&app](shell::Window&, shell::WindowEvent event) {
        if (event == shell::WindowEvent::CloseRequested) dashboard_close_requested(app);
    };
    return with_context<Failure>("Unable to open dashboard window: ", app.create_window(options));
}

Status<> dashboard_window_ensure(shell::AppHandle& app) {
    if (app.get_window(kDashboardLabel)) return ok_status();
    TV_CHECK(dashboard_window_build(app));
    return ok_status();
}

Status<CommandError> open_dashboard_window(shell::AppHandle& app, CallingWindow caller) {
    auto dashboard = app.get_window(kDashboardLabel);
    const bool existed = dashboard != nullptr;
    if (!existed) {
        TV_TRY(built, lift(dashboard_window_build(app)));
        dashboard = std::move(built);
    }
    // A page that has not reported ready is reloaded only once it is no
    // longer coming up (it loaded and painted without reporting, or it
    // failed, or the shell's wait for its first paint ran out): a page still
    // on its way reports when it gets there, and starting it again would
    // only put the dashboard off. If it never gets there, its own watchdog
    // reloads it.
    auto& flags = process_flags();
    if (existed && !flags.dashboard_ready.load()) {
        const Result<bool> loading = dashboard->is_loading();
        if (!loading || !*loading) {
            flags.dashboard_ready.exchange(false);
            std::thread([dashboard] { (void)dashboard->reload(); }).detach();
        }
    }
    (void)dashboard->show();
    (void)dashboard->set_focus();
    (void)caller.window->hide();
    return Unit{};
}

void dashboard_close_requested(shell::AppHandle& app) {
    if (hidden_or_missing(app, kMainLabel)) app.exit(0);
}

void main_close_requested(shell::AppHandle& app) {
    if (hidden_or_missing(app, kDashboardLabel)) app.exit(0);
}

}  // namespace tolvane::app
