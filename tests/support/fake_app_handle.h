#pragma once

// An application handle without a window system, for tests of code that
// talks to the shell: windows and what was asked of them are recorded,
// events go to the listeners and are kept, jobs run at once (or are held
// until run_jobs() when `hold_jobs` is set).
//
// The bodies are in fake_app_handle.cpp (library tv_testsupport_shell), so
// that the many test programs that use the fake compile them once.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"
#include "shell/app_handle.h"
#include "shell/command_call.h"

namespace tolvane::testing {

class FakeWindow : public shell::Window {
public:
    explicit FakeWindow(shell::WindowOptions options);
    ~FakeWindow() override;
    std::string label() const override;
    Status<> show() override;
    Status<> hide() override;
    Status<> set_focus() override;
    Result<bool> is_visible() const override;
    Status<> reload() override;
    // What is_loading answers (not recorded among the calls).
    Result<bool> is_loading() const override;
    bool loading = false;
    Status<> eval(std::string script) override;
    // Every script evaluation fails with this text.
    std::optional<std::string> fail_evals;
    // A close request: recorded, then the window's own handler runs. The
    // window stays until the test removes it.
    Status<> close() override;

    Status<> navigate(std::string url) override;
    // Runs the window's print action (FakeAppHandle::print_to_pdf_action);
    // without one the print fails as on a web view that cannot print.
    Status<> print_to_pdf(std::string output_path) override;
    std::function<Status<>(const std::string& output_path)> print_action;

    const shell::WindowOptions& options() const;
    std::vector<std::string> calls() const;
    bool visible() const;
    bool focused() const;
    bool close_requested() const;
    // The next operation fails with this text.
    void fail_next(std::string message);
    bool fail_visibility = false;

private:
    // Records the call, then fails with the text of fail_next() if one is
    // waiting, else applies `effect`.
    Status<> record(std::string what, const std::function<void()>& effect);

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
    FakeAppHandle();
    ~FakeAppHandle() override;

    std::shared_ptr<shell::Window> get_window(std::string_view label) override;
    std::vector<std::shared_ptr<shell::Window>> windows() override;
    Result<std::shared_ptr<shell::Window>> create_window(
        const shell::WindowOptions& options) override;
    std::shared_ptr<FakeWindow> add_window(std::string label, bool visible = true);
    std::shared_ptr<FakeWindow> fake_window(std::string_view label);
    void remove_window(const std::string& label);

    void emit(std::string_view event, const json::Value& payload) override;
    std::uint64_t listen(std::string event, shell::EventListener listener) override;
    void unlisten(std::uint64_t id) override;
    void exit(int code) override;
    Status<> post_to_ui(std::function<void()> job) override;
    Status<> spawn_background(std::function<void()> task) override;
    Status<> spawn_blocking(std::function<void()> job) override;
    void manage(std::shared_ptr<void> state) override;
    Status<> show_message_box(std::string title, std::string message) override;
    // Recorded instead of waited.
    void pump_events_for(std::chrono::milliseconds duration) override;
    std::vector<std::pair<std::string, std::string>> message_box_log();

    // Runs the held jobs (and those they post) in order; returns how many ran.
    int run_jobs();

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
    Status<> run_or_hold(std::function<void()> job);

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
    void resolve(std::string json_text) override;
    void reject(std::string message) override;
    std::vector<std::string> replies;

private:
    std::mutex mutex_;
};

// A call with a fresh resolver over its own recording sink.
struct TestCall {
    std::shared_ptr<RecordingSink> sink;
    shell::CommandCall call;

    TestCall(std::string name, shell::Payload payload,
             std::optional<std::string> window = std::string("dashboard"));
    ~TestCall();
    // The one answer, or a note that there was none or more than one.
    std::string reply() const;
};

json::Value json_of(std::string_view text);

}  // namespace tolvane::testing
