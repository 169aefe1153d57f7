/*
 * Reads JSON text into Value trees and writes them back, with comparison, key sorting and readable
 * descriptions alongside. parse runs the nlohmann reader over the text, and its events drive a
 * TreeBuilder, which attaches each value to the innermost open container and hands over the root
 * at the end. A non-empty array read as integers from 0 to 255 is kept as one shared PackedBytes
 * instead of a Value per element. Comparing, writing and sorting ask packed_bytes first, so such
 * arrays are handled without building elements; as_array builds them on demand.
 */
#include "common/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace tolvane::json {

namespace {

Array integers_of(const std::vector<std::uint8_t>& bytes) {
    Array items;
    items.reserve(bytes.size());
    for (std::uint8_t b : bytes) items.emplace_back(static_cast<int>(b));
    return items;
}

// The ordinary elements against bytes: the same integers in the same order.
bool same_integers(const Array& items, const std::vector<std::uint8_t>& bytes) {
    // The size test also keeps items[i] within range in the loop below.
    if (items.size() != bytes.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // is_int is asked before as_int, so an element of another kind, such as a string or the
        // float 1.0, counts as a mismatch and is never read as an integer.
        if (!items[i].is_int() || items[i].as_int() != bytes[i]) return false;
    }
    return true;
}

}  // namespace

// The bytes of a sequence, and its elements as Values once someone asks for
// them. Shared by every copy of the value and never changed but for that
// one build, which std::call_once makes safe from any thread.
class PackedBytes {
  public:
    explicit PackedBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The first call builds the elements and later calls return the same array. The reference
    // lives as long as this object, that is, as long as some Value still shares it.
    const Array& elements() const {
        std::call_once(built_, [this] { elements_ = integers_of(bytes_); });
        return elements_;
    }

  private:
    std::vector<std::uint8_t> bytes_;
    // These two are mutable because values hold the object through a pointer to const, yet the
    // first call of elements() has to fill them in.
    mutable std::once_flag built_;
    mutable Array elements_;
};

Value Value::from_bytes(std::vector<std::uint8_t> bytes) {
    // An empty sequence becomes an ordinary empty array, so a PackedBytes made here holds at least
    // one byte.
    if (bytes.empty()) return Value(Array{});
    Value v;
    v.data_ = std::make_shared<const PackedBytes>(std::move(bytes));
    return v;
}

// Reading leaves the value packed: the elements come from the shared PackedBytes, which keeps its
// bytes beside them. On a value that is not a sequence, std::get throws std::bad_variant_access.
const Array& Value::as_array() const {
    if (data_.index() == kPackedIndex) return std::get<kPackedIndex>(data_)->elements();
    return *std::get<6>(data_);
}

// Write access gives up the packed form for good. This value gets an ordinary array of its own, so
// changes do not reach other copies that share the PackedBytes. Afterwards packed_bytes() returns
// null here, and a pointer it returned earlier may dangle if this value was the last owner.
Array& Value::as_array() {
    if (data_.index() == kPackedIndex) {
        data_ = std::make_shared<Array>(integers_of(std::get<kPackedIndex>(data_)->bytes()));
    }
    return *std::get<6>(data_);
}

// Null means the value is not held as bytes; it may still be an ordinary array whose elements all
// happen to be small integers. The pointer is borrowed from the shared PackedBytes.
const std::vector<std::uint8_t>* Value::packed_bytes() const {
    if (data_.index() != kPackedIndex) return nullptr;
    return &std::get<kPackedIndex>(data_)->bytes();
}

// Widens any numeric kind to double. Integers beyond 2^53 may be rounded, and a value that is not
// a number gives 0.0, so callers that must tell it from a real zero have to check the kind first.
double Value::as_number() const {
    switch (kind()) {
        case Kind::Int:
            return static_cast<double>(as_int());
        case Kind::UInt:
            return static_cast<double>(as_uint());
        case Kind::Float:
            return as_float();
        default:
            return 0.0;
    }
}

