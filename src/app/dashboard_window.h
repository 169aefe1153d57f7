#pragma once

// The working window "dashboard": created hidden at set-up so that its page
// loads in the background, shown by `open_dashboard_window`, and the end of
// the program when it closes while the start window is hidden.

#include <memory>

#include "app/glue.h"
#include "common/result.h"
#include "shell/app_handle.h"

namespace tolvane::app {

inline constexpr std::string_view kDashboardLabel = "dashboard";
inline constexpr std::string_view kMainLabel = "main";

// Runs at the start of every page load: no browser context menu.
inline constexpr std::string_view kContextMenuBlocker =
    "document.addEventListener('contextmenu',function(e){e.preventDefault()},{capture:true});";

shell::WindowOptions dashboard_window_options();

// The new window, or "Unable to open dashboard window: {}".
Result<std::shared_ptr<shell::Window>> dashboard_window_build(shell::AppHandle& app);

// Creates the hidden dashboard unless a window of that label exists.
Status<> dashboard_window_ensure(shell::AppHandle& app);

// Command: show the dashboard (creating it when missing, reloading a page
// that existed, never reported ready and is not loading any more), focus it,
// hide the calling window.
Status<CommandError> open_dashboard_window(shell::AppHandle& app, CallingWindow window);

// The dashboard's close request: ends the program (code 0) when "main" is
// missing or not visible; the close itself is never cancelled.
void dashboard_close_requested(shell::AppHandle& app);

// The start window's close request: ends the program (code 0) when the
// dashboard is missing or not visible, so that no invisible process keeps
// holding the data folder.
void main_close_requested(shell::AppHandle& app);

}  // namespace tolvane::app
