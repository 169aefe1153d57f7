/*
 * Typed text becomes a whole amount here, and small routines rewrite text by character or by byte.
 * parse_amount_dzd reduces its text with amount_chars_only, then counts the separators: exactly
 * one sends it to parse_decimal, any other number to digits_only and an integer parse. The other
 * routines stand apart from that path; amount_text_clean shares just its digit mapping. No state
 * is kept between calls, so their order is free.
 */
#include "db/amounts.h"

#include "common/utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tolvane::db {

namespace {

constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int64_t>::max();

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

bool is_ascii_alnum(char32_t c) { return is_ascii_digit(c) || is_ascii_letter(c); }

// The ASCII digit of an Arabic-Indic (U+0660..) or Eastern Arabic-Indic
// (U+06F0..) digit, else 0.
char arabic_digit(char32_t c) {
    // U+0663 gives '0' + 3, the character '3'. An Arabic zero gives '0', which is not the value 0,
    // so callers can use the result directly as a condition.
    if (c >= 0x0660 && c <= 0x0669) return static_cast<char>('0' + (c - 0x0660));
    if (c >= 0x06F0 && c <= 0x06F9) return static_cast<char>('0' + (c - 0x06F0));
    return 0;
}

// Each character kept, mapped to `replacement`, per `keep`.
template <class Keep>
std::string keep_or_replace(std::string_view text, Keep keep, char replacement) {
    std::string out;
    out.reserve(text.size());
    utf8::for_each_scalar(text, [&](char32_t c) {
        // Tested on whole characters: with the rules used below, a two-byte "é" gives one
        // replacement, not two.
        if (keep(c)) {
            utf8::append(out, c);
        } else {
            out.push_back(replacement);
        }
    });
    return out;
}

// The value of a text of digits with one "." somewhere, rounded to whole
// dinars.
std::int64_t parse_decimal(const std::string& text) {
    const std::size_t point = text.find('.');
    // The caller leaves exactly one point in the text, so a length of 1 means "." alone.
    const bool has_digit = text.size() > 1;
    if (!has_digit) return 0;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars leaves `value` unset in this case, so the text decides: a non-zero digit before
    // the point means too large, while in "0.00…1" the first character other than 0 is the point
    // itself, giving 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large, or too small to tell from zero.
        const bool whole_part = text.find_first_not_of('0') < point;
        return whole_part ? kMaxAmount : 0;
    }
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    const double rounded = std::round(value);
    // Casting 2^63 or more to int64 would be undefined. INT64_MAX has no exact double, hence the
    // comparison with 2^63.
    if (!(rounded < 9223372036854775808.0)) return kMaxAmount;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

// "12,5" has one separator and gives 13; "1.234,50" has two, so its digits are joined and give
// 123450; "-5" loses its sign and gives 5.
std::int64_t parse_amount_dzd(std::string_view text) {
    std::string cleaned = amount_chars_only(text);
    if (cleaned.empty()) return 0;
    std::size_t separators = 0;
    for (char& c : cleaned) {
        if (c == '.' || c == ',') {
            ++separators;
            c = '.';
        }
    }
    if (separators == 1) return parse_decimal(cleaned);

    const std::string digits = digits_only(cleaned);
    if (digits.empty()) return 0;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Digits beyond INT64_MAX end here as 0; the one-separator path saturates instead.
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

std::string amount_chars_only(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    utf8::for_each_scalar(text, [&](char32_t c) {
        if (is_ascii_digit(c) || c == U'.' || c == U',') {
            out.push_back(static_cast<char>(c));
        } else if (const char digit = arabic_digit(c)) {
            out.push_back(digit);
        }
    });
    return out;
}

std::string digits_only(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {  // ASCII bytes never occur inside a longer sequence
        if (c >= '0' && c <= '9') out.push_back(c);
    }
    return out;
}

std::string amount_text_clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    utf8::for_each_scalar(text, [&](char32_t c) {
        if (c == 0x20 || c == 0x27 || c == 0xA0 || c == 0x202F) return;
        if (const char digit = arabic_digit(c)) {
            out.push_back(digit);
        } else {
            // An ill-formed sequence is written as U+FFFD, three bytes, so the result can outgrow
            // the reserved size.
            utf8::append(out, c);
        }
    });
    return out;
}

std::string letter_o_to_zero(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    utf8::for_each_scalar(text, [&](char32_t c) {
        if (c == U'O' || c == U'o') {
            out.push_back('0');
        } else {
            utf8::append(out, c);
        }
    });
    return out;
}

std::string percent_encode_query(std::string_view text) {
    // Byte by byte: for ASCII this is the character's code; a longer
    // character goes as its UTF-8 bytes, the form a server decodes back.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Without the cast, a byte from 0x80 up could be negative and index outside kHex. "é" is
        // C3 A9 and gives "%C3%A9".
        const auto b = static_cast<unsigned char>(ch);
        if (is_ascii_alnum(b) || b == '-' || b == '.' || b == '_' || b == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
    }
    return out;
}

std::string hex_lower(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xF]);
    }
    return out;
}

// Different texts can share a stem: "a/b" and "a b" both give "a-b".
std::string file_stem_dashes(std::string_view text) {
    return keep_or_replace(
        text, [](char32_t c) { return is_ascii_alnum(c) || c == U'_' || c == U'-'; }, '-');
}

std::string file_stem_alnum(std::string_view text) {
    return keep_or_replace(text, is_ascii_alnum, '-');
}

}  // namespace tolvane::db
