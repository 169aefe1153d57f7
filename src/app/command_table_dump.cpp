/*
 * Turns the joined command table into JSON text. The loop over the rows builds one object per row,
 * turning its enum fields into words through small switch functions and its right through
 * right_word. It only reads the table, so the same rows give the same text each time.
 */
#include "app/command_table_dump.h"

#include <cstdint>
#include <string_view>

#include "common/json.h"

namespace tolvane::app {

namespace {

// A value outside the enumerators leaves the switch and becomes "?", so the dump still completes.
std::string_view route_word(Route route) {
    switch (route) {
        case Route::local:
            return "local";
        case Route::forwarded:
            return "forwarded";
    }
    return "?";
}

std::string_view lan_word(LanClass lan) {
    switch (lan) {
        case LanClass::none:
            return "none";
        case LanClass::read:
            return "read";
        case LanClass::state_changing:
            return "stateChanging";
        case LanClass::remote_delete:
            return "remoteDelete";
    }
    return "?";
}

std::string_view runs_on_word(RunsOn runs_on) {
    switch (runs_on) {
        case RunsOn::ui_thread:
            return "uiThread";
        case RunsOn::background:
            return "background";
    }
    return "?";
}

json::Value row_json(const CommandRow& row) {
    json::Array keys;
    for (std::size_t i = 0; i < row.arity; ++i) {
        // A clear bit marks a key that the glue fills itself, which is left out. With keys "app
        // html fileName" and mask 6 (binary 110), i = 0 is skipped and the other two are listed.
        if ((row.argument_mask >> i) & 1u) {
            keys.emplace_back(std::string(glue_detail::key_at(row.keys, i)));
        }
    }
    return json::Value(json::Object{
        {"name", json::Value(std::string(row.name))},
        {"keys", json::Value(std::move(keys))},
        {"route", json::Value(std::string(route_word(row.traits.route)))},
        {"lan", json::Value(std::string(lan_word(row.traits.lan)))},
        {"runsOn", json::Value(std::string(runs_on_word(row.runs_on)))},
        {"right", json::Value(right_word(row.right))},
    });
}

}  // namespace

std::string command_table_json(const CommandTable& table) {
    std::string out = "[\n";
    bool first = true;
    for (const CommandRow* row : table.rows()) {
        // The comma goes before each row but the first, since JSON allows none after the last.
        if (!first) out += ",\n";
        first = false;
        out += "  ";
        out += json::write(row_json(*row));
    }
    out += "\n]\n";
    return out;
}

}  // namespace tolvane::app
