// The backup commands: export, import and status with their texts, the
// external folder, and the imports that must be refused with nothing
// changed.

#include "safety/backup_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "backup_test_support.h"
#include "common/clock.h"
#include "safety/backup_config.h"
#include "safety/backup_format.h"
#include "safety/backup_writer.h"
#include "safety/snapshot.h"
#include "safety/vault.h"
#include "support/log_capture.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_file;
using testing::write_file;

// The station stands for one installation: the tests reach its data folder, database and backups
// folder through it, while the commands take only a file path and find the rest themselves. It
// must stay the first member, because out is built from its root. Nothing creates out here, so a
// test can tell from its absence that a command stopped early.
class BackupCommands : public ::testing::Test {
  protected:
    testing::BackupStation station;
    // The replaced probe reports 2^40 bytes free for any path, so the free space of the machine
    // running the tests cannot change a result. It lasts as long as the fixture object, that is
    // for one test.
    ScopedFreeSpaceProbe roomy{[](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); }};
    fs::path out = station.root() / "out";

    // Throws instead of asserting, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one. The exception still fails the test and carries the
    // message.
    MachineKey key() {
        auto k = database_key_get_or_create();
        if (!k) throw std::runtime_error(k.error().message);
        return *k;
    }
    // The values are pasted into the SQL text as they are, so a name or phone with a single quote
    // would break the statement.
    void add_customer(const std::string& name, const std::string& phone) {
        station.exec("INSERT INTO customers(name, phone) VALUES ('" + name + "', '" + phone + "')");
    }
    // Opens a new connection for each count. After an import has replaced the database, a
    // connection kept from before could still show the old state.
    std::int64_t customers() {
        auto connection = station.open();
        return testing::query_int(connection, "SELECT count(*) FROM customers");
    }
    // Filters by prefix, so exports or automatic backups in the same folder do not count. The
    // refusal tests need this list empty, the successful import needs exactly one name in it.
    std::vector<std::string> before_import_backups() {
        std::vector<std::string> found;
        for (const auto& name : names_in(station.backups()))
            if (name.starts_with("workspace-before-import-")) found.push_back(name);
        return found;
    }
};

// Only the last extension is replaced: x.tar.gz becomes x.tar.tvb. The comparison ignores case but
// keeps the spelling given, so copie.TVB stays as it is, while copie.tvbx counts as another
// extension and loses its x.
TEST(BackupExtension, keepsTvbInAnyCaseAndReplacesOrAddsIt) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"copie", "copie.tvb"},     {"copie.zip", "copie.tvb"},   {"copie.TVB", "copie.TVB"},
                 {"a/copie.tvb", "a/copie.tvb"}, {"copie.tvbx", "copie.tvb"}, {"x.tar.gz", "x.tar.tvb"}};
    for (const auto& c : cases) EXPECT_EQ(ensure_backup_extension(c.in), fs::path(c.out)) << c.in;
}

