/*
 * Lets shell code run against the AppHandle, Window and ReplySink interfaces on the test's own
 * thread, with nothing shown on screen. Window operations change flags and add to a log, and
 * events reach their listeners at once. Work posted to the handle waits in one queue, so a test
 * must call run_jobs before it looks for the results of that work. TestCall ties a command call to
 * its own sink and reads the answer back.
 */
#pragma once

// An application handle with windows in memory and jobs held until the test
// runs them, and a reply sink that keeps what it was sent.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/app_handle.h"
#include "shell/command_call.h"

namespace tolvane::shell::testing {

class FakeWindow : public Window {
  public:
    explicit FakeWindow(WindowOptions options) : options_(std::move(options)) {
        // Read from options_ because the parameter has already been moved from.
        visible_ = options_.visible;
    }
    std::string label() const override { return options_.label; }
    Status<> show() override {
        return record("show", [&] { visible_ = true; });
    }
    Status<> hide() override {
        return record("hide", [&] { visible_ = false; });
    }
    Status<> set_focus() override {
        return record("set_focus", [&] { focused_ = true; });
    }
    Result<bool> is_visible() const override { return visible_; }
    Status<> reload() override {
        return record("reload", [] {});
    }
    Status<> eval(std::string script) override {
        return record("eval", [&] { scripts_.push_back(std::move(script)); });
    }
    // Only notes the request: the window stays in the handle's list, so its label is still found
    // and still taken.
    Status<> close() override {
        return record("close", [&] { close_requested_ = true; });
    }

    const WindowOptions& options() const { return options_; }
    bool visible() const { return visible_; }
    bool focused() const { return focused_; }
    bool close_requested() const { return close_requested_; }
    const std::vector<std::string>& operations() const { return operations_; }
    // The next operation fails with this text.
    void fail_next(std::string message) { failure_ = std::move(message); }

  private:
    // Logs the operation before it can fail, so a failed one appears in operations() but changes
    // nothing. After fail_next("busy"), show() logs "show", returns "busy" and leaves visible_
    // alone. The exchange clears the text, so the show() after that succeeds. An empty text means
    // that no failure is pending.
    template <class F>
    Status<> record(const char* op, F&& effect) {
        operations_.push_back(op);
        if (!failure_.empty()) return Failure{std::exchange(failure_, "")};
        effect();
        return ok_status();
    }

    WindowOptions options_;
    bool visible_ = true;
    bool focused_ = false;
    bool close_requested_ = false;
    std::vector<std::string> operations_;
    std::vector<std::string> scripts_;
    std::string failure_;
};

class FakeAppHandle : public AppHandle {
  public:
    // Goes through create_window and so keeps its rule: a label already in use gives nullptr. The
    // cast holds because that method makes only FakeWindow objects.
    std::shared_ptr<FakeWindow> add_window(std::string label, bool visible = true) {
        WindowOptions o;
        o.label = std::move(label);
        o.visible = visible;
        auto created = create_window(o);
        return created ? std::static_pointer_cast<FakeWindow>(created.value()) : nullptr;
    }
    std::shared_ptr<FakeWindow> fake_window(std::string_view label) {
        return std::static_pointer_cast<FakeWindow>(get_window(label));
    }

    std::shared_ptr<Window> get_window(std::string_view label) override {
        for (const auto& w : windows_) {
            if (w->label() == label) return w;
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<Window>> windows() override {
        return {windows_.begin(), windows_.end()};
    }
    Result<std::shared_ptr<Window>> create_window(const WindowOptions& options) override {
        // get_window finds a window by label alone, so a label may be used once.
        if (get_window(options.label)) {
            return Failure{"a window with label `" + options.label + "` already exists"};
        }
        auto w = std::make_shared<FakeWindow>(options);
        windows_.push_back(w);
        return std::shared_ptr<Window>(w);
    }

    void emit(std::string_view event, const json::Value& payload) override {
        // Kept before the listeners run, and even when there are none. Matching listeners are then
        // called in the order they registered, because the map is sorted by rising id.
        emitted.emplace_back(std::string(event), payload);
        for (const auto& [id, l] : listeners_) {
            if (l.first == event) l.second(payload);
        }
    }
    // Ids start at 1 and are not reused, so unlisten with an old id removes nothing.
    std::uint64_t listen(std::string event, EventListener listener) override {
        listeners_.emplace(++next_id_, std::pair(std::move(event), std::move(listener)));
        return next_id_;
    }
    void unlisten(std::uint64_t id) override { listeners_.erase(id); }

    // Keeps the code and returns, so the test goes on. An empty exit_code means that exit was not
    // called.
    void exit(int code) override { exit_code = code; }

    // All three kinds of work share one queue, so they run in posting order on the thread that
    // calls run_jobs.
    Status<> post_to_ui(std::function<void()> job) override { return hold(std::move(job)); }
    Status<> spawn_background(std::function<void()> task) override { return hold(std::move(task)); }
    Status<> spawn_blocking(std::function<void()> job) override { return hold(std::move(job)); }
    void manage(std::shared_ptr<void> state) override { managed = std::move(state); }

    // Runs the held jobs (and those they post) in order; returns how many ran.
    int run_jobs() {
        int ran = 0;
        while (!jobs_.empty()) {
            // Taken off the queue before it runs, because it may post more. If A and B are held
            // and A posts C, the order is A, B, C and the result is 3.
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
            ++ran;
        }
        return ran;
    }

    std::vector<std::pair<std::string, json::Value>> emitted;
    std::optional<int> exit_code;
    std::shared_ptr<void> managed;

  private:
    Status<> hold(std::function<void()> job) {
        jobs_.push_back(std::move(job));
        return ok_status();
    }

    std::vector<std::shared_ptr<FakeWindow>> windows_;
    std::map<std::uint64_t, std::pair<std::string, EventListener>> listeners_;
    std::uint64_t next_id_ = 0;
    std::deque<std::function<void()>> jobs_;
};

// Keeps every answer it receives: "ok <json>" or "err <message>".
class RecordingSink : public ReplySink {
  public:
    void resolve(std::string json_text) override { replies.push_back("ok " + json_text); }
    void reject(std::string message) override { replies.push_back("err " + message); }
    std::vector<std::string> replies;
};

// A call with a fresh resolver over its own recording sink.
struct TestCall {
    // Shared with the resolver, so reply() can still read the answers after `call` has been moved
    // from.
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    CommandCall call;

    TestCall(std::string name, Payload payload, std::string window = "dashboard") {
        call.name = std::move(name);
        call.payload = std::move(payload);
        call.window_label = std::move(window);
        call.resolver = std::make_shared<Resolver>(sink);
    }
    // The one answer, or a note that there was none or more than one.
    std::string reply() const {
        // The count becomes the text, such as "0 replies", so a failed comparison shows what went
        // wrong.
        if (sink->replies.size() != 1) {
            return std::to_string(sink->replies.size()) + " replies";
        }
        return sink->replies.front();
    }
};

// Text that does not parse becomes a JSON string saying so, which then differs from the value a
// test expects.
inline json::Value json_of(std::string_view text) {
    auto v = json::parse(text);
    return v ? std::move(v).value() : json::Value("unparsable test JSON");
}

}  // namespace tolvane::shell::testing
