#pragma once

// The orderly shutdown, run once however the program ends, and the exit
// command.

#include <functional>

#include "common/result.h"
#include "shell/app_handle.h"

namespace tolvane::app {

// The work that must not be cut off, in its order. Each step defaults to the
// program's own; tests replace them.
struct ShutdownServices {
    // Stops the LAN server and waits for its thread; cannot fail.
    std::function<void()> stop_lan_server;
    // The closing backup; a failure is logged and the exit goes on.
    std::function<Status<>(shell::AppHandle&)> closing_backup;

    static ShutdownServices program();
};

// Sets the shutdown flag; the first caller runs the steps, later callers
// return at once.
void graceful_shutdown(shell::AppHandle& app, const ShutdownServices& services);

// The program's services, as `exit_app` and the exit event use them.
void graceful_shutdown(shell::AppHandle& app);

// Command: orderly shutdown, then the event loop is asked to end with code 0.
Status<CommandError> exit_app(shell::AppHandle& app);

}  // namespace tolvane::app
