/*
 * Converts goods between database rows, stored values and JSON. The column readers are strict with
 * text, failing on invalid UTF-8, and lenient with the integers they handle, reading an unusable
 * one as 0. The row descriptions name these readers and stored forms column by column. Categories
 * are normalised both on reading and on storing, so a row holding another spelling still reads in
 * the normalised form.
 */
#include "workspace/goods/goods_records.h"

#include <algorithm>
#include <utility>

#include "common/encode.h"
#include "common/text.h"
#include "common/utf8.h"

namespace tolvane::workspace {

namespace {

using db::DbError;
using db::DbResult;
using db::Statement;

// Where the first ill-formed sequence of `text` starts, with its fault
// worded; nothing when the text is valid UTF-8.
std::optional<std::string> utf8_fault(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const utf8::Decoded d = utf8::decode(text, i);
        // The decoder returns the replacement character for a fault, but a text may also hold that
        // character itself as the bytes EF BF BD. Only the bytes tell them apart.
        const bool replacement_written = d.length == 3 && text.substr(i, 3) == "\xEF\xBF\xBD";
        if (d.scalar == utf8::kReplacement && !replacement_written) {
            // In a text of 3 bytes, a fault at index 1 of length 2 reaches the end and is worded
            // as incomplete; a single bad byte at the end is worded as invalid.
            if (i + d.length >= text.size() && d.length > 1) {
                return "incomplete utf-8 byte sequence from index " + std::to_string(i);
            }
            return "invalid utf-8 sequence of " + std::to_string(d.length) + " bytes from index " +
                   std::to_string(i);
        }
        i += d.length;
    }
    return std::nullopt;
}

// 0 for NULL or anything that is not an integer.
std::int64_t int_or_zero(const Statement& row, int index) {
    auto value = row.column_int64(index);
    return value ? *value : 0;
}

}  // namespace

DbResult<std::string> stock_text_column(const Statement& row, int index) {
    auto value = row.column_text(index);
    if (!value) return std::move(value).error();
    if (std::optional<std::string> fault = utf8_fault(*value)) {
        return DbError{
            "Conversion error from type Text at index: " + std::to_string(index) + ", " + *fault,
            0};
    }
    return value;
}

DbResult<std::string> stock_optional_text_column(const Statement& row, int index) {
    // Only a real NULL becomes the empty text. An index outside the row goes on to the strict
    // reader instead of passing for NULL.
    if (index >= 0 && index < row.column_count() &&
        row.column_type(index) == db::ColumnType::Null) {
        return std::string();
    }
    return stock_text_column(row, index);
}

std::int64_t stock_int_column_by_name(const Statement& row, std::string_view name) {
    const int count = row.column_count();
    for (int i = 0; i < count; ++i) {
        if (ascii_iequal(row.column_name(i), name)) return int_or_zero(row, i);
    }
    return 0;
}

DbResult<std::int64_t> stock_int_or_zero_column(const Statement& row, int index) {
    return int_or_zero(row, index);
}

DbResult<std::int64_t> stock_row_version_column(const Statement& row, int) {
    return stock_int_column_by_name(row, "row_version");
}

DbResult<std::string> goods_category_column(const Statement& row, int index) {
    auto category = stock_text_column(row, index);
    if (!category) return category;
    return goods_category_normalize(*category);
}

db::StoredValue goods_category_stored(const GoodsItemDto&, const std::string& category) {
    return goods_category_normalize(category);
}

db::StoredValue goods_status_stored(const GoodsItemDto& good, const std::string&) {
    // The status sent with the good is ignored. The quantity is raised to 0 exactly as its own
    // column stores it, so -3 gets the word for 0 and the two columns agree.
    return std::string(good_status_for_quantity(std::max<std::int64_t>(good.quantity, 0)));
}

DbResult<GoodsItemDto> goods_item_from_list_row(const Statement& row) {
    // Needs the list's own columns: the supplier's name stands after `supplier_id`, so the
    // single-good description would read the receipt from the wrong place.
    return db::read_row<GoodsItemDto, GoodsListColumns>(row);
}

decode::Decoded<GoodsItemDto> goods_item_from_value(const json::Value& value) {
    return read_record_sorted<GoodsItemDto>(value);
}

decode::Decoded<GoodsListFiltersDto> goods_list_filters_from_value(const json::Value& value) {
    return read_record_sorted<GoodsListFiltersDto>(value);
}

json::Value goods_stats_to_value(const GoodsStats& stats) {
    return json::Value(encode::record_members(stats));
}

}  // namespace tolvane::workspace
