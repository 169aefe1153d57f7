#include "app/glue.h"

namespace tolvane::app {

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

Result<const json::Value*> lookup_key(const shell::CommandCall& call, std::string_view command,
                                      std::string_view key, bool optional) {
    if (key.empty() && !optional) {
        return Failure{"command " + std::string(command) +
                       " has an argument with no name with a non-optional value"};
    }
    if (std::holds_alternative<shell::Bytes>(call.payload)) {
        return Failure{"command " + std::string(command) + " expected a value for key " +
                       std::string(key) + " but the IPC call used a bytes payload"};
    }
    const auto& payload = std::get<json::Value>(call.payload);
    return payload.find_last(key);
}

namespace glue_detail {

Result<CallingWindow> read_calling_window(shell::AppHandle& app, const shell::CommandCall& call) {
    static const std::string kNotAWindow = "current webview is not a WebviewWindow";
    if (!call.window_label) return Failure{kNotAWindow};
    auto window = app.get_window(*call.window_label);
    if (!window) return Failure{kNotAWindow};
    return CallingWindow{std::move(window)};
}

}  // namespace glue_detail

}  // namespace tolvane::app
