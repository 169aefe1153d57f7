/*
 * Turns a database into two kinds of encrypted backup and reads them back. The machine-bound form
 * is a magic, a nonce and the sealed bytes under the caller's key. The portable form puts its own
 * magic and a fresh random key before a machine-bound body, whose plaintext holds the database and
 * the attachments, each behind its length. Writing takes a snapshot, collects the files for a
 * portable archive, builds the plaintext, seals it and replaces the destination; reading undoes
 * these steps and checks each length before using it. Both forms are built whole in memory.
 */
#include "safety/backup_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/cipher.h"
#include "common/log.h"
#include "common/utf8.h"
#include "platform/file_moves.h"
#include "platform/paths.h"
#include "safety/snapshot.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

const log::Logger& collect_log() {
    static const log::Logger logger = log::get("app_lib::db_backup");
    return logger;
}

// Least significant byte first, whatever the host's byte order: 258 is written as 02 01 and six
// zero bytes.
void append_u64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Starts at the last, most significant byte and shifts down to the first. The caller must have
// checked that eight bytes exist from `at`. The cast to unsigned char keeps bytes from 80 up from
// being sign-extended into the higher ones.
std::uint64_t read_u64(std::string_view bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

cipher::Key as_cipher_key(const MachineKey& key) {
    cipher::Key out{};
    // std::copy checks no sizes, so a MachineKey must not be longer than a cipher::Key.
    std::copy(key.begin(), key.end(), out.begin());
    return out;
}

// Exactly `count` bytes from the start of the file, or nothing.
std::optional<std::string> read_prefix(const fs::path& path, std::size_t count) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out(count, '\0');
    std::size_t done = 0;
    // One read may return fewer bytes than asked, so the loop goes on until `count` is reached. An
    // interrupted call is repeated; end of file and real errors both leave the loop, so that the
    // descriptor is closed before the short result is refused.
    while (done < count) {
        const ssize_t n = ::read(fd, out.data() + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != count) return std::nullopt;
    return out;
}

// Whether the text is well-formed UTF-8.
bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        if (decoded.scalar == utf8::kReplacement) {
            // U+FFFD itself is well-formed: EF BF BD.
            if (!(decoded.length == 3 && text.substr(i, 3) == "\xEF\xBF\xBD")) return false;
        }
        i += decoded.length;
    }
    return true;
}

// A name's bytes with each ill-formed sequence as U+FFFD.
std::string lossy_utf8(std::string_view text) {
    // read_portable_archive refuses an archive as soon as one attachment name is not UTF-8, so
    // names are made well-formed before they are stored.
    if (valid_utf8(text)) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        utf8::append(out, decoded.scalar);
        i += decoded.length;
    }
    return out;
}

// Writes `bytes` as `destination`: beside it first, then renamed over it.
Status<> write_whole(const fs::path& destination, std::string_view bytes) {
    return platform::write_file_replacing(destination, bytes);
}

// The snapshot's bytes, with the snapshot and its sidecars removed in
// every case.
Result<std::string> snapshot_bytes(const fs::path& database, std::string_view read_context) {
    auto snapshot = snapshot_database(database);
    if (!snapshot) return std::move(snapshot).error();
    auto bytes = platform::read_file_bytes(*snapshot);
    // Comes before the check of `bytes`, so that a failed read does not leave the snapshot on
    // disk.
    remove_file_and_sidecars(*snapshot);
    if (!bytes) return Failure{std::string(read_context) + bytes.error().message};
    return bytes;
}

// The logo files of the data folder root: "store_logo." and anything,
// each read whole and kept while the total stays within the limit.
void collect_logo_files(const fs::path& root, std::vector<AttachmentEntry>& entries,
                        std::uint64_t& total) {
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec) return;
    std::vector<fs::path> logos;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.starts_with("store_logo.")) logos.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same archive order for the same files and
    // decides which logos get the remaining room.
    std::sort(logos.begin(), logos.end());
    for (const fs::path& logo : logos) {
        auto bytes = platform::read_file_bytes(logo);
        if (!bytes) continue;
        // `total` already includes the attachments, so logos share what is left of the limit. One
        // that does not fit is passed over and a smaller one after it may still go in.
        if (total + bytes->size() > kAttachmentTotalLimit) continue;
        total += bytes->size();
        entries.push_back({lossy_utf8(logo.filename().string()), std::move(*bytes)});
    }
}

}  // namespace

