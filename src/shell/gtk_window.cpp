#include "shell/gtk_window.h"

#include <string_view>
#include <utility>

#include "common/json.h"
#include "shell/gtk_app.h"
#include "shell/gtk_bridge_message.h"
#include "shell/gtk_ui.h"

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

    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window_, options.title.c_str());
    gtk_window_set_decorated(window_, options.decorations ? TRUE : FALSE);
    gtk_window_set_resizable(window_, options.resizable ? TRUE : FALSE);
    gtk_window_set_default_size(window_, options.width, options.height);
    if (!options.resizable) {
        gtk_widget_set_size_request(GTK_WIDGET(view_), options.width, options.height);
    }
    if (options.min_width > 0 || options.min_height > 0) {
        GdkGeometry geometry{};
        geometry.min_width = options.min_width;
        geometry.min_height = options.min_height;
        gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }
    if (options.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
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

    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));

    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
    g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
    g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);

    webkit_web_view_load_uri(view_, page_address(options.page).c_str());
    if (options.visible) gtk_widget_show(GTK_WIDGET(window_));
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

Result<bool> GtkShellWindow::is_visible() const {
    std::shared_ptr<const GtkShellWindow> self = shared_from_this();
    return gtk_ui::call<bool>([self]() -> Result<bool> {
        if (!self->window_) return self->closed_failure().error();
        return gtk_widget_get_visible(GTK_WIDGET(self->window_)) != FALSE;
    });
}

void GtkShellWindow::do_show() { gtk_widget_show(GTK_WIDGET(window_)); }
void GtkShellWindow::do_hide() { gtk_widget_hide(GTK_WIDGET(window_)); }
void GtkShellWindow::do_focus() { gtk_window_present(window_); }
void GtkShellWindow::do_reload() { webkit_web_view_reload(view_); }

void GtkShellWindow::do_eval(const std::string& script) {
    if (!first_load_done_) {
        pending_scripts_.push_back(script);
        return;
    }
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, on_eval_done, nullptr);
}

// As the title-bar button would: the close request runs later, on its own
// turn of the loop, then the window is destroyed. Hidden windows, which GTK
// does not send close requests to, take the same road.
void GtkShellWindow::do_close() {
    (void)gtk_ui::post([self = shared_from_this()] {
        if (!self->window_) return;
        on_delete(GTK_WIDGET(self->window_), nullptr, self.get());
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
    if (self->on_event_) self->on_event_(*self, WindowEvent::CloseRequested);
    self->app_.on_close_requested(*self);
    return FALSE;  // a close request is never refused
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<GtkShellWindow*>(data);
    auto self = window->shared_from_this();
    g_signal_handlers_disconnect_by_data(self->content_, self.get());
    g_signal_handlers_disconnect_by_data(self->view_, self.get());
    self->window_ = nullptr;
    self->view_ = nullptr;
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
                                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && navigation_allowed(uri)) return FALSE;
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

}  // namespace tolvane::shell
