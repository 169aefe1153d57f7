// The server station's replay store: the list in memory on a fake
// monotonic clock (its 300-second and 256-entry limits, the oldest entry
// answering first, results that share nothing with the caller's), and the
// log `lan_request_log` of a real workspace (its time stamps, the day after
// which a later store removes a row, a row that keeps its first result,
// the silence of every failure), and the caller each result is kept for.

#include "lan/replay_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/json.h"
#include "db/audit.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::lan {
namespace {

using namespace std::chrono_literals;
using testing::ScopedTimeZone;

// A monotonic clock that moves only when told.
struct FakeClock {
    // Starts 1000 hours after the clock's epoch, so taking 300 seconds off it does not lead below
    // zero.
    ReplayList::Clock::time_point at{std::chrono::hours(1000)};
    // The function returned holds a pointer to this clock, so a change of the time is seen at the
    // next call. The clock must outlive the list and must not move; the tests declare it before
    // the list for that reason.
    ReplayList::Now source() {
        return [this] { return at; };
    }
};

// Throws on a text that does not parse, so a mistake in a test's own JSON fails that test instead
// of passing as a null result.
json::Value parsed(std::string_view text) {
    auto value = json::parse(text);
    if (!value) throw std::runtime_error(value.error().message);
    return std::move(value).value();
}

// The caller most entries are stored for.
const ReplayCaller kCaller{7, session_digest("token-of-account-7")};

// "none", or the answer as compact JSON text.
std::string answer(const std::optional<StoredReply>& found) {
    // The word none cannot be mistaken for a stored value: the JSON text "none" would be written
    // with its quotes, and a stored null gives null.
    return found ? json::write(found->result) : "none";
}

// ---- the list in memory ----

TEST(ReplayList, answersUntilTheEntryIsThreeHundredWholeSecondsOld) {
    struct Case {
        std::chrono::nanoseconds age;
        std::string expected;
    };
    // Age counts in whole seconds. One nanosecond short of 300 s is still 299 whole seconds and
    // answers, while exactly 300 s does not. Each row gets a new list, so nothing pruned in one
    // row affects the next.
    const Case cases[] = {
        {0s, R"({"id":7})"},   {1s, R"({"id":7})"},
        {299s, R"({"id":7})"}, {299s + 999'999'999ns, R"({"id":7})"},
        {300s, "none"},        {301s, "none"},
        {24h, "none"},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        ReplayList list(clock.source());
        list.store("req-1", kCaller, parsed(R"({"id":7})"));
        clock.at += c.age;
        EXPECT_EQ(answer(list.lookup("req-1")), c.expected) << c.age.count() << " ns";
    }
}

TEST(ReplayList, keepsTheNewest256Entries) {
    struct Case {
        int stores;
        std::string first;
        std::string second;
        std::size_t size;
    };
    // With 257 stores one entry is over the limit, so req-0 goes and req-1 stays; with 258 both
    // are gone. The size stays at 256 from then on.
    const Case cases[] = {
        {256, "0", "1", 256},
        {257, "none", "1", 256},
        {258, "none", "none", 256},
        {600, "none", "none", 256},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        ReplayList list(clock.source());
        for (int i = 0; i < c.stores; ++i) {
            list.store("req-" + std::to_string(i), kCaller, json::Value(i));
            // 600 stores at 100 ms take 60 s, far below the 300 s limit, so entries can only go
            // because of the count.
            clock.at += 100ms;
        }
        EXPECT_EQ(list.size(), c.size) << c.stores;
        EXPECT_EQ(answer(list.lookup("req-0")), c.first) << c.stores;
        EXPECT_EQ(answer(list.lookup("req-1")), c.second) << c.stores;
        const std::string last = "req-" + std::to_string(c.stores - 1);
        EXPECT_EQ(answer(list.lookup(last)), std::to_string(c.stores - 1)) << c.stores;
    }
}

TEST(ReplayList, aStorePrunesExpiredEntriesAndKeepsTheOrderOfTheOthers) {
    // The stores fall at 0, 100, 200 and 300 s. The one at 300 s drops "a" and leaves b, c, d,
    // hence size 3. At 400 s "b" has reached 300 s, and the lookup of "c" is enough to remove it,
    // which leaves c and d.
    FakeClock clock;
    ReplayList list(clock.source());
    list.store("a", kCaller, json::Value(1));
    clock.at += 100s;
    list.store("b", kCaller, json::Value(2));
    clock.at += 100s;
    list.store("c", kCaller, json::Value(3));
    clock.at += 100s;  // "a" is 300 s old now
    list.store("d", kCaller, json::Value(4));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(answer(list.lookup("a")), "none");
    EXPECT_EQ(answer(list.lookup("b")), "2");
    clock.at += 100s;  // "b" goes on this lookup
    EXPECT_EQ(answer(list.lookup("c")), "3");
    EXPECT_EQ(list.size(), 2u);
}

TEST(ReplayList, theOldestEntryOfAnIdAnswersUntilItExpires) {
    FakeClock clock;
    ReplayList list(clock.source());
    // A second store of an id adds an entry and does not replace or renew the first. At 200 s both
    // are held and the older one answers. At 300 s the first expires, and the second, then 100 s
    // old, takes over.
    list.store("same", kCaller, json::Value("first"));
    clock.at += 200s;
    list.store("same", kCaller, json::Value("second"));
    EXPECT_EQ(answer(list.lookup("same")), R"("first")");
    clock.at += 100s;
    EXPECT_EQ(answer(list.lookup("same")), R"("second")");
}

TEST(ReplayList, idsAreComparedByteForByte) {
    FakeClock clock;
    ReplayList list(clock.source());
    list.store("Req-1", kCaller, json::Value(true));
    const std::string_view asked[] = {"req-1", "Req-1 ", " Req-1", "Req-", "Req-10", ""};
    for (std::string_view id : asked) EXPECT_EQ(answer(list.lookup(id)), "none") << id;
    // The clock has not moved, so this hit shows that the misses above come from the ids and not
    // from age.
    EXPECT_EQ(answer(list.lookup("Req-1")), "true");
}

TEST(ReplayList, nullIsAResultLikeAnyOther) {
    FakeClock clock;
    ReplayList list(clock.source());
    list.store("unit", kCaller, json::Value());
    // The test looks at the optional and the value separately: an operation that returned null
    // must be found as a result, or a repeated request would look like a new one.
    auto found = list.lookup("unit");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->result.is_null());
}

