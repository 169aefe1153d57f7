/*
 * Moves, purges and measures real files in a temporary folder, to fix the rules of the trash
 * folder that set-aside files go to. The fixture pins the clock and the zone, so entry names and
 * ages can be compared exactly. The tests first follow a file into the trash, covering its name,
 * its companions, collisions and failures, then cover the purge, which weighs age, number, total
 * size and a marker holding the time of the last purge. A recurring rule is that a move that fails
 * leaves the file where it was.
 */
#include "safety/vault.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "support/log_capture.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;
using namespace std::chrono_literals;
using std::chrono::system_clock;

// 2025-03-14 09:26:53 UTC.
const system_clock::time_point kVaultNow = system_clock::from_time_t(1741944413);
constexpr std::string_view kVaultStamp = "20250314-092653";

// Counts back from the pinned moment and not from the real time, since that is the clock the purge
// is given here.
void set_vault_file_age(const fs::path& path, std::chrono::seconds age) {
    fs::last_write_time(path, std::chrono::file_clock::from_sys(kVaultNow - age));
}

// A directory iterator gives its entries in no particular order, so they are sorted before being
// compared. Subfolders are listed too, which is why "corbeille" shows up among the names of the
// base folder.
std::vector<std::string> sorted_names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Members are built in this order: zone and clock are in force before any file exists, and `base`
// and `trash` derive from `tmp`. Only `base` is created, so that tests can see whether the trash
// folder was made.
class Vault : public ::testing::Test {
  protected:
    testing::ScopedTimeZone utc{"UTC0"};
    clock::ScopedClock pinned{kVaultNow};
    testing::TempDir tmp;
    fs::path base = tmp.path() / "data";
    fs::path trash = base / "corbeille";

    void SetUp() override { fs::create_directories(base); }

    fs::path make(std::string_view name, std::string_view content = "x") {
        const fs::path path = base / name;
        write_file(path, content);
        return path;
    }
};

// The entry's name from the reason word and the file's name, whatever they
// hold: the entry always lands directly inside the trash folder.
struct NameCase {
    std::string reason;
    std::string file;  // created in the base folder; empty: the path is the base folder + ".."
    std::string expected_tail;  // after "<stamp>-"
};

