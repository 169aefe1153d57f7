#include "lan/station_values.h"

#include "common/secure_random.h"

namespace tolvane::lan {

namespace {

// ASCII white space, and the blanks a copy from a document or a chat can
// bring along: no-break space (U+00A0), narrow no-break space (U+202F),
// thin space (U+2009). Returns how many bytes of `text` at `at` it spans.
std::size_t blank_length(std::string_view text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    const std::string_view rest = text.substr(at);
    for (std::string_view wide : {std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF"),
                                  std::string_view("\xE2\x80\x89")}) {
        if (rest.starts_with(wide)) return wide.size();
    }
    return 0;
}

}  // namespace

Result<std::string> generate_shared_token() { return secure_random_hex(kSharedTokenBytes); }

std::optional<std::string> normalize_shared_token(std::string_view typed) {
    std::string token;
    token.reserve(kSharedTokenDigits);
    for (std::size_t i = 0; i < typed.size();) {
        if (const std::size_t blank = blank_length(typed, i); blank > 0) {
            i += blank;
            continue;
        }
        char c = typed[i++];
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex || token.size() == kSharedTokenDigits) return std::nullopt;
        token.push_back(c);
    }
    if (token.size() != kSharedTokenDigits) return std::nullopt;
    return token;
}

}  // namespace tolvane::lan
