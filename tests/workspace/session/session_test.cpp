/*
 * Checks whom the workspace names as the actor of a command, and how login tokens are issued,
 * looked up and dropped. The first half sets the process-wide local operator against the label
 * that run_remote_command puts in force for one call, ending with two threads that write audit
 * entries side by side. The second half mostly drives separate OperatorSessionStore instances,
 * some with a hand-moved clock or a failing random source. The operator_session functions share
 * one store for the process, so the tests that call them use account ids of their own and remove
 * them at the end.
 */
#include "workspace/session/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/audit.h"
#include "db/connection.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// The local operator is one for the process: every test starts and ends
// with nobody logged in.
class CurrentActorTest : public ::testing::Test {
  protected:
    void SetUp() override { set_local_operator(std::nullopt); }
    void TearDown() override { set_local_operator(std::nullopt); }
};

TEST_F(CurrentActorTest, localOperatorIsStoredTrimmedAndClearedByNothingOrBlank) {
    struct Step {
        std::optional<std::string> name;
        std::string actor;
    };
    // Each clearing step follows one that set a name, so an empty actor proves the clearing.
    // U+00A0 and U+3000 are Unicode spaces, which a trim limited to ASCII would leave in place.
    const Step steps[] = {
        {"Nadia", "Nadia"},
        {"  Karim Benali \n", "Karim Benali"},
        {"\u00a0أسامة\u3000", "أسامة"},
        {std::nullopt, ""},
        {"Nadia", "Nadia"},
        {"   ", ""},
        {"Samir", "Samir"},
        {"", ""},
    };
    EXPECT_EQ(current_actor(), "");
    for (const Step& s : steps) {
        // The first arm spells out the optional because std::nullopt has a type of its own and
        // both arms need a common one. The view points into `steps`, which outlives the call.
        set_local_operator(s.name ? std::optional<std::string_view>(*s.name) : std::nullopt);
        EXPECT_EQ(current_actor(), s.actor) << (s.name ? *s.name : "<none>");
    }
}

TEST_F(CurrentActorTest, remoteCommandCarriesItsLabelAndLeavesTheLocalOperatorAlone) {
    set_local_operator("Nadia");
    EXPECT_FALSE(running_remote_command());
    // The call hands back what its body returns, so the actor seen inside the scope can be checked
    // outside it.
    const std::string seen = run_remote_command(remote_account_label(7), [] {
        EXPECT_TRUE(running_remote_command());
        // A login forwarded by a client station does not log anyone in here.
        set_local_operator("Intrus");
        // Clearing is ignored as well; if it took effect, the last check would find an empty actor
        // instead of Nadia.
        set_local_operator(std::nullopt);
        return current_actor();
    });
    EXPECT_EQ(seen, "compte #7 (poste distant)");
    EXPECT_FALSE(running_remote_command());
    EXPECT_EQ(current_actor(), "Nadia");
}

TEST_F(CurrentActorTest, remoteCommandWithoutALabelRecordsTheLocalOperator) {
    set_local_operator("Nadia");
    struct Case {
        std::optional<std::string> label;
        std::string actor;
    };
    // A label that is blank after trimming counts as no label, so the first three cases fall back
    // to the operator at this station. The last one is used without its outer spaces.
    const Case cases[] = {
        {std::nullopt, "Nadia"},
        {"", "Nadia"},
        {" \t ", "Nadia"},
        {"  compte #3 (poste distant) ", "compte #3 (poste distant)"},
    };
    for (const Case& c : cases) {
        const auto label = c.label ? std::optional<std::string_view>(*c.label) : std::nullopt;
        EXPECT_EQ(run_remote_command(label, [] { return current_actor(); }), c.actor);
        // Checked after each case because a label must not outlive its call.
        EXPECT_EQ(current_actor(), "Nadia");
    }
}

TEST_F(CurrentActorTest, scopeEndsEvenWhenTheCommandThrows) {
    // The exception has to reach the caller unchanged in type, with the remote scope undone on the
    // way. A body that only throws would deduce void, hence the explicit int.
    EXPECT_THROW(run_remote_command("compte #9 (poste distant)",
                                    []() -> int { throw std::runtime_error("dispatch failed"); }),
                 std::runtime_error);
    EXPECT_FALSE(running_remote_command());
    EXPECT_EQ(current_actor(), "");
    // A thread still marked as remote would ignore this call, as the test above shows, so the name
    // getting through proves the scope has ended.
    set_local_operator("Karim");
    EXPECT_EQ(current_actor(), "Karim");
}

