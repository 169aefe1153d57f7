/*
 * Finds, creates, edits and marks deleted the rows of the supplier register. Look-ups by name or
 * phone yield only an id, and supplier_load_by_id turns an id into the full record, so the writes
 * that return a supplier hand back what the database holds and not what was passed in. Edits rely
 * on row_version to detect that another station saved first. Internal helpers assume trimmed,
 * non-blank names and leave that check to the public functions.
 */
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
// A NULL phone never equals the key, so suppliers without a phone are not matched here.
constexpr std::string_view kFindByPhoneSql = "SELECT id FROM suppliers WHERE " TV_LIVE_ROW
                                             " AND trim(phone) = trim(?1) ORDER BY id ASC LIMIT 1";
// The blank test sits in the UPDATE itself, so a phone already stored is kept and the statement
// just changes no row.
constexpr std::string_view kFillPhoneSql =
    "UPDATE suppliers SET phone = :phone, row_version = row_version + 1 WHERE id = :id AND "
    "trim(COALESCE(phone, '')) = ''";
constexpr std::string_view kFillBlankPhoneSql =
    "UPDATE suppliers SET phone = :phone WHERE id = :id AND trim(COALESCE(phone, '')) = ''";
// With version 4 stored and two editors holding 4, the first save matches and stores 5; the second
// still asks for 4, matches no row and changes nothing. A deleted row is not matched either.
const std::string kUpdateSql = "UPDATE suppliers SET " + db::update_assignments<SupplierDto>() +
                               ", row_version = row_version + 1 WHERE id = :id AND " TV_LIVE_ROW
                               " AND row_version = :row_version";
constexpr std::string_view kLiveProbeSql = "SELECT 1 FROM suppliers WHERE id = ?1 AND " TV_LIVE_ROW;
// The live-row test keeps the first deletion time: deleting again changes no row.
constexpr std::string_view kDeleteSql =
    "UPDATE suppliers SET deleted_at = :deleted_at WHERE id = :id AND " TV_LIVE_ROW;

// The id in column 0 of the first row of a cached look-up, none without a
// row.
Result<std::optional<std::int64_t>, CommandError> find_id(Connection& connection,
                                                          std::string_view sql,
                                                          std::string_view key) {
    TV_TRY(stmt, lift(connection.prepare_cached(sql)));
    const SqlValue by_key[] = {key};
    return lift(db::query_optional<std::int64_t>(
        stmt, by_key, [](const db::Statement& row) { return row.column_int64(0); }));
}

// Stores a new supplier (its texts trimmed by the row description) and
// reads it back.
Result<SupplierDto, CommandError> insert_supplier(Connection& connection,
                                                  const SupplierDto& supplier) {
    TV_CHECK(lift(db::execute_named(connection, db::insert_sql<SupplierDto>(),
                                    db::insert_values(supplier))));
    // last_insert_rowid belongs to this connection's latest insert, so no other insert may come
    // between the two steps.
    return supplier_load_by_id(connection, connection.last_insert_rowid());
}

// The work of `supplier_ensure_by_name` once the name is known not blank.
Result<SupplierDto, CommandError> ensure_named(Connection& connection, std::string_view name,
                                               std::string_view phone) {
    // The look-up and the insert that may follow must share one transaction, which
    // supplier_ensure_by_name provides; otherwise two callers could both miss the name and both
    // create it.
    TV_TRY(found, supplier_find_id_by_name(connection, name));
    if (found) {
        if (!phone.empty()) {
            const db::NamedValues values{{"phone", std::string(phone)}, {"id", *found}};
            TV_CHECK(lift(db::execute_named(connection, kFillPhoneSql, values)));
        }
        // The number of rows filled is not checked, since a supplier that already has a phone is a
        // normal case. The reload returns the phone and row version that hold after the fill.
        return supplier_load_by_id(connection, *found);
    }
    SupplierDto created;
    created.name = std::string(name);
    created.phone = std::string(phone);
    return insert_supplier(connection, created);
}

}  // namespace

// Reads the debt sum where a statement has one and gives 0.0 where it does not, so the same record
// can be read from queries with and without that column. NULL, text and a failed read also give
// 0.0. Integer is accepted beside Real because SUM over integer amounts yields an integer.
DbResult<double> supplier_outstanding_column(const db::Statement& row, int index) {
    if (row.column_count() <= index) return 0.0;
    const db::ColumnType type = row.column_type(index);
    if (type != db::ColumnType::Integer && type != db::ColumnType::Real) return 0.0;
    auto amount = row.column_double(index);
    return amount ? *amount : 0.0;
}

