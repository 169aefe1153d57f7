#pragma once

// The size a resizable window opens at on a screen smaller than the size it
// asks for. Toolkit-free, so that the rule is tested without a display.

namespace tolvane::shell {

struct WindowSize {
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Each side is the wanted one, shrunk to the work area (the screen less its
// panels) where it is larger, and never below the window's minimum: on a work
// area smaller than the minimum the window keeps its minimum size. A side of
// the work area that is not known (0 or less) leaves that side as wanted.
constexpr WindowSize fit_window_size(WindowSize wanted, WindowSize minimum, WindowSize work_area) {
    const auto side = [](int want, int least, int area) {
        const int fitted = area > 0 && want > area ? area : want;
        return fitted < least ? least : fitted;
    };
    return {side(wanted.width, minimum.width, work_area.width),
            side(wanted.height, minimum.height, work_area.height)};
}

}  // namespace tolvane::shell
