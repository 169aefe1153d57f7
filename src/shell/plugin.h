#pragma once

// A group of shell operations reached by "plugin:<name>|<op>" keys.

#include <string_view>

#include "shell/app_handle.h"
#include "shell/command_call.h"
#include "shell/permissions.h"

namespace tolvane::shell {

class Plugin {
public:
    virtual ~Plugin() = default;
    // The group name as it appears in keys ("dialog", "opener", "window").
    virtual std::string_view name() const = 0;
    // Answers the call through its resolver and returns true, or returns
    // false (leaving the call unanswered) when the operation is not one of
    // the group's. `scope` is the group's permission scope, if it has one.
    virtual bool handle(AppHandle& app, std::string_view op, CommandCall& call,
                        const PermissionScope* scope) = 0;
};

}  // namespace tolvane::shell
