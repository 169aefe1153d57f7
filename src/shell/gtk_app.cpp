/*
 * Runs the desktop application on the GTK main loop: it sets up the web context, serves the
 * embedded pages, saves downloads, and carries calls and events between the pages and the program.
 * run() queues ready() as the loop's first work; ready() creates the windows, runs the set-up
 * hook, shows the windows and then releases the page calls held until that point. Work on windows
 * takes place on the UI thread, and methods open to other threads hand it over through gtk_ui. The
 * window and listener lists have their own mutexes, which are released before outside code is
 * called. Leaving the loop goes through quit_loop(), after which run() sends the exit event and
 * destroys the remaining windows.
 */
#include "shell/gtk_app.h"

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "common/json.h"
#include "common/log.h"
#include "platform/file_names.h"
#include "platform/paths.h"
#include "shell/gtk_shell.h"
#include "shell/gtk_ui.h"
#include "shell/gtk_window.h"

namespace tolvane::shell {

namespace {

// The size of the blocking pool. It is fixed, while the background pool follows the number of
// processors.
constexpr unsigned kBlockingThreads = 16;

// The longest the loop turns before the set-up (see ready()).
constexpr gint64 kBeforeSetupMs = 50;

// hardware_concurrency() may return 0 when the number is unknown, so there is a floor: 0 or 2
// gives 4 threads, 12 gives 12.
unsigned background_threads() { return std::max(4u, std::thread::hardware_concurrency()); }

// "tolvane://localhost/assets/x.js?v#top" -> "/assets/x.js"; empty when the
// address is not on the program's origin.
std::optional<std::string> origin_path(std::string_view uri) {
    // The constant has no trailing slash so that the bare origin matches too; the character after
    // it is therefore checked separately.
    constexpr std::string_view origin = "tolvane://localhost";
    if (uri.substr(0, origin.size()) != origin) return std::nullopt;
    std::string_view rest = uri.substr(origin.size());
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
        return std::nullopt;  // another host ("tolvane://localhostx/")
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    return std::string(rest.empty() ? "/" : rest);
}

// Answers one request of the web view for the program's scheme. `data` is the asset table given at
// registration and may be null. Because lookup() falls back to the index page, an unknown path on
// the origin is still answered with 200; the error is for other origins, a missing table, or an
// index page that cannot be served.
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
    const EmbeddedAssets* assets = static_cast<const EmbeddedAssets*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    std::optional<std::string> path = origin_path(uri ? uri : "");
    std::optional<ServedFile> file;
    if (path && assets) file = assets->lookup(*path);
    if (!file) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found: %s", uri);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto length = static_cast<gint64>(file->bytes.size());
    // The type also as a header, for the pages' fetch() callers.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", file->content_type.c_str());
    // g_bytes_new copies the content, so the stream does not depend on `file`, which ends with
    // this function.
    GBytes* bytes = g_bytes_new(file->bytes.data(), file->bytes.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    // The stream holds its own reference to the bytes, as the response later does to the stream,
    // so each local reference is dropped once it has been passed on.
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, file->content_type.c_str());
    // The response takes over `headers`; they must not be released here as well.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

// The default icon of every window: the program's logo, when it is built in.
void set_default_icon(const EmbeddedAssets* assets) {
    if (!assets) return;
    std::optional<ServedFile> logo = assets->lookup("/logo-qx.png");
    // lookup() may answer with the index page when the logo is missing. The served path tells the
    // two apart, so that HTML is not fed to the image loader.
    if (!logo || logo->path != "/logo-qx.png") return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool written = gdk_pixbuf_loader_write(
        loader, reinterpret_cast<const guchar*>(logo->bytes.data()), logo->bytes.size(), nullptr);
    // The loader has to be closed before it is released, even after a failed write, so the close
    // is not made to depend on `written`.
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The pixbuf belongs to the loader. GTK takes its own reference for the default icon, so
    // releasing the loader below leaves the icon intact.
    if (pixbuf) gtk_window_set_default_icon(pixbuf);
    g_object_unref(loader);
}

// Copies the fields one by one, so a field added to both types needs a line here too; without it,
// a configured window gets the WindowOptions default.
WindowOptions options_from_config(const WindowConfig& config) {
    WindowOptions options;
    options.label = config.label;
    options.page = config.page;
    options.title = config.title;
    options.width = config.width;
    options.height = config.height;
    options.min_width = config.min_width;
    options.min_height = config.min_height;
    options.resizable = config.resizable;
    options.decorations = config.decorations;
    options.visible = config.visible;
    options.center = config.center;
    return options;
}

// Downloads. The pages hand the files they generate (spreadsheets, PDF
// files rendered in the page) to the web view as downloads of a blob: or
// data: address. Each one goes into the user's Downloads folder (created
// when missing) under the name the page gave, made safe, and never over an
// earlier file: the first free name ("x.xlsx", "x (2).xlsx", ...) is
// created, empty, the moment the download is given its destination, and held
// until the download ends (the web view may remove that file while it writes
// the bytes elsewhere first), so two downloads of one name never pick the
// same file. A download from any other
// address is cancelled. There is no dialog: the page itself confirms the
// export to the operator.

constexpr std::string_view kOwnBlobPrefix = "blob:tolvane://localhost/";
// Given to safe_file_name as the name to use when the page's suggestion leaves none.
constexpr std::string_view kFallbackDownloadName = "download";
// Longer addresses are cut to this many bytes in the log, with "..." added after them.
constexpr std::size_t kLoggedAddressBytes = 120;

// Used twice for each download: on the address requested and on the address that answered. The
// blob prefix ends in a slash, so a longer host name such as "localhostx" does not match it.
bool download_source_allowed(std::string_view uri) {
    return uri.starts_with(kOriginPrefix) || uri == "tolvane://localhost" ||
           uri.starts_with(kOwnBlobPrefix) || uri.starts_with("data:");
}

// The address as the log shows it: a data: address without its content.
std::string logged_address(std::string_view uri) {
    // "data:text/csv;base64,QUJD" is logged as "data:text/csv;base64,...", so the type stays
    // visible and the exported content stays out of the log.
    if (uri.starts_with("data:")) return std::string(uri.substr(0, uri.find(','))) + ",...";
    if (uri.size() > kLoggedAddressBytes) {
        return std::string(uri.substr(0, kLoggedAddressBytes)) + "...";
    }
    return std::string(uri);
}

// What the shell keeps for one download, attached to the download object.
struct DownloadRecord {
    std::string source;       // logged_address of the request
    std::string destination;  // the file created for it; empty until then
    bool failed = false;
    bool cancelled_here = false;  // cancelled by the shell, already logged
};

// The destinations of the downloads under way (UI thread only).
std::set<std::string>& downloads_in_flight() {
    static std::set<std::string> held;
    return held;
}

// May be called twice for one download, since erasing a name that is no longer in the set does
// nothing.
void release_destination(const DownloadRecord& record) {
    if (!record.destination.empty()) downloads_in_flight().erase(record.destination);
}

// The mark is set before the cancel because cancelling leads to the "failed" signal, whose handler
// reads it to avoid a second log entry.
void cancel_download(WebKitDownload* download, DownloadRecord& record) {
    record.cancelled_here = true;
    webkit_download_cancel(download);
}

// Chooses where a download is written, once the response is known. Each refusal logs its reason
// and cancels. TRUE is returned on every path to tell the web view that the decision was made
// here, so no default handler picks another destination.
gboolean on_download_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
    auto& record = *static_cast<DownloadRecord*>(data);
    auto logger = log::get("shell");
    WebKitURIResponse* response = webkit_download_get_response(download);
    const char* answered = response != nullptr ? webkit_uri_response_get_uri(response) : nullptr;
    // The requested address passed this test at the start, but a redirect can lead elsewhere, so
    // the address that answered is tested as well.
    if (answered != nullptr && !download_source_allowed(answered)) {
        logger.warn("download refused: {} answered from {}", record.source,
                    logged_address(answered));
        cancel_download(download, record);
        return TRUE;
    }
    Result<std::filesystem::path> folder = platform::downloads_dir();
    if (!folder) {
        logger.warn("download of {} cancelled: no Downloads folder: {}", record.source,
                    folder.error().message);
        cancel_download(download, record);
        return TRUE;
    }
    std::error_code ec;
    // A folder that exists already is no error and leaves `ec` clear.
    std::filesystem::create_directories(*folder, ec);
    if (ec) {
        logger.warn("download of {} cancelled: cannot create {}: {}", record.source,
                    folder->string(), platform::os_error_text(ec.value()));
        cancel_download(download, record);
        return TRUE;
    }
    // The page's suggestion may be missing or unfit as a file name, so everything below works with
    // the cleaned name. It is split so that a number can go before the extension, as in "x
    // (2).xlsx".
    const std::string name =
        platform::safe_file_name(suggested != nullptr ? suggested : "", kFallbackDownloadName);
    const platform::NameParts parts = platform::split_extension(name);
    Result<std::filesystem::path> file = platform::create_first_free_file(
        *folder, name, parts.stem, parts.extension, platform::kLastFreeNameNumber,
        [](const std::filesystem::path& candidate) {
            // The disk alone cannot tell which names are taken while the web view replaces the
            // file. The comparison is by text, so it needs the same form of path that is inserted
            // below.
            return downloads_in_flight().contains(candidate.string());
        });
    if (!file) {
        logger.warn("download of {} cancelled: {}", record.source, file.error().message);
        cancel_download(download, record);
        return TRUE;
    }
    record.destination = file->string();
    // Held from here until release_destination(). No other download can choose in between, as
    // these handlers run one after another on the UI thread.
    downloads_in_flight().insert(record.destination);
    logger.info("download of {} goes to {}", record.source, record.destination);
    // The file is the empty one just created for this download.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, record.destination.c_str());
    return TRUE;
}

// Also runs for downloads cancelled in on_download_decide_destination. Those were logged there
// with the real reason, so only other failures are logged here.
void on_download_failed(WebKitDownload*, GError* error, gpointer data) {
    auto& record = *static_cast<DownloadRecord*>(data);
    record.failed = true;
    if (!record.cancelled_here) {
        log::get("shell").warn("download of {} failed: {}", record.source,
                               error != nullptr ? error->message : "unknown error");
    }
    // What was written of it is no use to anyone: its name is free again.
    if (!record.destination.empty()) {
        // The error is ignored because the web view may already have removed the file, and a file
        // that is gone is the wanted result.
        std::error_code ignored;
        std::filesystem::remove(record.destination, ignored);
    }
    release_destination(record);
}

void on_download_finished(WebKitDownload* download, gpointer data) {
    const auto& record = *static_cast<const DownloadRecord*>(data);
    release_destination(record);
    // WebKit emits "finished" after "failed" too, so without this test a failed download would
    // also be logged as saved.
    if (record.failed) return;
    log::get("shell").info("download saved to {} ({} bytes)", record.destination,
                           webkit_download_get_received_data_length(download));
}

// Attaches a record to each new download and connects the handlers that follow it to its end. The
// context and data parameters are not needed.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    auto* record = new DownloadRecord;
    record->source = logged_address(uri != nullptr ? uri : "");
    // The download object owns the record and deletes it when it is itself destroyed, so the raw
    // pointer given to the handlers below is valid whenever they run.
    g_object_set_data_full(G_OBJECT(download), "tolvane-download", record,
                           [](gpointer p) { delete static_cast<DownloadRecord*>(p); });
    if (uri == nullptr || !download_source_allowed(uri)) {
        log::get("shell").warn("download refused: {} is not one of the program's pages",
                               record->source);
        // Refused before the handlers are connected, so none of them runs for this download; there
        // is no file to remove and no name to release.
        cancel_download(download, *record);
        return;
    }
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_download_decide_destination),
                     record);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), record);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), record);
}