TEST_F(BackupCommands, blankOrControlPathsAreRefusedBeforeAnything) {
    // The three commands share one signature, so the loop can call them through pointers. The
    // blank path also shows that tabs count as blanks, and the second path hides a line break
    // inside an otherwise usable name.
    for (auto* command : {&workspace_db_export, &workspace_db_export_portable, &workspace_db_import}) {
        auto blank = command(" \t ");
        ASSERT_FALSE(blank);
        EXPECT_EQ(blank.error().message, "missing file path");
        auto control = command((out / "a\nb.tvb").string());
        ASSERT_FALSE(control);
        EXPECT_EQ(control.error().message, kInvalidFilePath);
    }
    // An export makes the missing folders of its target, so a folder out that is still absent
    // shows that both paths were refused before that step.
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(BackupCommands, theExportsWriteVerifiedFilesOfTheirKind) {
    add_customer("Amine", "0550");
    fs::create_directories(station.data_dir() / "attachments" / "r1");
    write_file(station.data_dir() / "attachments" / "r1" / "photo.jpg", "jpeg bytes");

    // One call covers three changes to the path: the blanks around it are trimmed, .zip gives way
    // to .tvb, and the missing folders out and new are created. The returned path is the final
    // one, which a caller must use instead of the text it passed in.
    auto bound = workspace_db_export("  " + (out / "new" / "copie.zip").string() + " ");
    ASSERT_TRUE(bound) << bound.error().message;
    EXPECT_EQ(bound->path, (out / "new" / "copie.tvb").string());
    EXPECT_TRUE(is_machine_bound_file(bound->path));
    // A machine-bound file verifies only with the key it was sealed with. The portable one below
    // is verified without a key, as it brings its own.
    EXPECT_TRUE(verify_backup_file(bound->path, key()));
    EXPECT_FALSE(verify_backup_file(bound->path, testing::key_of(9))) << "bound to this key";

    auto portable = workspace_db_export_portable((out / "portable").string());
    ASSERT_TRUE(portable) << portable.error().message;
    EXPECT_EQ(portable->path, (out / "portable.tvb").string());
    EXPECT_TRUE(verify_backup_file(portable->path, std::nullopt)) << "its key travels inside";
    auto archive = read_portable_archive(portable->path);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->attachments.size(), 1u);
    // Attachment names are relative to the data folder and keep the attachments/ prefix with
    // forward slashes.
    EXPECT_EQ(archive->attachments[0].name, "attachments/r1/photo.jpg");
}

TEST_F(BackupCommands, anImportReplacesTheDatabaseAfterABeforeImportBackup) {
    add_customer("Amine", "0550");
    fs::create_directories(station.data_dir() / "attachments");
    write_file(station.data_dir() / "attachments" / "a.txt", "first");
    // The export freezes the state to come back to: one customer and a.txt. What follows moves the
    // station away from it in both respects, so a count of 1 and the text "first" can only come
    // from the import.
    auto exported = workspace_db_export_portable((out / "shop").string());
    ASSERT_TRUE(exported) << exported.error().message;
    add_customer("Nadia", "0661");
    fs::remove(station.data_dir() / "attachments" / "a.txt");
    ASSERT_EQ(customers(), 2);

    testing::LogCapture log("app_lib::db_safety");
    auto imported = workspace_db_import(exported->path);
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_EQ(imported->path, exported->path);
    EXPECT_EQ(customers(), 1) << "the change made after the export is gone";
    EXPECT_EQ(read_file(station.data_dir() / "attachments" / "a.txt"), "first");
    EXPECT_NE(log.text().find("info 1 pièce(s) jointe(s) restaurée(s) à l'import"), std::string::npos);
    const auto before = before_import_backups();
    // The import makes exactly one safety backup. It is sealed with the station's own key, which
    // is why key() opens it below.
    ASSERT_EQ(before.size(), 1u);
    // The safety copy holds the state before the import: both customers.
    auto extracted = extract_backup(station.backups() / before[0], key());
    ASSERT_TRUE(extracted);
    {
        // The inner block closes this connection before the extracted copy is discarded, so the
        // file is no longer open when it goes.
        auto connection = db::open_existing_database_file(*extracted);
        ASSERT_TRUE(connection);
        EXPECT_EQ(testing::query_int(*connection, "SELECT count(*) FROM customers"), 2);
    }
    discard_extracted_copy(*extracted, station.backups() / before[0]);
}

