#include "app/setup.h"

#include <string>
#include <thread>

#include "app/dashboard_window.h"
#include "common/log.h"
#include "common/process_flags.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "lan/lan_server.h"
#include "lan/network_settings.h"
#include "safety/instance_lock.h"
#include "safety/scheduled_backup.h"
#include "safety/startup_check.h"
#include "safety/vault.h"
#include "updater/update_commands.h"

namespace tolvane::app {

SetupServices SetupServices::program() {
    SetupServices services;
    services.data_dir = [] { return db::workspace_data_dir(); };
    services.instance_lock = [](const std::filesystem::path& dir) -> Result<std::shared_ptr<void>> {
        auto lock = safety::app_lock_acquire(dir);
        if (!lock) return std::move(lock).error();
        return std::shared_ptr<void>(
            std::make_shared<safety::InstanceLock>(std::move(lock).value()));
    };
    services.safety_startup = [](shell::AppHandle& app) {
        safety::StartupServices startup = safety::StartupServices::plain();
        startup.show_unreachable = [&app](std::string message) {
            db_unreachable_dialog(app, std::move(message));
        };
        startup.show_restored = [&app](std::string message) {
            db_restored_dialog(app, std::move(message));
        };
        return safety::db_safety_startup(startup);
    };
    services.purge_trash = [](const std::filesystem::path& dir) { safety::vault_purge(dir); };
    services.ensure_workspace = [] { return db::ensure_workspace_database(); };
    services.ensure_station_database = [] { app::ensure_station_database(); };
    services.lan_autostart = [](shell::AppHandle& app) { lan::lan_server_autostart(app); };
    services.dashboard_ensure = [](shell::AppHandle& app) { return dashboard_window_ensure(app); };
    services.start_update_check = [](shell::AppHandle& app) {
        std::thread([&app] { updater::startup_update_check(app); }).detach();
    };
    services.start_auto_backup = [] {
        std::thread([] {
            auto_backup_loop([] { safety::auto_backup_tick(); },
                             [] { std::this_thread::sleep_for(std::chrono::seconds(1)); },
                             kAutoBackupPeriodSteps);
        }).detach();
    };
    return services;
}

Status<> app_setup(shell::AppHandle& app, const SetupServices& services) {
    // 1. Data folder.
    auto data_dir = services.data_dir();
    if (!data_dir) return std::move(data_dir).error();

    // 2. Single-instance lock, held as managed state until the process ends.
    auto lock = services.instance_lock(*data_dir);
    if (!lock) {
        log::get("app_lib").error("{}", lock.error().message);
        return std::move(lock).error();
    }
    app.manage(std::move(lock).value());

    // 3. The database safety start-up, before the databases are opened.
    if (services.safety_startup) {
        if (auto checked = services.safety_startup(app); !checked) return checked;
    }

    // 4. The trash folder's purge; nothing of it stops the start.
    if (services.purge_trash) services.purge_trash(*data_dir);

    // 5. The workspace database.
    if (auto workspace = services.ensure_workspace(); !workspace) return workspace;

    // 6. The station database; nothing of it stops the start.
    services.ensure_station_database();

    // 7. The LAN server, on a station saved as server.
    if (services.lan_autostart) services.lan_autostart(app);

    // 8, 9. The dashboard page's readiness.
    auto& flags = process_flags();
    app.listen(std::string(kDashboardReadyEvent),
               [&flags](const json::Value&) { flags.dashboard_ready.exchange(true); });
    app.listen(std::string(kDashboardPreloadResetEvent),
               [&flags](const json::Value&) { flags.dashboard_ready.exchange(false); });

    // 10. The dashboard, created hidden so that its page loads meanwhile (the
    // desktop shell has made it already, with the start window).
    (void)services.dashboard_ensure(app);

    // 11. The update check, on a thread of its own.
    if (services.start_update_check) services.start_update_check(app);

    // 12. No browser context menu in the windows open now, whether their
    // page has loaded yet or not.
    for (const auto& window : app.windows()) {
        (void)window->add_script(std::string(kContextMenuBlocker));
    }

    // 13. The automatic backups.
    if (services.start_auto_backup) services.start_auto_backup();
    return ok_status();
}

void ensure_station_database() {
    auto dir = db::workspace_data_dir();
    if (!dir) return;
    const std::filesystem::path path = *dir / "auth.db";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log::get("app_lib").warn("auth.db absente au démarrage — création d'une base neuve");
    }
    auto connection = db::create_database_file(path);
    if (!connection) return;
    if (!db::apply_auth_db_settings(*connection)) return;
    for (auto ensure : {&lan::ensure_network_settings_table, &lan::ensure_station_settings_table}) {
        if (auto table = ensure(*connection); !table) {
            log::get("app_lib").warn("{}", table.error().message);
        }
    }
}

namespace {

// The shell queues the box on its loop and returns at once; the set-up
// goes on while the operator reads it.
void post_message_box(shell::AppHandle& app, std::string_view title, std::string message) {
    if (auto shown = app.show_message_box(std::string(title), std::move(message)); !shown) {
        log::get("app_lib").error("{}", shown.error().message);
    }
}

}  // namespace

void db_unreachable_dialog(shell::AppHandle& app, std::string message) {
    post_message_box(app, kDbUnreachableTitle, std::move(message));
}

void db_restored_dialog(shell::AppHandle& app, std::string message) {
    post_message_box(app, kDbRestoredTitle, std::move(message));
}

void auto_backup_loop(const std::function<void()>& tick, const std::function<void()>& sleep,
                      int period) {
    auto& flags = process_flags();
    for (;;) {
        if (flags.shutdown_started.load()) return;
        for (int i = 0; i < period; ++i) {
            sleep();
            if (flags.shutdown_started.load()) return;
        }
        tick();
    }
}

}  // namespace tolvane::app
