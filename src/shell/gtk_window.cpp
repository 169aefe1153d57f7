#include "shell/gtk_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "common/json.h"
#include "common/log.h"
#include "shell/gtk_app.h"
#include "shell/gtk_bridge_message.h"
#include "shell/gtk_ui.h"
#include "shell/window_fit.h"

#include <fmt/format.h>

namespace tolvane::shell {

namespace {

// Presses on an element marked with this attribute (or inside one) move the
// window; a double press maximizes or restores it. Controls inside the
// region keep their own clicks.
constexpr std::string_view kDragRegionScript = R"JS(
(function () {
  function send(cmd) {
    try {
      window.webkit.messageHandlers.tolvane.postMessage({ cmd: cmd, json: "{}" });
    } catch (e) {}
  }
  document.addEventListener("mousedown", function (e) {
    if (e.button !== 0 || !(e.target instanceof Element)) return;
    var region = e.target.closest("[data-tolvane-drag-region]");
    if (!region) return;
    var control = e.target.closest("button,input,select,textarea,a,label,[contenteditable]");
    if (control && region.contains(control)) return;
    e.preventDefault();
    send(e.detail === 2 ? "plugin:window|internal_toggle_maximize"
                        : "plugin:window|start_dragging");
  }, true);
})();
)JS";

void add_user_script(WebKitUserContentManager* content, const std::string& source,
                     WebKitUserContentInjectedFrames frames) {
    WebKitUserScript* script = webkit_user_script_new(
        source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

GdkRGBA to_gdk(const Rgba& c) {
    return GdkRGBA{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

// Delivers one event to the page, as the application's emit does to every
// window.
std::string page_delivery_script(std::string_view event, const json::Value& payload) {
    return "window.__TOLVANE_IPC__ && window.__TOLVANE_IPC__.deliver(" +
           json::write(json::Value(std::string(event))) + ", " + json::write(payload) + ")";
}

void on_eval_done(GObject* view, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
}

// Own pages, blank documents and in-memory documents may be shown; nothing
// else replaces the program's page (a dropped file, a stray link).
bool navigation_allowed(std::string_view uri) {
    for (std::string_view prefix : {std::string_view(kOriginPrefix), std::string_view("about:"),
                                    std::string_view("data:"), std::string_view("blob:")}) {
        if (uri.substr(0, prefix.size()) == prefix) return true;
    }
    return uri == "tolvane://localhost";
}

// The work area (the screen less its panels) of the monitor a new window
// opens on: the primary one, else the first; 0 x 0 when none is known.
WindowSize new_window_work_area() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return {};
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.width, area.height};
}

}  // namespace

std::string GtkShellWindow::page_address(const std::string& page) {
    std::string_view rest = page;
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return std::string(kOriginPrefix) + std::string(rest);
}

GtkShellWindow::GtkShellWindow(GtkApp& app, const WindowOptions& options)
    : app_(app), label_(options.label), on_event_(options.on_event) {}

GtkShellWindow::~GtkShellWindow() {
    if (css_) g_object_unref(css_);
    if (content_) g_object_unref(content_);
}

Result<std::shared_ptr<GtkShellWindow>> GtkShellWindow::create(GtkApp& app,
                                                               const WindowOptions& options) {
    if (!gtk_ui::on_ui_thread()) return Failure{"windows are created on the UI thread"};
    std::shared_ptr<GtkShellWindow> window(new GtkShellWindow(app, options));
    window->build(options);
    return window;
}

void GtkShellWindow::build(const WindowOptions& options) {
    content_ = webkit_user_content_manager_new();
    std::string internals =
        "window.__TOLVANE_INTERNALS__ = { windowLabel: " + json::write(json::Value(label_)) + " };";
    add_user_script(content_, internals, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
    add_user_script(content_, std::string(kDragRegionScript), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
    if (!options.initialization_script.empty()) {
        add_user_script(content_, options.initialization_script,
                        WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    }
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, "tolvane",
                                                                           nullptr);
    g_signal_connect(content_, "script-message-with-reply-received::tolvane",
                     G_CALLBACK(on_script_message), this);

    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", FALSE, "enable-javascript", TRUE,
        "enable-back-forward-navigation-gestures", FALSE,
        "javascript-can-open-windows-automatically", FALSE,
        "enable-write-console-messages-to-stdout",
        g_getenv("TOLVANE_WEBVIEW_CONSOLE") != nullptr ? TRUE : FALSE, nullptr);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app_.web_context(),
                                         "user-content-manager", content_, "settings", settings,
                                         nullptr));
    g_object_unref(settings);
    setup_page_printing();

    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window_, options.title.c_str());
    gtk_window_set_decorated(window_, options.decorations ? TRUE : FALSE);
    gtk_window_set_resizable(window_, options.resizable ? TRUE : FALSE);
    // A resizable window that the shell places, larger than the screen's
    // work area, opens fitted to it (down to its minimum size): all of it on
    // the screen, none of it cut. A window given its own position (the PDF
    // export's, off the screen) keeps the size it asked for.
    WindowSize size{options.width, options.height};
    if (options.resizable && !options.position) {
        const WindowSize area = new_window_work_area();
        size = fit_window_size(size, {options.min_width, options.min_height}, area);
        if (size != WindowSize{options.width, options.height}) {
            log::get("shell").debug("window `{}`: {}x{} fitted to the work area {}x{}: {}x{}",
                                    label_, options.width, options.height, area.width, area.height,
                                    size.width, size.height);
        }
    }
    gtk_window_set_default_size(window_, size.width, size.height);
    if (!options.resizable) {
        gtk_widget_set_size_request(GTK_WIDGET(view_), options.width, options.height);
    }
    if (options.min_width > 0 || options.min_height > 0) {
        GdkGeometry geometry{};
        geometry.min_width = options.min_width;
        geometry.min_height = options.min_height;
        gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }
    if (options.position) {
        gtk_window_move(window_, options.position->x, options.position->y);
    } else if (options.center) {
        gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    }
    if (options.background) {
        GdkRGBA rgba = to_gdk(*options.background);
        webkit_web_view_set_background_color(view_, &rgba);
        css_ = gtk_css_provider_new();
        gchar* colour = gdk_rgba_to_string(&rgba);
        std::string css = std::string("* { background-color: ") + colour + "; }";
        g_free(colour);
        gtk_css_provider_load_from_data(css_, css.c_str(), -1, nullptr);
        gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)),
                                       GTK_STYLE_PROVIDER(css_),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }

    resizable_ = options.resizable;
    width_ = size.width;
    height_ = size.height;
    gtk_widget_show(GTK_WIDGET(view_));
    setup_first_paint(options);

    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
    g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
    g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);

    const std::string address = options.url.empty() ? page_address(options.page) : options.url;
    log::get("shell").debug("window `{}`: loading {} (+{} ms)", label_, address,
                            gtk_ui::ms_since_start());
    webkit_web_view_load_uri(view_, address.c_str());
    if (options.visible) do_show();
}