// GLib calls this from the main loop and not inside the signal handler itself, so ordinary code
// may run here. The source stays installed, so a repeated signal is caught too and leaves the
// first exit code in place.
gboolean on_stop_signal(gpointer data) {
    static_cast<GtkApp*>(data)->exit(0);
    return G_SOURCE_CONTINUE;
}

}  // namespace

// Stores the parts and creates the thread pools. The web context and the windows come later, in
// run().
GtkApp::GtkApp(AppContext context, std::shared_ptr<Bridge> bridge, RunEventHandler on_event,
               std::map<std::string, std::string> scripts_after_load)
    : context_(std::move(context)),
      bridge_(std::move(bridge)),
      on_event_(std::move(on_event)),
      scripts_after_load_(std::move(scripts_after_load)),
      background_(background_threads()),
      blocking_(kBlockingThreads) {}

// Sets up the storage folders, the program's own scheme and the download handling. It runs before
// the loop starts and before windows are created, so the first page can already be served.
Status<> GtkApp::create_web_context() {
    // Storage is kept under the identifier, in a "webview" folder of the user's data and cache
    // directories. Changing the identifier therefore starts with empty page storage.
    std::string name = context_.config.identifier.empty() ? "tolvane" : context_.config.identifier;
    gchar* data_dir = g_build_filename(g_get_user_data_dir(), name.c_str(), "webview", nullptr);
    gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), name.c_str(), "webview", nullptr);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
    g_free(data_dir);
    g_free(cache_dir);
    web_context_ = webkit_web_context_new_with_website_data_manager(data);
    // The context keeps its own reference to the data manager, so the local one can be dropped.
    g_object_unref(data);
    if (!web_context_) return Failure{"cannot create the web context"};

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
    // Makes pages on this scheme count as secure content, like HTTPS pages; the next call lets the
    // scheme take part in cross-origin requests.
    webkit_security_manager_register_uri_scheme_as_secure(security, kSchemeName);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kSchemeName);
    // The asset table is lent, not given: there is no destroy function, and the table must outlive
    // the context. The const is cast away only to fit the callback's untyped pointer, and
    // serve_request restores it.
    webkit_web_context_register_uri_scheme(web_context_, kSchemeName, serve_request,
                                           const_cast<EmbeddedAssets*>(context_.assets), nullptr);
    g_signal_connect(web_context_, "download-started", G_CALLBACK(on_download_started), nullptr);
    return ok_status();
}

