// The restore of a backup over the live workspace database: the set-aside
// file, the undo path, the attachments, and a process killed at each point
// of a restore, followed by a new start.

#include "safety/restore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/process_flags.h"
#include "recovery_test_support.h"
#include "safety/database_state.h"
#include "safety/startup_check.h"
#include "safety/vault.h"
#include "support/log_capture.h"
#include "support/scoped_time_zone.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using testing::customer_names;
using testing::names_beginning;
using testing::names_in;

// 2025-03-14 09:26:53 UTC.
const clock::TimePoint kRestoreMoment = std::chrono::system_clock::from_time_t(1741944413);
// The name expected for kRestoreMoment: its date and time, 20250314-092653, are written in local
// time, which the fixture sets to UTC.
constexpr std::string_view kRestoreSetAside = "workspace-corrompu-20250314-092653.db.bak";

// Gives each test a private home, the UTC zone and a clock held at kRestoreMoment, so that dated
// file names can be compared as literals. The paths are built from `home`, which therefore has to
// be declared before them.
class Restore : public ::testing::Test {
  protected:
    testing::PrivateHome home;
    testing::ScopedTimeZone utc{"UTC0"};
    clock::ScopedClock pinned{kRestoreMoment};
    fs::path data = home.data_dir();
    fs::path live = home.data_dir() / "workspace.db";
    fs::path backups = home.data_dir() / "backups";

    void SetUp() override { fs::create_directories(data); }
    // The flag belongs to the whole process. Clearing it here keeps a test that ends early from
    // making the restores of later tests refuse.
    void TearDown() override { process_flags().shutdown_started.store(false); }
};

TEST_F(Restore, overAnExistingDatabaseKeepsTheOldOneUnderADatedName) {
    testing::make_workspace_file(live, {.customers = "Live"});
    const auto backup = testing::make_portable_backup(backups, "workspace-auto-1.tvb",
                                                      {.customers = "Saved,Other"}, seconds(60));
    testing::LogCapture log("app_lib::db_safety");
    ASSERT_TRUE(restore_from_backup(backup));
    EXPECT_EQ(customer_names(live), "Saved,Other");
    // The prefix finds every set-aside file, so equality with a list of one also shows that the
    // restore made no second one.
    ASSERT_EQ(names_beginning(data, "workspace-corrompu-"),
              std::vector<std::string>{std::string(kRestoreSetAside)});
    EXPECT_EQ(customer_names(data / kRestoreSetAside), "Live");
    EXPECT_NE(log.text().find("warning Ancienne base conservée pour récupération éventuelle : " +
                              (data / kRestoreSetAside).string()),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("warning Base workspace restaurée depuis " + backup.string()),
              std::string::npos);
    EXPECT_TRUE(fs::exists(backup)) << "the backup stays";
}

TEST_F(Restore, withoutADatabaseSetsNothingAsideAndAPlainFileIsReadInPlace) {
    // This writes the database file itself under a .tvb name, with no archive around it, so the
    // restore has to go by the content. It also creates the backups folder.
    const fs::path plain = backups / "workspace-plain.tvb";
    testing::make_workspace_file(plain, {.customers = "Plain"});
    const std::string before = testing::read_file(plain);
    testing::LogCapture log("app_lib::db_safety");
    ASSERT_TRUE(restore_from_backup(plain));
    EXPECT_EQ(customer_names(live), "Plain");
    EXPECT_EQ(names_beginning(data, "workspace-corrompu-"), std::vector<std::string>{});
    EXPECT_EQ(log.text().find("Ancienne base"), std::string::npos) << log.text();
    // The backup itself is the source of the copy here, so equal bytes show that reading it
    // changed nothing.
    EXPECT_EQ(testing::read_file(plain), before);
}

