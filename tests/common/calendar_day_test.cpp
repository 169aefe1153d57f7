#include "common/calendar_day.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane {
namespace {

using namespace std::string_literals;

TEST(CalendarDay, theTwoReadingsAndTheFormat) {
    struct Case {
        std::string text;
        // The day each reading gives, written back by the formatter;
        // nothing when the reading refuses the text.
        std::optional<std::string> exact;
        std::optional<std::string> lenient;
    };
    const std::nullopt_t no = std::nullopt;
    const Case cases[] = {
        {"2024-01-01", "2024-01-01", "2024-01-01"},
        {"1970-01-01", "1970-01-01", "1970-01-01"},
        {"9999-12-31", "9999-12-31", "9999-12-31"},
        {"0000-01-01", "0000-01-01", "0000-01-01"},
        // Leap days: every fourth year, not 1900, but 2000.
        {"2024-02-29", "2024-02-29", "2024-02-29"},
        {"2000-02-29", "2000-02-29", "2000-02-29"},
        {"2023-02-29", no, no},
        {"1900-02-29", no, no},
        // Days that are not on the calendar.
        {"2024-13-01", no, no},
        {"2024-00-10", no, no},
        {"2024-04-31", no, no},
        {"2024-05-00", no, no},
        {"2024-5-0", no, no},
        // Short parts: only the lenient reading takes them.
        {"2024-5-3", no, "2024-05-03"},
        {"2024-5-03", no, "2024-05-03"},
        {"2024-05-3", no, "2024-05-03"},
        {"24-05-03", no, "0024-05-03"},
        {"7-1-1", no, "0007-01-01"},
        // Long parts, missing parts and anything around the day.
        {"02024-05-03", no, no},
        {"2024-005-03", no, no},
        {"2024-05-031", no, no},
        {"2024-05", no, no},
        {"2024--05-03", no, no},
        {"2024-05-", no, no},
        {"-05-03", no, no},
        {"2024-05-31T", no, no},
        {"2024-05-31T18:00:00", no, no},
        {" 2024-05-31", no, no},
        {"2024-05-31 ", no, no},
        {"+2024-05-31", no, no},
        {"2024/05/31", no, no},
        {"2024-05-31\0x"s, no, no},
        {"", no, no},
        {"abcd-ef-gh", no, no},
        {"٢٠٢٤-٠٥-٣١", no, no},
    };
    for (const Case& c : cases) {
        const std::optional<std::int64_t> exact = parse_calendar_day(c.text);
        const std::optional<std::int64_t> lenient = parse_calendar_day_lenient(c.text);
        ASSERT_EQ(exact.has_value(), c.exact.has_value()) << c.text;
        ASSERT_EQ(lenient.has_value(), c.lenient.has_value()) << c.text;
        if (exact) {
            EXPECT_EQ(format_calendar_day(*exact), *c.exact) << c.text;
        }
        if (lenient) {
            EXPECT_EQ(format_calendar_day(*lenient), *c.lenient) << c.text;
        }
        // A text both readings take is the same day.
        if (exact && lenient) {
            EXPECT_EQ(*exact, *lenient) << c.text;
        }
    }
}

TEST(CalendarDay, dayNumbersCountFromTheFirstOf1970) {
    struct Case {
        std::string text;
        std::int64_t day;
    };
    const Case cases[] = {
        {"1970-01-01", 0},       {"1970-01-02", 1},     {"1969-12-31", -1},
        {"2000-03-01", 11017},   {"2024-02-29", 19782}, {"9999-12-31", 2932896},
        {"0000-01-01", -719528},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_calendar_day(c.text), c.day) << c.text;
        EXPECT_EQ(parse_calendar_day_lenient(c.text), c.day) << c.text;
        EXPECT_EQ(format_calendar_day(c.day), c.text) << c.day;
    }
    // Arithmetic on day numbers crosses months and years.
    EXPECT_EQ(format_calendar_day(*parse_calendar_day("2024-03-01") - 1), "2024-02-29");
    EXPECT_EQ(format_calendar_day(*parse_calendar_day("2024-12-31") + 1), "2025-01-01");
}

}  // namespace
}  // namespace tolvane
