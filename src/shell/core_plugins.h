#pragma once

// The shell's own operation groups that pages use (window, webview, event,
// app, path), written against the application handle only, so that every
// shell shares them.
//
// Arguments are one JSON object; replies are JSON. An argument that cannot be
// read rejects with "invalid args `{key}` for command `{op}`: {reason}", as
// for application commands (shell/call_args.h). An operation a group does not implement is left to
// the bridge ("Command {key} not found").
//
// "window"
//   get_all_windows  {}                   -> array of window labels
//   show, hide, set_focus, close
//                    {label?}             -> null
//   is_visible       {label?}             -> boolean
//   `label` names the target window; absent or null means the calling
//   page's own window. A label with no window rejects with
//   "window not found: {label}". `close` is a close request, as if the
//   user had clicked the window's close button.
//
// "webview"
//   create_webview_window
//       {label, options?: {url?, title?, width?, height?, minWidth?,
//                          minHeight?, resizable?, decorations?, visible?,
//                          center?}}      -> null
//   `label` may also stand inside `options`. `url` is the path of an
//   embedded page ("dashboard.html?mode=pos"; default "index.html");
//   sizes are numbers of logical pixels. A failure to create rejects with
//   the shell's message.
//
// "event"
//   emit      {event, payload?}           -> null; the back end's listeners
//                                            of `event` run, then every window
//                                            receives it
//   listen    {event}                     -> a fresh listener id (number)
//   unlisten  {event?, eventId?}          -> null
//   A page keeps its own listeners; listen and unlisten only answer, except
//   for "tolvane://close-requested" (kCloseRequestedEvent): listening for it
//   makes the calling window's page handle that window's close requests
//   (Window::page_handles_close) until the page unlistens every such id,
//   reloads or the window ends. unlisten removes only the caller's own ids.
//
// "app"
//   name, version, identifier             -> text from the configuration
//   shell_version                         -> text: the shell is built with
//                                            the program, so it is the
//                                            program's version
//   supports_multiple_windows             -> true
//
// "path"
//   resolve_directory {directory, path?}  -> text: the folder, with `path`
//                                            joined when given
//     `directory` is one of "Documents", "Downloads", "Temp", "AppData".
//   join              {paths: [text...]}  -> text: the parts joined by "/"
//                                            (a later absolute part restarts)

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"
#include "shell/app_context.h"
#include "shell/call_args.h"
#include "shell/command_call.h"
#include "shell/plugin.h"

namespace tolvane::shell {

// The window, webview, event, app and path groups, in that order.
std::vector<std::shared_ptr<Plugin>> core_plugins(const AppConfig& config);

// Reads the named arguments of a plug-in call with the command glue's rules
// and texts (shell/call_args.h). For every shell's plug-ins (the dialog and
// opener groups too).
class PluginArgs {
  public:
    PluginArgs(const CommandCall& call, std::string_view op) : call_(call), op_(op) {}

    template <class T>
    Result<T> required(std::string_view key) const {
        return read_arg<T>(call_, op_, key);
    }
    // Absent and null both give an empty optional.
    template <class T>
    Result<std::optional<T>> optional(std::string_view key) const {
        return read_arg<std::optional<T>>(call_, op_, key);
    }

  private:
    const CommandCall& call_;
    std::string_view op_;
};

// Answers the call with the JSON text of `value`.
void reply_value(CommandCall& call, const json::Value& value);

// The files of the opener's `reveal_item_in_dir`: a list under "paths", or one
// "path" (put first); neither, or an empty list, is refused.
Result<std::vector<std::string>> reveal_paths(const PluginArgs& args);

}  // namespace tolvane::shell
