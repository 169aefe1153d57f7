// The automatic tick, the closing routine and the external copies.

#include "safety/scheduled_backup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "backup_test_support.h"
#include "common/clock.h"
#include "common/process_flags.h"
#include "safety/backup_config.h"
#include "safety/backup_format.h"
#include "safety/backup_writer.h"
#include "safety/external_copy.h"
#include "safety/last_backup_error.h"
#include "support/log_capture.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;
using testing::names_in;

// Kept as a plain number beside the time point, because the stored value and auto_backup_due both
// work in whole seconds.
constexpr std::int64_t kNowSeconds = 1741944413;
const system_clock::time_point kScheduleNow = system_clock::from_time_t(kNowSeconds);

// Whitespace around the number is dropped and a leading plus is accepted, but a space inside, an
// exponent or a lone sign makes the whole text count as zero. One past the largest 64-bit value
// also gives zero, not the nearest limit.
TEST(LastAutoBackupAt, readsASignedDecimalAndAnythingElseAsZero) {
    const struct {
        std::optional<std::string_view> stored;
        std::int64_t value;
    } cases[] = {
        {std::nullopt, 0},         {"", 0},           {"abc", 0},
        {" 1741944413\n", kNowSeconds}, {"+5", 5},     {"-5", -5},
        {"1e3", 0},                {"12 3", 0},       {"+", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_last_auto_backup_at(c.stored), c.value) << c.stored.value_or("<none>");
}

// The limit itself counts: 899 s is too early, 900 s is due. With kMin as the last time, or -10
// against kMax, a plain now - last would overflow, and the second could wrap to a large positive
// age and look due.
TEST(AutoBackupDue, afterNineHundredSecondsAndNeverByWrapping) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t now, last;
        bool due;
    } cases[] = {
        {kNowSeconds, kNowSeconds - 899, false}, {kNowSeconds, kNowSeconds - 900, true},
        {kNowSeconds, 0, true},                  {kNowSeconds, kNowSeconds + 86'400, false},
        {kNowSeconds + 86'400 + 900, kNowSeconds + 86'400, true},
        {kNowSeconds, kMin, true},               {kNowSeconds, kMax, false},
        {-10, kMax, false},
    };
    for (const auto& c : cases) EXPECT_EQ(auto_backup_due(c.now, c.last), c.due) << c.now << " " << c.last;
}

// A station with a non-empty workspace, an auth database and plenty of reported disk space. Tests
// that need a full disk put another probe on top of roomy for as long as it is in scope.
class Scheduled : public ::testing::Test {
  protected:
    testing::BackupStation station;
    // Reports 2^40 bytes free for every folder, so the results don't depend on the disk the tests
    // run on.
    ScopedFreeSpaceProbe roomy{[](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); }};
    fs::path documents = station.home() / "Documents" / "Tolvane" / "Sauvegardes";

    void SetUp() override {
        // Without a row like this the workspace counts as empty and the tick would skip it, as
        // ScheduledEmpty checks.
        station.exec("INSERT INTO customers(name, phone) VALUES ('Amine', '0550')");
        auto auth = db::create_database_file(station.data_dir() / "auth.db");
        ASSERT_TRUE(auth);
        testing::exec_sql(*auth, "PRAGMA journal_mode = WAL; CREATE TABLE station(k TEXT);");
    }
    std::vector<std::string> backups_named(const fs::path& folder, const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& name : names_in(folder))
            if (name.starts_with(prefix)) found.push_back(name);
        return found;
    }
    // Deletes the row before storing, so that nullopt leaves no row at all, a different case from
    // an empty string. The key in the SQL has to match kLastAutoBackupKey for that to work.
    void store_last(std::optional<std::string> value) {
        station.exec("DELETE FROM app_meta WHERE key = 'last_auto_backup_at'");
        if (value) app_meta_store(station.data_dir(), kLastAutoBackupKey, *value);
    }
};