// Searches from the back because objects keep repeated names: in {"a":1,"a":2} the name "a" finds
// 2. Null stands both for a missing name and for a value that is not an object. The result points
// into this value's own members.
const Value* Value::find_last(std::string_view name) const {
    if (!is_object()) return nullptr;
    const Object& members = as_object();
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (it->first == name) return &it->second;
    }
    return nullptr;
}

bool Value::operator==(const Value& other) const {
    // Kinds must match before contents are looked at, so a Float 1.0 and an Int 1 are unequal
    // although as_number gives 1.0 for both.
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return as_bool() == other.as_bool();
        case Kind::Int:
            return as_int() == other.as_int();
        case Kind::UInt:
            return as_uint() == other.as_uint();
        case Kind::Float:
            return as_float() == other.as_float();
        case Kind::String:
            return as_string() == other.as_string();
        case Kind::Sequence: {
            // Bytes are compared as bytes, never built into Values for it.
            const std::vector<std::uint8_t>* mine = packed_bytes();
            const std::vector<std::uint8_t>* theirs = other.packed_bytes();
            if (mine && theirs) return *mine == *theirs;
            // Only one side is packed from here on, so as_array is called on the ordinary side and
            // triggers no build. An array has to compare equal to the same integers held as bytes,
            // since the form depends only on how the value was made.
            if (mine) return same_integers(other.as_array(), *mine);
            if (theirs) return same_integers(as_array(), *theirs);
            return as_array() == other.as_array();
        }
        case Kind::Map:
            // Members are compared in their stored order, so the same members in another order are
            // unequal. Passing both sides through with_sorted_keys first removes that difference.
            return as_object() == other.as_object();
    }
    return false;
}

