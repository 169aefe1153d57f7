/*
 * Hands out one spdlog logger per target name from a mutex-guarded map and forwards messages to
 * it. The sink and level are set when a name is first requested, so a later change of TOLVANE_LOG
 * leaves existing loggers as they are.
 */
#include "common/log.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace tolvane::log {
namespace {

spdlog::level::level_enum spdlog_level(Level level) {
    switch (level) {
        case Level::trace:
            return spdlog::level::trace;
        case Level::debug:
            return spdlog::level::debug;
        case Level::info:
            return spdlog::level::info;
        case Level::warn:
            return spdlog::level::warn;
        case Level::error:
            return spdlog::level::err;
    }
    return spdlog::level::err;
}

}  // namespace

bool Logger::enabled(Level level) const { return target_->should_log(spdlog_level(level)); }

void Logger::write(Level level, fmt::string_view format, fmt::format_args args) const {
    const spdlog::level::level_enum to = spdlog_level(level);
    if (!target_->should_log(to)) return;
    const std::string message = fmt::vformat(format, args);
    // Passed as finished text, so braces inside the message are not parsed as a format again.
    target_->log(to, spdlog::string_view_t(message.data(), message.size()));
}

Logger get(std::string_view target) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
    // Held from the lookup through the insertion, so two threads asking for a new name get the
    // same logger.
    std::lock_guard lock(mutex);
    if (auto it = loggers.find(target); it != loggers.end()) return Logger(it->second);
    auto logger = std::make_shared<spdlog::logger>(std::string(target));
    if (const char* level = std::getenv("TOLVANE_LOG"); level != nullptr && *level != '\0') {
        logger->sinks().push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        // A level name that spdlog does not know gives "off", which silences the target.
        logger->set_level(spdlog::level::from_str(level));
    }
    loggers.emplace(std::string(target), logger);
    return Logger(std::move(logger));
}

}  // namespace tolvane::log
