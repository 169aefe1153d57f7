/*
 * Follows a workspace database into a backup and back: a copy in the private temporary folder, a
 * check that it is sound, the verification and extraction of portable, machine-bound and plain
 * backups, and the return of attachments to the data folder. The fixture supplies a private home,
 * a sample database and a fixed key. A successful snapshot or extraction belongs to its caller,
 * who has to remove it, while a failed one must clean up after itself; several tests therefore end
 * by checking that the private temporary folder is empty. One test runs against a real workspace
 * with a second thread writing to it.
 */
#include "safety/snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backup_test_support.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using testing::key_of;
using testing::read_file;
using testing::write_file;

void put_file(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    write_file(path, content);
}

// The members depend on each other in the order they are declared: work lies under home and
// database under work. The sample database holds 20 notes, the number later counted in snapshots
// and extracted copies.
class Snapshots : public ::testing::Test {
  protected:
    testing::PrivateHome home;
    fs::path work = home.root() / "work";
    fs::path database = work / "workspace.db";
    MachineKey key = key_of(3);

    void SetUp() override {
        fs::create_directories(work);
        testing::make_sample_database(database);
    }
};

// The three names must be requested in this order and with nothing between them. The first number
// is read from its name rather than assumed, since earlier calls in the same process may have
// moved the counter; the others must be that number plus 1 and plus 2, whatever their prefix.
TEST_F(Snapshots, TemporaryNamesShareOneCounterAcrossPrefixes) {
    auto a = next_temp_name(kSnapshotPrefix);
    auto b = next_temp_name(kVerifyPrefix);
    auto c = restore_temp_path();
    ASSERT_TRUE(a && b && c);
    const std::string pid = std::to_string(::getpid());
    const std::string a_name = a->filename();
    const std::string prefix = "tolvane-snapshot-" + pid + "-";
    ASSERT_TRUE(a_name.starts_with(prefix)) << a_name;
    const std::uint64_t n = std::stoull(a_name.substr(prefix.size()));
    EXPECT_EQ(b->filename(), "tolvane-verify-" + pid + "-" + std::to_string(n + 1));
    EXPECT_EQ(c->filename(), "tolvane-restore-" + pid + "-" + std::to_string(n + 2));
    auto dir = platform::private_temp_dir();
    ASSERT_TRUE(dir);
    EXPECT_EQ(a->parent_path(), *dir);
}

TEST_F(Snapshots, ASnapshotIsASoundPrivateCopyOwnedByTheCaller) {
    auto snapshot = snapshot_database(database);
    ASSERT_TRUE(snapshot) << snapshot.error().message;
    // Masked down to the permission bits and compared for equality, so any access for group or
    // others fails the test, and not just a missing owner bit.
    EXPECT_EQ(fs::status(*snapshot).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testing::note_count(*snapshot), 20);
    EXPECT_TRUE(check_database_file(*snapshot));
    // The snapshot is the caller's to delete, along with any file SQLite left beside it. Nothing
    // else may remain from making it.
    remove_file_and_sidecars(*snapshot);
    EXPECT_TRUE(testing::private_temp_names().empty());

    auto missing = snapshot_database(work / "absent.db");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.starts_with("Base de données introuvable"));
    // A source that doesn't exist is an error, and must not leave an empty temporary file behind.
    EXPECT_TRUE(testing::private_temp_names().empty());
}

