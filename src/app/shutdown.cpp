/*
 * Stops the LAN server and then takes the closing backup, once per process, behind a flag that the
 * exit command shares with other callers of `graceful_shutdown`.
 */
#include "app/shutdown.h"

#include "common/log.h"
#include "common/process_flags.h"
#include "lan/lan_server.h"
#include "safety/scheduled_backup.h"

namespace tolvane::app {

ShutdownServices ShutdownServices::program() {
    ShutdownServices services;
    services.stop_lan_server = [] { lan::lan_server_stop(); };
    services.closing_backup = [](shell::AppHandle&) { return safety::db_safety_shutdown(); };
    return services;
}

void graceful_shutdown(shell::AppHandle& app, const ShutdownServices& services) {
    // `exchange` returns the old value, so of two calls just one sees false and goes on. The other
    // returns without waiting for the steps to end.
    if (process_flags().shutdown_started.exchange(true)) return;
    if (services.stop_lan_server) services.stop_lan_server();
    if (services.closing_backup) {
        auto backup = services.closing_backup(app);
        if (!backup) {
            log::get("app_lib").error("Fermeture sûre incomplète: {}", backup.error().message);
        }
    }
}

void graceful_shutdown(shell::AppHandle& app) {
    graceful_shutdown(app, ShutdownServices::program());
}

Status<CommandError> exit_app(shell::AppHandle& app) {
    graceful_shutdown(app);
    app.exit(0);
    return Unit{};
}

}  // namespace tolvane::app