TEST(ReplayList, remembersAResultThatSharesNothingWithTheCallers) {
    FakeClock clock;
    ReplayList list(clock.source());
    json::Value given = parsed(R"({"row":{"lines":[1000,"x"]},"bytes":[1,2,3]})");
    list.store("r", kCaller, given);
    // Changes both a nested array and the outer object after the store. A copy of the outer level
    // alone would keep out the extra member but let the 9 into "lines".
    given.as_object()[0].second.as_object()[0].second.as_array().push_back(json::Value(9));
    given.as_object().emplace_back("extra", json::Value(1));

    auto handed = list.lookup("r");
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(json::write(handed->result), R"({"row":{"lines":[1000,"x"]},"bytes":[1,2,3]})");
    // The same check for the way out: emptying the value a lookup handed over must leave the entry
    // whole for the next lookup.
    handed->result.as_object()[0].second.as_object().clear();
    handed->result.as_object()[1].second.as_array().clear();
    EXPECT_EQ(answer(list.lookup("r")), R"({"row":{"lines":[1000,"x"]},"bytes":[1,2,3]})");
}

TEST(ReplayList, theProcessListIsTheOneTheOperationsUse) {
    // This list belongs to the process and outlives the test, so the ids used here must not be
    // used by another test that relies on it.
    replay_cache_store("process-list-id", kCaller, json::Value(42));
    EXPECT_EQ(answer(replay_list().lookup("process-list-id")), "42");
    EXPECT_EQ(answer(replay_cache_lookup("process-list-id")), "42");
    EXPECT_EQ(answer(replay_cache_lookup("process-list-other")), "none");
}

// ---- the log in workspace.db ----

class ReplayLogTest : public testing::WorkspaceTest {
  protected:
    // The table as a first store leaves it, so that rows can be written by
    // hand before any store.
    void SetUp() override {
        testing::WorkspaceTest::SetUp();
        // The store also adds the caller columns that insert_row names, so it has to run after the
        // base class has made the workspace and before a test inserts by hand.
        replay_log_store("setup", kCaller, json::Value(0));
        // Removes the row of the setup store, so tests that count rows start from zero.
        workspace_.exec("DELETE FROM lan_request_log");
    }
    // Reads one column straight from the table, past replay_log_lookup, so a test sees the text as
    // it was written. Column and id become part of the SQL, so both must be plain names without
    // quotes.
    std::string stored(std::string_view column, std::string_view id) {
        return workspace_.query_text("SELECT " + std::string(column) +
                                     " FROM lan_request_log WHERE request_id = '" +
                                     std::string(id) + "'");
    }
    // Writes a row without replay_log_store, so the test chooses the time stamp and no old row is
    // removed on the way. The account 7 is that of kCaller and has to change with it.
    void insert_row(std::string_view id, std::string_view at, std::string_view result_json) {
        workspace_.exec(
            "INSERT INTO lan_request_log (request_id, at, result_json, account_id, "
            "session_digest) VALUES ('" +
            std::string(id) + "', '" + std::string(at) + "', '" + std::string(result_json) +
            "', 7, '" + kCaller.session_digest + "')");
    }
};