Result<std::string> encrypt_machine_bound(std::string_view plaintext, const MachineKey& key) {
    // A new nonce for each call: GCM loses its protection when a nonce is used twice with the same
    // key.
    auto nonce = cipher::random_nonce();
    if (!nonce) return Failure{"encrypt db: " + nonce.error().message};
    const cipher::Key cipher_key = as_cipher_key(key);
    auto sealed = cipher::aes256_gcm_seal(cipher_key, *nonce, plaintext);
    if (!sealed) return Failure{"encrypt db: " + sealed.error().message};
    std::string out;
    out.reserve(kMachineBoundOverhead + plaintext.size());
    out += kMachineBoundMagic;
    out.append(reinterpret_cast<const char*>(nonce->data()), nonce->size());
    out += *sealed;
    return out;
}

Result<std::string> decrypt_machine_bound(std::string_view bytes, const MachineKey& key) {
    // The length test must cover magic, nonce and tag, because the ciphertext length below is
    // found by subtraction and would wrap around on a shorter input.
    if (bytes.size() < kMachineBoundOverhead || !bytes.starts_with(kMachineBoundMagic)) {
        return Failure{std::string(kInvalidEncryptedFile)};
    }
    cipher::Nonce nonce{};
    const std::string_view nonce_bytes =
        bytes.substr(kMachineBoundMagic.size(), cipher::kNonceSize);
    std::copy(nonce_bytes.begin(), nonce_bytes.end(), nonce.begin());
    const std::size_t body_start = kMachineBoundMagic.size() + cipher::kNonceSize;
    const std::string_view ciphertext =
        bytes.substr(body_start, bytes.size() - body_start - cipher::kTagSize);
    // The tag is the last part, so the sealed bytes that encrypt_machine_bound appends must end
    // with it.
    const std::string_view tag = bytes.substr(bytes.size() - cipher::kTagSize);
    auto plain = cipher::aes256_gcm_open(as_cipher_key(key), nonce, ciphertext, tag);
    // GCM verifies before it yields plaintext, and a wrong key looks the same as altered bytes,
    // hence one message for both.
    if (!plain) return Failure{std::string(kDecryptFailed)};
    return plain;
}

Result<std::string> read_machine_bound_file(const fs::path& path, const MachineKey& key) {
    auto bytes = platform::read_file_bytes(path);
    if (!bytes) return Failure{"read encrypted db: " + bytes.error().message};
    return decrypt_machine_bound(*bytes, key);
}

Status<> decrypt_file_to(const fs::path& source, const fs::path& destination,
                         const MachineKey& key) {
    // The source is decrypted whole before the destination is touched, so a wrong key or damaged
    // file leaves an existing destination as it was.
    auto plain = read_machine_bound_file(source, key);
    if (!plain) return std::move(plain).error();
    std::error_code ec;
    if (destination.has_parent_path()) fs::create_directories(destination.parent_path(), ec);
    // `ec` stays clear when there is no parent path, and a folder that already exists is not an
    // error.
    if (ec) return Failure{"create_dir: " + platform::os_error_text(ec.value())};
    if (auto written = write_whole(destination, *plain); !written) {
        return Failure{"write decrypted db: " + written.error().message};
    }
    return ok_status();
}

// Seals a snapshot of the database, not the live file. Unlike decrypt_file_to and
// write_portable_archive, it does not itself create the destination's folder.
Status<> write_machine_bound_backup(const fs::path& database, const fs::path& destination,
                                    const MachineKey& key) {
    auto plain = snapshot_bytes(database, "read db for encrypt: ");
    if (!plain) return std::move(plain).error();
    auto sealed = encrypt_machine_bound(*plain, key);
    if (!sealed) return std::move(sealed).error();
    if (auto written = write_whole(destination, *sealed); !written) {
        return Failure{"write encrypted db: " + written.error().message};
    }
    return ok_status();
}

// Lays out the tag, the database size and bytes, then for each attachment name size, name, data
// size and data. No entry count is stored: the list ends where the text ends, so nothing else may
// follow it. With a four-byte tag, a database of 100 bytes and one attachment "a.png" of 10 bytes
// take 4 + 8 + 100 + 16 + 5 + 10 = 143 bytes.
std::string build_archive_plaintext(std::string_view database,
                                    const std::vector<AttachmentEntry>& attachments) {
    std::size_t size = kArchiveTag.size() + 8 + database.size();
    for (const auto& entry : attachments) size += 16 + entry.name.size() + entry.data.size();
    std::string out;
    out.reserve(size);
    out += kArchiveTag;
    append_u64(out, database.size());
    out += database;
    for (const auto& entry : attachments) {
        append_u64(out, entry.name.size());
        out += entry.name;
        append_u64(out, entry.data.size());
        out += entry.data;
    }
    return out;
}

