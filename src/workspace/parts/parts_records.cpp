/*
 * Turns stored rows and received values into part records through the shared readers, so the
 * column and key descriptions in the header decide what is read.
 */
#include "workspace/parts/parts_records.h"

#include <string>
#include <string_view>

#include "common/text.h"

namespace tolvane::workspace {

// ---- rows ----

db::DbResult<std::string> part_text_or_dash_column(const db::Statement& row, int index) {
    // Only NULL becomes "-" here; a stored empty text goes on to the stock reader.
    if (row.column_type(index) == db::ColumnType::Null) return std::string("-");
    return stock_text_column(row, index);
}

// A text of two blanks is stored as "-", and " A52 " as "A52".
db::StoredValue part_trimmed_or_dash(const PartItemDto&, const std::string& text) {
    const std::string_view trimmed = trim_white_space(text);
    return trimmed.empty() ? std::string("-") : std::string(trimmed);
}

db::DbResult<PartItemDto> part_item_from_list_row(const db::Statement& row) {
    return db::read_row<PartItemDto, PartListColumns>(row);
}

// ---- wire ----

decode::Decoded<PartItemDto> part_item_from_value(const json::Value& value) {
    return read_record_sorted<PartItemDto>(value);
}

decode::Decoded<PartsListFiltersDto> parts_list_filters_from_value(const json::Value& value) {
    return read_record_sorted<PartsListFiltersDto>(value);
}

}  // namespace tolvane::workspace
