/*
 * Encrypts and decrypts small pieces of data so that they open only with the same key file,
 * machine id and user id. `protect_data` reads the random key file, or creates it on first use,
 * derives a one-blob key from it with HKDF-SHA256 and a fresh salt, and seals with AES-256-GCM.
 * `unprotect_data` takes salt and nonce back out of the blob and repeats the derivation, but never
 * creates a key. A blob is laid out as magic, salt, nonce, ciphertext, tag, and both functions
 * must agree on that order.
 */
#include "platform/data_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <optional>

#include "common/cipher.h"
#include "platform/file_moves.h"
#include "platform/paths.h"

namespace tolvane::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "TVDP1";
constexpr std::size_t kSaltSize = 16;
// The fixed part before the ciphertext: 5 bytes of magic, 16 of salt, then the nonce.
constexpr std::size_t kHeaderSize = kMagic.size() + kSaltSize + cipher::kNonceSize;
// Part of every derivation: with a different text here, existing blobs no longer open.
constexpr std::string_view kKdfSalt = "tolvane data protection v1";

// The machine id file's first line, trimmed; nothing when unreadable or blank.
std::optional<std::string> read_machine_id(const char* path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    // `getline` has already dropped the line feed, so "abc \r" becomes "abc". The result goes into
    // the key derivation, so trimming differently could change the derived key for the same
    // machine.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.pop_back();
    }
    if (line.empty()) return std::nullopt;
    return line;
}

fs::path key_file(const ProtectionScope& scope) {
    return scope.key_folder / kProtectionKeyFileName;
}

// Reads the key-encryption key file: its 32 bytes, nothing when it does
// not exist, or a failure for a file that is not ours alone.
Result<std::optional<cipher::Key>> read_key_file(const ProtectionScope& scope) {
    const fs::path path = key_file(scope);
    // `O_NOFOLLOW` makes a symbolic link fail with `ELOOP`. The checks below use `fstat` on this
    // descriptor, so they describe the very file that is read, even if the path is replaced
    // meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error_number = errno;
        // A missing file is an empty success, not a failure: `key_for_protection` answers it by
        // creating a key, `unprotect_data` by reporting the key as missing.
        if (error_number == ENOENT) return std::optional<cipher::Key>{};
        if (error_number == ELOOP) {
            return Failure{"refusing key file " + path.string() + ": it is a symbolic link"};
        }
        return Failure{"key file " + path.string() + ": " + os_error_text(error_number)};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved before `close`, which may overwrite `errno`.
        const int error_number = errno;
        ::close(fd);
        return Failure{"key file " + path.string() + ": " + os_error_text(error_number)};
    }
    std::string refusal;
    if (!S_ISREG(info.st_mode)) {
        refusal = "not a regular file";
    } else if (info.st_uid != scope.user_id) {
        refusal = "owned by user " + std::to_string(info.st_uid);
    } else if ((info.st_mode & 077) != 0) {
        refusal = "open to group or others";
    } else if (info.st_size != static_cast<off_t>(cipher::kKeySize)) {
        refusal = "not " + std::to_string(cipher::kKeySize) + " bytes long";
    }
    if (!refusal.empty()) {
        ::close(fd);
        return Failure{"refusing key file " + path.string() + ": " + refusal};
    }
    cipher::Key key{};
    std::size_t done = 0;
    while (done < key.size()) {
        const ssize_t n = ::read(fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A read of 0 means the file ended before the size `fstat` reported; `errno` is not
            // set then, so `EIO` stands in for it.
            const int error_number = n < 0 ? errno : EIO;
            ::close(fd);
            cipher::wipe(key.data(), key.size());
            return Failure{"key file " + path.string() + ": " + os_error_text(error_number)};
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return std::optional<cipher::Key>(key);
}

// The key folder, created with mode 0700 when missing (its parents with
// the default mode).
Status<> ensure_key_folder(const fs::path& folder) {
    std::error_code ec;
    // The error is not looked at here, because with a parent still missing the `mkdir` below fails
    // and reports it.
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Failure{"key folder " + folder.string() + ": " + os_error_text(errno)};
    }
    struct stat info {};
    // `EEXIST` says only that the name is taken. `lstat` does not follow links, so a link to a
    // directory is refused along with plain files.
    if (::lstat(folder.c_str(), &info) != 0) {
        return Failure{"key folder " + folder.string() + ": " + os_error_text(errno)};
    }
    if (!S_ISDIR(info.st_mode)) {
        return Failure{"refusing key folder " + folder.string() + ": not a directory"};
    }
    return ok_status();
}

// Serialises the first creation of a key file within this process; a
// second process is kept out by the rename that never replaces.
std::mutex creation_mutex;

