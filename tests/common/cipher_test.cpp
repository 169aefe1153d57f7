/*
 * Checks authenticated encryption, key derivation and random keys, against known answers and
 * against altered input. Results are compared as hex through to_hex, and the derivation's inputs
 * come in through from_hex. Sealing gives one string, the ciphertext followed by the tag, while
 * opening takes the two apart, so a test cuts the string at the plaintext's length.
 */
#include "common/cipher.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::cipher {
namespace {

std::string from_hex(std::string_view hex) {
    std::string out;
    // Takes two digits at a time, so "0a0b" gives the bytes 10 and 11. An odd last digit is
    // dropped, and a pair with no hex digit makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

std::string to_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // As unsigned char, 0xff shifts down to 15; a negative char would index before the table.
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xf]);
    }
    return out;
}

// The published AES-256-GCM vectors of the zero key and zero nonce: an
// empty plaintext (tag only) and one zero block.
TEST(Cipher, SealMatchesThePublishedVectors) {
    const Key key{};
    const Nonce nonce{};
    auto empty = aes256_gcm_seal(key, nonce, "");
    ASSERT_TRUE(empty) << empty.error().message;
    EXPECT_EQ(to_hex(*empty), "530f8afbc74536b9a963b4f1c4cb738b");

    auto block = aes256_gcm_seal(key, nonce, std::string(16, '\0'));
    ASSERT_TRUE(block) << block.error().message;
    EXPECT_EQ(to_hex(*block),
              "cea7403d4d606b6e074ec5d3baf39d18"
              "d0d1c8a799996bf0265b98b5d48ab919");
}

TEST(Cipher, OpenRefusesAnyAlteredByteAndTheWrongKeyOrData) {
    Key key{};
    key[0] = 7;
    const Nonce nonce{};
    const std::string plain = "the shop's data";
    auto sealed = aes256_gcm_seal(key, nonce, plain, "head");
    ASSERT_TRUE(sealed);
    const std::string body = sealed->substr(0, plain.size());
    const std::string tag = sealed->substr(plain.size());

    auto opened = aes256_gcm_open(key, nonce, body, tag, "head");
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(*opened, plain);

    // With 15 bytes of ciphertext and 16 of tag, i runs from 0 to 30, and from 15 on it is the tag
    // that differs.
    for (std::size_t i = 0; i < sealed->size(); ++i) {
        std::string altered = *sealed;
        altered[i] = static_cast<char>(altered[i] ^ 0x01);
        EXPECT_FALSE(aes256_gcm_open(key, nonce, altered.substr(0, plain.size()),
                                     altered.substr(plain.size()), "head"))
            << "byte " << i;
    }
    Key other = key;
    other[31] ^= 0x80;
    EXPECT_FALSE(aes256_gcm_open(other, nonce, body, tag, "head"));
    EXPECT_FALSE(aes256_gcm_open(key, nonce, body, tag, "hear"));
    // A tag of 15 bytes must fail too, not be compared over its shorter length.
    EXPECT_FALSE(aes256_gcm_open(key, nonce, body, tag.substr(1), "head"));
}

// RFC 5869, test case 1 (the first 32 bytes of its 42).
TEST(Cipher, HkdfMatchesTheRfcVector) {
    const std::string ikm(22, '\x0b');
    const std::string salt = from_hex("000102030405060708090a0b0c");
    const std::string info = from_hex("f0f1f2f3f4f5f6f7f8f9");
    auto okm = hkdf_sha256(std::span(reinterpret_cast<const std::uint8_t*>(ikm.data()), ikm.size()),
                           salt, info);
    ASSERT_TRUE(okm) << okm.error().message;
    EXPECT_EQ(to_hex(std::string_view(reinterpret_cast<const char*>(okm->data()), okm->size())),
              "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf");
}

TEST(Cipher, RandomKeysDiffer) {
    auto a = random_key();
    auto b = random_key();
    ASSERT_TRUE(a && b);
    // Two random 256-bit keys practically never coincide by chance.
    EXPECT_NE(*a, *b);
}

}  // namespace
}  // namespace tolvane::cipher
