/*
 * Checks that base64 encoding, decoding and the size computed from the text agree with each other,
 * for each length of padding and for all byte values.
 */
#include "common/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::base64 {
namespace {

TEST(Base64, WritesAndReadsTheStandardVectors) {
    // The bytes fb ff split into the six-bit groups 62, 63 and 60, which brings in both "+" and
    // "/".
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(encode(bytes), text);
        auto read = decode(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, bytes);
        EXPECT_EQ(decoded_size(text), bytes.size());
    }
    // Every byte value survives the round trip.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(*decode(encode(all)), all);
}

}  // namespace
}  // namespace tolvane::base64
