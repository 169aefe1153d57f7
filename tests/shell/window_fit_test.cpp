/*
 * Checks fit_window_size against the dashboard's sizes: a table of work areas runs through one
 * loop, and a second test covers a window with a zero minimum. The rows pin the rule for each side
 * on its own: the wanted length is cut to the work area but not below the minimum, and a side of
 * zero or less counts as unknown and cuts nothing.
 */
#include "shell/window_fit.h"

#include <gtest/gtest.h>

namespace tolvane::shell {
namespace {

struct FitCase {
    const char* name;
    WindowSize work_area;
    WindowSize expected;
};

// The dashboard: 1320 x 820, at least 1100 x 700.
constexpr WindowSize kWanted{1320, 820};
constexpr WindowSize kMinimum{1100, 700};

TEST(WindowFit, fitsTheWindowToTheWorkAreaAboveItsMinimum) {
    const FitCase cases[] = {
        {"a screen large enough keeps the wanted size", {1920, 1080}, {1320, 820}},
        {"exactly the wanted size", {1320, 820}, {1320, 820}},
        {"1366 x 768: only the height shrinks", {1366, 768}, {1320, 768}},
        {"1366 x 728 (a panel of 40 px)", {1366, 728}, {1320, 728}},
        {"1280 x 720: both sides shrink", {1280, 720}, {1280, 720}},
        {"1024 x 600: the minimum holds", {1024, 600}, {1100, 700}},
        {"a work area between the minimum and the wanted width", {1200, 900}, {1200, 820}},
        {"an unknown work area leaves the wanted size", {0, 0}, {1320, 820}},
        {"an unknown height, a narrow width", {1150, -1}, {1150, 820}},
    };
    for (const FitCase& c : cases) {
        // The row's name goes into the failure message, because all rows share this one
        // expectation.
        EXPECT_EQ(fit_window_size(kWanted, kMinimum, c.work_area), c.expected) << c.name;
    }
}

TEST(WindowFit, aWindowWithoutMinimumShrinksToTheWorkArea) {
    EXPECT_EQ(fit_window_size({1320, 820}, {0, 0}, {800, 600}), (WindowSize{800, 600}));
}

}  // namespace
}  // namespace tolvane::shell
