#pragma once

// The reply of `ui_suggestions_get`: every stored suggestion list by name.

#include <map>
#include <string>
#include <vector>

#include "common/encode.h"
#include "common/json.h"

namespace tolvane::workspace {

// The lists by name, names in ascending byte order (std::string compares
// its bytes as unsigned values); written as {"lists": {name: [texts]}}.
struct UiSuggestionsDto {
    std::map<std::string, std::vector<std::string>> lists;
};

inline json::Value to_json(const UiSuggestionsDto& dto) {
    json::Object lists;
    lists.reserve(dto.lists.size());
    for (const auto& [name, items] : dto.lists) lists.emplace_back(name, encode::to_value(items));
    json::Object out;
    out.emplace_back("lists", json::Value(std::move(lists)));
    return json::Value(std::move(out));
}

}  // namespace tolvane::workspace
