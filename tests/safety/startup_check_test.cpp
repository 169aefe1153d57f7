// The start-up check over data folders built by each test: what it makes
// of the live database, which backup it restores, what it sets aside and
// under which name, and what it tells the operator.

#include "safety/startup_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "recovery_test_support.h"
#include "safety/backup_format.h"
#include "safety/backup_writer.h"
#include "safety/database_state.h"
#include "safety/legacy_migration.h"
#include "safety/machine_key.h"
#include "safety/restore.h"
#include "safety/snapshot.h"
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
const clock::TimePoint kStartMoment = std::chrono::system_clock::from_time_t(1741944413);
// kStartMoment as it appears inside set-aside names. The tests that compare names with it pin the
// clock and also set the zone to UTC0, so the expected text does not depend on the machine.
constexpr std::string_view kStartStamp = "20250314-092653";
// Stands for no workspace.db at all. It has to differ from an empty string, which is a database
// without customers, and from "<no such table>", which is what a zero-byte file gives.
constexpr std::string_view kMissing = "<missing>";

// One private home per case, with the paths the start-up works on. The paths are initialised from
// `home`, so it must stay the first member. db_safety_startup takes no folder argument, so a
// station has to exist before the call and outlive it.
class StartupStation {
  public:
    testing::PrivateHome home;
    fs::path data = home.data_dir();
    fs::path live = data / "workspace.db";
    fs::path backups = data / "backups";
    fs::path external = home.home() / "Documents" / "Tolvane" / "Sauvegardes";

    // Makes the data folder only. The backup folders are left to the tests, because some of them
    // depend on there being no backup at all.
    StartupStation() { fs::create_directories(data); }

    // Two internal backups and a newer external copy, all with data.
    void standard_backups() const {
        // The last argument is an age: this copy is one hour old, the next two hours and the
        // external one ten minutes. By age alone "External" would win, so a result of "Newest"
        // shows that internal copies go first.
        testing::make_portable_backup(backups, "workspace-auto-newest.tvb", {.customers = "Newest"},
                                      seconds(3600));
        testing::make_portable_backup(backups, "workspace-auto-older.tvb", {.customers = "Older"},
                                      seconds(7200));
        testing::make_portable_backup(external, "tolvane-auto-external.tvb",
                                      {.customers = "External"}, seconds(600));
    }
    // Creates the key file on first use. It throws instead of using an ASSERT macro, since those
    // only work in functions that return void.
    MachineKey key() const {
        auto key = database_key_get_or_create();
        if (!key) throw std::runtime_error(key.error().message);
        return *key;
    }
    // A legacy encrypted `name`.enc of a workspace file holding `customers`.
    void legacy_file(const std::string& name, const std::string& customers) const {
        // Taking the key first leaves a sound db_key.dpapi in the data folder. A case that wants a
        // broken key must therefore overwrite it after this call, not before.
        const MachineKey machine = key();
        // The plain source lies outside the data folder, so that the start-up sees the encrypted
        // file alone and not a second plain database.
        const fs::path scratch = home.root() / ("legacy-" + name);
        testing::make_workspace_file(scratch, {.customers = customers});
        auto written = write_machine_bound_backup(scratch, data / (name + ".enc"), machine);
        if (!written) throw std::runtime_error(written.error().message);
    }
    std::string live_customers() const {
        return fs::exists(live) ? customer_names(live) : std::string(kMissing);
    }
    // The names that the restore and the recovery give what they set aside.
    std::vector<std::string> set_aside() const {
        // Keeps the order in which names_in lists the folder. Callers compare the whole vector, so
        // the expected names must stand in that same order. Files moved to the trash lie in a
        // subfolder and do not appear here.
        std::vector<std::string> found;
        for (const auto& name : names_in(data)) {
            // The restore's names begin with a fixed prefix, while the recovery appends its mark
            // to the old name, as in "db_key.dpapi.illisible-20250314-092653". Hence one test on
            // the start and two searches inside the name.
            if (name.starts_with("workspace-corrompu-") ||
                name.find(".illisible-") != std::string::npos ||
                name.find(".avant-recuperation-") != std::string::npos)
                found.push_back(name);
        }
        return found;
    }
};

