// The internal backups: their names, the verification before a file takes a
// backup's name, the disk-space check, the disposal of an unverified file,
// and a writer killed in the middle.

#include "safety/backup_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "backup_test_support.h"
#include "common/clock.h"
#include "safety/snapshot.h"
#include "safety/vault.h"
#include "support/scoped_time_zone.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;
using testing::names_in;

// Binary mebibytes: the disk-space messages count in this unit although they print "Mo", so a
// probe answering 100 * kMiB is expected to read "100 Mo".
constexpr std::uint64_t kMiB = 1'048'576;

// 2025-03-14 09:26:53 UTC.
const system_clock::time_point kWriterNow = system_clock::from_time_t(1741944413);

// Fixture for tests that need a real workspace. Backup names carry local time, so the zone is
// fixed at UTC for 09:26:53 UTC to come out as 092653 on any machine. Members are built in this
// order and destroyed in reverse, so the zone and the free-space answer cover the whole test body.
class InternalBackups : public ::testing::Test {
  protected:
    testing::ScopedTimeZone utc{"UTC0"};
    testing::BackupStation station;
    // Answers 1 TiB for any folder, far above the 512 MiB floor, so a nearly full build machine
    // cannot make these tests fail.
    ScopedFreeSpaceProbe roomy{[](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); }};

    // Throws instead of using ASSERT_TRUE, because gtest's fatal assertions need a function
    // returning void. The key comes from the same store the writer is expected to use, so a backup
    // that verifies with it was made under this station's key.
    MachineKey key() {
        auto k = database_key_get_or_create();
        if (!k) throw std::runtime_error(k.error().message);
        return *k;
    }
};

// Follows one backup from creation to reading it back. The dots of "pre-update-0.3.38" become
// hyphens in the file name, so the dot before the extension is the sole one left.
TEST_F(InternalBackups, aBackupIsAVerifiedPortableArchiveNamedByKindAndLocalTime) {
    clock::ScopedClock pinned{kWriterNow};
    station.exec("INSERT INTO customers(name, phone) VALUES ('Amine', '0550')");
    auto made = backup_create_internal("pre-update-0.3.38");
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(made->filename(), "workspace-pre-update-0-3-38-20250314-092653.tvb");
    EXPECT_EQ(made->parent_path(), station.backups());
    EXPECT_TRUE(is_portable_archive_file(*made));
    EXPECT_TRUE(verify_backup_file(*made, key()));
    auto extracted = extract_backup(*made, key());
    ASSERT_TRUE(extracted);
    {
        // Reading the row back shows that the archive carries the data, which a successful
        // verification alone would not tell. The inner scope closes the connection before the
        // extracted copy is discarded.
        auto connection = db::open_existing_database_file(*extracted);
        ASSERT_TRUE(connection);
        EXPECT_EQ(testing::query_text(*connection, "SELECT name FROM customers"), "Amine");
    }
    discard_extracted_copy(*extracted, *made);
    EXPECT_EQ(names_in(station.backups()),
              std::vector<std::string>{"workspace-pre-update-0-3-38-20250314-092653.tvb"})
        << "no pending file is left";
}

// With the clock pinned, all three backups ask for the same name. The first takes it plain and the
// next ones get -2 and -3, so an existing backup is not overwritten; each is verified as soon as
// it is made.
TEST_F(InternalBackups, twoBackupsOfOneKindInOneSecondGetTwoNames) {
    clock::ScopedClock pinned{kWriterNow};
    std::vector<std::string> made;
    for (int i = 0; i < 3; ++i) {
        auto backup = backup_create_internal("auto");
        ASSERT_TRUE(backup) << backup.error().message;
        made.push_back(backup->filename().string());
        EXPECT_TRUE(verify_backup_file(*backup, key()));
    }
    EXPECT_EQ(made, (std::vector<std::string>{"workspace-auto-20250314-092653.tvb",
                                              "workspace-auto-20250314-092653-2.tvb",
                                              "workspace-auto-20250314-092653-3.tvb"}));
}