Status<> GtkShellWindow::closed_failure() const {
    return Failure{"window `" + label_ + "` is closed"};
}

Status<> GtkShellWindow::when_open(void (GtkShellWindow::*action)()) {
    if (gtk_ui::on_ui_thread()) {
        if (!window_) return closed_failure();
        (this->*action)();
        return ok_status();
    }
    return gtk_ui::post([self = shared_from_this(), action] {
        if (self->window_) ((*self).*action)();
    });
}

Status<> GtkShellWindow::show() { return when_open(&GtkShellWindow::do_show); }
Status<> GtkShellWindow::hide() { return when_open(&GtkShellWindow::do_hide); }
Status<> GtkShellWindow::set_focus() { return when_open(&GtkShellWindow::do_focus); }
Status<> GtkShellWindow::reload() { return when_open(&GtkShellWindow::do_reload); }
Status<> GtkShellWindow::close() { return when_open(&GtkShellWindow::do_close); }
Status<> GtkShellWindow::start_dragging() { return when_open(&GtkShellWindow::do_start_dragging); }
Status<> GtkShellWindow::toggle_maximize() {
    return when_open(&GtkShellWindow::do_toggle_maximize);
}

Status<> GtkShellWindow::eval(std::string script) {
    if (gtk_ui::on_ui_thread()) {
        if (!window_) return closed_failure();
        do_eval(script);
        return ok_status();
    }
    return gtk_ui::post([self = shared_from_this(), script = std::move(script)] {
        if (self->window_) self->do_eval(script);
    });
}

