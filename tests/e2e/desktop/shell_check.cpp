// The GTK shell on its own, driven by pages of its own: a small set of
// embedded files (a module script importing another module, a font, a JSON
// file, a second page), a permission table granting the probe commands, and
// a robot on the UI thread that answers the native dialogs. Each check
// prints one line "CHECK <name> ok|FAIL <detail>"; the exit code is 0 only
// when every expected check reported ok.
//
//   tolvane-shell-check               the whole run (needs a display)
//   tolvane-shell-check setup-fails   a set-up hook that fails
//   tolvane-shell-check drag          a frameless window with a drag region,
//                                     left running for the pointer tests

#include <brotli/encode.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/json.h"
#include "shell/embedded_assets.h"
#include "shell/gtk_shell.h"
#include "shell/permissions.h"

namespace shell = tolvane::shell;
namespace json = tolvane::json;
using tolvane::Failure;
using tolvane::Result;
using tolvane::Status;

namespace {

constexpr std::string_view kIndexHtml = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Probe</title>
<link rel="stylesheet" href="/assets/probe.css">
<script type="module" crossorigin src="/assets/main.js"></script>
</head><body><h1 style="font-family: ProbeFont">Shell probe</h1></body></html>
)HTML";

// Imported by main.js through the relative path "./dep.js", so the import resolves to
// /assets/dep.js. The module-import check compares the value with 42.
constexpr std::string_view kDepJs = "export const answer = 42;\n";

// The family name ties three places together: this rule, the heading in the index page and the
// document.fonts.load() call in main.js. With no matching rule the load yields an empty list, and
// the font check fails on its length.
constexpr std::string_view kCss = R"CSS(@font-face {
  font-family: ProbeFont;
  src: url("/assets/probe.ttf") format("truetype");
}
body { background: #f3f7ff; }
)CSS";

// The awaits at module level run the checks strictly one after another, each going on only when
// the back end has answered. The order at the ends matters: deliver() is installed first, because
// stage3() later emits probe-ping to it, and localStorage is written before probe_stage2, because
// the second window's page reads that entry.
constexpr std::string_view kMainJs = R"JS(
import { answer } from "./dep.js";
const bridge = window.webkit.messageHandlers.tolvane;
const call = async (cmd, args) =>
  JSON.parse(await bridge.postMessage({ cmd, json: JSON.stringify(args ?? {}) }));
const report = (name, ok, detail) =>
  call("probe_report", { name, ok: !!ok, detail: String(detail) });
const rejects = async (name, cmd, args, text) => {
  const r = await call(cmd, args);
  await report(name, r.ok === false && r.error === text, JSON.stringify(r));
};
window.__TOLVANE_IPC__ = {
  deliver(event, payload) {
    if (event !== "probe-ping") return;
    report("deliver", payload && payload.n === 1, JSON.stringify(payload));
  },
};

await report("module-import", answer === 42, answer);
const early = await new Promise((resolve) => {
  const started = Date.now();
  const poll = () => window.__probeEarly ? resolve(window.__probeEarly)
    : Date.now() - started > 5000 ? resolve(undefined) : setTimeout(poll, 20);
  poll();
});
await report("eval-before-load", early === "set before load", String(early));
try {
  const faces = await document.fonts.load("16px ProbeFont");
  await report("font", faces.length > 0, faces.length + " face(s)");
} catch (e) { await report("font", false, e); }
try {
  const r = await fetch("/assets/data.json");
  const type = r.headers.get("content-type") || "";
  const data = await r.json();
  await report("fetch", data.answer === 42 && type.includes("json"), type);
} catch (e) { await report("fetch", false, e); }

const late = await call("probe_late", {});
await report("late-reply", late.ok === true && late.value === "late", JSON.stringify(late));
const failed = await call("probe_late_failure", {});
await report("late-failure", failed.ok === false && failed.error === "late \"failure\"",
             JSON.stringify(failed));

const noMessage = await call("plugin:dialog|message", {});
await report("dialog-args", noMessage.ok === false &&
  noMessage.error.endsWith("command message missing required key message"),
  JSON.stringify(noMessage));
