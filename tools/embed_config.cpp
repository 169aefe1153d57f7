// Build step: turns the JSON files of config/ into a generated C++ source
// that carries them as constant texts, so nothing can change them after the
// build.
//
// The shell's permission groups are written in config/ in a short form (the
// commands of each group, its default set and the few permissions outside
// the naming rule); this tool expands the form into the full permission
// manifests that the program carries:
//
//   for every command <c> of a group:   "allow-<c'>" allows <c> alone,
//                                        "deny-<c'>"  denies <c> alone,
//   <c'> being <c> with every "_" turned into "-". "aliases" adds such a pair
//   under another name for an existing command ("ask" -> "message");
//   "permissions" adds the ones outside the rule:
//   {"<id>": {"allow": [commands], "deny": [commands], "scope": {"allow": [..]}}}.
//
// Output manifest of one group (groups in ascending order of key, the
// program's own "__app-acl__" first, permissions in ascending order of
// identifier):
//
//   { "default_set": {"identifier": "default", "description": "",
//                     "permissions": [members...]} | null,
//     "permissions": { "<id>": {"identifier": "<id>", "description": "",
//                               "commands": {"allow": [...], "deny": [...]},
//                               "scope": {"allow": [...], "deny": [...]} | null} } }
//
// Usage: tv_embed_config --app-config F --capability F --app-permission F
//                        --platform-groups F --header OUT.h --source OUT.cpp

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kAppGroup = "__app-acl__";
constexpr const char* kDelimiter = "tolvane_json";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Json parse_file(const std::string& path) {
    try {
        return Json::parse(read_file(path));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

void write_if_changed(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string dashed(std::string name) {
    for (char& c : name) {
        if (c == '_') c = '-';
    }
    return name;
}

Json permission(const std::string& id, Json allow, Json deny, Json scope) {
    Json p = Json::object();
    p["identifier"] = id;
    p["description"] = "";
    p["commands"] = {{"allow", std::move(allow)}, {"deny", std::move(deny)}};
    p["scope"] = std::move(scope);
    return p;
}

// One group of the short form to its full manifest.
Json expand_group(const std::string& key, const Json& group) {
    std::map<std::string, Json> permissions;  // ascending order of identifier
    auto add = [&](const std::string& id, Json p) {
        if (!permissions.emplace(id, std::move(p)).second) {
            throw std::runtime_error(key + ": permission " + id + " is defined twice");
        }
    };
    std::set<std::string> commands;
    for (const auto& c : group.at("commands")) {
        const std::string name = c.get<std::string>();
        if (!commands.insert(name).second) {
            throw std::runtime_error(key + ": command " + name + " is listed twice");
        }
        add("allow-" + dashed(name),
            permission("allow-" + dashed(name), Json::array({name}), Json::array(), nullptr));
        add("deny-" + dashed(name),
            permission("deny-" + dashed(name), Json::array(), Json::array({name}), nullptr));
    }
    if (group.contains("aliases")) {
        for (const auto& [alias, target] : group.at("aliases").items()) {
            const std::string command = target.get<std::string>();
            if (!commands.count(command)) {
                throw std::runtime_error(key + ": alias " + alias + " names no command");
            }
            add("allow-" + dashed(alias),
                permission("allow-" + dashed(alias), Json::array({command}), Json::array(),
                           nullptr));
            add("deny-" + dashed(alias), permission("deny-" + dashed(alias), Json::array(),
                                                    Json::array({command}), nullptr));
        }
    }
    if (group.contains("permissions")) {
        for (const auto& [id, body] : group.at("permissions").items()) {
            Json scope = nullptr;
            if (body.contains("scope")) {
                scope = {{"allow", body.at("scope").value("allow", Json::array())},
                         {"deny", body.at("scope").value("deny", Json::array())}};
            }
            add(id, permission(id, body.value("allow", Json::array()),
                               body.value("deny", Json::array()), std::move(scope)));
        }
    }

    Json manifest = Json::object();
    manifest["default_set"] = {
        {"identifier", "default"}, {"description", ""}, {"permissions", group.at("default")}};
    manifest["permissions"] = Json::object();
    for (auto& [id, p] : permissions) manifest["permissions"][id] = std::move(p);
    return manifest;
}

// Every default-set member must name something that exists.
void check_members(const Json& manifests) {
    for (const auto& [key, manifest] : manifests.items()) {
        const Json& set = manifest.at("default_set");
        if (set.is_null()) continue;
        for (const auto& m : set.at("permissions")) {
            const std::string member = m.get<std::string>();
            const auto colon = member.rfind(':');
            const std::string group = colon == std::string::npos ? key : member.substr(0, colon);
            const std::string id = colon == std::string::npos ? member : member.substr(colon + 1);
            if (!manifests.contains(group)) {
                throw std::runtime_error(key + ": default member " + member + " names no group");
            }
            const Json& target = manifests.at(group);
            const bool is_set = id == "default" && !target.at("default_set").is_null();
            if (!is_set && !target.at("permissions").contains(id)) {
                throw std::runtime_error(key + ": default member " + member + " names nothing");
            }
        }
    }
}

Json build_manifests(const Json& app_permission, const Json& groups) {
    Json manifests = Json::object();
    Json app = Json::object();
    app["default_set"] = nullptr;
    app["permissions"] = Json::object();
    const std::string id = app_permission.at("identifier").get<std::string>();
    app["permissions"][id] =
        permission(id, app_permission.at("commands").value("allow", Json::array()),
                   app_permission.at("commands").value("deny", Json::array()), nullptr);
    app["permissions"][id]["description"] = app_permission.value("description", "");
    manifests[kAppGroup] = std::move(app);

    std::map<std::string, const Json*> sorted;
    for (const auto& [key, group] : groups.items()) sorted.emplace(key, &group);
    for (const auto& [key, group] : sorted) manifests[key] = expand_group(key, *group);
    check_members(manifests);
    return manifests;
}

std::string literal(const std::string& name, const std::string& text) {
    if (text.find(std::string(")") + kDelimiter + "\"") != std::string::npos) {
        throw std::runtime_error(name + " holds the literal's delimiter");
    }
    return "std::string_view " + name + "() {\n    return R\"" + kDelimiter + "(" + text + ")" +
           kDelimiter + "\";\n}\n";
}

const char* const kHeader = R"(#pragma once

// Generated by tools/embed_config.cpp from config/; do not edit.

#include <string_view>

namespace tolvane::shell::builtin {

// config/app.json: identity, the window "main", where pages come from.
std::string_view app_config_json();
// config/permissions/capability.json: what the program's windows are granted.
std::string_view capability_json();
// The program's own manifest "__app-acl__" and the expanded shell groups.
std::string_view permission_manifests_json();

}  // namespace tolvane::shell::builtin
)";

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    for (const char* required : {"--app-config", "--capability", "--app-permission",
                                 "--platform-groups", "--header", "--source"}) {
        if (!args.count(required)) {
            std::cerr << "tv_embed_config: missing " << required << "\n";
            return 2;
        }
    }
    try {
        const Json config = parse_file(args["--app-config"]);
        const Json capability = parse_file(args["--capability"]);
        const Json manifests = build_manifests(parse_file(args["--app-permission"]),
                                               parse_file(args["--platform-groups"]));

        std::string source =
            "// Generated by tools/embed_config.cpp from config/; do not edit.\n\n"
            "#include \"shell/builtin_config.h\"\n\n"
            "namespace tolvane::shell::builtin {\n\n";
        source += literal("app_config_json", config.dump(2)) + "\n";
        source += literal("capability_json", capability.dump(2)) + "\n";
        source += literal("permission_manifests_json", manifests.dump(1)) + "\n";
        source += "}  // namespace tolvane::shell::builtin\n";

        write_if_changed(args["--header"], kHeader);
        write_if_changed(args["--source"], source);
    } catch (const std::exception& e) {
        std::cerr << "tv_embed_config: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