Status<> GtkShellWindow::add_script(std::string script) {
    const auto add = [](GtkShellWindow& self, const std::string& source) {
        if (!self.window_) return;
        add_user_script(self.content_, source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
        self.do_eval(source);
    };
    if (gtk_ui::on_ui_thread()) {
        if (!window_) return closed_failure();
        add(*this, script);
        return ok_status();
    }
    return gtk_ui::post(
        [self = shared_from_this(), script = std::move(script), add] { add(*self, script); });
}

Result<bool> GtkShellWindow::is_visible() const {
    std::shared_ptr<const GtkShellWindow> self = shared_from_this();
    return gtk_ui::call<bool>([self]() -> Result<bool> {
        if (!self->window_) return self->closed_failure().error();
        return self->gate_.visible();
    });
}

Result<bool> GtkShellWindow::is_loading() const {
    std::shared_ptr<const GtkShellWindow> self = shared_from_this();
    return gtk_ui::call<bool>([self]() -> Result<bool> {
        if (!self->window_) return self->closed_failure().error();
        return webkit_web_view_is_loading(self->view_) != FALSE || self->gate_.awaiting_paint();
    });
}

Status<> GtkShellWindow::navigate(std::string url) {
    auto go = [self = shared_from_this(), url = std::move(url)] {
        if (!self->window_) return;
        self->navigated_uri_ = url;
        webkit_web_view_load_uri(self->view_, url.c_str());
    };
    if (gtk_ui::on_ui_thread()) {
        if (!window_) return closed_failure();
        go();
        return ok_status();
    }
    return gtk_ui::post(std::move(go));
}

Status<> GtkShellWindow::print_to_pdf(std::string output_path) {
    std::shared_ptr<GtkShellWindow> self = shared_from_this();
    return gtk_ui::call<Unit>([self, path = std::move(output_path)]() -> Status<> {
        if (!self->window_) return self->closed_failure();
        return self->do_print_to_pdf(path);
    });
}

namespace {

// A print that never reports its end would hold the UI thread for good;
// past this it is given up.
constexpr guint kPrintTimeLimitSeconds = 60;

struct PrintWait {
    bool ended = false;
    bool timed_out = false;
    std::optional<std::string> failure;
};

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
    auto* wait = static_cast<PrintWait*>(data);
    if (!wait->failure) {
        wait->failure = error != nullptr && error->message != nullptr
                            ? std::string(error->message)
                            : std::string("PrintToPdf a échoué");
    }
    wait->ended = true;
}

void on_print_finished(WebKitPrintOperation*, gpointer data) {
    static_cast<PrintWait*>(data)->ended = true;
}

gboolean on_print_time_limit(gpointer data) {
    static_cast<PrintWait*>(data)->timed_out = true;
    return G_SOURCE_REMOVE;
}

// GTK's print-to-file printer.
constexpr const char* kFilePrinter = "Print to File";

// New print settings that write a PDF file at `uri` through that printer.
GtkPrintSettings* pdf_file_print_settings(const char* uri) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, kFilePrinter);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    return settings;
}

}  // namespace

// Prints through the "Print to File" printer of GTK's print back ends, on a
// custom paper the size of the view, without a dialog, and turns the loop
// until the operation has ended.
Status<> GtkShellWindow::do_print_to_pdf(const std::string& output_path) {
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(output_path.c_str(), nullptr, &error);
    if (uri == nullptr) {
        std::string message = error != nullptr ? error->message : "invalid output path";
        g_clear_error(&error);
        return Failure{message};
    }
    const PdfPrintSettings wanted =
        pdf_print_settings_build(gtk_widget_get_allocated_width(GTK_WIDGET(view_)),
                                 gtk_widget_get_allocated_height(GTK_WIDGET(view_)));
    const GtkPageOrientation orientation =
        wanted.portrait ? GTK_PAGE_ORIENTATION_PORTRAIT : GTK_PAGE_ORIENTATION_LANDSCAPE;

    GtkPaperSize* paper =
        gtk_paper_size_new_custom("tolvane-pdf-export", "PDF", wanted.page_width_inches,
                                  wanted.page_height_inches, GTK_UNIT_INCH);
    GtkPrintSettings* settings = pdf_file_print_settings(uri);
    gtk_print_settings_set_orientation(settings, orientation);
    gtk_print_settings_set_scale(settings, wanted.scale_factor * 100.0);
    gtk_print_settings_set_paper_size(settings, paper);
    g_free(uri);
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_page_setup_set_orientation(setup, orientation);
    gtk_page_setup_set_top_margin(setup, wanted.margin_top, GTK_UNIT_INCH);
    gtk_page_setup_set_bottom_margin(setup, wanted.margin_bottom, GTK_UNIT_INCH);
    gtk_page_setup_set_left_margin(setup, wanted.margin_left, GTK_UNIT_INCH);
    gtk_page_setup_set_right_margin(setup, wanted.margin_right, GTK_UNIT_INCH);
    gtk_paper_size_free(paper);
    webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(view_),
                                          wanted.print_backgrounds ? TRUE : FALSE);

    WebKitPrintOperation* operation = webkit_print_operation_new(view_);
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(settings);
    g_object_unref(setup);

    PrintWait wait;
    g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), &wait);
    g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), &wait);
    const guint timer = g_timeout_add_seconds(kPrintTimeLimitSeconds, on_print_time_limit, &wait);
    webkit_print_operation_print(operation);
    while (!wait.ended && !wait.timed_out) g_main_context_iteration(nullptr, TRUE);
    if (!wait.timed_out) g_source_remove(timer);
    g_signal_handlers_disconnect_by_data(operation, &wait);
    g_object_unref(operation);

    if (wait.timed_out) {
        return Failure{"PrintToPdf sans réponse après " + std::to_string(kPrintTimeLimitSeconds) +
                       " s"};
    }
    if (wait.failure) return Failure{*wait.failure};
    return ok_status();
}

