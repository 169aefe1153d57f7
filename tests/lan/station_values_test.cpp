// The shared token as a server station draws it and as an operator types
// it on another station.

#include "lan/station_values.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolvane::lan {
namespace {

constexpr std::string_view kSharedToken =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(GenerateSharedToken, drawsSixtyFourLowercaseHexDigitsAFreshOneEachTime) {
    std::set<std::string> drawn;
    for (int i = 0; i < 8; ++i) {
        auto token = generate_shared_token();
        ASSERT_TRUE(token.ok()) << token.error().message;
        EXPECT_EQ(token->size(), 64u);
        EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
        // A drawn token is already in its stored form.
        EXPECT_EQ(normalize_shared_token(*token), *token);
        drawn.insert(*token);
    }
    EXPECT_EQ(drawn.size(), 8u);
}

TEST(NormalizeSharedToken, removesBlanksAnywhereLowersTheCaseAndWantsSixtyFourHexDigits) {
    const std::string upper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
    struct Case {
        std::string typed;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {std::string(kSharedToken), std::string(kSharedToken)},
        {upper, std::string(kSharedToken)},
        // Grouped for reading, copied with its line break and a no-break space.
        {"0123 4567 89ab cdef 0123 4567 89AB CDEF\n0123\t4567 89ab cdef 0123 4567 89ab\xC2\xA0"
         "cdef",
         std::string(kSharedToken)},
        {"  " + std::string(kSharedToken) + "  \r\n", std::string(kSharedToken)},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {std::string(kSharedToken).substr(1), std::nullopt},
        {std::string(kSharedToken) + "0", std::nullopt},
        {std::string(kSharedToken).substr(1) + "g", std::nullopt},
        {std::string(kSharedToken).substr(1) + "-", std::nullopt},
        {"0x" + std::string(kSharedToken).substr(2), std::nullopt},
        // A full-width digit is no hex digit.
        {std::string(kSharedToken).substr(1) + "\xEF\xBC\x90", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalize_shared_token(c.typed), c.stored) << c.typed;
    }
}

}  // namespace
}  // namespace tolvane::lan
