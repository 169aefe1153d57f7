#pragma once

#include "shell/app_handle.h"
#include "shell/shell_runner.h"

namespace tolvane::app {

// Builds and runs the program on the given shell; returns the exit code.
int app_run(shell::ShellBuilder& builder);

// The run-event handler: the exit event runs the orderly shutdown; a close
// request of the start window may end the program.
void app_run_event(shell::AppHandle& app, const shell::RunEventInfo& event);

}  // namespace tolvane::app