void GtkShellWindow::do_show() { apply(gate_.show()); }
void GtkShellWindow::do_hide() { apply(gate_.hide()); }
void GtkShellWindow::do_focus() { apply(gate_.focus()); }
void GtkShellWindow::do_reload() {
    log::get("shell").debug("window `{}`: reload (+{} ms)", label_, gtk_ui::ms_since_start());
    webkit_web_view_reload(view_);
}

void GtkShellWindow::do_eval(const std::string& script) {
    if (!first_load_done_) {
        pending_scripts_.push_back(script);
        return;
    }
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, on_eval_done, nullptr);
}

// As the title-bar button would: the close request runs later, on its own
// turn of the loop, then the window is destroyed unless the request was
// refused. Hidden windows, which GTK does not send close requests to, take
// the same road.
void GtkShellWindow::do_close() {
    (void)gtk_ui::post([self = shared_from_this()] {
        if (!self->window_) return;
        if (on_delete(GTK_WIDGET(self->window_), nullptr, self.get())) return;
        if (self->window_) gtk_widget_destroy(GTK_WIDGET(self->window_));
    });
}

// The move waits for the pointer to travel (on_motion). Without a held
// button there is nothing to move with: the press was a click that has
// already ended.
void GtkShellWindow::do_start_dragging() {
    if (press_) press_->drag_asked = true;
}

void GtkShellWindow::do_toggle_maximize() {
    if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
}

void GtkShellWindow::destroy_quietly() {
    quiet_ = true;
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
}

gboolean GtkShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<GtkShellWindow*>(data);
    if (window->quiet_) return FALSE;
    auto self = window->shared_from_this();
    if (self->page_handles_close()) {
        // The page has taken over its window's close requests: it alone hears
        // of this one, and the window stays.
        self->do_eval(page_delivery_script(
            kCloseRequestedEvent, json::Value(json::Object{{"label", json::Value(self->label_)}})));
        return TRUE;
    }
    if (self->on_event_) self->on_event_(*self, WindowEvent::CloseRequested);
    self->app_.on_close_requested(*self);
    return FALSE;  // otherwise a close request is never refused
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<GtkShellWindow*>(data);
    auto self = window->shared_from_this();
    g_signal_handlers_disconnect_by_data(self->content_, self.get());
    g_signal_handlers_disconnect_by_data(self->view_, self.get());
    self->stop_first_paint_wait();
    // A view on the stage goes with it.
    if (self->stage_) gtk_widget_destroy(std::exchange(self->stage_, nullptr));
    self->window_ = nullptr;
    self->view_ = nullptr;
    self->drop_page_close_listeners();
    if (self->quiet_) return;
    bool was_last = self->app_.forget(*self);
    if (self->on_event_) self->on_event_(*self, WindowEvent::Destroyed);
    self->app_.on_destroyed(*self, was_last);
}

gboolean GtkShellWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    if (event->type == GDK_BUTTON_PRESS) {
        self->press_ = Press{event->button, static_cast<gint>(event->x_root),
                             static_cast<gint>(event->y_root), false};
    }
    return FALSE;
}

gboolean GtkShellWindow::on_button_release(GtkWidget*, GdkEventButton*, gpointer data) {
    static_cast<GtkShellWindow*>(data)->press_.reset();
    return FALSE;
}

