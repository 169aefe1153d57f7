#pragma once

// The application context: the configuration, the permission table and the
// embedded front-end files, built once at start before the shell exists.

#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/embedded_assets.h"
#include "shell/permissions.h"

namespace tolvane::shell {

struct WindowConfig {
    std::string label;
    std::string page;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool decorations = true;
    bool resizable = true;
    bool visible = true;
    bool center = true;
    bool shadow = true;
    bool drag_drop_enabled = false;
    bool devtools = false;
    bool zoom_hotkeys = false;
};

struct AppConfig {
    std::string product_name;  // "Tolvane"
    std::string version;       // "0.3.37"
    std::string identifier;    // "com.tolvane.app"
    std::string package_name;  // "app"
    std::vector<WindowConfig> windows;
};

struct AppContext {
    AppConfig config;
    std::shared_ptr<const CommandPermissionTable> permissions;
    const EmbeddedAssets* assets = nullptr;
};

// Reads the configuration and permission data compiled into the program.
Result<AppContext> app_context_build();

}  // namespace tolvane::shell
