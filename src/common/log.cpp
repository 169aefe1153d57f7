#include "common/log.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace tolvane::log {

std::shared_ptr<spdlog::logger> get(std::string_view target) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
    std::lock_guard lock(mutex);
    if (auto it = loggers.find(target); it != loggers.end()) return it->second;
    auto logger = std::make_shared<spdlog::logger>(std::string(target));
    if (const char* level = std::getenv("TOLVANE_LOG"); level != nullptr && *level != '\0') {
        logger->sinks().push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        logger->set_level(spdlog::level::from_str(level));
    }
    loggers.emplace(std::string(target), logger);
    return logger;
}

}  // namespace tolvane::log
