/*
 * Checks the two backup formats byte by byte: the machine-bound file, sealed with a key kept
 * elsewhere, and the portable archive, which carries its own key in front of a blob sealed in the
 * same way. The tests write files with the real writers, take them apart at fixed offsets and open
 * them again, then feed the readers damaged input built by hand and compare the exact refusal.
 * Recognition by the first bytes is tested apart from reading. The last group covers which
 * attachments are collected and where the size limits stop it.
 */
#include "safety/backup_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup_test_support.h"
#include "common/cipher.h"
#include "safety/snapshot.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using testing::key_of;
using testing::read_file;
using testing::u64_le;
using testing::write_file;

// The length is given because the header ends in a zero byte. Built from the literal alone, the
// view would stop at 15 characters and leave that byte unchecked.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// A file with its missing folders.
void put(const fs::path& path, std::string_view content) {
    // write_file is given a path whose folders must exist, so the parents are made first.
    fs::create_directories(path.parent_path());
    write_file(path, content);
}

// The private home keeps the writers' temporary files apart from those of other programs, so a
// test can demand that none are left. The other members are built from it in order: work first,
// then the database inside it.
class BackupFormat : public ::testing::Test {
  protected:
    testing::PrivateHome home;
    fs::path work = home.root() / "work";
    fs::path database = work / "workspace.db";
    MachineKey key = key_of(1);

    void SetUp() override {
        fs::create_directories(work);
        testing::make_sample_database(database);
    }

    // A portable file of any plaintext, as a writer would seal it.
    std::string portable_of(std::string_view magic, std::string_view plaintext) {
        // A fixed key, since these files are only read back. The result is the magic, the 32 bytes
        // of the key and the sealed blob, so with a magic of 7 bytes the blob starts at offset 39.
        // The plaintext is not checked, which lets tests seal a malformed archive whose decryption
        // still succeeds.
        const MachineKey archive_key = key_of(77);
        auto blob = encrypt_machine_bound(plaintext, archive_key);
        EXPECT_TRUE(blob);
        return std::string(magic) +
               std::string(reinterpret_cast<const char*>(archive_key.data()), 32) + *blob;
    }
};

TEST_F(BackupFormat, MachineBoundLayoutIsMagicNonceCiphertextTag) {
    const std::string plain = "a database's bytes";
    auto first = encrypt_machine_bound(plain, key);
    auto second = encrypt_machine_bound(plain, key);
    ASSERT_TRUE(first && second);
    // 34 is the fixed cost: 6 bytes of magic, 12 of nonce and 16 of tag. For this plaintext of 18
    // bytes the file has 52, with the ciphertext from 18 to 36 and the tag after it.
    EXPECT_EQ(first->size(), plain.size() + 34);
    EXPECT_TRUE(first->starts_with("TVENC1"));
    // Each call must draw a new nonce. AES-GCM loses its protection when one key and nonce pair
    // seals two different texts.
    EXPECT_NE(first->substr(6, 12), second->substr(6, 12));
    EXPECT_NE(*first, *second);

    // The parts where the layout puts them, opened by the bare cipher.
    cipher::Key k{};
    std::copy(key.begin(), key.end(), k.begin());
    cipher::Nonce nonce{};
    const std::string nonce_bytes = first->substr(6, 12);
    std::copy(nonce_bytes.begin(), nonce_bytes.end(), nonce.begin());
    // Opening the parts with the cipher directly pins the layout on its own. A round trip alone
    // would still pass if writer and reader changed their offsets together.
    auto opened = cipher::aes256_gcm_open(k, nonce, first->substr(18, plain.size()),
                                          first->substr(first->size() - 16));
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, plain);

    for (const auto& sealed : {*first, *second}) {
        auto back = decrypt_machine_bound(sealed, key);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(*back, plain);
    }
    auto empty = encrypt_machine_bound("", key);
    ASSERT_TRUE(empty);
    // An empty text is allowed and gives the smallest valid file, which is why 33 bytes are
    // refused below as no encrypted file at all.
    EXPECT_EQ(empty->size(), 34u);
    auto empty_back = decrypt_machine_bound(*empty, key);
    ASSERT_TRUE(empty_back);
    EXPECT_EQ(*empty_back, "");
}

