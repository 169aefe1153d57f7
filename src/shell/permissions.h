#pragma once

// The resolved command permission table: which windows may call which
// application command and which shell operation, checked before every call.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace tolvane::shell {

// How the key of a shell operation begins: "plugin:<group>|<op>".
inline constexpr std::string_view kPluginPrefix = "plugin:";

// A window or web-view label pattern: "*" matches any run of characters
// (empty and "/" included); every other character matches only itself; the
// whole label must match, case-sensitively.
class LabelPattern {
  public:
    static Result<LabelPattern> compile(std::string_view text);
    bool matches(std::string_view label) const;
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

struct PermissionScope {
    std::vector<json::Value> allow;
    std::vector<json::Value> deny;
};

struct PermissionEntry {
    // True: admits the program's own pages only (the only kind in use).
    bool local_origin = true;
    std::vector<LabelPattern> window_patterns;
    std::vector<LabelPattern> webview_patterns;
    std::optional<int> scope_ref;
};

struct CallOrigin {
    std::string window_label;
    std::string webview_label;
    // The page was served from the program's own files.
    bool local = true;
};

class CommandPermissionTable {
  public:
    std::map<std::string, std::vector<PermissionEntry>, std::less<>> granted;
    std::map<std::string, std::vector<PermissionEntry>, std::less<>> denied;
    std::map<int, PermissionScope> command_scopes;
    std::map<std::string, PermissionScope, std::less<>> group_scopes;
    bool checks_app_commands = true;

    // Resolves the program's capability and permission groups (the JSON data
    // of config/) into the table. Fails when a pattern does not compile or a
    // reference names nothing.
    static Result<CommandPermissionTable> resolve(const json::Value& capability,
                                                  const json::Value& permission_groups);

    // The admitted entries, or the refusal "Command {key} not allowed by ACL".
    Result<std::vector<PermissionEntry>> check_command_access(std::string_view key,
                                                              const CallOrigin& origin) const;

    const PermissionScope* group_scope(std::string_view group) const;

    // The application command names that the table grants (keys without
    // the "plugin:" prefix), in key order.
    std::vector<std::string> granted_app_commands() const;
};

// The opener's address check: admitted when an allowed entry's "url" pattern
// matches the whole URL and no program is named; otherwise the failure
// "Not allowed to open url {url}" (+ " with {program}" when one was named).
Status<> check_url_scope(const PermissionScope& scope, std::string_view url,
                         const std::optional<std::string>& program);

}  // namespace tolvane::shell
