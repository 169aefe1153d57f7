/*
 * Checks 64-bit signed addition at both ends of its range, where checked_add must give no value
 * and saturating_add must stop at the nearest limit.
 */
#include "common/arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace tolvane {
namespace {

constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();

struct SumCase {
    std::int64_t a;
    std::int64_t b;
    std::optional<std::int64_t> checked;
    std::int64_t saturated;
};

TEST(Arithmetic, sumsStayInTheRangeOrSayTheyCannot) {
    // Overflow is tried with the operands in both orders. Operands of opposite sign cannot
    // overflow, so the lowest plus the highest value gives exactly -1 from both functions.
    const SumCase cases[] = {
        {2, 3, 5, 5},
        {-7, 4, -3, -3},
        {kTop, 0, kTop, kTop},
        {kTop - 1, 1, kTop, kTop},
        {kTop, 1, std::nullopt, kTop},
        {1, kTop, std::nullopt, kTop},
        {kTop, kTop, std::nullopt, kTop},
        {kBottom, -1, std::nullopt, kBottom},
        {-1, kBottom, std::nullopt, kBottom},
        {kBottom, kTop, -1, -1},
        {kTop, kBottom, -1, -1},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(checked_add(c.a, c.b), c.checked);
        EXPECT_EQ(saturating_add(c.a, c.b), c.saturated);
    }
}

}  // namespace
}  // namespace tolvane
