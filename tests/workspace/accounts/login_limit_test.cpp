// The limit on wrong PINs: the lock and its doubling on a clock of the
// test's own, then the login's refusals on a real workspace (the lock
// checked before any PIN hash is read, other accounts untouched).

#include "workspace/accounts/login_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/encode.h"
#include "common/json.h"
#include "db/connection.h"
#include "workspace/accounts/accounts.h"
#include "workspace/accounts/accounts_fixture.h"
#include "workspace/session/session.h"

namespace tolvane::workspace {
namespace {

using namespace std::chrono_literals;
using namespace accounts_fixture;

// ---- the limit alone ----

struct FakeClock {
    std::chrono::steady_clock::time_point at{std::chrono::hours(1000)};
    LoginLimit::Clock reader() {
        return [this] { return at; };
    }
};

TEST(LoginLimit, locksAfterFiveWrongPinsAndDoublesEachLockUpToFifteenMinutes) {
    FakeClock clock;
    LoginLimit limit(clock.reader());
    constexpr std::int64_t kKarim = 7;

    // What each step gives: a wrong PIN, the seconds of the lock it starts
    // (-1 for none); a wait, the seconds the account is still locked for
    // after it (-1 for free).
    enum class Step { Wrong, Wait, Right };
    struct Case {
        Step step;
        std::chrono::milliseconds wait;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {Step::Wrong, 0ms, -1}, {Step::Wrong, 0ms, -1}, {Step::Wrong, 0ms, -1},
        {Step::Wrong, 0ms, -1}, {Step::Wrong, 0ms, 30},
        // Rounded up to the whole second; a try while locked changes nothing.
        {Step::Wait, 10'500ms, 20}, {Step::Wrong, 0ms, -1}, {Step::Wait, 19'000ms, 1},
        {Step::Wait, 500ms, -1},
        // Once it ran out, one more wrong PIN locks again, twice as long.
        {Step::Wrong, 0ms, 60}, {Step::Wait, 60s, -1}, {Step::Wrong, 0ms, 120},
        {Step::Wait, 120s, -1}, {Step::Wrong, 0ms, 240}, {Step::Wait, 240s, -1},
        {Step::Wrong, 0ms, 480}, {Step::Wait, 480s, -1}, {Step::Wrong, 0ms, 900},
        {Step::Wait, 900s, -1}, {Step::Wrong, 0ms, 900}, {Step::Wait, 900s, -1},
        // A right PIN starts again from none.
        {Step::Right, 0ms, -1}, {Step::Wrong, 0ms, -1}, {Step::Wrong, 0ms, -1},
        {Step::Wrong, 0ms, -1}, {Step::Wrong, 0ms, -1}, {Step::Wrong, 0ms, 30},
    };
    int index = 0;
    for (const Case& c : cases) {
        std::optional<std::int64_t> got;
        switch (c.step) {
            case Step::Wrong:
                got = limit.failed(kKarim, "karim");
                break;
            case Step::Wait:
                clock.at += c.wait;
                got = limit.locked_for(kKarim);
                break;
            case Step::Right:
                limit.succeeded(kKarim);
                got = limit.locked_for(kKarim);
                break;
        }
        EXPECT_EQ(got.value_or(-1), c.expected) << "step " << index;
        ++index;
    }
}

TEST(LoginLimit, countsEachAccountApartAndFindsALockedAccountByItsCode) {
    FakeClock clock;
    LoginLimit limit(clock.reader());
    for (int i = 0; i < 5; ++i) limit.failed(1, "admin");
    for (int i = 0; i < 4; ++i) limit.failed(2, "nadia");

    EXPECT_EQ(limit.locked_for(1), 30);
    EXPECT_EQ(limit.locked_for_code("admin"), 30);
    EXPECT_EQ(limit.locked_for(2), std::nullopt);
    EXPECT_EQ(limit.locked_for_code("nadia"), std::nullopt);
    EXPECT_EQ(limit.locked_for(3), std::nullopt);
    EXPECT_EQ(limit.locked_for_code("karim"), std::nullopt);
    // Codes are compared as the login compares them: exactly.
    EXPECT_EQ(limit.locked_for_code("Admin"), std::nullopt);

    // A code freed by a deletion and taken by another account names the
    // new one; the old account's later success does not free the new one.
    for (int i = 0; i < 5; ++i) limit.failed(9, "admin");
    limit.succeeded(1);
    EXPECT_EQ(limit.locked_for_code("admin"), 30);
    limit.succeeded(9);
    EXPECT_EQ(limit.locked_for_code("admin"), std::nullopt);
}

// ---- the login ----

using LoginLimitOnLogin = AccountsWorkspace;

std::string login_text(const std::string& code, const std::string& pin) {
    auto result = dashboard_account_login({}, code, pin);
    if (!result) return "err " + result.error().message;
    return json::write(encode::to_value(*result));
}

void spoil_hash(std::int64_t id) {
    db::Connection db = open_db();
    auto stmt = db.prepare("UPDATE dashboard_accounts SET pin_hash = 'not a hash' WHERE id = ?1");
    const db::SqlValue params[] = {id};
    if (!stmt || !stmt->bind_all(params) || !stmt->execute()) throw std::runtime_error("spoil");
}

constexpr std::string_view kWrong = R"({"ok":false,"code":"INVALID_PIN","message":"PIN incorrect."})";

std::string locked(int seconds) {
    return R"({"ok":false,"code":"TOO_MANY_ATTEMPTS","message":"Trop de tentatives : )"
           "réessayez dans " +
           std::to_string(seconds) + R"( s.","retryAfterSeconds":)" + std::to_string(seconds) +
           "}";
}