// Stands in for the operator and for waiting: each service call is stored instead of carried out.
// The callbacks capture `this`, so the object must neither move nor die while the services are in
// use.
struct Recorded {
    std::vector<std::chrono::milliseconds> sleeps;
    std::vector<std::string> boxes;
    std::vector<std::string> restored;
    StartupServices services() {
        StartupServices s;
        // Nothing really sleeps here, so the retry test can check the exact pauses without taking
        // their time.
        s.sleep = [this](std::chrono::milliseconds pause) { sleeps.push_back(pause); };
        s.show_unreachable = [this](std::string text) { boxes.push_back(std::move(text)); };
        s.show_restored = [this](std::string text) { restored.push_back(std::move(text)); };
        return s;
    }
};

// Repeatable bytes that are no database: the values run 7, 138, 18 and so on, and since 251 is
// prime they go through all 251 residues before repeating. The start does not match the header of
// an SQLite file.
std::string noise_bytes(std::size_t size) {
    std::string noise(size, '\0');
    for (std::size_t i = 0; i < size; ++i) noise[i] = static_cast<char>((i * 131 + 7) % 251);
    return noise;
}

// Gives "workspace-corrompu-20250314-092653.db.bak". In spite of the word in it, the restore uses
// this name for an empty database it replaces as well as for a damaged one.
std::string set_aside_db() { return "workspace-corrompu-" + std::string(kStartStamp) + ".db.bak"; }

// One data folder and all that is expected of it. "Newest" in `customers_after` means that a
// backup was restored, and it also switches on the checks of the operator's message, so the
// customer names used by the builders must stay distinct from it.
struct FolderCase {
    const char* label;
    // Runs after standard_backups, so a case can also remove the backups again.
    std::function<void(const StartupStation&)> build;
    // The classification of `workspace.db` as built.
    DatabaseFileState state;
    // The start-up's failure text (a prefix), none for success.
    std::optional<std::string> failure;
    // The customers of `workspace.db` afterwards: tells which file it is.
    std::string customers_after;
    // Compared as a whole and in order: an unexpected file fails the case just as a missing one
    // does.
    std::vector<std::string> set_aside;
    // A log line of the check that must be there.
    std::string logged;
};

