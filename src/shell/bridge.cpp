#include "shell/bridge.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace tolvane::shell {
namespace {

std::string not_found(std::string_view key) { return "Command " + std::string(key) + " not found"; }

}  // namespace

Bridge::Bridge(std::shared_ptr<const CommandPermissionTable> permissions, CommandHandler handler,
               std::vector<std::shared_ptr<Plugin>> plugins)
    : permissions_(std::move(permissions)),
      handler_(std::move(handler)),
      plugins_(std::move(plugins)) {}

void Bridge::invoke(AppHandle& app, CommandCall call, const CallOrigin& origin) {
    // Whatever happens below, the call ends with one answer: the resolver
    // sends only the first, so the fallbacks here never double a reply.
    const std::shared_ptr<Resolver> resolver = call.resolver;
    const std::string key = call.name;

    if (auto admitted = permissions_->check_command_access(key, origin); !admitted) {
        resolver->reject(std::move(admitted).error().message);
        return;
    }

    try {
        if (std::string_view(key).substr(0, kPluginPrefix.size()) == kPluginPrefix) {
            const std::string_view rest = std::string_view(key).substr(kPluginPrefix.size());
            const auto bar = rest.find('|');
            if (bar != std::string_view::npos) {
                const std::string_view group = rest.substr(0, bar);
                const std::string_view op = rest.substr(bar + 1);
                const PermissionScope* scope = permissions_->group_scope(group);
                // Several plug-ins may share a group name (a shell adding its
                // own window operations to the common ones): the first that
                // takes the operation answers it.
                for (const auto& plugin : plugins_) {
                    if (plugin->name() == group && plugin->handle(app, op, call, scope)) return;
                }
            }
            resolver->reject(not_found(key));
            return;
        }
        if (!handler_ || !handler_(app, call)) resolver->reject(not_found(key));
    } catch (const std::exception& e) {
        resolver->reject(e.what());
    }
}

}  // namespace tolvane::shell
