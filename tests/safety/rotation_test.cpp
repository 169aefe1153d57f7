// The rotation of a backups folder: which backups it keeps, what it hands
// to the trash folder, and what it never touches.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "common/clock.h"
#include "safety/backup_files.h"
#include "safety/vault.h"
#include "support/temp_dir.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::system_clock;
using testing::write_file;

// 2025-03-14 09:26:53 UTC: day 20161 since the epoch, 30-day period 672
// (days 20160 to 20189).
const system_clock::time_point kRotationNow = system_clock::from_time_t(1741944413);
// Has to stay in step with kRotationNow, since the day-based tests derive their file times from
// it: 1'741'944'413 / 86'400 gives 20161, with 34'013 s left over, which is 09:26:53.
constexpr std::int64_t kToday = 20161;

// The 43'200 s added are half a day. For kToday that lands after the pinned 09:26:53, so a caller
// that wants a past time today has to subtract from it.
system_clock::time_point noon_of_day(std::int64_t day) {
    return system_clock::from_time_t(static_cast<std::time_t>(day * 86'400 + 43'200));
}

// Each test gets its own folder under a fresh temporary directory and a clock held at
// kRotationNow, so the days and periods of the files don't depend on when the tests run.
class Rotation : public ::testing::Test {
  protected:
    clock::ScopedClock pinned{kRotationNow};
    testing::TempDir tmp;
    // Initialised from tmp, so it must stay declared after it.
    fs::path folder = tmp.path() / "backups";

    void SetUp() override { fs::create_directories(folder); }

    fs::path make(const std::string& name, system_clock::time_point modified) {
        const fs::path path = folder / name;
        write_file(path, name);
        // Set after the write, which would otherwise leave the current time as the modification
        // time. Rotation orders the files by this time, not by their names.
        fs::last_write_time(path, std::chrono::file_clock::from_sys(modified));
        return path;
    }

    std::set<std::string> names_in(const fs::path& dir) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Lists what rotation moved away. The purge marker lives in the same folder but is no backup,
    // so it is skipped to keep the counts exact.
    std::vector<std::string> trash_names() const {
        std::vector<std::string> names;
        // Rotation may have had nothing to move, and iterating over a missing folder would throw.
        if (!fs::exists(trash_dir(tmp.path()))) return names;
        for (const auto& entry : fs::directory_iterator(trash_dir(tmp.path()))) {
            const std::string name = entry.path().filename().string();
            if (name != kPurgeMarkerName) names.push_back(name);
        }
        return names;
    }

    void rotate() {
        rotate_backups(folder, [](const fs::path& path) { return is_workspace_backup_file(path); });
    }
};

std::string numbered(int i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "workspace-auto-%02d.tvb", i);
    return buffer;
}

// The oldest file is 300 minutes old, 04:26 on the same day, so all twenty share one day and one
// period. The daily and period rules then add nothing to the eight newest, numbers 12 to 19, and
// the other twelve go to the trash.
TEST_F(Rotation, twentyBackupsOfOneDayKeepTheEightNewest) {
    for (int i = 0; i < 20; ++i)
        make(numbered(i), kRotationNow - std::chrono::minutes(15 * (20 - i)));
    rotate();
    std::set<std::string> expected;
    for (int i = 12; i < 20; ++i) expected.insert(numbered(i));
    EXPECT_EQ(names_in(folder), expected);
    const auto trash = trash_names();
    EXPECT_EQ(trash.size(), 12u);
    for (const auto& name : trash) EXPECT_NE(name.find("-rotation-sauvegarde-"), std::string::npos) << name;
}

TEST_F(Rotation, fortyDailyBackupsKeepFourteenDaysAndTheNewestOfEachPeriod) {
    // One backup a day, days 20122 to 20161. Periods: 670 holds days
    // 20122-20129, 671 days 20130-20159, 672 days 20160-20161.
    for (std::int64_t day = kToday - 39; day <= kToday; ++day)
        make("workspace-auto-" + std::to_string(day) + ".tvb",
             system_clock::from_time_t(static_cast<std::time_t>(day * 86'400 + 21'600)));
    rotate();
    std::set<std::string> expected;
    // Days 20148 to 20161. The file times are 06:00, so even today's lies before the pinned time.
    // With day 20129 added below, 15 of the 40 files stay.
    for (std::int64_t day = kToday - 13; day <= kToday; ++day)
        expected.insert("workspace-auto-" + std::to_string(day) + ".tvb");
    // Period 671's newest (20159) is among the fourteen days already; period
    // 670's newest adds one.
    expected.insert("workspace-auto-20129.tvb");
    EXPECT_EQ(names_in(folder), expected);
}

TEST_F(Rotation, severalBackupsOfOneRecentDayKeepOnlyItsNewestBeyondTheEightNewest) {
    // Ten backups on each of three days: the 8 newest (today), the newest
    // of yesterday and the newest of the day before.
    std::set<std::string> expected;
    for (int day = 0; day < 3; ++day) {
        for (int i = 0; i < 10; ++i) {
            const std::string name = "workspace-d" + std::to_string(day) + "-" + std::to_string(i) + ".tvb";
            // Noon less 3 h is 09:00, before the pinned 09:26. The tenth file is 90 minutes older,
            // 07:30, so each group of ten stays within its own day. In all, 8 + 1 + 1 of the 30
            // files are kept.
            make(name, noon_of_day(kToday - day) - std::chrono::minutes(10 * i) - 3h);
            if ((day == 0 && i < 8) || (day > 0 && i == 0)) expected.insert(name);
        }
    }
    rotate();
    EXPECT_EQ(names_in(folder), expected);
}