gboolean GtkShellWindow::on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    if (!self->press_ || !self->press_->drag_asked) return FALSE;
    gint threshold = 8;
    g_object_get(gtk_widget_get_settings(widget), "gtk-dnd-drag-threshold", &threshold, nullptr);
    gint dx = static_cast<gint>(event->x_root) - self->press_->root_x;
    gint dy = static_cast<gint>(event->y_root) - self->press_->root_y;
    if (dx * dx + dy * dy < threshold * threshold) return FALSE;
    Press press = *self->press_;
    self->press_.reset();
    gtk_window_begin_move_drag(self->window_, static_cast<gint>(press.button), press.root_x,
                               press.root_y, event->time);
    return TRUE;
}

void GtkShellWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    static constexpr const char* kNames[] = {"started", "redirected", "committed", "finished"};
    log::get("shell").debug("window `{}`: load {} (+{} ms)", self->label_,
                            kNames[std::clamp(static_cast<int>(event), 0, 3)],
                            gtk_ui::ms_since_start());
    // A new document: what the previous page registered is gone with it.
    if (event == WEBKIT_LOAD_COMMITTED) {
        self->drop_page_close_listeners();
        self->apply(self->gate_.document_committed());
    }
    if (event != WEBKIT_LOAD_FINISHED || self->first_load_done_) return;
    self->first_load_done_ = true;
    std::vector<std::string> pending;
    pending.swap(self->pending_scripts_);
    for (const std::string& script : pending) self->do_eval(script);
    if (self->script_after_load_) {
        std::string script = std::move(*self->script_after_load_);
        self->script_after_load_.reset();
        self->do_eval(script);
    }
}

gboolean GtkShellWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && navigation_allowed(uri)) return FALSE;
    const auto* self = static_cast<const GtkShellWindow*>(data);
    if (uri && !self->navigated_uri_.empty() && self->navigated_uri_ == uri) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean GtkShellWindow::on_script_message(WebKitUserContentManager*, JSCValue* message,
                                           WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    auto keep = self->shared_from_this();
    auto sink = std::make_shared<ScriptReplySink>(reply, jsc_value_get_context(message));
    Result<BridgeMessage> parsed = read_bridge_message(message);
    if (!parsed) {
        sink->reject(parsed.error().message);
        return TRUE;
    }
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    bool local = uri != nullptr && std::string_view(uri).substr(
                                       0, std::string_view(kOriginPrefix).size()) == kOriginPrefix;
    CommandCall call;
    call.name = std::move(parsed->cmd);
    call.payload = std::move(parsed->payload);
    call.window_label = self->label_;
    call.resolver = std::make_shared<Resolver>(sink);
    self->app_.on_page_call(*self, std::move(call), local);
    return TRUE;
}

// ------------------------------------------------------------- printing ---

