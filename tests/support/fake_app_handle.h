#pragma once

// An application handle without a window system: windows and what was asked
// of them are recorded, events go to the listeners and are kept, jobs run
// at once. For tests of code that talks to the shell.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/app_handle.h"

namespace tolvane::testing {

class FakeWindow : public shell::Window {
public:
    explicit FakeWindow(shell::WindowOptions options) : options_(std::move(options)) {
        visible_ = options_.visible;
    }
    std::string label() const override { return options_.label; }
    Status<> show() override { return record("show", [this] { visible_ = true; }); }
    Status<> hide() override { return record("hide", [this] { visible_ = false; }); }
    Status<> set_focus() override { return record("set_focus", [] {}); }
    Result<bool> is_visible() const override {
        std::lock_guard lock(mutex_);
        if (fail_visibility) return Failure{"visibility unknown"};
        return visible_;
    }
    Status<> reload() override { return record("reload", [] {}); }
    Status<> eval(std::string script) override {
        return record("eval:" + script, [] {});
    }
    Status<> close() override;

    const shell::WindowOptions& options() const { return options_; }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool fail_visibility = false;

    // Set by the owning handle so that close() can remove the window.
    std::function<void(FakeWindow&)> on_close;

private:
    template <class F>
    Status<> record(std::string what, F&& effect) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(what));
        effect();
        return ok_status();
    }

    shell::WindowOptions options_;
    mutable std::mutex mutex_;
    bool visible_ = true;
    std::vector<std::string> calls_;
};

class FakeAppHandle : public shell::AppHandle {
public:
    std::shared_ptr<shell::Window> get_window(std::string_view label) override {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(std::string(label));
        return it == windows_.end() ? nullptr : it->second;
    }
    std::vector<std::shared_ptr<shell::Window>> windows() override {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<shell::Window>> out;
        for (auto& [label, window] : windows_) out.push_back(window);
        return out;
    }
    Result<std::shared_ptr<shell::Window>> create_window(
        const shell::WindowOptions& options) override {
        std::lock_guard lock(mutex_);
        if (fail_window_creation) return Failure{"no display"};
        if (windows_.count(options.label)) return Failure{"a window with this label exists"};
        auto window = std::make_shared<FakeWindow>(options);
        window->on_close = [this](FakeWindow& w) { remove_window(w.label()); };
        windows_[options.label] = window;
        created.push_back(options.label);
        return std::shared_ptr<shell::Window>(window);
    }
    std::shared_ptr<FakeWindow> fake_window(std::string_view label) {
        return std::dynamic_pointer_cast<FakeWindow>(get_window(label));
    }
    void remove_window(const std::string& label) {
        std::lock_guard lock(mutex_);
        windows_.erase(label);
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
        job();
        return ok_status();
    }
    Status<> spawn_background(std::function<void()> task) override {
        task();
        return ok_status();
    }
    Status<> spawn_blocking(std::function<void()> job) override {
        job();
        return ok_status();
    }
    void manage(std::shared_ptr<void> state) override {
        std::lock_guard lock(mutex_);
        managed.push_back(std::move(state));
    }

    bool fail_window_creation = false;
    std::vector<std::string> created;
    std::vector<std::pair<std::string, json::Value>> emitted;
    std::vector<int> exit_codes;
    std::vector<std::shared_ptr<void>> managed;

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<shell::Window>> windows_;
    std::map<std::uint64_t, std::pair<std::string, shell::EventListener>> listeners_;
    std::uint64_t next_id_ = 0;
};

inline Status<> FakeWindow::close() {
    (void)record("close", [] {});
    if (options_.on_event) options_.on_event(*this, shell::WindowEvent::CloseRequested);
    if (on_close) on_close(*this);
    return ok_status();
}

// A reply sink that keeps what it was given.
class RecordingReply : public shell::ReplySink {
public:
    void resolve(std::string json_text) override {
        std::lock_guard lock(mutex_);
        resolved = std::move(json_text);
        ++replies;
    }
    void reject(std::string message) override {
        std::lock_guard lock(mutex_);
        rejected = std::move(message);
        ++replies;
    }
    std::optional<std::string> resolved;
    std::optional<std::string> rejected;
    int replies = 0;

private:
    std::mutex mutex_;
};

}  // namespace tolvane::testing
