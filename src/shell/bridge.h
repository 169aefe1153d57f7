#pragma once

// The road of one page call inside a shell, shared by every shell: the
// permission check first, then "plugin:" keys to their plug-in, then the
// command handler; a key nobody handles is "Command {} not found".

#include <memory>
#include <vector>

#include "shell/app_handle.h"
#include "shell/command_call.h"
#include "shell/permissions.h"
#include "shell/plugin.h"
#include "shell/shell_runner.h"

namespace tolvane::shell {

class Bridge {
public:
    Bridge(std::shared_ptr<const CommandPermissionTable> permissions, CommandHandler handler,
           std::vector<std::shared_ptr<Plugin>> plugins);

    // Answers the call (now or later, through its resolver) exactly once.
    void invoke(AppHandle& app, CommandCall call, const CallOrigin& origin);

private:
    std::shared_ptr<const CommandPermissionTable> permissions_;
    CommandHandler handler_;
    std::vector<std::shared_ptr<Plugin>> plugins_;
};

}  // namespace tolvane::shell
