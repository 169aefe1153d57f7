#pragma once

// The set-up run once when the shell's event loop is ready, and the
// automatic-backup loop it starts.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/result.h"
#include "shell/app_handle.h"

namespace tolvane::app {

// The services the set-up calls, in its order. Each defaults to the
// program's own; tests replace them to watch the order and the failures.
struct SetupServices {
    // Step 1: the data folder (fails set-up).
    std::function<Result<std::filesystem::path>()> data_dir;
    // Step 2: the single-instance lock on the data folder (fails set-up);
    // the returned object is kept as the shell's managed state.
    std::function<Result<std::shared_ptr<void>>(const std::filesystem::path&)> instance_lock;
    // Step 3: the database safety start-up (legacy files, set-aside files,
    // the station database, the classification and restore of
    // `workspace.db`), before anything opens the databases (fails set-up).
    std::function<Status<>(shell::AppHandle&)> safety_startup;
    // Step 4: the trash folder's purge, on the data folder (outcome
    // ignored).
    std::function<void(const std::filesystem::path&)> purge_trash;
    // Step 5: `workspace.db`, created at the current schema when absent
    // (fails set-up).
    std::function<Status<>()> ensure_workspace;
    // Step 6: the station database `auth.db` (failures ignored).
    std::function<void()> ensure_station_database;
    // Step 7: the LAN server of a station saved as server (a failure is
    // logged and the start goes on).
    std::function<void(shell::AppHandle&)> lan_autostart;
    // Step 10: the hidden dashboard window (failure ignored).
    std::function<Status<>(shell::AppHandle&)> dashboard_ensure;
    // Step 11: the update-check thread, never joined (none in tests that
    // leave it empty).
    std::function<void(shell::AppHandle&)> start_update_check;
    // Last: the automatic-backup thread, never joined (none in tests that
    // leave it empty).
    std::function<void()> start_auto_backup;

    static SetupServices program();
};

inline constexpr std::string_view kDashboardReadyEvent = "dashboard-ready";
inline constexpr std::string_view kDashboardPreloadResetEvent = "dashboard-preload-reset";

// Creates `auth.db` in the data folder when it is absent (with a warning),
// with its settings batch. Every failure ends the step silently.
void ensure_station_database();

// Returns the error of the first step that may not fail; the shell then ends
// the process.
Status<> app_setup(shell::AppHandle& app, const SetupServices& services);

inline constexpr std::string_view kDbUnreachableTitle = "Tolvane — base de données inaccessible";
inline constexpr std::string_view kDbRestoredTitle = "Tolvane — base de données restaurée";

// Shows the start-up message box about a database that stays locked: the
// box is posted to the shell's event loop (the toolkit is only driven from
// its own thread) and shown once the loop turns; nothing waits for it.
void db_unreachable_dialog(shell::AppHandle& app, std::string message);

// The same for the message that the workspace was restored from a backup.
void db_restored_dialog(shell::AppHandle& app, std::string message);

// Body of the automatic-backup thread: every `period` steps of `step`
// (one second each, 300 of them in the program) with the shutdown flag still
// clear, runs `tick`; ends within one step of the flag being set.
// `sleep` waits one step.
inline constexpr int kAutoBackupPeriodSteps = 300;
void auto_backup_loop(const std::function<void()>& tick, const std::function<void()>& sleep,
                      int period);

}  // namespace tolvane::app
