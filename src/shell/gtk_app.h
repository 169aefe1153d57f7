#pragma once

// The running desktop application behind the AppHandle: the windows by
// label, the back end's event listeners, the exit request, the two worker
// pools and the web context that every window shares. Internal to the GTK
// shell; created by GtkShellBuilder::run and kept until the process ends.
//
// The web context also takes the downloads that the pages start (generated
// spreadsheets and PDF files): they go into the user's Downloads folder
// under the first free form of the page's name, never over an earlier file;
// downloads from anywhere but the program's own pages are cancelled.

#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_context.h"
#include "shell/app_handle.h"
#include "shell/bridge.h"
#include "shell/shell_runner.h"
#include "shell/task_pool.h"

namespace tolvane::shell {

class GtkShellWindow;

// The program's own origin: every embedded file is served below it.
inline constexpr const char* kSchemeName = "tolvane";
inline constexpr const char* kOriginPrefix = "tolvane://localhost/";

class GtkApp final : public AppHandle {
  public:
    GtkApp(AppContext context, std::shared_ptr<Bridge> bridge, RunEventHandler on_event,
           std::map<std::string, std::string> scripts_after_load);
    GtkApp(const GtkApp&) = delete;
    GtkApp& operator=(const GtkApp&) = delete;

    // The whole life of the event loop: web context, configured windows,
    // early windows, set-up hook, loop, exit event, clean-up. Returns the
    // exit code.
    int run(const SetupHook& setup, const WindowsHook& early_windows);

    std::shared_ptr<Window> get_window(std::string_view label) override;
    std::vector<std::shared_ptr<Window>> windows() override;
    Result<std::shared_ptr<Window>> create_window(const WindowOptions& options) override;
    void emit(std::string_view event, const json::Value& payload) override;
    std::uint64_t listen(std::string event, EventListener listener) override;
    void unlisten(std::uint64_t id) override;
    void exit(int code) override;
    Status<> post_to_ui(std::function<void()> job) override;
    Status<> spawn_background(std::function<void()> task) override;
    Status<> spawn_blocking(std::function<void()> job) override;
    void manage(std::shared_ptr<void> state) override;
    Status<> show_message_box(std::string title, std::string message) override;
    // On the UI thread the loop turns until the time is up; elsewhere a sleep.
    void pump_events_for(std::chrono::milliseconds duration) override;

    // The GTK window of that label, or null (UI thread).
    std::shared_ptr<GtkShellWindow> find_window(std::string_view label);

    // Called by the windows, on the UI thread.
    WebKitWebContext* web_context() const { return web_context_; }
    void on_close_requested(GtkShellWindow& window);
    // Takes a destroyed window off the list; true when it was the last one.
    bool forget(GtkShellWindow& window);
    void on_destroyed(GtkShellWindow& window, bool was_last);
    void on_page_call(GtkShellWindow& window, CommandCall call, bool local_origin);

  private:
    Status<> create_web_context();
    Result<std::shared_ptr<GtkShellWindow>> create_window_on_ui(const WindowOptions& options);
    void deliver_to_pages(const std::string& script);
    void run_listeners(const std::string& event, const json::Value& payload);
    void send_run_event(const RunEventInfo& info);
    void quit_loop(int code);
    void ready(const SetupHook& setup, const WindowsHook& early_windows);

    AppContext context_;
    std::shared_ptr<Bridge> bridge_;
    RunEventHandler on_event_;
    std::map<std::string, std::string> scripts_after_load_;
    WebKitWebContext* web_context_ = nullptr;

    std::mutex windows_mutex_;
    std::vector<std::shared_ptr<GtkShellWindow>> windows_;  // in creation order

    struct Listener {
        std::string event;
        EventListener handler;
    };
    std::mutex listeners_mutex_;
    std::map<std::uint64_t, Listener> listeners_;
    std::uint64_t next_listener_ = 1;

    std::mutex managed_mutex_;
    std::vector<std::shared_ptr<void>> managed_;

    // Page calls that came before the set-up was over (UI thread only).
    struct HeldCall {
        std::weak_ptr<GtkShellWindow> window;
        CommandCall call;
        bool local_origin = false;
    };
    bool setup_done_ = false;
    std::vector<HeldCall> held_calls_;

    std::optional<int> exit_code_;  // UI thread only
    bool setup_failed_ = false;     // UI thread only
    bool loop_running_ = false;     // UI thread only
    bool tearing_down_ = false;     // UI thread only: no more run events
    TaskPool background_;
    TaskPool blocking_;
};

}  // namespace tolvane::shell