namespace {

// Objects and arrays deeper than this are refused rather than risking the
// stack on hostile input.
constexpr std::size_t kMaxDepth = 128;

// Builds a Value tree from the reader's events, keeping every object member
// in order (repeated names included) and numbers as they were written. An
// array takes its elements as bytes for as long as they are integers from
// 0 to 255; the first element of any other kind turns the bytes read so far
// into ordinary elements, and the array goes on as an ordinary one.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool null() override { return put(Value()); }
    bool boolean(bool b) override { return put(Value(b)); }
    bool number_integer(number_integer_t i) override {
        // The reader sends numbers with a minus sign here and the others to number_unsigned. Of
        // those, only -0 passes this test, and it is taken as byte 0; -1 goes to put and ends the
        // packing.
        if (packing_ && i >= 0 && i <= 255) return take_byte(static_cast<std::uint8_t>(i));
        return put(Value(static_cast<long long>(i)));
    }
    bool number_unsigned(number_unsigned_t u) override {
        // 255 is still taken as a byte, while 256 goes through put, which first turns the bytes
        // read so far into ordinary elements.
        if (packing_ && u <= 255) return take_byte(static_cast<std::uint8_t>(u));
        return put(Value(static_cast<unsigned long long>(u)));
    }
    // Integers too large for 64 bits also arrive here, as doubles. A non-finite number is refused
    // because JSON has no way to write it back.
    bool number_float(number_float_t d, const string_t&) override {
        if (!std::isfinite(d)) {
            error_ = "number out of range";
            return false;
        }
        return put(Value(static_cast<double>(d)));
    }
    bool string(string_t& s) override { return put(Value(std::move(s))); }
    // JSON text has no binary values, so this exists only to complete the interface.
    bool binary(binary_t&) override {
        error_ = "expected value";
        return false;
    }
    bool start_object(std::size_t) override { return open(Value(Object{})); }
    // The key waits here until its value arrives; put or open then moves it into the parent
    // object.
    bool key(string_t& k) override {
        pending_keys_.push_back(std::move(k));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(Array{})); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& ex) override {
        // Returning false from a handler stops the reader, and a message set by such a handler is
        // kept over the reader's own. The position is recorded so that parse can turn it into a
        // line and column.
        position_ = position;
        if (error_.empty()) error_ = describe_error(ex.what(), last_token);
        return false;
    }

    Value take_root() { return std::move(root_); }
    const std::string& error() const { return error_; }
    std::size_t position() const { return position_; }
    bool failed_by_handler() const { return !error_.empty(); }

  private:
    // Maps the reader's message to a fixed wording by looking for known phrases. The first match
    // wins, so the order matters: a message about input that ended early also names what was
    // expected, and must be caught before the later tests.
    static std::string describe_error(std::string_view what, const std::string& last_token) {
        auto has = [&](std::string_view s) { return what.find(s) != std::string_view::npos; };
        if (has("unexpected end of input")) return "EOF while parsing a value";
        if (has("ill-formed UTF-8") || has("invalid string: ill"))
            return "invalid unicode code point";
        if (has("surrogate")) return "lone leading surrogate in hex escape";
        if (has("control character")) {
            return "control character (\\u0000-\\u001F) found while parsing a string";
        }
        if (has("expected end of input")) return "trailing characters";
        if (has("'\\u' must be followed") || has("forbidden character after backslash")) {
            return "invalid escape";
        }
        if (has("overflow") || has("out of range")) return "number out of range";
        if (has("invalid number") || has("invalid literal") || has("number")) {
            // The number wording is used only when the offending token begins like a number. "-x"
            // gives "invalid number", while a misspelt literal such as "tru" goes on to the tests
            // below.
            if (!last_token.empty() &&
                (std::isdigit(static_cast<unsigned char>(last_token[0])) || last_token[0] == '-')) {
                return "invalid number";
            }
        }
        if (has("object key")) return "key must be a string";
        if (has("object separator")) return "expected `:`";
        if (has("end of object")) return "expected `,` or `}`";
        if (has("end of array")) return "expected `,` or `]`";
        return "expected value";
    }

    bool take_byte(std::uint8_t b) {
        bytes_.push_back(b);
        return true;
    }

    // The innermost array meets an element that is not a byte: what it took
    // as bytes becomes its first ordinary elements.
    void stop_packing() {
        // Called before anything is attached to the innermost container, so earlier bytes come
        // first. In [1,2,"x"], the string makes 1 and 2 ordinary elements and is then appended
        // after them. While packing, the array in the tree is still empty, which is why the bytes
        // can simply be added to it.
        if (!packing_) return;
        packing_ = false;
        if (bytes_.empty()) return;
        Array& items = stack_.back()->as_array();
        items.reserve(bytes_.size() + 1);
        for (std::uint8_t b : bytes_) items.emplace_back(static_cast<int>(b));
        // Swapping with an empty vector releases the buffer, which clear() would not do.
        std::vector<std::uint8_t>().swap(bytes_);
    }

    // Attaches a finished value: as the root when nothing is open, as the next element of an
    // array, or as a member under the waiting key.
    bool put(Value v) {
        stop_packing();
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Value& parent = *stack_.back();
        if (parent.is_array()) {
            parent.as_array().push_back(std::move(v));
        } else {
            parent.as_object().emplace_back(std::move(pending_keys_.back()), std::move(v));
            pending_keys_.pop_back();
        }
        return true;
    }

    bool open(Value container) {
        // The stack holds the containers already open, so 128 nested levels are accepted and the
        // 129th is refused. This bound also limits the recursion of write_value and
        // with_sorted_keys on parsed values.
        if (stack_.size() >= kMaxDepth) {
            error_ = "recursion limit exceeded";
            return false;
        }
        // Must run before the child is attached and before packing_ is set for it; otherwise the
        // parent's bytes would be lost or counted to the child.
        stop_packing();
        // Asked now because container is moved from below.
        const bool array = container.is_array();
        Value* slot;
        if (stack_.empty()) {
            root_ = std::move(container);
            slot = &root_;
        } else {
            Value& parent = *stack_.back();
            if (parent.is_array()) {
                parent.as_array().push_back(std::move(container));
                // The address is taken from the stored element after the move, since later events
                // must fill the value inside the tree and not the local one.
                slot = &parent.as_array().back();
            } else {
                parent.as_object().emplace_back(std::move(pending_keys_.back()),
                                                std::move(container));
                pending_keys_.pop_back();
                slot = &parent.as_object().back().second;
            }
        }
        stack_.push_back(slot);
        // An array starts out packing and an object does not, so integers that are object members
        // go through put.
        packing_ = array;
        return true;
    }

    bool close() {
        // Only the innermost container can still be packing: opening a child
        // ended its parent's packing.
        if (packing_ && !bytes_.empty()) *stack_.back() = Value::from_bytes(std::move(bytes_));
        packing_ = false;
        // A moved-from vector has no promised content, so it is emptied explicitly before the next
        // array uses it.
        bytes_ = {};
        stack_.pop_back();
        return true;
    }

    Value root_;
    // Each open container, innermost last. A pointer stays valid: it points
    // at an element of its parent's storage, which grows only after the
    // child has been closed and dropped from this stack.
    std::vector<Value*> stack_;
    // Whether the innermost container is an array that has held only bytes
    // so far, and those bytes.
    bool packing_ = false;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::string> pending_keys_;
    std::string error_;
    std::size_t position_ = 0;
};

