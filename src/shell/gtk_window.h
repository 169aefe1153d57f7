#pragma once

// One top-level window of the desktop shell: a GtkWindow holding one
// WebKitWebView that shows a page of the program's own origin and carries
// the command bridge. Internal to the GTK shell.
//
// Every method may be called from any thread: from the UI thread it acts at
// once, from another thread the request is queued on the UI thread (and
// is_visible waits for its answer). Once the window is destroyed every
// request fails with "window `<label>` is closed".

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_handle.h"

namespace tolvane::shell {

class GtkApp;

class GtkShellWindow final : public Window, public std::enable_shared_from_this<GtkShellWindow> {
public:
    // Builds the window and its web view and starts loading the page. UI
    // thread only; shown at once unless `options.visible` is false.
    static Result<std::shared_ptr<GtkShellWindow>> create(GtkApp& app,
                                                          const WindowOptions& options);
    ~GtkShellWindow() override;
    GtkShellWindow(const GtkShellWindow&) = delete;
    GtkShellWindow& operator=(const GtkShellWindow&) = delete;

    std::string label() const override { return label_; }
    Status<> show() override;
    Status<> hide() override;
    Status<> set_focus() override;
    Result<bool> is_visible() const override;
    Status<> reload() override;
    // Before the first page load has finished, the script waits for it.
    Status<> eval(std::string script) override;
    Status<> close() override;

    // Moves the window with the pointer, from the mouse press that the page
    // is handling now (the drag-region script's call). The move starts once
    // the pointer has travelled the drag threshold with the button held, so
    // that a click, and the second press of a double click, stay clicks.
    Status<> start_dragging();
    // Maximizes the window, or restores it when it is maximized.
    Status<> toggle_maximize();

    // Evaluated once, when the first page load of the window has finished.
    void set_script_after_first_load(std::string script) { script_after_load_ = std::move(script); }

    // UI thread only: null once the window is destroyed.
    GtkWindow* gtk_window() const { return window_; }
    WebKitWebView* web_view() const { return view_; }

    // The shell's clean-up: destroys the window without window events.
    void destroy_quietly();

    // The address that loads `page` ("index.html?x=1") from the origin.
    static std::string page_address(const std::string& page);

private:
    GtkShellWindow(GtkApp& app, const WindowOptions& options);
    void build(const WindowOptions& options);
    Status<> when_open(void (GtkShellWindow::*action)());
    void do_show();
    void do_hide();
    void do_focus();
    void do_reload();
    void do_close();
    void do_start_dragging();
    void do_toggle_maximize();
    void do_eval(const std::string& script);
    Status<> closed_failure() const;

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self);

    GtkApp& app_;
    std::string label_;
    WindowEventHandler on_event_;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    GtkCssProvider* css_ = nullptr;
    std::optional<std::string> script_after_load_;
    // Scripts asked for before the first page load has finished: run on
    // the page once it has, in their order, instead of being lost on the
    // blank document that precedes it.
    bool first_load_done_ = false;
    std::vector<std::string> pending_scripts_;
    bool quiet_ = false;

    // The mouse press on the web view while its button is held, for
    // start_dragging; `drag_asked` once the page has asked to move.
    struct Press {
        guint button = 0;
        gint root_x = 0;
        gint root_y = 0;
        bool drag_asked = false;
    };
    std::optional<Press> press_;
};

}  // namespace tolvane::shell
