#pragma once

// Typed reading of JSON values, with the exact messages the program reports
// for a value of the wrong kind. Used by the command glue for arguments and
// by every record that is read from JSON.
//
// Kinds and the word each failure names as expected:
//   std::string "a string", std::int64_t "i64", double "f64", bool
//   "a boolean", std::uint16_t "u16", std::uint8_t "u8", std::vector<T>
//   "a sequence", records "struct <Name>", fixed words "string or map";
//   json::Value takes anything; std::optional<T> takes null as absent.
//
// A record describes itself once with a specialisation of Record<T>:
//
//   template <> struct Record<Debt> {
//       static constexpr std::string_view name = "Debt";
//       static constexpr auto fields = std::make_tuple(
//           field("id", &Debt::id),                  // required
//           field("note", &Debt::note, Default{}),   // default when absent
//           field("due", &Debt::due),                // std::optional: may be absent or null
//           field("seen", &Debt::seen, Default{}, InputOnly{}));  // read, never written
//   };
//
// and is then read from an object by name or from an array by position.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace tolvane::decode {

template <class T>
using Decoded = Result<T, Failure>;

inline Failure invalid_type(const json::Value& v, std::string_view expected) {
    return Failure{"invalid type: " + json::describe(v) + ", expected " + std::string(expected)};
}

inline Failure invalid_value(const json::Value& v, std::string_view expected) {
    return Failure{"invalid value: " + json::describe(v) + ", expected " + std::string(expected)};
}

// What to do when an object names one field twice.
enum class Repeated {
    // An argument object already read as a whole holds each name once: the
    // last value wins.
    LastWins,
    // A record read from a stored JSON text refuses the repetition with
    // "duplicate field `{}`".
    Refuse,
};

// Primary template: specialised below for each kind.
template <class T, class Enable = void>
struct Decoder;

template <class T>
Decoded<T> read(const json::Value& v) {
    return Decoder<T>::read(v);
}

template <>
struct Decoder<std::string> {
    static constexpr std::string_view expected = "a string";
    static Decoded<std::string> read(const json::Value& v) {
        if (!v.is_string()) return invalid_type(v, expected);
        return v.as_string();
    }
};

template <>
struct Decoder<bool> {
    static constexpr std::string_view expected = "a boolean";
    static Decoded<bool> read(const json::Value& v) {
        if (!v.is_bool()) return invalid_type(v, expected);
        return v.as_bool();
    }
};

template <>
struct Decoder<double> {
    static constexpr std::string_view expected = "f64";
    static Decoded<double> read(const json::Value& v) {
        if (!v.is_number()) return invalid_type(v, expected);
        return v.as_number();
    }
};

template <>
struct Decoder<std::int64_t> {
    static constexpr std::string_view expected = "i64";
    static Decoded<std::int64_t> read(const json::Value& v) {
        if (v.is_int()) return v.as_int();
        if (v.is_uint()) return invalid_value(v, expected);
        return invalid_type(v, expected);
    }
};

// Unsigned integers of a narrower width ("u16", "u8").
template <class T>
struct Decoder<
    T, std::enable_if_t<std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint8_t>>> {
    static constexpr std::string_view expected =
        std::is_same_v<T, std::uint16_t> ? std::string_view("u16") : std::string_view("u8");
    static Decoded<T> read(const json::Value& v) {
        if (v.is_uint()) return invalid_value(v, expected);
        if (!v.is_int()) return invalid_type(v, expected);
        const std::int64_t i = v.as_int();
        if (i < 0 || i > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            return invalid_value(v, expected);
        }
        return static_cast<T>(i);
    }
};

template <>
struct Decoder<json::Value> {
    static constexpr std::string_view expected = "any valid JSON value";
    static Decoded<json::Value> read(const json::Value& v) { return v; }
};

template <class T>
struct Decoder<std::optional<T>> {
    static Decoded<std::optional<T>> read(const json::Value& v) {
        if (v.is_null()) return std::optional<T>{};
        auto inner = Decoder<T>::read(v);
        if (!inner) return std::move(inner).error();
        return std::optional<T>(std::move(inner).value());
    }
};

// A sequence held as bytes is read from its bytes: taken whole for bytes,
// element by element for any other kind, without building its Values.
template <class T>
struct Decoder<std::vector<T>> {
    static constexpr std::string_view expected = "a sequence";
    static Decoded<std::vector<T>> read(const json::Value& v) {
        if (!v.is_array()) return invalid_type(v, expected);
        if (const std::vector<std::uint8_t>* bytes = v.packed_bytes()) {
            if constexpr (std::is_same_v<T, std::uint8_t>) {
                return *bytes;
            } else {
                std::vector<T> out;
                out.reserve(bytes->size());
                for (std::uint8_t b : *bytes) {
                    auto item = Decoder<T>::read(json::Value(static_cast<int>(b)));
                    if (!item) return std::move(item).error();
                    out.push_back(std::move(item).value());
                }
                return out;
            }
        }
        std::vector<T> out;
        out.reserve(v.as_array().size());
        for (const json::Value& element : v.as_array()) {
            auto item = Decoder<T>::read(element);
            if (!item) return std::move(item).error();
            out.push_back(std::move(item).value());
        }
        return out;
    }
};

