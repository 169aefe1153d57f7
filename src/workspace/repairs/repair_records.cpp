#include "workspace/repairs/repair_records.h"

#include <utility>

#include "common/encode.h"
#include "common/text.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;
using db::Statement;

// A text where NULL reads as `fallback`; any other stored type than text
// fails as the strict reader does.
DbResult<std::string> text_or(const Statement& row, int index, std::string_view fallback) {
    auto text = row.column_optional_text(index);
    if (!text) return std::move(text).error();
    if (!*text) return std::string(fallback);
    return std::move(**text);
}

DbResult<std::string> parts_used_or_dash(const Statement& row, int index) {
    return text_or(row, index, "-");
}

// A 0/1 flag: true when not NULL and not 0.
DbResult<bool> flag_set(const Statement& row, int index) {
    auto value = row.column_optional_int64(index);
    if (!value) return std::move(value).error();
    return value->value_or(0) != 0;
}

}  // namespace

}  // namespace tolvane::workspace

namespace tolvane::db {

// The 24 columns of `kRepairSelect`, in record order; the deposit payment
// fields have no column and stay empty.
template <>
struct Row<workspace::RepairDto> {
    using R = workspace::RepairDto;
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("client", &R::client), column("phone", &R::phone),
        column("device", &R::device), column("issue", &R::issue), column("price", &R::price),
        column("parts_used", &R::parts_used, &workspace::parts_used_or_dash),
        column("employee", &R::employee, &text_or_empty), column("status", &R::status),
        column("date", &R::date), column("barcode", &R::barcode, &text_or_empty),
        column("acc_charger", &R::acc_charger, &workspace::flag_set),
        column("acc_case", &R::acc_case, &workspace::flag_set),
        column("acc_sim", &R::acc_sim, &workspace::flag_set),
        column("acc_sd", &R::acc_sd, &workspace::flag_set),
        column("acc_box", &R::acc_box, &workspace::flag_set),
        column("brand", &R::brand, &text_or_empty), column("imei", &R::imei, &text_or_empty),
        column("color", &R::color, &text_or_empty),
        column("device_passcode", &R::device_passcode, &text_or_empty),
        column("deposit", &R::deposit, &text_or_empty), column("notes", &R::notes, &text_or_empty),
        column("COALESCE(estimated_duration_days, 0)", &R::estimated_duration_days),
        column("COALESCE(row_version, 0)", &R::row_version));
};

}  // namespace tolvane::db

namespace tolvane::workspace {

std::string_view repair_status_text(RepairStatus status) {
    for (const auto& [value, word] : kRepairStatusWords) {
        if (value == status) return word;
    }
    return {};
}

std::optional<RepairStatus> repair_status_of(std::string_view stored) {
    const std::string_view trimmed = trim_white_space(stored);
    for (const auto& [value, word] : kRepairStatusWords) {
        if (word == trimmed) return value;
    }
    return std::nullopt;
}

decode::Decoded<RepairDto> repair_from_json(const json::Value& value) {
    return decode::read_record<RepairDto>(value, decode::Repeated::Refuse);
}

json::Value repair_to_json(const RepairDto& repair) {
    return json::Value(encode::record_members(repair));
}

json::Value to_json(const RepairDto& repair) { return repair_to_json(repair); }

DbResult<RepairDto> repair_row_read(const Statement& row) { return db::read_row<RepairDto>(row); }

std::string repair_code(std::int64_t id, std::string_view barcode) {
    const std::string_view trimmed = trim_white_space(barcode);
    if (!trimmed.empty()) return std::string(trimmed);
    return "QX-" + std::to_string(id);
}

std::string repair_search_code(std::int64_t id, std::string_view barcode) {
    const std::string_view trimmed = trim_white_space(barcode);
    if (!trimmed.empty()) return unicode_lower(trimmed);
    return "qx-" + std::to_string(id);
}

}  // namespace tolvane::workspace
