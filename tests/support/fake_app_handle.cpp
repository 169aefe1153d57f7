/*
 * Keeps windows, listeners and jobs in plain containers so that a test can inspect them and script
 * failures. Window operations go through FakeWindow::record, which logs a call before it decides
 * whether the call fails; the three job methods end in run_or_hold, which runs the job in the
 * caller or queues it for run_jobs. Each fake guards its containers with its own mutex, but
 * switches such as hold_jobs and refuse_ui_jobs are read outside it, so they belong in the test's
 * setup. Listeners and jobs are called with the mutex released and may call back into the handle.
 */
#include "support/fake_app_handle.h"

#include <algorithm>

namespace tolvane::testing {

FakeWindow::FakeWindow(shell::WindowOptions options) : options_(std::move(options)) {
    // Reads the member, because the parameter was already moved from in the initializer.
    visible_ = options_.visible;
}

FakeWindow::~FakeWindow() = default;

std::string FakeWindow::label() const { return options_.label; }

Status<> FakeWindow::show() {
    return record("show", [this] { visible_ = true; });
}

Status<> FakeWindow::hide() {
    return record("hide", [this] { visible_ = false; });
}

Status<> FakeWindow::set_focus() {
    return record("set_focus", [this] { focused_ = true; });
}

Result<bool> FakeWindow::is_visible() const {
    std::lock_guard lock(mutex_);
    if (fail_visibility) return Failure{"visibility unknown"};
    return visible_;
}

Status<> FakeWindow::reload() {
    return record("reload", [] {});
}

Result<bool> FakeWindow::is_loading() const { return loading; }

Status<> FakeWindow::eval(std::string script) {
    // Unlike fail_next(), this failure lasts until the test clears it. It bypasses record(), so a
    // text waiting from fail_next() stays armed for a later operation, while the script is still
    // logged.
    if (fail_evals) {
        std::lock_guard lock(mutex_);
        calls_.push_back("eval:" + script);
        return Failure{*fail_evals};
    }
    return record("eval:" + script, [] {});
}

Status<> FakeWindow::close() {
    auto done = record("close", [this] { close_requested_ = true; });
    // record() has released the mutex by now, so the handler may call hide() or other methods of
    // this window. A close that failed through fail_next() does not reach the handler.
    if (done && options_.on_event) options_.on_event(*this, shell::WindowEvent::CloseRequested);
    return done;
}

Status<> FakeWindow::navigate(std::string url) {
    return record("navigate:" + url, [] {});
}

Status<> FakeWindow::print_to_pdf(std::string output_path) {
    // Logged first with an empty effect, so the request shows up in calls() even without a print
    // action, and a waiting fail_next() text wins over the action's own result.
    auto done = record("print_to_pdf:" + output_path, [] {});
    if (!done) return done;
    if (!print_action) return Failure{"no print engine"};
    return print_action(output_path);
}

const shell::WindowOptions& FakeWindow::options() const { return options_; }

std::vector<std::string> FakeWindow::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Dereferences the result unchecked, so it is meant for tests in which fail_visibility is off.
bool FakeWindow::visible() const { return *is_visible(); }

bool FakeWindow::focused() const {
    std::lock_guard lock(mutex_);
    return focused_;
}

bool FakeWindow::close_requested() const {
    std::lock_guard lock(mutex_);
    return close_requested_;
}

void FakeWindow::fail_next(std::string message) {
    std::lock_guard lock(mutex_);
    // An empty text arms nothing, since record() takes empty for "no failure waiting". A second
    // call before the next operation replaces the first text.
    failure_ = std::move(message);
}

Status<> FakeWindow::record(std::string what, const std::function<void()>& effect) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(what));
    // The exchange empties the text, so one fail_next() fails one operation. The effect is skipped
    // on failure and otherwise runs under the mutex, so it must not call a method of this window
    // that locks.
    if (!failure_.empty()) return Failure{std::exchange(failure_, "")};
    effect();
    return ok_status();
}

FakeAppHandle::FakeAppHandle() = default;

FakeAppHandle::~FakeAppHandle() = default;

std::shared_ptr<shell::Window> FakeAppHandle::get_window(std::string_view label) {
    std::lock_guard lock(mutex_);
    for (const auto& window : windows_) {
        if (window->label() == label) return window;
    }
    return nullptr;
}

std::vector<std::shared_ptr<shell::Window>> FakeAppHandle::windows() {
    std::lock_guard lock(mutex_);
    return {windows_.begin(), windows_.end()};
}

Result<std::shared_ptr<shell::Window>> FakeAppHandle::create_window(
    const shell::WindowOptions& options) {
    // Held until the end, so the label check and the insertion are one step. Both failures leave
    // `windows_` and `created` untouched.
    std::lock_guard lock(mutex_);
    if (fail_window_creation) return Failure{"no display"};
    for (const auto& existing : windows_) {
        if (existing->label() == options.label) {
            return Failure{"a window with label `" + options.label + "` already exists"};
        }
    }
    auto window = std::make_shared<FakeWindow>(options);
    window->print_action = print_to_pdf_action;
    windows_.push_back(window);
    created.push_back(options.label);
    // Runs with the handle's mutex held and the window already listed. The callback may use the
    // window it is given, but a call back into the handle would lock the same mutex twice.
    if (on_window_created) on_window_created(*window);
    return std::shared_ptr<shell::Window>(window);
}

