#pragma once

// The updater's slice of the command table and the start-up check thread.
//
//   app_update_check {force}   the check (cached unless forced); never fails
//   app_update_install {}      download, backup, helper; null or one text
//
// Both run on this station only (each station checks and installs for
// itself) and belong to the settings panel.

#include <chrono>
#include <functional>
#include <span>
#include <string_view>

#include "app/glue.h"
#include "common/result.h"
#include "shell/app_handle.h"
#include "updater/update_check.h"

namespace tolvane::updater {

inline constexpr std::string_view kUpdateStatusChangedEvent = "app-update-status-changed";
inline constexpr std::chrono::seconds kStartupCheckDelay{3};

Result<UpdateCheckResult, CommandError> app_update_check_command(bool force);
Status<CommandError> app_update_install_command();

std::span<const app::CommandRow> updater_commands();

// The start-up thread's body: `wait` (3 s in the program), an unforced
// check whose result only fills the cache, then the event
// "app-update-status-changed" with a null payload, whatever the outcome
// (unless the program is already shutting down).
void startup_update_check(shell::AppHandle& app, const std::function<void()>& wait,
                          const std::function<UpdateCheckResult()>& check);
// The same with the program's wait and check.
void startup_update_check(shell::AppHandle& app);

}  // namespace tolvane::updater