// ---------------------------------------------------------------------------
// Fixed words: an enum read from one of its stored words, or from an object
// whose single member is named by a word and holds null.
//
//   template <> struct Words<Kind> {
//       static constexpr std::array<std::pair<std::string_view, Kind>, 2> all{{
//           {"good", Kind::Good}, {"part", Kind::Part}}};
//   };

template <class E>
struct Words;

template <class E>
std::string expected_words() {
    const auto& all = Words<E>::all;
    std::string out;
    if (all.size() == 0) return "there are no variants";
    if (all.size() == 1) return "`" + std::string(all[0].first) + "`";
    if (all.size() == 2) {
        return "`" + std::string(all[0].first) + "` or `" + std::string(all[1].first) + "`";
    }
    out = "one of ";
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) out += ", ";
        out += "`" + std::string(all[i].first) + "`";
    }
    return out;
}

template <class E>
std::optional<E> word_value(std::string_view text) {
    for (const auto& [word, value] : Words<E>::all) {
        if (word == text) return value;
    }
    return std::nullopt;
}

template <class E>
std::string_view word_text(E value) {
    for (const auto& [word, v] : Words<E>::all) {
        if (v == value) return word;
    }
    return {};
}

template <class E>
struct Decoder<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr std::string_view expected = "string or map";
    static Decoded<E> read(const json::Value& v) {
        const json::Value* variant_value = nullptr;
        std::string_view name;
        if (v.is_string()) {
            name = v.as_string();
        } else if (v.is_object()) {
            if (v.as_object().size() != 1) {
                return invalid_value(v, "map with a single key");
            }
            name = v.as_object().front().first;
            variant_value = &v.as_object().front().second;
        } else {
            return invalid_type(v, expected);
        }
        auto value = word_value<E>(name);
        if (!value) {
            return Failure{"unknown variant `" + std::string(name) + "`, expected " +
                           expected_words<E>()};
        }
        if (variant_value != nullptr && !variant_value->is_null()) {
            return invalid_type(*variant_value, "unit variant");
        }
        return *value;
    }
};

// ---------------------------------------------------------------------------
// Records.

// Marks a field that takes its member's value-initialised default (or the
// given value) when absent.
template <class V = void>
struct Default {
    V value;
};
template <>
struct Default<void> {};
// The formatter takes this deduction guide for a call.
// clang-format off
Default() -> Default<void>;
// clang-format on
template <class V>
Default(V) -> Default<V>;

// Marks a field that is read from an argument and never written back: a
// value the screen sends along (the stock an edit started from) that no
// reply carries.
struct InputOnly {};

template <class R, class M, class D, bool Input = false>
struct Field {
    std::string_view key;
    M R::*member;
    D fallback;  // Default<...> or std::nullptr_t (no default)

    static constexpr bool has_default = !std::is_same_v<D, std::nullptr_t>;
    static constexpr bool is_optional = false;
    static constexpr bool input_only = Input;

    void apply_default(R& record) const {
        if constexpr (std::is_same_v<D, Default<void>>) {
            record.*member = M{};
        } else if constexpr (has_default) {
            record.*member = M(fallback.value);
        }
    }
};

template <class R, class M>
constexpr auto field(std::string_view key, M R::*member) {
    return Field<R, M, std::nullptr_t>{key, member, nullptr};
}

template <class R, class M, class V>
constexpr auto field(std::string_view key, M R::*member, Default<V> fallback) {
    return Field<R, M, Default<V>>{key, member, fallback};
}

template <class R, class M, class V>
constexpr auto field(std::string_view key, M R::*member, Default<V> fallback, InputOnly) {
    return Field<R, M, Default<V>, true>{key, member, fallback};
}

template <class T>
struct Record;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T, class = void>
struct RepeatedPolicy {
    static constexpr Repeated value = Repeated::LastWins;
};
template <class T>
struct RepeatedPolicy<T, std::void_t<decltype(Record<T>::repeated)>> {
    static constexpr Repeated value = Record<T>::repeated;
};

// The order in which an object's members are read, which decides the failure
// reported when several values are wrong.
enum class MemberOrder {
    // As the object holds them.
    AsWritten,
    // By ascending byte order of the member names.
    ByName,
};

