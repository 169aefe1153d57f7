#pragma once

// Text helpers shared by every layer: the trim of Unicode white space or of
// a few given bytes, and the Unicode lower case. Invalid UTF-8 sequences count as U+FFFD.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tolvane {

// The text without Unicode white space (White_Space property) at either end.
// Invalid UTF-8 is never trimmed.
std::string_view trim_white_space(std::string_view text);

// The text without any of the bytes of `set` at either end, for the trims
// that a format defines by its own few ASCII characters (SQLite's trim()
// of blanks, a header's spaces and tabs).
constexpr std::string_view trim_bytes(std::string_view text, std::string_view set) {
    const std::size_t begin = text.find_first_not_of(set);
    if (begin == std::string_view::npos) return text.substr(0, 0);
    return text.substr(begin, text.find_last_not_of(set) - begin + 1);
}

// Whether the texts are equal when ASCII letters are compared without their
// case; every other byte must match exactly.
constexpr bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The full Unicode lower-case mapping of each character alone (no context
// rules: capital sigma always gives σ, U+0130 gives 'i' U+0307).
std::string unicode_lower(std::string_view text);

// The same lower case appended to `out`, for a caller that folds many texts
// into one buffer it keeps (no allocation once the buffer is large enough).
void append_unicode_lower(std::string_view text, std::string& out);

namespace text_detail {

// The Unicode (14.0) lower-case mapping of single characters, as runs:
// `count` characters from `start`, `stride` apart, each mapped to itself
// plus `delta`. The one mapping to two characters, U+0130 -> 'i' U+0307,
// is handled apart. No character's lower case has a lower case of its own.
struct LowerRun {
    char32_t start;
    std::uint16_t count;
    std::int32_t delta;
    std::uint8_t stride;
};

// clang-format off
inline constexpr LowerRun kLowerRuns[] = {
    {0x0041, 26, 32, 1}, {0x00C0, 23, 32, 1}, {0x00D8, 7, 32, 1}, {0x0100, 24, 1, 2},
    {0x0132, 3, 1, 2}, {0x0139, 8, 1, 2}, {0x014A, 23, 1, 2}, {0x0178, 1, -121, 1},
    {0x0179, 3, 1, 2}, {0x0181, 1, 210, 1}, {0x0182, 2, 1, 2}, {0x0186, 1, 206, 1},
    {0x0187, 1, 1, 1}, {0x0189, 2, 205, 1}, {0x018B, 1, 1, 1}, {0x018E, 1, 79, 1},
    {0x018F, 1, 202, 1}, {0x0190, 1, 203, 1}, {0x0191, 1, 1, 1}, {0x0193, 1, 205, 1},
    {0x0194, 1, 207, 1}, {0x0196, 1, 211, 1}, {0x0197, 1, 209, 1}, {0x0198, 1, 1, 1},
    {0x019C, 1, 211, 1}, {0x019D, 1, 213, 1}, {0x019F, 1, 214, 1}, {0x01A0, 3, 1, 2},
    {0x01A6, 1, 218, 1}, {0x01A7, 1, 1, 1}, {0x01A9, 1, 218, 1}, {0x01AC, 1, 1, 1},
    {0x01AE, 1, 218, 1}, {0x01AF, 1, 1, 1}, {0x01B1, 2, 217, 1}, {0x01B3, 2, 1, 2},
    {0x01B7, 1, 219, 1}, {0x01B8, 1, 1, 1}, {0x01BC, 1, 1, 1}, {0x01C4, 1, 2, 1},
    {0x01C5, 1, 1, 1}, {0x01C7, 1, 2, 1}, {0x01C8, 1, 1, 1}, {0x01CA, 1, 2, 1}, {0x01CB, 9, 1, 2},
    {0x01DE, 9, 1, 2}, {0x01F1, 1, 2, 1}, {0x01F2, 2, 1, 2}, {0x01F6, 1, -97, 1},
    {0x01F7, 1, -56, 1}, {0x01F8, 20, 1, 2}, {0x0220, 1, -130, 1}, {0x0222, 9, 1, 2},
    {0x023A, 1, 10795, 1}, {0x023B, 1, 1, 1}, {0x023D, 1, -163, 1}, {0x023E, 1, 10792, 1},
    {0x0241, 1, 1, 1}, {0x0243, 1, -195, 1}, {0x0244, 1, 69, 1}, {0x0245, 1, 71, 1},
    {0x0246, 5, 1, 2}, {0x0370, 2, 1, 2}, {0x0376, 1, 1, 1}, {0x037F, 1, 116, 1},
    {0x0386, 1, 38, 1}, {0x0388, 3, 37, 1}, {0x038C, 1, 64, 1}, {0x038E, 2, 63, 1},
    {0x0391, 17, 32, 1}, {0x03A3, 9, 32, 1}, {0x03CF, 1, 8, 1}, {0x03D8, 12, 1, 2},
    {0x03F4, 1, -60, 1}, {0x03F7, 1, 1, 1}, {0x03F9, 1, -7, 1}, {0x03FA, 1, 1, 1},
    {0x03FD, 3, -130, 1}, {0x0400, 16, 80, 1}, {0x0410, 32, 32, 1}, {0x0460, 17, 1, 2},
    {0x048A, 27, 1, 2}, {0x04C0, 1, 15, 1}, {0x04C1, 7, 1, 2}, {0x04D0, 48, 1, 2},
    {0x0531, 38, 48, 1}, {0x10A0, 38, 7264, 1}, {0x10C7, 1, 7264, 1}, {0x10CD, 1, 7264, 1},
    {0x13A0, 80, 38864, 1}, {0x13F0, 6, 8, 1}, {0x1C90, 43, -3008, 1}, {0x1CBD, 3, -3008, 1},
    {0x1E00, 75, 1, 2}, {0x1E9E, 1, -7615, 1}, {0x1EA0, 48, 1, 2}, {0x1F08, 8, -8, 1},
    {0x1F18, 6, -8, 1}, {0x1F28, 8, -8, 1}, {0x1F38, 8, -8, 1}, {0x1F48, 6, -8, 1},
    {0x1F59, 4, -8, 2}, {0x1F68, 8, -8, 1}, {0x1F88, 8, -8, 1}, {0x1F98, 8, -8, 1},
    {0x1FA8, 8, -8, 1}, {0x1FB8, 2, -8, 1}, {0x1FBA, 2, -74, 1}, {0x1FBC, 1, -9, 1},
    {0x1FC8, 4, -86, 1}, {0x1FCC, 1, -9, 1}, {0x1FD8, 2, -8, 1}, {0x1FDA, 2, -100, 1},
    {0x1FE8, 2, -8, 1}, {0x1FEA, 2, -112, 1}, {0x1FEC, 1, -7, 1}, {0x1FF8, 2, -128, 1},
    {0x1FFA, 2, -126, 1}, {0x1FFC, 1, -9, 1}, {0x2126, 1, -7517, 1}, {0x212A, 1, -8383, 1},
    {0x212B, 1, -8262, 1}, {0x2132, 1, 28, 1}, {0x2160, 16, 16, 1}, {0x2183, 1, 1, 1},
    {0x24B6, 26, 26, 1}, {0x2C00, 48, 48, 1}, {0x2C60, 1, 1, 1}, {0x2C62, 1, -10743, 1},
    {0x2C63, 1, -3814, 1}, {0x2C64, 1, -10727, 1}, {0x2C67, 3, 1, 2}, {0x2C6D, 1, -10780, 1},
    {0x2C6E, 1, -10749, 1}, {0x2C6F, 1, -10783, 1}, {0x2C70, 1, -10782, 1}, {0x2C72, 1, 1, 1},
    {0x2C75, 1, 1, 1}, {0x2C7E, 2, -10815, 1}, {0x2C80, 50, 1, 2}, {0x2CEB, 2, 1, 2},
    {0x2CF2, 1, 1, 1}, {0xA640, 23, 1, 2}, {0xA680, 14, 1, 2}, {0xA722, 7, 1, 2},
    {0xA732, 31, 1, 2}, {0xA779, 2, 1, 2}, {0xA77D, 1, -35332, 1}, {0xA77E, 5, 1, 2},
    {0xA78B, 1, 1, 1}, {0xA78D, 1, -42280, 1}, {0xA790, 2, 1, 2}, {0xA796, 10, 1, 2},
    {0xA7AA, 1, -42308, 1}, {0xA7AB, 1, -42319, 1}, {0xA7AC, 1, -42315, 1}, {0xA7AD, 1, -42305, 1},
    {0xA7AE, 1, -42308, 1}, {0xA7B0, 1, -42258, 1}, {0xA7B1, 1, -42282, 1}, {0xA7B2, 1, -42261, 1},
    {0xA7B3, 1, 928, 1}, {0xA7B4, 8, 1, 2}, {0xA7C4, 1, -48, 1}, {0xA7C5, 1, -42307, 1},
    {0xA7C6, 1, -35384, 1}, {0xA7C7, 2, 1, 2}, {0xA7D0, 1, 1, 1}, {0xA7D6, 2, 1, 2},
    {0xA7F5, 1, 1, 1}, {0xFF21, 26, 32, 1}, {0x10400, 40, 40, 1}, {0x104B0, 36, 40, 1},
    {0x10570, 11, 39, 1}, {0x1057C, 15, 39, 1}, {0x1058C, 7, 39, 1}, {0x10594, 2, 39, 1},
    {0x10C80, 51, 64, 1}, {0x118A0, 32, 32, 1}, {0x16E40, 32, 32, 1}, {0x1E900, 34, 34, 1}
};
// clang-format on

}  // namespace text_detail

// The lower case of one character when it is a single character (all but
// U+0130, whose lower case is 'i' U+0307).
constexpr char32_t lower_single(char32_t c) {
    using text_detail::kLowerRuns;
    using text_detail::LowerRun;
    std::size_t lo = 0;
    std::size_t hi = std::size(kLowerRuns);
    while (lo < hi) {  // the last run starting at or before c
        const std::size_t mid = (lo + hi) / 2;
        if (kLowerRuns[mid].start <= c) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo == 0) return c;
    const LowerRun& run = kLowerRuns[lo - 1];
    const char32_t offset = c - run.start;
    if (offset % run.stride != 0 || offset / run.stride >= run.count) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

inline constexpr char32_t kCapitalIWithDot = 0x0130;
inline constexpr char32_t kCombiningDotAbove = 0x0307;

}  // namespace tolvane
