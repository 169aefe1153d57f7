/*
 * Writes, counts and lists the movements of manual_cash. Each of the two writes runs its steps in
 * one lambda under db::in_write_transaction and leaves the row change to the money journal's
 * functions, so both go by the journal's checks and SQL. A delete first probes the tables that can
 * hold a movement's id, then withdraws the row, then appends the audit entry. The reads are single
 * statements that share the live-row condition, so the count and the full list agree on which rows
 * exist.
 */
#include "workspace/cash/manual_cash.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "common/clock.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "workspace/cash/money_journal.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

constexpr std::string_view kPayrollLinked = "payroll_linked";
constexpr std::string_view kEntryNotFound = "Entry not found";

const std::string kLiveRowSql = "SELECT " + db::select_list<ManualCashDto>() +
                                " FROM manual_cash WHERE id = ?1 AND " TV_LIVE_ROW;
const std::string kListAllSql = "SELECT " + db::select_list<ManualCashDto>() +
                                " FROM manual_cash WHERE " TV_LIVE_ROW " ORDER BY id DESC";
// Strings at namespace scope are initialised in order within a source file, so kListAllSql must
// stay above this line. It must also end at its ORDER BY, or the appended LIMIT would not be valid
// SQL.
const std::string kListRecentSql = kListAllSql + " LIMIT ?1";
constexpr std::string_view kCountSql = "SELECT COUNT(*) FROM manual_cash WHERE " TV_LIVE_ROW;
constexpr std::string_view kSalaryProbeSql =
    "SELECT COUNT(*) FROM employee_salary_payments WHERE manual_cash_id = ?1 AND " TV_LIVE_ROW;

// The owners other than a salary payment, in the order they are probed.
struct OwnerProbe {
    // Takes the movement id as ?1 and yields a single count.
    std::string_view sql;
    std::string_view reason;
};
// The order decides the message when several owners are live: a movement held by both a debt and
// an invoice is reported as "création de dette".
constexpr OwnerProbe kOwnerProbes[] = {
    {"SELECT COUNT(*) FROM customer_debt_payments WHERE manual_cash_id = ?1 AND " TV_LIVE_ROW,
     "paiement de dette client"},
    {"SELECT COUNT(*) FROM supplier_debt_payments WHERE manual_cash_id = ?1 AND " TV_LIVE_ROW,
     "paiement de dette fournisseur"},
    {"SELECT COUNT(*) FROM debts WHERE creation_manual_cash_id = ?1 AND " TV_LIVE_ROW,
     "création de dette"},
    {"SELECT COUNT(*) FROM sales_register WHERE pos_acompte_cash_id = ?1 AND " TV_LIVE_ROW,
     "acompte de vente à crédit"},
    {"SELECT COUNT(*) FROM factures WHERE payment_cash_id = ?1 AND " TV_LIVE_ROW,
     "encaissement de facture"},
};

CommandError linked_to(std::string_view reason) {
    return CommandError{"Écriture liée à un " + std::string(reason) +
                        " : supprimez le document d'origine, pas la ligne de caisse."};
}

// Refuses a movement that a live owner holds; a probe that fails is the
// command's failure, never "no link".
Status<CommandError> refuse_linked(Connection& connection, std::int64_t id) {
    // One bound value serves the salary probe and the whole table, because each of these
    // statements has ?1 as its only parameter.
    const SqlValue by_cash_id[] = {id};
    TV_TRY(salaries, lift(db::query_int64(connection, kSalaryProbeSql, by_cash_id)));
    if (salaries > 0) return CommandError{std::string(kPayrollLinked)};
    for (const OwnerProbe& probe : kOwnerProbes) {
        TV_TRY(owners, lift(db::query_int64(connection, probe.sql, by_cash_id)));
        if (owners > 0) return linked_to(probe.reason);
    }
    return Unit{};
}

}  // namespace

Result<ManualCashDto, CommandError> manual_cash_insert(Connection& connection,
                                                       ManualCashDto entry) {
    // Checked before the transaction opens, so a bad amount or direction is refused without taking
    // the write lock.
    TV_CHECK(manual_cash_check(entry.amount, entry.type));
    return db::in_write_transaction(connection, [&]() -> Result<ManualCashDto, CommandError> {
        TV_TRY(id, manual_cash_insert_linked(connection, entry.type, entry.label, entry.amount,
                                             entry.date, entry.payment_method, entry.note,
                                             entry.category, entry.payment_account));
        const SqlValue by_id[] = {id};
        // Reading the row back by its new id returns what the table holds, not the caller's entry.
        return lift(db::query_row<ManualCashDto>(connection, kLiveRowSql, by_id));
    });
}

Status<CommandError> manual_cash_delete(Connection& connection, std::int64_t id) {
    const std::string moment = db::local_rfc3339(clock::now());
    return db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        // This test must come first: manual_cash_soft_delete runs no statement for such an id and
        // reports success, so changes() below would still hold the count of an earlier statement.
        if (id <= 0) return CommandError{std::string(kEntryNotFound)};
        TV_CHECK(refuse_linked(connection, id));
        TV_CHECK(manual_cash_soft_delete(connection, id, moment));
        // changes() describes the latest completed write on the connection, so it is read before
        // the audit append makes its own. Zero means that no live row matched the id, and no audit
        // entry is written.
        if (connection.changes() == 0) return CommandError{std::string(kEntryNotFound)};
        TV_CHECK(db::audit_log_append(connection, db::AuditAction::Delete,
                                      db::AuditEntity::ManualCash, id, ""));
        return Unit{};
    });
}

Result<std::int64_t, CommandError> manual_cash_count(Connection& connection) {
    return lift(db::query_int64(connection, kCountSql));
}

Result<std::vector<ManualCashDto>, CommandError> manual_cash_list_recent(Connection& connection,
                                                                         std::int64_t limit) {
    // SQLite takes a negative LIMIT as no limit, so an unclamped -5 would return the whole list;
    // here it returns one row.
    const SqlValue at_most[] = {std::max<std::int64_t>(limit, 1)};
    return lift(db::query_all<ManualCashDto>(connection, kListRecentSql, at_most));
}

Result<std::vector<ManualCashDto>, CommandError> manual_cash_list_all(Connection& connection) {
    return lift(db::query_all<ManualCashDto>(connection, kListAllSql));
}

}  // namespace tolvane::workspace
