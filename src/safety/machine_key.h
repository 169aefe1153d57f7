#pragma once

// The station's machine key: 32 random bytes that encrypt and decrypt the
// machine-bound backup files. It lives in the data folder as
// "db_key.dpapi", wrapped by the platform's data protection for this user
// on this machine (platform/data_protection.h); the file holds the wrapped
// blob alone. Every call reads the file anew, or creates it on a station
// that has none, unless database files of the older encrypted layout
// ("workspace.db.enc", "auth.db.enc") are still in the data folder: only
// the lost key could open them.
//
// The key is never logged or shown; a failure is one of the texts below
// and leaves the data folder untouched.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "platform/data_protection.h"

namespace tolvane::safety {

using MachineKey = std::array<std::uint8_t, 32>;

inline constexpr std::string_view kMachineKeyFileName = "db_key.dpapi";
inline constexpr std::string_view kLegacyKeyMissingMessage =
    "db_key.dpapi introuvable alors que des bases chiffrees existent — restaurez la cle ou "
    "restaurez une sauvegarde .tvb";
inline constexpr std::string_view kInvalidKeyLengthMessage = "invalid db key length";

// The key of the data folder `workspace_data_dir` gives, for this user on
// this machine. Failures: the data folder's text, "read db key: {}",
// "CryptUnprotectData: {} (autre utilisateur Windows ?)", "invalid db key
// length", the legacy message above, "CryptProtectData: {}" and "write db
// key: {}".
Result<MachineKey> database_key_get_or_create();

// The same for the data folder `data_dir` and the protection `scope` (the
// program passes platform::current_protection_scope()).
Result<MachineKey> database_key_get_or_create(const std::filesystem::path& data_dir,
                                              const platform::ProtectionScope& scope);

}  // namespace tolvane::safety
