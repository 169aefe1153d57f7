// Error propagation (TV_TRY, TV_CHECK, lift, with_context), the swappable
// clock, local time formatting and records written by their wire
// description.

#include "common/try.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/decode.h"
#include "common/encode.h"
#include "common/local_time.h"

namespace tolvane {
namespace {

// Three steps of a body; `fail_at` names the step that fails (0: none).
// `trace` records the steps that ran.
Result<int, Failure> step(int n, int fail_at, std::vector<int>& trace) {
    // The number is recorded before the failure is decided, so a failing step is in the trace too:
    // with `fail_at` 2 the trace is {1, 2}.
    trace.push_back(n);
    if (n == fail_at) return Failure{"step " + std::to_string(n) + " failed"};
    return n * 10;
}

// Works as `step` does, but success carries no value, which is why `body` passes it to TV_CHECK
// and not to TV_TRY.
Status<Failure> check(int n, int fail_at, std::vector<int>& trace) {
    trace.push_back(n);
    if (n == fail_at) return Failure{"check " + std::to_string(n) + " failed"};
    return Unit{};
}

// With no failure the result is 10 + 30 = 40, as the check in the middle adds no number. The steps
// fail with a Failure while this returns a CommandError, so each call goes through `lift` or
// `with_context`; the second also puts its prefix before the text.
Result<int, CommandError> body(int fail_at, std::vector<int>& trace) {
    TV_TRY(first, lift(step(1, fail_at, trace)));
    TV_CHECK(with_context("check: ", check(2, fail_at, trace)));
    TV_TRY(third, with_context("third: ", step(3, fail_at, trace)));
    return first + third;
}

TEST(Try, theFirstFailureReturnsWithItsTextAndNothingAfterItRuns) {
    struct Case {
        int fail_at;
        std::string outcome;
        std::vector<int> ran;
    };
    const Case cases[] = {
        {0, "ok 40", {1, 2, 3}},
        {1, "err step 1 failed", {1}},
        {2, "err check: check 2 failed", {1, 2}},
        {3, "err third: step 3 failed", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> trace;
        auto result = body(c.fail_at, trace);
        // Value and error are flattened into one text, so a single column of the table covers both
        // outcomes.
        EXPECT_EQ(result ? "ok " + std::to_string(*result) : "err " + result.error().message,
                  c.outcome)
            << c.fail_at;
        // The message alone would not show that the later steps were skipped; the trace does.
        EXPECT_EQ(trace, c.ran) << c.fail_at;
    }
}

// A value that is only moved: TV_TRY hands it on without a copy.
Result<std::unique_ptr<int>, CommandError> boxed(bool fail) {
    if (fail) return CommandError{"no box"};
    return std::make_unique<int>(7);
}

Result<int, CommandError> unbox(bool fail) {
    // A unique_ptr cannot be copied, so this compiles only while TV_TRY moves the value into
    // `box`.
    TV_TRY(box, boxed(fail));
    return *box + 1;
}

TEST(Try, movesTheValueOutAndKeepsACommandErrorAsItIs) {
    EXPECT_EQ(*unbox(false), 8);
    EXPECT_EQ(unbox(true).error().message, "no box");
    EXPECT_EQ(with_context("a: ", CommandError{"b"}).message, "a: b");
    EXPECT_EQ(lift(Result<int, Failure>(Failure{"plain"})).error().message, "plain");
    // An internal step lifts a command's error, or any layer's, into a Failure.
    const Result<int, Failure> lifted = lift<Failure>(Result<int, CommandError>(CommandError{"c"}));
    EXPECT_EQ(lifted.error().message, "c");
    // A success passes through `lift` with its value unchanged.
    EXPECT_EQ(lift<Failure>(Result<int, CommandError>(7)).value(), 7);
}

TEST(Clock, aScopedClockPinsNowAndPutsTheFormerStateBack) {
    using std::chrono::system_clock;
    const auto at = system_clock::from_time_t(1741944413);
    // Read before any pin. A pin left behind would still give a moment in March 2025 at the last
    // check, which is earlier than this one on a machine whose clock is right.
    const auto before = system_clock::now();
    {
        clock::ScopedClock pinned(at);
        EXPECT_EQ(clock::now(), at);
        {
            // The end of the inner scope must bring back the outer pin, not the system time.
            clock::ScopedClock inner(at + std::chrono::hours(1));
            EXPECT_EQ(clock::now(), at + std::chrono::hours(1));
        }
        EXPECT_EQ(clock::now(), at);
        // `set` moves the pin of the living scope; no new scope is opened.
        pinned.set(at + std::chrono::milliseconds(400));
        EXPECT_EQ(clock::now(), at + std::chrono::milliseconds(400));
    }
    EXPECT_GE(clock::now(), before);
}

TEST(LocalTime, formatsTheSecondBelowTheMomentInTheProcessZone) {
    const char* tz = std::getenv("TZ");
    // Copied before `setenv` runs, because the text `getenv` points to may change with the
    // environment.
    const std::string saved = tz != nullptr ? tz : "";
    ::setenv("TZ", "CET-1", 1);
    ::tzset();
    using std::chrono::system_clock;
    // In POSIX zone texts the sign is reversed: CET-1 lies one hour east of UTC, so 09:26:53Z
    // prints as 10:26:53.
    const auto at = system_clock::from_time_t(1741944413);  // 2025-03-14 09:26:53Z
    EXPECT_EQ(format_local_time(at, "%Y%m%d%H%M%S"), "20250314102653");
    EXPECT_EQ(format_local_time(at + std::chrono::milliseconds(999), "%H:%M:%S"), "10:26:53");
    // One millisecond before the epoch belongs to second -1, which is 00:59:59 local time. Cutting
    // towards zero would give second 0 and print 01:00:00.
    EXPECT_EQ(format_local_time(system_clock::from_time_t(0) - std::chrono::milliseconds(1),
                                "%Y-%m-%d %H:%M:%S"),
              "1970-01-01 00:59:59");
    EXPECT_EQ(local_tm(0).tm_gmtoff, 3600);
    // A zone that was unset is unset again, since an empty TZ is still a set one.
    if (tz != nullptr) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

struct Written {
    std::int64_t id = 0;
    std::string name;
    std::optional<double> amount;
    bool on = false;
    std::vector<std::string> tags;
};

// Written by hand: the hand writer wins over the description.
struct HandWritten {
    std::int64_t id = 0;
};
// The key is "n" where the description says "id", so the written text shows which of the two was
// used.
json::Value to_json(const HandWritten& h) {
    return json::Value(json::Object{{"n", json::Value(h.id)}});
}

}  // namespace

namespace decode {
// A specialization must be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before this block and opened again after it.
template <>
struct Record<Written> {
    static constexpr std::string_view name = "Written";
    static constexpr auto fields =
        std::make_tuple(field("id", &Written::id), field("displayName", &Written::name),
                        field("amount", &Written::amount), field("isOn", &Written::on),
                        field("tags", &Written::tags, Default{}));
};
template <>
struct Record<HandWritten> {
    static constexpr std::string_view name = "HandWritten";
    static constexpr auto fields = std::make_tuple(field("id", &HandWritten::id));
};
}  // namespace decode

namespace {

TEST(Encode, aRecordIsWrittenByItsDescriptionInFieldOrderAndReadsBack) {
    // The quote in the name forces an escape, and the empty optional must come out as null, not be
    // left out.
    const Written w{3, "Sa\"ra", std::nullopt, true, {"a", "b"}};
    const std::string text = json::write(encode::to_value(w));
    EXPECT_EQ(text,
              R"({"id":3,"displayName":"Sa\"ra","amount":null,"isOn":true,"tags":["a","b"]})");
    auto parsed = json::parse(text);
    ASSERT_TRUE(parsed);
    auto back = decode::read<Written>(*parsed);
    ASSERT_TRUE(back.ok()) << back.error().message;
    // Writing the record again compares all its fields without needing an equality operator on
    // Written.
    EXPECT_EQ(json::write(encode::to_value(*back)), text);

    EXPECT_EQ(json::write(encode::to_value(std::vector<Written>{{1, "x", 2.5, false, {}}})),
              R"([{"id":1,"displayName":"x","amount":2.5,"isOn":false,"tags":[]}])");
    EXPECT_EQ(json::write(encode::to_value(HandWritten{4})), R"({"n":4})");
}

}  // namespace
}  // namespace tolvane
