/*
 * Hashes the bytes in one OpenSSL call and spells the digest as hexadecimal.
 */
#include "common/sha256.h"

#include <openssl/sha.h>

#include <array>

namespace tolvane {

std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const unsigned char byte : digest) {
        // The high half comes first, so 0x3c gives "3c" and 32 bytes give 64 digits.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

}  // namespace tolvane
