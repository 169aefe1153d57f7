#include "workspace/parts/parts_records.h"

#include <cstddef>
#include <utility>

#include "common/encode.h"
#include "workspace/goods/goods_records.h"

namespace tolvane::workspace {

namespace {

using db::ColumnType;
using db::DbResult;
using db::Statement;

// ---- column readers ----
// Texts are read by the stock's text readers (goods_records.h), the same
// for goods and parts.

// A text that NULL replaces by `fallback`; any other stored type fails.
DbResult<std::string> text_or(const Statement& row, int index, std::string_view fallback) {
    if (row.column_type(index) == ColumnType::Null) return std::string(fallback);
    return stock_text_column(row, index);
}

// An integer where anything else reads as 0.
std::int64_t integer_or_zero(const Statement& row, int index) {
    if (row.column_type(index) != ColumnType::Integer) return 0;
    auto value = row.column_int64(index);
    return value ? *value : 0;
}

// Positions 0 to 9, the same in both select lists.
DbResult<PartItemDto> read_common_columns(const Statement& row) {
    PartItemDto part;
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    part.id = *id;
    auto name = stock_text_column(row, 1);
    if (!name) return std::move(name).error();
    part.name = std::move(name).value();
    auto compatible_with = text_or(row, 2, "-");
    if (!compatible_with) return std::move(compatible_with).error();
    part.compatible_with = std::move(compatible_with).value();
    auto type = text_or(row, 3, "");
    if (!type) return std::move(type).error();
    part.type = std::move(type).value();
    auto location = text_or(row, 4, "");
    if (!location) return std::move(location).error();
    part.location = std::move(location).value();
    auto quantity = row.column_int64(5);
    if (!quantity) return std::move(quantity).error();
    part.quantity = *quantity;
    auto buy_price = row.column_double(6);
    if (!buy_price) return std::move(buy_price).error();
    part.buy_price = *buy_price;
    auto sell_price = row.column_double(7);
    if (!sell_price) return std::move(sell_price).error();
    part.sell_price = *sell_price;
    auto barcode = text_or(row, 8, "-");
    if (!barcode) return std::move(barcode).error();
    part.barcode = std::move(barcode).value();
    part.supplier_id = integer_or_zero(row, 9);
    return part;
}

}  // namespace

// ---- rows ----

DbResult<PartItemDto> part_item_from_row(const Statement& row) {
    auto part = read_common_columns(row);
    if (!part) return part;
    auto pdf = text_or(row, 10, "");
    if (!pdf) return std::move(pdf).error();
    part->supplier_receipt_pdf = std::move(pdf).value();
    part->row_version = stock_int_column_by_name(row, "row_version");
    return part;
}

DbResult<PartItemDto> part_item_from_list_row(const Statement& row) {
    auto part = read_common_columns(row);
    if (!part) return part;
    auto supplier_name = text_or(row, 10, "");
    if (!supplier_name) return std::move(supplier_name).error();
    part->supplier_name = std::move(supplier_name).value();
    auto pdf = text_or(row, 11, "");
    if (!pdf) return std::move(pdf).error();
    part->supplier_receipt_pdf = std::move(pdf).value();
    part->row_version = stock_int_column_by_name(row, "row_version");
    return part;
}

// ---- wire ----

json::Value to_json(const PartItemDto& part) {
    json::Object members = encode::record_members(part);
    std::erase_if(members, [](const json::Member& m) { return m.first == "expectedQuantity"; });
    return json::Value(std::move(members));
}

decode::Decoded<PartItemDto> part_item_from_value(const json::Value& value) {
    return read_record_sorted<PartItemDto>(value);
}

decode::Decoded<PartsListFiltersDto> parts_list_filters_from_value(const json::Value& value) {
    return read_record_sorted<PartsListFiltersDto>(value);
}

}  // namespace tolvane::workspace
