#pragma once

// The desktop shell on Linux: GTK 3 windows holding WebKitGTK web views that
// show the embedded pages from the program's own origin
// (tolvane://localhost/) and reach the back end through the script message
// handler "tolvane". This header names no toolkit type.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/shell_runner.h"

namespace tolvane::shell {

class GtkShellBuilder final : public ShellBuilder {
public:
    void register_plugin(std::shared_ptr<Plugin> plugin) override;
    void register_command_handler(CommandHandler handler) override;
    void register_setup(SetupHook setup) override;
    void register_early_windows(WindowsHook windows) override;

    // Initialises GTK, serves the embedded files, creates the early windows
    // (hidden) and the configured ones on the first turn of the loop, then
    // runs the set-up hook and shows the configured windows that are
    // visible. A failing set-up writes
    // "Failed to setup app: {}" on the error output and ends with exit code
    // 1, with no window shown and without the exit event.
    // The loop ends on AppHandle::exit, when the last window is destroyed,
    // or on SIGTERM / SIGINT (exit code 0); the exit event then runs before
    // the windows are torn down. Runs on the thread that calls it, which
    // becomes the UI thread; call it once per process.
    int run(AppContext context, RunEventHandler on_event) override;

    // Native message boxes ("plugin:dialog|message") and file choosers
    // ("plugin:dialog|open", "plugin:dialog|save").
    std::shared_ptr<Plugin> dialog_plugin() override;
    // The system's default handlers ("plugin:opener|open_url") and the file
    // manager ("plugin:opener|reveal_item_in_dir").
    std::shared_ptr<Plugin> opener_plugin() override;

    // For the desktop tests only: the script is evaluated in the window of
    // that label once, when its first page load has finished.
    void set_test_script_after_load(std::string label, std::string script);

private:
    std::vector<std::shared_ptr<Plugin>> plugins_;
    CommandHandler handler_;
    SetupHook setup_;
    WindowsHook early_windows_;
    std::map<std::string, std::string> test_scripts_;
};

enum class MessageBoxKind { Info, Warning, Error };

// Shows a native message box with the title, the message and one OK button.
// Callable from any thread: the box is queued on the UI thread and this
// returns at once, without waiting for the user. Fails when the shell's
// event loop is not running.
Status<> show_message_box(MessageBoxKind kind, std::string title, std::string message);

}  // namespace tolvane::shell
