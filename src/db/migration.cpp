/*
 * Brings a database file to the current schema, or refuses it when its version number is higher.
 * migrate_workspace_schema reads the stored version and a completion mark, takes the write lock,
 * looks again and then commits or rolls back; run_migration_pass walks the step table in between.
 * The helpers ahead of the table turn column lists, SQL batches and fills into functions of one
 * signature. Steps hand nothing to each other but the connection, so their order is the contract:
 * a step may rely on the tables and columns of earlier steps, while in an old file those of later
 * steps may still be absent.
 */
#include "db/migration.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <fmt/format.h>

#include "db/migration_fixes.h"
#include "db/schema.h"

namespace tolvane::db {
namespace {

// One step of the pass. `message` is the context of the step's failure text
// ("migrate create" gives "migrate create: <error>"); for column steps it is
// the verb of the column failure ("alter" gives "alter repairs.acc_charger:
// <error>"). Steps with several statements of their own name those in their
// function.
struct MigrationStep {
    // Read by the compile-time order check and by the failure text of an abandoned transaction.
    int number;
    std::string_view message;
    // A plain function pointer, so a lambda in the table must capture nothing; it gets the
    // connection as its argument.
    Status<> (*run)(Connection& connection, std::string_view message);
};

// ---- step building blocks ----

Status<> add_columns(Connection& connection, const schema::TableColumns& columns,
                     std::string_view verb) {
    // The names of the new columns are dropped here; a step that must know whether its column is
    // new goes through column_was_added.
    auto added = add_missing_columns(connection, columns, verb);
    if (!added) return std::move(added).error();
    return ok_status();
}

// Adds a one-column list; true when this pass added it.
Result<bool> column_was_added(Connection& connection, const schema::TableColumns& columns) {
    // The verb is fixed because the callers' own message names the backfill, while a failed ALTER
    // should still read "alter <table>.<column>: <error>".
    auto added = add_missing_columns(connection, columns, "alter");
    if (!added) return std::move(added).error();
    // With a one-column list, an empty result means that the file had the column already. A longer
    // list would answer true as soon as one of its columns was new.
    return !added->empty();
}

// Adds the column and, only in the pass that added it, fills it.
template <class Fill>
Status<> add_then_fill(Connection& connection, const schema::TableColumns& columns, Fill fill) {
    auto added = column_was_added(connection, columns);
    if (!added) return std::move(added).error();
    // Filling only next to the ALTER keeps a later pass away from values written since. Both sit
    // in the same transaction, so a failed fill takes the column away again on rollback, and the
    // next pass adds and fills it anew.
    if (*added) return fill();
    return ok_status();
}

// Joins the parts into one text, so that a failure in any of them carries the same context.
Status<> create_base_tables(Connection& connection, std::string_view message) {
    std::string batch;
    // The text runs front to back: a part can name only tables that an earlier part creates or
    // that the file already has.
    for (std::string_view part :
         {schema::kCreateRepairs, schema::kCreateRepairPayments, schema::kCreateEmployees,
          schema::kCreateSalesRegister, schema::kCreateManualCash, schema::kCreateGoods,
          schema::kCreateParts, schema::kCreateDebts, schema::kCreateFactures,
          schema::kCreateProformas, schema::kCreateDeliveryNotes, schema::kCreatePurchaseOrders,
          schema::kBaseIndexes, schema::kCreateCustomers, schema::kCreateDashboardAccounts,
          schema::kFillCustomersFromRepairs}) {
        // Nothing is put between the parts, so each must end its last statement with a semicolon.
        batch += part;
    }
    return exec_batch(connection, batch, message);
}

// Goes table by table, first the column, then its index. The two failures read differently: for a
// table goods, "alter goods.deleted_at: ..." and "create index idx_goods_deleted_at: ...".
Status<> add_soft_delete_columns(Connection& connection, std::string_view message) {
    for (std::string_view table : schema::kSoftDeleteTables) {
        // A list of one that points at the shared column definition, so the tables need no list of
        // their own.
        const schema::TableColumns column{table, {&schema::kDeletedAtColumn, 1}};
        if (auto added = add_columns(connection, column, "alter"); !added) return added;
        const std::string index = fmt::format("idx_{}_deleted_at", table);
        // IF NOT EXISTS lets a later pass repeat this. SQLite's ADD COLUMN has no such form, which
        // is why columns go through a look at the table first.
        if (auto made = exec_batch(
                connection,
                fmt::format("CREATE INDEX IF NOT EXISTS {} ON {}(deleted_at)", index, table),
                fmt::format("{} {}", message, index));
            !made) {
            return made;
        }
    }
    return ok_status();
}

Status<> add_row_version_columns(Connection& connection, std::string_view message) {
    for (std::string_view table : schema::kRowVersionTables) {
        const schema::TableColumns column{table, {&schema::kRowVersionColumn, 1}};
        // The step's message serves as the verb here, so it has to read well before
        // "<table>.<column>".
        if (auto added = add_columns(connection, column, message); !added) return added;
    }
    return ok_status();
}

// Column steps: `verb` starts the ALTER failure text ("alter").
template <const schema::TableColumns& kColumns>
Status<> columns_step(Connection& connection, std::string_view verb) {
    // As a template argument the list gives a function with the signature that `run` asks for. It
    // must therefore be a constant with static storage, not a local.
    return add_columns(connection, kColumns, verb);
}

// Create and index steps: one batch, `context` its failure context.
template <const std::string_view& kBatch>
Status<> batch_step(Connection& connection, std::string_view context) {
    // The batch is bound at compile time in the same way as the lists of columns_step.
    return exec_batch(connection, kBatch, context);
}

// A new step goes before the last one, which must stay last because it writes the version. The
// number, the count in numbered_in_order and the static_assert text change with it. Some steps
// lean on others: 35 reads the deleted_at that 30 adds, and 61 writes to the audit_log of 48.
constexpr MigrationStep kSteps[] = {
    {1, "migrate create", create_base_tables},
    {2, "migrate repair statuses", rewrite_repair_statuses},
    {3, "alter", columns_step<schema::kRepairAccessoryColumns>},
    {4, "alter", columns_step<schema::kRepairDeviceColumns>},
    {5, "alter", columns_step<schema::kFactureDetailColumns>},
    {6, "alter", columns_step<schema::kProformaDetailColumns>},
    {7, "alter", columns_step<schema::kDeliveryNoteDetailColumns>},
    {8, "ensure purchase_orders table",
     [](Connection& c, std::string_view context) -> Status<> {
         if (auto made = exec_batch(c, schema::kCreatePurchaseOrders, context); !made) return made;
         return add_columns(c, schema::kPurchaseOrderDetailColumns, "alter");
     }},
    {9, "seed default admin",
     [](Connection& c, std::string_view) { return seed_default_admin(c); }},
    {10, "migrate cash_register_settings", batch_step<schema::kCreateCashRegisterSettings>},
    {11, "backfill cash_register session snapshots",
     [](Connection& c, std::string_view context) -> Status<> {
         // The columns come first because the backfill names them in its SELECT and its UPDATE.
         if (auto added = add_columns(c, schema::kCashSessionColumns, "alter"); !added)
             return added;
         return backfill_cash_session_snapshot(c, context);
     }},
    {12, "migrate store_profile", batch_step<schema::kCreateStoreProfile>},
    {13, "alter", columns_step<schema::kStoreProfileEmailColumn>},
    {14, "migrate employee_salary_payments", batch_step<schema::kCreateEmployeeSalaryPayments>},
    {15, "migrate employee_salary_deductions", batch_step<schema::kCreateEmployeeSalaryDeductions>},
    {16, "alter", columns_step<schema::kSalaryPaymentCashColumn>},
    {17, "backfill employees.badge_code",
     [](Connection& c, std::string_view) -> Status<> {
         // Not add_then_fill: the backfill runs in every pass, finds the blank and doubled codes
         // itself and then creates the unique index.
         if (auto added = add_columns(c, schema::kEmployeeBadgeColumn, "alter"); !added)
             return added;
         return backfill_badge_codes(c);
     }},
    {18, "migrate employee_attendance", batch_step<schema::kCreateEmployeeAttendance>},
    {19, "migrate supplier_debt_payments", batch_step<schema::kCreateSupplierDebtPayments>},
    {20, "migrate customer_debt_payments", batch_step<schema::kCreateCustomerDebtPayments>},
    {21, "alter", columns_step<schema::kRepairPaymentMethodColumns>},
    {22, "alter", columns_step<schema::kManualCashAccountColumn>},
    {23, "alter", columns_step<schema::kSupplierPaymentAccountColumn>},
    {24, "backfill manual_cash.recorded_at",
     [](Connection& c, std::string_view) {
         return add_then_fill(c, schema::kManualCashRecordedColumn,
                              [&] { return backfill_manual_cash_recorded_at(c); });
     }},
    {25, "alter", columns_step<schema::kManualCashCategoryColumn>},
    {26, "backfill repair_payments.recorded_at",
     [](Connection& c, std::string_view) {
         return add_then_fill(c, schema::kRepairPaymentRecordedColumn, [&] {
             // Taking the table name from the column list keeps the ALTER and the UPDATE on the
             // same table.
             return backfill_recorded_at_from_date(c, schema::kRepairPaymentRecordedColumn.table);
         });
     }},
    {27, "backfill sales_register.recorded_at",
     [](Connection& c, std::string_view) {
         return add_then_fill(c, schema::kSalesRecordedColumn, [&] {
             return backfill_recorded_at_from_date(c, schema::kSalesRecordedColumn.table);
         });
     }},
    {28, "ensure suppliers table", batch_step<schema::kCreateSuppliers>},
    {29, "alter", columns_step<schema::kSupplierIdentityColumns>},
    {30, "create index", add_soft_delete_columns},
    {31, "alter", columns_step<schema::kSalesSourceColumns>},
    {32, "alter", columns_step<schema::kSalesCustomerColumns>},
    {33, "alter", columns_step<schema::kSalesCreditColumn>},
    {34, "alter", columns_step<schema::kGoodsBatteryColumn>},
    {35, "migrate goods category aliases", rewrite_goods_categories},
    {36, "alter", columns_step<schema::kEmployeeCommissionColumn>},
    {37, "backfill debts.created_at",
     [](Connection& c, std::string_view) {
         return add_then_fill(c, schema::kDebtCreatedColumn,
                              [&] { return backfill_debt_created_at(c); });
     }},
    {38, "migrate app_meta",
     [](Connection& c, std::string_view context) -> Status<> {
         // The table has to exist before the mark below can be written to it.
         if (auto made = exec_batch(c, schema::kCreateAppMeta, context); !made) return made;
         // The mark is set only when the column is new. Setting it in every pass would turn a
         // value stored since back to "pending".
         return add_then_fill(c, schema::kDebtSourceRepairColumn,
                              [&] { return mark_repair_debt_backfill_pending(c); });
     }},
    {39, "alter", columns_step<schema::kDebtSupplierColumn>},
    {40, "alter", columns_step<schema::kDebtCreationCashColumn>},
    {41, "alter", columns_step<schema::kGoodsSupplierColumn>},
    {42, "alter", columns_step<schema::kPartsSupplierColumn>},
    {43, "alter", columns_step<schema::kGoodsReceiptPdfColumn>},
    {44, "alter", columns_step<schema::kPartsReceiptPdfColumn>},
    {45, "ensure inventory_receipts table", batch_step<schema::kCreateInventoryReceipts>},
    {46, "backfill inventory_receipts.supplier_id",
     [](Connection& c, std::string_view context) -> Status<> {
         // The link backfill also runs where the columns were there before; it touches only
         // receipts whose supplier_id is still 0 or NULL.
         if (auto added = add_columns(c, schema::kReceiptTaxColumns, "alter"); !added) return added;
         return backfill_receipt_supplier_links(c, context);
     }},
    {47, "alter", columns_step<schema::kSalesPosLinkColumns>},
    {48, "ensure audit_log table", batch_step<schema::kCreateAuditLog>},
    {49, "ensure document_counters table", batch_step<schema::kCreateDocumentCounters>},
    {50, "seed counters and unique numbers",
     [](Connection& c, std::string_view) { return seed_counters_and_unique_numbers(c); }},
    {51, "alter", add_row_version_columns},
    {52, "performance indexes",
     [](Connection& c, std::string_view context) -> Status<> {
         // Partial indexes on the live-row condition read deleted_at, so this step has to come
         // after step 30.
         if (auto made = exec_batch(c, schema::kAliveRowIndexes, context); !made) return made;
         return exec_batch(c, schema::kDayIndexes, context);
     }},
    {53, "alter", columns_step<schema::kRepairStatusChangedColumn>},
    {54, "alter", columns_step<schema::kRepairPartsCostColumn>},
    {55, "alter", columns_step<schema::kSalesCogsColumn>},
    {56, "alter", columns_step<schema::kFactureStockColumn>},
    {57, "alter", columns_step<schema::kFacturePaymentCashColumn>},
    {58, "normalize", [](Connection& c, std::string_view) { return normalize_numeric_texts(c); }},
    {59, "cash link indexes", batch_step<schema::kCashLinkIndexes>},
    {60, "lan_request_log", batch_step<schema::kCreateLanRequestLog>},
    {61, "repair", [](Connection& c, std::string_view) { return repair_letter_o_amounts(c); }},
    {62, "index dashboard_accounts",
     [](Connection& c, std::string_view context) -> Status<> {
         if (auto added = add_columns(c, schema::kDashboardAccountDeletedColumn, "alter"); !added) {
             return added;
         }
         return exec_batch(c, schema::kCreateDashboardAccountsLiveIndex, context);
     }},
    {63, "receipt validation link indexes",
     [](Connection& c, std::string_view context) -> Status<> {
         // This step's column failures start with "add", not with "alter" as elsewhere.
         if (auto added = add_columns(c, schema::kReceiptValidationColumns, "add"); !added) {
             return added;
         }
         return exec_batch(c, schema::kCreateReceiptValidationIndexes, context);
     }},
    {64, "set user_version",
     [](Connection& c, std::string_view context) {
         return exec_batch(c, fmt::format("PRAGMA user_version = {};", kSchemaVersion), context);
     }},
};

// `expected` starts at 1 and grows with each step that matches. After 64 of them it is 65, so a
// step dropped or added at the end fails the build as surely as a wrong number.
constexpr bool numbered_in_order() {
    int expected = 1;
    for (const auto& step : kSteps) {
        if (step.number != expected++) return false;
    }
    return expected == 65;
}
static_assert(numbered_in_order(), "the pass has 64 steps, numbered in order");

// ---- the schema check ----

Result<std::int64_t> read_user_version(Connection& connection) {
    // SQLite gives 0 for a file where the number was never set, so a new empty file counts as
    // older and is migrated.
    auto stmt = connection.prepare("PRAGMA user_version");
    if (!stmt) return step_failure("read user_version", std::move(stmt).error());
    auto version = query_int64(*stmt, {});
    if (!version) return step_failure("read user_version", std::move(version).error());
    return *version;
}

// The marks that a file carries, read in one lookup; a failed lookup counts
// as neither present.
struct PassMarks {
    // Without this mark a file is put through the pass even when its version number is current.
    bool completed_pass = false;
    // One index name stands for the whole kDayIndexes batch.
    bool day_indexes = false;
};

// Answering "absent" on a failed lookup leads to the longer route, where an error that persists is
// reported by a statement that must succeed.
PassMarks read_pass_marks(Connection& connection) {
    PassMarks marks;
    auto stmt = connection.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name IN (?1, ?2)");
    if (!stmt) return marks;
    const SqlValue params[] = {schema::kCompletedPassIndex, schema::kDayIndexesMark};
    auto names = query_collect<std::string>(*stmt, params,
                                            [](Statement& row) { return row.column_text(0); });
    if (!names) return marks;
    for (const std::string& name : *names) {
        if (name == schema::kCompletedPassIndex) marks.completed_pass = true;
        if (name == schema::kDayIndexesMark) marks.day_indexes = true;
    }
    return marks;
}

bool completed_pass_mark_present(Connection& connection) {
    return read_pass_marks(connection).completed_pass;
}

// A completed file from before the date indexes of the day figures gets
// them in a transaction of their own. The file is valid without them, so a
// failure (a read-only file, a lock held past the busy timeout) leaves it
// as it was and the connection goes on; the next one tries again.
void add_day_indexes(Connection& connection) {
    // When BEGIN fails no transaction is open, so there is nothing to roll back.
    if (!connection.exec("BEGIN IMMEDIATE;")) return;
    // COMMIT is reached only when the indexes were made. A COMMIT refused because the file is busy
    // leaves the transaction open, so that case needs the ROLLBACK as well.
    if (!connection.exec(schema::kDayIndexes) || !connection.exec("COMMIT;")) {
        (void)connection.exec("ROLLBACK;");
    }
}

// Names both versions: a file at 25 gives "schéma v25 > v24".
Failure newer_file_refusal(std::int64_t version) {
    return Failure{fmt::format(
        "Base de données créée par une version plus récente de Tolvane (schéma v{} > v{}). Mettez "
        "à jour l'application pour ouvrir cette base — ouverture refusée pour éviter toute perte "
        "de données.",
        version, kSchemaVersion)};
}

}  // namespace

Result<bool> table_has_column(Connection& connection, std::string_view table,
                              std::string_view column) {
    auto names = table_column_names(connection, table);
    if (!names) return std::move(names).error();
    return std::find(names->begin(), names->end(), column) != names->end();
}

Status<> run_migration_pass(Connection& connection) {
    // Remembered so that the check below speaks of a transaction that was lost, not of one that
    // was never there.
    const bool in_transaction = connection.in_transaction();
    for (const auto& step : kSteps) {
        if (auto done = step.run(connection, step.message); !done) return done;
        // SQLite abandons a transaction by itself after some failures (a full
        // disk, an I/O error) even inside steps that go on after a failed
        // statement; the remaining steps must not then commit one by one.
        if (in_transaction && !connection.in_transaction()) {
            return Failure{fmt::format("migration step {}: transaction abandoned by the database",
                                       step.number)};
        }
    }
    return ok_status();
}

// By version: 24 with the mark returns at once, 24 without it is migrated again, 0 to 23 are
// migrated, and 25 is refused.
Status<> migrate_workspace_schema(Connection& connection) {
    auto version = read_user_version(connection);
    if (!version) return std::move(version).error();
    if (*version == kSchemaVersion) {
        const PassMarks marks = read_pass_marks(connection);
        if (marks.completed_pass) {
            if (!marks.day_indexes) add_day_indexes(connection);
            return ok_status();
        }
    }

    version = read_user_version(connection);
    if (!version) return std::move(version).error();
    // Refused before BEGIN, so a newer file is not even locked.
    if (*version > kSchemaVersion) return newer_file_refusal(*version);

    // IMMEDIATE takes the write lock now. A deferred transaction would take it at the first write,
    // after the checks, where it could fail halfway.
    if (auto begun = connection.exec("BEGIN IMMEDIATE;"); !begun) {
        return step_failure("begin migration", std::move(begun).error());
    }
    // The result is dropped: SQLite may have ended the transaction already, and the failure worth
    // reporting is the one that led here.
    auto rollback = [&connection] { (void)connection.exec("ROLLBACK;"); };

    // Another connection may have migrated the file while this one waited for
    // the write lock, possibly a newer program: look again under the lock.
    version = read_user_version(connection);
    if (!version) {
        rollback();
        return std::move(version).error();
    }
    if (*version > kSchemaVersion) {
        rollback();
        return newer_file_refusal(*version);
    }
    // Nothing has been written yet, so the rollback only gives the lock back. Absent date indexes
    // are left to the quick path of the next connection.
    if (*version == kSchemaVersion && completed_pass_mark_present(connection)) {
        rollback();
        return ok_status();
    }

    if (auto pass = run_migration_pass(connection); !pass) {
        rollback();
        return pass;
    }
    // A failed COMMIT can leave the transaction open, and the connection must not go back to its
    // opener in that state.
    if (auto committed = connection.exec("COMMIT;"); !committed) {
        rollback();
        return step_failure("commit migration", std::move(committed).error());
    }
    return ok_status();
}

}  // namespace tolvane::db