// The real migration's workspace, written by another connection between
// the snapshot's steps: the snapshot still passes its check.
TEST(SnapshotOfAWorkspace, AWorkspaceWrittenMeanwhileStillGivesASoundSnapshot) {
    // Declared before the workspace, so the runtime folder outlives it. The filler below is 3000
    // rows of 2000 hex characters, about 6 MB. With pages of 4096 bytes, two rows fit on a page,
    // which gives about 1500 pages or three steps of 500.
    testing::TempDir run;
    testing::Workspace workspace({{"XDG_RUNTIME_DIR", run.path().string()}});
    // Enough pages for several steps of 500.
    workspace.exec(
        "CREATE TABLE filler (id INTEGER PRIMARY KEY, body TEXT);"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
        "INSERT INTO filler (body) SELECT hex(randomblob(1000)) FROM k;");

    std::mutex mutex;
    std::condition_variable changed;
    int writes = 0;
    // Read by the writer's loop without holding the mutex, hence atomic. The counter above is only
    // touched under the lock.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        db::Connection other = workspace.open();
        while (!done.load()) {
            testing::exec_sql(other, "INSERT INTO filler (body) VALUES (hex(randomblob(500)))");
            std::lock_guard lock(mutex);
            // The limit of 200 makes the writer stop by itself, so even a copy that has to start
            // over after a write gets to finish. Leaving here skips the notification, which does
            // no harm: the first write has already sent one.
            if (++writes >= 200) break;
            changed.notify_all();
        }
    });
    {
        std::unique_lock lock(mutex);
        // Holds the snapshot back until one row is committed, so that the writer is active when
        // copying starts. The predicate also covers a notification sent before the wait began.
        changed.wait(lock, [&] { return writes > 0; });
    }
    auto snapshot = snapshot_database(workspace.database_path());
    // Set and joined before the assertions, since an early return with the thread still joinable
    // would end the process.
    done = true;
    writer.join();
    ASSERT_TRUE(snapshot) << snapshot.error().message;
    auto copy = db::open_existing_database_file(*snapshot);
    ASSERT_TRUE(copy);
    // 3000 filler rows plus the one known to be committed before the snapshot. How many later rows
    // got in depends on timing, so only the minimum is fixed.
    EXPECT_GE(testing::query_int(*copy, "SELECT count(*) FROM filler"), 3001);
    EXPECT_EQ(testing::query_text(*copy, "PRAGMA integrity_check"), "ok");
    remove_file_and_sidecars(*snapshot);
}

// Only the case of the letters is ignored. The answer must otherwise match in full, so a trailing
// space, a longer word or an empty answer counts as damage.
TEST(IntegrityAnswer, OkInAnyCaseIsSound) {
    EXPECT_TRUE(integrity_answer_is_ok("ok"));
    EXPECT_TRUE(integrity_answer_is_ok("OK"));
    EXPECT_TRUE(integrity_answer_is_ok("Ok"));
    EXPECT_FALSE(integrity_answer_is_ok("ok "));
    EXPECT_FALSE(integrity_answer_is_ok("okay"));
    EXPECT_FALSE(integrity_answer_is_ok(""));
}

// Goes through the ways a file can fail the check, each with its own message: a valid database
// without a table, bytes that are no database, an index that doesn't match its table, and no file
// at all.
TEST_F(Snapshots, CheckRefusesAnEmptyDatabaseGarbageAndAnInconsistentIndex) {
    const fs::path empty = work / "empty.db";
    {
        // The inner block closes the connection before the file is checked.
        auto created = db::create_database_file(empty);
        ASSERT_TRUE(created);
    }
    auto no_table = check_database_file(empty);
    ASSERT_FALSE(no_table);
    EXPECT_EQ(no_table.error().message, "invalid sqlite file: Query returned no rows");

    const fs::path garbage = work / "garbage.db";
    // 4096 bytes without the header that SQLite expects at the start of a database file.
    write_file(garbage, std::string(4096, 'x'));
    auto not_db = check_database_file(garbage);
    ASSERT_FALSE(not_db);
    EXPECT_EQ(not_db.error().message, "invalid sqlite file: file is not a database");

    // The index said to cover another column than it does.
    {
        auto connection = db::open_existing_database_file(database);
        ASSERT_TRUE(connection);
        // Changes only the stored definition of the index, not its entries. They still hold the
        // values of the old column, so the integrity check finds that they disagree with the
        // table, although the file opens normally.
        testing::exec_sql(*connection,
                          "PRAGMA writable_schema = ON;"
                          "UPDATE sqlite_master SET sql = 'CREATE INDEX notes_n ON notes(body)' "
                          "WHERE name = 'notes_n';");
    }
    auto broken = check_database_file(database);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.starts_with("sauvegarde incoherente: "))
        << broken.error().message;
    // The integrity check can report several lines; the message must stay on one.
    EXPECT_EQ(broken.error().message.find('\n'), std::string::npos);

    auto absent = check_database_file(work / "absent.db");
    ASSERT_FALSE(absent);
    EXPECT_TRUE(absent.error().message.starts_with("Base de données introuvable"));

    // A snapshot of the broken file is refused and removed.
    auto snapshot = snapshot_database(database);
    ASSERT_FALSE(snapshot);
    // The snapshot's error wraps the one from the check, so both prefixes appear in turn. This
    // shows that the copy goes through the same check before it is handed over.
    EXPECT_TRUE(
        snapshot.error().message.starts_with("instantane incoherent: sauvegarde incoherente: "))
        << snapshot.error().message;
    EXPECT_TRUE(testing::private_temp_names().empty());
}