Status<> write_portable_archive(const fs::path& database, const fs::path& destination,
                                const std::optional<fs::path>& attachments_root) {
    auto snapshot = snapshot_bytes(database, "read db for portable export: ");
    if (!snapshot) return std::move(snapshot).error();

    std::vector<AttachmentEntry> entries;
    if (attachments_root) {
        // One running total for both collectors, so the limit holds for attachments and logos
        // together.
        std::uint64_t total = 0;
        const fs::path attachments = *attachments_root / "attachments";
        std::error_code ec;
        if (fs::is_directory(attachments, ec)) {
            // The root is passed beside the folder so that stored names keep the leading
            // "attachments/".
            collect_attachment_files(*attachments_root, attachments, entries, total);
        }
        // Runs even without an attachments folder, since logos lie in the root itself.
        collect_logo_files(*attachments_root, entries, total);
    }
    std::string plaintext = build_archive_plaintext(*snapshot, entries);
    snapshot->clear();
    entries.clear();

    // Each archive gets its own random key, written into its header below; that is why
    // read_portable_archive asks the caller for none.
    auto archive_key = cipher::random_key();
    if (!archive_key) return Failure{"encrypt db: " + archive_key.error().message};
    MachineKey key{};
    std::copy(archive_key->begin(), archive_key->end(), key.begin());
    auto sealed = encrypt_machine_bound(plaintext, key);
    if (!sealed) return std::move(sealed).error();
    plaintext.clear();

    std::string file;
    // Magic and key together must be exactly kPortableHeaderSize long, because the reader takes
    // everything after that offset as the sealed body.
    file.reserve(kPortableHeaderSize + sealed->size());
    file += kPortableMagicV2;
    file.append(reinterpret_cast<const char*>(key.data()), key.size());
    file += *sealed;
    sealed->clear();

    std::error_code ec;
    if (destination.has_parent_path()) fs::create_directories(destination.parent_path(), ec);
    if (ec) return Failure{"create backup folder: " + platform::os_error_text(ec.value())};
    if (auto written = write_whole(destination, file); !written) {
        return Failure{"write portable backup: " + written.error().message};
    }
    return ok_status();
}

Result<PortableArchive> read_portable_archive(const fs::path& path) {
    auto bytes = platform::read_file_bytes(path);
    if (!bytes) return Failure{"read portable backup: " + bytes.error().message};
    const std::string_view file = *bytes;
    if (file.size() < kPortableMagicV2.size()) return Failure{std::string(kInvalidPortableFile)};
    // A single slice is compared with both magics, so the two must have the same length.
    const std::string_view magic = file.substr(0, kPortableMagicV2.size());
    if (magic != kPortableMagicV2 && magic != kPortableMagicV1) {
        return Failure{std::string(kInvalidPortableFile)};
    }
    if (file.size() < kPortableHeaderSize) return Failure{std::string(kInvalidPortableFile)};
    MachineKey archive_key{};
    const std::string_view key_bytes = file.substr(kPortableMagicV2.size(), archive_key.size());
    std::copy(key_bytes.begin(), key_bytes.end(), archive_key.begin());
    // Worked out now because `magic` and `file` are views into `bytes`, which is cleared below;
    // neither may be used after that. The plaintext is a string of its own and stays valid.
    const bool version_one = magic == kPortableMagicV1;
    auto plain = decrypt_machine_bound(file.substr(kPortableHeaderSize), archive_key);
    if (!plain) return std::move(plain).error();
    bytes->clear();

    PortableArchive archive;
    // In version one the plaintext is the bare database, with no tag, sizes or attachments.
    if (version_one) {
        archive.database = std::move(*plain);
        return archive;
    }
    const std::string_view p = *plain;
    if (p.size() < kArchiveTag.size() || !p.starts_with(kArchiveTag)) {
        return Failure{std::string(kInvalidArchive)};
    }
    // 12 is a four-byte tag and the eight-byte database size; without this test read_u64 could run
    // past the end. The literal offsets 4 and 12 must change together with kArchiveTag.
    if (p.size() < 12) return Failure{std::string(kTruncatedArchive)};
    const std::uint64_t length = p.size();
    // Whether `count` more bytes are there from `at` (no overflow).
    const auto fits = [&](std::uint64_t at, std::uint64_t count) {
        // Subtracts instead of adding: with length 100, at 20 and a count of 2^64 - 10, the sum
        // would wrap to 10 and pass, whereas the count is plainly more than 80.
        return at <= length && count <= length - at;
    };
    const std::uint64_t database_size = read_u64(p, 4);
    if (!fits(12, database_size)) return Failure{std::string(kTruncatedArchive)};
    archive.database.assign(p.substr(12, database_size));
    std::uint64_t at = 12 + database_size;
    // For the 143-byte example of build_archive_plaintext, `at` starts at 112, then moves to 120,
    // 125, 133 and 143, where the loop ends. Even one leftover byte counts as the start of an
    // entry and makes the archive truncated.
    while (at < length) {
        if (!fits(at, 8)) return Failure{std::string(kTruncatedArchive)};
        const std::uint64_t name_size = read_u64(p, at);
        at += 8;
        if (!fits(at, name_size)) return Failure{std::string(kTruncatedArchive)};
        const std::string_view name = p.substr(at, name_size);
        if (!valid_utf8(name)) return Failure{std::string(kInvalidAttachmentName)};
        at += name_size;
        if (!fits(at, 8)) return Failure{std::string(kTruncatedArchive)};
        const std::uint64_t data_size = read_u64(p, at);
        at += 8;
        if (!fits(at, data_size)) return Failure{std::string(kTruncatedArchive)};
        archive.attachments.push_back({std::string(name), std::string(p.substr(at, data_size))});
        at += data_size;
    }
    return archive;
}

