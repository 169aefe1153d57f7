/*
 * Turns a capability and the permission groups, both JSON, into a table of granted and denied
 * commands, then answers from that table whether a call may run. Resolving reads the capability's
 * window and webview patterns into one template entry, and the expander follows each permission
 * reference, through default sets where needed, and files copies of that entry under command keys.
 * The access check looks at the denied keys first and then filters the granted entries by the
 * caller's origin. Scopes are collected in the same pass, per command or per group, and the URL
 * check at the end weighs an address against one such scope.
 */
#include "shell/permissions.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace tolvane::shell {
namespace {

constexpr std::string_view kAppGroup = "__app-acl__";
constexpr std::string_view kCorePrefix = "core:";
// Default sets may reference sets of other groups; a chain deeper than this
// can only be a cycle.
constexpr int kMaxSetDepth = 8;

// "*" matches any run of characters (empty and "/" included); every other
// character matches itself. Iterative, with one backtrack point: the last
// "*" seen.
bool wildcard_match(std::string_view pattern, std::string_view text) {
    // Example: "a*c" on "abcc" notes the star at 1 and resumes at text 1. "b" is not "c", so the
    // star takes it; the "c" at 2 then matches but ends the pattern too early, so the star takes
    // that too, and the last "c" completes the match.
    std::size_t p = 0, t = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Only stars may be left over once the text is used up: "ab*" matches "ab", while "ab*c" does
    // not.
    return p == pattern.size();
}

Failure refusal(std::string_view key) {
    return Failure{"Command " + std::string(key) + " not allowed by ACL"};
}

// An empty list matches no label, so a capability that lists neither windows nor webviews admits
// no call.
bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const LabelPattern& p) { return p.matches(label); });
}

// Null covers a non-object, a missing member and a member of another type alike. The pointer
// refers into `object`, which must outlive its use.
const std::string* string_member(const json::Value& object, std::string_view name) {
    const json::Value* v = object.is_object() ? object.find_last(name) : nullptr;
    return v != nullptr && v->is_string() ? &v->as_string() : nullptr;
}

// A missing or null member is an empty list, but a wrong type, even of a single item, fails the
// whole list, so a malformed capability is reported instead of being partly applied.
Result<std::vector<std::string>> string_list(const json::Value& object, std::string_view name,
                                             std::string_view where) {
    std::vector<std::string> out;
    const json::Value* v = object.is_object() ? object.find_last(name) : nullptr;
    if (v == nullptr || v->is_null()) return out;
    if (!v->is_array()) {
        return Failure{std::string(where) + ": `" + std::string(name) + "` is not a list"};
    }
    for (const json::Value& item : v->as_array()) {
        if (!item.is_string()) {
            return Failure{std::string(where) + ": `" + std::string(name) +
                           "` holds a value that is not a text"};
        }
        out.push_back(item.as_string());
    }
    return out;
}

// Unlike string_list, this treats a wrong type as empty. It returns a copy, which lets
// append_scope move the values out without touching the JSON.
std::vector<json::Value> value_list(const json::Value* v) {
    if (v == nullptr || !v->is_array()) return {};
    return v->as_array();
}

// Patterns in byte order, each once: the form in which an entry keeps them.
Result<std::vector<LabelPattern>> compile_all(std::vector<std::string> texts) {
    // Sorting has to come first, because unique drops only neighbouring duplicates: "b", "a", "b"
    // becomes "a", "b".
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::vector<LabelPattern> out;
    for (const std::string& text : texts) {
        auto compiled = LabelPattern::compile(text);
        if (!compiled) return std::move(compiled).error();
        out.push_back(std::move(compiled).value());
    }
    return out;
}

// The name a group goes by in command keys and scopes: "core:window" is
// "window"; "dialog" stays "dialog".
std::string key_name(std::string_view group) {
    if (group.substr(0, kCorePrefix.size()) == kCorePrefix) {
        group.remove_prefix(kCorePrefix.size());
    }
    return std::string(group);
}