TEST_F(Vault, EntryNamesCarryTheTimeTheCleanedReasonAndTheFileName) {
    // Unwanted characters in the reason become one hyphen each, by character and not by byte: "é€"
    // is five bytes but gives two hyphens, and the separator makes the third. In file names
    // control characters become hyphens, and an invalid byte becomes the UTF-8 replacement
    // character.
    const std::vector<NameCase> cases{
        {"rotation sauvegarde!", "workspace.db", "rotation-sauvegarde--workspace.db"},
        {"logo-remplace", "store_logo.png", "logo-remplace-store_logo.png"},
        {"../../etc", "a.db", "------etc-a.db"},
        {std::string("nul\0/\\x", 7), "b.db", "nul---x-b.db"},
        {"é€", "c.db", "---c.db"},
        {"ok", "line\nbreak\x7f.db", "ok-line-break-.db"},
        {"ok", "bad\xff.db", "ok-bad\xEF\xBF\xBD.db"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path source = make(c.file);
        auto moved = vault_move(source, base, c.reason);
        ASSERT_TRUE(moved) << moved.error().message;
        EXPECT_EQ(moved->parent_path(), trash);
        EXPECT_EQ(moved->filename().string(), std::string(kVaultStamp) + "-" + c.expected_tail);
        EXPECT_FALSE(fs::exists(source));
        EXPECT_EQ(read_file(*moved), "x");
    }
}

TEST_F(Vault, NamesThatWouldLeaveTheFolderBecomeFichierAndLongOnesAreCut) {
    // These paths have no usable last part: "..", "." and, for the root, nothing. Taken literally,
    // they could not name an entry inside the trash folder.
    EXPECT_EQ(trash_entry_name(kVaultNow, "r", base / ".."),
              std::string(kVaultStamp) + "-r-fichier");
    EXPECT_EQ(trash_entry_name(kVaultNow, "r", base / "."),
              std::string(kVaultStamp) + "-r-fichier");
    EXPECT_EQ(trash_entry_name(kVaultNow, "r", fs::path("/")),
              std::string(kVaultStamp) + "-r-fichier");

    // Uncut, the name would have 15 + 1 + 400 + 1 + 103 = 520 bytes.
    const std::string long_reason(400, 'a');
    const std::string long_file = std::string(100, 'b') + ".db";
    const std::string name = trash_entry_name(kVaultNow, long_reason, base / long_file);
    EXPECT_EQ(name.size(), kTrashEntryMaxBytes);
    // The reason is cut first, leaving the file's first bytes.
    EXPECT_EQ(name.substr(name.size() - 7), "bbbbbbb");
    EXPECT_EQ(name.find('/'), std::string::npos);
    // The file part is never cut inside a character.
    const std::string accented(300, 'a');
    // Stamp, reason and two hyphens take 18 bytes, and 221 letters bring the name to 239. The "é"
    // would fill bytes 240 and 241, one past the limit of 240, so it is dropped whole and the name
    // ends one byte short.
    const std::string cut =
        trash_entry_name(kVaultNow, "r", base / (accented.substr(0, 221) + "é"));
    EXPECT_EQ(cut.size(), kTrashEntryMaxBytes - 1);
    EXPECT_EQ(cut.back(), 'a');

    // Moved under such a name, the file is inside the trash folder.
    auto moved = vault_move(make(long_file), base, long_reason);
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(moved->parent_path(), trash);
}

TEST_F(Vault, CompanionsFollowTheFileUnderItsNameWithTheirSuffix) {
    // SQLite finds these companions by the database's name plus a suffix, so they must be renamed
    // along with it to remain usable. Each one holds its own suffix as content, which shows below
    // that they were not mixed up.
    const fs::path db = make("workspace.db", "main");
    for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
        write_file(base / ("workspace.db" + std::string(suffix)), suffix);
    }
    write_file(base / "workspace.db-other", "stays");
    auto moved = vault_move(db, base, "rotation sauvegarde!");
    ASSERT_TRUE(moved) << moved.error().message;
    const std::string entry = std::string(kVaultStamp) + "-rotation-sauvegarde--workspace.db";
    EXPECT_EQ(sorted_names_in(trash), (std::vector<std::string>{entry, entry + "-journal",
                                                                entry + "-shm", entry + "-wal"}));
    EXPECT_EQ(read_file(trash / (entry + "-wal")), "-wal");
    EXPECT_EQ(sorted_names_in(base), (std::vector<std::string>{"corbeille", "workspace.db-other"}));
}

// The search for a free name goes from the plain entry to .2 through .999, then to the process id,
// and then gives up.
TEST_F(Vault, CollisionsGetASuffixAndNeverOverwriteAnEarlierEntry) {
    const std::string entry = std::string(kVaultStamp) + "-logo-remplace-store_logo.png";
    auto first = vault_move(make("store_logo.png", "one"), base, "logo-remplace");
    auto second = vault_move(make("store_logo.png", "two"), base, "logo-remplace");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), entry);
    EXPECT_EQ(second->filename(), entry + ".2");
    EXPECT_EQ(read_file(*first), "one");

    // .2 to .999 taken: the process id, untested. A process id below 1000 is left free among
    // them, so that it names the entry either way.
    const int pid = ::getpid();
    for (int n = 3; n <= 999; ++n) {
        if (n != pid) write_file(trash / (entry + "." + std::to_string(n)), "old");
    }
    auto third = vault_move(make("store_logo.png", "three"), base, "logo-remplace");
    ASSERT_TRUE(third) << third.error().message;
    EXPECT_EQ(third->filename(), entry + "." + std::to_string(pid));

    // Every name taken: refused, the file stays and nothing is replaced.
    const fs::path fourth = make("store_logo.png", "four");
    auto refused = vault_move(fourth, base, "logo-remplace");
    ASSERT_FALSE(refused);
    // Error 17 is EEXIST on Linux: the last name is refused because it exists, not overwritten.
    EXPECT_EQ(refused.error().message, "impossible d'archiver " + fourth.string() +
                                           " vers la corbeille : File exists (os error 17)");
    EXPECT_EQ(read_file(fourth), "four");
    EXPECT_EQ(read_file(*third), "three");
    EXPECT_EQ(read_file(*first), "one");
    // Any old entry will do, except the one named after the process id, which holds "three".
    const int untouched = pid == 500 ? 501 : 500;
    EXPECT_EQ(read_file(trash / (entry + "." + std::to_string(untouched))), "old");
}

