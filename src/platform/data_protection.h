#pragma once

// Data protection bound to this user on this machine: a small secret is
// wrapped so that only the same user on the same machine can unwrap it,
// and a wrapped blob copied alone to another account or another machine
// does not open.
//
// How it holds: a key-encryption key of 32 random bytes lives in a file
// of its own (mode 0600, in a folder of mode 0700) under the user's
// configuration folder, never beside the data it protects. Each blob is
// sealed with AES-256-GCM under a key derived with HKDF-SHA-256 from that
// file's key, a fresh salt, the machine id (/etc/machine-id, else
// /var/lib/dbus/machine-id) and the user id. Another user lacks the file
// (or has another one) and derives another key; another machine derives
// another key even with a copy of the file.
//
// Blob layout: "TVDP1", 16-byte salt, 12-byte nonce, ciphertext, 16-byte
// tag; the magic and the salt are authenticated as associated data.
//
// The scope (machine id, user id, key folder) is explicit so that tests
// can stand for another machine or another user; the program uses
// `current_protection_scope`.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::platform {

inline constexpr std::string_view kProtectionKeyFileName = "data-protection.key";

struct ProtectionScope {
    std::string machine_id;
    std::uint32_t user_id = 0;
    // The folder of the key-encryption key file.
    std::filesystem::path key_folder;
};

// Texts of the unwrapping failures (what the system would say).
inline constexpr std::string_view kProtectionKeyMissing =
    "no protection key for this user on this machine";
inline constexpr std::string_view kProtectedDataForeign =
    "the data was protected for another user or on another machine";
inline constexpr std::string_view kProtectedDataMalformed = "the protected data is malformed";

// This process's scope: the machine id, getuid() and app_config_dir().
// Failures: "machine id unreadable: {}" and app_config_dir's text.
Result<ProtectionScope> current_protection_scope();

// Wraps `data`; creates the key-encryption key file (and its folder) on
// first use. A key file that is a link, is not a regular file, belongs to
// another user or is open to group or others is refused, never used.
Result<std::string> protect_data(std::string_view data, const ProtectionScope& scope);

// Unwraps a blob of `protect_data`. Failures: "{kProtectionKeyMissing}
// ({key file})", kProtectedDataMalformed, kProtectedDataForeign, a refused
// key file's text or the system's text for an unreadable key file. Never
// creates the key file.
Result<std::string> unprotect_data(std::string_view blob, const ProtectionScope& scope);

}  // namespace tolvane::platform
