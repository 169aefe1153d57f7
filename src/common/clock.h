#pragma once

// The process clock that the bodies read for "now" (deletion stamps, audit
// times, document dates). Tests pin it for a scope:
//
//   clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413));
//   ... bodies see that moment ...
//   pinned.set(later);
//
// Outside such a scope it is the system clock. The pinned moment is shared
// by every thread.

#include <chrono>

namespace tolvane::clock {

using TimePoint = std::chrono::system_clock::time_point;

// The current moment: the pinned one inside a ScopedClock, else the system
// clock's.
TimePoint now();

// Pins the clock while it lives; the previous state comes back when it is
// dropped (scopes nest).
class ScopedClock {
  public:
    explicit ScopedClock(TimePoint moment);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    // Moves the pinned moment.
    void set(TimePoint moment);

  private:
    bool was_pinned_ = false;
    TimePoint previous_{};
};

}  // namespace tolvane::clock
