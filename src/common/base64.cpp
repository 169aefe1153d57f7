/*
 * Turns bytes into Base64 text and back. Encoding packs three bytes at a time into 24 bits and
 * cuts them into four 6-bit indexes into the alphabet; decoding maps each character back through a
 * reverse table and shifts its six bits into a buffer from which whole bytes are taken. Decoding
 * and the size computation share one padding count.
 */
#include "common/base64.h"

#include <array>

namespace tolvane::base64 {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

// The inverse of the alphabet, built at compile time; it has an entry for each byte value, so a
// lookup by unsigned char stays in range.
constexpr std::array<int, 256> kValues = [] {
    std::array<int, 256> values{};
    values.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return values;
}();

// Stops at two, so in "A===" the second character stays in the data and decode refuses it at
// position 1.
std::size_t padding_of(std::string_view text) {
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    return padding;
}

}  // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        // One leftover byte fills one index and two bits of the next, so two characters carry
        // data; two bytes need three.
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::size_t decoded_size(std::string_view text) { return text.size() / 4 * 3 - padding_of(text); }

Result<std::string> decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return Failure{"longueur " + std::to_string(text.size()) + " non multiple de 4"};
    }
    const std::size_t padding = padding_of(text);
    const std::size_t data_end = text.size() - padding;
    std::string out;
    out.reserve(decoded_size(text));
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < data_end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int value = kValues[c];
        if (value == kNotInAlphabet) {
            if (c == '=') return Failure{"remplissage invalide à la position " + std::to_string(i)};
            return Failure{"caractère " + std::to_string(c) + " invalide à la position " +
                           std::to_string(i)};
        }
        buffer = (buffer << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    // The bits left over after the last byte were written as zeros.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) {
        // "TWF=" ends here: F is 5, binary 000101, and its two low bits belong to no byte; "TWE=",
        // with 000100, passes.
        return Failure{"bits de fin non nuls à la position " + std::to_string(data_end - 1)};
    }
    return out;
}

}  // namespace tolvane::base64