await rejects("opener-scope", "plugin:opener|open_url", { url: "file:///etc/passwd" },
  "Not allowed to open url file:///etc/passwd");
await rejects("reveal-missing", "plugin:opener|reveal_item_in_dir",
  { paths: ["/nonexistent/probe.pdf"] },
  "Failed to reveal `/nonexistent/probe.pdf`: No such file or directory");

const yes = await call("plugin:dialog|message",
  { message: "Accept me", title: "Probe", kind: "warning", okLabel: "Go", cancelLabel: "Stop" });
await report("confirm-accepted", yes.ok === true && yes.value === true, JSON.stringify(yes));
const no = await call("plugin:dialog|message",
  { message: "Refuse me", title: "Probe", buttons: "OkCancel" });
await report("confirm-refused", no.ok === true && no.value === false, JSON.stringify(no));
const plain = await call("plugin:dialog|message", { message: "Just saying" });
await report("message-plain", plain.ok === true && plain.value === true, JSON.stringify(plain));
const dir = (await call("probe_temp_dir", {})).value;
const saved = await call("plugin:dialog|save", {
  title: "Save probe", defaultPath: dir + "/probe-save.tvb",
  filters: [{ name: "Tolvane Backup", extensions: ["tvb"] }] });
await report("save-dialog", saved.ok === true && saved.value === dir + "/probe-save.tvb",
             JSON.stringify(saved));

localStorage.setItem("probe-shared", "from-main");
await call("probe_stage2", {});
)JS";

// A classic script has no await at its top level, hence the async function around everything. The
// probe_stage3 call comes last, after each report has been answered, because stage3() closes this
// window. The four bytes sent as base64 include a zero and two values above 0x7f, which handling
// them as text would be likely to change.
constexpr std::string_view kSecondHtml = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><script>
(async function () {
  const bridge = window.webkit.messageHandlers.tolvane;
  const call = async (cmd, args) =>
    JSON.parse(await bridge.postMessage({ cmd, json: JSON.stringify(args ?? {}) }));
  const report = (name, ok, detail) =>
    call("probe_report", { name, ok: !!ok, detail: String(detail) });
  const label = window.__TOLVANE_INTERNALS__ && window.__TOLVANE_INTERNALS__.windowLabel;
  await report("second-label", label === "second" && location.search === "?mode=pos",
               label + " " + location.search);
  const shared = localStorage.getItem("probe-shared");
  await report("shared-storage", shared === "from-main", shared);
  const bytes = await bridge.postMessage({ cmd: "probe_bytes", bytes: btoa("\x00\x01\xfe\xff") });
  await report("bytes", JSON.parse(bytes).value === 4, bytes);
  await call("probe_stage3", {});
})();
</script></head><body>second</body></html>
)HTML";

// A page with a drag region (a title bar) that the desktop test drags with
// the pointer; the button inside it keeps its clicks.
constexpr std::string_view kDragHtml = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; }
#bar { height: 60px; background: #2f6fd6; display: flex; justify-content: flex-end; }
</style></head><body>
<div id="bar" data-tolvane-drag-region><button id="close">x</button></div>
<p>drag the bar</p>
<script>
window.webkit.messageHandlers.tolvane.postMessage(
  { cmd: "probe_report", json: JSON.stringify({ name: "drag-page", ok: true, detail: "" }) });
</script></body></html>
)HTML";

// ---------------------------------------------------------------- files ----

std::string compress(std::string_view data) {
    // size has two roles: it goes into the encoder as the capacity of the buffer and comes back as
    // the number of bytes written. The buffer therefore starts at the worst-case length and is cut
    // down afterwards; without the cut the stored file would end in padding zeros.
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    std::string out(size, '\0');
    BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                          reinterpret_cast<const uint8_t*>(data.data()), &size,
                          reinterpret_cast<uint8_t*>(out.data()));
    out.resize(size);
    return out;
}

// Takes the first of the two fonts that opens and reads it whole. When neither is installed the
// result is an empty string, so /assets/probe.ttf is still listed but holds no font data.
std::string read_font() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        std::ifstream in(path, std::ios::binary);
        if (in) return {std::istreambuf_iterator<char>(in), {}};
    }
    return {};
}

