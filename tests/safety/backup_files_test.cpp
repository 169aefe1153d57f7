/*
 * Tests how backups are recognised by file name and how the age of the newest one is measured. The
 * clock is pinned to one fixed time and the files get modification times counted back from it, so
 * ages can be compared exactly. The name rule is tested alone first, then through the age of a
 * folder, and last through the call that finds the data folder by itself.
 */
#include "safety/backup_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "support/temp_dir.h"
#include "support/workspace_fixture.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::system_clock;
using testing::write_file;

// 2025-03-14 09:26:53 UTC.
const system_clock::time_point kBackupFilesNow = system_clock::from_time_t(1741944413);

// The age counts back from the pinned time, so a negative one puts the file in the future. File
// times run on their own clock, hence the conversion.
void set_file_age(const fs::path& path, std::chrono::nanoseconds age) {
    fs::last_write_time(path, std::chrono::file_clock::from_sys(kBackupFilesNow - age));
}

// The prefix must match in case, the extension need not. A name with bytes that are not UTF-8 is
// refused, yet one holding the real character U+FFFD is accepted, so the test for bad bytes cannot
// be a search for that character after a lossy conversion.
TEST(BackupFiles, onlyTvbFilesNamedAsWorkspaceBackupsOrCopiesAreBackups) {
    const struct {
        std::string_view name;
        bool backup;
    } cases[] = {
        {"workspace-auto-20250314-092653.tvb", true},
        {"workspace-auto-20250314-092653.TVB", true},
        {"workspace-x.TvB", true},
        {"tolvane-shutdown-20250314-092653.tvb", true},
        {"Workspace-auto-20250314-092653.tvb", false},
        {"TOLVANE-x.tvb", false},
        {"notes.tvb", false},
        {"auth-20250314-092653.tvb", false},
        {"workspace-auto.db", false},
        {"workspace-auto.tvb.invalide", false},
        {"workspace-auto.tvbx", false},
        {"workspace-tvb", false},
        {".tvb", false},
        {"workspace-\xff\xfe.tvb", false},
        {"workspace-\xEF\xBF\xBD.tvb", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_workspace_backup_file(fs::path("/data/backups") / std::string(c.name)),
                  c.backup)
            << c.name;
    }
}

class BackupFolderAge : public ::testing::Test {
  protected:
    // Has to show the same time that set_file_age counts from, or the ages below would drift with
    // the real date.
    clock::ScopedClock pinned{kBackupFilesNow};
    testing::TempDir tmp;
    fs::path folder = tmp.path() / "backups";

    void SetUp() override { fs::create_directories(folder); }

    fs::path make(std::string_view name, std::chrono::nanoseconds age) {
        const fs::path path = folder / name;
        write_file(path, "x");
        set_file_age(path, age);
        return path;
    }
};

TEST_F(BackupFolderAge, isTheNewestBackupsAgeInWholeSeconds) {
    make("workspace-auto-1.tvb", 90'000s);
    // The newest of the three real backups, 3,600.999 seconds old, which gives 3,600 as the
    // fraction is cut. The files of 10 seconds below would win if their names were accepted.
    make("tolvane-auto-2.tvb", 3'600s + 999ms);
    make("workspace-auto-3.tvb", 7'200s);
    // Newer, but no backup by its name.
    make("workspace-auto-4.tvb.invalide", 10s);
    make("Workspace-auto-5.tvb", 10s);
    make("notes.txt", 10s);
    EXPECT_EQ(backup_folder_newest_age(folder), 3'600);
}

// An empty folder, a missing one, one without backups and a path that is a plain file give the
// same empty result, so the caller cannot tell them apart.
TEST_F(BackupFolderAge, isNoneWithoutABackupOrAReadableFolder) {
    EXPECT_EQ(backup_folder_newest_age(folder), std::nullopt) << "empty folder";
    EXPECT_EQ(backup_folder_newest_age(tmp.path() / "absent"), std::nullopt) << "no folder";
    make("notes.tvb", 10s);
    make("auth-20250314-092653.tvb", 10s);
    EXPECT_EQ(backup_folder_newest_age(folder), std::nullopt) << "no backup among the files";
    write_file(tmp.path() / "plain", "x");
    EXPECT_EQ(backup_folder_newest_age(tmp.path() / "plain"), std::nullopt) << "a file";
}

TEST_F(BackupFolderAge, aNewestBackupInTheFutureGivesNoneEvenBesideOlderOnes) {
    make("workspace-auto-1.tvb", 7'200s);
    // One second ahead of the clock. The result is empty and does not fall back to the backup of
    // 7,200 seconds, so a wrong clock cannot pass for a known age. At exactly the pinned time the
    // age is 0 and valid again.
    const fs::path future = make("workspace-auto-2.tvb", -1s);
    EXPECT_EQ(backup_folder_newest_age(folder), std::nullopt);
    set_file_age(future, 0s);
    EXPECT_EQ(backup_folder_newest_age(folder), 0);
}

TEST(NewestBackupAge, looksInTheBackupsFolderOfTheDataFolder) {
    clock::ScopedClock pinned{kBackupFilesNow};
    testing::DataFolder data;
    // The call takes no folder, so the data folder set up by the fixture is what it must find. The
    // backups folder does not exist yet at this point.
    EXPECT_EQ(newest_backup_age(), std::nullopt);
    fs::create_directories(backups_dir(data.data_dir()));
    EXPECT_EQ(backups_dir(data.data_dir()), data.data_dir() / "backups");
    const fs::path backup = backups_dir(data.data_dir()) / "workspace-auto-1.tvb";
    write_file(backup, "x");
    set_file_age(backup, 86'400s);
    EXPECT_EQ(newest_backup_age(), 86'400);
    // A backup in the data folder itself is not in the backups folder.
    fs::remove(backup);
    // Has a valid backup name but lies one level too high, so only its place can rule it out.
    write_file(data.data_dir() / "workspace-auto-2.tvb", "x");
    EXPECT_EQ(newest_backup_age(), std::nullopt);
}

}  // namespace
}  // namespace tolvane::safety
