#pragma once

// How the program hands itself to a shell: the application context, the one
// command handler, the set-up hook and the run-event handler.

#include <functional>
#include <memory>
#include <string>

#include "shell/app_context.h"
#include "shell/app_handle.h"
#include "shell/command_call.h"
#include "shell/plugin.h"

namespace tolvane::shell {

enum class RunEvent { Ready, WindowEvent, Exit };

struct RunEventInfo {
    RunEvent kind = RunEvent::Ready;
    // For RunEvent::WindowEvent: which window and what happened to it. Sent
    // for every window, after the window's own handler has run.
    std::string window_label;
    WindowEvent window_event = WindowEvent::CloseRequested;
};

// Takes over a call that the permission check admitted and that is not a
// "plugin:" key. Returns false for a name it does not know (the call is then
// left unanswered and the shell rejects it with "Command {} not found").
using CommandHandler = std::function<bool(AppHandle&, CommandCall&)>;
using SetupHook = std::function<Status<>(AppHandle&)>;
using WindowsHook = std::function<void(AppHandle&)>;
using RunEventHandler = std::function<void(AppHandle&, const RunEventInfo&)>;

class ShellBuilder {
public:
    virtual ~ShellBuilder() = default;
    // Plug-ins answer the "plugin:<name>|<op>" keys of their name.
    virtual void register_plugin(std::shared_ptr<Plugin> plugin) = 0;
    virtual void register_command_handler(CommandHandler handler) = 0;
    virtual void register_setup(SetupHook setup) = 0;
    // Windows the program makes hidden before the configured ones and the
    // set-up, so that their pages load while it runs (a page's calls wait
    // for the set-up to be over); the first web view made pays for starting
    // the engine, so the page that takes longest to paint goes first. A
    // shell whose windows have no pages to load may ignore it: the set-up
    // makes the same windows when they are missing.
    virtual void register_early_windows(WindowsHook windows) { (void)windows; }
    // Builds the shell from the context and runs the event loop until the
    // program exits; returns the process exit code. On the ready event the
    // shell creates the windows of the configuration, then runs the set-up
    // hook; when set-up fails it writes "Failed to setup app: {}" on the
    // error output and ends. Every run event goes to the handler, the exit
    // event before the shell's own clean-up.
    virtual int run(AppContext context, RunEventHandler on_event) = 0;
    // The platform's dialog and opener plug-ins.
    virtual std::shared_ptr<Plugin> dialog_plugin() = 0;
    virtual std::shared_ptr<Plugin> opener_plugin() = 0;
};

}  // namespace tolvane::shell
