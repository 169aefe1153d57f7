/*
 * Turns the JSON items text of a goods receipt into lines and back, works out the display name of
 * a line and reads one live receipt by its id. Reading lines goes in two stages: the whole text is
 * parsed first, then the elements are decoded through the field list of `ReceiptLine`, so a fault
 * of the second stage is placed at the end of the text. The SELECT text is derived from the row
 * description and extended by the read with its condition.
 */
#include "workspace/receipts/receipt_records.h"

#include <utility>

#include "common/encode.h"
#include "common/json.h"
#include "common/text.h"
#include "db/live_row.h"

namespace tolvane::workspace {

namespace {

// Taken from the field tuple, so a field added to the record moves the limit of the array form
// with it.
constexpr std::size_t kLineFieldCount =
    std::tuple_size_v<std::remove_cvref_t<decltype(decode::Record<ReceiptLine>::fields)>>;

// " at line {} column {}" for the end of `text`, where a fault found after
// the whole text was read is placed.
std::string at_end_of(std::string_view text) {
    std::size_t line = 1;
    std::size_t column = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

}  // namespace

bool receipt_line_is_part(const ReceiptLine& line) {
    return trim_white_space(line.kind) == kReceiptLinePart;
}

std::string receipt_line_designation(const ReceiptLine& line) {
    if (receipt_line_is_part(line)) return trimmed(line.name);
    std::string product = trimmed(line.product_name);
    // With no product name, brand " X " and model "10" give "X - 10"; a blank model gives "X" with
    // no dangling separator.
    if (!product.empty()) return product;
    const std::string brand = trimmed(line.brand);
    const std::string model = trimmed(line.model);
    if (brand.empty()) return model;
    if (model.empty()) return brand;
    return brand + " - " + model;
}

Result<std::vector<ReceiptLine>, Failure> receipt_lines_from_json(std::string_view items_json) {
    // The reader itself refuses an empty text; surrounding JSON white space
    // is part of the text it reads.
    auto parsed = json::parse(items_json);
    // A text of white space alone leaves here, so the search for the last other character below
    // always finds one.
    if (!parsed) return std::move(parsed).error();
    // Past the value and the white space after it.
    const std::string where =
        at_end_of(items_json.substr(0, items_json.find_last_not_of(" \t\r\n") + 1));
    if (!parsed->is_array()) {
        return Failure{decode::invalid_type(*parsed, "a sequence").message + where};
    }
    std::vector<ReceiptLine> lines;
    lines.reserve(parsed->as_array().size());
    for (const json::Value& element : parsed->as_array()) {
        // An array of 22 values is refused here, before decoding; shorter ones go on to the record
        // reader.
        if (element.is_array() && element.as_array().size() > kLineFieldCount) {
            return Failure{"trailing characters" + where};
        }
        auto line = decode::read_record<ReceiptLine>(element, decode::Repeated::Refuse);
        // One bad line fails the whole text; the lines already read are dropped, so a caller never
        // gets a partial list.
        if (!line) return Failure{line.error().message + where};
        lines.push_back(std::move(*line));
    }
    return lines;
}

std::string receipt_lines_to_json(const std::vector<ReceiptLine>& lines) {
    return json::write(encode::to_value(lines));
}

const std::string& inventory_receipt_select() {
    static const std::string sql =
        "SELECT " + db::select_list<InventoryReceiptRowDto>() + " FROM inventory_receipts";
    return sql;
}

db::DbResult<InventoryReceiptRowDto> inventory_receipt_load_by_id(db::Connection& connection,
                                                                  std::int64_t id) {
    static const std::string sql =
        inventory_receipt_select() + " WHERE id = ?1 AND " TV_LIVE_ROW;
    const db::SqlValue params[] = {id};
    return db::query_row<InventoryReceiptRowDto>(connection, sql, params);
}

}  // namespace tolvane::workspace
