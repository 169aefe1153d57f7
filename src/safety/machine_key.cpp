#include "safety/machine_key.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "common/cipher.h"
#include "db/data_dir.h"
#include "platform/file_moves.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

// Whether the file's metadata can be read (a link is followed).
bool key_file_present(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

Result<MachineKey> read_key(const fs::path& key_file, const platform::ProtectionScope& scope) {
    auto blob = platform::read_file_bytes(key_file);
    if (!blob) return Failure{"read db key: " + blob.error().message};
    auto plain = platform::unprotect_data(*blob, scope);
    if (!plain) {
        return Failure{"CryptUnprotectData: " + plain.error().message +
                       " (autre utilisateur Windows ?)"};
    }
    if (plain->size() != MachineKey{}.size()) {
        cipher::wipe(plain->data(), plain->size());
        return Failure{std::string(kInvalidKeyLengthMessage)};
    }
    MachineKey key{};
    std::copy(plain->begin(), plain->end(), key.begin());
    cipher::wipe(plain->data(), plain->size());
    return key;
}

// The first creation of the key in this process is serialised; another
// process that creates it at the same moment is kept out by the rename
// that never replaces a key file already in place.
std::mutex creation_mutex;

}  // namespace

Result<MachineKey> database_key_get_or_create(const fs::path& data_dir,
                                              const platform::ProtectionScope& scope) {
    const fs::path key_file = data_dir / kMachineKeyFileName;
    if (key_file_present(key_file)) return read_key(key_file, scope);

    std::lock_guard lock(creation_mutex);
    if (key_file_present(key_file)) return read_key(key_file, scope);
    if (key_file_present(data_dir / "workspace.db.enc") ||
        key_file_present(data_dir / "auth.db.enc")) {
        return Failure{std::string(kLegacyKeyMissingMessage)};
    }
    auto key = cipher::random_key();
    if (!key) return std::move(key).error();
    auto blob = platform::protect_data(
        std::string_view(reinterpret_cast<const char*>(key->data()), key->size()), scope);
    if (!blob) {
        cipher::wipe(key->data(), key->size());
        return Failure{"CryptProtectData: " + blob.error().message};
    }
    // Written beside and renamed into place: a key file is never seen half
    // written, and one that appeared meanwhile is never replaced.
    auto written = platform::write_file_beside(key_file, *blob);
    if (!written) {
        cipher::wipe(key->data(), key->size());
        return Failure{"write db key: " + written.error().message};
    }
    auto placed = platform::rename_no_replace(*written, key_file);
    if (!placed) {
        cipher::wipe(key->data(), key->size());
        std::error_code ec;
        fs::remove(*written, ec);
        if (placed.error().error_number == EEXIST) return read_key(key_file, scope);
        return Failure{"write db key: " + placed.error().text};
    }
    return key;
}

Result<MachineKey> database_key_get_or_create() {
    auto data_dir = db::workspace_data_dir();
    if (!data_dir) return std::move(data_dir).error();
    auto scope = platform::current_protection_scope();
    if (!scope) {
        // Without a scope nothing can be wrapped or unwrapped: the failure
        // is that of the operation the call would have run.
        const bool reading = key_file_present(*data_dir / kMachineKeyFileName);
        if (!reading && (key_file_present(*data_dir / "workspace.db.enc") ||
                         key_file_present(*data_dir / "auth.db.enc"))) {
            return Failure{std::string(kLegacyKeyMissingMessage)};
        }
        return Failure{reading ? "CryptUnprotectData: " + scope.error().message +
                                     " (autre utilisateur Windows ?)"
                               : "CryptProtectData: " + scope.error().message};
    }
    return database_key_get_or_create(*data_dir, *scope);
}

}  // namespace tolvane::safety
