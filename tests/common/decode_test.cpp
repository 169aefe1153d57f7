/*
 * Pins down how JSON values become C++ values: scalars, sequences, records by name or by position,
 * fixed words and stored texts, each with the exact wording of its failures. The specialisations
 * of Record and Words describe the test types to the decoder and must stand before the first read
 * of those types. Most cases go through J, which parses, then read, and then failure or outcome,
 * which turn the result into one string, so that accepted and refused inputs can share a table.
 */
#include "common/decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tolvane::decode {

// A record with one member of each sort: required, optional, defaulted.
struct Sample {
    // This initialiser does not make the field optional: no default is registered for it, so a
    // record without an id is refused.
    std::int64_t id = 0;
    std::string name;
    // The optional type is enough to let this name be left out, and a null reads as no value.
    std::optional<std::string> note;
    double amount = 0;
    bool active = true;
};

enum class EntityKind { Good, Part };

template <>
struct Record<Sample> {
    static constexpr std::string_view name = "Sample";
    // The order of this tuple is also the order of the elements when a record is read from an
    // array. Names missing from an object are looked for in the same order, so {} is reported as
    // lacking id, not name.
    static constexpr auto fields =
        std::make_tuple(field("id", &Sample::id), field("name", &Sample::name),
                        field("note", &Sample::note), field("amount", &Sample::amount, Default{}),
                        field("active", &Sample::active, Default{true}));
};

struct StoredLine {
    std::string item;
    std::int64_t quantity = 0;
};

template <>
struct Record<StoredLine> {
    static constexpr std::string_view name = "StoredLine";
    // Sample leaves this out, so there the last of several values wins; here a second one is an
    // error.
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields =
        std::make_tuple(field("item", &StoredLine::item), field("quantity", &StoredLine::quantity));
};

// A record read by position, and one that holds a file's bytes.
struct Pair {
    std::int64_t first = 0;
    std::int64_t second = 0;
};

template <>
struct Record<Pair> {
    static constexpr std::string_view name = "Pair";
    // Neither field is optional or has a default, so an array must hold exactly two elements.
    static constexpr auto fields =
        std::make_tuple(field("first", &Pair::first), field("second", &Pair::second));
};

struct Attachment {
    // Read from an array of numbers from 0 to 255. A text is refused, even one such as "AQI=".
    std::vector<std::uint8_t> bytes;
    std::string name;
};

template <>
struct Record<Attachment> {
    static constexpr std::string_view name = "Attachment";
    static constexpr auto fields =
        std::make_tuple(field("bytes", &Attachment::bytes), field("name", &Attachment::name));
};

template <>
struct Words<EntityKind> {
    // The order here is the order in which the message for an unknown word lists the choices:
    // `good` or `part`.
    static constexpr std::array<std::pair<std::string_view, EntityKind>, 2> all{
        {{"good", EntityKind::Good}, {"part", EntityKind::Part}}};
};