// backup_create_internal takes no path, so the home in force decides which workspace it sees:
// first a data folder without a database, then the full station declared below.
TEST(InternalBackupFailures, aMissingWorkspaceOrAFullDiskWritesNothing) {
    testing::PrivateHome home;
    fs::create_directories(home.data_dir());
    auto missing = backup_create_internal("auto");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "workspace.db introuvable");

    testing::BackupStation station;
    // A fresh database is small, so the 512 MiB floor sets the requirement here, not three times
    // its size.
    ScopedFreeSpaceProbe full{[](const fs::path&) { return std::optional<std::uint64_t>(100 * kMiB); }};
    auto no_room = backup_create_internal("auto");
    ASSERT_FALSE(no_room);
    EXPECT_TRUE(no_room.error().message.starts_with(
        "Espace disque insuffisant pour écrire une sauvegarde.\n\nLibre : 100 Mo — nécessaire : "
        "512 Mo environ."))
        << no_room.error().message;
    // names_in also gives an empty list for a folder that does not exist, so this holds whether or
    // not the refused backup made the folder.
    EXPECT_EQ(names_in(station.backups()), std::vector<std::string>{});
}

// Each row gives a database size, the free space and the refusal's figures, or no figures when the
// check must pass. For 100 MiB, three times is 300, so the floor of 512 applies; for 300 MiB it is
// 900. Having exactly the required space is enough. With UINT64_MAX / 2 the product must stop at
// the maximum: if it wrapped round, UINT64_MAX - 1 free bytes would be accepted. Unknown free
// space, the last row, does not block a backup.
TEST(BackupDiskSpace, needsThreeTimesTheDatabaseAndAtLeast512MiB) {
    testing::TempDir tmp;
    const struct {
        std::uint64_t size;
        std::optional<std::uint64_t> free;
        std::optional<std::string> figures;  // "free / required" of the refusal
    } cases[] = {
        {100 * kMiB, 512 * kMiB, std::nullopt},
        {100 * kMiB, 511 * kMiB, "511 Mo — nécessaire : 512"},
        {300 * kMiB, 900 * kMiB, std::nullopt},
        {300 * kMiB, 700 * kMiB, "700 Mo — nécessaire : 900"},
        {0, 0, "0 Mo — nécessaire : 512"},
        {UINT64_MAX / 2, UINT64_MAX - 1, "17592186044415 Mo — nécessaire : 17592186044415"},
        {UINT64_MAX / 2, UINT64_MAX, std::nullopt},
        {10 * kMiB, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        ScopedFreeSpaceProbe probe{[&](const fs::path&) { return c.free; }};
        auto checked = check_backup_disk_space(tmp.path(), c.size);
        if (!c.figures) {
            EXPECT_TRUE(checked) << c.size;
        } else {
            ASSERT_FALSE(checked) << c.size;
            EXPECT_NE(checked.error().message.find("Libre : " + *c.figures + " Mo environ."),
                      std::string::npos)
                << checked.error().message;
        }
    }
}

// Free space can be asked only of a path that exists. The check climbs from a/b to the temporary
// folder, asks once, and creates nothing on the way.
TEST(BackupDiskSpace, aFolderNotYetMadeIsCheckedOnItsNearestParent) {
    testing::TempDir tmp;
    std::vector<fs::path> asked;
    ScopedFreeSpaceProbe probe{[&](const fs::path& folder) {
        asked.push_back(folder);
        return std::optional<std::uint64_t>(1ull << 40);
    }};
    EXPECT_TRUE(check_backup_disk_space(tmp.path() / "a" / "b", 1));
    EXPECT_EQ(asked, std::vector<fs::path>{tmp.path()});
    EXPECT_FALSE(fs::exists(tmp.path() / "a"));
}

// No probe is set here, so the real file system answers. A path that does not exist gives no
// figure rather than zero, which would read as a full disk.
TEST(BackupDiskSpace, theSystemsFigureIsRead) {
    testing::TempDir tmp;
    const auto free = free_space_for_user(tmp.path());
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0u);
    EXPECT_EQ(free_space_for_user(tmp.path() / "absent"), std::nullopt);
}

// Pending names hold the writer's process id. 999999999 is above the highest id Linux gives out,
// so that writer cannot be alive, and its leftovers go even with a further suffix. The sweep is
// part of making a backup; no separate call is needed.
TEST_F(InternalBackups, pendingFilesOfAnotherProcessGoAndThisOnesStay) {
    fs::create_directories(station.backups());
    const fs::path stale = station.backups() / ".en-cours-999999999-4.part";
    const fs::path stale_tmp = station.backups() / ".en-cours-999999999-4.part.abc.tmp";
    const fs::path own = station.backups() / (".en-cours-" + std::to_string(::getpid()) + "-77.part");
    // "x" is not a process id, so the name does not fit the pattern and the sweep must leave the
    // file alone.
    const fs::path other = station.backups() / ".en-cours-x-1.part";
    for (const auto& p : {stale, stale_tmp, own, other}) testing::write_file(p, "partial");
    ASSERT_TRUE(backup_create_internal("auto"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale_tmp));
    EXPECT_TRUE(fs::exists(own)) << "a backup of this process may be running";
    EXPECT_TRUE(fs::exists(other)) << "not a pending name";
}