// Blocks until the loop ends and returns the exit code: 1 when the web context cannot be made or
// the set-up fails, otherwise the code of the first quit request.
int GtkApp::run(const SetupHook& setup, const WindowsHook& early_windows) {
    gtk_ui::begin();
    if (Status<> made = create_web_context(); !made) {
        std::fprintf(stderr, "Failed to start the desktop shell: %s\n",
                     made.error().message.c_str());
        gtk_ui::end();
        return 1;
    }
    if (!context_.config.product_name.empty()) {
        g_set_application_name(context_.config.product_name.c_str());
    }
    set_default_icon(context_.assets);
    g_unix_signal_add(SIGTERM, on_stop_signal, this);
    g_unix_signal_add(SIGINT, on_stop_signal, this);

    // Carries the arguments through GLib's single data pointer. The hooks are held by address,
    // which is valid because run() stays in gtk_main() while ready() uses them.
    struct ReadyCall {
        GtkApp* app;
        const SetupHook* setup;
        const WindowsHook* early_windows;
    };
    auto* call = new ReadyCall{this, &setup, &early_windows};
    // ready() is queued instead of called directly so that it runs inside gtk_main(), where a
    // failed start can end the loop with gtk_main_quit().
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* ready = static_cast<ReadyCall*>(data);
            ready->app->ready(*ready->setup, *ready->early_windows);
            return G_SOURCE_REMOVE;
        },
        call, [](gpointer data) { delete static_cast<ReadyCall*>(data); });

    loop_running_ = true;
    gtk_main();
    loop_running_ = false;
    gtk_ui::end();

    // Sent before tearing_down_ is set, because send_run_event() is silent from then on. At this
    // point the windows are still in the list, so the handler can look at them.
    if (!setup_failed_) send_run_event(RunEventInfo{RunEvent::Exit, {}, {}});
    // From here on, new windows are refused and the destruction of the remaining ones causes no
    // run events or quit requests.
    tearing_down_ = true;
    std::vector<std::shared_ptr<GtkShellWindow>> remaining;
    {
        std::lock_guard lock(windows_mutex_);
        // The list is emptied under the lock but the windows are destroyed outside it, since
        // forget() takes the same mutex.
        remaining.swap(windows_);
    }
    for (auto& window : remaining) window->destroy_quietly();
    return exit_code_.value_or(0);
}

