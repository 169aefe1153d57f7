/*
 * Reads whole live repair tickets, one by id or several in a requested order, and turns stored
 * values into the forms that other code compares or prints. The single reads share one statement:
 * `repair_load_by_id` calls `repair_find_by_id` and turns an empty result into an error. The two
 * column readers and the parts writer are named in the row description of `RepairDto`, so they run
 * whenever a record is read or stored through it.
 */
#include "workspace/repairs/repair_records.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "common/text.h"
#include "common/try.h"
#include "common/utf8.h"
#include "db/live_row.h"
#include "workspace/repairs/repair_parts_used.h"

namespace tolvane::workspace {

namespace {

using db::DbResult;
using db::Statement;

const std::string kByIdSql =
    "SELECT " + db::select_list<RepairDto>() + " FROM repairs WHERE id = ?1 AND " TV_LIVE_ROW;

}  // namespace

std::string_view repair_status_text(RepairStatus status) {
    for (const auto& [value, word] : kRepairStatusWords) {
        if (value == status) return word;
    }
    // Reached only for a value outside the word table, such as a cast integer; the result is then
    // an empty view.
    return {};
}

std::optional<RepairStatus> repair_status_of(std::string_view stored) {
    const std::string_view trimmed = trim_white_space(stored);
    for (const auto& [value, word] : kRepairStatusWords) {
        if (word == trimmed) return value;
    }
    return std::nullopt;
}

std::string repair_day_text(std::string_view stored_date) {
    return std::string(utf8::first_characters(trim_white_space(stored_date), 10));
}

// ---------------------------------------------------------------------------
// Rows.

DbResult<std::string> repair_parts_used_or_dash(const Statement& row, int index) {
    auto text = row.column_optional_text(index);
    if (!text) return std::move(text).error();
    // Only NULL becomes "-"; a stored empty text is returned empty.
    if (!*text) return std::string("-");
    return std::move(**text);
}

DbResult<bool> repair_flag_set(const Statement& row, int index) {
    auto value = row.column_optional_int64(index);
    if (!value) return std::move(value).error();
    return value->value_or(0) != 0;
}

db::StoredValue repair_parts_used_stored(const RepairDto&, const std::string& parts_used) {
    return parts_used_normalize(parts_used);
}

DbResult<std::optional<RepairDto>> repair_find_by_id(db::Connection& connection, std::int64_t id) {
    TV_TRY(stmt, connection.prepare(kByIdSql));
    const db::SqlValue by_id[] = {id};
    return db::query_optional<RepairDto>(stmt, by_id, &db::read_row<RepairDto>);
}

DbResult<RepairDto> repair_load_by_id(db::Connection& connection, std::int64_t id) {
    TV_TRY(found, repair_find_by_id(connection, id));
    if (!found) return db::no_rows_error();
    return std::move(*found);
}

DbResult<std::vector<RepairDto>> repair_load_many(db::Connection& connection,
                                                  const std::vector<std::int64_t>& ids) {
    std::vector<RepairDto> out;
    if (ids.empty()) return out;
    std::string sql = "SELECT " + db::select_list<RepairDto>() + " FROM repairs WHERE id IN (";
    std::vector<db::SqlValue> id_values;
    id_values.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        sql += i == 0 ? "?" : ",?";
        id_values.emplace_back(ids[i]);
    }
    sql += ") AND " TV_LIVE_ROW;
    TV_TRY(stmt, connection.prepare(sql));
    TV_TRY(rows, db::query_collect<RepairDto>(stmt, id_values, &db::read_row<RepairDto>));
    // SQL promises no row order for an IN list, so this map leads from each id to its row and the
    // loop below restores the caller's order.
    std::unordered_map<std::int64_t, std::size_t> by_id;
    by_id.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) by_id.emplace(rows[i].id, i);
    out.reserve(rows.size());
    for (std::int64_t id : ids) {
        const auto it = by_id.find(id);
        if (it == by_id.end()) continue;
        out.push_back(std::move(rows[it->second]));
        // The record has just been moved out, so its entry must go too: an id given twice yields
        // one record, at its first place. Ids 7, 3, 7, both live, give 7, 3.
        by_id.erase(it);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Repair code and barcode.

std::string repair_code(std::int64_t id, std::string_view barcode) {
    const std::string_view trimmed = trim_white_space(barcode);
    if (!trimmed.empty()) return std::string(trimmed);
    return "QX-" + std::to_string(id);
}

std::string repair_search_code(std::int64_t id, std::string_view barcode) {
    const std::string_view trimmed = trim_white_space(barcode);
    // Lower-cased here, as is the fallback prefix below: id 12 with a blank barcode gives "qx-12",
    // where `repair_code` gives "QX-12".
    if (!trimmed.empty()) return unicode_lower(trimmed);
    return "qx-" + std::to_string(id);
}

}  // namespace tolvane::workspace