TEST_F(InternalBackups, anUnverifiedFileGoesToTheTrashElseIsRenamedAndNeverCounts) {
    fs::create_directories(station.backups());
    const fs::path bad = station.backups() / "workspace-auto-1.tvb";
    testing::write_file(bad, "not a backup");
    discard_invalid_backup(bad, station.data_dir(), "sauvegarde-non-verifiee");
    EXPECT_FALSE(fs::exists(bad));
    const auto trash = names_in(trash_dir(station.data_dir()));
    ASSERT_EQ(trash.size(), 1u);
    // The name in the trash keeps both the reason and the original file name, so it can still be
    // told where the file came from.
    EXPECT_NE(trash[0].find("-sauvegarde-non-verifiee-workspace-auto-1.tvb"), std::string::npos);

    // No trash folder can be made: the file is renamed.
    fs::remove_all(trash_dir(station.data_dir()));
    // A plain file in the folder's place makes creating the trash fail whatever the user's rights,
    // root included.
    testing::write_file(trash_dir(station.data_dir()), "in the way");
    testing::write_file(bad, "not a backup");
    discard_invalid_backup(bad, station.data_dir(), "sauvegarde-non-verifiee");
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_TRUE(fs::exists(station.backups() / "workspace-auto-1.tvb.invalide"));
    // The renamed file is the one entry left in the folder, so no age at all shows that the added
    // ending keeps it from counting as a backup.
    EXPECT_EQ(backup_folder_newest_age(station.backups()), std::nullopt);

    // A file that is gone is left alone.
    discard_invalid_backup(station.backups() / "absent.tvb", station.data_dir(), "x");
}

// Waits (bounded) until `folder` holds a name beginning with `prefix`.
bool wait_for_name(const fs::path& folder, const std::string& prefix) {
    // A steady clock keeps the two-minute limit right even if the system time is changed during
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& name : names_in(folder))
            if (name.starts_with(prefix)) return true;
        // Yields rather than sleeps, since a pending file may exist for a short moment and a sleep
        // could miss it.
        std::this_thread::yield();
    }
    return false;
}

TEST_F(InternalBackups, aWriterKilledMidwayLeavesNoFileUnderABackupsNameAndTheNextBackupIsGood) {
    // 20000 rows of 400 random bytes make about 8 MB, so that a backup takes long enough for its
    // pending file to be seen.
    station.exec(
        "CREATE TABLE filler(x BLOB);"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20000)"
        " INSERT INTO filler SELECT randomblob(400) FROM k;");
    fs::create_directories(station.backups());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must not return into the test runner, so it writes backups in an endless loop
        // until it is killed.
        for (;;) (void)backup_create_internal("auto");
    }
    // The prefix holds the child's process id, so no other writer's file can match. The result is
    // kept and asserted after the kill and the wait, or a failure would leave the child running.
    const bool caught = wait_for_name(station.backups(), ".en-cours-" + std::to_string(child) + "-");
    ::kill(child, SIGKILL);
    // Waiting also reaps the child; until then its process id still exists, and its pending file
    // could seem to have a living writer.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(caught) << "the child never started a backup";
    ASSERT_TRUE(WIFSIGNALED(status));

    const MachineKey k = key();
    // The child may have finished some backups before the kill, or none. Whatever bears a backup's
    // name must verify; pending files are skipped here and must be gone after the next backup.
    for (const auto& name : names_in(station.backups())) {
        if (!is_workspace_backup_file(station.backups() / name)) continue;
        EXPECT_TRUE(verify_backup_file(station.backups() / name, k)) << name;
    }
    auto next = backup_create_internal("auto");
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_TRUE(verify_backup_file(*next, k));
    for (const auto& name : names_in(station.backups()))
        EXPECT_FALSE(name.starts_with(".en-cours-")) << name;
}

}  // namespace
}  // namespace tolvane::safety