// Commands of the app group keep their bare name; those of other groups become prefix, group, "|"
// and command. As key_name drops "core:", the groups "core:window" and "window" would share their
// keys.
std::string command_key(std::string_view group, std::string_view command) {
    if (group == kAppGroup) return std::string(command);
    return std::string(kPluginPrefix) + key_name(group) + "|" + std::string(command);
}

// One grant's expansion into the table.
class GrantExpander {
  public:
    // The table and the groups are held by reference and must outlive the expander. The entry is
    // the template that entry_for copies for each key.
    GrantExpander(CommandPermissionTable& table, const json::Value& groups, PermissionEntry entry)
        : table_(table), groups_(groups), entry_(std::move(entry)) {}

    Status<> grant(const std::string& reference) { return expand_reference(reference, 0); }

  private:
    Status<> expand_reference(const std::string& reference, int depth) {
        std::string group = std::string(kAppGroup);
        std::string id = reference;
        // The last colon splits the reference, since a group name may hold one itself:
        // "core:window:allow-show" gives group "core:window" and id "allow-show". Without a colon
        // the reference belongs to the app group.
        if (const auto colon = reference.rfind(':'); colon != std::string::npos) {
            group = reference.substr(0, colon);
            id = reference.substr(colon + 1);
        }
        return expand(group, id, reference, depth);
    }

    Status<> expand(const std::string& group, const std::string& id, const std::string& reference,
                    int depth) {
        // The reference of the capability is at depth 0 and each nested set adds one, so depth 8
        // still expands and depth 9 fails. This is what ends a cycle of sets.
        if (depth > kMaxSetDepth) {
            return Failure{"permission set `" + reference + "` refers to itself"};
        }
        const json::Value* manifest = groups_.is_object() ? groups_.find_last(group) : nullptr;
        if (manifest == nullptr || !manifest->is_object()) {
            return Failure{"unknown permission group `" + group + "` in `" + reference + "`"};
        }
        const json::Value* permissions = manifest->find_last("permissions");
        const json::Value* permission = permissions != nullptr && permissions->is_object()
                                            ? permissions->find_last(id)
                                            : nullptr;
        // A permission that is itself called "default" is taken before the group's default set.
        if (permission != nullptr) return apply(group, id, *permission);

        const json::Value* set = manifest->find_last("default_set");
        if (id == "default" && set != nullptr && set->is_object()) {
            auto members = string_list(*set, "permissions", reference);
            if (!members) return std::move(members).error();
            for (const std::string& member : *members) {
                // A member without a colon belongs to the set's own group. It must not go through
                // expand_reference, which would look for it in the app group.
                auto done = member.find(':') == std::string::npos
                                ? expand(group, member, group + ":" + member, depth + 1)
                                : expand_reference(member, depth + 1);
                if (!done) return done;
            }
            return ok_status();
        }
        return Failure{"unknown permission `" + reference + "`"};
    }

    Status<> apply(const std::string& group, const std::string& id, const json::Value& p) {
        // A permission reached twice, say by name and again through a default set, is applied
        // once; otherwise its scope values would be appended twice. The record lasts for all
        // references of the capability.
        if (!reached_.insert(group + ":" + id).second) return ok_status();
        const json::Value* listed = p.find_last("commands");
        const json::Value commands = listed != nullptr ? *listed : json::Value();
        const std::string where = group + ":" + id;
        auto allow = string_list(commands, "allow", where);
        if (!allow) return std::move(allow).error();
        auto deny = string_list(commands, "deny", where);
        if (!deny) return std::move(deny).error();

        const json::Value* scope = p.find_last("scope");
        const bool has_scope = scope != nullptr && scope->is_object();
        if (allow->empty() && deny->empty()) {
            // A permission that names no command carries its group's scope.
            if (has_scope) {
                // Stored under the short key name, so group_scope("window") finds the scope of
                // "core:window". Several such permissions of one group add to the same scope.
                PermissionScope& target = table_.group_scopes[key_name(group)];
                append_scope(target, *scope);
            }
            return ok_status();
        }
        for (const std::string& c : *allow) {
            PermissionEntry& e = entry_for(table_.granted, granted_slots_, command_key(group, c));
            if (has_scope) attach_command_scope(e, *scope);
        }
        // Denials are filed the same way, but check_command_access refuses as soon as the key is
        // present, whatever windows the entry names.
        for (const std::string& c : *deny) {
            PermissionEntry& e = entry_for(table_.denied, denied_slots_, command_key(group, c));
            if (has_scope) attach_command_scope(e, *scope);
        }
        return ok_status();
    }