// The spans in index point into the strings of stored, so the two belong together: a copy of this
// struct would have an index that still refers to the strings of the original, and any change to
// stored after index is filled can leave spans dangling.
struct Files {
    std::vector<std::pair<std::string, std::string>> stored;  // path, compressed
    std::vector<shell::EmbeddedFile> index;
};

// Built once, on the first call, and kept until the program ends, so the spans handed to
// EmbeddedAssets stay valid for a whole run.
Files& probe_files() {
    static Files files = [] {
        Files f;
        const std::string font = read_font();
        // The list holds only views, font included; that is enough because compress() makes its
        // own copy before the local font string goes away.
        for (auto [path, text] : std::vector<std::pair<std::string_view, std::string_view>>{
                 {"/index.html", kIndexHtml},
                 {"/dashboard.html", kSecondHtml},
                 {"/drag.html", kDragHtml},
                 {"/assets/main.js", kMainJs},
                 {"/assets/dep.js", kDepJs},
                 {"/assets/probe.css", kCss},
                 {"/assets/data.json", "{\"answer\":42}"},
                 {"/assets/probe.ttf", font}}) {
            f.stored.emplace_back(std::string(path), compress(text));
        }
        // The index needs a loop of its own, after the last string is stored. While stored grows
        // it may move its strings, and a short one, such as the compressed data.json, can keep its
        // bytes inside the string object, so a span taken earlier would point to the old place.
        for (const auto& [path, data] : f.stored) {
            f.index.push_back(shell::EmbeddedFile{
                path, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())});
        }
        // Returning f moves the vectors at most, and a moved vector hands over its elements where
        // they are, so the spans in index still fit.
        return f;
    }();
    return files;
}

// The context keeps only the address of assets, so the caller's object must outlive the run. Each
// of the run functions holds it as a local declared before the builder.
shell::AppContext probe_context(const shell::EmbeddedAssets& assets,
                                std::string page = "index.html") {
    shell::AppContext context;
    context.config.product_name = "Tolvane shell check";
    context.config.identifier = "com.tolvane.shellcheck";
    shell::WindowConfig main;
    // The stages, the set-up hooks and on_run_event() look this window up by the label "main"; a
    // change here has to be made there too.
    main.label = "main";
    main.page = std::move(page);
    main.title = "Shell probe";
    main.width = 640;
    main.height = 480;
    main.decorations = false;
    context.config.windows.push_back(main);

    auto table = std::make_shared<shell::CommandPermissionTable>();
    shell::PermissionEntry entry;
    // One entry with the pattern "*" serves both windows, since the pages of "main" and "second"
    // both send commands.
    entry.window_patterns.push_back(shell::LabelPattern::compile("*").value());
    // A new probe command needs its key here as well as a branch in handle(). The two
    // plugin:window keys are for the drag region of the drag page.
    for (const char* key :
         {"probe_report", "probe_late", "probe_late_failure", "probe_temp_dir", "probe_stage2",
          "probe_stage3", "probe_bytes", "plugin:dialog|message", "plugin:dialog|save",
          "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir",
          "plugin:window|start_dragging", "plugin:window|internal_toggle_maximize"}) {
        table->granted[key].push_back(entry);
    }
    shell::PermissionScope urls;
    urls.allow.push_back(json::Value(json::Object{{"url", json::Value("https://*")}}));
    table->group_scopes["opener"] = urls;
    context.permissions = table;
    context.assets = &assets;
    return context;
}

// --------------------------------------------------------------- checks ----

