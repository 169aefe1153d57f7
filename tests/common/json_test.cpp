#include "common/json.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::json {
namespace {

TEST(JsonParse, KeepsIntegersApartFromFloatingPoints) {
    struct Case {
        const char* text;
        Kind kind;
    };
    const Case cases[] = {
        {"5", Kind::Int},
        {"-5", Kind::Int},
        {"5.0", Kind::Float},
        {"5e0", Kind::Float},
        {"9223372036854775807", Kind::Int},
        {"9223372036854775808", Kind::UInt},
        {"18446744073709551615", Kind::UInt},
        {"18446744073709551616", Kind::Float},
        {"-9223372036854775808", Kind::Int},
        {"-9223372036854775809", Kind::Float},
    };
    for (const auto& c : cases) {
        auto v = parse(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error().message;
        EXPECT_EQ(v->kind(), c.kind) << c.text;
    }
    EXPECT_EQ(parse("9223372036854775808")->as_uint(), 9223372036854775808ull);
}

TEST(JsonParse, KeepsRepeatedMembersInOrder) {
    auto v = parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->as_object().size(), 3u);
    EXPECT_EQ(v->as_object()[0].first, "a");
    EXPECT_EQ(v->as_object()[2].second.as_int(), 3);
    EXPECT_EQ(v->find_last("a")->as_int(), 3);
    EXPECT_EQ(v->find_last("A"), nullptr);
}

TEST(JsonParse, NestedValuesSurviveTheTreeBuild) {
    auto v = parse(R"([{"x":[1,[2,{"y":null}]],"z":"t"},true])");
    ASSERT_TRUE(v);
    EXPECT_EQ(write(*v), R"([{"x":[1,[2,{"y":null}]],"z":"t"},true])");
}

TEST(JsonParse, RefusesMalformedTextWithAPositionedMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"[1,]", "expected value at line 1 column 4"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"\"\\ud800\"", "lone leading surrogate in hex escape at line 1 column 8"},
        {"1e400", "number out of range at line 1 column 5"},
        {std::string(200, '['), "recursion limit exceeded at line 1 column 200"},
    };
    for (const auto& c : cases) {
        auto v = parse(c.text);
        ASSERT_FALSE(v) << c.text;
        EXPECT_EQ(v.error().message, c.message) << c.text;
    }
}

TEST(JsonWrite, WritesDoublesWithADecimalPointAndNonFiniteAsNull) {
    EXPECT_EQ(write(Value(1500.0)), "1500.0");
    EXPECT_EQ(write(Value(0.1)), "0.1");
    EXPECT_EQ(write(Value(-2.5)), "-2.5");
    EXPECT_EQ(write(Value(1e21)), "1000000000000000000000.0");
    EXPECT_EQ(write(Value(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(write(Value(std::string("a\"b\\\n\x01"))), R"("a\"b\\\n\u0001")");
    EXPECT_EQ(write(Value(Object{{"k", Value(Array{1, "x", nullptr})}})), R"({"k":[1,"x",null]})");
}

TEST(JsonDescribe, NamesValuesAsTheDecoderReportsThem) {
    struct Case {
        const char* text;
        const char* description;
    };
    const Case cases[] = {
        {"null", "null"},
        {"true", "boolean `true`"},
        {"5", "integer `5`"},
        {"9223372036854775808", "integer `9223372036854775808`"},
        {"2.5", "floating point `2.5`"},
        {"5.0", "floating point `5.0`"},
        {"1e-7", "floating point `0.0000001`"},
        {"\"5\"", "string \"5\""},
        {R"("a\"b\n")", R"(string "a\"b\n")"},
        {R"("\u0000\u001b")", R"(string "\0\u{1b}")"},
        {R"("دج")", "string \"دج\""},
        {"[]", "sequence"},
        {"{}", "map"},
    };
    for (const auto& c : cases) {
        auto v = parse(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(describe(*v), c.description) << c.text;
    }
}

}  // namespace
}  // namespace tolvane::json

namespace tolvane::json {
namespace {

// Mangled versions of a valid argument text: every one is either read or
// refused with a message, never a crash.
TEST(JsonParse, MangledInputIsReadOrRefusedNeverACrash) {
    const std::string base =
        R"({"filters":{"search":"écran ﻻ ١٢٣","status":"en_cours"},"page":3,"x":[1.5e3,-0,true,null]})";
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int refused = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = next() % text.size();
            switch (next() % 3) {
                case 0:
                    text[at] = static_cast<char>(next() & 0xFF);
                    break;
                case 1:
                    text.erase(at, 1 + next() % 3);
                    break;
                default:
                    text.insert(at, 1, "{}[]\",:\\0e-"[next() % 12]);
            }
            if (text.empty()) text = "x";
        }
        auto v = parse(text);
        if (!v) {
            ++refused;
            EXPECT_NE(v.error().message.find(" at line "), std::string::npos) << text;
        } else {
            // What was read writes out and reads back the same.
            auto again = parse(write(*v));
            ASSERT_TRUE(again) << write(*v);
            EXPECT_EQ(write(*again), write(*v));
        }
    }
    EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace tolvane::json
