#pragma once

// The program's cryptography: AES-256-GCM, HKDF-SHA-256 and the
// cryptographic library's random source. The library's headers stay in
// cipher.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::cipher {

inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;

using Key = std::array<std::uint8_t, kKeySize>;
using Nonce = std::array<std::uint8_t, kNonceSize>;

// Fills `out` from the library's secure random generator; fails with
// "RAND_bytes: {library text}".
Status<> random_fill(std::span<std::uint8_t> out);

// A fresh random key or nonce.
Result<Key> random_key();
Result<Nonce> random_nonce();

// AES-256-GCM encryption of `plaintext` with `aad` as associated data (none
// when empty): the ciphertext (as long as the plaintext) followed by the
// 16-byte tag. Fails with the library's text (a plaintext beyond the
// cipher's limit of 2^36 - 32 bytes among others).
Result<std::string> aes256_gcm_seal(const Key& key, const Nonce& nonce, std::string_view plaintext,
                                    std::string_view aad = {});

// The plaintext of `ciphertext` whose tag is `tag` (16 bytes), or a failure
// when the tag does not match (compared in constant time) or the library
// fails; no plaintext is ever returned with a failed tag.
Result<std::string> aes256_gcm_open(const Key& key, const Nonce& nonce, std::string_view ciphertext,
                                    std::string_view tag, std::string_view aad = {});

// HKDF with SHA-256 (RFC 5869): 32 bytes of output keying material.
Result<Key> hkdf_sha256(std::span<const std::uint8_t> input_key, std::string_view salt,
                        std::string_view info);

// Overwrites the bytes so that a key does not outlive its use in memory.
void wipe(void* data, std::size_t size);

}  // namespace tolvane::cipher
