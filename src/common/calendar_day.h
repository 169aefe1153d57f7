#pragma once

// Calendar days as the stored texts write them ("%Y-%m-%d") and as day
// numbers (days since 1970-01-01, negative before it) for day arithmetic.
//
// Two readings, because the areas accept different texts and callers rely
// on it:
//   parse_calendar_day          "YYYY-MM-DD" exactly: ten bytes, four digits
//                               of year, two of month, two of day (the debt
//                               due dates, the goods figures' cutoff);
//   parse_calendar_day_lenient  one to four digits of year, one or two of
//                               month and of day ("2024-5-3"; the repairs'
//                               late rule and statistics).
// Both take ASCII digits only, refuse anything before or after the day (no
// trimming) and a day that is not on the calendar (2023-02-29, 2024-04-31,
// month 13, day 0).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// "YYYY-MM-DD" exactly, a real calendar day, as its day number.
std::optional<std::int64_t> parse_calendar_day(std::string_view text);

// "Y-M-D" with 1 to 4 digits of year and 1 or 2 of month and of day, a real
// calendar day, as its day number.
std::optional<std::int64_t> parse_calendar_day_lenient(std::string_view text);

// The day number as "%Y-%m-%d": at least four digits of year, two of month,
// two of day ("0024-05-03").
std::string format_calendar_day(std::int64_t day);

}  // namespace tolvane