TEST_F(ReplayLogTest, storesCompactJsonStampedWithTheLocalTime) {
    // In a POSIX zone text the sign is reversed: CET-1 is one hour ahead of UTC, without summer
    // time. So 09:26:53 UTC is stamped 10:26:53+01:00 on any machine.
    ScopedTimeZone zone("CET-1");
    const auto moment = std::chrono::system_clock::from_time_t(1741944413);  // 09:26:53 UTC
    struct Case {
        std::string id;
        std::chrono::system_clock::duration after;
        std::string result;
        std::string at;
    };
    // The stamp has only as many decimals as it needs, in groups of three: none for a whole
    // second, .250 for 250 ms, and .001500 for 1500 us. The blanks in the first two results are
    // there to show that the stored text is compact.
    const Case cases[] = {
        {"whole", 0s, R"({"id": 12, "ok" : true})", "2025-03-14T10:26:53+01:00"},
        {"millis", 250ms, "[1, 2.5, \"x\"]", "2025-03-14T10:26:53.250+01:00"},
        {"micros", 1500us, "null", "2025-03-14T10:26:53.001500+01:00"},
    };
    clock::ScopedClock pinned(moment);
    for (const Case& c : cases) {
        // The time must be set before the store, which takes its stamp from this clock.
        pinned.set(moment + c.after);
        replay_log_store(c.id, kCaller, parsed(c.result));
        EXPECT_EQ(stored("at", c.id), c.at) << c.id;
        EXPECT_EQ(stored("result_json", c.id), json::write(parsed(c.result))) << c.id;
        EXPECT_EQ(answer(replay_log_lookup(c.id)), json::write(parsed(c.result))) << c.id;
    }
    // A null result is stored as the word null, so the lookup can tell it from an id that has no
    // row.
    EXPECT_EQ(stored("result_json", "micros"), "null");
    auto unit = replay_log_lookup("micros");
    ASSERT_TRUE(unit.has_value());
    EXPECT_TRUE(unit->result.is_null());
    EXPECT_EQ(answer(replay_log_lookup("other")), "none");
}

TEST_F(ReplayLogTest, aStoredIdKeepsItsFirstTimeAndResult) {
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413));
    replay_log_store("again", kCaller, json::Value("first"));
    const std::string first_at = stored("at", "again");
    pinned.set(std::chrono::system_clock::from_time_t(1741944413 + 60));
    // Unlike the list in memory, the log holds one row per id. This store, 60 s later, changes
    // neither result nor stamp, so a repeated request does not prolong the life of its row.
    replay_log_store("again", kCaller, json::Value("second"));
    EXPECT_EQ(stored("at", "again"), first_at);
    EXPECT_EQ(answer(replay_log_lookup("again")), R"("first")");
    EXPECT_EQ(workspace_.row_count("lan_request_log"), 1);
}