// The early windows and the configured ones exist (their pages loading)
// before the set-up hook runs, but the visible ones are shown only once it
// has succeeded: a start that fails shows nothing. Before the set-up, the
// loop handles what the new windows have already queued (at most
// kBeforeSetupMs of it): the engine starts their web processes from the
// loop, and started now they come up while the set-up runs instead of after
// it. A page call that arrives before the set-up is over waits for it (see
// on_page_call).
void GtkApp::ready(const SetupHook& setup, const WindowsHook& early_windows) {
    std::vector<std::shared_ptr<GtkShellWindow>> to_show;
    if (early_windows) early_windows(*this);
    for (const WindowConfig& config : context_.config.windows) {
        WindowOptions options = options_from_config(config);
        // Every configured window starts hidden; the configured wish is remembered in to_show and
        // carried out after the set-up.
        options.visible = false;
        Result<std::shared_ptr<GtkShellWindow>> made = create_window_on_ui(options);
        if (!made) {
            std::fprintf(stderr, "Failed to setup app: %s\n", made.error().message.c_str());
            // Set before the loop is asked to quit: it silences send_run_event(), so the program's
            // handler gets no exit event for a start that never completed.
            setup_failed_ = true;
            quit_loop(1);
            return;
        }
        if (config.visible) to_show.push_back(made.value());
    }
    // The monotonic clock counts microseconds, so 50 ms is 50 * 1000 = 50000 units.
    const gint64 until = g_get_monotonic_time() + kBeforeSetupMs * 1000;
    // The call does not wait and returns false when nothing was ready, so an idle loop ends this
    // early. Time is checked between rounds, so one slow handler can overrun the limit.
    while (g_get_monotonic_time() < until && g_main_context_iteration(nullptr, FALSE)) {
    }
    log::get("shell").debug("set-up starts (+{} ms)", gtk_ui::ms_since_start());
    // An absent hook counts as a successful set-up.
    Status<> done = setup ? setup(*this) : ok_status();
    if (!done) {
        std::fprintf(stderr, "Failed to setup app: %s\n", done.error().message.c_str());
        std::fflush(stderr);
        setup_failed_ = true;
        quit_loop(1);
        return;
    }
    log::get("shell").debug("set-up done (+{} ms)", gtk_ui::ms_since_start());
    // Has to come before the held calls are replayed, or on_page_call() would put each one back in
    // the queue.
    setup_done_ = true;
    for (auto& window : to_show) (void)window->show();
    send_run_event(RunEventInfo{RunEvent::Ready, {}, {}});
    std::vector<HeldCall> held;
    // The calls are moved to a local list first, so the loop below does not walk a member that
    // on_page_call() can append to.
    held.swap(held_calls_);
    for (HeldCall& call : held) {
        // Only a weak reference was kept, so a call whose window has gone in the meantime is
        // dropped.
        if (auto window = call.window.lock()) {
            on_page_call(*window, std::move(call.call), call.local_origin);
        }
    }
}