TEST_F(Snapshots, VerificationOfEveryKindOfBackup) {
    const fs::path portable = work / "p.tvb", bound = work / "m.tvb";
    ASSERT_TRUE(write_portable_archive(database, portable, std::nullopt));
    ASSERT_TRUE(write_machine_bound_backup(database, bound, key));
    const fs::path short_enc = work / "short.tvb";
    // Starts like an encrypted backup but is only 33 bytes long. It is then treated as a plain
    // database, so the error is about SQLite and not about decryption, even though a key is given.
    write_file(short_enc, "TVENC1" + std::string(27, 'x'));
    const fs::path cut = work / "cut.tvb";
    const std::string portable_bytes = read_file(portable);
    // Losing a single byte at the end must make the whole archive fail, with the same message as a
    // wrong key.
    write_file(cut, portable_bytes.substr(0, portable_bytes.size() - 1));

    struct Case {
        std::string name;
        fs::path file;
        // Only a machine-bound backup needs it. A portable one verifies with no key, and also with
        // a key that has nothing to do with it.
        std::optional<MachineKey> key;
        std::optional<std::string> message;  // none: sound
    };
    const std::vector<Case> cases = {
        {"portable", portable, std::nullopt, std::nullopt},
        {"portable with a key", portable, key_of(8), std::nullopt},
        {"machine-bound", bound, key, std::nullopt},
        {"plain", database, std::nullopt, std::nullopt},
        {"missing", work / "absent.tvb", key, std::string(kBackupNotFound)},
        {"machine-bound without key", bound, std::nullopt,
         std::string(kMachineBoundWithoutKeyVerify)},
        {"machine-bound, other key", bound, key_of(4), std::string(kDecryptFailed)},
        {"cut portable", cut, std::nullopt, std::string(kDecryptFailed)},
        {"short TVENC1 taken as plain", short_enc, key,
         "invalid sqlite file: file is not a database"},
    };
    for (const Case& c : cases) {
        auto verified = verify_backup_file(c.file, c.key);
        if (!c.message) {
            EXPECT_TRUE(verified) << c.name << ": " << verified.error().message;
        } else {
            ASSERT_FALSE(verified) << c.name;
            EXPECT_EQ(verified.error().message, *c.message) << c.name;
        }
    }
    // Checked after all the cases, so neither a sound backup nor a refused one may leave its
    // decrypted copy behind.
    EXPECT_TRUE(testing::private_temp_names().empty());
}

TEST_F(Snapshots, ExtractionGivesAPlainDatabaseAndDiscardKeepsTheSource) {
    const fs::path portable = work / "p.tvb", bound = work / "m.tvb";
    ASSERT_TRUE(write_portable_archive(database, portable, std::nullopt));
    ASSERT_TRUE(write_machine_bound_backup(database, bound, key));

    auto plain = extract_backup(database, std::nullopt);
    ASSERT_TRUE(plain);
    // A plain database isn't copied: the path that comes back is the source itself. Whoever
    // discards the result must therefore pass the source too, or the original would be deleted.
    EXPECT_EQ(*plain, database);
    // The same file spelled with an extra "." in its path, so comparing the two paths as text
    // wouldn't be enough to protect it.
    discard_extracted_copy(*plain, work / "." / "workspace.db");
    EXPECT_TRUE(fs::exists(database));

    auto absent = extract_backup(work / "absent.tvb", key);
    // A missing file is no error at this stage. The path comes back unchanged, and it is left to
    // the next step to find that nothing is there.
    ASSERT_TRUE(absent);
    EXPECT_EQ(*absent, work / "absent.tvb");

    for (const auto& [file, k] : std::vector<std::pair<fs::path, std::optional<MachineKey>>>{
             {portable, std::nullopt}, {bound, key}}) {
        auto extracted = extract_backup(file, k);
        ASSERT_TRUE(extracted) << extracted.error().message;
        EXPECT_TRUE(extracted->filename().string().starts_with("tolvane-restore-"));
        EXPECT_EQ(testing::note_count(*extracted), 20);
        // Placed by hand to show that discarding removes the files beside the copy as well as the
        // copy.
        write_file(fs::path(extracted->native() + "-journal"), "");
        discard_extracted_copy(*extracted, file);
        EXPECT_FALSE(fs::exists(*extracted));
        EXPECT_FALSE(fs::exists(fs::path(extracted->native() + "-journal")));
        EXPECT_TRUE(fs::exists(file));
    }
    auto no_key = extract_backup(bound, std::nullopt);
    ASSERT_FALSE(no_key);
    EXPECT_EQ(no_key.error().message, kMachineBoundWithoutKeyExtract);
    auto wrong = extract_backup(bound, key_of(5));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message, kDecryptFailed);
    EXPECT_TRUE(testing::private_temp_names().empty());
}

