#pragma once

// The logging facade: one logger per module target ("app_lib",
// "app_lib::db", ...). No sink is installed, so messages are discarded,
// unless TOLVANE_LOG names a level ("trace" .. "error"), which sends every
// target to the error output from that level on. Tests may add sinks.
//
//   log::get("shell").warn("download of {} failed: {}", source, reason);
//
// The format is checked when the call is compiled; the message is made by
// the fmt library's compiled formatter, and only when the target logs at
// that level, so that a call site instantiates none of the formatting code.

#include <memory>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace spdlog {
class logger;
}

namespace tolvane::log {

enum class Level { trace, debug, info, warn, error };

class Logger {
  public:
    explicit Logger(std::shared_ptr<spdlog::logger> target) : target_(std::move(target)) {}

    // Whether a message of `level` goes anywhere.
    bool enabled(Level level) const;

    template <class... Args>
    void trace(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::trace, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::debug, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::info, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::warn, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::error, format, fmt::make_format_args(args...));
    }

    // The logger underneath, for the sinks of the tests.
    const std::shared_ptr<spdlog::logger>& target() const { return target_; }

  private:
    void write(Level level, fmt::string_view format, fmt::format_args args) const;

    std::shared_ptr<spdlog::logger> target_;
};

// The module target's logger (the same one for every call with that name).
Logger get(std::string_view target);

}  // namespace tolvane::log
