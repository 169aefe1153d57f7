#pragma once

// The logging facade: one logger per module target ("app_lib",
// "app_lib::db", ...). No sink is installed, so messages are discarded,
// unless TOLVANE_LOG names a level ("trace" .. "error"), which sends every
// target to the error output from that level on. Tests may add sinks.

#include <memory>
#include <string_view>

#include <spdlog/logger.h>

namespace tolvane::log {

std::shared_ptr<spdlog::logger> get(std::string_view target);

}  // namespace tolvane::log
