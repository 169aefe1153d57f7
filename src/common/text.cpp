#include "common/text.h"

#include "common/utf8.h"

namespace tolvane {

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const utf8::Decoded d = utf8::decode(text, begin);
        if (!utf8::is_white_space(d.scalar)) break;
        begin += d.length;
    }
    if (begin == text.size()) return text.substr(0, 0);
    // The end is found from the back. Only continuation bytes (0x80 to
    // 0xBF) are ever taken into the character of a byte before them, so
    // every other byte starts a character of the decoding from the front:
    // the last one before the end starts the text's last characters, which
    // are decoded from there, and a cut just before it or before an ASCII
    // byte splits no character.
    std::size_t end = text.size();
    while (end > begin) {
        const auto last = static_cast<unsigned char>(text[end - 1]);
        if (last < 0x80) {
            if (!utf8::is_white_space(last)) break;
            --end;
            continue;
        }
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const std::string_view head = text.substr(0, end);
        std::size_t kept = start;
        for (std::size_t i = start; i < end;) {
            const utf8::Decoded d = utf8::decode(head, i);
            i += d.length;
            if (!utf8::is_white_space(d.scalar)) kept = i;
        }
        if (kept > start) {
            end = kept;
            break;
        }
        end = start;
    }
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