TEST_F(Rotation, onlyNamesOfBackupsAreRotatedAndFutureTimesCountAsNewest) {
    for (int i = 0; i < 10; ++i)
        make(numbered(i), kRotationNow - std::chrono::minutes(10 * (10 - i)));
    // Clock set back: a backup "from tomorrow" is the newest.
    make("workspace-auto-future.tvb", kRotationNow + 24h);
    // None of these passes the predicate: a suffix after the extension, no workspace prefix, a
    // capital letter, a station backup and a partial file. Their age of 1000 h, over 41 days, must
    // not matter.
    const std::vector<std::string> others{"workspace-auto-00.tvb.invalide", "notes.tvb",
                                          "Workspace-auto-x.tvb", "auth-20250314-092653.tvb",
                                          ".en-cours-1-1.part"};
    for (const auto& name : others) make(name, kRotationNow - 1000h);
    rotate();
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert("workspace-auto-future.tvb");
    // The future backup takes one of the eight places, which leaves seven for the numbered ones: 3
    // to 9.
    for (int i = 3; i < 10; ++i) expected.insert(numbered(i));
    EXPECT_EQ(names_in(folder), expected);
    EXPECT_EQ(backup_folder_newest_age(folder), std::nullopt) << "a newest backup in the future";
}

TEST(RotationKept, theSortIsStableAndTimesBeforeTheEpochCountAsDayZero) {
    const system_clock::time_point same = noon_of_day(kToday);
    std::vector<BackupFileEntry> entries;
    for (int i = 0; i < 9; ++i) entries.push_back({fs::path("b" + std::to_string(i)), same});
    // Two backups before the epoch share day 0 and period 0 with one just after it.
    entries.push_back({fs::path("before-1"), system_clock::from_time_t(-200'000)});
    // Rounding down would put -100 s on day -1 and -200'000 s on day -3, each a day of its own
    // with a newest backup to keep. Counted as day 0, both lose to "epoch", the newest there.
    entries.push_back({fs::path("before-2"), system_clock::from_time_t(-100)});
    entries.push_back({fs::path("epoch"), system_clock::from_time_t(100)});
    const auto kept = rotation_kept(entries);
    std::set<std::string> names;
    for (const auto& p : kept) names.insert(p.string());
    // Equal times: the first listed counts as newer, so b8 is the one left out.
    EXPECT_EQ(names, (std::set<std::string>{"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7",
                                            "epoch"}));
}

// The hyphen is part of the prefix, which is what keeps "auth-" from taking "authdb-" files. The
// prefix is matched with its case, the extension without.
TEST(StationBackups, useTheirOwnPrefixesAndNeverMix) {
    const struct {
        const char* name;
        const char* prefix;
        bool backup;
    } cases[] = {
        {"auth-20250314-092653.tvb", "auth-", true},
        {"auth-20250314-092653.TVB", "auth-", true},
        {"authdb-20250314-092653.tvb", "auth-", false},
        {"authdb-20250314-092653.tvb", "authdb-", true},
        {"Auth-20250314-092653.tvb", "auth-", false},
        {"auth-20250314-092653.tvb.invalide", "auth-", false},
        {"workspace-auto-1.tvb", "auth-", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_station_backup_file(fs::path("/d") / c.name, c.prefix), c.backup) << c.name;
}

TEST_F(Rotation, stationBackupsRotateApartFromWorkspaceBackupsAndOtherPrefixesDoNothing) {
    for (int i = 0; i < 10; ++i) {
        make("auth-" + std::to_string(i) + ".tvb",
             kRotationNow - std::chrono::minutes(10 * (10 - i)));
        make("workspace-" + std::to_string(i) + ".tvb",
             kRotationNow - std::chrono::minutes(10 * (10 - i)));
    }
    // A prefix that fits no file must leave all 20 in place, even though ten of each kind exceed
    // the eight newest.
    rotate_station_backups(folder, "authx-");
    EXPECT_EQ(names_in(folder).size(), 20u);
    rotate_station_backups(folder, "auth-");
    const auto names = names_in(folder);
    // Two of the ten auth files go, the oldest ones. The workspace files of the same ages don't
    // count towards the eight and aren't moved.
    EXPECT_EQ(names.size(), 18u);
    EXPECT_FALSE(names.contains("auth-0.tvb"));
    EXPECT_FALSE(names.contains("auth-1.tvb"));
    EXPECT_TRUE(names.contains("workspace-0.tvb"));
}

TEST_F(Rotation, anUnreadableFolderIsLeftAlone) {
    // The predicate accepts everything, so only the missing folder can explain that no trash
    // folder appears.
    rotate_backups(tmp.path() / "absent", [](const fs::path&) { return true; });
    EXPECT_FALSE(fs::exists(trash_dir(tmp.path())));
}

}  // namespace
}  // namespace tolvane::safety
