#pragma once

// The program's one JSON value type and its strict reader and writer.
//
// The reader keeps what the argument decoder needs to report exactly what it
// found: integers apart from floating points (a number written with a
// fraction or an exponent is a floating point even when its value is whole),
// integers above the signed 64-bit range, and every member of an object in
// its written order, repeated names included. Each record decoder decides
// for itself whether a repeated name is refused or the last one wins.
//
// A sequence whose elements are all integers from 0 to 255 (a file's bytes
// sent as an array of numbers) is read into one byte per element instead of
// one Value per element. It is a sequence like any other: its kind, its
// elements through as_array(), its description, its text and its equality
// are those of the same sequence of integers. as_array() builds the Values
// once, on first use, and may be called from several threads at once;
// packed_bytes() gives the bytes themselves without building anything.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/result.h"

namespace tolvane::json {

class Value;
class PackedBytes;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

enum class Kind { Null, Bool, Int, UInt, Float, String, Sequence, Map };

class Value {
  public:
    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(unsigned u) : data_(static_cast<std::int64_t>(u)) {}
    // Integers above the signed range are kept apart; below it they are Int.
    Value(unsigned long u) { set_unsigned(u); }
    Value(unsigned long long u) { set_unsigned(u); }
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::make_shared<Array>(std::move(a))) {}
    Value(Object o) : data_(std::make_shared<Object>(std::move(o))) {}
    // The sequence of these bytes as integers, held one byte each; no bytes
    // give an ordinary empty sequence.
    static Value from_bytes(std::vector<std::uint8_t> bytes);

    Kind kind() const {
        const std::size_t index = data_.index();
        return index == kPackedIndex ? Kind::Sequence : static_cast<Kind>(index);
    }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_int() const { return kind() == Kind::Int; }
    bool is_uint() const { return kind() == Kind::UInt; }
    bool is_float() const { return kind() == Kind::Float; }
    bool is_number() const { return is_int() || is_uint() || is_float(); }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Sequence; }
    bool is_object() const { return kind() == Kind::Map; }

    bool as_bool() const { return std::get<1>(data_); }
    std::int64_t as_int() const { return std::get<2>(data_); }
    std::uint64_t as_uint() const { return std::get<3>(data_).value; }
    double as_float() const { return std::get<4>(data_); }
    // Any number as a double (integers converted).
    double as_number() const;
    const std::string& as_string() const { return std::get<5>(data_); }
    const Array& as_array() const;
    // For a change to the elements. A sequence held as bytes first becomes
    // an ordinary sequence of this value's own (its copies keep the bytes).
    Array& as_array();
    // The elements of a sequence held one byte each; nullptr for any other
    // value, an ordinary sequence included.
    const std::vector<std::uint8_t>* packed_bytes() const;
    const Object& as_object() const { return *std::get<7>(data_); }
    Object& as_object() { return *std::get<7>(data_); }

    // The last member of that exact name (the rule of a plain argument
    // object), or nullptr. Only valid on objects; nullptr otherwise.
    const Value* find_last(std::string_view name) const;

    bool operator==(const Value& other) const;

  private:
    struct Big {
        std::uint64_t value;
        bool operator==(const Big&) const = default;
    };
    void set_unsigned(std::uint64_t u) {
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            data_ = Big{u};
        } else {
            data_ = static_cast<std::int64_t>(u);
        }
    }
    // The alternatives in the order of Kind, then the sequence held as bytes.
    static constexpr std::size_t kPackedIndex = 8;
    std::variant<std::nullptr_t, bool, std::int64_t, Big, double, std::string,
                 std::shared_ptr<Array>, std::shared_ptr<Object>,
                 std::shared_ptr<const PackedBytes>>
        data_;
};

// Strict reading of one JSON text (RFC 8259, UTF-8). A failure carries a
// message of the form "<what> at line <l> column <c>".
Result<Value> parse(std::string_view text);

// Compact JSON text. A non-finite double is written as null; a whole double
// keeps a decimal point ("1500.0").
std::string write(const Value& value);

// The value with the members of every object, nested ones included, in
// ascending byte order of their names; equal names keep their order.
Value with_sorted_keys(const Value& value);

// How a value is named in a decoder message: "null", "boolean `true`",
// "integer `5`", "floating point `2.5`", "string \"x\"", "sequence", "map".
std::string describe(const Value& value);

// A double as the decoder writes it: shortest text that reads back the same,
// never in exponent form, with ".0" when it has no decimal point.
std::string format_double(double d);

// A text between double quotes with the escapes of a debug display
// (\t \r \n \\ \" \0 and \u{..} for other control characters).
std::string quote_debug(std::string_view s);

}  // namespace tolvane::json
