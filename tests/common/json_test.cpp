/*
 * Checks the JSON parser, the writer and the descriptions of values, and above all that a
 * non-empty array of integers from 0 to 255 can be held as packed bytes while reading like any
 * other array. Parsed values are compared with ones built by hand through write, describe and ==,
 * and packed_bytes tells which form is held. Reading the elements of a packed array builds them
 * once and keeps the bytes, while asking for them on a value that may be changed drops the bytes.
 * The last test damages a valid text thousands of times.
 */
#include "common/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::json {
namespace {

TEST(JsonParse, KeepsIntegersApartFromFloatingPoints) {
    struct Case {
        const char* text;
        Kind kind;
    };
    // Int reaches up to 2^63 - 1, UInt from there to 2^64 - 1, and anything larger becomes a
    // Float. Negative numbers have no middle step, so one below the least 64-bit integer goes
    // straight to Float. A point or an exponent makes a Float even of a whole value, as in 5e0.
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
    // This is 2^63, one more than a signed 64-bit integer holds, so it has to be read through
    // as_uint.
    EXPECT_EQ(parse("9223372036854775808")->as_uint(), 9223372036854775808ull);
}

TEST(JsonParse, KeepsRepeatedMembersInOrder) {
    auto v = parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(v);
    // Members are a list, not a map: both entries named a are kept, at 0 and 2, with b between
    // them.
    ASSERT_EQ(v->as_object().size(), 3u);
    EXPECT_EQ(v->as_object()[0].first, "a");
    EXPECT_EQ(v->as_object()[2].second.as_int(), 3);
    // The search returns the last match, so 3 and not 1. A name in another case is no match and
    // gives a null pointer.
    EXPECT_EQ(v->find_last("a")->as_int(), 3);
    EXPECT_EQ(v->find_last("A"), nullptr);
}

TEST(JsonParse, NestedValuesSurviveTheTreeBuild) {
    auto v = parse(R"([{"x":[1,[2,{"y":null}]],"z":"t"},true])");
    ASSERT_TRUE(v);
    // The input is already in the compact form that write produces, so one comparison covers
    // nesting, order and kinds.
    EXPECT_EQ(write(*v), R"([{"x":[1,[2,{"y":null}]],"z":"t"},true])");
}

TEST(JsonParse, RefusesMalformedTextWithAPositionedMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    // When the text ends too early, the column is the number of characters read: 0 for the empty
    // text, 5 for the one cut after its colon. Otherwise it points at the character where the
    // fault shows, such as the x at column 4 of "{} x". The lone surrogate shows only at the
    // closing quote, column 8, since a second escape could still have followed it.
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
    // Without the point, 1500.0 would read back as an integer, because the parser tells the two
    // kinds apart by it.
    EXPECT_EQ(write(Value(1500.0)), "1500.0");
    EXPECT_EQ(write(Value(0.1)), "0.1");
    EXPECT_EQ(write(Value(-2.5)), "-2.5");
    // Large whole doubles are written out in full, without an exponent.
    EXPECT_EQ(write(Value(1e21)), "1000000000000000000000.0");
    // JSON has no notation for infinity, so such a number does not survive being written and read
    // back.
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

// ---------------------------------------------------------------------------
// Arrays of bytes: held one byte per element, seen as any other sequence.

// The same value rebuilt of ordinary sequences only, element by element
// through the public accessors.
Value unpacked(const Value& v) {
    if (v.is_array()) {
        Array items;
        // The recursion reaches arrays at any depth, and scalars come back as plain copies.
        for (const Value& e : v.as_array()) items.push_back(unpacked(e));
        return Value(std::move(items));
    }
    if (v.is_object()) {
        // Object keeps a list of pairs, so repeated names survive the rebuilding in their order.
        Object members;
        for (const auto& [name, member] : v.as_object())
            members.emplace_back(name, unpacked(member));
        return Value(std::move(members));
    }
    return v;
}

// Every element as the decoder would name it, nested sequences opened.
std::string describe_all(const Value& v) {
    // [1,2] gives "[integer `1`;integer `2`;]", so two arrays that differ in a single element give
    // different texts.
    if (v.is_array()) {
        std::string out = "[";
        for (const Value& e : v.as_array()) out += describe_all(e) + ";";
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        for (const auto& [name, member] : v.as_object())
            out += name + ":" + describe_all(member) + ";";
        return out + "}";
    }
    return describe(v);
}

// Where in the value the bytes are held packed: "" for the value itself,
// ".k" for a member, "[i]" for an element.
void packed_places(const Value& v, const std::string& at, std::vector<std::string>& out) {
    // Asked before is_array, because a packed value answers yes to that as well. Its elements are
    // plain integers, so nothing below it can be packed and the walk stops.
    if (v.packed_bytes() != nullptr) {
        out.push_back(at);
        return;
    }
    if (v.is_array()) {
        for (std::size_t i = 0; i < v.as_array().size(); ++i) {
            // For [[[7]]] the path grows from "" to "[0]" and then "[0][0]", where the innermost
            // list is found packed.
            packed_places(v.as_array()[i], at + "[" + std::to_string(i) + "]", out);
        }
    } else if (v.is_object()) {
        for (const auto& [name, member] : v.as_object())
            packed_places(member, at + "." + name, out);
    }
}

// Starts at the empty path, so a result holding one empty string means the value itself is packed,
// and an empty result means nothing is.
std::vector<std::string> packed_places(const Value& v) {
    std::vector<std::string> out;
    packed_places(v, "", out);
    return out;
}

TEST(JsonBytes, ReadingIsUnchangedWhateverTheArrayHolds) {
    std::string many_then_text = "[";
    for (int i = 0; i < 3000; ++i) many_then_text += std::to_string(i % 256) + ",";
    many_then_text += "\"x\"]";
    struct Case {
        std::string text;
        Value expected;
        // Listed in the order of the walk; a repeated name gives the same place twice.
        std::vector<std::string> packed;
    };
    // A single element that is no integer from 0 to 255 keeps the whole array ordinary, wherever
    // it stands, and 1.0 counts as no integer. An empty array is not packed either. Each array is
    // judged apart: in [[1,2],[3,300],[]] only the first inner one is packed.
    const Case cases[] = {
        {"[1,2,3]", Value(Array{1, 2, 3}), {""}},
        {"[0,255]", Value(Array{0, 255}), {""}},
        {"[-0]", Value(Array{0}), {""}},
        {"[]", Value(Array{}), {}},
        {"[255,256]", Value(Array{255, 256}), {}},
        {"[256,1]", Value(Array{256, 1}), {}},
        {"[-1,2]", Value(Array{-1, 2}), {}},
        {"[2,-1]", Value(Array{2, -1}), {}},
        {"[1.0,2]", Value(Array{1.0, 2}), {}},
        {"[2,1.0]", Value(Array{2, 1.0}), {}},
        {"[1,1.5]", Value(Array{1, 1.5}), {}},
        {"[1,1e2]", Value(Array{1, 100.0}), {}},
        {"[1,\"x\"]", Value(Array{1, "x"}), {}},
        {"[\"1\",2]", Value(Array{"1", 2}), {}},
        {"[1,null]", Value(Array{1, nullptr}), {}},
        {"[1,true]", Value(Array{1, true}), {}},
        {"[1,18446744073709551615]", Value(Array{1, 18446744073709551615ull}), {}},
        {"[1,[2,3]]", Value(Array{1, Value(Array{2, 3})}), {"[1]"}},
        {"[[1,2],[3,300],[]]",
         Value(Array{Value(Array{1, 2}), Value(Array{3, 300}), Value(Array{})}),
         {"[0]"}},
        {"[[[7]]]", Value(Array{Value(Array{Value(Array{7})})}), {"[0][0]"}},
        {"[1,{}]", Value(Array{1, Value(Object{})}), {}},
        {"[1,{\"a\":[4]},5]", Value(Array{1, Value(Object{{"a", Value(Array{4})}}), 5}), {"[1].a"}},
        {R"({"bytes":[37,80],"fileName":"a","more":[1,"b"],"bytes":[9]})",
         Value(Object{{"bytes", Value(Array{37, 80})},
                      {"fileName", Value("a")},
                      {"more", Value(Array{1, "b"})},
                      {"bytes", Value(Array{9})}}),
         {".bytes", ".bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = parse(c.text);
        ASSERT_TRUE(v) << v.error().message;
        EXPECT_EQ(write(*v), write(c.expected));
        EXPECT_EQ(describe_all(*v), describe_all(c.expected));
        // Both orders are tried, because the packed form can stand on either side of the
        // comparison.
        EXPECT_TRUE(*v == c.expected);
        EXPECT_TRUE(c.expected == *v);
        EXPECT_TRUE(unpacked(*v) == *v);
        // Checked last on purpose of order: write, describe_all and == have by now read the
        // elements, and that must not have dropped the bytes.
        EXPECT_EQ(packed_places(*v), c.packed);
    }

    // Three thousand bytes, then a text: the bytes read so far become
    // ordinary elements, in order.
    auto turned = parse(many_then_text);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->packed_bytes(), nullptr);
    ASSERT_EQ(turned->as_array().size(), 3001u);
    // The last number before the text: 2999 is 11 * 256 + 183.
    EXPECT_EQ(describe(turned->as_array()[2999]), "integer `183`");
    EXPECT_EQ(describe(turned->as_array()[3000]), "string \"x\"");
    EXPECT_EQ(write(*turned), many_then_text);
}

TEST(JsonBytes, MalformedByteArraysGiveTheSameMessages) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Each fault comes after at least one valid byte, when the array could still be packed. The
    // columns follow the usual rule: in [1,02] it is the digit after the leading zero, column 5,
    // and in [1 2] the second number, column 4.
    const Case cases[] = {
        {"[1,2", "EOF while parsing a value at line 1 column 4"},
        {"[1,2,]", "expected value at line 1 column 6"},
        {"[1 2]", "invalid number at line 1 column 4"},
        {"[1,02]", "invalid number at line 1 column 5"},
        {"[1,2]]", "trailing characters at line 1 column 6"},
        {"[1,2}", "expected value at line 1 column 5"},
    };
    for (const Case& c : cases) {
        auto v = parse(c.text);
        ASSERT_FALSE(v) << c.text;
        EXPECT_EQ(v.error().message, c.message) << c.text;
    }
}

TEST(JsonBytes, APackedArrayComparesWritesAndReadsBackAsItsIntegers) {
    const Value packed = *parse("[1,2,3]");
    ASSERT_NE(packed.packed_bytes(), nullptr);
    EXPECT_EQ(*packed.packed_bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(packed.kind(), Kind::Sequence);
    EXPECT_TRUE(packed.is_array());
    EXPECT_EQ(describe(packed), "sequence");
    // Looking for a member in an array finds nothing and gives a null pointer.
    EXPECT_EQ(packed.find_last("a"), nullptr);

    struct Case {
        Value other;
        bool equal;
    };
    // Equality goes by the elements and not by how they are held, so an ordinary array of the same
    // integers is equal. Length and order count, the double 3.0 is not the integer 3, and a text
    // that looks the same is no array.
    const Case cases[] = {
        {Value(Array{1, 2, 3}), true},
        {Value::from_bytes({1, 2, 3}), true},
        {*parse("[1,2,3]"), true},
        {Value(Array{1, 2}), false},
        {Value(Array{1, 2, 3, 4}), false},
        {Value(Array{1, 2, 4}), false},
        {Value(Array{1, 2, 3.0}), false},
        {Value(Array{1, 2, "3"}), false},
        {Value::from_bytes({1, 2}), false},
        {Value::from_bytes({3, 2, 1}), false},
        {Value(Array{}), false},
        {Value(Object{}), false},
        {Value("[1,2,3]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(write(c.other));
        EXPECT_EQ(packed == c.other, c.equal);
        EXPECT_EQ(c.other == packed, c.equal);
    }

    // Written, then read back: the same text and again held as bytes.
    EXPECT_EQ(write(packed), "[1,2,3]");
    EXPECT_EQ(write(Value(Object{{"b", packed}})), R"({"b":[1,2,3]})");
    auto again = parse(write(packed));
    ASSERT_TRUE(again);
    EXPECT_NE(again->packed_bytes(), nullptr);
    EXPECT_TRUE(*again == packed);

    // No bytes make an ordinary empty sequence.
    EXPECT_EQ(Value::from_bytes({}).packed_bytes(), nullptr);
    EXPECT_EQ(write(Value::from_bytes({})), "[]");
    // These values lie where the number of digits changes, from 9 to 10 and from 99 to 100, and at
    // both ends of the range.
    EXPECT_EQ(write(Value::from_bytes({0, 9, 10, 99, 100, 255})), "[0,9,10,99,100,255]");
}

TEST(JsonBytes, ElementsAreOrdinaryIntegersAndAChangeTouchesOnlyThatCopy) {
    // Being const, this value gives its elements through the reading form of as_array, which
    // leaves the bytes in place.
    const Value packed = *parse("[0,128,255]");
    const Array& items = packed.as_array();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1].is_int());
    EXPECT_EQ(items[1].as_int(), 128);
    // Equal addresses, not just equal contents, show that the second call returned the same array.
    EXPECT_EQ(&packed.as_array(), &items);      // built once
    EXPECT_NE(packed.packed_bytes(), nullptr);  // the bytes stay

    // Copied after the elements were built, so the checks below would also notice if both values
    // shared that array.
    Value copy = packed;
    // This form of as_array hands out a reference through which anything can be stored, so the
    // bytes might no longer match the elements and are given up.
    copy.as_array().push_back(Value(7));
    EXPECT_EQ(copy.packed_bytes(), nullptr);
    EXPECT_EQ(write(copy), "[0,128,255,7]");
    EXPECT_EQ(write(packed), "[0,128,255]");
    EXPECT_NE(packed.packed_bytes(), nullptr);
    EXPECT_FALSE(copy == packed);
}

TEST(JsonBytes, ElementsAreBuiltOnceWhenManyThreadsAskAtOnce) {
    std::string text = "[";
    std::int64_t expected_sum = 0;
    for (int i = 0; i < 20000; ++i) {
        // The last element is followed by the closing bracket in place of a comma.
        text += std::to_string(i % 256) + (i + 1 < 20000 ? "," : "]");
        expected_sum += i % 256;
    }
    for (int round = 0; round < 20; ++round) {
        // A fresh value is needed for each round: once its elements are built, there is no first
        // call left for the threads to compete for.
        const Value shared = *parse(text);
        ASSERT_NE(shared.packed_bytes(), nullptr);
        // One slot per thread, made before any thread starts. Each thread writes only to its own,
        // so no lock is needed, and the vectors must not grow while the threads run.
        std::vector<const Array*> seen(8, nullptr);
        std::vector<std::int64_t> sums(8, 0);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < seen.size(); ++t) {
            // t is captured by value because the loop goes on changing it. The rest is held by
            // reference, which is valid because every thread is joined before those variables go
            // away.
            threads.emplace_back([&, t] {
                const Array& items = shared.as_array();
                seen[t] = &items;
                for (const Value& e : items) sums[t] += e.as_int();
            });
        }
        for (auto& thread : threads) thread.join();
        for (std::size_t t = 0; t < seen.size(); ++t) {
            // A second build would show up as a different address in one of the slots.
            EXPECT_EQ(seen[t], seen[0]);
            EXPECT_EQ(sums[t], expected_sum);
        }
        EXPECT_EQ(seen[0]->size(), 20000u);
    }
}

}  // namespace
}  // namespace tolvane::json