Result<std::optional<std::int64_t>, CommandError> supplier_find_id_by_name(Connection& connection,
                                                                           std::string_view name) {
    // Trimmed here because SQL's trim would leave a tab or another non-space blank around the key,
    // and the name would then not match.
    const std::string_view key = trim_white_space(name);
    if (key.empty()) return std::optional<std::int64_t>{};
    return find_id(connection, kFindByNameSql, key);
}

Result<std::optional<std::int64_t>, CommandError> supplier_find_id_by_phone(
    Connection& connection, std::string_view phone) {
    const std::string_view key = trim_white_space(phone);
    // Without this return a blank phone would equal a stored empty one and pick an unrelated
    // supplier.
    if (key.empty()) return std::optional<std::int64_t>{};
    return find_id(connection, kFindByPhoneSql, key);
}

Result<SupplierDto, CommandError> supplier_load_by_id(Connection& connection, std::int64_t id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kLoadByIdSql)));
    const SqlValue by_id[] = {id};
    TV_TRY(row, lift(db::query_optional<SupplierDto>(stmt, by_id, &db::read_row<SupplierDto>)));
    // A missing row becomes an error here, unlike in the find functions, where no match is an
    // ordinary empty result.
    if (!row) return to_command_error(db::no_rows_error());
    return std::move(*row);
}

// Because the row version stays put, an edit form loaded before the fill still passes the version
// test of kUpdateSql.
Status<CommandError> supplier_phone_fill_blank(Connection& connection, std::int64_t id,
                                               std::string_view phone) {
    const std::string_view trimmed = trim_white_space(phone);
    if (trimmed.empty()) return Unit{};
    const db::NamedValues values{{"phone", std::string(trimmed)}, {"id", id}};
    TV_CHECK(lift(db::execute_named(connection, kFillBlankPhoneSql, values)));
    return Unit{};
}

Result<SupplierDto, CommandError> supplier_ensure_by_name(Connection& connection,
                                                          std::string_view name,
                                                          std::string_view phone) {
    const std::string_view trimmed_name = trim_white_space(name);
    if (trimmed_name.empty()) return refusal(kNameRequired);
    const std::string_view trimmed_phone = trim_white_space(phone);
    // SQLite cannot begin a transaction inside another, so an open one is joined and its owner
    // decides whether the supplier is kept. Otherwise a write transaction is opened here, which
    // takes the write lock before the name is looked up.
    if (connection.in_transaction()) return ensure_named(connection, trimmed_name, trimmed_phone);
    return db::in_write_transaction(
        connection, [&] { return ensure_named(connection, trimmed_name, trimmed_phone); });
}

Result<SupplierDto, CommandError> supplier_upsert(db::WorkspaceConnection workspace,
                                                  SupplierDto supplier) {
    if (trim_white_space(supplier.name).empty()) return refusal(kNameRequired);
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    return db::in_write_transaction(connection, [&]() -> Result<SupplierDto, CommandError> {
        if (supplier.id <= 0) return insert_supplier(connection, supplier);
        db::NamedValues values = db::update_values(supplier);
        // kUpdateSql also names :id and :row_version in its WHERE clause, so both are bound beside
        // the assigned columns.
        values.push_back({"id", supplier.id});
        values.push_back({"row_version", supplier.row_version});
        TV_TRY(changed, lift(db::execute_named(connection, kUpdateSql, values)));
        if (changed > 0) return supplier_load_by_id(connection, supplier.id);
        // No row changed means either a stale version or a supplier no longer live. The probe runs
        // in the same transaction as the update, so the row cannot change between the two.
        return db::conflict_or_gone(connection, kLiveProbeSql, supplier.id, kEditedElsewhere,
                                    kNotFound);
    });
}

Result<SupplierDto, CommandError> supplier_ensure(Connection& connection, const std::string& name,
                                                  const std::string& phone) {
    return supplier_ensure_by_name(connection, name, phone);
}

Status<CommandError> supplier_delete(Connection& connection, std::int64_t id) {
    const db::NamedValues values{{"deleted_at", db::local_rfc3339(clock::now())}, {"id", id}};
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        TV_TRY(changed, lift(db::execute_named(connection, kDeleteSql, values)));
        // Refused before the audit entry is written, so a repeated or unknown id leaves no trace
        // in the log. The mark and its entry share one transaction.
        if (changed == 0) return refusal(kNotFound);
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::Supplier, id, ""));
        return Unit{};
    });
}

}  // namespace tolvane::workspace
