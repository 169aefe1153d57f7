#pragma once

// An application handle without a window system, for tests of code that
// talks to the shell: windows and what was asked of them are recorded,
// events go to the listeners and are kept, jobs run at once (or are held
// until run_jobs() when `hold_jobs` is set).

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "shell/app_handle.h"
#include "shell/command_call.h"

namespace tolvane::testing {

class FakeWindow : public shell::Window {
public:
    explicit FakeWindow(shell::WindowOptions options) : options_(std::move(options)) {
        visible_ = options_.visible;
    }
    std::string label() const override { return options_.label; }
    Status<> show() override { return record("show", [this] { visible_ = true; }); }
    Status<> hide() override { return record("hide", [this] { visible_ = false; }); }
    Status<> set_focus() override { return record("set_focus", [this] { focused_ = true; }); }
    Result<bool> is_visible() const override {
        std::lock_guard lock(mutex_);
        if (fail_visibility) return Failure{"visibility unknown"};
        return visible_;
    }
    Status<> reload() override { return record("reload", [] {}); }
    // What is_loading answers (not recorded among the calls).
    Result<bool> is_loading() const override { return loading; }
    bool loading = false;
    Status<> eval(std::string script) override {
        if (fail_evals) {
            std::lock_guard lock(mutex_);
            calls_.push_back("eval:" + script);
            return Failure{*fail_evals};
        }
        return record("eval:" + script, [] {});
    }
    // Every script evaluation fails with this text.
    std::optional<std::string> fail_evals;
    // A close request: recorded, then the window's own handler runs. The
    // window stays until the test removes it.
    Status<> close() override {
        auto done = record("close", [this] { close_requested_ = true; });
        if (done && options_.on_event) options_.on_event(*this, shell::WindowEvent::CloseRequested);
        return done;
    }

    Status<> navigate(std::string url) override { return record("navigate:" + url, [] {}); }
    // Runs the window's print action (FakeAppHandle::print_to_pdf_action);
    // without one the print fails as on a web view that cannot print.
    Status<> print_to_pdf(std::string output_path) override {
        auto done = record("print_to_pdf:" + output_path, [] {});
        if (!done) return done;
        if (!print_action) return Failure{"no print engine"};
        return print_action(output_path);
    }
    std::function<Status<>(const std::string& output_path)> print_action;

    const shell::WindowOptions& options() const { return options_; }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool visible() const { return *is_visible(); }
    bool focused() const {
        std::lock_guard lock(mutex_);
        return focused_;
    }
    bool close_requested() const {
        std::lock_guard lock(mutex_);
        return close_requested_;
    }
    // The next operation fails with this text.
    void fail_next(std::string message) {
        std::lock_guard lock(mutex_);
        failure_ = std::move(message);
    }
    bool fail_visibility = false;

private:
    template <class F>
    Status<> record(std::string what, F&& effect) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(what));
        if (!failure_.empty()) return Failure{std::exchange(failure_, "")};
        effect();
        return ok_status();
    }

    shell::WindowOptions options_;
    mutable std::mutex mutex_;
    bool visible_ = true;
    bool focused_ = false;
    bool close_requested_ = false;
    std::vector<std::string> calls_;
    std::string failure_;
};

