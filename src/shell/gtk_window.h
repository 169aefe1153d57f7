#pragma once

// One top-level window of the desktop shell: a GtkWindow holding one
// WebKitWebView that shows a page of the program's own origin and carries
// the command bridge. Internal to the GTK shell.
//
// Every method may be called from any thread: from the UI thread it acts at
// once, from another thread the request is queued on the UI thread (and
// is_visible waits for its answer). Once the window is destroyed every
// request fails with "window `<label>` is closed".
//
// Printing from the page (window.print(), also on a frame of the page):
// WebKitGTK sizes the paper from GTK's page setup only and ignores the
// document's `@page { size }`, so a script in every frame reads that rule
// just before the print starts and tells the shell, which hands the print
// dialog a page setup with that paper and those margins; for the time of
// the print the script also widens the document's root to the paper so that
// it prints at 96 CSS px to the inch, as it measured itself. The operator
// chooses the printer in the dialog (the shop's thermal printer for the
// 80 mm documents). Documents without a page size keep the default paper.
//
// A window of the program's own pages (a `page`, not a `url`) goes on the
// screen only once its page has painted (see gtk_first_show.h): its first
// show waits for the page's report, at most kFirstPaintWaitMs from the
// moment its document started loading unseen; is_visible() already answers
// true meanwhile, is_loading() answers true until the report (or the end of
// that wait), and a hide before the report means the window is never
// mapped. A page reports its first paint at the first frame after its load
// event, unless its own scripts call
// `window.__TOLVANE_FIRST_PAINT__.hold()` while it loads; it then reports
// the first frame after it calls `window.__TOLVANE_FIRST_PAINT__.done()`,
// when the content it wants to be seen with is rendered.
//
// TOLVANE_PRINT_TO_DIR=<folder> (for the desktop test only): the print
// dialog comes preset to GTK's "Print to File" printer writing PDF to the
// next free "print-<n>.pdf" in that folder, and is answered "Print" at once,
// as an operator would.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_handle.h"
#include "shell/gtk_first_show.h"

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
    // Loading, or waiting for the page's first paint (see above).
    Result<bool> is_loading() const override;
    Status<> reload() override;
    // Before the first page load has finished, the script waits for it.
    Status<> eval(std::string script) override;
    Status<> add_script(std::string script) override;
    Status<> close() override;
    Status<> navigate(std::string url) override;
    Status<> print_to_pdf(std::string output_path) override;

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
    Status<> do_print_to_pdf(const std::string& output_path);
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
    // The first show (gtk_window_stage.cpp).
    void setup_first_paint(const WindowOptions& options);
    void apply(const FirstShowGate::Actions& actions);
    void move_view(GtkWidget* to);
    static void on_first_paint(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    static gboolean on_first_paint_wait(gpointer data);
    void stop_first_paint_wait();
    // Printing from the page (see the header comment).
    void setup_page_printing();
    static void on_print_page_box(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                  gpointer self);
    static gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self);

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
    // The first show: the stage (an off-screen window) that holds the view
    // while it is there, the decision, and the running wait.
    GtkWidget* stage_ = nullptr;
    FirstShowGate gate_;
    guint first_paint_wait_ = 0;
    // A window that cannot be resized keeps its view at this size.
    bool resizable_ = true;
    int width_ = 0;
    int height_ = 0;
    // The one address outside the program's own pages that the back end
    // asked this window to load (navigate); the page itself cannot.
    std::string navigated_uri_;

    // The mouse press on the web view while its button is held, for
    // start_dragging; `drag_asked` once the page has asked to move.
    struct Press {
        guint button = 0;
        gint root_x = 0;
        gint root_y = 0;
        bool drag_asked = false;
    };
    std::optional<Press> press_;

    // The paper that the page's `@page` rule asks for, in millimetres, as
    // the page reported it just before its print() (taken by that print).
    struct PrintPageBox {
        double width_mm = 0;
        double height_mm = 0;
        double margin_top_mm = 0;
        double margin_right_mm = 0;
        double margin_bottom_mm = 0;
        double margin_left_mm = 0;
    };
    std::optional<PrintPageBox> print_box_;
    // When the page's report came (monotonic µs), 0 when none is waiting
    // for its print.
    gint64 print_box_reported_at_ = 0;
};

}  // namespace tolvane::shell