std::shared_ptr<FakeWindow> FakeAppHandle::add_window(std::string label, bool visible) {
    shell::WindowOptions options;
    options.label = std::move(label);
    options.visible = visible;
    // Goes through create_window, so the window also appears in `created` and triggers
    // on_window_created. A duplicate label or fail_window_creation gives a null pointer.
    auto window = create_window(options);
    return window ? std::static_pointer_cast<FakeWindow>(window.value()) : nullptr;
}

std::shared_ptr<FakeWindow> FakeAppHandle::fake_window(std::string_view label) {
    // The cast holds because `windows_` contains FakeWindow objects only; a null result stays
    // null.
    return std::static_pointer_cast<FakeWindow>(get_window(label));
}

void FakeAppHandle::remove_window(const std::string& label) {
    std::lock_guard lock(mutex_);
    std::erase_if(windows_, [&](const auto& w) { return w->label() == label; });
}

void FakeAppHandle::emit(std::string_view event, const json::Value& payload) {
    // Matching listeners are copied under the lock and called after it, in the order of their ids.
    // A listener may therefore listen, unlisten or emit; one removed during this emission still
    // gets the event.
    std::vector<shell::EventListener> targets;
    {
        std::lock_guard lock(mutex_);
        emitted.emplace_back(std::string(event), payload);
        for (auto& [id, entry] : listeners_) {
            if (entry.first == event) targets.push_back(entry.second);
        }
    }
    for (auto& listener : targets) listener(payload);
}

std::uint64_t FakeAppHandle::listen(std::string event, shell::EventListener listener) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and are not reused, so 0 can stand for "not listening".
    listeners_[++next_id_] = {std::move(event), std::move(listener)};
    return next_id_;
}

void FakeAppHandle::unlisten(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
}

void FakeAppHandle::exit(int code) {
    std::lock_guard lock(mutex_);
    exit_codes.push_back(code);
}

Status<> FakeAppHandle::post_to_ui(std::function<void()> job) {
    // A refusal wins over a drop, and both win over hold_jobs. A dropped job still reports
    // success, so the caller cannot tell it from one that will run.
    if (refuse_ui_jobs) return Failure{*refuse_ui_jobs};
    if (drop_ui_jobs) return ok_status();  // accepted, then dropped unrun
    return run_or_hold(std::move(job));
}

Status<> FakeAppHandle::spawn_background(std::function<void()> task) {
    return run_or_hold(std::move(task));
}

Status<> FakeAppHandle::spawn_blocking(std::function<void()> job) {
    return run_or_hold(std::move(job));
}

void FakeAppHandle::manage(std::shared_ptr<void> state) {
    std::lock_guard lock(mutex_);
    managed.push_back(std::move(state));
}

Status<> FakeAppHandle::show_message_box(std::string title, std::string message) {
    std::lock_guard lock(mutex_);
    message_boxes.emplace_back(std::move(title), std::move(message));
    return ok_status();
}

void FakeAppHandle::pump_events_for(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    pumped.push_back(duration);
}

std::vector<std::pair<std::string, std::string>> FakeAppHandle::message_box_log() {
    std::lock_guard lock(mutex_);
    return message_boxes;
}

int FakeAppHandle::run_jobs() {
    int ran = 0;
    for (;;) {
        std::function<void()> job;
        {
            // The lock covers the removal of one job, not its run. A job that posts another while
            // hold_jobs is set appends it to the queue, and this same call runs it too.
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return ran;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        ++ran;
    }
}

Status<> FakeAppHandle::run_or_hold(std::function<void()> job) {
    // Here the job finishes before the caller gets its answer, and it runs ahead of jobs still
    // held from earlier.
    if (!hold_jobs) {
        job();
        return ok_status();
    }
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    return ok_status();
}

void RecordingSink::resolve(std::string json_text) {
    std::lock_guard lock(mutex_);
    replies.push_back("ok " + json_text);
}

void RecordingSink::reject(std::string message) {
    std::lock_guard lock(mutex_);
    replies.push_back("err " + message);
}

TestCall::TestCall(std::string name, shell::Payload payload, std::optional<std::string> window)
    : sink(std::make_shared<RecordingSink>()) {
    call.name = std::move(name);
    call.payload = std::move(payload);
    call.window_label = std::move(window);
    // The sink is shared with the resolver, so answers can still be read here after `call` was
    // moved into the code under test.
    call.resolver = std::make_shared<shell::Resolver>(sink);
}

TestCall::~TestCall() = default;

std::string TestCall::reply() const {
    // Reads the replies without the sink's mutex, so call it once the answering threads are done.
    // A call without an answer gives "0 replies".
    if (sink->replies.size() != 1) {
        return std::to_string(sink->replies.size()) + " replies";
    }
    return sink->replies.front();
}

json::Value json_of(std::string_view text) {
    auto v = json::parse(text);
    // Bad text becomes a JSON string, so the mistake shows up in the test's comparison.
    return v ? std::move(v).value() : json::Value("unparsable test JSON");
}

}  // namespace tolvane::testing
