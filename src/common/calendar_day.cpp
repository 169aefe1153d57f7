#include "common/calendar_day.h"

#include <chrono>
#include <cstdio>

namespace tolvane {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of `text` from `pos`, at least `min_digits` and at most
// `max_digits` of them; `pos` moves past them.
std::optional<unsigned> read_digits(std::string_view text, std::size_t& pos, std::size_t min_digits,
                                    std::size_t max_digits) {
    unsigned value = 0;
    std::size_t count = 0;
    while (pos < text.size() && count < max_digits && is_ascii_digit(text[pos])) {
        value = value * 10 + static_cast<unsigned>(text[pos] - '0');
        ++pos;
        ++count;
    }
    if (count < min_digits) return std::nullopt;
    return value;
}

// Year, month and day separated by single dashes, each part of the given
// digit counts, filling the whole text and naming a real calendar day.
std::optional<std::int64_t> parse_day(std::string_view text, std::size_t year_min,
                                      std::size_t part_min) {
    std::size_t pos = 0;
    const auto year = read_digits(text, pos, year_min, 4);
    if (!year || pos >= text.size() || text[pos] != '-') return std::nullopt;
    ++pos;
    const auto month = read_digits(text, pos, part_min, 2);
    if (!month || pos >= text.size() || text[pos] != '-') return std::nullopt;
    ++pos;
    const auto day = read_digits(text, pos, part_min, 2);
    if (!day || pos != text.size()) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(*year)},
                                          std::chrono::month{*month}, std::chrono::day{*day}};
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days(ymd).time_since_epoch().count();
}

}  // namespace

std::optional<std::int64_t> parse_calendar_day(std::string_view text) {
    return parse_day(text, 4, 2);
}

std::optional<std::int64_t> parse_calendar_day_lenient(std::string_view text) {
    return parse_day(text, 1, 1);
}

std::string format_calendar_day(std::int64_t day) {
    const std::chrono::year_month_day c{std::chrono::sys_days(std::chrono::days(day))};
    const int year = static_cast<int>(c.year());
    const unsigned month = static_cast<unsigned>(c.month());
    const unsigned day_of_month = static_cast<unsigned>(c.day());
    if (year >= 0 && year <= 9999) {
        // "%04d-%02u-%02u" without a formatted print: passes over many
        // rows format a date for each.
        std::string text(10, '-');
        const auto digits = [&](std::size_t at, unsigned value, int count) {
            for (int i = count - 1; i >= 0; --i) {
                text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
                value /= 10;
            }
        };
        digits(0, static_cast<unsigned>(year), 4);
        digits(5, month, 2);
        digits(8, day_of_month, 2);
        return text;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", year, month, day_of_month);
    return buffer;
}

}  // namespace tolvane