TEST_F(BackupFormat, MachineBoundRefusals) {
    const std::string plain = "twelve bytes";
    auto sealed = encrypt_machine_bound(plain, key);
    ASSERT_TRUE(sealed);

    struct Case {
        std::string name;
        std::string bytes;
        MachineKey key;
        std::string_view message;
    };
    // The first four fail on length or magic and are refused before any decryption. The others
    // have the right start and enough bytes, so only the tag can reveal them. With one byte
    // missing or added, the last 16 bytes are no longer the real tag.
    std::vector<Case> cases = {
        {"33 bytes", sealed->substr(0, 33), key, kInvalidEncryptedFile},
        {"empty", "", key, kInvalidEncryptedFile},
        {"flipped magic", "XVENC1" + sealed->substr(6), key, kInvalidEncryptedFile},
        {"a portable archive", portable_of("TVPORT2", "TVA1"), key, kInvalidEncryptedFile},
        {"wrong key", *sealed, key_of(2), kDecryptFailed},
        {"one byte short", sealed->substr(0, sealed->size() - 1), key, kDecryptFailed},
        {"one byte more", *sealed + "x", key, kDecryptFailed},
    };
    // Starts after the magic, whose damage gives another message. The sealed text has 46 bytes, so
    // offsets 6 to 17 are the nonce, 18 to 29 the body and 30 to 45 the tag. With the lowest and
    // the highest bit of each byte this makes 80 cases, and not one may decrypt.
    for (std::size_t i = 6; i < sealed->size(); ++i) {
        for (unsigned char bit : {0x01, 0x80}) {
            std::string flipped = *sealed;
            flipped[i] = static_cast<char>(flipped[i] ^ bit);
            const std::string part = i < 18 ? "nonce" : i < 18 + plain.size() ? "body" : "tag";
            cases.push_back({part + " byte " + std::to_string(i), flipped, key, kDecryptFailed});
        }
    }
    for (const Case& c : cases) {
        auto result = decrypt_machine_bound(c.bytes, c.key);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
    }
}

TEST_F(BackupFormat, MachineBoundFilesReadDecryptAndRecognise) {
    const fs::path file = work / "export.tvb";
    // The writer starts from a database file, not from bytes, and works through a temporary
    // snapshot. The last check of this test makes sure that the snapshot is removed.
    ASSERT_TRUE(write_machine_bound_backup(database, file, key));
    const std::string bytes = read_file(file);
    EXPECT_TRUE(bytes.starts_with("TVENC1"));
    EXPECT_TRUE(is_machine_bound_file(file));
    EXPECT_FALSE(is_portable_archive_file(file));

    auto plain = read_machine_bound_file(file, key);
    ASSERT_TRUE(plain) << plain.error().message;
    EXPECT_TRUE(plain->starts_with(kSqliteHeader));
    EXPECT_TRUE(check_database_bytes(*plain));

    const fs::path out = work / "deep" / "er" / "plain.db";
    // The two missing folders are created on the way, unlike with write_machine_bound_backup,
    // whose target folder must exist.
    ASSERT_TRUE(decrypt_file_to(file, out, key));
    EXPECT_EQ(testing::note_count(out), 20);

    auto wrong = decrypt_file_to(file, work / "never.db", key_of(9));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, kDecryptFailed);
    // With a wrong key nothing is created at the target, so a caller never finds an empty or
    // half-written database there.
    EXPECT_FALSE(fs::exists(work / "never.db"));

    auto missing = read_machine_bound_file(work / "absent.tvb", key);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.starts_with("read encrypted db: No such file"))
        << missing.error().message;

    // The writer's snapshot is gone; nothing else stays in the temporary folder.
    EXPECT_TRUE(testing::private_temp_names().empty());
}

TEST_F(BackupFormat, MachineBoundWriterNeedsAnExistingFolderAndAnExistingDatabase) {
    // Only the folder is missing here, and the message names the write step. The second call has a
    // good folder and no database, and must not leave an empty backup behind.
    auto no_folder = write_machine_bound_backup(database, work / "missing" / "x.tvb", key);
    ASSERT_FALSE(no_folder);
    EXPECT_TRUE(no_folder.error().message.starts_with("write encrypted db: "))
        << no_folder.error().message;
    auto no_database = write_machine_bound_backup(work / "absent.db", work / "x.tvb", key);
    ASSERT_FALSE(no_database);
    EXPECT_TRUE(no_database.error().message.starts_with("Base de données introuvable"))
        << no_database.error().message;
    EXPECT_FALSE(fs::exists(work / "x.tvb"));
    EXPECT_TRUE(testing::private_temp_names().empty());
}

