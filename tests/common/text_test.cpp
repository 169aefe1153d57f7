// The trim of a given set of bytes.

#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvane {
namespace {

TEST(TrimBytes, cutsOnlyTheGivenBytesAndOnlyAtTheEnds) {
    struct Case {
        std::string_view text;
        std::string_view set;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {"  a b  ", " ", "a b"}, {"\t a\t", " ", "\t a\t"},
        {"\t a\t", " \t", "a"},  {" \r\n x \f\v", " \t\n\r\f\v", "x"},
        {"    ", " ", ""},       {"", " ", ""},
        {"x", " ", "x"},         {" \xC2\xA0 y \xC2\xA0", " ", "\xC2\xA0 y \xC2\xA0"},
        {"abc", "", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_bytes(c.text, c.set), c.trimmed)
            << "[" << std::string(c.text) << "] by [" << std::string(c.set) << "]";
    }
    static_assert(trim_bytes("  k ", " ") == "k");
}

// The trimmed text is a view into the one given.
TEST(TrimBytes, givesAViewIntoTheText) {
    const std::string text = "  key  ";
    const std::string_view trimmed = trim_bytes(text, " ");
    EXPECT_EQ(trimmed.data(), text.data() + 2);
    EXPECT_EQ(trimmed.size(), 3u);
}

}  // namespace
}  // namespace tolvane