TEST_F(CurrentActorTest, remoteAccountLabelNamesTheAccount) {
    EXPECT_EQ(remote_account_label(7), "compte #7 (poste distant)");
    EXPECT_EQ(remote_account_label(0), "compte #0 (poste distant)");
    // This id does not fit in 32 bits, so a narrower type on the way to the text would change the
    // digits.
    EXPECT_EQ(remote_account_label(1234567890123), "compte #1234567890123 (poste distant)");
}

// A local command on the UI thread and a forwarded one on the LAN server
// thread run at the same moment, each on its own connection, and each
// writes an audit entry.
TEST_F(CurrentActorTest, eachThreadAuditsItsOwnActorWhileLocalAndRemoteCommandsOverlap) {
    testing::Workspace shop;
    // Each command's own connection.
    db::Connection local_db = shop.open();
    // Both connections must reach the same database: the page read through local_db at the end has
    // to hold the entries of both.
    db::Connection remote_db = shop.open();
    set_local_operator("Nadia");

    // Each latch counts one arrival per thread. The first holds both back until the remote scope
    // is open and the local command has started; the second keeps that scope open until both
    // entries are written. Without them one command could finish before the other began, and
    // nothing would overlap.
    std::latch both_inside(2);
    std::latch both_written(2);
    std::string local_actor, remote_actor, local_failure, remote_failure;

    // A failure is kept as text and checked on the main thread. Each thread passes its own string,
    // so the two never write to the same one.
    auto audit = [](db::Connection& db, std::int64_t id, std::string& failure) {
        auto done =
            db::audit_log_append(db, db::AuditAction::Delete, db::AuditEntity::Debt, id, "");
        if (!done.ok()) failure = done.error().message;
    };

    // The label belongs to this thread alone: while it is in force here, the other thread must
    // still read Nadia.
    std::thread lan([&] {
        run_remote_command(remote_account_label(7), [&] {
            both_inside.arrive_and_wait();
            remote_actor = current_actor();
            audit(remote_db, 2, remote_failure);
            both_written.arrive_and_wait();
        });
    });
    std::thread ui([&] {
        both_inside.arrive_and_wait();
        local_actor = current_actor();
        audit(local_db, 1, local_failure);
        both_written.arrive_and_wait();
    });
    // The joins come before any result is read; they make the threads' writes to the strings
    // visible here.
    ui.join();
    lan.join();

    EXPECT_EQ(local_failure, "");
    EXPECT_EQ(remote_failure, "");
    EXPECT_EQ(local_actor, "Nadia");
    EXPECT_EQ(remote_actor, "compte #7 (poste distant)");

    auto page = db::audit_log_list_page(local_db, 1, 10);
    ASSERT_TRUE(page.ok()) << page.error().message;
    ASSERT_EQ(page->items.size(), 2u);
    // The entity id, 1 for the local write and 2 for the remote one, picks the expected actor, so
    // the check does not depend on which thread wrote first.
    for (const db::AuditEntry& entry : page->items) {
        EXPECT_EQ(entry.actor, entry.entity_id == 1 ? "Nadia" : "compte #7 (poste distant)")
            << "entity " << entry.entity_id;
    }
    EXPECT_EQ(current_actor(), "Nadia");
}

// ---- operator sessions ----

static_assert(SessionClock::is_steady, "session ages must not follow the wall clock");

// A monotonic clock the test moves by hand.
struct ManualClock {
    // Starting 1000 hours after the epoch leaves room to step backwards.
    SessionClock::time_point now = SessionClock::time_point{} + std::chrono::hours(1000);
    // The returned function reads `now` through `this`, so the clock must stay in place and
    // outlive the store. The tests declare it before the store for that reason.
    OperatorSessionStore::Now source() {
        return [this] { return now; };
    }
};

TEST(OperatorSessions, tokenIs64LowerHexDigitsAndEachLoginGetsItsOwn) {
    OperatorSessionStore store;
    // Two logins of one account are two sessions: the second neither replaces the first nor shares
    // its token.
    auto a = store.create(7, false, R"({"repairs":{"view":true}})");
    auto b = store.create(7, false, "{}");
    ASSERT_TRUE(a.ok() && b.ok());
    const std::regex form("[0-9a-f]{64}");
    EXPECT_TRUE(std::regex_match(*a, form)) << *a;
    EXPECT_TRUE(std::regex_match(*b, form)) << *b;
    EXPECT_NE(*a, *b);
    auto session = store.validate(*a);
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->account_id, 7);
    EXPECT_FALSE(session->is_admin);
    EXPECT_EQ(session->permissions_json, R"({"repairs":{"view":true}})");
    EXPECT_EQ(store.size(), 2u);
}

