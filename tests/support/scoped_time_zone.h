#pragma once

// Pins the process's local time zone for one scope and puts back the one
// before (or none) when it ends. A POSIX rule such as "CET-1" or "UTC0"
// needs no zone database.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tolvane::testing {

class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const std::string& tz) {
        if (const char* before = std::getenv("TZ")) before_ = before;
        ::setenv("TZ", tz.c_str(), 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (before_) {
            ::setenv("TZ", before_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> before_;
};

}  // namespace tolvane::testing
