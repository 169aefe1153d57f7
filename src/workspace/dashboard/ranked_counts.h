#pragma once

// The dashboard's ranked lists of (name, count) entries: the most frequent
// faults and the most used spare parts of the strategy report, and any
// other list that ranks texts by a count. The order is stable and total:
// highest count first, equal counts by name in ascending byte order (a name
// that is a prefix of another comes first).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvane::workspace {

struct RankedCount {
    std::string name;
    std::int64_t count = 0;

    friend bool operator==(const RankedCount&, const RankedCount&) = default;
};

// The entries of `counts` in rank order, cut to the first `limit`.
inline std::vector<RankedCount> ranked_counts(
    const std::unordered_map<std::string, std::int64_t>& counts, std::size_t limit) {
    std::vector<RankedCount> ranked;
    ranked.reserve(counts.size());
    for (const auto& [name, count] : counts) ranked.push_back(RankedCount{name, count});
    const auto before = [](const RankedCount& a, const RankedCount& b) {
        if (a.count != b.count) return a.count > b.count;
        // std::string compares its bytes as unsigned values, as memcmp does.
        return a.name < b.name;
    };
    if (ranked.size() > limit) {
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(limit),
                          ranked.end(), before);
        ranked.resize(limit);
    } else {
        std::sort(ranked.begin(), ranked.end(), before);
    }
    return ranked;
}

}  // namespace tolvane::workspace
