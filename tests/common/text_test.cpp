// The trim of a given set of bytes, and of Unicode white space.

#include "common/text.h"

#include "common/utf8.h"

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

// The trim of Unicode white space against its plain definition: decode the
// text from the front and keep from the first character that is not white
// space to the end of the last one. Every text of up to four bytes from
// bytes that start, continue or break characters (white space of one, two
// and three bytes among them) is trimmed as the definition trims it.
TEST(TrimWhiteSpace, keepsWhatTheDecodingFromTheFrontKeeps) {
    const auto by_definition = [](std::string_view text) {
        std::size_t begin = text.size();
        std::size_t end = 0;
        for (std::size_t i = 0; i < text.size();) {
            const utf8::Decoded d = utf8::decode(text, i);
            if (!utf8::is_white_space(d.scalar)) {
                if (begin == text.size()) begin = i;
                end = i + d.length;
            }
            i += d.length;
        }
        return begin >= end ? std::string_view() : text.substr(begin, end - begin);
    };
    const struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"  abc \t", "abc"},
        {"\xC2\xA0\xD8\xA7\xC2\xA0", "\xD8\xA7"},              // no-break spaces around alef
        {"\xE3\x80\x80x\xE3\x80\x80", "x"},                    // ideographic spaces
        {"x\xE2\x80\x8A\xE2\x80\x8A ", "x"},                  // hair spaces, then a space
        {"x\xC2", "x\xC2"},                                    // a cut lead byte is kept
        {"x\x80\x80", "x\x80\x80"},                            // stray continuations
        {"\xE3\x80 ", "\xE3\x80"},                             // a cut three-byte space
        {" \t\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
        EXPECT_EQ(trim_white_space(c.text), by_definition(c.text)) << c.text;
    }
    const unsigned char bytes[] = {' ',  '\t', 'a',  0x80, 0x85, 0x8A, 0xA0, 0xA7, 0xBF,
                                   0xC2, 0xC0, 0xD8, 0xE2, 0xE3, 0xE0, 0xF0, 0xFF};
    const std::size_t n = sizeof bytes;
    std::string text;
    std::size_t checked = 0;
    for (std::size_t length = 0; length <= 4; ++length) {
        std::size_t total = 1;
        for (std::size_t i = 0; i < length; ++i) total *= n;
        for (std::size_t code = 0; code < total; ++code) {
            text.clear();
            for (std::size_t i = 0, rest = code; i < length; ++i, rest /= n) {
                text.push_back(static_cast<char>(bytes[rest % n]));
            }
            const std::string_view trimmed = trim_white_space(text);
            ASSERT_EQ(trimmed, by_definition(text)) << checked;
            // A view into the text, not a copy.
            if (!trimmed.empty()) {
                ASSERT_GE(trimmed.data(), text.data());
                ASSERT_LE(trimmed.data() + trimmed.size(), text.data() + text.size());
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 1 + n + n * n + n * n * n + n * n * n * n);
}

}  // namespace
}  // namespace tolvane