namespace {

// Runs in every frame before its own scripts. Just before the document's
// print() starts, it reads the document's `@page` rules (the last size and
// the last margins win, as in the cascade; `:first` and the like are left
// out), tells the shell the paper in millimetres through the "tolvanePrint"
// handler (an empty text when the document sets no size), and for the time
// of the print widens the root to the printable width: WebKitGTK lays a
// printed page out at 1.25 CSS pixels per point of paper, which would print
// every CSS length 6.7 % too large; with the root as wide as the paper in
// CSS pixels the page is printed at 96 CSS pixels to the inch, as the
// document measured itself. One pixel more (0.2 % smaller print) makes a
// page hold at least the paper's height rounded to the pixel, which
// WebKitGTK would cut down instead, so that a 1123 px A4 page stays one page
// as in Chromium. The rule is a print rule only and stays in the document
// (one per document, rewritten at each print): WebKit may lay the pages out
// after print() has returned to the script, and a rule taken away on the
// return would then leave a full A4 page 6.7 % too tall, on two pages.
constexpr std::string_view kPrintPageBoxScript = R"JS(
(function () {
  var DEFAULT_MARGIN_MM = 6.35;
  var MM = { mm: 1, cm: 10, q: 0.25, in: 25.4, pt: 25.4 / 72, pc: 25.4 / 6, px: 25.4 / 96 };
  var PAPERS = { a5: [148, 210], a4: [210, 297], a3: [297, 420], b5: [176, 250],
    b4: [250, 353], "jis-b5": [182, 257], "jis-b4": [257, 364], letter: [215.9, 279.4],
    legal: [215.9, 355.6], ledger: [279.4, 431.8] };
  function length(text) {
    var m = /^([0-9]*\.?[0-9]+)(mm|cm|q|in|pt|pc|px)$/.exec(text);
    if (m) return parseFloat(m[1]) * MM[m[2]];
    return /^0*\.?0+$/.test(text) ? 0 : null;
  }
  function paper(text) {
    var words = text.trim().toLowerCase().split(/\s+/), lengths = [], named = null, turn = "";
    for (var i = 0; i < words.length; i++) {
      var word = words[i];
      if (word === "portrait" || word === "landscape") { turn = word; continue; }
      if (Object.prototype.hasOwnProperty.call(PAPERS, word)) { named = PAPERS[word]; continue; }
      var l = length(word);
      if (l === null || !(l > 0)) return null;
      lengths.push(l);
    }
    if (lengths.length > 0 && (named || turn)) return null;
    var size = lengths.length === 2 ? lengths : lengths.length === 1 ? [lengths[0], lengths[0]] : named;
    if (!size) return null;
    var wide = size[0] > size[1];
    if ((turn === "landscape" && !wide) || (turn === "portrait" && wide)) size = [size[1], size[0]];
    return size;
  }
  function printable(media) {
    var text = media ? media.mediaText.toLowerCase().trim() : "";
    return text === "" || (/(^|[\s,(])(print|all)([\s,)]|$)/.test(text) && !/(^|\s)not\s/.test(text));
  }
  function collect(rules, out) {
    for (var i = 0; i < rules.length; i++) {
      var rule = rules[i];
      if (rule.type === 6) out.push(rule);
      else if (rule.type === 4 && printable(rule.media)) collect(rule.cssRules, out);
      else if (rule.type === 3 && rule.styleSheet && printable(rule.media)) sheetRules(rule.styleSheet, out);
    }
  }
  function sheetRules(sheet, out) {
    if (sheet.media && !printable(sheet.media)) return;
    var rules;
    try { rules = sheet.cssRules; } catch (e) { return; }
    if (rules) collect(rules, out);
  }
  function declared(rule, name) {
    var value = rule.style.getPropertyValue(name);
    if (value) return value.trim().toLowerCase();
    var m = new RegExp("(?:^|[;{\\s])" + name + "\\s*:\\s*([^;}!]+)").exec(rule.cssText);
    return m ? m[1].trim().toLowerCase() : "";
  }
  function margins(rule) {
    var sides = ["top", "right", "bottom", "left"], out = [null, null, null, null];
    var all = declared(rule, "margin").split(/\s+/).filter(Boolean);
    if (all.length > 0 && all.length <= 4) {
      var at = [[0, 0, 0, 0], [0, 1, 0, 1], [0, 1, 2, 1], [0, 1, 2, 3]][all.length - 1];
      for (var k = 0; k < 4; k++) out[k] = length(all[at[k]]);
    }
    for (var s = 0; s < 4; s++) {
      var one = declared(rule, "margin-" + sides[s]);
      if (one) out[s] = length(one);
    }
    return out;
  }
  function pageBox(doc) {
    var rules = [];
    for (var i = 0; i < doc.styleSheets.length; i++) sheetRules(doc.styleSheets[i], rules);
    var size = null, edge = [null, null, null, null];
    for (var r = 0; r < rules.length; r++) {
      var rule = rules[r];
      if ((rule.selectorText || "").indexOf(":") >= 0) continue;
      var text = declared(rule, "size");
      if (text) size = paper(text);
      var m = margins(rule);
      for (var k = 0; k < 4; k++) if (m[k] !== null) edge[k] = m[k];
    }
    if (!size) return null;
    var side = function (k) { return edge[k] === null ? DEFAULT_MARGIN_MM : edge[k]; };
    return { width: size[0], height: size[1], top: side(0), right: side(1), bottom: side(2),
             left: side(3) };
  }
  // Wraps the print() of `win` (this frame, or a same-origin frame of the
  // page) so that it reports its document's paper just before printing.
  function install(win) {
    if (typeof win.print !== "function" || win.print.__tolvanePageBox) return;
    var original = win.print;
    var wrapped = function () {
      var doc = win.document;
      try {
        var box = pageBox(doc);
        var inner = box ? box.width - box.left - box.right : 0;
        var fit = doc.querySelector("style[data-tolvane-print-fit]");
        if (!fit && inner > 0) {
          fit = doc.createElement("style");
          fit.setAttribute("data-tolvane-print-fit", "");
          (doc.head || doc.documentElement).appendChild(fit);
        }
        if (fit) {
          fit.textContent = inner > 0 ? "@media print { html { min-width: calc(" + inner +
            "mm + 1px) !important; } }" : "";
        }
        window.webkit.messageHandlers.tolvanePrint.postMessage(box ? JSON.stringify(box) : "");
      } catch (e) {}
      return original.apply(this, arguments);
    };
    wrapped.__tolvanePageBox = true;
    win.print = wrapped;
  }
  install(window);
  // A frame that a page script has just made may not have had this script
  // yet when the page prints it; the page's print path fits it first.
  if (window === window.top) {
    Object.defineProperty(window, "__TOLVANE_PRINT_FIT__", { value: install });
  }
})();
)JS";

