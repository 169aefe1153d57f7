/*
 * Gives the system time or, while pinned, a moment kept in process-wide atomics; each ScopedClock
 * restores the state it found, so nested scopes must end in reverse order.
 */
#include "common/clock.h"

#include <atomic>
#include <cstdint>

namespace tolvane::clock {

namespace {

std::atomic<bool> g_pinned{false};
std::atomic<std::int64_t> g_pinned_ticks{0};

TimePoint from_ticks(std::int64_t ticks) { return TimePoint(TimePoint::duration(ticks)); }

}  // namespace

TimePoint now() {
    if (g_pinned.load()) return from_ticks(g_pinned_ticks.load());
    return std::chrono::system_clock::now();
}

ScopedClock::ScopedClock(TimePoint moment)
    : was_pinned_(g_pinned.load()), previous_(from_ticks(g_pinned_ticks.load())) {
    set(moment);
}

ScopedClock::~ScopedClock() {
    g_pinned_ticks.store(previous_.time_since_epoch().count());
    g_pinned.store(was_pinned_);
}

void ScopedClock::set(TimePoint moment) {
    // Stored before the flag, so that a thread that sees the clock newly pinned does not read an
    // older moment.
    g_pinned_ticks.store(moment.time_since_epoch().count());
    g_pinned.store(true);
}

}  // namespace tolvane::clock