TEST_F(BackupFormat, PortableArchiveCarriesItsKeyTheDatabaseAndTheAttachments) {
    const fs::path data = home.root() / "data";
    // The tree holds each kind of entry: a nested file, an empty one that must be kept, a logo
    // with an extension, a logo name without a dot and a file outside attachments. The last two
    // must not be in the archive.
    put(data / "attachments" / "receipts" / "a.pdf", "pdf bytes");
    put(data / "attachments" / "b.txt", "");
    put(data / "store_logo.png", "png bytes");
    put(data / "store_logo", "no dot: left out");
    put(data / "notes.txt", "left out");
    const fs::path file = work / "made" / "here" / "backup.tvb";
    // Creates both missing folders of its target. It takes no key from the caller.
    ASSERT_TRUE(write_portable_archive(database, file, data));

    const std::string bytes = read_file(file);
    ASSERT_TRUE(bytes.starts_with("TVPORT2"));
    MachineKey archive_key{};
    // Bytes 7 to 38 are the archive's key. It must differ from the fixture's key, as a portable
    // file gives its own key to whoever holds it.
    std::copy(bytes.begin() + 7, bytes.begin() + 39, archive_key.begin());
    EXPECT_NE(archive_key, key);
    auto plain = decrypt_machine_bound(std::string_view(bytes).substr(39), archive_key);
    ASSERT_TRUE(plain) << plain.error().message;
    ASSERT_TRUE(plain->starts_with("TVA1"));

    auto archive = read_portable_archive(file);
    ASSERT_TRUE(archive) << archive.error().message;
    // The eight bytes after TVA1 are the length of the database, lowest byte first. The entries
    // begin right after that many bytes.
    EXPECT_EQ(plain->substr(4, 8), u64_le(archive->database.size()));
    EXPECT_TRUE(archive->database.starts_with(kSqliteHeader));
    EXPECT_TRUE(check_database_bytes(archive->database));
    // The order is part of the check: attachments sorted by name, so b.txt comes before
    // receipts/a.pdf, and the logo last.
    const std::vector<AttachmentEntry> expected = {
        {"attachments/b.txt", ""},
        {"attachments/receipts/a.pdf", "pdf bytes"},
        {"store_logo.png", "png bytes"},
    };
    EXPECT_EQ(archive->attachments, expected);
    // Rebuilding the plaintext from the parts must give the same bytes, which rules out padding or
    // extra data. Comparing inside EXPECT_TRUE keeps a failure from printing a whole database.
    EXPECT_TRUE(*plain == build_archive_plaintext(archive->database, expected));
    EXPECT_TRUE(is_portable_archive_file(file));
    EXPECT_FALSE(is_machine_bound_file(file));
    EXPECT_TRUE(testing::private_temp_names().empty());
}

TEST_F(BackupFormat, WithoutAnAttachmentsRootThePlaintextIsTheDatabaseAlone) {
    const fs::path first = work / "one.tvb", second = work / "two.tvb";
    ASSERT_TRUE(write_portable_archive(database, first, std::nullopt));
    ASSERT_TRUE(write_portable_archive(database, second, std::nullopt));
    const std::string a = read_file(first), b = read_file(second);
    // Each archive gets a key of its own, even for the same database written twice in a row.
    EXPECT_NE(a.substr(7, 32), b.substr(7, 32));
    for (const std::string& bytes : {a, b}) {
        MachineKey archive_key{};
        std::copy(bytes.begin() + 7, bytes.begin() + 39, archive_key.begin());
        auto plain = decrypt_machine_bound(std::string_view(bytes).substr(39), archive_key);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->size(), 12 + (plain->size() - 12));
        // The length field covers everything after the first 12 bytes, so no entry follows the
        // database.
        EXPECT_EQ(plain->substr(0, 12), "TVA1" + u64_le(plain->size() - 12));
        EXPECT_TRUE(plain->substr(12).starts_with(kSqliteHeader));
    }
    for (const fs::path& file : {first, second}) {
        auto archive = read_portable_archive(file);
        ASSERT_TRUE(archive) << archive.error().message;
        EXPECT_TRUE(archive->attachments.empty());
        EXPECT_TRUE(check_database_bytes(archive->database));
    }
}