// Papers beyond this (in millimetres) are taken for a mistake and ignored.
constexpr double kLargestPaperMm = 5000.0;

// How long a print request waits for the page's report of its paper, and
// how long a report waits for its print request. The report is normally
// there within milliseconds; a loaded machine can hold either back for
// seconds (with 3 s, a label was once printed on A4 under heavy load), and a
// print on the wrong paper is worse than a late dialog.
constexpr guint kPrintReportWaitMs = 10000;
constexpr gint64 kPrintReportFreshUs = 10 * G_USEC_PER_SEC;

// The desktop test's stand-in for the operator: answers the print dialog
// once it has selected the file printer, or cancels it after 20 s.
constexpr guint kDialogPollMs = 50;
constexpr int kDialogPolls = 400;

struct DialogAnswer {
    int polls = 0;
};

gboolean answer_print_dialog(gpointer data) {
    auto* answer = static_cast<DialogAnswer*>(data);
    const GType dialog_type = g_type_from_name("GtkPrintUnixDialog");
    GtkDialog* dialog = nullptr;
    bool ready = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* it = windows; it != nullptr; it = it->next) {
        if (dialog_type == 0 || !G_TYPE_CHECK_INSTANCE_TYPE(it->data, dialog_type)) continue;
        if (!gtk_widget_get_visible(GTK_WIDGET(it->data))) continue;
        dialog = GTK_DIALOG(it->data);
        GObject* printer = nullptr;
        g_object_get(dialog, "selected-printer", &printer, nullptr);
        if (printer != nullptr) {
            gchar* name = nullptr;
            g_object_get(printer, "name", &name, nullptr);
            ready = name != nullptr && std::string_view(name) == kFilePrinter;
            g_free(name);
            g_object_unref(printer);
        }
        break;
    }
    g_list_free(windows);
    if (dialog != nullptr && ready) {
        gtk_dialog_response(dialog, GTK_RESPONSE_OK);
        delete answer;
        return G_SOURCE_REMOVE;
    }
    if (++answer->polls < kDialogPolls) return G_SOURCE_CONTINUE;
    log::get("shell").warn("print dialog without the file printer; print cancelled");
    if (dialog != nullptr) gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    delete answer;
    return G_SOURCE_REMOVE;
}

// The next "print-<n>.pdf" of `folder` that does not exist yet.
std::filesystem::path next_print_file(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = folder / ("print-" + std::to_string(n) + ".pdf");
        if (!std::filesystem::exists(candidate, ignored)) return candidate;
    }
}

// Presets the operation's dialog to write PDF into `folder` and answers it.
void print_to_folder(WebKitPrintOperation* operation, const char* folder) {
    const std::filesystem::path target = next_print_file(folder);
    gchar* uri = g_filename_to_uri(std::filesystem::absolute(target).c_str(), nullptr, nullptr);
    if (uri == nullptr) {
        log::get("shell").warn("print folder {} has no file address", folder);
        return;
    }
    GtkPrintSettings* settings = pdf_file_print_settings(uri);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    log::get("shell").info("page print goes to {}", uri);
    g_free(uri);
    g_timeout_add(kDialogPollMs, answer_print_dialog, new DialogAnswer{});
}

}  // namespace

