#pragma once

// The application handle: what the back end may ask of the running desktop
// shell. Implemented by the GTK shell and by the loopback test host; nothing
// here names a toolkit type.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace tolvane::shell {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class WindowEvent { CloseRequested, Destroyed };

class Window;
using WindowEventHandler = std::function<void(Window&, WindowEvent)>;

struct WindowOptions {
    std::string label;
    // Path of an embedded page ("index.html", "dashboard.html?mode=pos").
    std::string page;
    std::string title;
    int width = 800;
    int height = 600;
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    bool decorations = true;
    bool visible = true;
    bool center = true;
    std::optional<Rgba> background;
    // Runs at the start of every page load of this window.
    std::string initialization_script;
    WindowEventHandler on_event;
};

class Window {
public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    virtual Status<> show() = 0;
    virtual Status<> hide() = 0;
    virtual Status<> set_focus() = 0;
    virtual Result<bool> is_visible() const = 0;
    virtual Status<> reload() = 0;
    virtual Status<> eval(std::string script) = 0;
    // A close request, as if the user had clicked the window's close button.
    virtual Status<> close() = 0;
};

// Listener of an event that a page emits to the back end.
using EventListener = std::function<void(const json::Value& payload)>;

class AppHandle {
public:
    virtual ~AppHandle() = default;

    virtual std::shared_ptr<Window> get_window(std::string_view label) = 0;
    virtual std::vector<std::shared_ptr<Window>> windows() = 0;
    virtual Result<std::shared_ptr<Window>> create_window(const WindowOptions& options) = 0;

    // To the back end's listeners of the event and to every window's page.
    virtual void emit(std::string_view event, const json::Value& payload) = 0;
    virtual std::uint64_t listen(std::string event, EventListener listener) = 0;
    virtual void unlisten(std::uint64_t id) = 0;

    // Asks the event loop to end; the process then exits with this code.
    virtual void exit(int code) = 0;

    // Runs a job on the UI thread; fails when the loop no longer takes jobs.
    virtual Status<> post_to_ui(std::function<void()> job) = 0;
    // A detached task on the background pool.
    virtual Status<> spawn_background(std::function<void()> task) = 0;
    // A job on the blocking pool (for waits that must hold neither the UI
    // thread nor the background pool).
    virtual Status<> spawn_blocking(std::function<void()> job) = 0;

    // The one managed-state slot: kept until the process ends.
    virtual void manage(std::shared_ptr<void> state) = 0;

    // A native warning box with one OK button; callable from any thread.
    virtual Status<> show_message_box(std::string title, std::string message) = 0;
};

}  // namespace tolvane::shell