namespace tolvane::json {
namespace {

// Mangled versions of a valid argument text: every one is either read or
// refused with a message, never a crash.
TEST(JsonParse, MangledInputIsReadOrRefusedNeverACrash) {
    // Edits work on bytes and not on characters, so they can cut one of the longer letters apart
    // and leave invalid UTF-8.
    const std::string base =
        R"({"filters":{"search":"écran ﻻ ١٢٣","status":"en_cours"},"page":3,"x":[1.5e3,-0,true,null]})";
    // The fixed seed gives the same 5000 texts in every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Relies on unsigned arithmetic wrapping at 2^32. The low eight bits are dropped below
        // because they repeat after short periods in a generator of this kind.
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
                    // Removes one to three bytes; erase stops at the end of the text if fewer are
                    // left.
                    text.erase(at, 1 + next() % 3);
                    break;
                default:
                    // The literal has 11 characters, so index 11 picks its terminating null and a
                    // zero byte can be inserted as well.
                    text.insert(at, 1, "{}[]\",:\\0e-"[next() % 12]);
            }
            // An empty text would make the next edit take a remainder by zero.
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
            // Compared with the first writing and not with the input, which may spell the same
            // value differently: 1.5e3 is written as 1500.0.
            EXPECT_EQ(write(*again), write(*v));
        }
    }
    // Guards the test itself: if the edits hardly damaged anything, the checks on refusals would
    // prove little.
    EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace tolvane::json
