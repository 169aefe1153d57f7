#include "shell/test_host.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "common/json.h"
#include "common/text.h"
#include "platform/file_opener.h"
#include "shell/bridge.h"
#include "shell/core_plugins.h"
#include "shell/task_pool.h"

namespace tolvane::shell {
namespace {

using namespace std::chrono_literals;

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kDefaultWindow = "dashboard";
constexpr unsigned kBackgroundThreads = 4;
constexpr unsigned kBlockingThreads = 8;
// Every open connection holds one thread (an event stream for as long as it
// is open, a kept-alive connection until it idles out), so the workers grow
// with the connections, up to this; later connections wait for a free one.
// Far above kMostEventStreams, so that the calls always find a worker.
constexpr std::size_t kMostHttpThreads = 512;
static_assert(kMostHttpThreads >= 4 * TestHostBuilder::kMostEventStreams);
// A browser keeps its connections for the whole page and beyond.
constexpr std::size_t kKeepAliveRequests = 10000;
// An idle kept-alive connection holds its thread this long, after a stop too.
constexpr time_t kKeepAliveSeconds = 1;
// How often the waiting threads look at the stop flags.
constexpr auto kPollInterval = 50ms;
// How long a stop waits for the replies in progress (httplib's own write
// timeout is 5 s).
constexpr auto kReplyDrain = 5000ms;
// A stream with nothing to say writes a comment this often, so that a stream
// whose page has gone fails its write and ends instead of holding its thread.
constexpr auto kStreamHeartbeat = 1s;

// Set by the signal handler, read by the UI thread: a lock-free atomic is
// both async-signal-safe and visible across threads.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
extern "C" void on_stop_signal(int) { g_stop_signal.store(1); }

// Installs the stop signals for the life of one run, and ignores SIGPIPE so
// that a browser closing its connection cannot end the host.
class SignalGuard {
  public:
    explicit SignalGuard(bool on) : on_(on) {
        g_stop_signal.store(0);
        if (!on_) return;
        struct sigaction stop = {};
        stop.sa_handler = on_stop_signal;
        sigemptyset(&stop.sa_mask);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGTERM, &stop, &old_term_);
        sigaction(SIGINT, &stop, &old_int_);
        sigaction(SIGPIPE, &ignore, &old_pipe_);
    }
    ~SignalGuard() {
        if (!on_) return;
        sigaction(SIGTERM, &old_term_, nullptr);
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGPIPE, &old_pipe_, nullptr);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    bool stop_signalled() const { return on_ && g_stop_signal.load() != 0; }

  private:
    bool on_;
    struct sigaction old_term_ = {}, old_int_ = {}, old_pipe_ = {};
};

// httplib's task queue: one task per accepted connection, which serves the
// requests of that connection until it closes. A thread is started whenever
// a task would otherwise wait, up to kMostHttpThreads; the threads stay until
// shutdown(), which runs the tasks still queued (each then closes its socket)
// and joins every thread.
class ConnectionQueue : public httplib::TaskQueue {
  public:
    ~ConnectionQueue() override { shutdown(); }

    void enqueue(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (threads_.size() - busy_ < tasks_.size() && threads_.size() < kMostHttpThreads) {
            threads_.emplace_back([this] { work(); });
        }
        wake_.notify_one();
    }

    void shutdown() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (std::thread& t : threads) t.join();
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            ++busy_;
            lock.unlock();
            task();
            lock.lock();
            --busy_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
};

// The open server-sent event streams.
class EventHub {
  public:
    struct Stream {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::string> pending;
        bool greeted = false;
        bool closed = false;
        std::chrono::steady_clock::time_point last_write;
        // The window whose page opened the stream ("" when it gave none).
        std::string window;
    };

    // Null when kMostEventStreams are open already.
    std::shared_ptr<Stream> open(std::string window) {
        auto s = std::make_shared<Stream>();
        s->window = std::move(window);
        std::lock_guard lock(mutex_);
        if (streams_.size() >= TestHostBuilder::kMostEventStreams) return nullptr;
        s->closed = stopped_;
        streams_.push_back(s);
        return s;
    }

    void forget(const std::shared_ptr<Stream>& s) {
        std::lock_guard lock(mutex_);
        std::erase(streams_, s);
    }

    void broadcast(const std::string& data) {
        std::lock_guard lock(mutex_);
        for (const auto& s : streams_) push(*s, data);
    }