bool is_portable_archive_file(const fs::path& path) {
    // Looks at the magic alone, so a true answer does not mean that the archive can be decrypted;
    // a file too short for the magic gives false.
    auto prefix = read_prefix(path, kPortableMagicV2.size());
    return prefix && (*prefix == kPortableMagicV1 || *prefix == kPortableMagicV2);
}

bool is_machine_bound_file(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // The same two tests that decrypt_machine_bound begins with, made here without reading the
    // whole file.
    if (info.st_size < static_cast<off_t>(kMachineBoundOverhead)) return false;
    auto prefix = read_prefix(path, kMachineBoundMagic.size());
    return prefix && *prefix == kMachineBoundMagic;
}

// Walks the folder depth first and adds to the caller's `entries` and `total`, which all levels of
// the recursion share. Unreadable folders and files are left out rather than failing the backup.
void collect_attachment_files(const fs::path& root, const fs::path& folder,
                              std::vector<AttachmentEntry>& entries, std::uint64_t& total) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    std::vector<fs::directory_entry> listed;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        listed.push_back(*it);
    }
    // Name order, so that one folder gives the same archive every time.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    for (const fs::directory_entry& entry : listed) {
        const fs::path& path = entry.path();
        // A link is never followed: it could lead out of the data folder
        // or back into the folder being walked.
        if (entry.is_symlink(ec)) continue;
        if (entry.is_directory(ec)) {
            collect_attachment_files(root, path, entries, total);
            continue;
        }
        // Pipes, sockets and devices are left out; opening a pipe without a writer would block.
        if (!entry.is_regular_file(ec)) continue;
        const std::uintmax_t size = entry.file_size(ec);
        if (ec) continue;
        if (size > kAttachmentFileLimit) {
            collect_log().warn("Pièce jointe ignorée (trop volumineuse) : {}", path.string());
            continue;
        }
        if (total + size > kAttachmentTotalLimit) {
            collect_log().error(
                "Volume de pièces jointes dépassé — sauvegarde partielle des pièces jointes");
            // Ends the walk of this folder only. A calling level goes on with its next entry, so
            // smaller files there may still be added, as may logos later; the refused file has not
            // raised `total`.
            return;
        }
        // Works on the path text alone: "data/attachments/a/b.pdf" relative to "data" is
        // "attachments/a/b.pdf". An empty result means no relative form exists, and a leading ".."
        // means a place outside the root.
        const fs::path relative = path.lexically_relative(root);
        if (relative.empty() || relative.native().starts_with("..")) continue;
        auto bytes = platform::read_file_bytes(path);
        if (!bytes) {
            collect_log().warn("Pièce jointe illisible, ignorée : {}", path.string());
            continue;
        }
        // Counted only after a successful read, so unreadable files use up none of the limit.
        total += size;
        entries.push_back({lossy_utf8(relative.generic_string()), std::move(*bytes)});
    }
}

void remove_file_and_sidecars(const fs::path& path) {
    std::error_code ec;
    // The error is dropped: a missing file is fine, and the sidecars must be removed even when
    // this removal fails.
    fs::remove(path, ec);
    remove_sidecar_files(path);
}

}  // namespace tolvane::safety