// The two calls differ: vault_move reports an error, while vault_archive stays silent, as a
// missing file needs no attention. Neither creates the trash folder.
TEST_F(Vault, AMissingFileIsNothingToArchive) {
    testing::LogCapture log("app_lib::db_vault");
    const fs::path missing = base / "absent.db";
    auto moved = vault_move(missing, base, "r");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().message, missing.string() + " : rien à archiver");
    vault_archive(missing, base, "r");
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(fs::exists(trash));
}

TEST_F(Vault, AFailedMoveLeavesTheFileInPlaceAndArchiveLogsIt) {
    // Something that is not a folder stands where the trash folder goes.
    write_file(trash, "not a folder");
    const fs::path file = make("store_logo.png", "logo");
    auto moved = vault_move(file, base, "logo-remplace");
    ASSERT_FALSE(moved);
    // The search is limited to position 0, so this checks the beginning of the message; what
    // follows is the system's own text.
    EXPECT_EQ(moved.error().message.rfind("création de la corbeille : ", 0), 0u)
        << moved.error().message;
    EXPECT_EQ(read_file(file), "logo");

    testing::LogCapture log("app_lib::db_vault");
    vault_archive(file, base, "logo-remplace");
    EXPECT_EQ(log.text(), "error " + moved.error().message +
                              " — le fichier est CONSERVÉ en place, rien n'a été supprimé\n");
    EXPECT_EQ(read_file(file), "logo");
}

TEST_F(Vault, ArchiveLogsTheMoveWithTheReasonAsGiven) {
    testing::LogCapture log("app_lib::db_vault");
    const fs::path file = make("a.db");
    // The log keeps the reason as passed, "base vide", while the entry's name carries the cleaned
    // form with a hyphen.
    vault_archive(file, base, "base vide");
    const fs::path entry = trash / (std::string(kVaultStamp) + "-base-vide-a.db");
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_EQ(log.text(),
              "warning Archivé (base vide) : " + file.string() + " → " + entry.string() + "\n");
}

// The purge: entries of 1 KiB aged as given, the marker as given.
struct PurgeCase {
    std::string label;
    int entries;
    std::chrono::seconds age;
    std::optional<std::string> marker;
    int deleted;            // the oldest ones
    bool marker_rewritten;  // else as it was
};

