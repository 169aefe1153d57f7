// The yardstick of the desktop start benchmark: the least a WebKitGTK window
// can do. A GtkWindow holding a WebKitWebView with default settings that
// loads a small inline page with visible text, shown at once. Runs until it
// is closed or stopped.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Bare</title>
<style>
html, body { margin: 0; min-height: 100vh; background: #f3f7ff; color: #12223f;
  font-family: system-ui, sans-serif; }
main { padding: 48px; }
h1 { font-size: 40px; margin: 0 0 16px; }
p { font-size: 18px; max-width: 40em; }
</style></head>
<body><main>
<h1>Bare WebKitGTK window</h1>
<p>A small inline page with visible text: the first paint of a web view that does
nothing else, measured beside the program's own windows.</p>
<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>
</main></body></html>
)HTML";

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare WebKit");
    gtk_window_set_default_size(GTK_WINDOW(window), 1080, 660);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