// Each case gets its own station, is classified as built, then goes through one start-up. The same
// backups are present unless the builder removes them, so what differs between the results comes
// from the state of the live file, the legacy file and the key.
TEST(StartupCheck, eachDataFolderGivesItsClassificationRestoreSetAsideAndMessage) {
    testing::ScopedTimeZone utc{"UTC0"};
    clock::ScopedClock pinned{kStartMoment};
    // Ends with the opening parenthesis on purpose: the check further down appends the path of the
    // backup to it, to prove which one was tried first.
    const std::string tried =
        "warning workspace sans données métier saines — tentative de "
        "restauration (";
    const std::string key_lost = "error Clé de chiffrement illisible (";
    const FolderCase cases[] = {
        {"missing file",
         [](const StartupStation&) {},
         DatabaseFileState::Missing,
         std::nullopt,
         "Newest",
         {},
         tried},
        {"empty file",
         [](const StartupStation& s) { testing::write_file(s.live, ""); },
         DatabaseFileState::SoundEmpty,
         std::nullopt,
         "Newest",
         {set_aside_db()},
         tried},
        {"sound and empty",
         [](const StartupStation& s) { testing::make_workspace_file(s.live, {}); },
         DatabaseFileState::SoundEmpty,
         std::nullopt,
         "Newest",
         {set_aside_db()},
         tried},
        {"sound with data",
         [](const StartupStation& s) {
             testing::make_workspace_file(s.live, {.customers = "Live"});
         },
         DatabaseFileState::SoundWithData,
         std::nullopt,
         "Live",
         {},
         ""},
        {"garbage bytes",
         [](const StartupStation& s) { testing::write_file(s.live, noise_bytes(16384)); },
         DatabaseFileState::Corrupt,
         std::nullopt,
         "Newest",
         {set_aside_db()},
         "error workspace.db corrompu — tentative de restauration depuis une sauvegarde"},
        {"truncated file",
         [](const StartupStation& s) {
             // The filler rows make the file larger, so that cutting it in half takes pages away
             // while the header at the start stays. This reaches the corrupt state by another way
             // than bytes that never were a database.
             testing::make_workspace_file(s.live, {.customers = "Live", .filler_rows = 400});
             fs::resize_file(s.live, fs::file_size(s.live) / 2);
         },
         DatabaseFileState::Corrupt,
         std::nullopt,
         "Newest",
         {set_aside_db()},
         "error workspace.db corrompu"},
        {"WAL file without its database",
         [](const StartupStation& s) {
             // A WAL file alone does not count as a database: the state is Missing, nothing is set
             // aside, and the restored file must read "Newest" in spite of the noise that lay
             // beside it.
             testing::write_file(fs::path(s.live.native() + "-wal"), noise_bytes(4096));
         },
         DatabaseFileState::Missing,
         std::nullopt,
         "Newest",
         {},
         tried},
        {"schema newer than the program's, with data",
         [](const StartupStation& s) {
             // One above the schema version 24 that the restored database shows in a later test. A
             // newer live database is kept as it is; the newer schema only counts against backups,
             // when candidates are ordered.
             testing::make_workspace_file(s.live, {.customers = "Future", .user_version = 25});
         },
         DatabaseFileState::SoundWithData,
         std::nullopt,
         "Future",
         {},
         ""},
        {"legacy file without a plain file",
         [](const StartupStation& s) { s.legacy_file("workspace.db", "Legacy"); },
         DatabaseFileState::Missing,
         std::nullopt,
         "Legacy",
         {},
         ""},
        {"legacy file beside a plain file with data",
         [](const StartupStation& s) {
             // Both files hold data, and the plain one wins: the legacy content must not replace
             // it.
             s.legacy_file("workspace.db", "Legacy");
             testing::make_workspace_file(s.live, {.customers = "Plain"});
         },
         DatabaseFileState::SoundWithData,
         std::nullopt,
         "Plain",
         {},
         ""},
        {"legacy file beside an empty plain file",
         [](const StartupStation& s) {
             // Here the empty plain file gives way to the legacy one. The state is still
             // SoundEmpty, because the classification runs before the start-up, and no set-aside
             // name is expected since the empty file goes to the trash.
             s.legacy_file("workspace.db", "Legacy");
             testing::write_file(s.live, "");
         },
         DatabaseFileState::SoundEmpty,
         std::nullopt,
         "Legacy",
         {},
         ""},
        {"broken key file with a legacy file",
         [](const StartupStation& s) {
             // The order matters: legacy_file needs a working key to encrypt with, and only then
             // may the key file be spoiled. The legacy content is then out of reach, so a portable
             // backup takes its place.
             s.legacy_file("workspace.db", "Legacy");
             testing::write_file(s.data / "db_key.dpapi", "not a wrapped key");
         },
         DatabaseFileState::Missing,
         std::nullopt,
         "Newest",
         {"db_key.dpapi.illisible-" + std::string(kStartStamp),
          "workspace.db.enc.illisible-" + std::string(kStartStamp)},
         key_lost},
        {"broken key file, legacy file and an empty plain file",
         [](const StartupStation& s) {
             // The empty plain file is set aside by the recovery here, not by the ordinary
             // restore. It therefore gets the ".avant-recuperation-" name, and the log line is the
             // recovery's own.
             s.legacy_file("workspace.db", "Legacy");
             testing::make_workspace_file(s.live, {});
             testing::write_file(s.data / "db_key.dpapi", "not a wrapped key");
         },
         DatabaseFileState::SoundEmpty,
         std::nullopt,
         "Newest",
         {"db_key.dpapi.illisible-" + std::string(kStartStamp),
          "workspace.db.avant-recuperation-" + std::string(kStartStamp),
          "workspace.db.enc.illisible-" + std::string(kStartStamp)},
         "warning Mode récupération : base restaurée depuis "},
        {"broken key file, legacy file and a plain file with data",
         [](const StartupStation& s) {
             // With data in the plain file no backup is needed. The key and the legacy file are
             // set aside, the database stays, and the operator gets no restore message.
             s.legacy_file("workspace.db", "Legacy");
             testing::make_workspace_file(s.live, {.customers = "Live"});
             testing::write_file(s.data / "db_key.dpapi", "not a wrapped key");
         },
         DatabaseFileState::SoundWithData,
         std::nullopt,
         "Live",
         {"db_key.dpapi.illisible-" + std::string(kStartStamp),
          "workspace.db.enc.illisible-" + std::string(kStartStamp)},
         key_lost},
        {"broken key file and no portable backup",
         [](const StartupStation& s) {
             // Without a backup to fall back on, the start-up fails and sets nothing aside. The
             // unreadable key and the legacy file keep their names, so a later start finds the
             // same situation.
             s.legacy_file("workspace.db", "Legacy");
             testing::write_file(s.data / "db_key.dpapi", "not a wrapped key");
             fs::remove_all(s.backups);
             fs::remove_all(s.external);
         },
         DatabaseFileState::Missing,
         "Clé de chiffrement illisible (CryptUnprotectData: ",
         std::string(kMissing),
         {},
         key_lost},
        {"legacy file that does not decrypt with a sound key",
         [](const StartupStation& s) {
             (void)s.key();
             // The key was created just before, so the failure comes from the file's content
             // alone. The standard backups are present, yet none is restored: with a sound key, a
             // legacy file that fails to decrypt stops the start-up.
             testing::write_file(s.data / "workspace.db.enc", "TVENC1" + noise_bytes(200));
         },
         DatabaseFileState::Missing,
         "decrypt failed (wrong PC or corrupted file)",
         std::string(kMissing),
         {},
         ""},
        {"empty plain file beside a legacy file, trash folder impossible",
         [](const StartupStation& s) {
             // A regular file named "corbeille" prevents the creation of the trash folder. The
             // empty database then cannot be moved out of the way, so the start-up fails and the
             // zero-byte file is still there afterwards.
             s.legacy_file("workspace.db", "Legacy");
             testing::write_file(s.live, "");
             testing::write_file(s.data / "corbeille", "a file where the folder goes");
         },
         DatabaseFileState::SoundEmpty,
         "création de la corbeille : ",
         "<no such table>",
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StartupStation station;
        station.standard_backups();
        c.build(station);
        // Must come before the start-up, which may replace the very file being classified.
        EXPECT_EQ(classify_database_file(station.live), c.state);
        const std::string key_before = fs::exists(station.data / "db_key.dpapi")
                                           ? testing::read_file(station.data / "db_key.dpapi")
                                           : "";

        // Opened after the folder is built, so that the log holds the start-up's lines and not
        // those of the preparation.
        testing::LogCapture log("app_lib::db_safety");
        Recorded recorded;
        const auto result = db_safety_startup(recorded.services());
        // An ASSERT that fails here leaves the whole test, so the cases after it do not run; the
        // trace gives the label of the one that stopped it.
        if (c.failure) {
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().message.starts_with(*c.failure)) << result.error().message;
            EXPECT_EQ(testing::read_file(station.data / "db_key.dpapi"), key_before)
                << "the key file stays";
        } else {
            ASSERT_TRUE(result) << result.error().message;
        }
        EXPECT_EQ(station.live_customers(), c.customers_after);
        EXPECT_EQ(station.set_aside(), c.set_aside);
        // An empty `logged` means that the log is not checked for this case, not that it has to be
        // empty.
        if (!c.logged.empty()) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        }
        // Only the cases with the ordinary restore line can show the path in the log. For the
        // others that end in "Newest", the path in the operator's message below does this work.
        if (c.customers_after == "Newest" && c.logged == tried) {
            EXPECT_NE(
                log.text().find(tried + (station.backups / "workspace-auto-newest.tvb").string()),
                std::string::npos)
                << "the newest internal backup with data, before a newer external copy";
        }
        EXPECT_EQ(recorded.boxes, std::vector<std::string>{}) << "no locked-database box";
        // The operator is told once, when a backup took the workspace's place.
        if (c.customers_after == "Newest") {
            ASSERT_EQ(recorded.restored.size(), 1u);
            const std::string& told = recorded.restored[0];
            EXPECT_TRUE(told.starts_with("VOS DONNÉES ONT ÉTÉ RESTAURÉES DEPUIS UNE SAUVEGARDE.\n"))
                << told;
            EXPECT_NE(
                told.find("\n" + (station.backups / "workspace-auto-newest.tvb").string() + "\n"),
                std::string::npos)
                << told;
            // Compares two truth values, so the check works in both directions: the message must
            // name the set-aside database when there is one and must not name it otherwise, as
            // when the file was missing or the recovery chose another name.
            const bool set_aside_db_made = std::find(c.set_aside.begin(), c.set_aside.end(),
                                                     set_aside_db()) != c.set_aside.end();
            EXPECT_EQ(
                told.find("\n" + (station.data / set_aside_db()).string()) != std::string::npos,
                set_aside_db_made)
                << told;
        } else {
            EXPECT_EQ(recorded.restored, std::vector<std::string>{});
        }
        // None of these states leads to a retry. Waiting is kept for a state that cannot be
        // determined.
        EXPECT_EQ(recorded.sleeps, std::vector<std::chrono::milliseconds>{});
    }
}

