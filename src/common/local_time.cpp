/*
 * Breaks a moment down into local calendar fields and formats them as text, using UTC when the
 * local conversion fails.
 */
#include "common/local_time.h"

namespace tolvane {

std::tm local_tm(std::time_t t) {
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) gmtime_r(&t, &local);
    return local;
}

std::string format_local_time(std::chrono::system_clock::time_point moment, const char* format) {
    using namespace std::chrono;
    // Floor rounds toward the past, so half a second before the epoch gives -1 rather than 0.
    const std::time_t t =
        static_cast<std::time_t>(floor<seconds>(moment.time_since_epoch()).count());
    const std::tm local = local_tm(t);
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

}  // namespace tolvane
