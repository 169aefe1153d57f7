/*
 * Builds the SELECT texts and reads by id for both documents, and parses invoice lines. The column
 * lists come from the same row descriptions that the reads name as their result type, so a column
 * is changed there and not in the SQL here.
 */
#include "workspace/invoices/invoice_records.h"

#include <utility>

#include "common/json.h"
#include "db/live_row.h"

namespace tolvane::workspace {

std::optional<std::vector<FactureItemRaw>> facture_items_parse(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<FactureItemRaw> lines;
    for (const json::Value& element : parsed->as_array()) {
        auto line = decode::read_record<FactureItemRaw>(element, decode::Repeated::Refuse);
        // One unreadable element drops the lines gathered so far, so a caller never totals part of
        // an invoice. The text [] still gives an empty list, not nullopt.
        if (!line) return std::nullopt;
        lines.push_back(*line);
    }
    return lines;
}

const std::string& facture_select() {
    static const std::string sql = "SELECT " + db::select_list<FactureRowDto>() + " FROM factures";
    return sql;
}

const std::string& proforma_select() {
    static const std::string sql =
        "SELECT " + db::select_list<ProformaRowDto>() + " FROM proformas";
    return sql;
}

db::DbResult<FactureRowDto> facture_by_id(db::Connection& connection, std::int64_t id) {
    // A row that is not live is treated like an id that does not exist.
    static const std::string sql = facture_select() + " WHERE id = ?1 AND " TV_LIVE_ROW;
    const db::SqlValue params[] = {id};
    return db::query_row<FactureRowDto>(connection, sql, params);
}

db::DbResult<ProformaRowDto> proforma_by_id(db::Connection& connection, std::int64_t id) {
    static const std::string sql = proforma_select() + " WHERE id = ?1 AND " TV_LIVE_ROW;
    const db::SqlValue params[] = {id};
    return db::query_row<ProformaRowDto>(connection, sql, params);
}

}  // namespace tolvane::workspace