// The set-aside copy must equal the damaged file byte for byte, so that whatever might still be
// recovered from it is not lost by the restore.
TEST(StartupCheck, theRestoredSetAsideFileHoldsWhatStoodThere) {
    testing::ScopedTimeZone utc{"UTC0"};
    clock::ScopedClock pinned{kStartMoment};
    StartupStation station;
    station.standard_backups();
    const std::string garbage = noise_bytes(16384);
    testing::write_file(station.live, garbage);
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    EXPECT_EQ(testing::read_file(station.data / set_aside_db()), garbage);
}

// Two legacy files under one key are both turned back in a single start. The empty plain database
// has to leave first, because the decrypted workspace takes its name.
TEST(StartupCheck, legacyFilesGoToTheTrashUnderTheirReasons) {
    StartupStation station;
    station.legacy_file("workspace.db", "Legacy");
    station.legacy_file("auth.db", "Station");
    testing::write_file(station.live, "");
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    EXPECT_EQ(station.live_customers(), "Legacy");
    EXPECT_EQ(customer_names(station.data / "auth.db"), "Station");
    const auto trashed = names_in(trash_dir(station.data));
    // Searches for a part of the name, because the clock is not pinned here and the time stamp at
    // the start of each entry varies from run to run.
    const auto has = [&](std::string_view part) {
        for (const auto& name : trashed)
            if (name.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("-base-vide-ecartee-workspace.db")) << ::testing::PrintToString(trashed);
    EXPECT_TRUE(has("-enc-migre-en-clair-workspace.db.enc"));
    EXPECT_TRUE(has("-enc-migre-en-clair-auth.db.enc"));
    EXPECT_FALSE(fs::exists(station.data / "workspace.db.enc"));
    EXPECT_FALSE(fs::exists(station.data / "auth.db.enc"));
}

// The key file is unreadable, but without an .enc file nothing asks for it. Success together with
// unchanged bytes shows that an unused broken key neither stops the start-up nor gets set aside.
TEST(StartupCheck, aFolderWithoutLegacyFilesNeverReadsTheKey) {
    StartupStation station;
    testing::write_file(station.data / "db_key.dpapi", "not a wrapped key");
    testing::make_workspace_file(station.live, {.customers = "Live"});
    EXPECT_TRUE(migrate_legacy_encrypted_databases());
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    EXPECT_EQ(station.live_customers(), "Live");
    EXPECT_EQ(testing::read_file(station.data / "db_key.dpapi"), "not a wrapped key");
}

// An undetermined state is not treated as corruption: the start-up retries, tells the operator
// once and still returns success. The backups are present so that the absence of a restore is a
// decision and not a lack of candidates.
TEST(StartupCheck, aDatabaseThatCannotBeReadIsRetriedThenLeftAloneWithAMessage) {
    StartupStation station;
    station.standard_backups();
    // A folder in the database's place cannot be opened as a database.
    fs::create_directories(station.live);
    testing::LogCapture log("app_lib::db_safety");
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    using std::chrono::milliseconds;
    // Each pause is 400 ms longer than the one before: six pauses, 8.4 seconds in all.
    EXPECT_EQ(recorded.sleeps, (std::vector<milliseconds>{milliseconds(400), milliseconds(800),
                                                          milliseconds(1200), milliseconds(1600),
                                                          milliseconds(2000), milliseconds(2400)}));
    ASSERT_EQ(recorded.boxes.size(), 1u);
    std::vector<std::string> lines;
    std::string text = recorded.boxes[0];
    // Cuts the text at each line feed and keeps empty lines. A text ending in a line feed would
    // give one more, empty, line, so the count below also fixes how the message ends.
    for (std::size_t at = 0;;) {
        const auto end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // An ASSERT, because the lines at index 12 and 13 are read next.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "VOS DONNÉES NE SONT PAS PERDUES.");
    EXPECT_EQ(lines[12], station.backups.string());
    EXPECT_EQ(lines[13], "et dans Documents\\Tolvane\\Sauvegardes");
    EXPECT_TRUE(fs::is_directory(station.live)) << "left untouched";
    EXPECT_EQ(station.set_aside(), std::vector<std::string>{});
    EXPECT_NE(log.text().find("error État de workspace.db indéterminé (verrou / E/S) après "
                              "plusieurs tentatives — aucune restauration tentée, la base est "
                              "laissée INTACTE"),
              std::string::npos);
    // The intact-database line above does not rule out an earlier attempt, so the absence of the
    // restore line is checked too.
    EXPECT_EQ(log.text().find("tentative de restauration ("), std::string::npos);
}

TEST(StartupCheck, oldSetAsideFilesGoAfterThirtyDaysAndAnOlderVersionsOnesToTheTrash) {
    clock::ScopedClock pinned{kStartMoment};
    StartupStation station;
    testing::make_workspace_file(station.live, {.customers = "Live"});
    // The time is set after the content, since writing would reset it. Ages count from the pinned
    // moment, and a negative age puts the file in the future.
    const auto aged = [&](const std::string& name, std::chrono::seconds age) {
        testing::write_file(station.data / name, name);
        fs::last_write_time(station.data / name,
                            std::chrono::file_clock::from_sys(kStartMoment - age));
    };
    constexpr auto kDay = seconds(86'400);
    // With the limit at thirty days, the database of 31 days goes together with its WAL file, the
    // one of 29 days stays, and so does the one dated a day ahead.
    aged("workspace-corrompu-20250211-000000.db.bak", 31 * kDay);
    aged("workspace-corrompu-20250211-000000.db.bak-wal", 31 * kDay);
    aged("workspace-corrompu-20250213-000000.db.bak", 29 * kDay);
    aged("workspace-corrompu-future.db.bak", -kDay);
    // The names with "before-restore" do not wait for an age: ten seconds or 400 days, both go to
    // the trash. The .txt file shows that the ending counts as well as the beginning.
    aged("workspace-before-restore-1.db", seconds(10));
    aged("workspace-empty-before-restore-2.db", 400 * kDay);
    aged("workspace-before-restore-3.txt", 400 * kDay);
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    // The prefix ends in a hyphen, so the live "workspace.db" is not in this list and is checked
    // on its own below.
    EXPECT_EQ(names_beginning(station.data, "workspace-"),
              (std::vector<std::string>{"workspace-before-restore-3.txt",
                                        "workspace-corrompu-20250213-000000.db.bak",
                                        "workspace-corrompu-future.db.bak"}));
    EXPECT_EQ(station.live_customers(), "Live");
    const auto trashed = names_in(trash_dir(station.data));
    // Exactly two entries: the expired "corrompu" files were deleted outright and did not pass
    // through the trash.
    ASSERT_EQ(trashed.size(), 2u) << ::testing::PrintToString(trashed);
    EXPECT_NE(trashed[0].find("-ancienne-base-ecartee-workspace-"), std::string::npos)
        << trashed[0];
    EXPECT_NE(trashed[1].find("-ancienne-base-ecartee-workspace-"), std::string::npos)
        << trashed[1];
}

// Three starts, each in a block of its own so that one station is gone before the next is made:
// marker with data, marker without data or backup, and neither. The marker goes in both cases
// where it exists.
TEST(StartupCheck, thePendingUpdateMarkerIsConsumed) {
    {
        StartupStation station;
        testing::make_workspace_file(station.live, {.customers = "Live"});
        testing::write_file(station.data / "pending-update.flag", "0.3.38");
        testing::LogCapture log("app_lib::db_safety");
        Recorded recorded;
        ASSERT_TRUE(db_safety_startup(recorded.services()));
        EXPECT_FALSE(fs::exists(station.data / "pending-update.flag"));
        EXPECT_EQ(log.text(), "") << "a healthy start logs nothing";
    }
    {
        StartupStation station;
        // No database and no backup, but an update marker: this turns the silent first start of
        // the last block into an error, since a workspace was to be expected after an update.
        testing::write_file(station.data / "pending-update.flag", "0.3.38");
        testing::LogCapture log("app_lib::db_safety");
        Recorded recorded;
        ASSERT_TRUE(db_safety_startup(recorded.services()));
        EXPECT_FALSE(fs::exists(station.data / "pending-update.flag"));
        EXPECT_EQ(log.text(),
                  "error workspace vide après MAJ et aucune sauvegarde trouvée (interne ni "
                  "externe)\n");
    }
    {
        StartupStation station;
        testing::LogCapture log("app_lib::db_safety");
        Recorded recorded;
        ASSERT_TRUE(db_safety_startup(recorded.services()));
        EXPECT_EQ(log.text(), "") << "a first start on an empty folder logs nothing";
        EXPECT_FALSE(fs::exists(station.live)) << "the set-up creates it";
    }
}

TEST(StartupCheck, aMissingStationDatabaseComesBackFromItsPortableBackup) {
    StartupStation station;
    // The workspace is healthy, so the only restore under test is that of auth.db.
    testing::make_workspace_file(station.live, {.customers = "Live"});
    // Built outside the data folder: auth.db must be missing when the start-up looks for it.
    testing::make_workspace_file(station.home.root() / "station.db", {.customers = "Station"});
    fs::create_directories(station.backups);
    ASSERT_TRUE(write_portable_archive(station.home.root() / "station.db",
                                       station.backups / "auth-20250314-080000.tvb", std::nullopt));
    testing::LogCapture log("app_lib::db_safety");
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    EXPECT_EQ(customer_names(station.data / "auth.db"), "Station");
    EXPECT_NE(log.text().find("warning auth.db restaurée depuis " +
                              (station.backups / "auth-20250314-080000.tvb").string()),
              std::string::npos)
        << log.text();
}

// The backup writer runs the migration before it copies anything. The first block shows a backup
// made from the decrypted content, the second that the migration's error stops the backup.
TEST(LegacyMigration, theBackupWritersTurnLegacyFilesBackFirstAndStopWhenTheyCannot) {
    {
        StartupStation station;
        station.legacy_file("workspace.db", "Legacy");
        // Reports 1 TiB free on every path, so that the result does not depend on the disk of the
        // machine.
        ScopedFreeSpaceProbe roomy{
            [](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); }};
        auto backup = backup_create_internal("auto");
        ASSERT_TRUE(backup) << backup.error().message;
        EXPECT_EQ(station.live_customers(), "Legacy");
        EXPECT_FALSE(fs::exists(station.data / "workspace.db.enc"));
        auto extracted = extract_backup(*backup, std::nullopt);
        ASSERT_TRUE(extracted);
        EXPECT_EQ(customer_names(*extracted), "Legacy");
        discard_extracted_copy(*extracted, *backup);
    }
    {
        StartupStation station;
        station.legacy_file("workspace.db", "Legacy");
        testing::write_file(station.data / "db_key.dpapi", "not a wrapped key");
        const auto failure = migrate_legacy_encrypted_databases();
        ASSERT_FALSE(failure);
        EXPECT_TRUE(failure.error().key_unreadable);
        auto backup = backup_create_internal("auto");
        ASSERT_FALSE(backup);
        // The same message from both calls shows that the writer passes the migration's error on,
        // instead of reporting a missing database of its own.
        EXPECT_EQ(backup.error().message, failure.error().message);
        EXPECT_EQ(names_in(station.backups), std::vector<std::string>{});
        EXPECT_TRUE(fs::exists(station.data / "workspace.db.enc"));
    }
}

TEST(CandidateOrder, dataThenUnusableThenEmptyAndANewerSchemaAfterAll) {
    using U = CandidateUsability;
    // Deliberately mixed, with two plain entries of equal rank each for data and unusable. They
    // have to keep their given order, because the caller's sequence carries the preference between
    // equals.
    const std::vector<std::pair<std::string, CandidateRating>> rated{
        {"empty", {U::SoundEmpty, false}},       {"newer-data", {U::SoundWithData, true}},
        {"unusable", {U::Unusable, false}},      {"data-1", {U::SoundWithData, false}},
        {"newer-empty", {U::SoundEmpty, true}},  {"data-2", {U::SoundWithData, false}},
        {"newer-unusable", {U::Unusable, true}}, {"unusable-2", {U::Unusable, false}},
    };
    std::vector<fs::path> candidates;
    for (const auto& [name, rating] : rated) candidates.emplace_back(name);
    // Rates by name alone, so no file is needed. Every candidate comes from the table, and the
    // default rating at the end is just there to give the lambda a result on all paths.
    const auto ordered = order_restore_candidates(candidates, [&](const fs::path& path) {
        for (const auto& [name, rating] : rated)
            if (path == name) return rating;
        return CandidateRating{};
    });
    std::vector<std::string> names;
    for (const auto& path : ordered) names.push_back(path.string());
    EXPECT_EQ(names,
              (std::vector<std::string>{"data-1", "data-2", "unusable", "unusable-2", "empty",
                                        "newer-data", "newer-unusable", "newer-empty"}));
    // The key is 0 for data, 1 for unusable and 2 for empty, plus 10 for a newer schema. A newer
    // database with data thus gets 10 and falls behind even an empty one of a known schema, at 2.
    EXPECT_EQ(candidate_order_key({U::SoundWithData, false}), 0);
    EXPECT_EQ(candidate_order_key({U::Unusable, false}), 1);
    EXPECT_EQ(candidate_order_key({U::SoundEmpty, false}), 2);
    EXPECT_EQ(candidate_order_key({U::SoundWithData, true}), 10);
    EXPECT_EQ(candidate_order_key({U::Unusable, true}), 11);
    EXPECT_EQ(candidate_order_key({U::SoundEmpty, true}), 12);
}

// By age the internal copies run empty, newer schema, damaged, data, and the external one is the
// youngest of all. Their keys are 2, 10, 1, 0 and 0, so "Old" comes first, and "External" follows
// it as the later of two equals.
TEST(StartupCheck, theOlderBackupWithDataWinsOverNewerEmptyUnusableAndNewerSchemaOnes) {
    StartupStation station;
    testing::make_portable_backup(station.backups, "workspace-auto-1.tvb", {}, seconds(100));
    testing::make_portable_backup(station.backups, "workspace-auto-2.tvb",
                                  {.customers = "Future", .user_version = 25}, seconds(200));
    testing::write_file(station.backups / "workspace-auto-3.tvb", "TVPORT2 damaged");
    testing::age_file(station.backups / "workspace-auto-3.tvb", seconds(300));
    testing::make_portable_backup(station.backups, "workspace-auto-4.tvb", {.customers = "Old"},
                                  seconds(400));
    testing::make_portable_backup(station.external, "tolvane-auto-5.tvb", {.customers = "External"},
                                  seconds(10));
    testing::LogCapture log("app_lib::db_safety");
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    EXPECT_EQ(station.live_customers(), "Old");
    EXPECT_NE(log.text().find("warning " + (station.backups / "workspace-auto-2.tvb").string() +
                              " provient d'une version plus récente de Tolvane — déclassée"),
              std::string::npos)
        << log.text();
    // Both searches must give the same position: the first restore line in the log is then the
    // very one that names the fourth backup.
    EXPECT_EQ(log.text().find("tentative de restauration ("),
              log.text().find("tentative de restauration (" +
                              (station.backups / "workspace-auto-4.tvb").string()))
        << "the first attempt is the one with data";
}

// The newer schema has key 10 and the empty backup 2, so the empty one is restored although it is
// older and holds no customers.
TEST(StartupCheck, aNewerSchemaIsTriedOnlyAfterAnEmptyBackup) {
    StartupStation station;
    testing::make_portable_backup(station.backups, "workspace-auto-1.tvb",
                                  {.customers = "Future", .user_version = 25}, seconds(100));
    testing::make_portable_backup(station.backups, "workspace-auto-2.tvb", {}, seconds(200));
    Recorded recorded;
    ASSERT_TRUE(db_safety_startup(recorded.services()));
    // An empty string, not kMissing: a database is there, and it has no customers. The version
    // read below confirms which backup it came from.
    EXPECT_EQ(station.live_customers(), "");
    auto restored = db::open_existing_database_file(station.live);
    ASSERT_TRUE(restored) << restored.error().message;
    EXPECT_EQ(testing::query_int(*restored, "PRAGMA user_version"), 24);
}

// With 11 internal copies the external one is the twelfth and is restored; with 12 it is the
// thirteenth and is left out. As the only copy with data it would be ranked first, so the limit
// must apply before the ranking.
TEST(StartupCheck, onlyTheTwelveFirstCandidatesAreConsidered) {
    for (const int internal : {11, 12}) {
        SCOPED_TRACE(internal);
        StartupStation station;
        fs::create_directories(station.backups);
        for (int i = 0; i < internal; ++i) {
            const fs::path damaged =
                station.backups / ("workspace-auto-" + std::to_string(i) + ".tvb");
            testing::write_file(damaged, "TVPORT2 damaged");
            // Distinct ages give the damaged copies a definite order, with number 0 as the
            // youngest.
            testing::age_file(damaged, seconds(1000 + i));
        }
        testing::make_portable_backup(station.external, "tolvane-auto-x.tvb",
                                      {.customers = "External"}, seconds(10));
        testing::LogCapture log("app_lib::db_safety");
        Recorded recorded;
        ASSERT_TRUE(db_safety_startup(recorded.services()));
        if (internal == 12) {
            EXPECT_EQ(station.live_customers(), kMissing) << "the external copy is not tried";
            EXPECT_NE(log.text().find("error Aucune des 12 sauvegarde(s) disponibles n'a pu être "
                                      "restaurée — base laissée en l'état"),
                      std::string::npos)
                << log.text();
        } else {
            EXPECT_EQ(station.live_customers(), "External");
        }
    }
}

}  // namespace
}  // namespace tolvane::safety