class Checks {
public:
    // The first result under a name stays and later ones are dropped. If the robot has already
    // recorded message-box, for example, a failure that stage3() records afterwards changes
    // nothing. The lock is needed because results come from the UI thread and from workers.
    void record(const std::string& name, bool ok, const std::string& detail) {
        std::lock_guard lock(mutex_);
        if (!results_.count(name)) results_[name] = {ok, detail};
    }
    // True for a failed check as well: it tells that a result has arrived, not that it is good, so
    // wait_for() does not sit out its limit on a failure.
    bool has(const std::string& name) {
        std::lock_guard lock(mutex_);
        return results_.count(name) > 0;
    }
    void note(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    // Returns a copy taken under the lock, so the caller can go through it while other threads
    // still add notes.
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Goes by the expected names, not by the results: a check that never reported counts as
    // failed, while a recorded name missing from the list is neither printed nor counted. A new
    // check must therefore be added to the list in run_full(). Returns the number of failures.
    int print(const std::vector<std::string>& expected) {
        std::lock_guard lock(mutex_);
        int failed = 0;
        for (const std::string& name : expected) {
            auto it = results_.find(name);
            bool ok = it != results_.end() && it->second.first;
            if (!ok) ++failed;
            std::printf("CHECK %s %s %s\n", name.c_str(), ok ? "ok" : "FAIL",
                        it == results_.end() ? "not reported" : it->second.second.c_str());
        }
        std::fflush(stdout);
        return failed;
    }

private:
    // Guards both containers. It is not recursive, so a method that holds it must not call another
    // method of this class.
    std::mutex mutex_;
    std::map<std::string, std::pair<bool, std::string>> results_;
    std::vector<std::string> events_;
};

Checks g_checks;
std::atomic<bool> g_finished{false};
// Set in run_full() before any other thread is started and only read after that, so it needs no
// lock.
std::thread::id g_ui_thread;
std::filesystem::path g_temp_dir;

// Looks every 20 ms until all names have a result or the limit has passed. It blocks its thread,
// so it belongs on a worker: on the UI thread it would hold up the robot's timer and the listener
// whose results it waits for.
bool wait_for(const std::vector<std::string>& names, std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        bool all = true;
        for (const auto& name : names) all = all && g_checks.has(name);
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Answers the dialogs that the pages and threads open, as a user would.
gboolean dialog_robot(gpointer) {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        // Hidden windows are passed over. Visible ones that are neither kind of dialog, such as
        // the main window, match no branch below and are left alone.
        if (!gtk_widget_get_visible(widget)) continue;
        if (GTK_IS_MESSAGE_DIALOG(widget)) {
            gchar* text = nullptr;
            // g_object_get() hands out a copy of the string, which is why it is freed here; the
            // window title below belongs to the window and is not. Both may be null, and a
            // std::string must not be built from a null pointer.
            g_object_get(widget, "text", &text, nullptr);
            std::string message = text ? text : "";
            g_free(text);
            std::string title = gtk_window_get_title(GTK_WINDOW(widget))
                                    ? gtk_window_get_title(GTK_WINDOW(widget))
                                    : "";
            // Only stage3() opens a box with this text, so its title can be checked here while the
            // dialog is still up.
            if (message == "Background message") {
                g_checks.record("message-box", title == "Probe box", "title " + title);
            }
            // The text of the dialog picks the answer: "Refuse me" is turned down, so the page
            // expects false, while "Accept me" and "Just saying" are accepted and the page expects
            // true.
            gtk_dialog_response(GTK_DIALOG(widget),
                                message == "Refuse me" ? GTK_RESPONSE_REJECT : GTK_RESPONSE_ACCEPT);
        } else if (GTK_IS_FILE_CHOOSER_DIALOG(widget)) {
            // Accepts the chooser untouched, so the path that comes back should be the one the
            // page proposed, ending in /probe-save.tvb; the save-dialog check compares the two.
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
        }
    }
    g_list_free(toplevels);
    // Keeps the timer going, as the dialogs of a run open one after another.
    return G_SOURCE_CONTINUE;
}

// Gives none when the payload is not JSON, as with the raw bytes of probe_bytes, or when the key
// is missing. The value is copied, so it does not depend on the call living on.
std::optional<json::Value> arg(const shell::CommandCall& call, std::string_view key) {
    const auto* object = std::get_if<json::Value>(&call.payload);
    const json::Value* value = object ? object->find_last(key) : nullptr;
    if (!value) return std::nullopt;
    return *value;
}

// Runs on a background thread, so that the window queries, the event and the message box are all
// asked for from outside the UI thread.
void stage3(shell::AppHandle& app) {
    std::shared_ptr<shell::Window> second = app.get_window("second");
    std::shared_ptr<shell::Window> main = app.get_window("main");
    Result<bool> second_visible = second->is_visible();
    Result<bool> main_visible = main->is_visible();
    g_checks.record(
        "visibility-off-thread",
        second_visible.ok() && !second_visible.value() && main_visible.ok() && main_visible.value(),
        "second hidden, main shown, asked from a worker thread");
    app.emit("probe-ping", json::Value(json::Object{{"n", json::Value(1)}}));
    Status<> shown =
        shell::show_message_box(shell::MessageBoxKind::Warning, "Probe box", "Background message");
    if (!shown) g_checks.record("message-box", false, shown.error().message);
    // The three results come by different ways: deliver from the main page, listener-thread from
    // the back-end listener and message-box from the robot. The second window may be closed only
    // after them, since its end makes on_run_event() close main and finish the run.
    bool seen = wait_for({"deliver", "listener-thread", "message-box"}, std::chrono::seconds(10));
    // This note also lands in the event list, so a missing delivery makes the run-events
    // comparison fail too.
    if (!seen) g_checks.note("stage3: deliveries missing");
    (void)second->close();
}

// Returns true for a command it has taken and false, without answering, for any other name.
// resolve() is given JSON text, hence the quotes inside "\"late\"", while reject() is given the
// plain message; the quotes in that message show whether it is escaped on its way to the page.
bool handle(shell::AppHandle& app, shell::CommandCall& call) {
    const std::string& name = call.name;
    if (name == "probe_report") {
        auto check = arg(call, "name");
        auto ok = arg(call, "ok");
        auto detail = arg(call, "detail");
        // A malformed report is dropped but still answered below, so the page goes on and the
        // check later shows as "not reported".
        if (check && check->is_string() && ok && ok->is_bool()) {
            g_checks.record(check->as_string(), ok->as_bool(),
                            detail && detail->is_string() ? detail->as_string() : "");
        }
        call.resolver->resolve("null");
    } else if (name == "probe_late" || name == "probe_late_failure") {
        bool fail = name == "probe_late_failure";
        // The resolver is copied into the task because the answer is given about 200 ms later,
        // when this function has returned and the reference to the call can no longer be used.
        auto resolver = call.resolver;
        (void)app.spawn_blocking([resolver, fail] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (fail) {
                resolver->reject("late \"failure\"");
            } else {
                resolver->resolve("\"late\"");
            }
        });
    } else if (name == "probe_temp_dir") {
        call.resolver->resolve(json::write(json::Value(g_temp_dir.string())));
    } else if (name == "probe_bytes") {
        const auto* bytes = std::get_if<shell::Bytes>(&call.payload);
        // All four bytes must match in value and order; the page expects 4, and anything else, a
        // JSON payload included, gives -1.
        bool exact = bytes && *bytes == shell::Bytes{0x00, 0x01, 0xfe, 0xff};
        call.resolver->resolve(exact ? "4" : "-1");
    } else if (name == "probe_stage2") {
        call.resolver->resolve("null");
        (void)app.spawn_background([&app] {
            // The query in the page name must reach the page as location.search, which
            // second-label checks. The window starts hidden, and stage3() relies on that in
            // visibility-off-thread.
            shell::WindowOptions options;
            options.label = "second";
            options.page = "dashboard.html?mode=pos";
            options.title = "Second";
            options.visible = false;
            options.background = shell::Rgba{243, 247, 255, 255};
            // Runs once for the close request, which is only noted, and again when the window is
            // gone. By then show() has to fail with the exact message below, which gives the
            // closed-refuses result.
            options.on_event = [](shell::Window& window, shell::WindowEvent event) {
                bool close = event == shell::WindowEvent::CloseRequested;
                g_checks.note("window " + window.label() + (close ? " close" : " gone"));
                if (close) return;
                Status<> shown = window.show();
                g_checks.record("closed-refuses",
                                !shown.ok() && shown.error().message == "window `second` is closed",
                                shown.ok() ? "show() succeeded" : shown.error().message);
            };
            Result<std::shared_ptr<shell::Window>> made = app.create_window(options);
            g_checks.record("create-off-thread", made.ok(),
                            made.ok() ? "created from a worker thread" : made.error().message);
            // The same options a second time: the label "second" is now taken, so this call has to
            // fail, and with this very text.
            Result<std::shared_ptr<shell::Window>> again = app.create_window(options);
            g_checks.record("duplicate-label",
                            !again.ok() && again.error().message ==
                                               "a window with label `second` already exists",
                            again.ok() ? "created twice" : again.error().message);
        });
    } else if (name == "probe_stage3") {
        // Answered before the work starts, because stage3() closes the very window whose page is
        // waiting for this reply.
        call.resolver->resolve("null");
        (void)app.spawn_background([&app] { stage3(app); });
    } else {
        return false;
    }
    return true;
}

