#pragma once

// Sums of 64-bit integers that never wrap: a quantity, an amount in whole
// dinars or a count that would leave the range is refused or held at its
// end, never turned into a number of the other sign.

#include <cstdint>
#include <limits>
#include <optional>

namespace tolvane {

// a + b, or nothing when the sum leaves the 64-bit range.
inline std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

// a + b, held at the end of the 64-bit range that it would pass.
inline std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    if (std::optional<std::int64_t> sum = checked_add(a, b)) return *sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

}  // namespace tolvane
