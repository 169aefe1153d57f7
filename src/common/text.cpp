#include "common/text.h"

#include "common/utf8.h"

namespace tolvane {

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::decode(text, i);
        if (!utf8::is_white_space(d.scalar)) {
            if (begin == text.size()) begin = i;
            end = i + d.length;
        }
        i += d.length;
    }
    if (begin >= end) return text.substr(0, 0);
    return text.substr(begin, end - begin);
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_unicode_lower(text, out);
    return out;
}

void append_unicode_lower(std::string_view text, std::string& out) {
    char buffer[4];
    for (std::size_t i = 0; i < text.size();) {
        const char byte = text[i];
        // ASCII maps without decoding.
        if (static_cast<unsigned char>(byte) < 0x80) {
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
            ++i;
            continue;
        }
        const utf8::Decoded d = utf8::decode(text, i);
        i += d.length;
        if (d.scalar == kCapitalIWithDot) {
            out.push_back('i');
            out.append(buffer, utf8::encode(kCombiningDotAbove, buffer));
        } else {
            out.append(buffer, utf8::encode(lower_single(d.scalar), buffer));
        }
    }
}

}  // namespace tolvane