TEST_F(Restore, aBackupThatFailsItsVerificationTouchesNothing) {
    testing::make_workspace_file(live, {.customers = "Live"});
    const std::string before = testing::read_file(live);
    const fs::path broken = backups / "workspace-broken.tvb";
    fs::create_directories(backups);
    testing::write_file(broken, "TVPORT2 not an archive");
    // The failure has to come before the set-aside step: the live file keeps its bytes and no
    // dated copy appears.
    const auto restored = restore_from_backup(broken);
    ASSERT_FALSE(restored);
    EXPECT_FALSE(restored.error().message.empty());
    EXPECT_EQ(testing::read_file(live), before);
    EXPECT_EQ(names_in(data), (std::vector<std::string>{"backups", "db_key.dpapi", "workspace.db"}))
        << "the station's key is made on first use, nothing else";
}

TEST_F(Restore, aDestinationThatCannotBeCreatedPutsTheOldDatabaseBackWithItsCompanions) {
    testing::make_workspace_file(live, {.customers = "Live"});
    // Stand for SQLite's write-ahead log and shared-memory file. They belong to the old database
    // and must leave and return with it, as SQLite would look for them beside whatever file bears
    // the live name. The checks below compare raw bytes, because opening the database could
    // rewrite or remove them.
    testing::write_file(fs::path(live.native() + "-wal"), "wal bytes");
    testing::write_file(fs::path(live.native() + "-shm"), "shm bytes");
    const std::string before = testing::read_file(live);
    const auto backup = testing::make_portable_backup(backups, "workspace-auto-1.tvb",
                                                      {.customers = "Saved"}, seconds(60));
    // Once the shutdown has begun no database file may be created.
    process_flags().shutdown_started.store(true);
    // The flag is raised only after the fixture files exist, since making them creates databases
    // too, and is lowered before the checks.
    const auto restored = restore_from_backup(backup);
    process_flags().shutdown_started.store(false);
    ASSERT_FALSE(restored);
    EXPECT_EQ(restored.error().message,
              "création de " + live.string() + " refusée : fermeture de l'application en cours");
    EXPECT_EQ(testing::read_file(live), before);
    EXPECT_EQ(testing::read_file(fs::path(live.native() + "-wal")), "wal bytes");
    EXPECT_EQ(testing::read_file(fs::path(live.native() + "-shm")), "shm bytes");
    EXPECT_EQ(names_beginning(data, "workspace-corrompu-"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(trash_dir(data))) << "nothing stood at the live path to discard";
}

TEST_F(Restore, aCopyThatFailsSendsTheHalfWrittenFileToTheTrash) {
    testing::make_workspace_file(live, {.customers = "Live"});
    const std::string before = testing::read_file(live);
    const auto backup = testing::make_portable_backup(
        backups, "workspace-auto-1.tvb", {.customers = "Saved", .filler_rows = 3000}, seconds(60));
    // Another program takes the new file as soon as it exists: the copy
    // cannot write it.
    std::optional<db::Connection> holder;
    // The hook runs at the points of the restore but acts only at DestinationOpened, and only
    // while `holder` is empty. An ASSERT inside it leaves just the lambda, not the test, which is
    // why `held` is checked afterwards.
    ScopedRestorePointHook hook([&](RestorePoint point) {
        if (point != RestorePoint::DestinationOpened || holder) return;
        auto opened = db::open_existing_database_file(live);
        ASSERT_TRUE(opened) << opened.error().message;
        holder.emplace(std::move(opened).value());
        testing::exec_sql(*holder, "BEGIN EXCLUSIVE;");
    });
    const auto restored = restore_from_backup(backup);
    // Read before the connection is released: it proves that the lock was taken, so that the
    // failure below is not due to something else. Closing the connection then ends its
    // transaction.
    const bool held = holder.has_value();
    holder.reset();
    ASSERT_TRUE(held);
    ASSERT_FALSE(restored);
    EXPECT_TRUE(restored.error().message.starts_with("restore backup: "))
        << restored.error().message;
    EXPECT_EQ(testing::read_file(live), before) << "the old database is back";
    EXPECT_EQ(names_beginning(data, "workspace-corrompu-"), std::vector<std::string>{});
    // The half-written file, with its journal.
    EXPECT_EQ(
        names_in(trash_dir(data)),
        (std::vector<std::string>{"20250314-092653-restauration-echouee-workspace.db",
                                  "20250314-092653-restauration-echouee-workspace.db-journal"}));
    EXPECT_EQ(testing::private_temp_names(), std::vector<std::string>{}) << "the copy is discarded";
}

TEST_F(Restore, attachmentsComeFromTheNewestExternalCopyThatCarriesThem) {
    // make_portable_backup passes nullopt for the attachments' source, so this archive carries
    // none and the photo can only come from the external folder.
    const auto internal = testing::make_portable_backup(backups, "workspace-auto-1.tvb",
                                                        {.customers = "Saved"}, seconds(60));
    // Two copies in the default external folder: the newer without
    // attachments, the older with one.
    const fs::path external = home.home() / "Documents" / "Tolvane" / "Sauvegardes";
    fs::create_directories(external);
    const fs::path source = home.root() / "source";
    testing::make_workspace_file(source / "workspace.db", {.customers = "Copy"});
    fs::create_directories(source / "attachments" / "repairs");
    testing::write_file(source / "attachments" / "repairs" / "photo.jpg", "jpeg bytes");
    // Passing `source` packs its attachments folder with the database; the nullopt given for the
    // next archive leaves it out.
    ASSERT_TRUE(
        write_portable_archive(source / "workspace.db", external / "tolvane-auto-old.tvb", source));
    // The modification times decide the order: at 600 seconds the other archive is tried first,
    // has no attachments, and the search must go on to this one at 3600 seconds.
    testing::age_file(external / "tolvane-auto-old.tvb", seconds(3600));
    ASSERT_TRUE(write_portable_archive(source / "workspace.db", external / "tolvane-auto-new.tvb",
                                       std::nullopt));
    testing::age_file(external / "tolvane-auto-new.tvb", seconds(600));

    testing::LogCapture log("app_lib::db_safety");
    ASSERT_TRUE(restore_from_backup(internal));
    // Both external archives hold the customer "Copy", so "Saved" shows that only attachments were
    // taken from them.
    EXPECT_EQ(customer_names(live), "Saved") << "the database is the restored backup's";
    EXPECT_EQ(testing::read_file(data / "attachments" / "repairs" / "photo.jpg"), "jpeg bytes");
    EXPECT_NE(log.text().find("info 1 pièce(s) jointe(s) restaurée(s) depuis " +
                              (external / "tolvane-auto-old.tvb").string()),
              std::string::npos)
        << log.text();
}

TEST(WorkspaceBackupList, newestFirstAndOnlyBackupNames) {
    testing::TempDir dir;
    const fs::path folder = dir.path();
    // Three names pass, with ages 300, 100 and 200 seconds, which gives b, c, a. The prefix is
    // matched with its case and the extension without: "Workspace-d.tvb" is out, "tolvane-b.TVB"
    // is in. The rejected files are all newer than b, so one let through by mistake would come
    // first in the list.
    for (const auto& [name, age] :
         std::vector<std::pair<std::string, int>>{{"workspace-a.tvb", 300},
                                                  {"tolvane-b.TVB", 100},
                                                  {"workspace-c.tvb", 200},
                                                  {"Workspace-d.tvb", 50},
                                                  {"notes.tvb", 10},
                                                  {"workspace-e.tvb.invalide", 5},
                                                  {"auth-f.tvb", 20},
                                                  {"authdb-g.tvb", 30}}) {
        testing::write_file(folder / name, "x");
        testing::age_file(folder / name, seconds(age));
    }
    std::vector<std::string> names;
    for (const auto& path : list_workspace_backups(folder)) names.push_back(path.filename());
    EXPECT_EQ(names,
              (std::vector<std::string>{"tolvane-b.TVB", "workspace-c.tvb", "workspace-a.tvb"}));
    names.clear();
    // The hyphen is part of the prefix and keeps "authdb-g.tvb" out.
    for (const auto& path : list_station_backups(folder, "auth-")) names.push_back(path.filename());
    EXPECT_EQ(names, std::vector<std::string>{"auth-f.tvb"});
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_EQ(list_workspace_backups(folder / "absent"), std::vector<fs::path>{});
}

// A restore run in a child process that is killed at `point`, then a new
// start of the program: the workspace holds the backup's data or the old
// database's, whole, and the old database's data is never lost.
class KilledRestore : public Restore, public ::testing::WithParamInterface<RestorePoint> {};

TEST_P(KilledRestore, aNewStartFindsTheBackupOrTheOldDatabaseNeverNeither) {
    const RestorePoint point = GetParam();
    testing::make_workspace_file(live, {.customers = "Live"});
    // The filler adds about 3 MB (3000 rows of 1000 bytes), so that the copy has many pages to
    // write and a kill during it can leave an unfinished file.
    const auto backup = testing::make_portable_backup(
        backups, "workspace-auto-1.tvb", {.customers = "Saved", .filler_rows = 3000}, seconds(60));

    // SIGKILL cannot be caught, so no destructor and no undo path runs and the disk stays as the
    // restore had it at that instant. The child inherits the folders, the time zone and the held
    // clock, so its set-aside file gets the expected name.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child dies the first time the point is reached. If it never is, the child ends with
        // status 3 and the parent's check fails. Leaving through _exit also skips the fixture's
        // destructors, which would otherwise act on folders the parent still uses.
        ScopedRestorePointHook hook([point](RestorePoint reached) {
            if (reached == point) ::raise(SIGKILL);
        });
        (void)restore_from_backup(backup);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was not killed at its point (status " << status << ")";

    // The new start (same second: its set-aside name is already taken).
    StartupServices services;
    // Replaces the waits of the start-up check, so that the test does not pause.
    services.sleep = [](std::chrono::milliseconds) {};
    // Depending on the point, the live path may now be empty or hold a partial or complete copy,
    // with the old database under its dated name. The start-up has to end with a usable workspace
    // in each case.
    ASSERT_TRUE(db_safety_startup(services));

    const std::string now = customer_names(live);
    EXPECT_TRUE(now == "Live" || now == "Saved") << now;
    EXPECT_EQ(classify_database_file(live), DatabaseFileState::SoundWithData);
    // The start-up runs in the same second as the restore, so it could compute the same set-aside
    // name again. Finding "Live" there shows that it did not overwrite the old data.
    if (now == "Saved") {
        ASSERT_TRUE(fs::exists(data / kRestoreSetAside));
        EXPECT_EQ(customer_names(data / kRestoreSetAside), "Live") << "the old data is kept";
    }
    // Up to Extracted the live file has not been moved, so the start-up finds the old database
    // sound and keeps it. From SetAside on, the result must be the backup's data, whether the
    // killed copy was complete or the start-up had to restore again.
    const bool killed_before_set_aside =
        point == RestorePoint::Verified || point == RestorePoint::Extracted;
    EXPECT_EQ(now, killed_before_set_aside ? "Live" : "Saved");
}

// Supplies the suffix of each generated test's name, which GoogleTest requires to be unique and
// made of letters, digits or underscores.
std::string restore_point_name(const ::testing::TestParamInfo<RestorePoint>& point_info) {
    // Indexed by the enumerator's value, so the twelve names must stay in the order of
    // RestorePoint, from 0 to 11: Verified is 0 and Done is 11. A point added to the enumeration
    // needs its name at the same position.
    static constexpr const char* kNames[] = {"Verified",        "Extracted",    "SetAside",
                                             "CompanionsMoved", "SourceOpened", "DestinationOpened",
                                             "CopyStep",        "CopyFinished", "Checkpointed",
                                             "Closed",          "Discarded",    "Done"};
    return kNames[static_cast<int>(point_info.param)];
}

// Each listed point becomes a test with its own folders and child process. A new RestorePoint is
// covered only once it is added here.
INSTANTIATE_TEST_SUITE_P(EveryPoint, KilledRestore,
                         ::testing::Values(RestorePoint::Verified, RestorePoint::Extracted,
                                           RestorePoint::SetAside, RestorePoint::CompanionsMoved,
                                           RestorePoint::SourceOpened,
                                           RestorePoint::DestinationOpened, RestorePoint::CopyStep,
                                           RestorePoint::CopyFinished, RestorePoint::Checkpointed,
                                           RestorePoint::Closed, RestorePoint::Discarded,
                                           RestorePoint::Done),
                         restore_point_name);

}  // namespace
}  // namespace tolvane::safety
