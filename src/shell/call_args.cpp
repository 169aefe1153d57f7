/*
 * Looks up a call's argument and words the failures for read_arg. lookup_key gives a value, a null
 * pointer for an absent key, or a bare reason; read_arg then has the reason wrapped by
 * unreadable_argument_message and, for a required kind, turns the null pointer into
 * missing_argument_message. Both choose their text by the call's wording.
 */
#include "shell/call_args.h"

namespace tolvane::shell {

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason) {
    std::string out = "invalid args `";
    out += key;
    out += "` for command `";
    out += command;
    out += "`: ";
    out += reason;
    return out;
}

std::string missing_argument_message(const CommandCall& call, std::string_view command,
                                     std::string_view key) {
    if (call.wording == ArgumentWording::remote) {
        std::string out = "Argument manquant: ";
        out += key;
        return out;
    }
    // For key `id` of command `load`: "invalid args `id` for command `load`: command load missing
    // required key id".
    return invalid_args_message(
        key, command,
        "command " + std::string(command) + " missing required key " + std::string(key));
}

std::string unreadable_argument_message(const CommandCall& call, std::string_view command,
                                        std::string_view key, std::string_view reason) {
    if (call.wording == ArgumentWording::remote) {
        std::string out = "Argument ";
        out += key;
        out += " invalide: ";
        out += reason;
        return out;
    }
    return invalid_args_message(key, command, reason);
}

Result<const json::Value*> lookup_key(const CommandCall& call, std::string_view command,
                                      std::string_view key, bool optional) {
    if (key.empty() && !optional) {
        return Failure{"command " + std::string(command) +
                       " has an argument with no name with a non-optional value"};
    }
    if (std::holds_alternative<Bytes>(call.payload)) {
        // A client station's arguments are one JSON value; anything else
        // has no keys.
        if (call.wording == ArgumentWording::remote) return nullptr;
        // Optional kinds fail here too: in the shell's wording a bytes body does not count as an
        // absent key.
        return Failure{"command " + std::string(command) + " expected a value for key " +
                       std::string(key) + " but the IPC call used a bytes payload"};
    }
    // Bytes were handled above, so the payload holds JSON here. It is not copied: use the pointer
    // only while the call lives.
    return std::get<json::Value>(call.payload).find_last(key);
}

}  // namespace tolvane::shell
