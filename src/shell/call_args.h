#pragma once

// Reading one named argument of a call, the same for application commands
// and for the shell's own operations: the key is looked up among the
// payload's top-level members (the last of a repeated name wins) and read
// with the decoder of its type. A call in the shell's wording words every
// failure "invalid args `{key}` for command `{command}`: {reason}", the
// reason being the missing-key text, the bytes-payload text or the
// decoder's message. A call in the remote wording words an absent required
// key "Argument manquant: {key}" and a value that the decoder refuses (null
// for a required kind included) "Argument {key} invalide: {reason}"; a
// payload that is not an object has no keys there.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"
#include "shell/command_call.h"

namespace tolvane::shell {

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason);

// The failure texts of the call's wording: a required key that is absent,
// and a value (or a payload) that cannot be read for the key.
std::string missing_argument_message(const CommandCall& call, std::string_view command,
                                     std::string_view key);
std::string unreadable_argument_message(const CommandCall& call, std::string_view command,
                                        std::string_view key, std::string_view reason);

// The member's value, nullptr when it is absent (or the payload is not an
// object), or the failure of an unnamed slot (not for optional kinds) or,
// in the shell's wording, of a bytes payload (unwrapped reason texts).
Result<const json::Value*> lookup_key(const CommandCall& call, std::string_view command,
                                      std::string_view key, bool optional);

namespace call_args_detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
}  // namespace call_args_detail

// T = std::optional<U> makes the argument optional: absent, null and a
// payload that is not an object give an empty value.
template <class T>
Result<T> read_arg(const CommandCall& call, std::string_view command, std::string_view key) {
    constexpr bool optional = call_args_detail::is_optional<T>::value;
    auto found = lookup_key(call, command, key, optional);
    if (!found) {
        return Failure{unreadable_argument_message(call, command, key, found.error().message)};
    }
    const json::Value* value = *found;
    if (value == nullptr || (optional && value->is_null())) {
        if constexpr (optional) {
            return T{};
        } else {
            return Failure{missing_argument_message(call, command, key)};
        }
    }
    auto decoded = decode::read<T>(*value);
    if (!decoded) {
        return Failure{unreadable_argument_message(call, command, key, decoded.error().message)};
    }
    return std::move(decoded).value();
}

}  // namespace tolvane::shell
