/*
 * Reads delivery notes from the table and picks the stock lines out of their items text. The parse
 * runs each array element through three readers in turn, for kind, id and units, and an element
 * that fails one is skipped, while text that is not a JSON array refuses the whole call. The load
 * by id builds on the shared SELECT text, so its columns stay those of the row description.
 */
#include "workspace/delivery_notes/delivery_note_records.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "common/json.h"
#include "common/text.h"
#include "db/live_row.h"

namespace tolvane::workspace {

namespace {

constexpr std::string_view kInvalidItemsPrefix = "Invalid items_json: ";
constexpr std::string_view kItemsNotArray = "items_json must be an array";

// The member under `key`, else under `fallback` when `key` is absent (a
// present but unusable `key` does not fall back).
const json::Value* member_or(const json::Value& element, std::string_view key,
                             std::string_view fallback) {
    if (const json::Value* found = element.find_last(key)) return found;
    return element.find_last(fallback);
}

std::optional<std::string_view> line_kind(const json::Value& element) {
    const json::Value* kind = member_or(element, "sourceKind", "source_kind");
    if (kind == nullptr || !kind->is_string()) return std::nullopt;
    const std::string_view trimmed = trim_white_space(kind->as_string());
    // The constant is returned, not the trimmed view: that view points into the parsed document,
    // which is gone once the parse returns, while the lines live on.
    if (trimmed == kDeliveryLineGood) return kDeliveryLineGood;
    if (trimmed == kDeliveryLinePart) return kDeliveryLinePart;
    return std::nullopt;
}

std::optional<std::int64_t> line_source_id(const json::Value& element) {
    const json::Value* id = member_or(element, "sourceId", "source_id");
    // An id sent as the text "7" is no integer, so its line moves no stock; nor does one with id
    // 0.
    if (id == nullptr || !id->is_int() || id->as_int() < 1) return std::nullopt;
    return id->as_int();
}

std::optional<std::int64_t> line_units(const json::Value& element) {
    const json::Value* quantity = element.find_last("quantity");
    if (quantity == nullptr || !quantity->is_number()) return std::nullopt;
    std::int64_t units = 0;
    if (quantity->is_int()) {
        units = quantity->as_int();
    } else if (quantity->is_uint()) {
        // Tested after the signed case, so what arrives here is too large for a signed 64-bit
        // integer and is held to the maximum.
        units = std::numeric_limits<std::int64_t>::max();
    } else {
        units = delivery_line_quantity(quantity->as_float());
    }
    // Checked after rounding: 0.5 becomes 1 and counts, 0.4 becomes 0 and gives no line.
    if (units < 1) return std::nullopt;
    return units;
}

}  // namespace

std::int64_t delivery_line_quantity(double value) {
    // 2^63 is the first double beyond the signed range; below -2^63 none is
    // left either. A NaN (never read from JSON) moves nothing.
    constexpr double kBeyond = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // Casting a double outside the signed range is undefined, so both ends are held first. The
    // upper test includes 2^63, which does not fit; the lower one is strict because -2^63 does.
    if (rounded >= kBeyond) return std::numeric_limits<std::int64_t>::max();
    if (rounded < -kBeyond) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

Result<std::vector<DeliveryNoteStockLine>, CommandError> delivery_note_items_parse(
    std::string_view items_json) {
    auto parsed = json::parse(trim_white_space(items_json));
    if (!parsed) {
        return refusal(std::string(kInvalidItemsPrefix) + parsed.error().message);
    }
    if (!parsed->is_array()) return refusal(kItemsNotArray);
    std::vector<DeliveryNoteStockLine> lines;
    for (const json::Value& element : parsed->as_array()) {
        // Skipping instead of refusing lets a note carry lines with no stock reference, such as
        // free text, beside those that move stock.
        if (!element.is_object()) continue;
        const auto kind = line_kind(element);
        if (!kind) continue;
        const auto source_id = line_source_id(element);
        if (!source_id) continue;
        const auto units = line_units(element);
        if (!units) continue;
        lines.push_back({*kind, *source_id, *units});
    }
    return lines;
}

const std::string& delivery_note_select() {
    // Built once, on the first call, so the returned reference stays valid for the life of the
    // program.
    static const std::string sql =
        "SELECT " + db::select_list<DeliveryNoteRowDto>() + " FROM delivery_notes";
    return sql;
}

db::DbResult<DeliveryNoteRowDto> delivery_note_load_by_id(db::Connection& connection,
                                                          std::int64_t id) {
    static const std::string sql = delivery_note_select() + " WHERE id = ?1 AND " TV_LIVE_ROW;
    const db::SqlValue params[] = {id};
    return db::query_row<DeliveryNoteRowDto>(connection, sql, params);
}

}  // namespace tolvane::workspace