void GtkShellWindow::setup_page_printing() {
    add_user_script(content_, std::string(kPrintPageBoxScript),
                    WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    webkit_user_content_manager_register_script_message_handler(content_, "tolvanePrint");
    g_signal_connect(content_, "script-message-received::tolvanePrint",
                     G_CALLBACK(on_print_page_box), this);
    g_signal_connect(view_, "print", G_CALLBACK(on_print), this);
}

// The page's report comes just before its print request: a paper for that
// print, or none (an empty or unreadable report).
void GtkShellWindow::on_print_page_box(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                       gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    self->print_box_.reset();
    self->print_box_reported_at_ = g_get_monotonic_time();
    gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
    log::get("shell").debug("page box {}", text != nullptr ? text : "");
    Result<json::Value> parsed = json::parse(text != nullptr ? text : "");
    g_free(text);
    if (!parsed || !parsed->is_object()) return;
    auto number = [&](std::string_view name) -> std::optional<double> {
        const json::Value* value = parsed->find_last(name);
        if (value == nullptr || !value->is_number()) return std::nullopt;
        double mm = value->as_number();
        if (!std::isfinite(mm) || mm < 0 || mm > kLargestPaperMm) return std::nullopt;
        return mm;
    };
    PrintPageBox box;
    std::optional<double> width = number("width");
    std::optional<double> height = number("height");
    std::optional<double> top = number("top");
    std::optional<double> right = number("right");
    std::optional<double> bottom = number("bottom");
    std::optional<double> left = number("left");
    if (!width || !height || !top || !right || !bottom || !left) return;
    if (*width <= 0 || *height <= 0 || *left + *right >= *width || *top + *bottom >= *height) {
        return;
    }
    box.width_mm = *width;
    box.height_mm = *height;
    box.margin_top_mm = *top;
    box.margin_right_mm = *right;
    box.margin_bottom_mm = *bottom;
    box.margin_left_mm = *left;
    self->print_box_ = box;
}

// The page asked to print (itself or one of its frames). Returns FALSE:
// WebKit's own handler then shows the print dialog, with the page setup
// given here, and prints the frame that asked; a print operation of our own
// could only print the main frame.
gboolean GtkShellWindow::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    auto self = static_cast<GtkShellWindow*>(data)->shared_from_this();
    // The report is posted just before the print request but may be
    // handled after it: wait for it a moment (a frame without the script
    // sends none). An old report belonged to a print that never came.
    const auto fresh = [&self] {
        return self->print_box_reported_at_ != 0 &&
               g_get_monotonic_time() - self->print_box_reported_at_ < kPrintReportFreshUs;
    };
    if (!fresh()) {
        self->print_box_reported_at_ = 0;
        self->print_box_.reset();
        bool waited_out = false;
        const guint timer = g_timeout_add(
            kPrintReportWaitMs,
            [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &waited_out);
        while (self->print_box_reported_at_ == 0 && !waited_out) {
            g_main_context_iteration(nullptr, TRUE);
        }
        if (!waited_out) g_source_remove(timer);
    }
    self->print_box_reported_at_ = 0;
    std::optional<PrintPageBox> box = std::exchange(self->print_box_, std::nullopt);
    if (box) {
        const std::string name = fmt::format("tolvane_{}x{}mm", box->width_mm, box->height_mm);
        const std::string shown = fmt::format("{} x {} mm", box->width_mm, box->height_mm);
        GtkPaperSize* paper = gtk_paper_size_new_custom(name.c_str(), shown.c_str(), box->width_mm,
                                                        box->height_mm, GTK_UNIT_MM);
        GtkPageSetup* setup = gtk_page_setup_new();
        gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
        gtk_page_setup_set_paper_size(setup, paper);
        gtk_page_setup_set_top_margin(setup, box->margin_top_mm, GTK_UNIT_MM);
        gtk_page_setup_set_right_margin(setup, box->margin_right_mm, GTK_UNIT_MM);
        gtk_page_setup_set_bottom_margin(setup, box->margin_bottom_mm, GTK_UNIT_MM);
        gtk_page_setup_set_left_margin(setup, box->margin_left_mm, GTK_UNIT_MM);
        webkit_print_operation_set_page_setup(operation, setup);
        g_object_unref(setup);
        gtk_paper_size_free(paper);
        log::get("shell").debug("page print on {} x {} mm paper, margins {} {} {} {} mm",
                                box->width_mm, box->height_mm, box->margin_top_mm,
                                box->margin_right_mm, box->margin_bottom_mm, box->margin_left_mm);
    } else {
        log::get("shell").debug("page print on the default paper");
    }
    const char* folder = g_getenv("TOLVANE_PRINT_TO_DIR");
    if (folder != nullptr && *folder != '\0') print_to_folder(operation, folder);
    return FALSE;
}

}  // namespace tolvane::shell
