#pragma once

// The two backup file formats, told apart by their first bytes.
//
// Machine-bound file, for a plaintext of n bytes (n + 34 bytes in all):
//   "TVENC1" | 12-byte nonce | n bytes of AES-256-GCM ciphertext | 16-byte tag
// (256-bit key, no associated data; a fresh random nonce for every file).
//
// Portable archive: "TVPORT2" (written; "TVPORT1" is read too) | 32-byte
// archive key | a machine-bound blob under that key. The archive key is
// drawn afresh for every archive and is never the machine key. A version 2
// plaintext is "TVA1" | D (u64 LE) | D bytes of a SQLite database | zero or
// more attachment entries up to its end, each N (u64 LE) | N bytes of a
// UTF-8 name relative to the data folder with "/" as separator | L (u64 LE)
// | L bytes of data. A version 1 plaintext is the database bytes alone.
//
// Any other file is taken for a plain SQLite database by the verification
// and extraction (safety/snapshot.h).
//
// Every length read from an archive is checked against what remains,
// overflow included, before anything is copied or allocated. Whole files
// are held in memory; an attachment file above 32 MiB is left out and an
// archive's attachments stop at 512 MiB. The writers start from a
// snapshot of the database, always removed before they return, and write
// their destination beside it first and rename it into place, so that a
// failed write never leaves a partial backup; they do not verify what they
// wrote (the callers run verify_backup_file).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "safety/machine_key.h"

namespace tolvane::safety {

inline constexpr std::string_view kMachineBoundMagic = "TVENC1";
inline constexpr std::string_view kPortableMagicV1 = "TVPORT1";
inline constexpr std::string_view kPortableMagicV2 = "TVPORT2";
inline constexpr std::string_view kArchiveTag = "TVA1";
// The magic, the nonce and the tag around the ciphertext.
inline constexpr std::size_t kMachineBoundOverhead = 34;
// The magic and the archive key before the machine-bound blob.
inline constexpr std::size_t kPortableHeaderSize = 39;
inline constexpr std::uint64_t kAttachmentFileLimit = 33'554'432;
inline constexpr std::uint64_t kAttachmentTotalLimit = 536'870'912;

inline constexpr std::string_view kInvalidEncryptedFile = "invalid encrypted database file";
inline constexpr std::string_view kDecryptFailed = "decrypt failed (wrong PC or corrupted file)";
inline constexpr std::string_view kInvalidPortableFile = "invalid portable backup file";
inline constexpr std::string_view kInvalidArchive = "archive de sauvegarde invalide";
inline constexpr std::string_view kTruncatedArchive = "archive tronquée";
inline constexpr std::string_view kInvalidAttachmentName = "nom de pièce jointe invalide";

// An attachment of a portable archive, in archive order; names stay
// exactly as stored (the path rules apply when they are written back).
struct AttachmentEntry {
    std::string name;
    std::string data;
    bool operator==(const AttachmentEntry&) const = default;
};

struct PortableArchive {
    std::string database;
    std::vector<AttachmentEntry> attachments;
};

// "TVENC1" + fresh nonce + ciphertext + tag; "encrypt db: {}" when the
// cipher fails.
Result<std::string> encrypt_machine_bound(std::string_view plaintext, const MachineKey& key);

// The plaintext; "invalid encrypted database file" (shorter than 34 bytes
// or another magic), "decrypt failed (wrong PC or corrupted file)".
Result<std::string> decrypt_machine_bound(std::string_view bytes, const MachineKey& key);

// The file read whole ("read encrypted db: {}"), then decrypt_machine_bound.
Result<std::string> read_machine_bound_file(const std::filesystem::path& path,
                                            const MachineKey& key);

// read_machine_bound_file, then the plaintext written as `destination`
// (its parent folders created: "create_dir: {}"; "write decrypted db: {}").
Status<> decrypt_file_to(const std::filesystem::path& source,
                         const std::filesystem::path& destination, const MachineKey& key);

// A snapshot of `database` encrypted with the machine key into
// `destination`, whose folder must exist. Failures: the snapshot's text,
// "read db for encrypt: {}", "encrypt db: {}", "write encrypted db: {}".
Status<> write_machine_bound_backup(const std::filesystem::path& database,
                                    const std::filesystem::path& destination,
                                    const MachineKey& key);

// A portable archive (version 2) of a snapshot of `database` and, with an
// attachments root, the files of its "attachments" folder and its
// "store_logo.*" files. Failures: the snapshot's text, "read db for
// portable export: {}", "encrypt db: {}", "create backup folder: {}",
// "write portable backup: {}".
Status<> write_portable_archive(const std::filesystem::path& database,
                                const std::filesystem::path& destination,
                                const std::optional<std::filesystem::path>& attachments_root);

// The plaintext of a version 2 archive.
std::string build_archive_plaintext(std::string_view database,
                                    const std::vector<AttachmentEntry>& attachments);

// The database and the attachments of a portable archive. Failures, the
// first one ending the read: "read portable backup: {}", "invalid portable
// backup file", the machine-bound texts, "archive de sauvegarde invalide",
// "archive tronquée", "nom de pièce jointe invalide".
Result<PortableArchive> read_portable_archive(const std::filesystem::path& path);

// Whether the file's first 7 bytes are a portable magic (false on any failure).
bool is_portable_archive_file(const std::filesystem::path& path);

// Whether the file is at least 34 bytes long and begins with "TVENC1".
bool is_machine_bound_file(const std::filesystem::path& path);

// Appends the files under `folder` (walked depth first, each folder's
// entries in name order; links are skipped, never followed) as entries
// named relative to `root`, adding their sizes to `total`. A file above
// 32 MiB is left out with a warning; a file that would bring the total
// above 512 MiB ends the walk of its folder with an error log (the folders
// above go on); an unreadable file is left out with a warning. Never fails.
void collect_attachment_files(const std::filesystem::path& root,
                              const std::filesystem::path& folder,
                              std::vector<AttachmentEntry>& entries, std::uint64_t& total);

// Removes the file, then its "-wal", "-shm" and "-journal" files; every
// failure ignored.
void remove_file_and_sidecars(const std::filesystem::path& path);

}  // namespace tolvane::safety