namespace {

// Parses a text that the test expects to be valid JSON. If it is not, the failure is recorded with
// the text and a null value is returned, so the caller goes on without touching an empty result.
// ASSERT_TRUE cannot be used here, because it returns without a value.
json::Value J(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : json::Value();
}

template <class T>
std::string failure(std::string_view text) {
    // The value itself is dropped on success and only a marker is returned; outcome below keeps
    // the value as well.
    auto r = read<T>(J(text));
    return r ? std::string("<accepted>") : r.error().message;
}

TEST(Decode, ScalarKindsReportWhatTheyFoundAndExpected) {
    struct Case {
        // failure<T> has the same signature for every T, so one pointer type lets a single table
        // mix the target types.
        std::string (*run)(std::string_view);
        const char* text;
        const char* message;
    };
    // The wording separates two faults. A number of the wrong kind is an "invalid type", even when
    // it is whole, as 5.0 is for i64; an integer out of range is an "invalid value", as 65536 is
    // for u16. In the other direction the integer 7 is accepted as a double. The accepted rows sit
    // on the limits: 65535 for u16 and the least 64-bit integer for i64.
    const Case cases[] = {
        {&failure<std::int64_t>, "true", "invalid type: boolean `true`, expected i64"},
        {&failure<std::int64_t>, "2.5", "invalid type: floating point `2.5`, expected i64"},
        {&failure<std::int64_t>, "5.0", "invalid type: floating point `5.0`, expected i64"},
        {&failure<std::int64_t>, "\"5\"", "invalid type: string \"5\", expected i64"},
        {&failure<std::int64_t>, "null", "invalid type: null, expected i64"},
        {&failure<std::int64_t>, "9223372036854775808",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {&failure<std::int64_t>, "5", "<accepted>"},
        {&failure<std::int64_t>, "-9223372036854775808", "<accepted>"},
        {&failure<std::string>, "5", "invalid type: integer `5`, expected a string"},
        {&failure<std::string>, "null", "invalid type: null, expected a string"},
        {&failure<bool>, "1", "invalid type: integer `1`, expected a boolean"},
        {&failure<double>, "\"1.5\"", "invalid type: string \"1.5\", expected f64"},
        {&failure<double>, "7", "<accepted>"},
        {&failure<std::uint16_t>, "65536", "invalid value: integer `65536`, expected u16"},
        {&failure<std::uint16_t>, "-1", "invalid value: integer `-1`, expected u16"},
        {&failure<std::uint16_t>, "80.0", "invalid type: floating point `80.0`, expected u16"},
        {&failure<std::uint16_t>, "65535", "<accepted>"},
        {&failure<std::vector<std::uint8_t>>, "[1,256]",
         "invalid value: integer `256`, expected u8"},
        {&failure<std::vector<std::uint8_t>>, "\"AQI=\"",
         "invalid type: string \"AQI=\", expected a sequence"},
        {&failure<std::vector<std::int64_t>>, "{}", "invalid type: map, expected a sequence"},
        {&failure<std::optional<std::string>>, "null", "<accepted>"},
        {&failure<std::optional<std::string>>, "3", "invalid type: integer `3`, expected a string"},
        {&failure<json::Value>, "null", "<accepted>"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(c.text), c.message) << c.text;
}

// Sequences of every kind of element, those held as bytes among them: the
// same values and the same messages as for any other sequence.
template <class T>
json::Value encode_list(const std::vector<T>& items) {
    json::Array out;
    for (const T& item : items) {
        // The branch is chosen at compile time and the others are not instantiated, so `*item`
        // below need not compile for a plain integer.
        if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>) {
            out.emplace_back(static_cast<int>(item));
        } else if constexpr (std::is_same_v<T, std::optional<std::uint8_t>>) {
            // An element without a value is written as null, which keeps its place in the list.
            out.push_back(item ? json::Value(static_cast<int>(*item)) : json::Value());
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            // The inner list goes through this same function with bytes as its elements, and an
            // empty one stays an empty array.
            out.push_back(encode_list(item));
        } else {
            out.emplace_back(item);
        }
    }
    return json::Value(std::move(out));
}

template <class T>
std::string outcome(std::string_view text) {
    // Writing the value back lets a row check the elements and their kind too: [1,255] read as
    // doubles comes back as [1.0,255.0].
    auto r = read<T>(J(text));
    if (!r) return r.error().message;
    return "<accepted> " + json::write(encode_list(*r));
}

TEST(Decode, SequencesOfBytesReadAsEverySequence) {
    std::string late_bad = "[";
    std::string late_good = "[";
    for (int i = 0; i < 2000; ++i) {
        // The remainder keeps these elements within a byte, so the only bad one is the 256 that
        // closes late_bad.
        late_bad += std::to_string(i % 256) + ",";
        late_good += std::to_string(i % 256) + ",";
    }
    late_bad += "256]";
    late_good += "0]";
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        std::string (*run)(std::string_view);
        // Strings are owned here, unlike in the table above, because late_bad is built at run
        // time.
        std::string text;
        std::string message;
    };
    // One bad element fails the whole read wherever it stands, so [255,256] and [256,1] give the
    // same message. Where several are bad the first is named: [1,255] read as texts reports 1. If
    // the outer value is not an array, the message expects a sequence instead of an element type.
    const Case cases[] = {
        {&outcome<Bytes>, "[37,80,68,70,0,255]", "<accepted> [37,80,68,70,0,255]"},
        {&outcome<Bytes>, "[]", "<accepted> []"},
        {&outcome<Bytes>, "[-0]", "<accepted> [0]"},
        {&outcome<Bytes>, "[255,256]", "invalid value: integer `256`, expected u8"},
        {&outcome<Bytes>, "[256,1]", "invalid value: integer `256`, expected u8"},
        {&outcome<Bytes>, "[-1]", "invalid value: integer `-1`, expected u8"},
        {&outcome<Bytes>, "[3,-1]", "invalid value: integer `-1`, expected u8"},
        {&outcome<Bytes>, "[1.0]", "invalid type: floating point `1.0`, expected u8"},
        {&outcome<Bytes>, "[1,1.5]", "invalid type: floating point `1.5`, expected u8"},
        {&outcome<Bytes>, "[1,\"x\"]", "invalid type: string \"x\", expected u8"},
        {&outcome<Bytes>, "[1,null]", "invalid type: null, expected u8"},
        {&outcome<Bytes>, "[1,true]", "invalid type: boolean `true`, expected u8"},
        {&outcome<Bytes>, "[1,[2]]", "invalid type: sequence, expected u8"},
        {&outcome<Bytes>, "[1,{}]", "invalid type: map, expected u8"},
        {&outcome<Bytes>, "[18446744073709551615]",
         "invalid value: integer `18446744073709551615`, expected u8"},
        {&outcome<Bytes>, "\"x\"", "invalid type: string \"x\", expected a sequence"},
        {&outcome<Bytes>, "null", "invalid type: null, expected a sequence"},
        {&outcome<Bytes>, "{\"0\":1}", "invalid type: map, expected a sequence"},
        {&outcome<Bytes>, late_bad, "invalid value: integer `256`, expected u8"},
        {&outcome<std::vector<std::int64_t>>, "[1,255]", "<accepted> [1,255]"},
        {&outcome<std::vector<std::uint16_t>>, "[1,255]", "<accepted> [1,255]"},
        {&outcome<std::vector<double>>, "[1,255]", "<accepted> [1.0,255.0]"},
        {&outcome<std::vector<std::string>>, "[1,255]",
         "invalid type: integer `1`, expected a string"},
        {&outcome<std::vector<bool>>, "[0]", "invalid type: integer `0`, expected a boolean"},
        {&outcome<std::vector<std::optional<std::uint8_t>>>, "[1,null,2]", "<accepted> [1,null,2]"},
        {&outcome<std::vector<Bytes>>, "[[1,2],[],[3]]", "<accepted> [[1,2],[],[3]]"},
        {&outcome<std::vector<Bytes>>, "[[1,2],[3,256]]",
         "invalid value: integer `256`, expected u8"},
        {&outcome<std::vector<Bytes>>, "[1,2]", "invalid type: integer `1`, expected a sequence"},
        {&outcome<std::vector<json::Value>>, "[1,2]", "<accepted> [1,2]"},
        {&failure<EntityKind>, "[1,2]", "invalid type: sequence, expected string or map"},
        {&failure<std::string>, "[1,2]", "invalid type: sequence, expected a string"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(c.text), c.message) << c.text;

    auto long_read = read<Bytes>(J(late_good));
    ASSERT_TRUE(long_read);
    // The loop gives 2000 elements and the closing 0 one more. The size is asserted first because
    // indexing a shorter vector would be undefined.
    ASSERT_EQ(long_read->size(), 2001u);
    // 1999 is 7 * 256 + 207, so the element is 207.
    EXPECT_EQ((*long_read)[1999], 1999 % 256);
}

TEST(Decode, RecordsReadBytesByPositionAndByName) {
    // [4,5] is also an array of bytes, which the parser may hold packed; reading by position must
    // still see two separate integers.
    auto pair = read<Pair>(J("[4,5]"));
    ASSERT_TRUE(pair) << pair.error().message;
    EXPECT_EQ(pair->first, 4);
    EXPECT_EQ(pair->second, 5);
    // Too few elements are measured against the whole record, which the message names; too many
    // give only the length found.
    EXPECT_EQ(failure<Pair>("[4]"), "invalid length 1, expected struct Pair with 2 elements");
    EXPECT_EQ(failure<Pair>("[4,5,6]"), "invalid length 3, expected fewer elements in array");
    EXPECT_EQ(failure<Pair>("[4,\"5\"]"), "invalid type: string \"5\", expected i64");

    // Attachment sets no rule for repeated names, so the second list replaces the first instead of
    // being added to it.
    auto file = read<Attachment>(J(R"({"bytes":[37,80,68,70],"name":"f","bytes":[1,2]})"));
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file->bytes, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(failure<Attachment>(R"({"bytes":[1,256],"name":"f"})"),
              "invalid value: integer `256`, expected u8");
    // By position, the bytes are the first element.
    auto listed = read<Attachment>(J(R"([[9,8],"g"])"));
    ASSERT_TRUE(listed) << listed.error().message;
    EXPECT_EQ(listed->bytes, (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(failure<Attachment>(R"([[9,8]])"),
              "invalid length 1, expected struct Attachment with 2 elements");
    // The outer array always stands for the record's fields, even when it could itself be a list
    // of bytes, so the 9 is offered to the bytes field.
    EXPECT_EQ(failure<Attachment>("[9,8]"), "invalid type: integer `9`, expected a sequence");
}

TEST(Decode, FixedWordsFromATextOrASingleMemberObject) {
    EXPECT_EQ(*read<EntityKind>(J(R"("part")")), EntityKind::Part);
    // In the object form the member's name is the word, and its value here is null.
    EXPECT_EQ(*read<EntityKind>(J(R"({"good":null})")), EntityKind::Good);
    // The whole word has to match; a longer one that begins with `good` is not accepted.
    EXPECT_EQ(failure<EntityKind>(R"("goods")"),
              "unknown variant `goods`, expected `good` or `part`");
    EXPECT_EQ(failure<EntityKind>("null"), "invalid type: null, expected string or map");
    EXPECT_EQ(failure<EntityKind>("[]"), "invalid type: sequence, expected string or map");
    // Each of the two words is valid alone, but an object may name just one.
    EXPECT_EQ(failure<EntityKind>(R"({"good":null,"part":null})"),
              "invalid value: map, expected map with a single key");
}

TEST(Decode, RecordFromAnObject) {
    // The unknown name extra is passed over together with its nested value. The three names left
    // out give no note, an amount of 0 and an active of true.
    auto r = read<Sample>(J(R"({"id":3,"name":"Sara","extra":[1,{}]})"));
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->id, 3);
    EXPECT_EQ(r->name, "Sara");
    EXPECT_FALSE(r->note.has_value());
    EXPECT_EQ(r->amount, 0.0);
    EXPECT_TRUE(r->active);

    // note, amount and active each get a value other than their default, so a reader that ignored
    // them would fail here.
    auto full = read<Sample>(J(R"({"id":1,"name":"x","note":"n","amount":2.5,"active":false})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(*full->note, "n");
    EXPECT_EQ(full->amount, 2.5);
    EXPECT_FALSE(full->active);
}

TEST(Decode, RecordFailures) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A default covers only an absent name: a null given for amount is still the wrong type. Names
    // match by exact case, so Id counts as unknown and id as missing. The length message counts
    // all five fields, although fewer elements can be enough, as the next test shows.
    const Case cases[] = {
        {R"({"name":"x"})", "missing field `id`"},
        {R"({})", "missing field `id`"},
        {R"({"id":1})", "missing field `name`"},
        {R"({"id":"1","name":"x"})", "invalid type: string \"1\", expected i64"},
        {R"({"id":1,"name":"x","amount":null})", "invalid type: null, expected f64"},
        {R"({"Id":1,"name":"x"})", "missing field `id`"},
        {"[]", "invalid length 0, expected struct Sample with 5 elements"},
        {"[1]", "invalid length 1, expected struct Sample with 5 elements"},
        {"[1,\"x\",null,1,true,9]", "invalid length 6, expected fewer elements in array"},
        {"true", "invalid type: boolean `true`, expected struct Sample"},
        {"null", "invalid type: null, expected struct Sample"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure<Sample>(c.text), c.message) << c.text;
}

TEST(Decode, RecordFromAnArrayByPositionWithDefaultsForTheTail) {
    // Three elements fill id, name and note. The array may stop there because the two remaining
    // fields have registered defaults.
    auto r = read<Sample>(J(R"([4,"y","z"])"));
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->id, 4);
    EXPECT_EQ(*r->note, "z");
    EXPECT_TRUE(r->active);
}

TEST(Decode, RepeatedNamesFollowTheRecordsRule) {
    // An argument record: the last value wins.
    auto last = read<Sample>(J(R"({"id":1,"name":"a","id":2})"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, 2);
    // A bad first value that a later one replaces is not read at all.
    EXPECT_TRUE(read<Sample>(J(R"({"id":"bad","name":"a","id":2})")));

    // A stored line refuses the repetition; an unknown name may repeat.
    EXPECT_EQ(failure<StoredLine>(R"({"item":"a","quantity":1,"quantity":2})"),
              "duplicate field `quantity`");
    EXPECT_TRUE(read<StoredLine>(J(R"({"item":"a","quantity":1,"x":1,"x":2})")));
    // The same rule holds when the record is read from a stored text.
    auto text = read_record_text<StoredLine>(R"({"item":"a","item":"b","quantity":1})");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "duplicate field `item`");
    // Parsing and decoding share one result, so a cut text brings the parser's message with its
    // position, while the repeated item above brings the decoder's message without one.
    EXPECT_EQ(read_record_text<StoredLine>("{").error().message,
              "EOF while parsing a value at line 1 column 1");
}

}  // namespace
}  // namespace tolvane::decode
