#pragma once

// The remote dispatcher: runs one command that a client station sent, by
// its name, through the same row of the joined command table as the pages
// of this station. Only the wording of an argument that cannot be read
// differs ("Argument manquant: {key}", "Argument {key} invalide: {err}");
// an "args" value that is not an object has no keys. The one reply comes
// back as a JSON value or as the failure's message; for a row that answers
// later from the blocking pool, the calling thread waits for it. Such a row
// runs its body on the UI thread, so the caller is never the UI thread
// itself (the LAN server calls it on its own threads).

#include <string_view>

#include "app/dispatcher.h"
#include "common/json.h"
#include "common/result.h"
#include "shell/app_handle.h"

namespace tolvane::app {

// "Commande inconnue: {name}" when no row has exactly that name (letter
// case counts, nothing trimmed); nothing is read and nothing runs then.
Result<json::Value, CommandError> lan_dispatch_command(const CommandTable& table,
                                                       shell::AppHandle& app, std::string_view name,
                                                       const json::Value& args);

}  // namespace tolvane::app