// The cases run in sequence on one station, so the number of backups adds up: four of the six back
// up. An unreadable or missing value counts as zero and is therefore long overdue, while a time in
// the future holds the tick back.
TEST_F(Scheduled, theTickBacksUpOnceTheLastAutomaticBackupIsNineHundredSecondsOld) {
    clock::ScopedClock pinned{kScheduleNow};
    const struct {
        const char* label;
        std::optional<std::string> stored;
        bool backs_up;
    } cases[] = {
        {"899 s", std::to_string(kNowSeconds - 899), false},
        {"900 s", std::to_string(kNowSeconds - 900), true},
        {"a day ahead", std::to_string(kNowSeconds + 86'400), false},
        {"abc", "abc", true},
        {"empty", "", true},
        {"no row", std::nullopt, true},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        store_last(c.stored);
        auto_backup_tick();
        if (c.backs_up) ++expected;
        EXPECT_EQ(backups_named(station.backups(), "workspace-auto-").size(), expected) << c.label;
        const auto stored = app_meta_value(station.data_dir(), kLastAutoBackupKey);
        if (c.backs_up) {
            // A tick that backs up overwrites even an unreadable value with the pinned time. One
            // that doesn't must leave the stored text exactly as it was.
            EXPECT_EQ(stored, std::to_string(kNowSeconds)) << c.label;
        } else {
            EXPECT_EQ(stored, c.stored) << c.label << ": untouched";
        }
    }
    EXPECT_EQ(backups_named(documents, "tolvane-auto-").size(), expected) << "each got its copy";
    // Each automatic backup also brings a backup of the auth database, named "auth-" in the
    // station's folder and "authdb-" among the external copies.
    EXPECT_EQ(backups_named(station.backups(), "auth-").size(), expected);
    EXPECT_EQ(backups_named(documents, "authdb-").size(), expected);
    // The future time postpones the backup until 900 s after it.
    store_last(std::to_string(kNowSeconds + 86'400));
    // 899 s after the stored future time, one second short of the limit.
    pinned.set(kScheduleNow + std::chrono::seconds(86'400 + 899));
    auto_backup_tick();
    EXPECT_EQ(backups_named(station.backups(), "workspace-auto-").size(), expected);
    pinned.set(kScheduleNow + std::chrono::seconds(86'400 + 900));
    auto_backup_tick();
    EXPECT_EQ(backups_named(station.backups(), "workspace-auto-").size(), expected + 1);
}

// Uses a bare station rather than the fixture, whose customer row would make the workspace worth
// backing up. No time is stored either, so the first real data isn't held back by 900 s.
TEST(ScheduledEmpty, anEmptyWorkspaceIsNeverBackedUpAutomatically) {
    testing::BackupStation station;
    auto_backup_tick();
    EXPECT_EQ(names_in(station.backups()), std::vector<std::string>{});
    EXPECT_EQ(app_meta_value(station.data_dir(), kLastAutoBackupKey), std::nullopt);
}

TEST_F(Scheduled, aFailedTickRecordsTheErrorAndTheNextGoodOneClearsIt) {
    {
        // Lives only in this block. Once it ends, the fixture's probe answers again and the second
        // tick finds room.
        ScopedFreeSpaceProbe full{[](const fs::path&) { return std::optional<std::uint64_t>(0); }};
        auto_backup_tick();
    }
    const auto error = last_backup_error_get();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(" | Espace disque insuffisant pour écrire une sauvegarde."), std::string::npos) << *error;
    // The time is stored only after a success, so the next tick is due at once instead of 900 s
    // later.
    EXPECT_EQ(app_meta_value(station.data_dir(), kLastAutoBackupKey), std::nullopt);
    EXPECT_EQ(backups_named(station.backups(), "auth-").size(), 0u) << "no station backup on that tick";
    auto_backup_tick();
    EXPECT_EQ(last_backup_error_get(), std::nullopt);
    EXPECT_EQ(backups_named(station.backups(), "workspace-auto-").size(), 1u);
}

TEST_F(Scheduled, aFullDiskOnOneExternalTargetStillLetsTheOtherSucceed) {
    const fs::path usb = station.root() / "usb";
    ASSERT_TRUE(backup_config_save(station.data_dir(), BackupConfig{usb.string()}));
    const std::string usb_text = (usb / "Tolvane").string();
    // Answers by folder: no space under the drive's Tolvane folder, 2^40 bytes elsewhere. The text
    // is captured by value, so the probe holds its own copy.
    ScopedFreeSpaceProbe usb_full{[usb_text](const fs::path& folder) {
        return std::optional<std::uint64_t>(folder.string().starts_with(usb_text) ? 0 : (1ull << 40));
    }};
    testing::LogCapture log("app_lib::db_safety");
    auto copy = backup_copy_external("shutdown");
    ASSERT_TRUE(copy);
    // The call succeeds if one target does, and returns the copy that was written. The failure on
    // the other target shows only in the log.
    EXPECT_EQ(copy->parent_path(), documents);
    EXPECT_EQ(backups_named(usb / "Tolvane", "tolvane-").size(), 0u);
    EXPECT_NE(log.text().find("error Copie externe impossible dans " + usb_text + " : Espace disque insuffisant"),
              std::string::npos) << log.text();

    // The other way round: the default folder full, the drive with room.
    ScopedFreeSpaceProbe documents_full{[&](const fs::path& folder) {
        return std::optional<std::uint64_t>(folder.string().starts_with(documents.string()) ? 0 : (1ull << 40));
    }};
    copy = backup_copy_external("shutdown");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent_path(), usb / "Tolvane");
}

// The first copy stores a fingerprint of the attachments, and later ones compare against it. No
// change means an archive without attachments; any change, here a logo outside the attachments
// folder, brings the whole set back, so the third copy holds both files and not just the new one.
TEST_F(Scheduled, automaticCopiesLeaveUnchangedAttachmentsOut) {
    fs::create_directories(station.data_dir() / "attachments");
    testing::write_file(station.data_dir() / "attachments" / "a.jpg", "photo");
    auto first = backup_copy_external("shutdown");
    ASSERT_TRUE(first);
    EXPECT_EQ(read_portable_archive(*first)->attachments.size(), 1u);
    const auto stored = app_meta_value(station.data_dir(), kAttachmentsFingerprintKey);
    ASSERT_TRUE(stored);
    // One file of 5 bytes, "photo". After the 4 bytes of "logo" are added, the fingerprint begins
    // with two files and 9 bytes.
    EXPECT_TRUE(stored->starts_with("1:5:")) << *stored;
    auto second = backup_copy_external("auto");
    ASSERT_TRUE(second);
    EXPECT_EQ(read_portable_archive(*second)->attachments.size(), 0u) << "nothing changed";
    testing::write_file(station.data_dir() / "store_logo.png", "logo");
    auto third = backup_copy_external("auto");
    ASSERT_TRUE(third);
    EXPECT_EQ(read_portable_archive(*third)->attachments.size(), 2u) << "a new logo";
    EXPECT_TRUE(app_meta_value(station.data_dir(), kAttachmentsFingerprintKey)->starts_with("2:9:"));
}

TEST_F(Scheduled, theClosingRoutineBacksUpCopiesAndCheckpoints) {
    // A connection still open keeps the write-ahead log, with a write in it.
    auto open_auth = db::open_existing_database_file(station.data_dir() / "auth.db");
    ASSERT_TRUE(open_auth);
    testing::exec_sql(*open_auth, "PRAGMA journal_mode = WAL; INSERT INTO station VALUES ('x');");
    // Makes sure there is something to checkpoint, or the size of zero at the end would prove
    // nothing.
    ASSERT_GT(fs::file_size(station.data_dir() / "auth.db-wal"), 0u);
    ASSERT_TRUE(db_safety_shutdown());
    EXPECT_EQ(backups_named(station.backups(), "workspace-shutdown-").size(), 1u);
    EXPECT_EQ(backups_named(documents, "tolvane-shutdown-").size(), 1u);
    EXPECT_EQ(backups_named(station.backups(), "auth-").size(), 1u);
    // Emptied rather than deleted: SQLite removes the log when the last connection closes, and
    // open_auth is still open.
    EXPECT_EQ(fs::file_size(station.data_dir() / "auth.db-wal"), 0u);
}

TEST_F(Scheduled, theClosingBackupsAreWrittenOnceTheShutdownHasBegun) {
    // The flag refuses the creation of database files; the snapshots of the
    // closing backups open theirs without that check.
    process_flags().shutdown_started.store(true);
    const auto result = db_safety_shutdown();
    // The flag belongs to the whole process, so it is lowered before the assertions. An ASSERT
    // that fails returns at once and would leave it raised for the tests that follow.
    process_flags().shutdown_started.store(false);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(backups_named(station.backups(), "workspace-shutdown-").size(), 1u);
    EXPECT_EQ(backups_named(documents, "tolvane-shutdown-").size(), 1u);
    EXPECT_EQ(backups_named(station.backups(), "auth-").size(), 1u);
    EXPECT_EQ(last_backup_error_get(), std::nullopt);
}

TEST_F(Scheduled, theClosingRoutineWaitsForARunningTick) {
    // 20'000 blobs of 400 bytes, about 8 MB, make the tick's backup last long enough to be caught
    // while it is running.
    station.exec(
        "CREATE TABLE filler(x BLOB);"
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20000)"
        " INSERT INTO filler SELECT randomblob(400) FROM k;");
    fs::create_directories(station.backups());
    std::thread tick([] { auto_backup_tick(); });
    // Wait (bounded) until the tick's backup is being written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool started = false;
    while (!started && std::chrono::steady_clock::now() < deadline) {
        // A file with this prefix is a backup still being written, so seeing one proves that the
        // tick is under way.
        for (const auto& name : names_in(station.backups()))
            if (name.starts_with(".en-cours-")) started = true;
        std::this_thread::yield();
    }
    // Raised while the tick is running: it must still finish its backup, unlike a tick that starts
    // after the flag is up.
    process_flags().shutdown_started.store(true);
    const auto result = db_safety_shutdown();
    // Waits for no time at all, so it only tells whether a tick is running now. It has to come
    // before the join, after which the answer would be true in any case.
    const bool idle_after = wait_for_running_tick(std::chrono::milliseconds(0));
    // Joined before any ASSERT, because destroying a thread that is still joinable ends the
    // process.
    tick.join();
    process_flags().shutdown_started.store(false);
    // If the poll never saw the partial file, the two routines may not have overlapped and the
    // test would prove nothing, so it fails instead.
    ASSERT_TRUE(started);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_TRUE(idle_after) << "the tick had ended when the closing routine returned";
    EXPECT_EQ(backups_named(station.backups(), "workspace-auto-").size(), 1u);
    EXPECT_EQ(backups_named(station.backups(), "workspace-shutdown-").size(), 1u);
    EXPECT_EQ(backups_named(station.backups(), ".en-cours-").size(), 0u);
}

// The fixture has data and no stored time, so a backup would be due. Only the flag holds it back.
TEST_F(Scheduled, noTickStartsOnceTheShutdownBegan) {
    process_flags().shutdown_started.store(true);
    auto_backup_tick();
    process_flags().shutdown_started.store(false);
    EXPECT_EQ(names_in(station.backups()), std::vector<std::string>{});
}

TEST_F(Scheduled, theBackupBeforeAnUpdateLeavesTheMarker) {
    auto backup = backup_before_update(" 0.3.38 ");
    ASSERT_TRUE(backup) << backup.error().message;
    // The name is built from the version as given: its dots and the spaces around it become
    // hyphens, hence the doubled ones at both ends. The marker file below holds the trimmed
    // version instead.
    EXPECT_TRUE(backup->filename().string().starts_with("workspace-pre-update--0-3-38--")) << *backup;
    EXPECT_EQ(testing::read_file(station.data_dir() / "pending-update.flag"), "0.3.38");
}

}  // namespace
}  // namespace tolvane::safety