TEST_F(Vault, PurgeKeepsTheNewestTwentyAndTrustsTheClockOnlyWithAPlausibleMarker) {
    const auto now_s = std::to_string(1741944413);
    const auto days = [](int n) { return std::chrono::seconds(n * 86'400); };
    // Of 25 entries the newest 20 are kept, so at most 5 go, and only when older than 30 days; an
    // age of exactly 30 days is not enough. A marker that is no number, or has a minus sign,
    // counts as absent. One that is 100 days back, in the future or too large suspends deletion by
    // age and stays as it was.
    const std::vector<PurgeCase> cases{
        {"no marker", 25, days(40), std::nullopt, 5, true},
        {"young entries", 25, days(10), std::nullopt, 0, true},
        {"oldest exactly 30 days", 25, days(30) - std::chrono::seconds(24), std::nullopt, 0, true},
        {"20 entries only", 20, days(40), std::nullopt, 0, true},
        {"plausible marker", 25, days(40), std::to_string(1741944413 - 86'400), 5, true},
        {"blanks around", 25, days(40), " \t" + std::to_string(1741944413 - 60) + "\n", 5, true},
        {"plus sign", 25, days(40), "+" + std::to_string(1741944413 - 60), 5, true},
        {"not a number", 25, days(40), "12a", 5, true},
        {"100 days back", 25, days(40), std::to_string(1741944413 - 100 * 86'400), 0, false},
        {"in the future", 25, days(40), std::to_string(1741944413 + 10), 0, false},
        {"too large", 25, days(40), "99999999999999999999999999", 0, false},
        {"minus sign", 25, days(40), "-5", 5, true},
    };
    for (const PurgeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share one fixture, so the trash is emptied to keep the entries and the marker
        // of the previous case out.
        fs::remove_all(trash);
        fs::create_directories(trash);
        // Entry i is i seconds older than the newest one.
        for (int i = 0; i < c.entries; ++i) {
            const fs::path entry = trash / ("e" + std::to_string(100 + i));
            write_file(entry, std::string(1024, 'z'));
            set_vault_file_age(entry, c.age + std::chrono::seconds(i));
        }
        if (c.marker) write_file(trash / ".derniere-purge", *c.marker);
        testing::LogCapture log("app_lib::db_vault");
        vault_purge(base);

        for (int i = 0; i < c.entries; ++i) {
            // Higher numbers are older: with 25 entries and 5 deletions, e120 to e124 go and e100
            // to e119 stay.
            const bool gone = i >= c.entries - c.deleted;
            EXPECT_EQ(fs::exists(trash / ("e" + std::to_string(100 + i))), !gone) << i;
        }
        const std::string marker = read_file(trash / ".derniere-purge");
        EXPECT_EQ(marker, c.marker_rewritten ? now_s : *c.marker);
        const bool warned = log.text().find(kClockSuspendedMessage) != std::string::npos;
        EXPECT_EQ(warned, !c.marker_rewritten);
    }
}

// The marker lies an hour ahead, which rules out deletion by age, and four entries are far below
// the twenty that are kept. Whatever disappears is therefore due to the size alone.
TEST_F(Vault, PurgeDeletesPastTheSizeCapEvenWhenTheClockIsDistrusted) {
    fs::create_directories(trash);
    // Sparse files: sizes without the disk space.
    const std::uint64_t gib = 1ull << 30;
    const std::vector<std::pair<std::string, std::uint64_t>> entries{
        {"newest", gib}, {"second", gib}, {"third", 1}, {"fourth", 10}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const fs::path path = trash / entries[i].first;
        write_file(path, "");
        fs::resize_file(path, entries[i].second);
        // One minute apart, so that the order from newest to oldest, in which the sizes are added
        // up, is definite.
        set_vault_file_age(path, std::chrono::seconds(60 * static_cast<int>(i)));
    }
    write_file(trash / ".derniere-purge", std::to_string(1741944413 + 3600));
    fs::create_directories(trash / "a-folder");
    vault_purge(base);
    // 1 GiB + 1 GiB is the cap itself, not past it; the next byte is.
    EXPECT_EQ(sorted_names_in(trash),
              (std::vector<std::string>{".derniere-purge", "a-folder", "newest", "second"}));

    // One entry larger than the cap goes although it is the newest.
    const fs::path huge = trash / "huge";
    write_file(huge, "");
    fs::resize_file(huge, kTrashSizeCap + 1);
    // The large file was not given an age, so its time is the real present, later than the pinned
    // moment: it counts as the newest and is deleted all the same.
    vault_purge(base);
    EXPECT_FALSE(fs::exists(huge));
    EXPECT_EQ(read_file(trash / ".derniere-purge"), std::to_string(1741944413 + 3600));
}

TEST_F(Vault, PurgeOfAMissingFolderDoesNothing) {
    vault_purge(base);
    EXPECT_FALSE(fs::exists(trash));
}

// A missing folder gives 0 and not an error. The marker's ten bytes do not count, so the sum is 3
// + 2 = 5.
TEST_F(Vault, SizeCountsTheEntriesWithoutTheMarker) {
    EXPECT_EQ(vault_size_bytes(base), 0u);
    fs::create_directories(trash);
    write_file(trash / ".derniere-purge", "1741944413");
    EXPECT_EQ(vault_size_bytes(base), 0u);
    write_file(trash / "a", "abc");
    write_file(trash / "b", "de");
    EXPECT_EQ(vault_size_bytes(base), 5u);
}

}  // namespace
}  // namespace tolvane::safety