class FakeAppHandle : public shell::AppHandle {
public:
    std::shared_ptr<shell::Window> get_window(std::string_view label) override {
        std::lock_guard lock(mutex_);
        for (const auto& window : windows_) {
            if (window->label() == label) return window;
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<shell::Window>> windows() override {
        std::lock_guard lock(mutex_);
        return {windows_.begin(), windows_.end()};
    }
    Result<std::shared_ptr<shell::Window>> create_window(
        const shell::WindowOptions& options) override {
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
        if (on_window_created) on_window_created(*window);
        return std::shared_ptr<shell::Window>(window);
    }
    std::shared_ptr<FakeWindow> add_window(std::string label, bool visible = true) {
        shell::WindowOptions options;
        options.label = std::move(label);
        options.visible = visible;
        auto window = create_window(options);
        return window ? std::static_pointer_cast<FakeWindow>(window.value()) : nullptr;
    }
    std::shared_ptr<FakeWindow> fake_window(std::string_view label) {
        return std::static_pointer_cast<FakeWindow>(get_window(label));
    }
    void remove_window(const std::string& label) {
        std::lock_guard lock(mutex_);
        std::erase_if(windows_, [&](const auto& w) { return w->label() == label; });
    }

    void emit(std::string_view event, const json::Value& payload) override {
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
    std::uint64_t listen(std::string event, shell::EventListener listener) override {
        std::lock_guard lock(mutex_);
        listeners_[++next_id_] = {std::move(event), std::move(listener)};
        return next_id_;
    }
    void unlisten(std::uint64_t id) override {
        std::lock_guard lock(mutex_);
        listeners_.erase(id);
    }
    void exit(int code) override {
        std::lock_guard lock(mutex_);
        exit_codes.push_back(code);
    }
    Status<> post_to_ui(std::function<void()> job) override {
        if (refuse_ui_jobs) return Failure{*refuse_ui_jobs};
        if (drop_ui_jobs) return ok_status();  // accepted, then dropped unrun
        return run_or_hold(std::move(job));
    }
    Status<> spawn_background(std::function<void()> task) override {
        return run_or_hold(std::move(task));
    }
    Status<> spawn_blocking(std::function<void()> job) override {
        return run_or_hold(std::move(job));
    }
    void manage(std::shared_ptr<void> state) override {
        std::lock_guard lock(mutex_);
        managed.push_back(std::move(state));
    }
    Status<> show_message_box(std::string title, std::string message) override {
        std::lock_guard lock(mutex_);
        message_boxes.emplace_back(std::move(title), std::move(message));
        return ok_status();
    }
    // Recorded instead of waited.
    void pump_events_for(std::chrono::milliseconds duration) override {
        std::lock_guard lock(mutex_);
        pumped.push_back(duration);
    }
    std::vector<std::pair<std::string, std::string>> message_box_log() {
        std::lock_guard lock(mutex_);
        return message_boxes;
    }

    // Runs the held jobs (and those they post) in order; returns how many ran.
    int run_jobs() {
        int ran = 0;
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(mutex_);
                if (jobs_.empty()) return ran;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            ++ran;
        }
    }

    bool hold_jobs = false;
    // post_to_ui refuses jobs with this text, or accepts and drops them
    // unrun (as a loop that ends before their turn).
    std::optional<std::string> refuse_ui_jobs;
    bool drop_ui_jobs = false;
    // What the print_to_pdf of windows created from now on does.
    std::function<Status<>(const std::string& output_path)> print_to_pdf_action;
    std::vector<std::chrono::milliseconds> pumped;
    // Runs on each new window, before create_window returns.
    std::function<void(FakeWindow&)> on_window_created;
    bool fail_window_creation = false;
    std::vector<std::string> created;
    std::vector<std::pair<std::string, json::Value>> emitted;
    std::vector<int> exit_codes;
    std::vector<std::shared_ptr<void>> managed;
    std::vector<std::pair<std::string, std::string>> message_boxes;

private:
    Status<> run_or_hold(std::function<void()> job) {
        if (!hold_jobs) {
            job();
            return ok_status();
        }
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        return ok_status();
    }

    std::mutex mutex_;
    // In creation order.
    std::vector<std::shared_ptr<FakeWindow>> windows_;
    std::map<std::uint64_t, std::pair<std::string, shell::EventListener>> listeners_;
    std::uint64_t next_id_ = 0;
    std::deque<std::function<void()>> jobs_;
};

// Keeps every answer it receives: "ok <json>" or "err <message>".
class RecordingSink : public shell::ReplySink {
public:
    void resolve(std::string json_text) override {
        std::lock_guard lock(mutex_);
        replies.push_back("ok " + json_text);
    }
    void reject(std::string message) override {
        std::lock_guard lock(mutex_);
        replies.push_back("err " + message);
    }
    std::vector<std::string> replies;

private:
    std::mutex mutex_;
};

// A call with a fresh resolver over its own recording sink.
struct TestCall {
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    shell::CommandCall call;

    TestCall(std::string name, shell::Payload payload,
             std::optional<std::string> window = std::string("dashboard")) {
        call.name = std::move(name);
        call.payload = std::move(payload);
        call.window_label = std::move(window);
        call.resolver = std::make_shared<shell::Resolver>(sink);
    }
    // The one answer, or a note that there was none or more than one.
    std::string reply() const {
        if (sink->replies.size() != 1) {
            return std::to_string(sink->replies.size()) + " replies";
        }
        return sink->replies.front();
    }
};

inline json::Value json_of(std::string_view text) {
    auto v = json::parse(text);
    return v ? std::move(v).value() : json::Value("unparsable test JSON");
}

}  // namespace tolvane::testing
