// The first show of a window (see gtk_first_show.h): the stage that holds
// the web view until its page has painted, the page's report and the wait.

#include <memory>
#include <string_view>
#include <utility>

#include "common/log.h"
#include "shell/gtk_ui.h"
#include "shell/gtk_window.h"

namespace tolvane::shell {

namespace {

// The longest a window's first show waits for its page's first paint,
// counted from the moment its document started loading unseen. A page that
// is merely slow shows what it has painted by then; a broken one shows at
// all. The program's own pages paint well within it on a loaded machine.
constexpr guint kFirstPaintWaitMs = 4000;

// Runs at the start of the top frame's every document. The report goes to
// the "tolvanePainted" handler once the frame after the load event (or after
// the page's own done(), when it called hold()) has been painted: the second
// animation frame comes only once the first one is done.
constexpr std::string_view kFirstPaintScript = R"JS(
(function () {
  if (window !== window.top) return;
  var held = false, reported = false;
  function report() {
    if (reported) return;
    reported = true;
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        try { window.webkit.messageHandlers.tolvanePainted.postMessage(""); } catch (e) {}
      });
    });
  }
  Object.defineProperty(window, "__TOLVANE_FIRST_PAINT__", {
    value: Object.freeze({
      hold: function () { held = true; },
      done: report
    })
  });
  window.addEventListener("load", function () { if (!held) report(); });
})();
)JS";

const char* place_name(FirstShowGate::Place place) {
    switch (place) {
        case FirstShowGate::Place::Stage:
            return "stage";
        case FirstShowGate::Place::Parked:
            return "parked";
        case FirstShowGate::Place::OnScreen:
            return "on screen";
    }
    return "?";
}

}  // namespace

void GtkShellWindow::setup_first_paint(const WindowOptions& options) {
    // Only the program's own pages report their paint; any other address
    // (a blank document, a file) is shown at once, as asked.
    const bool staged = options.url.empty();
    FirstShowGate::Actions actions;
    gate_ = FirstShowGate::start(staged, &actions);
    if (!staged) {
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        return;
    }
    WebKitUserScript* script =
        webkit_user_script_new(kFirstPaintScript.data(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(content_, "tolvanePainted");
    g_signal_connect(content_, "script-message-received::tolvanePainted",
                     G_CALLBACK(on_first_paint), this);
    // The stage paints the page at the size it will have on the screen.
    stage_ = gtk_offscreen_window_new();
    gtk_widget_set_size_request(GTK_WIDGET(view_), width_, height_);
    gtk_container_add(GTK_CONTAINER(stage_), GTK_WIDGET(view_));
    gtk_widget_show(stage_);
    apply(actions);
}

// Moves the view between the stage and the real window, keeping it alive.
void GtkShellWindow::move_view(GtkWidget* to) {
    GtkWidget* view = GTK_WIDGET(view_);
    GtkWidget* from = gtk_widget_get_parent(view);
    if (from == to) return;
    if (to == stage_) {
        int width = width_;
        int height = height_;
        if (resizable_ && gtk_widget_get_realized(GTK_WIDGET(window_))) {
            gtk_window_get_size(window_, &width, &height);
        }
        gtk_widget_set_size_request(view, width, height);
    } else if (resizable_) {
        gtk_widget_set_size_request(view, -1, -1);
    }
    g_object_ref(view);
    if (from) gtk_container_remove(GTK_CONTAINER(from), view);
    gtk_container_add(GTK_CONTAINER(to), view);
    g_object_unref(view);
}

void GtkShellWindow::apply(const FirstShowGate::Actions& actions) {
    if (!window_) return;
    if (actions.to_stage && stage_) move_view(stage_);
    if (actions.to_window) move_view(GTK_WIDGET(window_));
    if (actions.present) {
        gtk_window_present(window_);
    } else if (actions.show) {
        gtk_widget_show(GTK_WIDGET(window_));
    }
    if (actions.hide) gtk_widget_hide(GTK_WIDGET(window_));
    if (actions.stop_wait) stop_first_paint_wait();
    if (actions.arm_wait) {
        stop_first_paint_wait();
        auto* weak = new std::weak_ptr<GtkShellWindow>(weak_from_this());
        first_paint_wait_ = g_timeout_add_full(
            G_PRIORITY_DEFAULT, kFirstPaintWaitMs, on_first_paint_wait, weak,
            [](gpointer data) { delete static_cast<std::weak_ptr<GtkShellWindow>*>(data); });
    }
    log::get("shell").debug("window `{}`: {}{}{} (+{} ms)", label_, place_name(gate_.place()),
                            gate_.show_pending() ? ", to be shown once painted" : "",
                            gate_.painted() ? ", painted" : "", gtk_ui::ms_since_start());
}

void GtkShellWindow::stop_first_paint_wait() {
    if (first_paint_wait_ != 0) g_source_remove(std::exchange(first_paint_wait_, 0));
}

void GtkShellWindow::on_first_paint(WebKitUserContentManager*, WebKitJavascriptResult*,
                                    gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    log::get("shell").debug("window `{}`: first paint (+{} ms)", self->label_,
                            gtk_ui::ms_since_start());
    self->apply(self->gate_.painted_now());
}

gboolean GtkShellWindow::on_first_paint_wait(gpointer data) {
    std::shared_ptr<GtkShellWindow> self =
        static_cast<std::weak_ptr<GtkShellWindow>*>(data)->lock();
    if (!self) return G_SOURCE_REMOVE;
    self->first_paint_wait_ = 0;
    log::get("shell").debug("window `{}`: no first paint within {} ms", self->label_,
                            kFirstPaintWaitMs);
    self->apply(self->gate_.wait_over());
    return G_SOURCE_REMOVE;
}

}  // namespace tolvane::shell
