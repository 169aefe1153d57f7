#pragma once

// A shell without windows for the benchmarks that call commands through the
// dispatcher: no window exists, events go nowhere, posted work is dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_handle.h"

namespace tolvane::bench {

class NoShell : public shell::AppHandle {
  public:
    std::shared_ptr<shell::Window> get_window(std::string_view) override { return nullptr; }
    std::vector<std::shared_ptr<shell::Window>> windows() override { return {}; }
    Result<std::shared_ptr<shell::Window>> create_window(const shell::WindowOptions&) override {
        return Failure{"none"};
    }
    void emit(std::string_view, const json::Value&) override {}
    std::uint64_t listen(std::string, shell::EventListener) override { return 0; }
    void unlisten(std::uint64_t) override {}
    void exit(int) override {}
    Status<> post_to_ui(std::function<void()>) override { return ok_status(); }
    Status<> spawn_background(std::function<void()>) override { return ok_status(); }
    Status<> spawn_blocking(std::function<void()>) override { return ok_status(); }
    void manage(std::shared_ptr<void>) override {}
    Status<> show_message_box(std::string, std::string) override { return ok_status(); }
};

}  // namespace tolvane::bench