    static void append_scope(PermissionScope& target, const json::Value& scope) {
        for (json::Value& v : value_list(scope.find_last("allow"))) {
            target.allow.push_back(std::move(v));
        }
        for (json::Value& v : value_list(scope.find_last("deny"))) {
            target.deny.push_back(std::move(v));
        }
    }

    void attach_command_scope(PermissionEntry& e, const json::Value& scope) {
        // Numbers start at 1: with no scope stored the first entry gets 1, the next 2. The number
        // is taken before the lookup below adds the element. Further permissions for the same
        // command find the number set and extend that scope.
        if (!e.scope_ref) {
            e.scope_ref = static_cast<int>(table_.command_scopes.size()) + 1;
        }
        append_scope(table_.command_scopes[*e.scope_ref], scope);
    }

    // This grant's one entry under the key.
    using Table = std::map<std::string, std::vector<PermissionEntry>, std::less<>>;
    PermissionEntry& entry_for(Table& table, std::map<std::string, std::size_t>& slots,
                               const std::string& key) {
        // The slot is an index because a pointer would dangle when the vector grows. It is
        // recorded before the push, when the size equals the position of the new entry. The
        // returned reference holds only until the next entry is added under that key.
        auto& entries = table[key];
        if (auto it = slots.find(key); it != slots.end()) return entries[it->second];
        slots.emplace(key, entries.size());
        entries.push_back(entry_);
        return entries.back();
    }

    CommandPermissionTable& table_;
    const json::Value& groups_;
    PermissionEntry entry_;
    std::set<std::string> reached_;
    std::map<std::string, std::size_t> granted_slots_;
    std::map<std::string, std::size_t> denied_slots_;
};

}  // namespace

Result<LabelPattern> LabelPattern::compile(std::string_view text) {
    // Only "*" is special. The other characters that globs elsewhere give a
    // meaning to are refused, so that a pattern never silently means less
    // than its writer thought.
    for (char c : text) {
        if (c == '?' || c == '[' || c == ']' || c == '{' || c == '}' || c == '\\') {
            return Failure{"invalid label pattern `" + std::string(text) + "`: `" +
                           std::string(1, c) + "` is not supported"};
        }
    }
    LabelPattern p;
    p.text_ = std::string(text);
    return p;
}

bool LabelPattern::matches(std::string_view label) const { return wildcard_match(text_, label); }

Result<CommandPermissionTable> CommandPermissionTable::resolve(
    const json::Value& capability, const json::Value& permission_groups) {
    if (!capability.is_object()) return Failure{"the capability is not an object"};
    if (!permission_groups.is_object()) return Failure{"the permission groups are not an object"};
    const std::string name =
        string_member(capability, "identifier") ? *string_member(capability, "identifier") : "";

    PermissionEntry entry;
    // When `local` is absent, the entry keeps its default origin setting.
    if (const json::Value* local = capability.find_last("local"); local != nullptr) {
        if (!local->is_bool()) return Failure{"capability " + name + ": `local` is not a boolean"};
        entry.local_origin = local->as_bool();
    }
    auto windows = string_list(capability, "windows", "capability " + name);
    if (!windows) return std::move(windows).error();
    auto webviews = string_list(capability, "webviews", "capability " + name);
    if (!webviews) return std::move(webviews).error();
    auto window_patterns = compile_all(std::move(windows).value());
    if (!window_patterns) return std::move(window_patterns).error();
    auto webview_patterns = compile_all(std::move(webviews).value());
    if (!webview_patterns) return std::move(webview_patterns).error();
    entry.window_patterns = std::move(window_patterns).value();
    entry.webview_patterns = std::move(webview_patterns).value();

    auto references = string_list(capability, "permissions", "capability " + name);
    if (!references) return std::move(references).error();

    CommandPermissionTable table;
    // The mere presence of the app group, even an empty one, switches on checking for app
    // commands. Without it, they pass unless denied.
    table.checks_app_commands = permission_groups.find_last(kAppGroup) != nullptr;
    // The entry must be complete here, because later changes would not reach the copies made from
    // it.
    GrantExpander resolver(table, permission_groups, std::move(entry));
    for (const std::string& reference : *references) {
        auto done = resolver.grant(reference);
        // One bad reference fails the whole capability, and the partly filled table is dropped
        // with it.
        if (!done) return std::move(done).error();
    }
    return table;
}