    // To the streams of one window's page only.
    void send_to(const std::string& window, const std::string& data) {
        std::lock_guard lock(mutex_);
        for (const auto& s : streams_) {
            if (s->window == window) push(*s, data);
        }
    }

    void close_all() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        for (const auto& s : streams_) {
            std::lock_guard stream_lock(s->mutex);
            s->closed = true;
            s->wake.notify_all();
        }
    }

    // One turn of a stream's content provider: a comment line first (so a
    // client knows it is subscribed), then whatever was emitted meanwhile,
    // or a comment line when the stream has been quiet for a while.
    static bool pump(Stream& s, httplib::DataSink& sink) {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(s.mutex);
        if (!s.greeted) {
            s.greeted = true;
            s.last_write = Clock::now();
            lock.unlock();
            static constexpr std::string_view kHello = ": connected\n\n";
            return sink.write(kHello.data(), kHello.size());
        }
        s.wake.wait_for(lock, 4 * kPollInterval, [&] { return !s.pending.empty() || s.closed; });
        std::deque<std::string> batch;
        batch.swap(s.pending);
        const bool closed = s.closed;
        const auto now = Clock::now();
        const bool heartbeat = batch.empty() && !closed && now - s.last_write >= kStreamHeartbeat;
        if (!batch.empty() || heartbeat) s.last_write = now;
        lock.unlock();
        for (const std::string& data : batch) {
            const std::string line = "data: " + data + "\n\n";
            if (!sink.write(line.data(), line.size())) return false;
        }
        if (heartbeat) {
            static constexpr std::string_view kStillHere = ": still here\n\n";
            if (!sink.write(kStillHere.data(), kStillHere.size())) return false;
        }
        if (closed) {
            sink.done();
            return true;
        }
        return sink.is_writable();
    }

  private:
    static void push(Stream& s, const std::string& data) {
        std::lock_guard stream_lock(s.mutex);
        s.pending.push_back(data);
        s.wake.notify_all();
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Stream>> streams_;
    bool stopped_ = false;
};

// The reply of one HTTP call, waited for by the request's worker thread.
class ReplyWaiter : public ReplySink {
  public:
    void resolve(std::string json_text) override { set(true, std::move(json_text)); }
    void reject(std::string message) override { set(false, std::move(message)); }

    // False when the host stops before the call is answered.
    bool wait(const std::atomic<bool>& stopping) {
        std::unique_lock lock(mutex_);
        while (!answered_) {
            if (stopping.load()) return false;
            wake_.wait_for(lock, kPollInterval);
        }
        return true;
    }
    bool ok() const { return ok_; }
    const std::string& text() const { return text_; }

  private:
    void set(bool ok, std::string text) {
        std::lock_guard lock(mutex_);
        ok_ = ok;
        text_ = std::move(text);
        answered_ = true;
        wake_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool answered_ = false;
    bool ok_ = false;
    std::string text_;
};

// The last kJournalLines lines, in order.
class Journal {
  public:
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        if (lines_.size() > TestHostBuilder::kJournalLines) lines_.pop_front();
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return {lines_.begin(), lines_.end()};
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

std::string path_of(const std::string& target) {
    return target.substr(0, target.find_first_of("?#"));
}

// The answers a test has given for the next open and save dialogs, each
// dialog kind a queue of its own, taken in order; a dialog with none waiting
// answers null, as a cancelled one does.
class DialogAnswers {
  public:
    static bool known(std::string_view op) { return op == "open" || op == "save"; }
    // A path, several paths (open only) or null.
    static bool valid(std::string_view op, const json::Value& answer) {
        if (answer.is_null() || answer.is_string()) return true;
        if (op != "open" || !answer.is_array()) return false;
        const auto& items = answer.as_array();
        return std::all_of(items.begin(), items.end(),
                           [](const json::Value& item) { return item.is_string(); });
    }
    void push(std::string_view op, json::Value answer) {
        std::lock_guard lock(mutex_);
        queue(op).push_back(std::move(answer));
    }
    std::optional<json::Value> take(std::string_view op) {
        std::lock_guard lock(mutex_);
        auto& waiting = queue(op);
        if (waiting.empty()) return std::nullopt;
        json::Value answer = std::move(waiting.front());
        waiting.pop_front();
        return answer;
    }
    std::pair<std::size_t, std::size_t> waiting() const {
        std::lock_guard lock(mutex_);
        return {open_.size(), save_.size()};
    }

