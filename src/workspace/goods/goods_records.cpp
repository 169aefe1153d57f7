#include "workspace/goods/goods_records.h"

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
        const bool replacement_written = d.length == 3 && text.substr(i, 3) == "\xEF\xBF\xBD";
        if (d.scalar == utf8::kReplacement && !replacement_written) {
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

// The columns common to both select lists, positions 0 to 18.
DbResult<GoodsItemDto> read_common(const Statement& row) {
    GoodsItemDto item;
    std::optional<DbError> failure;
    const auto text = [&](int index, std::string& out) {
        if (failure) return;
        auto value = stock_text_column(row, index);
        if (!value) {
            failure = std::move(value).error();
            return;
        }
        out = std::move(value).value();
    };
    const auto optional_text = [&](int index, std::string& out) {
        if (failure) return;
        auto value = stock_optional_text_column(row, index);
        if (!value) {
            failure = std::move(value).error();
            return;
        }
        out = std::move(value).value();
    };
    const auto integer = [&](int index, std::int64_t& out) {
        if (failure) return;
        auto value = row.column_int64(index);
        if (!value) {
            failure = std::move(value).error();
            return;
        }
        out = *value;
    };
    const auto real = [&](int index, double& out) {
        if (failure) return;
        auto value = row.column_double(index);
        if (!value) {
            failure = std::move(value).error();
            return;
        }
        out = *value;
    };
    integer(0, item.id);
    text(1, item.product_name);
    text(2, item.brand);
    text(3, item.model);
    text(4, item.category);
    integer(5, item.quantity);
    real(6, item.buy_price);
    real(7, item.sell_price);
    optional_text(8, item.barcode);
    optional_text(9, item.imei);
    text(10, item.status);
    optional_text(11, item.color);
    optional_text(12, item.ram);
    optional_text(13, item.storage);
    optional_text(14, item.cpu);
    optional_text(15, item.gpu);
    optional_text(16, item.battery_health);
    text(17, item.date);
    if (failure) return std::move(*failure);
    item.supplier_id = int_or_zero(row, 18);
    item.category = goods_category_normalize(item.category);
    return item;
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

DbResult<GoodsItemDto> goods_item_from_row(const Statement& row) {
    auto item = read_common(row);
    if (!item) return item;
    auto pdf = stock_optional_text_column(row, 19);
    if (!pdf) return std::move(pdf).error();
    item->supplier_receipt_pdf = std::move(pdf).value();
    item->row_version = stock_int_column_by_name(row, "row_version");
    return item;
}

DbResult<GoodsItemDto> goods_item_from_list_row(const Statement& row) {
    auto item = read_common(row);
    if (!item) return item;
    auto supplier = stock_optional_text_column(row, 19);
    if (!supplier) return std::move(supplier).error();
    item->supplier_name = std::move(supplier).value();
    auto pdf = stock_optional_text_column(row, 20);
    if (!pdf) return std::move(pdf).error();
    item->supplier_receipt_pdf = std::move(pdf).value();
    item->row_version = stock_int_column_by_name(row, "row_version");
    return item;
}

decode::Decoded<GoodsItemDto> goods_item_from_value(const json::Value& value) {
    return read_record_sorted<GoodsItemDto>(value);
}

decode::Decoded<GoodsListFiltersDto> goods_list_filters_from_value(const json::Value& value) {
    return read_record_sorted<GoodsListFiltersDto>(value);
}

json::Value goods_item_to_value(const GoodsItemDto& item) {
    json::Object members = encode::record_members(item);
    std::erase_if(members, [](const json::Member& m) { return m.first == "expectedQuantity"; });
    return json::Value(std::move(members));
}

json::Value goods_stats_to_value(const GoodsStats& stats) {
    return json::Value(encode::record_members(stats));
}

}  // namespace tolvane::workspace
