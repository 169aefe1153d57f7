#pragma once

// The platform plug-ins of the desktop shell: native dialogs and the opener.
// Internal to the GTK shell; their arguments are read with the PluginArgs of
// core_plugins.h, so their failure texts are those of every other group.

#include <string_view>

#include "shell/plugin.h"

namespace tolvane::shell {

class GtkDialogPlugin final : public Plugin {
public:
    std::string_view name() const override { return "dialog"; }
    bool handle(AppHandle& app, std::string_view op, CommandCall& call,
                const PermissionScope* scope) override;
};

class GtkOpenerPlugin final : public Plugin {
public:
    std::string_view name() const override { return "opener"; }
    bool handle(AppHandle& app, std::string_view op, CommandCall& call,
                const PermissionScope* scope) override;
};

// The window operations that only this shell can carry out, beside the
// common "window" group (which leaves them to the next plug-in of the
// name): "start_dragging" and "internal_toggle_maximize", sent by the
// drag-region script, each {label?} -> null.
class GtkWindowOpsPlugin final : public Plugin {
public:
    std::string_view name() const override { return "window"; }
    bool handle(AppHandle& app, std::string_view op, CommandCall& call,
                const PermissionScope* scope) override;
};

}  // namespace tolvane::shell
