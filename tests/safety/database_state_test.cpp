// The classification of a workspace database file.

#include "safety/database_state.h"

#include <gtest/gtest.h>

#include "backup_test_support.h"
#include "support/temp_dir.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;

// Walks one file after another through the classes, from a fresh workspace to an older schema. The
// same workspace is classified before and after one customer is added, so that row alone makes the
// difference between SoundEmpty and SoundWithData.
TEST(DatabaseState, tellsMissingEmptyFilledAndDamagedFilesApart) {
    testing::BackupStation station;
    EXPECT_EQ(classify_database_file(station.database_path()), DatabaseFileState::SoundEmpty)
        << "a fresh workspace (its administrator and counters count for nothing)";
    station.exec("INSERT INTO customers(name, phone) VALUES ('Amine', '0550')");
    EXPECT_EQ(classify_database_file(station.database_path()), DatabaseFileState::SoundWithData);

    const fs::path folder = station.root() / "files";
    fs::create_directories(folder);
    EXPECT_EQ(classify_database_file(folder / "absent.db"), DatabaseFileState::Missing);
    // SQLite takes a file of zero bytes for a valid empty database, so this is neither Missing nor
    // Corrupt.
    testing::write_file(folder / "zero.db", "");
    EXPECT_EQ(classify_database_file(folder / "zero.db"), DatabaseFileState::SoundEmpty);
    // A fixed formula keeps the bytes the same on each run. They begin 7, 138, 18, which is not
    // the header SQLite looks for.
    std::string noise(8192, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 251);
    testing::write_file(folder / "noise.db", noise);
    EXPECT_EQ(classify_database_file(folder / "noise.db"), DatabaseFileState::Corrupt);
    // An older schema is counted on the tables it has.
    testing::make_sample_database(folder / "older.db");
    {
        auto connection = db::open_existing_database_file(folder / "older.db");
        ASSERT_TRUE(connection);
        // This file has debts but no customers table, so a count that insisted on the full schema
        // would fail here.
        testing::exec_sql(*connection, "CREATE TABLE debts(id INTEGER); INSERT INTO debts VALUES (1);");
    }
    EXPECT_EQ(classify_database_file(folder / "older.db"), DatabaseFileState::SoundWithData);
}

// Being unable to read a file says nothing about its content, so a lock must not be reported as
// damage.
TEST(DatabaseState, aFileHeldLockedIsIndeterminateNeverCorrupt) {
    testing::BackupStation station;
    station.exec("INSERT INTO customers(name, phone) VALUES ('Amine', '0550')");
    auto holder = station.open();
    // The order matters: in WAL mode readers get past a writer, so the journal mode is changed
    // before BEGIN EXCLUSIVE for the lock to shut them out.
    testing::exec_sql(holder, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE;");
    // The busy timeout of 10 s runs out first.
    EXPECT_EQ(classify_database_file(station.database_path()), DatabaseFileState::Indeterminate);
    testing::exec_sql(holder, "ROLLBACK;");
}

}  // namespace
}  // namespace tolvane::safety