void on_run_event(shell::AppHandle& app, const shell::RunEventInfo& info) {
    switch (info.kind) {
        case shell::RunEvent::Ready:
            g_checks.note("run ready");
            break;
        case shell::RunEvent::Exit:
            g_checks.note("run exit");
            break;
        case shell::RunEvent::WindowEvent: {
            bool close = info.window_event == shell::WindowEvent::CloseRequested;
            g_checks.note("run " + info.window_label + (close ? " close" : " gone"));
            // The end of the second window drives the end of the run: it must no longer be listed
            // while main still is, and main is then asked to close. Without that request the run
            // would go on until the time limit set in run_full() stops it.
            if (info.window_label == "second" && !close) {
                std::shared_ptr<shell::Window> main = app.get_window("main");
                std::shared_ptr<shell::Window> left = app.get_window("second");
                g_checks.record("closed-gone", left == nullptr && main != nullptr,
                                left ? "still listed" : "no longer listed");
                if (main) (void)main->close();
            }
            break;
        }
    }
}

// Runs the whole chain of stages, then adds the two checks that can only be judged once the run is
// over, run-events and exit-code. Returns 0 when every expected check passed, 1 when one did not
// and 2 when the temporary directory cannot be made.
int run_full() {
    g_ui_thread = std::this_thread::get_id();
    // mkdtemp() replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tolvane-shell-check-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    g_temp_dir = pattern;

    shell::EmbeddedAssets assets(probe_files().index);
    shell::GtkShellBuilder builder;
    builder.register_plugin(builder.dialog_plugin());
    builder.register_plugin(builder.opener_plugin());
    builder.register_command_handler(&handle);
    builder.register_setup([](shell::AppHandle& app) -> Status<> {
        // Looked up inside the hook to show that the configured windows exist before set-up runs.
        std::shared_ptr<shell::Window> main = app.get_window("main");
        g_checks.record("windows-before-setup", main != nullptr, "main exists when set-up runs");
        // The page has not loaded yet: the script must wait for it.
        if (main) (void)main->eval("window.__probeEarly = 'set before load';");
        app.listen("probe-ping", [](const json::Value&) {
            g_checks.record("listener-thread", std::this_thread::get_id() == g_ui_thread,
                            "back-end listener on the UI thread");
        });
        g_timeout_add(50, dialog_robot, nullptr);
        // A run that hangs ends with code 3 instead of blocking the test.
        std::thread([&app] {
            // 600 rounds of 100 ms make a limit of about 60 seconds. The short sleeps let the
            // thread notice g_finished soon after a normal end.
            for (int i = 0; i < 600 && !g_finished.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            // The 3 is meant to come back from run() and fail the exit-code check; the process
            // itself then ends with 1, like for any failed check.
            if (!g_finished.load()) app.exit(3);
        }).detach();
        return tolvane::ok_status();
    });

    int code = builder.run(probe_context(assets), &on_run_event);
    g_finished.store(true);

    std::vector<std::string> events = g_checks.events();
    // Compared as a whole, so order and number both count: for each step the window's own handler
    // comes before the run callback. Main has no handler of its own here and so appears only in
    // "run" entries.
    std::vector<std::string> expected_events = {
        "run ready",       "window second close", "run second close", "window second gone",
        "run second gone", "run main close",      "run main gone",    "run exit"};
    std::string seen;
    for (const auto& e : events) seen += (seen.empty() ? "" : ", ") + e;
    g_checks.record("run-events", events == expected_events, seen);
    g_checks.record("exit-code", code == 0, "run returned " + std::to_string(code));
    // With an error code given, a directory that cannot be removed does not throw, and the results
    // are still printed.
    std::error_code ignored;
    std::filesystem::remove_all(g_temp_dir, ignored);

    // Every check the run must report, in the order they are printed.
    const std::vector<std::string> expected = {"windows-before-setup",
                                               "module-import",
                                               "eval-before-load",
                                               "font",
                                               "fetch",
                                               "late-reply",
                                               "late-failure",
                                               "dialog-args",
                                               "opener-scope",
                                               "reveal-missing",
                                               "confirm-accepted",
                                               "confirm-refused",
                                               "message-plain",
                                               "save-dialog",
                                               "create-off-thread",
                                               "duplicate-label",
                                               "second-label",
                                               "shared-storage",
                                               "bytes",
                                               "visibility-off-thread",
                                               "listener-thread",
                                               "deliver",
                                               "message-box",
                                               "closed-gone",
                                               "closed-refuses",
                                               "run-events",
                                               "exit-code"};
    int failed = g_checks.print(expected);
    return failed == 0 ? 0 : 1;
}

// Shows the drag page and runs until stopped; "drag page ready" on the
// output once the page can take the pointer.
int run_drag() {
    shell::EmbeddedAssets assets(probe_files().index);
    shell::GtkShellBuilder builder;
    builder.register_command_handler([](shell::AppHandle&, shell::CommandCall& call) {
        // The drag page sends its one report from its script, so the report's arrival is the sign
        // that the page is up. Other commands are not taken here.
        if (call.name != "probe_report") return false;
        std::printf("drag page ready\n");
        // Output to a pipe is held back in a buffer; without the flush a test waiting for the line
        // might not see it while the program keeps running.
        std::fflush(stdout);
        call.resolver->resolve("null");
        return true;
    });
    return builder.run(probe_context(assets, "drag.html"), {});
}

// The hook always refuses, and the printed lines show what happens around that: whether main was
// visible during set-up, which run events still arrive and what run() returns. There are no CHECK
// lines in this mode, and the code of run() becomes the exit code.
int run_setup_fails() {
    shell::EmbeddedAssets assets(probe_files().index);
    shell::GtkShellBuilder builder;
    builder.register_setup([](shell::AppHandle& app) -> Status<> {
        std::shared_ptr<shell::Window> main = app.get_window("main");
        // A missing window is turned into a failure as well, so the line below has three outcomes:
        // an error text, "yes" or "no".
        Result<bool> visible = main ? main->is_visible() : Result<bool>(Failure{"no main"});
        std::printf("main shown during set-up: %s\n", !visible.ok()
                                                          ? visible.error().message.c_str()
                                                      : visible.value() ? "yes"
                                                                        : "no");
        return Failure{"probe refused"};
    });
    int code =
        builder.run(probe_context(assets), [](shell::AppHandle&, const shell::RunEventInfo& e) {
            if (e.kind == shell::RunEvent::Exit) std::printf("EXIT EVENT\n");
            if (e.kind == shell::RunEvent::Ready) std::printf("READY EVENT\n");
        });
    std::printf("run returned %d\n", code);
    return code;
}

}  // namespace

// Without an argument the full run starts. An unknown mode ends with 2, the same code run_full()
// gives when it cannot make its directory, so only the usage text tells the two apart.
int main(int argc, char** argv) {
    std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "setup-fails") return run_setup_fails();
    if (mode == "drag") return run_drag();
    if (!mode.empty()) {
        std::fprintf(stderr, "usage: tolvane-shell-check [setup-fails|drag]\n");
        return 2;
    }
    return run_full();
}