template <class T, class = void>
struct MemberOrderPolicy {
    static constexpr MemberOrder value = MemberOrder::AsWritten;
};
template <class T>
struct MemberOrderPolicy<T, std::void_t<decltype(Record<T>::member_order)>> {
    static constexpr MemberOrder value = Record<T>::member_order;
};

template <class T>
std::string record_expected() {
    return "struct " + std::string(Record<T>::name);
}

namespace detail {

template <class R, class F>
std::optional<Failure> read_member(R& record, const F& f, const json::Value& v) {
    using M = std::remove_reference_t<decltype(record.*(f.member))>;
    auto decoded = Decoder<M>::read(v);
    if (!decoded) return std::move(decoded).error();
    record.*(f.member) = std::move(decoded).value();
    return std::nullopt;
}

template <class R, class F>
std::optional<Failure> fill_absent(R& record, const F& f) {
    using M = std::remove_reference_t<decltype(record.*(f.member))>;
    if constexpr (F::has_default) {
        f.apply_default(record);
        return std::nullopt;
    } else if constexpr (is_optional<M>::value) {
        record.*(f.member) = M{};
        return std::nullopt;
    } else {
        return Failure{"missing field `" + std::string(f.key) + "`"};
    }
}

template <class T>
Decoded<T> read_object(const json::Value& v, Repeated repeated) {
    constexpr auto& fields = Record<T>::fields;
    constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
    T record{};
    bool seen[count > 0 ? count : 1] = {};
    const json::Object& members = v.as_object();
    std::optional<Failure> failure;
    std::vector<std::size_t> order(members.size());
    for (std::size_t m = 0; m < order.size(); ++m) order[m] = m;
    if constexpr (MemberOrderPolicy<T>::value == MemberOrder::ByName) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return members[a].first < members[b].first;
        });
    }

    for (std::size_t step = 0; step < order.size() && !failure; ++step) {
        const std::size_t m = order[step];
        const auto& [name, value] = members[m];
        if (repeated == Repeated::LastWins) {
            bool later = false;
            for (std::size_t k = m + 1; k < members.size(); ++k) {
                if (members[k].first == name) {
                    later = true;
                    break;
                }
            }
            if (later) continue;
        }
        std::size_t index = 0;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        const std::size_t i = index++;
                        if (failure || f.key != name) return;
                        if (seen[i]) {
                            failure = Failure{"duplicate field `" + std::string(f.key) + "`"};
                            return;
                        }
                        seen[i] = true;
                        failure = read_member(record, f, value);
                    }(),
                    ...);
            },
            fields);
    }
    if (failure) return *failure;

    std::size_t index = 0;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    const std::size_t i = index++;
                    if (failure || seen[i]) return;
                    failure = fill_absent(record, f);
                }(),
                ...);
        },
        fields);
    if (failure) return *failure;
    return record;
}

template <class T>
Decoded<T> read_array(const json::Value& v) {
    constexpr auto& fields = Record<T>::fields;
    constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
    const json::Array& elements = v.as_array();
    T record{};
    std::optional<Failure> failure;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    const std::size_t i = index++;
                    if (failure) return;
                    if (i < elements.size()) {
                        failure = read_member(record, f, elements[i]);
                        return;
                    }
                    using F = std::remove_cvref_t<decltype(f)>;
                    if constexpr (F::has_default) {
                        f.apply_default(record);
                    } else {
                        failure = Failure{"invalid length " + std::to_string(i) + ", expected " +
                                          record_expected<T>() + " with " + std::to_string(count) +
                                          (count == 1 ? " element" : " elements")};
                    }
                }(),
                ...);
        },
        fields);
    if (failure) return *failure;
    if (elements.size() > count) {
        return Failure{"invalid length " + std::to_string(elements.size()) +
                       ", expected fewer elements in array"};
    }
    return record;
}

}  // namespace detail

// A record from an object (members by name, others ignored) or an array
// (members by position).
template <class T>
Decoded<T> read_record(const json::Value& v, Repeated repeated = RepeatedPolicy<T>::value) {
    if (v.is_object()) return detail::read_object<T>(v, repeated);
    if (v.is_array()) return detail::read_array<T>(v);
    return invalid_type(v, record_expected<T>());
}

template <class T>
struct Decoder<T, std::void_t<decltype(Record<T>::fields)>> {
    static Decoded<T> read(const json::Value& v) { return read_record<T>(v); }
};

// Reads a record from a JSON text, refusing repeated names unless the record
// says otherwise: the parser's message on malformed text.
template <class T>
Decoded<T> read_record_text(std::string_view text, Repeated repeated = Repeated::Refuse) {
    auto parsed = json::parse(text);
    if (!parsed) return std::move(parsed).error();
    return read_record<T>(*parsed, repeated);
}

}  // namespace tolvane::decode
