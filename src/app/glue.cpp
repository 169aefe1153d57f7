#include "app/glue.h"

namespace tolvane::app {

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
