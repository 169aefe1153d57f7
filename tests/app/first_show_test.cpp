/*
 * Drives a FirstShowGate through sequences of events and checks the actions it hands back, with no
 * real window involved. A staged gate holds back show and focus until the page paints or the wait
 * runs out, and then answers with what was asked for meanwhile; a gate that is not staged acts at
 * once. The scenarios are plain data: `fire` turns an event into a call on the gate, and
 * `describe` turns the actions into words for the comparison. The gate carries its state from one
 * event to the next, so the order of steps matters.
 */
#include "shell/gtk_first_show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::shell {
namespace {

using Actions = FirstShowGate::Actions;
using Place = FirstShowGate::Place;

enum class Event { Show, Focus, Hide, Painted, WaitOver, Committed };

// `expected` is the full answer to the event: a flag not set in it must be off.
struct Step {
    Event event;
    Actions expected;
};

const char* name_of(Event event) {
    switch (event) {
        case Event::Show:
            return "show";
        case Event::Focus:
            return "focus";
        case Event::Hide:
            return "hide";
        case Event::Painted:
            return "painted";
        case Event::WaitOver:
            return "wait over";
        case Event::Committed:
            return "committed";
    }
    return "?";
}

// The return after the switch is reached only by a value outside the enumeration and gives no
// actions.
Actions fire(FirstShowGate& gate, Event event) {
    switch (event) {
        case Event::Show:
            return gate.show();
        case Event::Focus:
            return gate.focus();
        case Event::Hide:
            return gate.hide();
        case Event::Painted:
            // `painted_now` reports the event to the gate; `painted` is the question asked of it
            // in the last test.
            return gate.painted_now();
        case Event::WaitOver:
            return gate.wait_over();
        case Event::Committed:
            return gate.document_committed();
    }
    return {};
}

// Lists the set flags in a fixed order, so two equal texts mean the same flags here, and a failed
// check reads as words. `kOnScreen` gives "to_window show stop_wait"; no flag at all gives
// "nothing".
std::string describe(const Actions& a) {
    std::string out;
    for (auto [on, word] :
         {std::pair{a.to_stage, "to_stage"}, std::pair{a.to_window, "to_window"},
          std::pair{a.show, "show"}, std::pair{a.present, "present"}, std::pair{a.hide, "hide"},
          std::pair{a.arm_wait, "arm_wait"}, std::pair{a.stop_wait, "stop_wait"}}) {
        if (on) out += std::string(out.empty() ? "" : " ") + word;
    }
    return out.empty() ? "nothing" : out;
}

constexpr Actions kNothing{};
// This and the next two are the ways off the stage. All three move to the window and stop the
// wait; they differ in whether the window is then shown, presented, or left unmapped because
// nobody asked for it.
constexpr Actions kOnScreen{.to_window = true, .show = true, .stop_wait = true};
constexpr Actions kOnScreenFocused{.to_window = true, .present = true, .stop_wait = true};
constexpr Actions kPark{.to_window = true, .stop_wait = true};
constexpr Actions kShow{.show = true};
constexpr Actions kPresent{.present = true};
constexpr Actions kHide{.hide = true};
// Going back on the stage arms a new wait, so a new document that never paints cannot hold the
// window back for good.
constexpr Actions kRestage{.to_stage = true, .arm_wait = true};

// `place` and `visible` are what the gate must answer after the last step.
struct Scenario {
    const char* name;
    bool staged;
    std::vector<Step> steps;
    Place place;
    bool visible;
};

// Each scenario runs its events in order; every event must give exactly the
// actions listed, so that a window is never mapped (show or present) before
// the moment the scenario names.
TEST(FirstShowGate, MapsAWindowOnlyOnceItsPageHasPainted) {
    // A hide during the wait already takes the window off the stage, so the paint and the end of
    // the wait that follow find nothing to do. A new document restages only a parked window: on
    // the stage the running wait goes on, and on the screen nothing moves.
    const std::vector<Scenario> scenarios = {
        {"shown at creation: mapped with the first paint",
         true,
         {{Event::Show, kNothing}, {Event::Painted, kOnScreen}},
         Place::OnScreen,
         true},
        {"hidden before its first paint: parked, never mapped",
         true,
         {{Event::Show, kNothing},
          {Event::Hide, kPark},
          {Event::Painted, kNothing},
          {Event::WaitOver, kNothing}},
         Place::Parked,
         false},
        {"painted before it is shown: parked, then shown at once",
         true,
         {{Event::Painted, kPark}, {Event::Show, kShow}},
         Place::OnScreen,
         true},
        {"show and focus before the paint: raised and focused with it",
         true,
         {{Event::Show, kNothing}, {Event::Focus, kNothing}, {Event::Painted, kOnScreenFocused}},
         Place::OnScreen,
         true},
        {"focus alone shows a window, as it does at once for any window",
         true,
         {{Event::Focus, kNothing}, {Event::Painted, kOnScreenFocused}},
         Place::OnScreen,
         true},
        {"a page that never reports: shown when the wait is over",
         true,
         {{Event::Show, kNothing}, {Event::WaitOver, kOnScreen}, {Event::Painted, kNothing}},
         Place::OnScreen,
         true},
        {"a page that never reports and is not asked for: parked when the wait is over",
         true,
         {{Event::WaitOver, kPark}, {Event::Show, kShow}},
         Place::OnScreen,
         true},
        {"a new document in a parked window goes back on the stage",
         true,
         {{Event::Painted, kPark},
          {Event::Committed, kRestage},
          {Event::Show, kNothing},
          {Event::Painted, kOnScreen}},
         Place::OnScreen,
         true},
        {"a document that replaces one still on the stage keeps the wait",
         true,
         {{Event::Show, kNothing}, {Event::Committed, kNothing}, {Event::Painted, kOnScreen}},
         Place::OnScreen,
         true},
        {"a window on the screen reloads where it is; hidden, it stays parked",
         true,
         {{Event::Painted, kPark},
          {Event::Show, kShow},
          {Event::Committed, kNothing},
          {Event::Hide, kHide},
          {Event::Show, kShow},
          {Event::Hide, kHide}},
         Place::Parked,
         false},
        {"a window that is not staged acts at once",
         false,
         {{Event::Show, kShow},
          {Event::Hide, kHide},
          {Event::Committed, kNothing},
          {Event::Focus, kPresent},
          {Event::Painted, kNothing}},
         Place::OnScreen,
         true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        Actions started;
        // The gate is the return value, so the actions of the start come back through the pointer.
        // A staged start arms the wait; a start without a stage has nothing to wait for.
        FirstShowGate gate = FirstShowGate::start(s.staged, &started);
        EXPECT_EQ(started.arm_wait, s.staged);
        for (std::size_t i = 0; i < s.steps.size(); ++i) {
            const Step& step = s.steps[i];
            const Actions got = fire(gate, step.event);
            // A mismatch does not end the scenario, so later steps still run and report; steps are
            // counted from 1 in the message.
            EXPECT_EQ(describe(got), describe(step.expected))
                << "step " << i + 1 << " (" << name_of(step.event) << ")";
        }
        EXPECT_EQ(gate.place(), s.place);
        EXPECT_EQ(gate.visible(), s.visible);
    }
}

// What the shell answers meanwhile: a window asked to show is visible, and
// its page counts as coming up until it has painted or the wait is over.
TEST(FirstShowGate, AnswersVisibleAndComingUpWhileItWaits) {
    // Before any request the gate already waits for the paint but does not count as visible.
    FirstShowGate gate = FirstShowGate::start(true);
    EXPECT_FALSE(gate.visible());
    EXPECT_TRUE(gate.awaiting_paint());
    (void)gate.show();
    // Visible follows the request, not the mapping: the show during the wait gives no actions, yet
    // the answer changes at once.
    EXPECT_TRUE(gate.visible());
    EXPECT_TRUE(gate.show_pending());
    EXPECT_TRUE(gate.awaiting_paint());
    (void)gate.hide();
    EXPECT_FALSE(gate.visible());
    EXPECT_FALSE(gate.show_pending());
    // The hide parks the window and ends the wait, so the page no longer counts as coming up
    // although it has not painted.
    EXPECT_FALSE(gate.awaiting_paint());

    FirstShowGate slow = FirstShowGate::start(true);
    (void)slow.wait_over();
    EXPECT_FALSE(slow.awaiting_paint());
    // The end of the wait is not taken for a paint; the two stay separate answers.
    EXPECT_FALSE(slow.painted());
    (void)slow.document_committed();
    // Nobody asked for this window, so the end of the wait parked it, and the new document puts it
    // back on the stage with a fresh wait.
    EXPECT_TRUE(slow.awaiting_paint());

    FirstShowGate plain = FirstShowGate::start(false);
    EXPECT_FALSE(plain.awaiting_paint());
}

}  // namespace
}  // namespace tolvane::shell
