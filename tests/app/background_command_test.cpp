// Background rows of the command table with a body of their own: the call
// leaves at once, the arguments are read by the task, the body runs as the
// job posted to the UI thread and the wait writes the one reply, with the
// row's own failure texts on every road that ends without the body.

#include "app/background_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_app_handle.h"

namespace tolvane::app {
namespace {

using testing::FakeAppHandle;
using testing::TestCall;

// What the bodies saw, in the order they ran.
std::vector<std::string>& body_log() {
    // One log serves the whole process, so a test that reads it clears it first.
    static std::vector<std::string> log;
    return log;
}

// The log entry is written before the sign is checked, so a body that fails still shows as having
// run. A missing `second` counts as 0: 1 alone gives 1, while 40 and 2 give 42.
Result<std::int64_t, CommandError> total_on_ui(shell::AppHandle&, std::int64_t first,
                                               std::optional<std::int64_t> second) {
    body_log().push_back("total " + std::to_string(first));
    if (first < 0) return CommandError{"négatif"};
    return first + second.value_or(0);
}

// Succeeds without a value, which the reply carries as "ok null".
Status<CommandError> mark_on_ui(const std::string& label) {
    body_log().push_back("mark " + label);
    return Unit{};
}

// The three texts differ so that a reply shows which road produced it. The prefixes are followed
// by a reason, as in "interface: boucle finie"; `interrupted` stands alone.
constexpr BackgroundTexts kTexts{
    .task_failure_prefix = "tâche: ",
    .ui_thread_failure_prefix = "interface: ",
    .interrupted = "interrompu",
};

constexpr CommandRow kTotal =
    background<&total_on_ui, kTexts>("repair_stats", "app first second", kForwardedRead, kAnyPage);
constexpr CommandRow kMark =
    background<&mark_on_ui, kTexts>("ui_suggestions_set", "label", kForwardedWrite, kAnyPage);

// Runs the row directly, without a table. The reply is read straight after the run, so this suits
// only an app that does not hold its jobs; with `hold_jobs` set it would give "0 replies".
std::string call_row(const CommandRow& row, FakeAppHandle& app, std::string_view args) {
    TestCall call(std::string(row.name), testing::json_of(args));
    row.run(row, app, call.call);
    return call.reply();
}

TEST(BackgroundCommand, RowNamesItsKindKeysAndTraits) {
    EXPECT_EQ(kTotal.runs_on, RunsOn::background);
    EXPECT_EQ(kTotal.arity, 3u);
    // Bit i stands for the word at place i, counted from 0: `first` and `second` set bits 1 and 2,
    // and the lone `label` of the other row sets bit 0.
    EXPECT_EQ(kTotal.argument_mask, 0b110u);  // "app" is handed, not read
    EXPECT_EQ(kTotal.traits.lan, LanClass::read);
    EXPECT_EQ(kMark.argument_mask, 0b1u);
    EXPECT_EQ(kMark.traits.lan, LanClass::state_changing);
}

TEST(BackgroundCommand, ReadsInTheTaskRunsTheBodyOnTheUiThreadAndRepliesFromTheWait) {
    body_log().clear();
    FakeAppHandle app;
    // Held jobs wait for `run_jobs`, which lets the test look at the moment after the call has
    // returned and before any work is done.
    app.hold_jobs = true;
    TestCall call("repair_stats", testing::json_of(R"({"first":40,"second":2})"));
    kTotal.run(kTotal, app, call.call);
    EXPECT_EQ(call.reply(), "0 replies");
    EXPECT_TRUE(body_log().empty());

    EXPECT_EQ(app.run_jobs(), 3);  // the task, the body's job, the wait
    EXPECT_EQ(call.reply(), "ok 42");
    EXPECT_EQ(body_log(), std::vector<std::string>{"total 40"});
}

TEST(BackgroundCommand, EveryRoadEndsInOneReplyWithTheRowsTexts) {
    // `bodies` is the whole expected log, so an empty list asserts that the body never ran. A null
    // `prepare` leaves the app as built.
    struct Case {
        std::string what;
        const CommandRow* row;
        std::function<void(FakeAppHandle&)> prepare;
        std::string args;
        std::string reply;
        std::vector<std::string> bodies;
    };
    // The case with two bad arguments expects only `first` in the message: the arguments are read
    // in parameter order and the first failure ends the reading.
    const Case cases[] = {
        {"success", &kTotal, nullptr, R"({"first":1})", "ok 1", {"total 1"}},
        {"unit result", &kMark, nullptr, R"({"label":"x"})", "ok null", {"mark x"}},
        {"the body's failure", &kTotal, nullptr, R"({"first":-1})", "err négatif", {"total -1"}},
        {"first bad argument",
         &kTotal,
         nullptr,
         R"({"first":"a","second":"b"})",
         "err invalid args `first` for command `repair_stats`: invalid type: string \"a\", "
         "expected i64",
         {}},
        {"second bad argument",
         &kTotal,
         nullptr,
         R"({"first":1,"second":"b"})",
         "err invalid args `second` for command `repair_stats`: invalid type: string \"b\", "
         "expected i64",
         {}},
        {"UI thread refuses",
         &kMark,
         [](FakeAppHandle& a) { a.refuse_ui_jobs = "boucle finie"; },
         R"({"label":"x"})",
         "err interface: boucle finie",
         {}},
        {"UI job dropped",
         &kMark,
         [](FakeAppHandle& a) { a.drop_ui_jobs = true; },
         R"({"label":"x"})",
         "err interrompu",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body_log().clear();
        // A new app for each case keeps the refuse and drop switches of one case out of the next.
        FakeAppHandle app;
        if (c.prepare) c.prepare(app);
        EXPECT_EQ(call_row(*c.row, app, c.args), c.reply);
        EXPECT_EQ(body_log(), c.bodies);
    }
}

TEST(BackgroundCommand, ATaskDroppedUnrunAnswersWithTheRowsCancellation) {
    body_log().clear();
    // Declared outside the block so that the call outlives the app and can still take a reply
    // while the app is being destroyed.
    TestCall call("ui_suggestions_set", testing::json_of(R"({"label":"x"})"));
    {
        FakeAppHandle app;
        app.hold_jobs = true;
        kMark.run(kMark, app, call.call);
        EXPECT_EQ(call.reply(), "0 replies");
    }
    // Leaving the block destroys the app with the task still held. That alone writes the reply:
    // the row's task prefix, then the cancellation text.
    EXPECT_EQ(call.reply(), "err tâche: task was cancelled");
    EXPECT_TRUE(body_log().empty());
}

}  // namespace
}  // namespace tolvane::app