std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t position) {
    std::size_t line = 1, column = 0;
    const std::size_t end = std::min(position, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return {line, column};
}

void write_string(std::string& out, std::string_view s) {
    out.push_back('"');
    // The bytes are read as unsigned char so that those of multi-byte UTF-8 characters are 0x80 or
    // more. As signed values they would be negative and fall under the c < 0x20 test instead of
    // being copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

// The elements of a sequence held as bytes: "1,2,255".
void write_bytes(std::string& out, const std::vector<std::uint8_t>& bytes) {
    // Four characters per byte are the most needed: three digits and a comma.
    out.reserve(out.size() + bytes.size() * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out.push_back(',');
        char digits[3];
        // to_chars writes no terminator, so three places are enough for 255 and the returned
        // pointer marks where the digits end.
        auto end = std::to_chars(digits, digits + sizeof digits, unsigned{bytes[i]}).ptr;
        out.append(digits, end);
    }
}

void write_value(std::string& out, const Value& v) {
    switch (v.kind()) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
            out += v.as_bool() ? "true" : "false";
            break;
        case Kind::Int:
            out += std::to_string(v.as_int());
            break;
        case Kind::UInt:
            out += std::to_string(v.as_uint());
            break;
        case Kind::Float:
            // JSON has no NaN or infinity, and the words format_double gives for them would make
            // the output invalid.
            if (std::isfinite(v.as_float())) {
                out += format_double(v.as_float());
            } else {
                out += "null";
            }
            break;
        case Kind::String:
            write_string(out, v.as_string());
            break;
        case Kind::Sequence: {
            out.push_back('[');
            if (const std::vector<std::uint8_t>* bytes = v.packed_bytes()) {
                write_bytes(out, *bytes);
                out.push_back(']');
                break;
            }
            bool first = true;
            // Reached only for ordinary arrays; packed ones have left the switch above, so writing
            // builds no elements for them.
            for (const Value& e : v.as_array()) {
                if (!first) out.push_back(',');
                first = false;
                write_value(out, e);
            }
            out.push_back(']');
            break;
        }
        case Kind::Map: {
            out.push_back('{');
            bool first = true;
            for (const auto& [name, member] : v.as_object()) {
                if (!first) out.push_back(',');
                first = false;
                write_string(out, name);
                out.push_back(':');
                write_value(out, member);
            }
            out.push_back('}');
            break;
        }
    }
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances
// i, or returns -1 (and advances one byte) on a malformed sequence.
long next_code_point(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 means two bytes, 1110 three, 11110 four. A
    // continuation byte or any other pattern gives 0. The caller must make sure that i is inside
    // s.
    int len = b0 < 0x80           ? 1
              : (b0 >> 5) == 0x6  ? 2
              : (b0 >> 4) == 0xE  ? 3
              : (b0 >> 3) == 0x1E ? 4
                                  : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return -1;
    }
    long cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b >> 6) != 0x2) {
            // Only the lead byte is skipped, so the next call starts at the byte after it and a
            // valid character there is still found.
            ++i;
            return -1;
        }
        // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 and then to
        // 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

}  // namespace

Result<Value> parse(std::string_view text) {
    TreeBuilder builder;
    // The last two arguments make the reader refuse anything but whitespace after the first value,
    // and treat comments as errors.
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (!ok) {
        // A failure raised by the builder itself has no reader position:
        // report the end of what was read so far.
        std::size_t position = builder.position();
        if (position == 0) position = text.size();
        auto [line, column] = line_column(text, position);
        return Failure{builder.error() + " at line " + std::to_string(line) + " column " +
                       std::to_string(column)};
    }
    return builder.take_root();
}

