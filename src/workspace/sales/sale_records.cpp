/*
 * Reads a stored source kind as an optional, so that NULL and blank texts both mean a line without
 * a source.
 */
#include "workspace/sales/sale_records.h"

#include <utility>

#include "common/text.h"

namespace tolvane::workspace {

db::DbResult<std::optional<std::string>> sale_source_kind_read(const db::Statement& row,
                                                               int index) {
    auto stored = row.column_optional_text(index);
    if (!stored) return std::move(stored).error();
    // The trimmed text is only tested: " part " comes back with its spaces.
    if (!*stored || trim_white_space(**stored).empty()) return std::optional<std::string>{};
    return std::move(stored).value();
}

}  // namespace tolvane::workspace
