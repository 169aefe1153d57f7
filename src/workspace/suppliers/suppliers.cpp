#include "workspace/suppliers/suppliers.h"

#include <string>
#include <utility>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::DbResult;
using db::SqlValue;

constexpr std::string_view kNameRequired = "Le nom du fournisseur est requis.";
constexpr std::string_view kEditedElsewhere =
    "Cette fiche fournisseur a été modifiée par un autre poste. Rechargez la liste puis "
    "réessayez.";
constexpr std::string_view kNotFound = "Fournisseur introuvable.";

const std::string kLoadByIdSql =
    "SELECT " + db::select_list<SupplierDto>() + " FROM suppliers WHERE id = ?1 AND " TV_LIVE_ROW;
constexpr std::string_view kFindByNameSql =
    "SELECT id FROM suppliers WHERE " TV_LIVE_ROW " AND lower(trim(name)) = lower(?1) LIMIT 1";
constexpr std::string_view kFindByPhoneSql = "SELECT id FROM suppliers WHERE " TV_LIVE_ROW
                                             " AND trim(phone) = trim(?1) ORDER BY id ASC LIMIT 1";
constexpr std::string_view kFillPhoneSql =
    "UPDATE suppliers SET phone = ?1, row_version = row_version + 1 WHERE id = ?2 AND "
    "trim(COALESCE(phone, '')) = ''";
constexpr std::string_view kInsertSql =
    "INSERT INTO suppliers (name, phone, phone_fix, email, address, rc, nif, ai, nis, bank, rib, "
    "notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
constexpr std::string_view kEnsureInsertSql =
    "INSERT INTO suppliers (name, phone, phone_fix, email, address, rc, nif, ai, nis, bank, rib, "
    "notes) VALUES (?1, ?2, '', '', '', '', '', '', '', '', '', '')";
constexpr std::string_view kUpdateSql =
    "UPDATE suppliers SET name = ?1, phone = ?2, phone_fix = ?3, email = ?4, address = ?5, "
    "rc = ?6, nif = ?7, ai = ?8, nis = ?9, bank = ?10, rib = ?11, notes = ?12, "
    "row_version = row_version + 1 WHERE id = ?13 AND " TV_LIVE_ROW " AND row_version = ?14";
constexpr std::string_view kLiveProbeSql = "SELECT 1 FROM suppliers WHERE id = ?1 AND " TV_LIVE_ROW;
constexpr std::string_view kDeleteSql =
    "UPDATE suppliers SET deleted_at = ?1 WHERE id = ?2 AND " TV_LIVE_ROW;

// The id in column 0 of the first row of a cached look-up, none without a
// row.
Result<std::optional<std::int64_t>, CommandError> find_id(Connection& connection,
                                                          std::string_view sql,
                                                          std::string_view key) {
    TV_TRY(stmt, lift(connection.prepare_cached(sql)));
    const SqlValue params[] = {key};
    return lift(db::query_optional<std::int64_t>(
        stmt, params, [](const db::Statement& row) { return row.column_int64(0); }));
}

// The work of `supplier_ensure_by_name` once the name is known not blank.
Result<SupplierDto, CommandError> ensure_named(Connection& connection, std::string_view name,
                                               std::string_view phone) {
    TV_TRY(found, supplier_find_id_by_name(connection, name));
    if (found) {
        if (!phone.empty()) {
            const SqlValue params[] = {phone, *found};
            TV_CHECK(lift(db::execute(connection, kFillPhoneSql, params)));
        }
        return supplier_load_by_id(connection, *found);
    }
    const SqlValue params[] = {name, phone};
    TV_CHECK(lift(db::execute(connection, kEnsureInsertSql, params)));
    return supplier_load_by_id(connection, connection.last_insert_rowid());
}

// The record's twelve texts, trimmed, in the order of the insert and update
// statements.
struct TrimmedTexts {
    std::string_view values[12];
};

