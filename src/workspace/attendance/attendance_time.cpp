/*
 * Reads stored time texts into seconds so that two of them can be subtracted, and cuts the clock
 * part out for display. The differences go through one strict reader, while the display text is a
 * plain slice that checks length alone.
 */
#include "workspace/attendance/attendance_time.h"

#include <optional>

#include "common/calendar_day.h"
#include "common/text.h"

namespace tolvane::workspace {
namespace {

// Does no bounds check: the caller must make sure that `at` + 1 lies inside the text.
std::optional<int> two_digits(std::string_view text, std::size_t at) {
    const char high = text[at];
    const char low = text[at + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
    return (high - '0') * 10 + (low - '0');
}

// Seconds since 1970-01-01 00:00:00 of the wall-clock time, as if it were UTC:
// differences between two such readings are wall-clock differences.
std::optional<std::int64_t> read_time_text(std::string_view raw) {
    const std::string_view text = trim_white_space(raw);
    // The length test comes first because the indexing here and in two_digits relies on it.
    if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto day = parse_calendar_day(text.substr(0, 10));
    const auto hours = two_digits(text, 11);
    const auto minutes = two_digits(text, 14);
    const auto seconds = two_digits(text, 17);
    if (!day || !hours || !minutes || !seconds) return std::nullopt;
    if (*hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
    // For 1970-01-02 01:02:03 this is 86400 + 3600 + 120 + 3 = 90123.
    return *day * 86400 + *hours * 3600 + *minutes * 60 + *seconds;
}

}  // namespace

std::int64_t attendance_seconds_between(std::string_view from, std::string_view to) {
    const auto start = read_time_text(from);
    const auto end = read_time_text(to);
    if (!start || !end) return kAttendanceUnreadable;
    // Both lie within years 0000 to 9999: the difference cannot wrap.
    return *end - *start;
}

std::int64_t attendance_minutes_between(std::string_view check_in, std::string_view check_out) {
    const std::int64_t seconds = attendance_seconds_between(check_in, check_out);
    // The unreadable marker is a huge positive number, so it must be caught before the division.
    if (seconds == kAttendanceUnreadable || seconds <= 0) return 0;
    return seconds / 60;
}

std::string attendance_clock_text(std::string_view time_text) {
    const std::string_view text = trim_white_space(time_text);
    if (text.size() < 16) return {};
    return std::string(text.substr(11, 5));
}

}  // namespace tolvane::workspace