// Records the code and ends the loop. A later request, such as the last window closing after
// exit(3), changes nothing, and run() still returns 3.
void GtkApp::quit_loop(int code) {
    if (exit_code_) return;  // the first request decides the code
    exit_code_ = code;
    // gtk_main_quit() is only valid while a main loop runs, hence the flag that run() sets around
    // gtk_main().
    if (loop_running_) gtk_main_quit();
}

// The one gate for run events: none is sent after a failed set-up, during the final teardown, or
// when the program gave no handler.
void GtkApp::send_run_event(const RunEventInfo& info) {
    if (tearing_down_ || setup_failed_ || !on_event_) return;
    on_event_(*this, info);
}

// Returns a shared pointer, so the window object stays alive after the lock is released. Takes
// windows_mutex_, so callers must not hold it.
std::shared_ptr<GtkShellWindow> GtkApp::find_window(std::string_view label) {
    std::lock_guard lock(windows_mutex_);
    for (auto& window : windows_) {
        if (window->label() == label) return window;
    }
    return nullptr;
}

std::shared_ptr<Window> GtkApp::get_window(std::string_view label) { return find_window(label); }

// A snapshot: windows opened or closed later do not change the returned list.
std::vector<std::shared_ptr<Window>> GtkApp::windows() {
    std::lock_guard lock(windows_mutex_);
    return {windows_.begin(), windows_.end()};
}