TEST_F(BackupCommands, importsThatMustBeRefusedChangeNothing) {
    add_customer("Amine", "0550");
    fs::create_directories(out);
    // Another station's machine-bound file.
    const fs::path foreign = out / "foreign.tvb";
    // Sealed with key_of(9) instead of the station's key, so the format is sound and only the
    // decryption can fail.
    ASSERT_TRUE(write_machine_bound_backup(station.database_path(), foreign, testing::key_of(9)));
    // A damaged portable file.
    auto portable = workspace_db_export_portable((out / "damaged").string());
    ASSERT_TRUE(portable);
    std::string bytes = read_file(portable->path);
    // Flipping one bit in the middle is enough: the authentication tag no longer matches, and the
    // refusal reads the same as for a wrong key.
    bytes[bytes.size() / 2] ^= 0x01;
    write_file(portable->path, bytes);
    // A workspace of a newer program.
    const fs::path newer = out / "newer.db";
    fs::copy_file(station.database_path(), newer);
    {
        auto connection = db::open_existing_database_file(newer);
        ASSERT_TRUE(connection);
        // 25 is one above 24, the highest schema the refusal text says this program reads, so this
        // is the nearest version that must be refused.
        testing::exec_sql(*connection, "PRAGMA user_version = 25;");
    }
    // A sound SQLite file that is no workspace.
    const fs::path other = out / "other.db";
    testing::make_sample_database(other);

    // The texts are compared as beginnings, so a message may go on after them. Each file fails at
    // a different point: decryption, the tag, the schema version, the expected tables and the
    // file's existence.
    const struct {
        fs::path file;
        std::string text;  // the beginning of the refusal
    } cases[] = {
        {foreign, std::string(kDecryptFailed)},
        {portable->path, std::string(kDecryptFailed)},
        {newer, "Import refusé : cette sauvegarde vient d'une version plus récente de Tolvane (schéma 25, celui-ci lit jusqu'au 24)."},
        {other, "Import refusé : ce fichier n'est pas une base Tolvane (table repairs absente)."},
        {out / "absent.tvb", std::string(kBackupNotFound)},
    };
    // Added after the files above were made from a database with one customer. If the newer copy
    // were imported by mistake, the count would fall back to 1, so 2 proves that the database was
    // left alone.
    add_customer("Nadia", "0661");
    for (const auto& c : cases) {
        auto imported = workspace_db_import(c.file.string());
        ASSERT_FALSE(imported) << c.file;
        EXPECT_TRUE(imported.error().message.starts_with(c.text)) << imported.error().message;
        EXPECT_EQ(customers(), 2) << c.file;
        // The refusal must also come before the safety backup, or each failed attempt would leave
        // a file behind.
        EXPECT_EQ(before_import_backups(), std::vector<std::string>{}) << c.file;
    }
}

TEST_F(BackupCommands, anImportWaitingOnALockedDatabaseGivesUpWithAMessage) {
    add_customer("Amine", "0550");
    auto exported = workspace_db_export_portable((out / "shop").string());
    ASSERT_TRUE(exported);
    add_customer("Nadia", "0661");
    auto holder = station.open();
    // BEGIN IMMEDIATE takes SQLite's write lock at once and the open transaction keeps it, so the
    // import cannot get its turn. The zero wait makes it give up without slowing the test.
    testing::exec_sql(holder, "BEGIN IMMEDIATE; INSERT INTO customers(name, phone) VALUES ('Held', '0770');");
    auto imported = workspace_db_import_bounded(exported->path, std::chrono::milliseconds(0));
    ASSERT_FALSE(imported);
    EXPECT_TRUE(imported.error().message.starts_with("Import interrompu : la base est restée occupée"))
        << imported.error().message;
    // The rollback drops the held row and the lock. The count of 2 then rules out both outcomes
    // that would be wrong: 1 if the import had gone through, 3 if the held row had stayed.
    testing::exec_sql(holder, "ROLLBACK;");
    EXPECT_EQ(customers(), 2);
}

TEST_F(BackupCommands, aDistrustedConnectionCannotWriteItsSchema) {
    auto connection = db::open_existing_database_file(station.database_path());
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->distrust_schema());
    // The statement tries to delete the table's entry from SQLite's own schema table. The check
    // after it uses a new connection, which reads the schema from the file again; without the
    // entry the query would fail instead of giving 0.
    EXPECT_FALSE(connection->exec("PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE name = 'customers';"));
    EXPECT_EQ(customers(), 0) << "the table is still there";
}

