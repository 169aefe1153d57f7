/*
 * Exposes the check and the installation as command rows, and runs the check made at startup. That
 * check waits, fills the cache through app_update_check, then emits an event.
 */
#include "updater/update_commands.h"

#include <array>
#include <thread>

#include "common/process_flags.h"
#include "updater/update_install.h"

namespace tolvane::updater {

Result<UpdateCheckResult, CommandError> app_update_check_command(bool force) {
    return app_update_check(force);
}

Status<CommandError> app_update_install_command() { return app_update_install(); }

std::span<const app::CommandRow> updater_commands() {
    // Static, because the returned span only points at the rows and must stay valid after the
    // call.
    static constexpr std::array rows{
        app::command<&app_update_check_command>("app_update_check", "force", app::kStationBound,
                                                app::edit_right(app::Section::settings)),
        app::command<&app_update_install_command>("app_update_install", "",
                                                  app::kStationBound,
                                                  app::edit_right(app::Section::settings)),
    };
    return rows;
}

void startup_update_check(shell::AppHandle& app, const std::function<void()>& wait,
                          const std::function<UpdateCheckResult()>& check) {
    wait();
    (void)check();
    // A program already closing has no page left to tell.
    if (process_flags().shutdown_started.load()) return;
    // The event carries no result; the check's outcome is left in the cache for whoever reacts.
    app.emit(kUpdateStatusChangedEvent, json::Value());
}

// Sleeps on the calling thread for the whole delay, so it needs a thread that may block.
void startup_update_check(shell::AppHandle& app) {
    startup_update_check(
        app, [] { std::this_thread::sleep_for(kStartupCheckDelay); },
        [] { return app_update_check(false); });
}

}  // namespace tolvane::updater
