/*
 * Saves, deletes and lists employees. A save checks the pay type first, then runs the insert or
 * the update in one write transaction and ends by reading the row back, so the caller receives the
 * stored texts, badge and version. The update path also carries a changed name over to the
 * repairs, which know their technician only by text. Deletion only stamps the row, and the
 * live-row test in the other statements then hides it.
 */
#include "workspace/staff/employee_save.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/write_transaction.h"
#include "workspace/repairs/repair_technicians.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

constexpr std::string_view kInsertSql =
    "INSERT INTO employees (name, phone, pay_type, base_salary, bonus_per_repair, "
    "commission_percent) VALUES (:name, :phone, :pay_type, :base_salary, :bonus_per_repair, "
    ":commission_percent)";
// SQL twin of employee_badge_code, and the two must agree: for id 7, '00007' cut to its last four
// characters gives 'EMP-0007'. The blank test keeps a badge that the row already has.
constexpr std::string_view kGiveBadgeSql =
    "UPDATE employees SET badge_code = 'EMP-' || substr('0000' || id, -4) "
    "WHERE id = ?1 AND trim(badge_code) = ''";
constexpr std::string_view kCurrentNameSql =
    "SELECT name FROM employees WHERE id = ?1 AND " TV_LIVE_ROW;
// The version in the WHERE clause is the conflict check. If the screen loaded version 3 and
// another save has since made it 4, no row matches and nothing is overwritten.
constexpr std::string_view kUpdateSql =
    "UPDATE employees SET name = :name, phone = :phone, pay_type = :pay_type, "
    "base_salary = :base_salary, bonus_per_repair = :bonus_per_repair, "
    "commission_percent = :commission_percent, row_version = row_version + 1 "
    "WHERE id = :id AND " TV_LIVE_ROW " AND row_version = :row_version";
constexpr std::string_view kDeleteSql =
    "UPDATE employees SET deleted_at = ?1 WHERE id = ?2 AND " TV_LIVE_ROW;

constexpr db::ListQuery kEmployeesListQuery{.from = "employees"};

// The values common to insert and update, so both store texts and commission by the same rules; a
// commission of 120 is stored as 100. The pay type comes separately because the caller has already
// trimmed and checked it.
db::NamedValues stored_values(const EmployeeDto& employee, const std::string& pay_type) {
    return {{"name", staff_trimmed(employee.name)},
            {"phone", staff_trimmed(employee.phone)},
            {"pay_type", pay_type},
            {"base_salary", employee.base_salary},
            {"bonus_per_repair", employee.bonus_per_repair},
            {"commission_percent", std::clamp(employee.commission_percent, 0.0, 100.0)}};
}

// Works in two steps because the badge is derived from the id, which exists only once the row is
// inserted. The caller's transaction keeps a row from staying behind without its badge step.
Result<std::int64_t, CommandError> insert_employee(Connection& connection,
                                                   const EmployeeDto& employee,
                                                   const std::string& pay_type) {
    TV_CHECK(lift(db::execute_named(connection, kInsertSql, stored_values(employee, pay_type))));
    const std::int64_t id = connection.last_insert_rowid();
    const db::SqlValue by_id[] = {id};
    TV_CHECK(lift(db::execute(connection, kGiveBadgeSql, by_id)));
    return id;
}

// Must run inside the caller's transaction: the name read, the versioned update and the rename of
// the repairs depend on one another and have to succeed or fail together.
Status<CommandError> update_employee(Connection& connection, const EmployeeDto& employee,
                                     const std::string& pay_type) {
    const db::SqlValue by_id[] = {employee.id};
    TV_TRY(stmt, lift(connection.prepare(kCurrentNameSql)));
    // The old name has to be read before the update replaces it. Whether a row was found also
    // decides which refusal is given below.
    TV_TRY(previous, lift(db::query_optional<std::string>(
                         stmt, by_id, [](const db::Statement& row) { return row.column_text(0); })));
    db::NamedValues values = stored_values(employee, pay_type);
    values.push_back({"id", employee.id});
    values.push_back({"row_version", employee.row_version});
    TV_TRY(changed, lift(db::execute_named(connection, kUpdateSql, values)));
    if (changed == 0) {
        // No row changed for one of two reasons: a live row was found above, so its version
        // differs from the one sent, or there was no live row at all.
        return refusal(previous ? kEmployeeEditedElsewhere : kEmployeeNotFound);
    }
    // Reading the optional is valid here: the update changed a live row with this id, so the
    // earlier read in the same transaction found it too.
    const std::string old_name = staff_trimmed(*previous);
    const std::string new_name = staff_trimmed(employee.name);
    // A blank old name is skipped, as it would stand for repairs that name nobody. Names that
    // differ only in outer white space count as equal, so they cause no rename.
    if (!old_name.empty() && old_name != new_name) {
        TV_CHECK(repairs_rename_technician(connection, old_name, new_name));
    }
    return Unit{};
}

}  // namespace

Result<EmployeeDto, CommandError> employee_upsert(db::WorkspaceConnection workspace,
                                                  EmployeeDto employee) {
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    // The trimmed text is both what is checked and what is stored, so " daily " is accepted and
    // saved as "daily".
    const std::string pay_type = staff_trimmed(employee.pay_type);
    if (pay_type != kPayTypeDaily && pay_type != kPayTypeMonthly) {
        return refusal(kEmployeePayTypeInvalid);
    }
    return db::in_write_transaction(connection, [&]() -> Result<EmployeeDto, CommandError> {
        std::int64_t id = employee.id;
        if (id <= 0) {
            TV_TRY(created, insert_employee(connection, employee, pay_type));
            id = created;
        } else {
            TV_CHECK(update_employee(connection, employee, pay_type));
        }
        // Reading through employee_get returns what the database now holds, including the badge
        // given on insert or the version raised by the update, which the next save must send.
        return employee_get(connection, id);
    });
}

Status<CommandError> employee_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    const db::SqlValue values[] = {moment, id};
    TV_CHECK(lift(db::execute(connection, kDeleteSql, values)));
    // The count belongs to the latest change on the connection, so it is read before the audit
    // entry is written. An employee already deleted matches no row and is refused as not found.
    if (connection.changes() == 0) return refusal(kEmployeeNotFound);
    TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete, db::AuditEntity::Employee,
                                  id, ""));
    return Unit{};
}

Result<db::ListPage<EmployeeDto>, CommandError> employees_list_page(
    Connection& connection, EmployeesListFiltersDto filters, std::int64_t page,
    std::int64_t page_size) {
    // The conditions start from the live-row test, so the search and the pay type can only narrow
    // the list and never bring back deleted employees.
    db::ListConditions where = db::ListConditions::live_rows();
    where.add_search(filters.search, {"name", "phone"});
    where.add_pay_type(filters.pay_type);
    return db::query_list_page<EmployeeDto>(connection, kEmployeesListQuery, where,
                                            db::page_window(page, page_size));
}

}  // namespace tolvane::workspace
