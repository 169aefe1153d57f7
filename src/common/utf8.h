#pragma once

// UTF-8 decoding and encoding for the text routines of every layer.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The characters with the Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

struct Decoded {
    char32_t scalar;
    std::size_t length;  // bytes consumed, at least 1
};

// The character at `s[i]` (i < s.size()). An ill-formed sequence yields
// U+FFFD for its maximal well-formed prefix (at least one byte), as the
// Unicode standard recommends.
inline Decoded decode(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1};
    std::size_t need;
    char32_t c;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {kReplacement, 1};
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= s.size()) return {kReplacement, k};
        const unsigned char b = byte(i + k);
        if (b < lo || b > hi) return {kReplacement, k};
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
    }
    return {c, k};
}

// Writes the UTF-8 form of `c` (a scalar value) to `out` (room for 4) and
// returns its length.
constexpr std::size_t encode(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

inline void append(std::string& out, char32_t c) {
    char buffer[4];
    out.append(buffer, encode(c, buffer));
}

// The first `count` characters of `s` (all of it when shorter), never
// cutting a sequence; an ill-formed sequence counts as one character, as
// `decode` reads it.
inline std::string_view first_characters(std::string_view s, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < s.size(); ++n) end += decode(s, end).length;
    return s.substr(0, end);
}

// Calls `f(scalar)` for each character of `s`, in order.
template <class F>
void for_each_scalar(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decode(s, i);
        i += d.length;
        f(d.scalar);
    }
}

}  // namespace tolvane::utf8