TEST_F(BackupFormat, PortableReaderRefusals) {
    const std::string db = "database bytes";
    // A valid plaintext of 26 bytes: 4 for the tag, 8 for the length and 14 for the database.
    // Cases below append to it to break the entries, with the part before them still sound.
    const std::string good = "TVA1" + u64_le(db.size()) + db;
    const std::string sealed = portable_of("TVPORT2", good);
    std::string flipped_tag = sealed;
    flipped_tag.back() = static_cast<char>(flipped_tag.back() ^ 1);
    std::string flipped_key = sealed;
    // Offset 10 lies inside the key, which runs from 7 to 38. A damaged key looks just like a
    // damaged blob to the reader.
    flipped_key[10] = static_cast<char>(flipped_key[10] ^ 1);
    std::string flipped_body = sealed;
    // Offset 20 of the blob is the third byte of the ciphertext, as magic and nonce take its first
    // 18.
    flipped_body[39 + 20] = static_cast<char>(flipped_body[39 + 20] ^ 1);
    auto machine_bound = encrypt_machine_bound(good, key);
    ASSERT_TRUE(machine_bound);

    struct Case {
        std::string name;
        std::string file;
        std::string_view message;
    };
    // The cases follow the reader's order: outer magic and size, then the blob, then the tag and
    // the lengths inside. A length of 2^64-1 is there because adding the 12 bytes before it wraps
    // round to 11, which would pass a simple check against the end. A length has to be compared
    // with the bytes that remain. The bad second entry shows that one good entry does not save the
    // archive.
    const std::vector<Case> cases = {
        {"empty", "", kInvalidPortableFile},
        {"6 bytes", "TVPORT", kInvalidPortableFile},
        {"other magic", "TVPORT3" + sealed.substr(7), kInvalidPortableFile},
        {"machine-bound file", *machine_bound, kInvalidPortableFile},
        {"38 bytes", sealed.substr(0, 38), kInvalidPortableFile},
        {"blob of 33 bytes", sealed.substr(0, 39 + 33), kInvalidEncryptedFile},
        {"blob without magic", sealed.substr(0, 39) + "XXXXXX" + sealed.substr(45),
         kInvalidEncryptedFile},
        {"flipped tag", flipped_tag, kDecryptFailed},
        {"flipped key", flipped_key, kDecryptFailed},
        {"flipped body", flipped_body, kDecryptFailed},
        {"cut", sealed.substr(0, sealed.size() - 1), kDecryptFailed},
        {"no tag", portable_of("TVPORT2", "TVA"), kInvalidArchive},
        {"other tag", portable_of("TVPORT2", "TVA2" + u64_le(0)), kInvalidArchive},
        {"no length", portable_of("TVPORT2", "TVA1" + std::string(7, '\0')), kTruncatedArchive},
        {"D one past the end", portable_of("TVPORT2", "TVA1" + u64_le(db.size() + 1) + db),
         kTruncatedArchive},
        {"D of 2^64-1", portable_of("TVPORT2", "TVA1" + u64_le(~0ull) + db), kTruncatedArchive},
        {"entry without its name length", portable_of("TVPORT2", good + "\x01\0\0"),
         kTruncatedArchive},
        {"name past the end", portable_of("TVPORT2", good + u64_le(5) + "abcd"), kTruncatedArchive},
        {"name length 2^64-1", portable_of("TVPORT2", good + u64_le(~0ull) + "abcd"),
         kTruncatedArchive},
        {"no data length", portable_of("TVPORT2", good + u64_le(1) + "a" + "\0\0"),
         kTruncatedArchive},
        {"data past the end", portable_of("TVPORT2", good + u64_le(1) + "a" + u64_le(3) + "xy"),
         kTruncatedArchive},
        {"data length 2^64-1",
         portable_of("TVPORT2", good + u64_le(1) + "a" + u64_le(~0ull) + "xy"), kTruncatedArchive},
        {"name not UTF-8", portable_of("TVPORT2", good + u64_le(2) + "\xC3\x28" + u64_le(0)),
         kInvalidAttachmentName},
        {"bad second entry",
         portable_of("TVPORT2", good + u64_le(1) + "a" + u64_le(1) + "x" + u64_le(9)),
         kTruncatedArchive},
    };
    // The same path is overwritten for each case, so each one is read from disk the way a real
    // file would be.
    for (const Case& c : cases) {
        const fs::path file = work / "case.tvb";
        write_file(file, c.file);
        auto archive = read_portable_archive(file);
        ASSERT_FALSE(archive) << c.name;
        EXPECT_EQ(archive.error().message, c.message) << c.name;
    }

    auto missing = read_portable_archive(work / "absent.tvb");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.starts_with("read portable backup: "))
        << missing.error().message;
}

