#pragma once

// The application handle: what the back end may ask of the running desktop
// shell. Implemented by the GTK shell and by the loopback test host; nothing
// here names a toolkit type.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace tolvane::shell {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class WindowEvent { CloseRequested, Destroyed };

// The event a page registers for, with the event group's `listen`, to handle
// its own window's close requests (see Window::page_handles_close).
inline constexpr std::string_view kCloseRequestedEvent = "tolvane://close-requested";

class Window;
using WindowEventHandler = std::function<void(Window&, WindowEvent)>;

struct WindowOptions {
    std::string label;
    // Path of an embedded page ("index.html", "dashboard.html?mode=pos").
    std::string page;
    // An address loaded instead of an embedded page ("about:blank"); `page`
    // is then not used.
    std::string url;
    std::string title;
    int width = 800;
    int height = 600;
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    bool decorations = true;
    bool visible = true;
    bool center = true;
    // Where the window's top-left corner goes, in logical pixels (negative
    // values place it off screen); instead of centring when set.
    struct Point {
        int x = 0;
        int y = 0;
    };
    std::optional<Point> position;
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
    // Whether the page is still coming up: its document is loading, or it
    // has loaded but not yet painted for the first time (a shell that waits
    // for that, for at most a bounded time). A shell that cannot tell
    // answers false.
    virtual Result<bool> is_loading() const { return false; }
    virtual Status<> reload() = 0;
    virtual Status<> eval(std::string script) = 0;
    // Runs the script in the page now and at the start of every later load
    // of the window, so that a page still coming up gets it too. A shell
    // without later loads of its own only runs it now.
    virtual Status<> add_script(std::string script) { return eval(std::move(script)); }
    // A close request, as if the user had clicked the window's close button.
    virtual Status<> close() = 0;
    // Loads another address in the window's web view ("file:///...").
    virtual Status<> navigate(std::string url) = 0;
    // Prints the page as it is now into a PDF file at `output_path`, with the
    // page set-up of pdf_print_settings_build over the web view's size. Runs
    // on the UI thread (from another thread it waits for it) and returns once
    // the print has ended: with its failure text, or with success once the
    // engine reports the print done. The event loop keeps turning meanwhile.
    virtual Status<> print_to_pdf(std::string output_path) = 0;

    // Close requests that the page handles itself. While the window's page
    // holds at least one registration for kCloseRequestedEvent, a close
    // request (the title-bar button, the system's, close()) is refused: the
    // shell delivers that event to this window's page only and runs neither
    // the window's handler nor the run event; the page decides what to do.
    // A new page load and the window's end drop every registration.
    void add_page_close_listener(std::uint64_t id) {
        std::lock_guard lock(page_close_mutex_);
        page_close_listeners_.insert(id);
    }
    void remove_page_close_listener(std::uint64_t id) {
        std::lock_guard lock(page_close_mutex_);
        page_close_listeners_.erase(id);
    }
    bool page_handles_close() const {
        std::lock_guard lock(page_close_mutex_);
        return !page_close_listeners_.empty();
    }

  protected:
    void drop_page_close_listeners() {
        std::lock_guard lock(page_close_mutex_);
        page_close_listeners_.clear();
    }

  private:
    mutable std::mutex page_close_mutex_;
    std::set<std::uint64_t> page_close_listeners_;
};

// The page set-up of a print to PDF: one portrait page the size of the view,
// never smaller than A4, no margins, no scaling, backgrounds printed.
struct PdfPrintSettings {
    static constexpr double kA4WidthInches = 8.267716535433072;    // 210 mm
    static constexpr double kA4HeightInches = 11.692913385826772;  // 297 mm
    double page_width_inches = kA4WidthInches;
    double page_height_inches = kA4HeightInches;
    double margin_top = 0, margin_bottom = 0, margin_left = 0, margin_right = 0;
    double scale_factor = 1.0;
    bool portrait = true;
    bool print_backgrounds = true;
};

// The settings for a web view of `width` x `height` pixels, at 96 per inch.
inline PdfPrintSettings pdf_print_settings_build(double width, double height) {
    auto inches = [](double pixels, double minimum) {
        if (!(pixels >= 1)) return minimum;
        const double value = pixels / 96.0;
        return value < minimum ? minimum : value;
    };
    PdfPrintSettings settings;
    settings.page_width_inches = inches(width, PdfPrintSettings::kA4WidthInches);
    settings.page_height_inches = inches(height, PdfPrintSettings::kA4HeightInches);
    return settings;
}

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

    // Waits that long on the UI thread while its event loop keeps turning,
    // so that pages go on loading meanwhile (a plain sleep would freeze them
    // too). Shells without a loop of their own just sleep.
    virtual void pump_events_for(std::chrono::milliseconds duration) {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace tolvane::shell
