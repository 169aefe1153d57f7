// The time texts of the sessions: the double-scan window's seconds, the
// minutes worked, and the clock time shown.

#include "workspace/attendance/attendance_time.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::workspace {
namespace {

// Two stored time texts and the number expected between them. The minutes test uses the same
// struct, and there the field named seconds holds minutes.
struct SecondsCase {
    std::string from;
    std::string to;
    std::int64_t seconds;
};

TEST(AttendanceTime, secondsBetweenReadsTheStoredFormatOnly) {
    // The result is signed, so a later start gives a negative number. Spaces and tabs around the
    // text are dropped, but inside it the format is strict: a T as separator, a one-digit month, a
    // day the calendar lacks, hour 24 or a trailing letter makes the whole pair unreadable,
    // whichever side it is on.
    const SecondsCase cases[] = {
        {"2025-03-14 08:00:00", "2025-03-14 08:00:59", 59},
        {"  2025-03-14 08:00:00 ", "2025-03-14 08:01:00\t", 60},
        {"2025-03-14 09:00:00", "2025-03-14 08:00:00", -3600},
        {"2025-02-28 23:59:59", "2025-03-01 00:00:00", 1},
        {"2024-12-31 23:00:00", "2025-01-01 01:00:00", 7200},
        {"garbage", "2025-03-14 08:00:00", kAttendanceUnreadable},
        {"2025-03-14 08:00:00", "", kAttendanceUnreadable},
        {"2025-03-14T08:00:00", "2025-03-14 08:00:00", kAttendanceUnreadable},
        {"2025-3-14 08:00:00", "2025-03-14 08:00:00", kAttendanceUnreadable},
        {"2025-02-30 08:00:00", "2025-03-14 08:00:00", kAttendanceUnreadable},
        {"2025-03-14 24:00:00", "2025-03-14 08:00:00", kAttendanceUnreadable},
        {"2025-03-14 08:60:00", "2025-03-14 08:00:00", kAttendanceUnreadable},
        {"2025-03-14 08:00:00x", "2025-03-14 08:00:00", kAttendanceUnreadable},
    };
    for (const SecondsCase& c : cases) {
        EXPECT_EQ(attendance_seconds_between(c.from, c.to), c.seconds) << c.from << " -> " << c.to;
    }
}

TEST(AttendanceTime, minutesAreWholeTruncatedAndNeverNegative) {
    // The expected values are minutes: 119 seconds give 1 and 59 give 0. A reversed pair and an
    // unreadable text both give 0, so a damaged session adds nothing to a total and never lowers
    // it.
    const SecondsCase cases[] = {
        {"2025-03-14 08:00:00", "2025-03-14 12:00:00", 240},
        {"2025-03-14 08:00:00", "2025-03-14 08:01:59", 1},
        {"2025-03-14 08:00:00", "2025-03-14 08:00:59", 0},
        {"2025-03-14 08:00:00", "2025-03-14 08:00:00", 0},
        {"2025-03-14 12:00:00", "2025-03-14 08:00:00", 0},
        {"garbage", "2025-03-14 08:00:00", 0},
        {"2025-03-14 08:00:00", "", 0},
    };
    for (const SecondsCase& c : cases) {
        EXPECT_EQ(attendance_minutes_between(c.from, c.to), c.seconds) << c.from << " -> " << c.to;
    }
}

TEST(AttendanceTime, clockTextCutsHoursAndMinutes) {
    // The cut goes by position after trimming: five characters from offset 11, with no check that
    // they are digits, which is why "garbage text here!" shows "t her". A text needs 16
    // characters; "2025-03-14 08:0" has 15 and gives an empty result.
    const std::pair<std::string, std::string> cases[] = {
        {"2025-03-14 08:05:09", "08:05"},
        {"  2025-03-14 17:30:00  ", "17:30"},
        {"2025-03-14 08:05", "08:05"},
        {"2025-03-14 08:0", ""},
        {"", ""},
        {"garbage text here!", "t her"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(attendance_clock_text(text), shown) << text;
    }
}

}  // namespace
}  // namespace tolvane::workspace