TEST_F(BackupFormat, PortableReaderTakesVersionOneAndEntriesOfAnyName) {
    const fs::path file = work / "v1.tvb";
    // Version one holds the database alone, without tag or length, so the whole plaintext is
    // returned. The text mentions TVA1 to show that the outer magic decides how it is read, not
    // the content. The reader does not check that the bytes are a database.
    write_file(file, portable_of("TVPORT1", "whatever the bytes, TVA1 or not"));
    auto v1 = read_portable_archive(file);
    ASSERT_TRUE(v1) << v1.error().message;
    EXPECT_EQ(v1->database, "whatever the bytes, TVA1 or not");
    EXPECT_TRUE(v1->attachments.empty());

    // Repeated names, an empty one and one that climbs with .. come back as stored and in order.
    // The reader asks only that names are UTF-8, so being returned here does not make a name fit
    // to use as a path.
    const std::vector<AttachmentEntry> entries = {
        {"same", "1"}, {"same", "2"}, {"", ""}, {"../up", "x"}, {"é/ü", std::string(3, '\0')}};
    write_file(file, portable_of("TVPORT2", build_archive_plaintext("db", entries)));
    auto v2 = read_portable_archive(file);
    ASSERT_TRUE(v2) << v2.error().message;
    EXPECT_EQ(v2->database, "db");
    EXPECT_EQ(v2->attachments, entries);
}

TEST_F(BackupFormat, RecognitionByTheFirstBytes) {
    struct Case {
        std::string name;
        std::string bytes;
        bool portable;
        bool machine_bound;
    };
    // The portable test looks at the 7 bytes of magic alone, while the machine-bound one also
    // wants 34 bytes. Recognised does not mean readable: a TVPORT2 file of 38 bytes is recognised
    // here, yet read_portable_archive refuses that size.
    const std::vector<Case> cases = {
        {"empty", "", false, false},
        {"TVPORT", "TVPORT", false, false},
        {"TVPORT1", "TVPORT1", true, false},
        {"TVPORT2 of 38 bytes", "TVPORT2" + std::string(31, 'x'), true, false},
        {"TVPORT9", "TVPORT9" + std::string(40, 'x'), false, false},
        {"TVENC1 of 33 bytes", "TVENC1" + std::string(27, 'x'), false, false},
        {"TVENC1 of 34 bytes", "TVENC1" + std::string(28, 'x'), false, true},
        {"TVENC2", "TVENC2" + std::string(40, 'x'), false, false},
        {"SQLite", std::string(kSqliteHeader) + std::string(100, '\0'), false, false},
    };
    for (const Case& c : cases) {
        const fs::path file = work / "probe";
        write_file(file, c.bytes);
        EXPECT_EQ(is_portable_archive_file(file), c.portable) << c.name;
        EXPECT_EQ(is_machine_bound_file(file), c.machine_bound) << c.name;
    }
    EXPECT_FALSE(is_portable_archive_file(work / "absent"));
    EXPECT_FALSE(is_machine_bound_file(work / "absent"));
    // A folder and a missing file answer false and do not throw, so callers can ask before
    // checking what the path is.
    EXPECT_FALSE(is_portable_archive_file(work));
    EXPECT_FALSE(is_machine_bound_file(work));
}

// Calls collect_attachment_files directly, without an archive around it. It adds to the list and
// the running total that the caller passes in, which lets a test start from a total near the limit
// without creating that much data.
class AttachmentCollection : public ::testing::Test {
  protected:
    testing::TempDir tmp;
    fs::path root = tmp / "data";
    fs::path attachments = root / "attachments";

    // A file of `size` bytes that takes no room (its bytes read as zeros).
    fs::path sized(const fs::path& path, std::uintmax_t size) {
        fs::create_directories(path.parent_path());
        write_file(path, "");
        // Growing an empty file this way leaves a hole on file systems that support it, so sizes
        // of many megabytes cost little time or space.
        fs::resize_file(path, size);
        return path;
    }
};