TEST_F(ReplayLogTest, aRowOlderThanADayAnswersUntilTheNextStoreRemovesIt) {
    const auto now = std::chrono::system_clock::from_time_t(1741944413);
    clock::ScopedClock pinned(now);
    // The limit is a full day, 86,400 s: a row of exactly that age stays and one a second older
    // goes. The lookup neither checks the age nor removes anything, so "old" still answers and all
    // three rows remain until the store below.
    insert_row("old", db::local_rfc3339(now - 86'401s), R"({"n":1})");
    insert_row("just-a-day", db::local_rfc3339(now - 86'400s), R"({"n":2})");
    insert_row("recent", db::local_rfc3339(now - 3600s), R"({"n":3})");

    EXPECT_EQ(answer(replay_log_lookup("old")), R"({"n":1})");
    EXPECT_EQ(workspace_.row_count("lan_request_log"), 3);

    replay_log_store("new", kCaller, json::Value(4));
    EXPECT_EQ(answer(replay_log_lookup("old")), "none");
    EXPECT_EQ(answer(replay_log_lookup("just-a-day")), R"({"n":2})");
    EXPECT_EQ(answer(replay_log_lookup("recent")), R"({"n":3})");
    EXPECT_EQ(answer(replay_log_lookup("new")), "4");
}

TEST_F(ReplayLogTest, oldRowsAreRemovedEvenWhenTheInsertFails) {
    const auto now = std::chrono::system_clock::from_time_t(1741944413);
    clock::ScopedClock pinned(now);
    insert_row("old", db::local_rfc3339(now - 2 * 86'400s), "1");
    // The old row has to be inserted before this trigger exists, since it refuses each later
    // insert. ABORT undoes only the statement that failed, so the removal of old rows must be a
    // statement of its own whose effect is kept. The store reports nothing to its caller.
    workspace_.exec(
        "CREATE TRIGGER refuse_log BEFORE INSERT ON lan_request_log "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    replay_log_store("new", kCaller, json::Value(2));
    EXPECT_EQ(workspace_.row_count("lan_request_log"), 0);
    EXPECT_EQ(answer(replay_log_lookup("new")), "none");
}

TEST_F(ReplayLogTest, aStoredTextThatIsNotJsonAnswersNone) {
    const std::string_view texts[] = {"", "{", "nul", "[1,]", "{\"a\":1} x", "'quoted'"};
    int n = 0;
    for (std::string_view text : texts) {
        const std::string id = "broken-" + std::to_string(n++);
        // The row gets no caller either, but that is not why the lookup gives none: a row without
        // caller whose text is valid is found, as ReplayLogOlderTable shows.
        workspace_.exec("INSERT INTO lan_request_log (request_id, at) VALUES ('" + id +
                        "', '2025-03-14T10:26:53+01:00')");
        if (!text.empty()) {
            // Bound as a parameter because one of the texts contains single quotes. The empty text
            // skips this step and leaves the column at its default.
            auto statement = workspace_.db().prepare(
                "UPDATE lan_request_log SET result_json = ?1 WHERE request_id = ?2");
            ASSERT_TRUE(statement.ok());
            const db::SqlValue params[] = {text, std::string_view(id)};
            ASSERT_TRUE(statement->bind_all(params).ok());
            ASSERT_TRUE(statement->execute().ok());
        }
        EXPECT_EQ(answer(replay_log_lookup(id)), "none") << '"' << text << '"';
    }
}

// After 257 writes within 300 seconds the first one is no longer in memory
// but the log still answers it.
TEST_F(ReplayLogTest, theLogAnswersWhatTheListNoLongerHolds) {
    FakeClock clock;
    ReplayList list(clock.source());
    for (int i = 0; i < 257; ++i) {
        const std::string id = "req-" + std::to_string(i);
        list.store(id, kCaller, json::Value(i));
        replay_log_store(id, kCaller, json::Value(i));
        // After 257 steps req-0 is 257 s old, less than the 300 s limit, so it is missing from the
        // list because of the count and not its age. The fake clock drives only the list, and the
        // rows in the log do not age with it.
        clock.at += 1s;
    }
    EXPECT_EQ(answer(list.lookup("req-0")), "none");
    EXPECT_EQ(answer(replay_log_lookup("req-0")), "0");
    EXPECT_EQ(answer(list.lookup("req-1")), "1");

    clock.at += 300s;  // everything expired in memory
    EXPECT_EQ(answer(list.lookup("req-256")), "none");
    EXPECT_EQ(answer(replay_log_lookup("req-256")), "256");
}

// Each result keeps the caller it was stored for, in memory and in the log;
// a row that holds the id keeps its first caller.
TEST_F(ReplayLogTest, theCallerIsKeptWithTheResult) {
    const ReplayCaller other{9, session_digest("token-of-account-9")};
    FakeClock clock;
    ReplayList list(clock.source());
    list.store("mine", kCaller, json::Value(1));
    list.store("theirs", other, json::Value(2));
    replay_log_store("mine", kCaller, json::Value(1));
    replay_log_store("theirs", other, json::Value(2));
    // The id already has a row, so this store by account 7 must change neither the caller nor the
    // result. Otherwise account 7 would take over a reply made for account 9.
    replay_log_store("theirs", kCaller, json::Value(3));
    for (const auto& found : {list.lookup("theirs"), replay_log_lookup("theirs")}) {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->caller.account_id, 9);
        EXPECT_EQ(found->caller.session_digest, other.session_digest);
        EXPECT_EQ(json::write(found->result), "2");
    }
    const auto mine = replay_log_lookup("mine");
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->caller.account_id, 7);
    EXPECT_EQ(stored("session_digest", "mine"), kCaller.session_digest);
    // A SHA-256 digest is 32 bytes, written as 64 hex digits; the row holds this and not the
    // token.
    EXPECT_EQ(stored("session_digest", "mine").size(), 64u);
}

// A workspace whose table predates the callers: the first store adds the
// columns; the rows written before them belong to no caller.
TEST(ReplayLogOlderTable, theFirstStoreAddsTheCallerColumns) {
    testing::Workspace workspace;
    // Stamped with the present time, so the store below does not remove the row as more than a day
    // old.
    workspace.exec(
        "INSERT INTO lan_request_log (request_id, at, result_json) VALUES ('before', '" +
        db::local_rfc3339(clock::now()) + "', '5')");
    // Until a store has added the caller columns the lookup answers none, although the row's text
    // is valid JSON.
    EXPECT_EQ(answer(replay_log_lookup("before")), "none");
    replay_log_store("after", kCaller, json::Value(6));
    const auto after = replay_log_lookup("after");
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->caller.account_id, 7);
    EXPECT_EQ(json::write(after->result), "6");
    const auto before = replay_log_lookup("before");
    ASSERT_TRUE(before.has_value());
    // Once the columns exist the old row is found again, but it matches nobody, not even by
    // account 7 with its digest, so its result is not handed out.
    EXPECT_FALSE(same_caller(before->caller, kCaller.session_digest, 7));
}

TEST(ReplayCallers, aResultGoesBackToItsOwnCallerOnly) {
    const std::string mine = session_digest("token-of-account-7");
    const std::string theirs = session_digest("token-of-account-9");
    struct Case {
        std::string label;
        ReplayCaller stored;
        std::string digest;
        std::optional<std::int64_t> session_account;
        bool same;
    };
    // Either proof is enough: the same token digest, or a valid session of the same account. The
    // digest alone has to do when the session is gone, which is the nullopt of the first row. Two
    // empty digests are equal, and so are two accounts 0, yet neither counts as a match, because a
    // row with these values has no caller.
    const Case cases[] = {
        {"same token, session gone with a restart", {7, mine}, mine, std::nullopt, true},
        {"same token, valid session", {7, mine}, mine, 7, true},
        {"another session of the same account", {7, mine}, theirs, 7, true},
        {"another account's valid session", {7, mine}, theirs, 9, false},
        {"another token, no valid session", {7, mine}, theirs, std::nullopt, false},
        {"no token", {7, mine}, "", std::nullopt, false},
        {"a row without caller", {0, ""}, "", std::nullopt, false},
        {"a row without caller, a valid session", {0, ""}, mine, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_caller(c.stored, c.digest, c.session_account), c.same) << c.label;
    }
    // The digest is of the trimmed token; a blank token has none.
    EXPECT_EQ(session_digest("  token-of-account-7\n"), mine);
    // A blank token must give the empty digest, which same_caller refuses, and not the hash of an
    // empty text, which would be equal for everyone without a token.
    EXPECT_EQ(session_digest(" \t "), "");
    // Pins the algorithm and the lowercase hex form. Digests are kept in the log, so with another
    // form the rows already written would no longer match their callers.
    EXPECT_EQ(session_digest("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// ---- a workspace that cannot be opened ----

TEST(ReplayLogUnopenable, memoryStillAnswersAndTheLogAnswersNone) {
    struct Case {
        std::string name;
        std::string file_content;  // empty: no file at all
    };
    const Case cases[] = {
        {"no workspace.db", ""},
        {"workspace.db holding text", "these bytes are not a database, only plain text"},
    };
    for (const Case& c : cases) {
        testing::DataFolder folder;
        // The folder is made in both cases, so only the database file itself is missing or
        // unreadable.
        std::filesystem::create_directories(folder.data_dir());
        if (!c.file_content.empty()) {
            // The stream is a temporary and closes at the end of this statement, so the bytes are
            // in the file before the log tries to open it.
            std::ofstream(folder.database_path()) << c.file_content;
        }
        FakeClock clock;
        ReplayList list(clock.source());
        list.store("r", kCaller, json::Value("kept"));
        replay_log_store("r", kCaller, json::Value("kept"));
        clock.at += 299s;
        EXPECT_EQ(answer(list.lookup("r")), R"("kept")") << c.name;
        EXPECT_EQ(answer(replay_log_lookup("r")), "none") << c.name;
        // 299 s and this second make 300, so the list keeps its usual limit when the log is out of
        // use.
        clock.at += 1s;
        EXPECT_EQ(answer(list.lookup("r")), "none") << c.name;
        // Neither the store nor the lookup may create the database: the file exists afterwards
        // only if the test wrote it.
        EXPECT_EQ(std::filesystem::exists(folder.database_path()), !c.file_content.empty())
            << c.name;
    }
}

}  // namespace
}  // namespace tolvane::lan
