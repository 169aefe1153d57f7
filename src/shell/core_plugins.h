#pragma once

// The shell's own operation groups that pages use (window, webview, event,
// app, path), written against the application handle only.

#include <memory>
#include <vector>

#include "shell/app_context.h"
#include "shell/plugin.h"

namespace tolvane::shell {

std::vector<std::shared_ptr<Plugin>> core_plugins(const AppConfig& config);

}  // namespace tolvane::shell
