#pragma once

// Local time through the C library (`localtime_r`, the TZ of the process).

#include <chrono>
#include <ctime>
#include <string>

namespace tolvane {

// The broken-down local time of `t` (with `tm_gmtoff`); UTC for a time the
// C library cannot represent locally.
std::tm local_tm(std::time_t t);

// The moment, to the second below it, as local time in a `strftime` format
// ("%Y%m%d%H%M%S" gives "20250314092653").
std::string format_local_time(std::chrono::system_clock::time_point moment, const char* format);

}  // namespace tolvane