TrimmedTexts trimmed_texts(const SupplierDto& s) {
    return TrimmedTexts{
        {trim_white_space(s.name), trim_white_space(s.phone), trim_white_space(s.phone_fix),
         trim_white_space(s.email), trim_white_space(s.address), trim_white_space(s.rc),
         trim_white_space(s.nif), trim_white_space(s.ai), trim_white_space(s.nis),
         trim_white_space(s.bank), trim_white_space(s.rib), trim_white_space(s.notes)}};
}

}  // namespace

DbResult<SupplierDto> supplier_dto_from_row(const db::Statement& row, bool with_outstanding) {
    auto supplier = db::read_row<SupplierDto>(row);
    if (!supplier || !with_outstanding) return supplier;
    constexpr int kOutstanding = 14;
    if (row.column_count() > kOutstanding) {
        const db::ColumnType type = row.column_type(kOutstanding);
        if (type == db::ColumnType::Integer || type == db::ColumnType::Real) {
            if (auto amount = row.column_double(kOutstanding)) supplier->outstanding = *amount;
        }
    }
    return supplier;
}

Result<std::optional<std::int64_t>, CommandError> supplier_find_id_by_name(Connection& connection,
                                                                           std::string_view name) {
    const std::string_view key = trim_white_space(name);
    if (key.empty()) return std::optional<std::int64_t>{};
    return find_id(connection, kFindByNameSql, key);
}

Result<std::optional<std::int64_t>, CommandError> supplier_find_id_by_phone(
    Connection& connection, std::string_view phone) {
    const std::string_view key = trim_white_space(phone);
    if (key.empty()) return std::optional<std::int64_t>{};
    return find_id(connection, kFindByPhoneSql, key);
}

Result<SupplierDto, CommandError> supplier_load_by_id(Connection& connection, std::int64_t id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kLoadByIdSql)));
    const SqlValue params[] = {id};
    TV_TRY(row, lift(db::query_optional<SupplierDto>(stmt, params, [](const db::Statement& r) {
               return supplier_dto_from_row(r, false);
           })));
    if (!row) return to_command_error(db::no_rows_error());
    return std::move(*row);
}

Result<SupplierDto, CommandError> supplier_ensure_by_name(Connection& connection,
                                                          std::string_view name,
                                                          std::string_view phone) {
    const std::string_view trimmed_name = trim_white_space(name);
    if (trimmed_name.empty()) return refusal(kNameRequired);
    const std::string_view trimmed_phone = trim_white_space(phone);
    if (connection.in_transaction()) return ensure_named(connection, trimmed_name, trimmed_phone);
    return db::in_write_transaction(
        connection, [&] { return ensure_named(connection, trimmed_name, trimmed_phone); });
}

Result<SupplierDto, CommandError> supplier_upsert(db::WorkspaceConnection workspace,
                                                  SupplierDto supplier) {
    const TrimmedTexts texts = trimmed_texts(supplier);
    if (texts.values[0].empty()) return refusal(kNameRequired);
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Result<SupplierDto, CommandError> {
        if (supplier.id <= 0) {
            SqlValue params[12];
            for (int i = 0; i < 12; ++i) params[i] = texts.values[i];
            TV_CHECK(lift(db::execute(connection, kInsertSql, params)));
            return supplier_load_by_id(connection, connection.last_insert_rowid());
        }
        SqlValue params[14];
        for (int i = 0; i < 12; ++i) params[i] = texts.values[i];
        params[12] = supplier.id;
        params[13] = supplier.row_version;
        TV_CHECK(lift(db::execute(connection, kUpdateSql, params)));
        if (connection.changes() > 0) return supplier_load_by_id(connection, supplier.id);
        return db::conflict_or_gone(connection, kLiveProbeSql, supplier.id, kEditedElsewhere,
                                    kNotFound);
    });
}

Result<SupplierDto, CommandError> supplier_ensure(Connection& connection, const std::string& name,
                                                  const std::string& phone) {
    return supplier_ensure_by_name(connection, name, phone);
}

Status<CommandError> supplier_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        const SqlValue params[] = {std::string_view(moment), id};
        TV_CHECK(lift(db::execute(connection, kDeleteSql, params)));
        if (connection.changes() == 0) return refusal(kNotFound);
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::Supplier, id, ""));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