TEST_F(BackupCommands, theStatusWithNothingConfiguredAndWithBackups) {
    // With no backup the status still succeeds. An age of -1 means there is none, which keeps it
    // apart from 0, a backup less than one hour old.
    auto empty = workspace_backup_status();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->has_backup);
    EXPECT_EQ(empty->age_hours, -1);
    EXPECT_EQ(empty->external_dir, std::nullopt);
    EXPECT_EQ(empty->external_age_hours, -1);
    EXPECT_FALSE(empty->external_reachable);
    EXPECT_FALSE(empty->external_same_volume);
    EXPECT_EQ(empty->vault_size_mb, 0);

    const auto now = std::chrono::system_clock::from_time_t(1741944413);
    // Ages are measured against this pinned time, so the limits tested below are exact however
    // long the test runs.
    clock::ScopedClock pinned{now};
    fs::create_directories(station.backups());
    const fs::path backup = station.backups() / "workspace-auto-1.tvb";
    write_file(backup, "x");
    fs::create_directories(trash_dir(station.data_dir()));
    // 1,572,864 bytes are 1.5 MiB and are reported as 1, so the size is rounded down. It also
    // shows that the trash counts towards the vault size.
    write_file(trash_dir(station.data_dir()) / "old", std::string(1'572'864, 'x'));
    const struct {
        std::chrono::seconds age;
        std::int64_t hours;
    } ages[] = {{std::chrono::minutes(59), 0}, {std::chrono::minutes(24 * 60 + 59), 24}};
    for (const auto& a : ages) {
        fs::last_write_time(backup, std::chrono::file_clock::from_sys(now - a.age));
        auto status = workspace_backup_status();
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->has_backup);
        EXPECT_EQ(status->age_hours, a.hours);
        EXPECT_EQ(status->vault_size_mb, 1);
    }
}

TEST_F(BackupCommands, theExternalFolderIsTestedSavedAndGetsACopyAtOnce) {
    add_customer("Amine", "0550");
    // Unplugged: a file stands where the drive would be.
    write_file(station.root() / "unplugged", "x");
    // No folder can be created below a plain file, so the test of the folder fails at its first
    // step. The message must also end with the path asked for.
    auto refused = backup_external_dir_set((station.root() / "unplugged" / "usb").string());
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.starts_with("Dossier de sauvegarde inutilisable : création impossible : "))
        << refused.error().message;
    EXPECT_TRUE(refused.error().message.ends_with("\n\nChemin demandé : " +
                                                  (station.root() / "unplugged" / "usb").string()));
    // The folder is tested before it is saved, so a refused choice leaves no configuration file.
    EXPECT_FALSE(fs::exists(station.data_dir() / "backup-config.json"));

    const fs::path usb = station.root() / "usb";
    ASSERT_TRUE(backup_external_dir_set("  " + usb.string() + "  "));
    auto stored = backup_external_dir_get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, usb.string());
    // The copy goes into a Tolvane subfolder of the chosen folder. It is there as soon as the
    // setting call returns, without waiting for the next backup.
    const auto copies = names_in(usb / "Tolvane");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].starts_with("tolvane-destination-configuree-")) << copies[0];

    auto status = workspace_backup_status();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->external_dir, usb.string());
    EXPECT_TRUE(status->external_reachable);
    // The folder lies under the same root as the data, hence the same volume. The status reports
    // this but the setting call above did not refuse it.
    EXPECT_TRUE(status->external_same_volume);
    EXPECT_EQ(status->external_age_hours, 0);

    // An empty optional clears the setting. Reading it back then succeeds and holds no folder, so
    // a caller must check for failure and for absence separately.
    ASSERT_TRUE(backup_external_dir_set(std::nullopt));
    stored = backup_external_dir_get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, std::nullopt);
    EXPECT_EQ(names_in(usb / "Tolvane").size(), 1u) << "clearing runs no copy";
}

}  // namespace
}  // namespace tolvane::safety
