#pragma once

// Values to JSON, the one way every reply is written: texts, numbers
// (a non-finite double as null), booleans, absent optionals as null, lists
// as arrays, and records: by their wire description `decode::Record<T>`
// (one member per field but the input-only ones, in the order of its
// fields, under the field's key), or through their own `to_json` beside
// the record where the written shape differs from the read one (a
// `to_json` wins when both exist).

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "common/decode.h"
#include "common/json.h"

namespace tolvane::encode {

inline json::Value to_value(const json::Value& v) { return v; }
inline json::Value to_value(const std::string& s) { return json::Value(s); }
inline json::Value to_value(const char* s) { return json::Value(s); }
inline json::Value to_value(bool b) { return json::Value(b); }
inline json::Value to_value(double d) { return std::isfinite(d) ? json::Value(d) : json::Value(); }

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) json::Value to_value(T i) {
    if constexpr (std::is_signed_v<T>) {
        return json::Value(static_cast<long long>(i));
    } else {
        return json::Value(static_cast<unsigned long long>(i));
    }
}

template <class T>
json::Value to_value(const std::optional<T>& o);
template <class T>
json::Value to_value(const std::vector<T>& list);

// Records: found by argument-dependent lookup of `to_json(const T&)`.
template <class T>
requires requires(const T& t) {
    { to_json(t) } -> std::convertible_to<json::Value>;
}
json::Value to_value(const T& record) { return to_json(record); }

// Records written by their wire description.
template <class T>
requires(
    requires { decode::Record<T>::fields; } && !requires(const T& t) { to_json(t); }) json::Value
    to_value(const T& record);

template <class T>
json::Value to_value(const std::optional<T>& o) {
    return o ? to_value(*o) : json::Value();
}

template <class T>
json::Value to_value(const std::vector<T>& list) {
    json::Array out;
    out.reserve(list.size());
    for (const T& item : list) out.push_back(to_value(item));
    return json::Value(std::move(out));
}

// The members of a record by its wire description, in field order; an
// input-only field is left out.
template <class T>
json::Object record_members(const T& record) {
    json::Object out;
    std::apply(
        [&](const auto&... f) {
            out.reserve(sizeof...(f));
            (
                [&] {
                    if constexpr (!std::remove_cvref_t<decltype(f)>::input_only) {
                        out.emplace_back(std::string(f.key), to_value(record.*(f.member)));
                    }
                }(),
                ...);
        },
        decode::Record<T>::fields);
    return out;
}

template <class T>
requires(
    requires { decode::Record<T>::fields; } && !requires(const T& t) { to_json(t); }) json::Value
    to_value(const T& record) {
    return json::Value(record_members(record));
}

}  // namespace tolvane::encode