TEST_F(AttachmentCollection, AFileAboveThirtyTwoMebibytesIsLeftOutWithAWarning) {
    // Exactly at the limit is still taken, one byte more is not. The file left out does not count
    // in the total either.
    sized(attachments / "a-limit.bin", kAttachmentFileLimit);
    const fs::path big = sized(attachments / "b-over.bin", kAttachmentFileLimit + 1);
    testing::LogCapture log("app_lib::db_backup");
    std::vector<AttachmentEntry> entries;
    std::uint64_t total = 0;
    collect_attachment_files(root, attachments, entries, total);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "attachments/a-limit.bin");
    EXPECT_EQ(entries[0].data.size(), kAttachmentFileLimit);
    EXPECT_EQ(total, kAttachmentFileLimit);
    EXPECT_EQ(log.text(),
              "warning Pièce jointe ignorée (trop volumineuse) : " + big.string() + "\n");
}

TEST_F(AttachmentCollection, TheTotalLimitEndsTheFolderButNotItsSiblings) {
    // These 4 MiB are the first file of folder a, and reaching the limit there ends that folder.
    // The small text file after it would still fit but is skipped. The result depends on visiting
    // files in name order.
    sized(attachments / "a" / "1-big.bin", 4 * 1024 * 1024);
    write_file(attachments / "a" / "2-after.txt", "never visited");
    sized(attachments / "b" / "small.bin", 1024 * 1024);
    testing::LogCapture log("app_lib::db_backup");
    std::vector<AttachmentEntry> entries;
    // Starts at 510 MiB: 4 more would make 514, which is too much, while the 1 MiB of folder b
    // gives 511 and is taken. The refused file adds nothing to the total, or b would fail too.
    std::uint64_t total = 510ull * 1024 * 1024;
    collect_attachment_files(root, attachments, entries, total);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "attachments/b/small.bin");
    EXPECT_EQ(total, 511ull * 1024 * 1024);
    EXPECT_EQ(log.text(),
              "error Volume de pièces jointes dépassé — sauvegarde partielle des pièces jointes\n");
}

TEST_F(AttachmentCollection, LinksAreNeitherFollowedNorTaken) {
    write_file(tmp / "outside.txt", "not the shop's");
    fs::create_directories(attachments / "real");
    write_file(attachments / "real" / "kept.txt", "kept");
    // Three kinds of link: to a file outside, to a folder above the data, and to a parent of the
    // link itself. Following the last one would never end, and following the second would bring in
    // outside.txt by another way.
    fs::create_symlink(tmp / "outside.txt", attachments / "file-link");
    fs::create_symlink(tmp.path(), attachments / "folder-link");
    fs::create_symlink(attachments, attachments / "real" / "loop");
    std::vector<AttachmentEntry> entries;
    std::uint64_t total = 0;
    collect_attachment_files(root, attachments, entries, total);
    const std::vector<AttachmentEntry> expected = {{"attachments/real/kept.txt", "kept"}};
    EXPECT_EQ(entries, expected);
    // Only the 4 bytes of "kept" are counted.
    EXPECT_EQ(total, 4u);
}

TEST_F(AttachmentCollection, AnUnlistableFolderGivesNothing) {
    std::vector<AttachmentEntry> entries;
    std::uint64_t total = 0;
    // The function returns no error, so a missing folder leaves the list and the total as they
    // were. An archive can thus be made for a shop that has no attachments folder.
    collect_attachment_files(root, root / "missing", entries, total);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(total, 0u);
}

TEST_F(BackupFormat, ALargeLogoHasNoPerFileLimit) {
    const fs::path data = home.root() / "data";
    fs::create_directories(data);
    write_file(data / "store_logo.png", "");
    // 40 MiB is above the 32 MiB allowed for one attachment, yet the logo is archived and read
    // back at full size. The data folder has no attachments folder here, and the export must
    // succeed all the same.
    fs::resize_file(data / "store_logo.png", 40ull * 1024 * 1024);
    const fs::path file = work / "logo.tvb";
    ASSERT_TRUE(write_portable_archive(database, file, data));
    auto archive = read_portable_archive(file);
    ASSERT_TRUE(archive) << archive.error().message;
    ASSERT_EQ(archive->attachments.size(), 1u);
    EXPECT_EQ(archive->attachments[0].name, "store_logo.png");
    EXPECT_EQ(archive->attachments[0].data.size(), 40ull * 1024 * 1024);
}

}  // namespace
}  // namespace tolvane::safety