  private:
    std::deque<json::Value>& queue(std::string_view op) { return op == "open" ? open_ : save_; }

    mutable std::mutex mutex_;
    std::deque<json::Value> open_;
    std::deque<json::Value> save_;
};

}  // namespace

struct TestHostBuilder::Shared {
    int requested_port = 0;
    std::vector<std::shared_ptr<Plugin>> plugins;
    CommandHandler handler;
    SetupHook setup;
    std::function<void(int)> listening;
    bool signals = true;
    std::atomic<bool> stop_requested{false};
    // Shared with the host's plug-ins, which the builder holds in turn.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<DialogAnswers> dialog_answers = std::make_shared<DialogAnswers>();
};

namespace {

using Shared = TestHostBuilder::Shared;

class HostApp;

class HostWindow : public Window {
  public:
    HostWindow(std::weak_ptr<HostApp> app, std::shared_ptr<Journal> journal, WindowOptions options)
        : app_(std::move(app)),
          journal_(std::move(journal)),
          options_(std::move(options)),
          visible_(options_.visible) {}

    std::string label() const override { return options_.label; }
    Status<> show() override {
        journal_->add("window.show " + label());
        visible_ = true;
        return ok_status();
    }
    Status<> hide() override {
        journal_->add("window.hide " + label());
        visible_ = false;
        return ok_status();
    }
    Status<> set_focus() override {
        journal_->add("window.set_focus " + label());
        return ok_status();
    }
    Result<bool> is_visible() const override { return visible_.load(); }
    Status<> reload() override {
        journal_->add("window.reload " + label());
        drop_page_close_listeners();
        return ok_status();
    }
    Status<> eval(std::string) override {
        journal_->add("window.eval " + label());
        return ok_status();
    }
    Status<> navigate(std::string url) override {
        journal_->add("window.navigate " + label() + " " + url);
        return ok_status();
    }
    // There is no web engine here to lay out and print a page: the print
    // fails honestly, as on a station whose web view cannot print, and the
    // page then makes the PDF itself.
    Status<> print_to_pdf(std::string) override {
        journal_->add("window.print_to_pdf " + label());
        return Failure{"impression PDF indisponible sur l'hôte de test"};
    }
    Status<> close() override;

    void deliver(WindowEvent event) {
        if (event == WindowEvent::Destroyed) drop_page_close_listeners();
        if (options_.on_event) options_.on_event(*this, event);
    }

  private:
    std::weak_ptr<HostApp> app_;
    std::shared_ptr<Journal> journal_;
    WindowOptions options_;
    std::atomic<bool> visible_;
};

// The application handle of the host: windows in memory, one UI thread (the
// thread of run()), two task pools.
class HostApp : public AppHandle, public std::enable_shared_from_this<HostApp> {
  public:
    HostApp(std::shared_ptr<Shared> shared, EventHub& hub, RunEventHandler on_event)
        : shared_(std::move(shared)),
          hub_(hub),
          on_event_(std::move(on_event)),
          background_(std::make_unique<TaskPool>(kBackgroundThreads)),
          blocking_(std::make_unique<TaskPool>(kBlockingThreads)) {}

