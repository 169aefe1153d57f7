#pragma once

// The time texts of the attendance sessions: local wall-clock times written
// "%Y-%m-%d %H:%M:%S" without a zone. A text that does not read that way is
// never an error: it counts as long ago for the double-scan window, as 0
// minutes, and shows as an empty clock time when it is too short.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tolvane::workspace {

// What `attendance_seconds_between` gives when a text does not read.
inline constexpr std::int64_t kAttendanceUnreadable = std::numeric_limits<std::int64_t>::max();

// `to` minus `from` in whole seconds, both trimmed and read as
// "%Y-%m-%d %H:%M:%S" (a real calendar day, hours below 24, minutes and
// seconds below 60); kAttendanceUnreadable when either does not read.
std::int64_t attendance_seconds_between(std::string_view from, std::string_view to);

// The whole minutes from the check-in to the check-out, truncated; 0 when
// the difference is not positive or a text does not read.
std::int64_t attendance_minutes_between(std::string_view check_in, std::string_view check_out);

// "HH:MM" of a time text: the five characters after the first eleven of the
// trimmed text; empty when it holds fewer than 16 bytes.
std::string attendance_clock_text(std::string_view time_text);

}  // namespace tolvane::workspace