std::string write(const Value& value) {
    std::string out;
    write_value(out, value);
    return out;
}

Value with_sorted_keys(const Value& value) {
    switch (value.kind()) {
        case Kind::Sequence: {
            // Integers have no keys to sort, so the packed value is returned as it is and stays
            // packed.
            if (value.packed_bytes() != nullptr) return value;
            Array out;
            out.reserve(value.as_array().size());
            for (const Value& element : value.as_array()) out.push_back(with_sorted_keys(element));
            return Value(std::move(out));
        }
        case Kind::Map: {
            Object out;
            out.reserve(value.as_object().size());
            for (const auto& [name, member] : value.as_object()) {
                out.emplace_back(name, with_sorted_keys(member));
            }
            // Nested values are already sorted by now. The sort is stable so that repeated names
            // keep their order and find_last gives the member it gave before.
            std::stable_sort(out.begin(), out.end(), [](const Member& a, const Member& b) {
                return a.first < b.first;
            });
            return Value(std::move(out));
        }
        default:
            return value;
    }
}

// Writes plain decimal digits with at least one digit after the point, so a whole number such as
// 12 comes out as 12.0 and reads back as a float. The early returns are needed because NaN and
// infinity have no exponent part to take apart.
std::string format_double(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // Shortest digits that read back the same, then laid out without an
    // exponent.
    char buf[64];
    // The scientific form always has one digit before the point and an exponent, so 1234.5 arrives
    // as 1.2345e+03. The loop below joins the digits to 12345, and the exponent 3 puts four of
    // them before the point.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = false;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        negative = true;
        pos = 1;
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = pos; i < e; ++i) {
        if (sci[i] != '.') digits.push_back(sci[i]);
    }
    const int exponent = std::stoi(sci.substr(e + 1));
    // Value = 0.d1d2d3... * 10^(exponent + 1)
    const int point = exponent + 1;  // digits before the decimal point
    std::string out;
    if (negative) out.push_back('-');
    if (point <= 0) {
        out += "0.";
        // A small number needs zeros between the point and its first digit: 0.00015 is 1.5e-04, so
        // point is -3, three zeros are added and then 15.
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits;
        // All digits lie before the point and zeros fill the missing places: 1200 is 1.2e+03,
        // digits 12 and point 4, giving 1200.0. Zero itself has one digit and point 1, giving 0.0.
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
        out += ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string quote_debug(std::string_view s) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        const long cp = next_code_point(s, i);
        switch (cp) {
            case '\t':
                out += "\\t";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '"':
                out += "\\\"";
                continue;
            case 0:
                out += "\\0";
                continue;
            default:
                break;
        }
        const bool control = cp < 0 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD ||
                             (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
                             (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF;
        if (control) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "\\u{%lx}",
                          cp < 0 ? static_cast<unsigned long>(static_cast<unsigned char>(s[start]))
                                 : static_cast<unsigned long>(cp));
            out += buf;
        } else {
            // Copies the original bytes of the whole character, from start to where
            // next_code_point left i.
            out.append(s.substr(start, i - start));
        }
    }
    out.push_back('"');
    return out;
}

// Names the kind and, for scalars, the value: 2.0 gives "floating point `2.0`". Sequences and maps
// are named only, so their contents do not swell the message.
std::string describe(const Value& value) {
    switch (value.kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return std::string("boolean `") + (value.as_bool() ? "true" : "false") + "`";
        case Kind::Int:
            return "integer `" + std::to_string(value.as_int()) + "`";
        case Kind::UInt:
            return "integer `" + std::to_string(value.as_uint()) + "`";
        case Kind::Float:
            return "floating point `" + format_double(value.as_float()) + "`";
        case Kind::String:
            return "string " + quote_debug(value.as_string());
        case Kind::Sequence:
            return "sequence";
        case Kind::Map:
            return "map";
    }
    return "null";
}

}  // namespace tolvane::json