TEST_F(LoginLimitOnLogin, fiveWrongPinsLockTheAccountBeforeItsPinIsRead) {
    const std::int64_t karim = add_account("Karim", "karim", "4321", false);
    add_account("Nadia", "nadia", "8642", false);

    std::vector<std::string> replies;
    for (int i = 0; i < 5; ++i) replies.push_back(login_text(" karim ", "1111"));
    EXPECT_EQ(replies, (std::vector<std::string>{std::string(kWrong), std::string(kWrong),
                                                 std::string(kWrong), std::string(kWrong),
                                                 locked(30)}));

    // Refused, the right PIN too, with no session opened and without
    // reading the hash: a spoilt one would fail the check.
    const std::size_t sessions = operator_session_store().size();
    spoil_hash(karim);
    const std::string refusal = login_text("karim", "4321");
    EXPECT_TRUE(refusal == locked(30) || refusal == locked(29)) << refusal;
    EXPECT_EQ(operator_session_store().size(), sessions);
    const auto by_code = login_refusal_for_code("\tkarim");
    ASSERT_TRUE(by_code.has_value());
    EXPECT_EQ(by_code->code, LoginCode::TooManyAttempts);
    EXPECT_EQ(login_refusal_for_code("nadia"), std::nullopt);

    // Other accounts log in as before.
    EXPECT_EQ(login_text("nadia", "0000"), kWrong);
    auto nadia = dashboard_account_login({}, "nadia", "8642");
    ASSERT_TRUE(nadia.ok()) << nadia.error().message;
    EXPECT_TRUE(nadia->ok());
}

TEST_F(LoginLimitOnLogin, aRightPinClearsTheCount) {
    add_account("Karim", "karim", "4321", false);
    std::vector<std::string> replies;
    for (int i = 0; i < 4; ++i) replies.push_back(login_text("karim", "1111"));
    auto right = dashboard_account_login({}, "karim", "4321");
    ASSERT_TRUE(right.ok() && right->ok());
    for (int i = 0; i < 4; ++i) replies.push_back(login_text("karim", "1111"));
    replies.push_back(login_text("karim", "1111"));
    std::vector<std::string> expected(8, std::string(kWrong));
    expected.push_back(locked(30));
    EXPECT_EQ(replies, expected);
}

}  // namespace
}  // namespace tolvane::workspace