// Can be called from a page call or another thread; the work itself is done on the UI thread.
// `options` is captured by reference, which relies on gtk_ui::call returning only after the
// function has run.
Result<std::shared_ptr<Window>> GtkApp::create_window(const WindowOptions& options) {
    Result<std::shared_ptr<GtkShellWindow>> made = gtk_ui::call<std::shared_ptr<GtkShellWindow>>(
        [this, &options] { return create_window_on_ui(options); });
    if (!made) return made.error();
    return std::shared_ptr<Window>(std::move(made).value());
}

// Must run on the UI thread. That keeps the check for a duplicate label and the insertion at the
// end from interleaving with another thread's creation, although the lock is not held in between.
Result<std::shared_ptr<GtkShellWindow>> GtkApp::create_window_on_ui(const WindowOptions& options) {
    if (options.label.empty()) return Failure{"a window needs a label"};
    if (tearing_down_) return Failure{"the event loop has ended"};
    if (find_window(options.label)) {
        return Failure{"a window with label `" + options.label + "` already exists"};
    }
    Result<std::shared_ptr<GtkShellWindow>> made = GtkShellWindow::create(*this, options);
    if (!made) return made;
    if (auto script = scripts_after_load_.find(options.label);
        script != scripts_after_load_.end()) {
        // The script is moved out and its entry erased, so it is used once: a window created again
        // later under the same label does not get it.
        made.value()->set_script_after_first_load(std::move(script->second));
        scripts_after_load_.erase(script);
    }
    // Locked only now because find_window() above takes the same mutex.
    std::lock_guard lock(windows_mutex_);
    windows_.push_back(made.value());
    return made;
}

void GtkApp::on_close_requested(GtkShellWindow& window) {
    send_run_event(
        RunEventInfo{RunEvent::WindowEvent, window.label(), WindowEvent::CloseRequested});
}

// Takes the window out of the list and tells whether the list is now empty. Removing a window that
// is not listed changes nothing.
bool GtkApp::forget(GtkShellWindow& window) {
    std::lock_guard lock(windows_mutex_);
    std::erase_if(windows_, [&window](const auto& w) { return w.get() == &window; });
    return windows_.empty();
}

// The program hears of the destroyed window before the loop is asked to quit. During the final
// teardown neither happens, since run() is already on its way out.
void GtkApp::on_destroyed(GtkShellWindow& window, bool was_last) {
    send_run_event(RunEventInfo{RunEvent::WindowEvent, window.label(), WindowEvent::Destroyed});
    if (was_last && !tearing_down_) quit_loop(0);
}

// Receives a page's command and passes it to the bridge, together with the label and origin that
// say who is calling. The origin is built from the window itself and not from anything in the
// call.
void GtkApp::on_page_call(GtkShellWindow& window, CommandCall call, bool local_origin) {
    if (!setup_done_) {
        // The window is held weakly, so a waiting call does not keep a closed window alive.
        held_calls_.push_back(HeldCall{window.weak_from_this(), std::move(call), local_origin});
        return;
    }
    CallOrigin origin;
    origin.window_label = window.label();
    origin.webview_label = window.label();
    origin.local = local_origin;
    auto logger = log::get("shell");
    // The timing below needs a copy of the name and two clock reads, so it is skipped unless debug
    // messages are wanted.
    if (!logger.enabled(log::Level::debug)) {
        bridge_->invoke(*this, std::move(call), origin);
        return;
    }
    // Copied before the call is moved into the bridge, as the log line needs it afterwards.
    const std::string name = call.name;
    const long started = gtk_ui::ms_since_start();
    bridge_->invoke(*this, std::move(call), origin);
    // Measures the time spent inside invoke() only; work that a command hands to another thread is
    // not included.
    logger.debug("window `{}`: {} ran {} ms on the UI thread (+{} ms)", window.label(), name,
                 gtk_ui::ms_since_start() - started, started);
}