// Seven paths are refused: absolute, with a backslash, with a parent step, with a drive letter,
// with two dots even inside a name, empty, or with a line break. The other four are written.
TEST_F(Snapshots, AttachmentsAreWrittenBackInsideTheDataFolderOnly) {
    const fs::path data = home.root() / "data";
    put_file(data / "attachments" / "same.pdf", "same");
    put_file(data / "attachments" / "changed.pdf", "old content");
    testing::LogCapture log("app_lib::db_backup");
    const std::vector<AttachmentEntry> entries = {
        {"/etc/x", "a"},
        {"\\x", "a"},
        {"attachments/../x", "a"},
        {"C:/x", "a"},
        {"attachments/a..b.pdf", "a"},
        {"", "a"},
        {"attachments/new\nline", "a"},
        {"attachments/receipts/a.pdf", "receipt"},
        {"attachments/same.pdf", "same"},
        {"attachments/changed.pdf", "new content"},
        {"store_logo.png", "logo"},
    };
    // Counts same.pdf too, though its content was already right: the number tells how many
    // attachments are in place, not how many changed.
    EXPECT_EQ(restore_attachments(data, entries), 4u);
    EXPECT_EQ(read_file(data / "attachments" / "receipts" / "a.pdf"), "receipt");
    EXPECT_EQ(read_file(data / "attachments" / "same.pdf"), "same");
    EXPECT_EQ(read_file(data / "attachments" / "changed.pdf"), "new content");
    EXPECT_EQ(read_file(data / "store_logo.png"), "logo");
    // Where a path that climbed out of the data folder would land. The next line covers
    // "attachments/../x", which stays inside the folder but leaves attachments.
    EXPECT_FALSE(fs::exists(home.root() / "x"));
    EXPECT_FALSE(fs::exists(data / "x"));

    // Only the differing file went to the trash, with its old content.
    std::vector<fs::path> trashed;
    for (const auto& entry : fs::directory_iterator(data / "corbeille"))
        trashed.push_back(entry.path());
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_TRUE(trashed[0].filename().string().ends_with(
        "-piece-jointe-remplacee-restauration-changed.pdf"))
        << trashed[0];
    EXPECT_EQ(read_file(trashed[0]), "old content");

    const std::string text = log.text();
    for (std::string_view refused :
         {"/etc/x", "\\x", "attachments/../x", "C:/x", "attachments/a..b.pdf"}) {
        // The line break at the end makes sure that the path is logged in full and on a line of
        // its own.
        EXPECT_NE(text.find("warning Pièce jointe au chemin refusé, ignorée : " +
                            std::string(refused) + "\n"),
                  std::string::npos)
            << refused;
    }
}

TEST_F(Snapshots, AnAttachmentThatCannotBeWrittenIsNotCounted) {
    const fs::path data = home.root() / "data";
    // A folder stands where the file should go, so the write can't succeed.
    fs::create_directories(data / "attachments" / "folder.pdf");
    testing::LogCapture log("app_lib::db_backup");
    EXPECT_EQ(restore_attachments(data, {{"attachments/folder.pdf", "x"}}), 0u);
    // Compared as a whole, so there is exactly one warning and nothing else in the log.
    EXPECT_EQ(log.text(), "warning Écriture de la pièce jointe échouée : " +
                              (data / "attachments" / "folder.pdf").string() + "\n");
    // The folder in the way must not be moved to the trash or deleted to make room.
    EXPECT_TRUE(fs::is_directory(data / "attachments" / "folder.pdf"));
}

TEST_F(Snapshots, SidecarsGoWithTheirFile) {
    const fs::path file = work / "x.db";
    // The empty suffix creates the main file itself, next to its three sidecars.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        write_file(fs::path(file.native() + suffix), "x");
    }
    remove_sidecar_files(file);
    EXPECT_TRUE(fs::exists(file));
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(fs::exists(fs::path(file.native() + suffix))) << suffix;
    }
    // By now the sidecars are already gone, so this also shows that their absence doesn't stop the
    // main file from being removed.
    remove_file_and_sidecars(file);
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace tolvane::safety