// The key file's key, created when there is none yet.
Result<cipher::Key> key_for_protection(const ProtectionScope& scope) {
    // Held from the first read until the new file is in place, so a second thread waits and then
    // finds the first one's key.
    std::lock_guard lock(creation_mutex);
    auto existing = read_key_file(scope);
    if (!existing) return std::move(existing).error();
    if (*existing) return **existing;

    if (auto folder = ensure_key_folder(scope.key_folder); !folder) {
        return std::move(folder).error();
    }
    auto fresh = cipher::random_key();
    if (!fresh) return std::move(fresh).error();
    const fs::path path = key_file(scope);
    // The key is written under another name and then renamed, so the final name does not show a
    // half-written key.
    auto written = write_file_beside(
        path, std::string_view(reinterpret_cast<const char*>(fresh->data()), fresh->size()));
    cipher::Key key = *fresh;
    cipher::wipe(fresh->data(), fresh->size());
    if (!written) return std::move(written).error();
    auto placed = rename_no_replace(*written, path);
    if (!placed) {
        std::error_code ec;
        fs::remove(*written, ec);
        // Example: processes A and B both find no file and A places its key first. B gets
        // `EEXIST`, deletes its own file and uses A's key; data sealed under B's discarded key
        // could not be opened later.
        if (placed.error().error_number != EEXIST) {
            return Failure{"key file " + path.string() + ": " + placed.error().text};
        }
        // Another process created it first: its key is the one.
        auto theirs = read_key_file(scope);
        if (!theirs) return std::move(theirs).error();
        if (!*theirs)
            return Failure{std::string(kProtectionKeyMissing) + " (" + path.string() + ")"};
        return **theirs;
    }
    return key;
}

std::string scope_info(const ProtectionScope& scope) {
    std::string info = "machine=";
    info += scope.machine_id;
    // The zero byte separates the id from the user id. It is pushed as a character because
    // appending the literal "\0" would add nothing.
    info.push_back('\0');
    info += "uid=" + std::to_string(scope.user_id);
    return info;
}

// Both directions must pass the same salt and scope, since a change in either gives a different
// key.
Result<cipher::Key> derive(const cipher::Key& key_file_key, std::string_view salt,
                           const ProtectionScope& scope) {
    std::string kdf_salt(kKdfSalt);
    kdf_salt += salt;
    return cipher::hkdf_sha256(key_file_key, kdf_salt, scope_info(scope));
}

}  // namespace

Result<ProtectionScope> current_protection_scope() {
    std::optional<std::string> machine_id = read_machine_id("/etc/machine-id");
    // Tried only when the first file gives no id. The id is bound into every derived key, so blobs
    // sealed under one id do not open under another.
    if (!machine_id) machine_id = read_machine_id("/var/lib/dbus/machine-id");
    if (!machine_id) {
        return Failure{
            "machine id unreadable: neither /etc/machine-id nor "
            "/var/lib/dbus/machine-id holds one"};
    }
    auto config = app_config_dir();
    if (!config) return std::move(config).error();
    return ProtectionScope{std::move(*machine_id), static_cast<std::uint32_t>(::getuid()),
                           std::move(*config)};
}

Result<std::string> protect_data(std::string_view data, const ProtectionScope& scope) {
    auto key_file_key = key_for_protection(scope);
    if (!key_file_key) return std::move(key_file_key).error();

    std::string header(kMagic);
    std::array<std::uint8_t, kSaltSize> salt{};
    if (auto filled = cipher::random_fill(salt); !filled) return std::move(filled).error();
    auto nonce = cipher::random_nonce();
    if (!nonce) return std::move(nonce).error();
    const std::string_view salt_text(reinterpret_cast<const char*>(salt.data()), salt.size());
    // At sealing time the header holds only magic and salt, and these 21 bytes are authenticated
    // with the data. The nonce is appended after sealing; adding it earlier would break
    // `unprotect_data`, which authenticates just the first 21 bytes.
    header += salt_text;

    auto key = derive(*key_file_key, salt_text, scope);
    // Wiped before the result is checked, so a failed derivation does not leave this copy behind.
    cipher::wipe(key_file_key->data(), key_file_key->size());
    if (!key) return std::move(key).error();
    auto sealed = cipher::aes256_gcm_seal(*key, *nonce, data, header);
    cipher::wipe(key->data(), key->size());
    if (!sealed) return std::move(sealed).error();

    header.append(reinterpret_cast<const char*>(nonce->data()), nonce->size());
    return header + *sealed;
}

Result<std::string> unprotect_data(std::string_view blob, const ProtectionScope& scope) {
    // The shortest valid blob is header plus tag, which is what empty data produces. The check
    // also keeps every `substr` and the tag subtraction below within bounds.
    if (blob.size() < kHeaderSize + cipher::kTagSize || !blob.starts_with(kMagic)) {
        return Failure{std::string(kProtectedDataMalformed)};
    }
    auto key_file_key = read_key_file(scope);
    if (!key_file_key) return std::move(key_file_key).error();
    // No key is created here: a new random one could not open a blob sealed under the lost one.
    if (!*key_file_key) {
        return Failure{std::string(kProtectionKeyMissing) + " (" + key_file(scope).string() + ")"};
    }
    const std::string_view salt = blob.substr(kMagic.size(), kSaltSize);
    cipher::Nonce nonce{};
    const std::string_view nonce_text = blob.substr(kMagic.size() + kSaltSize, cipher::kNonceSize);
    std::copy(nonce_text.begin(), nonce_text.end(), nonce.begin());

    auto key = derive(**key_file_key, salt, scope);
    cipher::wipe((*key_file_key)->data(), (*key_file_key)->size());
    if (!key) return std::move(key).error();
    const std::string_view body = blob.substr(kHeaderSize);
    // The tag is the last `kTagSize` bytes of the body, and everything before it is ciphertext.
    auto opened = cipher::aes256_gcm_open(
        *key, nonce, body.substr(0, body.size() - cipher::kTagSize),
        body.substr(body.size() - cipher::kTagSize), blob.substr(0, kMagic.size() + kSaltSize));
    cipher::wipe(key->data(), key->size());
    // A different key file, machine or user and an altered blob all show up as the same failed
    // open, so they share one message.
    if (!opened) return Failure{std::string(kProtectedDataForeign)};
    return opened;
}

}  // namespace tolvane::platform