// Brings an event to the program's listeners first and then to every window. On the UI thread both
// are done when this returns; from another thread they are queued, and the caller goes on without
// waiting.
void GtkApp::emit(std::string_view event, const json::Value& payload) {
    std::string name(event);
    // Event "saved" with payload true becomes `window.__TOLVANE_IPC__ &&
    // window.__TOLVANE_IPC__.deliver("saved", true)`. Writing the name as JSON quotes and escapes
    // it, and the first half makes the script do nothing on a page without that object.
    std::string script = "window.__TOLVANE_IPC__ && window.__TOLVANE_IPC__.deliver(" +
                         json::write(json::Value(name)) + ", " + json::write(payload) + ")";
    if (gtk_ui::on_ui_thread()) {
        run_listeners(name, payload);
        deliver_to_pages(script);
        return;
    }
    (void)gtk_ui::post([this, name = std::move(name), payload, script = std::move(script)] {
        run_listeners(name, payload);
        deliver_to_pages(script);
    });
}

void GtkApp::run_listeners(const std::string& event, const json::Value& payload) {
    // Handlers are copied under the lock and called after it is released, so a handler may call
    // listen() or unlisten() without deadlock. One that is removed during the round can still be
    // called in it.
    std::vector<EventListener> matching;
    {
        std::lock_guard lock(listeners_mutex_);
        for (const auto& [id, listener] : listeners_) {
            if (listener.event == event) matching.push_back(listener.handler);
        }
    }
    for (const EventListener& handler : matching) handler(payload);
}

void GtkApp::deliver_to_pages(const std::string& script) {
    std::vector<std::shared_ptr<GtkShellWindow>> targets;
    {
        std::lock_guard lock(windows_mutex_);
        // Copying the shared pointers keeps each window alive while the scripts are sent, without
        // holding the lock during eval().
        targets = windows_;
    }
    for (auto& window : targets) (void)window->eval(script);
}

// Ids only count upwards, so the id of a removed listener is not given to another. The caller
// keeps the id for unlisten().
std::uint64_t GtkApp::listen(std::string event, EventListener listener) {
    std::lock_guard lock(listeners_mutex_);
    std::uint64_t id = next_listener_++;
    listeners_.emplace(id, Listener{std::move(event), std::move(listener)});
    return id;
}

// An unknown or already removed id is ignored.
void GtkApp::unlisten(std::uint64_t id) {
    std::lock_guard lock(listeners_mutex_);
    listeners_.erase(id);
}

void GtkApp::exit(int code) {
    (void)gtk_ui::run_or_post([this, code] { quit_loop(code); });
}

Status<> GtkApp::post_to_ui(std::function<void()> job) { return gtk_ui::post(std::move(job)); }

// A refusal by the pool becomes a failure, so the caller learns that the task will not run.
// spawn_blocking() does the same for the other pool.
Status<> GtkApp::spawn_background(std::function<void()> task) {
    if (!background_.spawn(std::move(task))) return Failure{"the background pool has stopped"};
    return ok_status();
}

Status<> GtkApp::spawn_blocking(std::function<void()> job) {
    if (!blocking_.spawn(std::move(job))) return Failure{"the blocking pool has stopped"};
    return ok_status();
}

// Keeps a share of an object of any type alive with the application. The void pointer still
// destroys it correctly, because shared_ptr remembers the original deleter.
void GtkApp::manage(std::shared_ptr<void> state) {
    std::lock_guard lock(managed_mutex_);
    managed_.push_back(std::move(state));
}

// Waits for the given time without freezing the interface. On the UI thread other handlers run
// inside this call, so windows and state may have changed when it returns; other threads simply
// sleep.
void GtkApp::pump_events_for(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return;
    if (!gtk_ui::on_ui_thread()) {
        std::this_thread::sleep_for(duration);
        return;
    }
    // The timer writes to this local through its address. That is valid because the loop below
    // cannot end before the timer has fired.
    bool elapsed = false;
    // Besides ending the wait, the timer wakes the blocking loop below, which might otherwise
    // sleep on with no events coming in.
    g_timeout_add(
        static_cast<guint>(duration.count()),
        [](gpointer data) -> gboolean {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &elapsed);
    while (!elapsed) g_main_context_iteration(nullptr, TRUE);
}

Status<> GtkApp::show_message_box(std::string title, std::string message) {
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // free function.
    return shell::show_message_box(MessageBoxKind::Warning, std::move(title), std::move(message));
}

}  // namespace tolvane::shell
