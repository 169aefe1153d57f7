#pragma once

// "What does our path cost over the bare call it wraps": the two run in
// turn once in every iteration (so that both see the same cache and load),
// each timed on its own, and the medians of the two and their ratio are the
// benchmark's counters:
//   <path>_median_<unit>, <bare>_median_<unit>, <path>_over_<bare>.
// A median, not a mean, so that a stray slow turn moves neither figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tolvane::bench {

enum class TimeUnit { Micro, Milli };

struct RatioCounters {
    std::string path;  // the name of our path, e.g. "workspace"
    std::string bare;  // the name of the bare call, e.g. "bare"
    TimeUnit unit = TimeUnit::Micro;
};

using RatioClock = std::chrono::steady_clock;

// The middle sample (the upper middle of an even count) in the unit; 0
// without samples.
inline double median_of(std::vector<RatioClock::duration> samples, TimeUnit unit) {
    if (samples.empty()) return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return unit == TimeUnit::Milli ? std::chrono::duration<double, std::milli>(*middle).count()
                                   : std::chrono::duration<double, std::micro>(*middle).count();
}

inline void report_median_ratio(benchmark::State& state, const RatioCounters& names,
                                std::vector<RatioClock::duration> path_samples,
                                std::vector<RatioClock::duration> bare_samples) {
    const std::string unit = names.unit == TimeUnit::Milli ? "ms" : "us";
    const double path = median_of(std::move(path_samples), names.unit);
    const double bare = median_of(std::move(bare_samples), names.unit);
    state.counters[names.path + "_median_" + unit] = path;
    state.counters[names.bare + "_median_" + unit] = bare;
    state.counters[names.path + "_over_" + names.bare] = bare > 0 ? path / bare : 0;
}

struct Untimed {
    void operator()() const {}
};

// Runs `path()` then `bare()` in each iteration of `state`, then `after()`
// outside both timings (a check of what the turn made, a clean-up).
template <class Path, class Bare, class After = Untimed>
void run_median_ratio(benchmark::State& state, const RatioCounters& names, Path&& path, Bare&& bare,
                      After&& after = {}) {
    std::vector<RatioClock::duration> path_samples;
    std::vector<RatioClock::duration> bare_samples;
    for (auto _ : state) {
        const auto t0 = RatioClock::now();
        path();
        const auto t1 = RatioClock::now();
        bare();
        const auto t2 = RatioClock::now();
        path_samples.push_back(t1 - t0);
        bare_samples.push_back(t2 - t1);
        after();
    }
    report_median_ratio(state, names, std::move(path_samples), std::move(bare_samples));
}

}  // namespace tolvane::bench