    std::shared_ptr<Window> get_window(std::string_view label) override {
        std::lock_guard lock(windows_mutex_);
        for (const auto& w : windows_) {
            if (w->label() == label) return w;
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<Window>> windows() override {
        std::lock_guard lock(windows_mutex_);
        return {windows_.begin(), windows_.end()};
    }

    Result<std::shared_ptr<Window>> create_window(const WindowOptions& options) override {
        std::lock_guard lock(windows_mutex_);
        for (const auto& w : windows_) {
            if (w->label() == options.label) {
                return Failure{"a window with the label `" + options.label + "` already exists"};
            }
        }
        auto w = std::make_shared<HostWindow>(weak_from_this(), shared_->journal, options);
        windows_.push_back(w);
        shared_->journal->add("window.create " + options.label + " " +
                              (options.url.empty() ? options.page : options.url) +
                              (options.visible ? "" : " hidden"));
        return std::shared_ptr<Window>(w);
    }

    void emit(std::string_view event, const json::Value& payload) override {
        std::vector<EventListener> listeners;
        {
            std::lock_guard lock(listeners_mutex_);
            for (const auto& [id, entry] : listeners_) {
                if (entry.first == event) listeners.push_back(entry.second);
            }
        }
        for (const auto& listener : listeners) {
            try {
                listener(payload);
            } catch (const std::exception&) {
                // A listener that throws does not keep the event from the pages.
            }
        }
        hub_.broadcast(json::write(
            json::Value(json::Object{{"event", json::Value(event)}, {"payload", payload}})));
    }

    std::uint64_t listen(std::string event, EventListener listener) override {
        std::lock_guard lock(listeners_mutex_);
        listeners_.emplace(++next_listener_, std::pair(std::move(event), std::move(listener)));
        return next_listener_;
    }

    void unlisten(std::uint64_t id) override {
        std::lock_guard lock(listeners_mutex_);
        listeners_.erase(id);
    }

    void exit(int code) override {
        std::lock_guard lock(ui_mutex_);
        if (exit_requested_) return;
        exit_requested_ = true;
        exit_code_ = code;
        ui_wake_.notify_all();
    }

    Status<> post_to_ui(std::function<void()> job) override {
        std::lock_guard lock(ui_mutex_);
        if (!accepting_) return Failure{"the event loop has ended"};
        jobs_.push_back(std::move(job));
        ui_wake_.notify_all();
        return ok_status();
    }

    Status<> spawn_background(std::function<void()> task) override {
        return spawn(background_, std::move(task));
    }
    Status<> spawn_blocking(std::function<void()> job) override {
        return spawn(blocking_, std::move(job));
    }

    void manage(std::shared_ptr<void> state) override {
        std::lock_guard lock(windows_mutex_);
        managed_.push_back(std::move(state));
    }

    Status<> show_message_box(std::string title, std::string message) override {
        shared_->journal->add("message_box " + title + ": " + message);
        return ok_status();
    }

    void run_event(const RunEventInfo& info) {
        if (on_event_) on_event_(*this, info);
    }

    // The close request of one window, on the UI thread: its handler and the
    // run event, then the window goes and its destruction is told the same
    // way. When no window is left the loop ends. A window whose page handles
    // its close requests stays: the request goes to that page's streams only.
    void close_window(const std::string& label) {
        auto window = std::static_pointer_cast<HostWindow>(get_window(label));
        if (!window) return;
        if (window->page_handles_close()) {
            shared_->journal->add("window.close_to_page " + label);
            hub_.send_to(
                label,
                json::write(json::Value(json::Object{
                    {"event", json::Value(std::string(kCloseRequestedEvent))},
                    {"payload", json::Value(json::Object{{"label", json::Value(label)}})}})));
            return;
        }
        window->deliver(WindowEvent::CloseRequested);
        run_event({RunEvent::WindowEvent, label, WindowEvent::CloseRequested});
        bool none_left = false;
        {
            std::lock_guard lock(windows_mutex_);
            std::erase(windows_, window);
            none_left = windows_.empty();
        }
        shared_->journal->add("window.destroyed " + label);
        window->deliver(WindowEvent::Destroyed);
        run_event({RunEvent::WindowEvent, label, WindowEvent::Destroyed});
        if (none_left) exit(0);
    }

    // Runs jobs in order until exit() or a stop; returns the exit code.
    int loop(const SignalGuard& signals) {
        std::unique_lock lock(ui_mutex_);
        while (!exit_requested_) {
            if (shared_->stop_requested.load() || signals.stop_signalled()) {
                exit_requested_ = true;
                exit_code_ = 0;
                break;
            }
            if (jobs_.empty()) {
                ui_wake_.wait_for(lock, kPollInterval);
                continue;
            }
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            try {
                job();
            } catch (const std::exception&) {
                // A job that throws is dropped; the loop goes on.
            }
            lock.lock();
        }
        accepting_ = false;
        std::deque<std::function<void()>> dropped;
        dropped.swap(jobs_);
        const int code = exit_code_;
        lock.unlock();
        return code;
    }

    // Waits for the running tasks; later spawns fail.
    void stop_pools() {
        std::unique_ptr<TaskPool> background, blocking;
        {
            std::lock_guard lock(pools_mutex_);
            background.swap(background_);
            blocking.swap(blocking_);
        }
    }

  private:
    Status<> spawn(std::unique_ptr<TaskPool>& pool, std::function<void()> job) {
        std::lock_guard lock(pools_mutex_);
        if (!pool || !pool->spawn(std::move(job))) return Failure{"the task pool has stopped"};
        return ok_status();
    }

    std::shared_ptr<Shared> shared_;
    EventHub& hub_;
    RunEventHandler on_event_;

    std::mutex windows_mutex_;
    std::vector<std::shared_ptr<HostWindow>> windows_;
    std::vector<std::shared_ptr<void>> managed_;

    std::mutex listeners_mutex_;
    std::map<std::uint64_t, std::pair<std::string, EventListener>> listeners_;
    std::uint64_t next_listener_ = 0;

    std::mutex ui_mutex_;
    std::condition_variable ui_wake_;
    std::deque<std::function<void()>> jobs_;
    bool accepting_ = true;
    bool exit_requested_ = false;
    int exit_code_ = 0;

    std::mutex pools_mutex_;
    std::unique_ptr<TaskPool> background_;
    std::unique_ptr<TaskPool> blocking_;
};

Status<> HostWindow::close() {
    journal_->add("window.close " + label());
    auto app = app_.lock();
    if (!app) return Failure{"the window is gone"};
    const std::string l = label();
    std::weak_ptr<HostApp> weak = app;
    return app->post_to_ui([weak, l] {
        if (auto a = weak.lock()) a->close_window(l);
    });
}

class HostDialogPlugin : public Plugin {
  public:
    HostDialogPlugin(std::shared_ptr<Journal> journal, std::shared_ptr<DialogAnswers> answers)
        : journal_(std::move(journal)), answers_(std::move(answers)) {}
    std::string_view name() const override { return "dialog"; }
    bool handle(AppHandle&, std::string_view op, CommandCall& call,
                const PermissionScope*) override {
        if (op != "message" && op != "open" && op != "save") return false;
        std::string line = "dialog." + std::string(op);
        json::Value answer;
        if (op == "message") {
            auto text = PluginArgs(call, op).optional<std::string>("message");
            if (text && *text) line += " " + **text;
        } else if (auto given = answers_->take(op)) {
            answer = std::move(*given);
            line += " -> " + json::write(answer);
        }
        journal_->add(std::move(line));
        reply_value(call, std::move(answer));
        return true;
    }

  private:
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<DialogAnswers> answers_;
};

class HostOpenerPlugin : public Plugin {
  public:
    explicit HostOpenerPlugin(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    std::string_view name() const override { return "opener"; }
    bool handle(AppHandle&, std::string_view op, CommandCall& call,
                const PermissionScope* scope) override {
        const PluginArgs args(call, op);
        if (op == "open_url") {
            auto url = args.required<std::string>("url");
            auto with = args.optional<std::string>("with");
            if (!url || !with) {
                call.resolver->reject(!url ? url.error().message : with.error().message);
                return true;
            }
            static const PermissionScope kNothing;
            if (auto allowed = check_url_scope(scope ? *scope : kNothing, *url, *with); !allowed) {
                call.resolver->reject(allowed.error().message);
                return true;
            }
            journal_->add("opener.open_url " + *url);
            reply_value(call, json::Value());
            return true;
        }
        if (op == "reveal_item_in_dir") {
            auto paths = reveal_paths(args);
            if (!paths) {
                call.resolver->reject(paths.error().message);
                return true;
            }
            for (const auto& item : *paths) journal_->add("opener.reveal_item_in_dir " + item);
            reply_value(call, json::Value());
            return true;
        }
        return false;
    }

  private:
    std::shared_ptr<Journal> journal_;
};

WindowOptions options_of(const WindowConfig& w) {
    WindowOptions o;
    o.label = w.label;
    o.page = w.page;
    o.title = w.title;
    o.width = w.width;
    o.height = w.height;
    o.min_width = w.min_width;
    o.min_height = w.min_height;
    o.resizable = w.resizable;
    o.decorations = w.decorations;
    o.visible = w.visible;
    o.center = w.center;
    return o;
}

// The requests in progress, from the handler's start until the reply is
// written: once stop() has begun, httplib writes no more of a body given by a
// content provider, so the stop lets them finish first.
class ReplyGate {
  public:
    using Ticket = std::shared_ptr<const void>;

    // Held by the reply until it is written.
    Ticket enter() {
        {
            std::lock_guard lock(mutex_);
            ++open_;
        }
        return Ticket(nullptr, [this](const void*) { leave(); });
    }

    // Bounded: a client that stops reading cannot hold the stop for long.
    void wait_until_idle(std::chrono::milliseconds most) {
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, most, [this] { return open_ == 0; });
    }

  private:
    void leave() {
        std::lock_guard lock(mutex_);
        if (--open_ == 0) idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t open_ = 0;
};

// Sends `bytes` untouched. httplib compresses a reply held in its body when
// the client accepts an encoding and the type is text-like (text/*, JSON,
// SVG, ...), on every request; a reply given by a content provider of known
// length goes out as it is. `owner` keeps the bytes alive until then.
void send_as_is(httplib::Response& res, std::string_view bytes, const std::string& content_type,
                std::shared_ptr<const void> owner, ReplyGate::Ticket ticket) {
    if (bytes.empty()) {
        res.set_content("", content_type);  // an empty body is never compressed
        return;
    }
    res.set_content_provider(bytes.size(), content_type,
                             [bytes, owner = std::move(owner), ticket = std::move(ticket)](
                                 std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(bytes.data() + offset, length);
                             });
}

void send_as_is(httplib::Response& res, std::string bytes, const std::string& content_type,
                ReplyGate::Ticket ticket) {
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    send_as_is(res, *owned, content_type, owned, std::move(ticket));
}

void json_reply(httplib::Response& res, int status, std::string json_text,
                ReplyGate::Ticket ticket) {
    res.status = status;
    send_as_is(res, std::move(json_text), "application/json", std::move(ticket));
}

bool iequals(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view s) { return trim_bytes(s, " \t"); }

// The part of `rest` before the first `separator`, trimmed; `rest` keeps what
// follows it.
std::string_view next_part(std::string_view& rest, char separator) {
    const auto at = rest.find(separator);
    const std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return trimmed(part);
}

// A weight ("0", "0.5", "1.000") in thousandths; none when it is malformed.
std::optional<int> qvalue_of(std::string_view q) {
    if (q.empty() || (q[0] != '0' && q[0] != '1')) return std::nullopt;
    int thousandths = q[0] == '1' ? 1000 : 0;
    if (q.size() == 1) return thousandths;
    if (q[1] != '.' || q.size() > 5) return std::nullopt;
    int scale = 100;
    for (const char c : q.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        thousandths += (c - '0') * scale;
        scale /= 10;
    }
    if (thousandths > 1000) return std::nullopt;
    return thousandths;
}

// Whether a client that sent this Accept-Encoding takes a Brotli stream: "br"
// with a weight above zero, or "*" above zero when br is not named. An entry
// whose weight is malformed counts as refused.
bool accepts_brotli(std::string_view accept_encoding) {
    std::optional<int> br, any;
    while (!accept_encoding.empty()) {
        std::string_view entry = next_part(accept_encoding, ',');
        const std::string_view coding = next_part(entry, ';');
        std::optional<int> weight = 1000;
        while (!entry.empty() && weight) {
            std::string_view param = next_part(entry, ';');
            if (iequals(next_part(param, '='), "q")) weight = qvalue_of(trimmed(param));
        }
        if (iequals(coding, "br")) {
            br = weight.value_or(0);
        } else if (coding == "*") {
            any = weight.value_or(0);
        }
    }
    return br ? *br > 0 : any.value_or(0) > 0;
}

}  // namespace

TestHostBuilder::TestHostBuilder(int port) : shared_(std::make_shared<Shared>()) {
    shared_->requested_port = port;
}

TestHostBuilder::~TestHostBuilder() = default;

void TestHostBuilder::register_plugin(std::shared_ptr<Plugin> plugin) {
    shared_->plugins.push_back(std::move(plugin));
}
void TestHostBuilder::register_command_handler(CommandHandler handler) {
    shared_->handler = std::move(handler);
}
void TestHostBuilder::register_setup(SetupHook setup) { shared_->setup = std::move(setup); }

std::shared_ptr<Plugin> TestHostBuilder::dialog_plugin() {
    return std::make_shared<HostDialogPlugin>(shared_->journal, shared_->dialog_answers);
}
std::shared_ptr<Plugin> TestHostBuilder::opener_plugin() {
    // The commands that open a file with its default application write
    // the path to the journal too: the host starts no viewer.
    platform::install_file_opener(
        [journal = shared_->journal](const std::filesystem::path& path) -> Status<> {
            journal->add("opener.open_path " + path.string());
            return Unit{};
        });
    return std::make_shared<HostOpenerPlugin>(shared_->journal);
}

void TestHostBuilder::on_listening(std::function<void(int)> callback) {
    shared_->listening = std::move(callback);
}
void TestHostBuilder::handle_signals(bool on) { shared_->signals = on; }
void TestHostBuilder::request_stop() { shared_->stop_requested = true; }
std::vector<std::string> TestHostBuilder::journal() const { return shared_->journal->lines(); }

int TestHostBuilder::run(AppContext context, RunEventHandler on_event) {
    SignalGuard signals(shared_->signals);
    EventHub hub;
    auto app = std::make_shared<HostApp>(shared_, hub, std::move(on_event));
    Bridge bridge(context.permissions, shared_->handler, shared_->plugins);
    std::atomic<bool> stopping{false};

    ReplyGate gate;
    httplib::Server server;
    server.new_task_queue = [] { return new ConnectionQueue(); };
    // httplib writes the headers and the body of a reply apart: without this
    // the body waits for the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    // httplib listens with a backlog of 5: a burst of connections (a page
    // and its files, many pages at once) would see SYNs dropped and retried
    // a second later. The listening socket is the one whose options it sets.
    socket_t listener = INVALID_SOCKET;
    server.set_socket_options([&listener](socket_t sock) {
        httplib::default_socket_options(sock);
        listener = sock;
    });

    // Ready: the configured windows, then the set-up hook.
    for (const WindowConfig& w : context.config.windows) {
        if (auto created = app->create_window(options_of(w)); !created) {
            std::cerr << "Failed to create window " << w.label << ": " << created.error().message
                      << std::endl;
            app->stop_pools();
            return 1;
        }
    }
    if (shared_->setup) {
        Status<> setup = [&]() -> Status<> {
            try {
                return shared_->setup(*app);
            } catch (const std::exception& e) {
                return Failure{e.what()};
            }
        }();
        if (!setup) {
            std::cerr << "Failed to setup app: " << setup.error().message << std::endl;
            app->stop_pools();
            return 1;
        }
    }
    app->run_event({RunEvent::Ready, {}, WindowEvent::CloseRequested});

    const int port =
        shared_->requested_port == 0
            ? server.bind_to_any_port(kHost)
            : (server.bind_to_port(kHost, shared_->requested_port) ? shared_->requested_port : -1);
    if (port > 0 && listener != INVALID_SOCKET) ::listen(listener, SOMAXCONN);
    if (port <= 0) {
        std::cerr << "cannot listen on " << kHost << ":" << shared_->requested_port << std::endl;
        app->run_event({RunEvent::Exit, {}, WindowEvent::CloseRequested});
        app->stop_pools();
        return 1;
    }
    const std::string own_origin = "http://" + std::string(kHost) + ":" + std::to_string(port);

    server.Get("/events", [&hub, &gate](const httplib::Request& req, httplib::Response& res) {
        auto ticket = gate.enter();
        auto stream = hub.open(req.get_param_value("window"));
        if (!stream) {
            json_reply(res, 503, json::write(json::Value("too many event streams are open")),
                       std::move(ticket));
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_chunked_content_provider(
            "text/event-stream",
            [stream, ticket](std::size_t, httplib::DataSink& sink) {
                return EventHub::pump(*stream, sink);
            },
            [&hub, stream](bool) { hub.forget(stream); });
    });

    server.Post(R"(/ipc/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        auto ticket = gate.enter();
        const std::string raw = path_of(req.target).substr(std::string_view("/ipc/").size());
        const std::string key = httplib::detail::decode_url(raw, false);
        const std::string window = req.has_header("X-Tolvane-Window")
                                       ? req.get_header_value("X-Tolvane-Window")
                                       : kDefaultWindow;
        const bool local =
            !req.has_header("Origin") || req.get_header_value("Origin") == own_origin;

        CommandCall call;
        call.name = key;
        call.window_label = window;
        if (req.get_header_value("Content-Type").rfind("application/octet-stream", 0) == 0) {
            call.payload = Bytes(req.body.begin(), req.body.end());
        } else if (!req.body.empty()) {
            auto parsed = json::parse(req.body);
            if (!parsed) {
                json_reply(res, 400, json::write(json::Value(parsed.error().message)),
                           std::move(ticket));
                return;
            }
            call.payload = std::move(parsed).value();
        }
        auto waiter = std::make_shared<ReplyWaiter>();
        call.resolver = std::make_shared<Resolver>(waiter);
        const CallOrigin origin{window, window, local};

        HostApp* host = app.get();
        Bridge* b = &bridge;
        auto posted = app->post_to_ui([host, b, call = std::move(call), origin]() mutable {
            b->invoke(*host, std::move(call), origin);
        });
        if (!posted || !waiter->wait(stopping)) {
            json_reply(res, 503, json::write(json::Value("the host is shutting down")),
                       std::move(ticket));
            return;
        }
        if (waiter->ok()) {
            json_reply(res, 200, waiter->text(), std::move(ticket));
        } else {
            json_reply(res, 400, json::write(json::Value(waiter->text())), std::move(ticket));
        }
    });

    // The answers of the next dialogs, from the test itself: a page (any
    // request with an Origin) may neither give nor read them.
    const auto answers = shared_->dialog_answers;
    server.Post(R"(/dialog-answers/.*)", [&gate, answers](const httplib::Request& req,
                                                          httplib::Response& res) {
        auto ticket = gate.enter();
        const std::string op = path_of(req.target).substr(std::string_view("/dialog-answers/").size());
        if (req.has_header("Origin")) {
            json_reply(res, 403, json::write(json::Value("dialog answers come from the test")),
                       std::move(ticket));
            return;
        }
        if (!DialogAnswers::known(op)) {
            json_reply(res, 404, json::write(json::Value("no dialog " + op)), std::move(ticket));
            return;
        }
        auto parsed = json::parse(req.body);
        if (!parsed || !DialogAnswers::valid(op, *parsed)) {
            json_reply(res, 400,
                       json::write(json::Value(op == "open"
                                                   ? "an answer is a path, a list of paths or null"
                                                   : "an answer is a path or null")),
                       std::move(ticket));
            return;
        }
        answers->push(op, std::move(parsed).value());
        json_reply(res, 200, "null", std::move(ticket));
    });
    server.Get("/dialog-answers", [&gate, answers](const httplib::Request& req,
                                                   httplib::Response& res) {
        auto ticket = gate.enter();
        if (req.has_header("Origin")) {
            json_reply(res, 403, json::write(json::Value("dialog answers come from the test")),
                       std::move(ticket));
            return;
        }
        const auto [open, save] = answers->waiting();
        json_reply(res, 200,
                   R"({"open":)" + std::to_string(open) + R"(,"save":)" + std::to_string(save) + "}",
                   std::move(ticket));
    });

    // The files as they are stored (Brotli) to a client that takes them so,
    // decompressed for the others; never compressed per request.
    const EmbeddedAssets* assets = context.assets;
    server.Get(R"(/.*)", [assets, &gate](const httplib::Request& req, httplib::Response& res) {
        auto ticket = gate.enter();
        const std::string path = path_of(req.target);
        std::optional<StoredFile> stored;
        std::optional<ServedFile> served;
        if (assets && accepts_brotli(req.get_header_value("Accept-Encoding"))) {
            stored = assets->lookup_stored(path);
        } else if (assets) {
            served = assets->lookup(path);
        }
        if (!stored && !served) {
            res.status = 404;
            send_as_is(res, std::string("not found"), "text/plain", std::move(ticket));
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_header("Vary", "Accept-Encoding");
        if (stored) {
            res.set_header("Content-Encoding", "br");
            const std::span<const std::uint8_t> bytes = stored->compressed;
            send_as_is(res,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       stored->content_type, nullptr, std::move(ticket));
        } else {
            send_as_is(res, std::move(served->bytes), served->content_type, std::move(ticket));
        }
    });

    std::cout << "listening on " << kHost << ":" << port << std::endl;
    if (shared_->listening) shared_->listening(port);
    std::atomic<bool> serving_ended{false};
    std::thread serving([&] {
        server.listen_after_bind();
        serving_ended = true;
    });

    const int code = app->loop(signals);
    app->run_event({RunEvent::Exit, {}, WindowEvent::CloseRequested});

    // The shell's clean-up: release the waiting calls and the event streams,
    // let the replies in progress be written, stop the server (stop() only
    // acts once it has begun listening), then wait for the running tasks.
    stopping = true;
    hub.close_all();
    gate.wait_until_idle(kReplyDrain);
    while (!server.is_running() && !serving_ended) std::this_thread::sleep_for(1ms);
    server.stop();
    serving.join();
    app->stop_pools();
    return code;
}

}  // namespace tolvane::shell
