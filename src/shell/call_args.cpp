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

Result<const json::Value*> lookup_key(const CommandCall& call, std::string_view command,
                                      std::string_view key, bool optional) {
    if (key.empty() && !optional) {
        return Failure{"command " + std::string(command) +
                       " has an argument with no name with a non-optional value"};
    }
    if (std::holds_alternative<Bytes>(call.payload)) {
        return Failure{"command " + std::string(command) + " expected a value for key " +
                       std::string(key) + " but the IPC call used a bytes payload"};
    }
    return std::get<json::Value>(call.payload).find_last(key);
}

}  // namespace tolvane::shell