TEST(OperatorSessions, tokenIsTrimmedAndABlankOneNamesNothing) {
    OperatorSessionStore store;
    const std::string token = *store.create(3, true, "{}");
    struct Case {
        std::string given;
        bool found;
    };
    // The match is exact once outer spaces are trimmed: 63 digits of the token, or 65 with an
    // added 0, find nothing.
    const Case cases[] = {
        {token, true},
        {"  " + token + "\n", true},
        {"\t" + token + "\u00a0", true},
        {token.substr(1), false},
        {token + "0", false},
        {"", false},
        {" \n ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.validate(c.given).has_value(), c.found) << c.given;
    }
    // Removal trims as lookup does; otherwise the padded token would match nothing and the session
    // would stay.
    store.remove("\n" + token + " ");
    EXPECT_FALSE(store.validate(token).has_value());
}

TEST(OperatorSessions, sessionIsValidForExactly43200SecondsOnTheMonotonicClock) {
    using namespace std::chrono;
    struct Case {
        nanoseconds age;
        bool valid;
    };
    // The limit is 12 hours and belongs to the valid side. One nanosecond more is already too old,
    // so the age must not be cut to whole seconds before the comparison. A negative age counts as
    // valid.
    const Case cases[] = {
        {seconds(0), true},       {seconds(43'199), true},
        {seconds(43'200), true},  {seconds(43'200) + nanoseconds(1), false},
        {seconds(43'201), false}, {hours(-5), true},  // created "after" now
    };
    for (const Case& c : cases) {
        ManualClock clock;
        OperatorSessionStore store(clock.source());
        const std::string token = *store.create(5, false, "{}");
        clock.now += c.age;
        // The lookup is what drops an expired session, so it has to come before the size check.
        EXPECT_EQ(store.validate(token).has_value(), c.valid) << c.age.count();
        // Found expired, it is gone for good, even once the clock is back.
        EXPECT_EQ(store.size(), c.valid ? 1u : 0u);
        clock.now -= c.age;
        EXPECT_EQ(store.validate(token).has_value(), c.valid) << c.age.count();
    }
}

TEST(OperatorSessions, creatingASessionRemovesTheExpiredOnes) {
    ManualClock clock;
    OperatorSessionStore store(clock.source());
    const std::string old = *store.create(1, true, "{}");
    clock.now += std::chrono::hours(6);
    const std::string middle = *store.create(2, false, "{}");
    clock.now += std::chrono::hours(6) + std::chrono::seconds(1);
    // The first session is now 43,201 seconds old and the second 21,601. Both still count, because
    // time passing removes nothing by itself. The next create drops the first and adds its own, so
    // the size is 2 again.
    ASSERT_EQ(store.size(), 2u);
    const std::string fresh = *store.create(3, false, "{}");
    EXPECT_EQ(store.size(), 2u);
    EXPECT_FALSE(store.validate(old).has_value());
    EXPECT_TRUE(store.validate(middle).has_value());
    EXPECT_TRUE(store.validate(fresh).has_value());
}

TEST(OperatorSessions, removingOneSessionOrAnAccountLeavesTheOthers) {
    OperatorSessionStore store;
    const std::string a1 = *store.create(1, true, "{}");
    const std::string a2 = *store.create(1, true, "{}");
    const std::string b = *store.create(2, false, "{}");
    store.remove(a1);
    EXPECT_FALSE(store.validate(a1).has_value());
    EXPECT_TRUE(store.validate(a2).has_value());
    // An unknown or empty token is no error and touches nothing: a2 and b remain.
    store.remove("no such token");
    store.remove("");
    EXPECT_EQ(store.size(), 2u);
    const std::string a3 = *store.create(1, true, "{}");
    // Account 1 holds a2 and a3 by now, and one call ends both.
    store.remove_account(1);
    EXPECT_FALSE(store.validate(a2).has_value());
    EXPECT_FALSE(store.validate(a3).has_value());
    EXPECT_TRUE(store.validate(b).has_value());
    EXPECT_EQ(store.size(), 1u);
}

TEST(OperatorSessions, aChangedPinDecidesWhetherTheAccountsSessionsMustChangeIt) {
    OperatorSessionStore store;
    const std::string first = *store.create(1, true, "{}", /*must_change_pin=*/true);
    const std::string second = *store.create(1, true, "{}", /*must_change_pin=*/true);
    const std::string other = *store.create(2, false, "{}", /*must_change_pin=*/true);
    const std::string plain = *store.create(3, false, "{}");
    // Gives one letter per token, in the order first, second, other, plain: Y must change the PIN,
    // n need not, and - has no session.
    const auto flags = [&] {
        std::string out;
        for (const std::string* token : {&first, &second, &other, &plain}) {
            auto session = store.validate(*token);
            out += !session ? '-' : session->must_change_pin ? 'Y' : 'n';
        }
        return out;
    };
    EXPECT_EQ(flags(), "YYYn");
    struct Step {
        std::int64_t account;
        bool pin_is_default;
        std::string flags;
    };
    // The steps build on each other from YYYn. The flag of each session of the account becomes
    // pin_is_default, so the last step turns nnnY into YYnY by changing account 1 alone.
    const Step steps[] = {
        {1, false, "nnYn"},                      // both sessions of the account
        {1, false, "nnYn"}, {7, false, "nnYn"},  // an account without sessions
        {3, true, "nnYY"},                       // given the default PIN again
        {2, false, "nnnY"}, {1, true, "YYnY"},
    };
    for (const Step& s : steps) {
        store.pin_changed(s.account, s.pin_is_default);
        EXPECT_EQ(flags(), s.flags) << s.account << (s.pin_is_default ? " default" : "");
    }
    EXPECT_EQ(store.size(), 4u);
}

TEST(OperatorSessions, theProcessStoreKeepsTheFlagOfTheLogin) {
    const std::string asked = *operator_session_create(61, false, "{}", true);
    const std::string done = *operator_session_create(62, false, "{}", false);
    EXPECT_TRUE(operator_session_validate(asked)->must_change_pin);
    EXPECT_FALSE(operator_session_validate(done)->must_change_pin);
    // Without the second argument the PIN counts as no longer the default, which clears the flag.
    operator_session_pin_changed(61);
    EXPECT_FALSE(operator_session_validate(asked)->must_change_pin);
    operator_session_pin_changed(62, /*pin_is_default=*/true);
    EXPECT_TRUE(operator_session_validate(done)->must_change_pin);
    // The process store outlives this test, so its sessions are taken out again.
    operator_session_remove_account(61);
    operator_session_remove_account(62);
}

TEST(OperatorSessions, aFailingRandomSourceOpensNoSession) {
    // Stands in for the random source and always fails. The message must come through create
    // unchanged, with no session stored.
    OperatorSessionStore store(&SessionClock::now, [](std::size_t) -> Result<std::string> {
        return Failure{"getrandom: Function not implemented (os error 38)"};
    });
    auto token = store.create(1, true, "{}");
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().message, "getrandom: Function not implemented (os error 38)");
    EXPECT_EQ(store.size(), 0u);
}

TEST(OperatorSessions, remoteActorLabelNamesTheAccountOfAValidSession) {
    auto token = operator_session_create(42, false, "{}");
    ASSERT_TRUE(token.ok());
    // The token is trimmed before the lookup, and the text has the same form as
    // remote_account_label gives. A token without a session yields nullopt, not an empty label.
    EXPECT_EQ(remote_actor_label(" " + *token), "compte #42 (poste distant)");
    EXPECT_EQ(remote_actor_label("unknown"), std::nullopt);
    EXPECT_EQ(remote_actor_label(""), std::nullopt);
    operator_session_remove_account(42);
    EXPECT_EQ(remote_actor_label(*token), std::nullopt);
}

TEST(OperatorSessions, storeServesTwoThreadsAtOnce) {
    OperatorSessionStore store;
    constexpr int kPerThread = 200;
    std::latch start(2);
    std::vector<std::string> tokens[2];
    auto work = [&](int which) {
        start.arrive_and_wait();
        for (int i = 0; i < kPerThread; ++i) {
            // `which` serves as both account id and index, so each thread fills its own vector and
            // only the store is shared. Each thread creates 200 sessions and removes those with
            // even `i`, leaving 100, so the two together leave 200, which is kPerThread.
            tokens[which].push_back(*store.create(which, false, "{}"));
            // A failed lookup is marked here and reported after the joins, on the main thread.
            if (!store.validate(tokens[which].back())) tokens[which].back() = "lost";
            if (i % 2 == 0) store.remove(tokens[which].back());
        }
    };
    std::thread t0(work, 0), t1(work, 1);
    t0.join();
    t1.join();
    EXPECT_EQ(store.size(), static_cast<std::size_t>(kPerThread));
    for (const auto& list : tokens) {
        for (const std::string& t : list) EXPECT_NE(t, "lost");
    }
}

}  // namespace
}  // namespace tolvane::workspace