Result<std::vector<PermissionEntry>> CommandPermissionTable::check_command_access(
    std::string_view key, const CallOrigin& origin) const {
    // A denial comes before everything else: it holds for every window and origin, and also for
    // app commands that are otherwise unchecked.
    if (denied.find(key) != denied.end()) return refusal(key);
    const bool is_plugin = key.substr(0, kPluginPrefix.size()) == kPluginPrefix;
    // Success with an empty list means that the command is not subject to grants; a refusal is a
    // failure, never an empty list.
    if (!is_plugin && !checks_app_commands) return std::vector<PermissionEntry>{};

    const auto it = granted.find(key);
    if (it == granted.end()) return refusal(key);
    std::vector<PermissionEntry> admitted;
    for (const PermissionEntry& e : it->second) {
        // A local entry admits the program's own pages; this table keeps no
        // remote address patterns, so a non-local entry admits nothing.
        if (!e.local_origin || !origin.local) continue;
        // Either label is enough: a window pattern "main" admits a webview "side" inside the
        // window "main", even if no webview pattern names it.
        const bool by_webview = any_matches(e.webview_patterns, origin.webview_label);
        if (by_webview || any_matches(e.window_patterns, origin.window_label)) {
            admitted.push_back(e);
        }
    }
    if (admitted.empty()) return refusal(key);
    return admitted;
}

// Expects the short name, "window" and not "core:window". Null means that no scope was collected
// for the group; otherwise the pointer refers into this table.
const PermissionScope* CommandPermissionTable::group_scope(std::string_view group) const {
    const auto it = group_scopes.find(group);
    return it == group_scopes.end() ? nullptr : &it->second;
}

// Names come in the key order of the map. Only the granted keys are read, so whether a call passes
// is still decided by check_command_access.
std::vector<std::string> CommandPermissionTable::granted_app_commands() const {
    std::vector<std::string> out;
    for (const auto& [key, entries] : granted) {
        if (key.substr(0, kPluginPrefix.size()) != kPluginPrefix) out.push_back(key);
    }
    return out;
}

Status<> check_url_scope(const PermissionScope& scope, std::string_view url,
                         const std::optional<std::string>& program) {
    // An entry without a text `url` matches nothing, on either side.
    auto url_matches = [&](const json::Value& entry) {
        const std::string* pattern = string_member(entry, "url");
        return pattern != nullptr && wildcard_match(*pattern, url);
    };
    // The scope's entries name no program, so a call naming one never passes.
    const bool denied = std::any_of(scope.deny.begin(), scope.deny.end(), url_matches);
    // An address must match an allow entry and no deny entry, so an empty scope refuses
    // everything. With "tel:*" allowed and "tel:1*" denied, "tel:234" passes and "tel:123" does
    // not.
    if (!program && !denied && std::any_of(scope.allow.begin(), scope.allow.end(), url_matches)) {
        return ok_status();
    }
    std::string message = "Not allowed to open url " + std::string(url);
    if (program) message += " with " + *program;
    return Failure{std::move(message)};
}

}  // namespace tolvane::shell
