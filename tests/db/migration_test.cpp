// The schema check and the migration pass as a whole: the schema a new file
// gets, older files brought to the same schema, a pass that runs again
// changing nothing, a failing step leaving the file as it was, a newer file
// refused, and connections that want to migrate at the same moment.

#include "db/migration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "common/pin_hash.h"
#include "common/settings.h"
#include "db/connection.h"
#include "migration_support.h"
#include "support/pin_cost.h"
#include "support/temp_dir.h"

namespace tolvane::db {
namespace {

using tolvane::testing::full_dump;
using tolvane::testing::golden_schema;
using tolvane::testing::ignoring_column_order;
using tolvane::testing::load_fixture;
using tolvane::testing::migrated;
using tolvane::testing::open_plain;
using tolvane::testing::query_int;
using tolvane::testing::query_rows;
using tolvane::testing::read_file;
using tolvane::testing::row_count;
using tolvane::testing::run_script;
using tolvane::testing::schema_dump;
using tolvane::testing::TempDir;

// A fixture added here is checked both for reaching the golden schema and for staying unchanged
// when the pass runs a second time.
constexpr const char* kOlderFixtures[] = {
    "early_shop_before_accessories.sql",
    "drawer_open_before_session_snapshot.sql",
    "documents_with_duplicate_and_deleted_numbers.sql",
};

// Puts the file in WAL mode, as every workspace connection leaves it, so
// that opening it again changes nothing in its header.
void set_wal(const std::filesystem::path& path) { run_script(path, "PRAGMA journal_mode = WAL;"); }

// Compared without ignoring_column_order, so a new file must also have its columns in the golden
// positions.
TEST(MigrationSchema, NewFileMatchesTheGoldenSchema) {
    TempDir dir;
    auto connection = migrated(dir / "workspace.db");
    EXPECT_EQ(schema_dump(connection), golden_schema());
}

// Checks row counts table by table from the file's own catalog, so a newly added table is covered
// without being named here and must be empty unless it is listed as seeded.
TEST(MigrationSchema, NewFileHoldsOnlyTheSeededRows) {
    TempDir dir;
    auto connection = migrated(dir / "workspace.db");
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 24);

    // Besides the two single rows and the administrator, only the mark of the
    // one-off repair-debt job, set by the pass that adds debts.source_repair_id.
    const std::vector<std::string> seeded = {"app_meta", "cash_register_settings",
                                             "dashboard_accounts", "store_profile"};
    for (const auto& row : query_rows(connection,
                                      "SELECT name FROM sqlite_master WHERE type = "
                                      "'table' AND name <> 'sqlite_sequence'")) {
        // Strips the tag and quotes of query_rows: "t:'repairs'" has 11 characters, so 7 are taken
        // from offset 3, giving repairs.
        const std::string table = row.substr(3, row.size() - 4);  // t:'name'
        const std::int64_t count = row_count(connection, table);
        const bool is_seeded = std::find(seeded.begin(), seeded.end(), table) != seeded.end();
        // The message names the table, since the two counts alone would not tell which one is off.
        EXPECT_EQ(count, is_seeded ? 1 : 0) << table;
    }
    EXPECT_EQ(query_rows(connection, "SELECT id FROM cash_register_settings"),
              std::vector<std::string>{"i:1"});
    EXPECT_EQ(query_rows(connection, "SELECT id FROM store_profile"),
              std::vector<std::string>{"i:1"});
    EXPECT_EQ(query_rows(connection, "SELECT key, value FROM app_meta"),
              std::vector<std::string>{"t:'repair_debt_backfill_v1' | t:'pending'"});
    // The stored PIN hash is left out of this comparison; the next test checks it by verifying a
    // PIN against it.
    EXPECT_EQ(
        query_rows(connection,
                   "SELECT display_name, login_code, is_admin, permissions_json, active, "
                   "deleted_at FROM dashboard_accounts"),
        std::vector<std::string>{"t:'Administrateur' | t:'admin' | i:1 | t:'{}' | i:1 | t:''"});
}

// At the program's own cost: the one stored hash checked for it.
TEST(MigrationSchema, SeededAdministratorHasTheDefaultPin) {
    // Must stand before the migration, because the hash read below is stored while migrated runs.
    tolvane::testing::ScopedPinCost program_cost(pin_hash::kDefaultCost);
    TempDir dir;
    auto connection = migrated(dir / "workspace.db");
    const std::string hash =
        tolvane::testing::query_text(connection, "SELECT pin_hash FROM dashboard_accounts");
    // A bcrypt string has 60 characters: 7 for the version and cost prefix, 22 of salt and 31 of
    // hash. The prefix checked next stands for cost 12.
    EXPECT_EQ(hash.size(), 60u);
    EXPECT_EQ(hash.substr(0, 7), "$2b$12$");
    auto matches = pin_hash::verify_pin(settings::default_operator_pin(), hash);
    ASSERT_TRUE(matches) << matches.error().message;
    EXPECT_TRUE(*matches);
    // A wrong PIN must give a successful call with a false answer, not an error. This also rules
    // out a check that accepts whatever it is given.
    auto other = pin_hash::verify_pin("9999", hash);
    ASSERT_TRUE(other);
    EXPECT_FALSE(*other);
}

// The guards that the column listing cannot show: CHECKs, the foreign keys
// with their cascade, unique numbers among live rows, the nullable links.
TEST(MigrationSchema, ConstraintsGuardTheTables) {
    // Runs each statement on one migrated connection and compares SQLite's own error text, so a
    // statement refused for some other reason than the intended constraint fails the test.
    TempDir dir;
    auto connection = migrated(dir / "workspace.db");
    // Parent rows for the cases below: a repair, an employee, and an invoice that is already
    // marked deleted, so its number is free for a live one.
    ASSERT_TRUE(connection.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, status, date) "
        "VALUES (1, 'A', '1', 'd', 'i', '10', 's', '2024-01-01');"
        "INSERT INTO employees (id, name, pay_type) VALUES (1, 'E', 'daily');"
        "INSERT INTO factures (numero, client, date, total, status, deleted_at) "
        "VALUES ('FAC-2024-001', 'c', '2024-01-01', 10, 'payee', '2024-01-02T00:00:00+01:00');"));

    struct Case {
        const char* what;
        const char* sql;
        const char* error;  // nullptr: accepted
    };
    // The order matters where cases share data: the accepted live invoice FAC-2024-001 is what the
    // following case collides with. A refused INSERT of two rows leaves neither behind, so the
    // duplicate phone, counter and badge cases add nothing for later ones.
    const Case cases[] = {
        {"payment of 0", "INSERT INTO repair_payments (repair_id, amount, date) VALUES (1, 0, 'd')",
         "CHECK constraint failed: amount > 0"},
        {"payment of an unknown repair",
         "INSERT INTO repair_payments (repair_id, amount, date) VALUES (99, 5, 'd')",
         "FOREIGN KEY constraint failed"},
        {"accessory flag 2", "UPDATE repairs SET acc_charger = 2 WHERE id = 1",
         "CHECK constraint failed: acc_charger IN (0, 1)"},
        {"sale of quantity 0",
         "INSERT INTO sales_register (item, quantity, unit_price, total, date) "
         "VALUES ('x', 0, 1, 1, 'd')",
         "CHECK constraint failed: quantity > 0"},
        {"negative unit price",
         "INSERT INTO sales_register (item, quantity, unit_price, total, date) "
         "VALUES ('x', 1, -1, 1, 'd')",
         "CHECK constraint failed: unit_price >= 0"},
        {"manual cash of 0",
         "INSERT INTO manual_cash (entry_type, label, amount, date) VALUES ('x', 'y', 0, 'd')",
         "CHECK constraint failed: amount > 0"},
        {"pay type weekly", "INSERT INTO employees (name, pay_type) VALUES ('F', 'weekly')",
         "CHECK constraint failed: pay_type IN ('daily', 'monthly')"},
        {"salary of an unknown employee",
         "INSERT INTO employee_salary_payments (employee_id, amount, paid_at) VALUES (99, 5, 'd')",
         "FOREIGN KEY constraint failed"},
        {"deduction of an unknown employee",
         "INSERT INTO employee_salary_deductions (employee_id, amount, applied_at) "
         "VALUES (99, 5, 'd')",
         "FOREIGN KEY constraint failed"},
        {"attendance of an unknown employee",
         "INSERT INTO employee_attendance (employee_id, work_date, check_in_at) "
         "VALUES (99, 'd', 't')",
         "FOREIGN KEY constraint failed"},
        {"second drawer row", "INSERT INTO cash_register_settings (id) VALUES (2)",
         "CHECK constraint failed: id = 1"},
        {"second shop profile row", "INSERT INTO store_profile (id) VALUES (2)",
         "CHECK constraint failed: id = 1"},
        {"invoice total 0",
         "INSERT INTO factures (numero, client, date, total, status) "
         "VALUES ('F-1', 'c', 'd', 0, 'payee')",
         "CHECK constraint failed: total > 0"},
        {"invoice status brouillon",
         "INSERT INTO factures (numero, client, date, total, status) "
         "VALUES ('F-2', 'c', 'd', 5, 'brouillon')",
         "CHECK constraint failed: status IN ('payee', 'en_attente', 'annulee')"},
        {"delivery note stock flag 2",
         "INSERT INTO delivery_notes (numero, client, date, total, status, stock_applied) "
         "VALUES ('B-1', 'c', 'd', 5, 'livre', 2)",
         "CHECK constraint failed: stock_applied IN (0, 1)"},
        {"purchase order status payee",
         "INSERT INTO purchase_orders (numero, supplier, date, total, status) "
         "VALUES ('C-1', 's', 'd', 5, 'payee')",
         "CHECK constraint failed: status IN ('brouillon', 'envoye', 'recu', 'annulee')"},
        {"account flag 2",
         "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, is_admin) "
         "VALUES ('x', 'x', 'h', 2)",
         "CHECK constraint failed: is_admin IN (0, 1)"},
        {"second login code admin",
         "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash) "
         "VALUES ('x', 'admin', 'h')",
         "UNIQUE constraint failed: dashboard_accounts.login_code"},
        {"second customer with one phone",
         "INSERT INTO customers (name, phone) VALUES ('a', '0555'), ('b', '0555')",
         "UNIQUE constraint failed: customers.phone"},
        {"second counter of a year",
         "INSERT INTO document_counters (doc_type, year) VALUES ('facture', 2024), "
         "('facture', 2024)",
         "UNIQUE constraint failed: document_counters.doc_type, document_counters.year"},
        {"live number reusing a deleted one",
         "INSERT INTO factures (numero, client, date, total, status) "
         "VALUES ('FAC-2024-001', 'c', 'd', 5, 'payee')",
         nullptr},
        {"second live invoice with one number",
         "INSERT INTO factures (numero, client, date, total, status) "
         "VALUES ('FAC-2024-001', 'c', 'd', 5, 'payee')",
         "UNIQUE constraint failed: factures.numero"},
        {"receipt with every default", "INSERT INTO inventory_receipts DEFAULT VALUES", nullptr},
        {"two blank badge codes",
         "INSERT INTO employees (name, pay_type, badge_code) VALUES ('G', 'daily', ''), "
         "('H', 'daily', '   ')",
         nullptr},
        {"second non-blank badge code",
         "INSERT INTO employees (name, pay_type, badge_code) VALUES ('I', 'daily', 'EMP-0042'), "
         "('J', 'daily', 'EMP-0042')",
         "UNIQUE constraint failed: employees.badge_code"},
        {"NULL repair link of a debt",
         "INSERT INTO debts (debt_type, name, amount, due_date, status, source_repair_id) "
         "VALUES ('t', 'n', 5, 'd', 's', NULL)",
         nullptr},
        {"NULL stock link of a sale",
         "INSERT INTO sales_register (item, quantity, unit_price, total, date, source_id) "
         "VALUES ('x', 1, 1, 1, 'd', NULL)",
         nullptr},
        {"NULL in an added column",
         "INSERT INTO goods (product_name, brand, model, category, status, date, supplier_id) "
         "VALUES ('p', 'b', 'm', 'c', 's', 'd', NULL)",
         "NOT NULL constraint failed: goods.supplier_id"},
    };
    for (const auto& c : cases) {
        auto done = connection.exec(c.sql);
        if (c.error == nullptr) {
            // The streamed message is evaluated only when the expectation fails, so error() is not
            // read from a successful result.
            EXPECT_TRUE(done) << c.what << ": " << done.error().message;
        } else {
            // ASSERT rather than EXPECT, because the next line reads error(), which needs a failed
            // result.
            ASSERT_FALSE(done) << c.what;
            EXPECT_EQ(done.error().message, c.error) << c.what;
        }
    }

    // The one cascading key: payments go with their repair.
    ASSERT_TRUE(
        connection.exec("INSERT INTO repair_payments (repair_id, amount, date) VALUES (1, 5, 'd');"
                        "DELETE FROM repairs WHERE id = 1;"));
    // The payments tried in the cases were refused, so the row inserted just above is the only one
    // that could be counted. Without the cascade, the DELETE itself would have been refused.
    EXPECT_EQ(row_count(connection, "repair_payments"), 0);
}

// Each fixture gets its own directory and has to be loaded before migrated, which would otherwise
// create a new file and test nothing old.
TEST(MigrationSchema, OlderFilesReachTheGoldenSchema) {
    for (const char* fixture : kOlderFixtures) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        load_fixture(dir / "workspace.db", fixture);
        auto connection = migrated(dir / "workspace.db");
        EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 24);
        // Columns added to an existing table go to its end, so their positions can differ from a
        // new file's. Both sides pass through the same reduction, which still compares names,
        // types, defaults, keys and indexes.
        EXPECT_EQ(ignoring_column_order(schema_dump(connection)),
                  ignoring_column_order(golden_schema()));
    }
}

// SQLite matches column names without regard to case, but table_has_column must not: "Price" is
// not "price". An unknown table is a plain false, not an error.
TEST(MigrationSchema, TableHasColumnComparesNamesExactly) {
    TempDir dir;
    auto connection = migrated(dir / "workspace.db");
    struct Case {
        const char* table;
        const char* column;
        bool expected;
    };
    // The last table name contains a quote and a second statement; it has to be treated as one
    // unknown name.
    const Case cases[] = {
        {"repairs", "price", true},
        {"repairs", "Price", false},
        {"repairs", "pric", false},
        {"repairs", "price ", false},
        {"dashboard_accounts", "deleted_at", true},
        {"no_such_table", "id", false},
        {"repairs\"; DROP TABLE repairs; --", "id", false},
    };
    for (const auto& c : cases) {
        auto has = table_has_column(connection, c.table, c.column);
        ASSERT_TRUE(has) << c.table << "." << c.column << ": " << has.error().message;
        EXPECT_EQ(*has, c.expected) << c.table << "." << c.column;
    }
    // Shows that the DROP TABLE inside the last case's name was not executed.
    EXPECT_EQ(row_count(connection, "sqlite_master", "name = 'repairs'"), 1);
}

// ---- the pass run again ----

void run_pass_again(const std::filesystem::path& path) {
    // A plain connection, so that the pass is reached directly and not through the check that lets
    // a finished file go by.
    auto connection = open_plain(path);
    // run_migration_pass works inside a transaction that its caller begins and commits. IMMEDIATE
    // takes the write lock at once instead of at the first write.
    ASSERT_TRUE(connection.exec("BEGIN IMMEDIATE;"));
    auto pass = run_migration_pass(connection);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on to
    // its own comparison.
    ASSERT_TRUE(pass) << pass.error().message;
    ASSERT_TRUE(connection.exec("COMMIT;"));
}

TEST(MigrationPass, SecondPassChangesNothing) {
    // The empty name stands for no fixture, in which case migrated creates the file.
    std::vector<std::string> files = {""};  // a new file
    files.insert(files.end(), std::begin(kOlderFixtures), std::end(kOlderFixtures));
    for (const auto& fixture : files) {
        SCOPED_TRACE(fixture.empty() ? "new file" : fixture);
        TempDir dir;
        const auto path = dir / "workspace.db";
        if (!fixture.empty()) load_fixture(path, fixture);
        std::string first;
        {
            // The inner scope closes this connection before the pass runs again on another one.
            auto connection = migrated(path);
            first = full_dump(connection);
        }
        run_pass_again(path);
        {
            auto connection = open_plain(path);
            // The dump includes sqlite_sequence, so even a row that was inserted again and then
            // removed would show through its used-up id in an AUTOINCREMENT table.
            EXPECT_EQ(full_dump(connection), first);
        }
    }
}

// The presence of idx_receipts_validation_cash is the completion mark. Dropping it leaves
// user_version at 24, so the version number alone must not count as a finished migration.
TEST(MigrationPass, FileWithoutTheCompletionMarkIsMigratedAgain) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    load_fixture(path, "early_shop_before_accessories.sql");
    std::string first;
    {
        auto connection = migrated(path);
        first = full_dump(connection);
        ASSERT_TRUE(connection.exec("DROP INDEX idx_receipts_validation_cash;"));
    }
    auto connection = migrated(path);
    // Equality shows two things: the index came back with the same SQL, and repeating the pass
    // over migrated rows altered none of them.
    EXPECT_EQ(full_dump(connection), first);
}

// A read-only connection makes writes visible as errors: the check succeeds on a finished file and
// fails as soon as a step has something to create.
TEST(MigrationPass, CurrentFilePassesWithTwoReadsAndNoWrite) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    { auto connection = migrated(path); }

    // Read-only: the pass could not even begin its transaction here.
    auto read_only =
        Connection::open("file:" + path.string() + "?mode=ro", kOpenReadWrite | kOpenUri);
    // mode=ro in the URI narrows the read-write flag passed with it; kOpenUri is what makes SQLite
    // read the string as a URI.
    ASSERT_TRUE(read_only) << read_only.error().message;
    auto checked = migrate_workspace_schema(*read_only);
    EXPECT_TRUE(checked) << checked.error().message;

    // Without the mark of a completed pass the same file is migrated, which
    // a read-only connection refuses.
    { ASSERT_TRUE(open_plain(path).exec("DROP INDEX idx_receipts_validation_cash;")); }
    auto read_only_again =
        Connection::open("file:" + path.string() + "?mode=ro", kOpenReadWrite | kOpenUri);
    ASSERT_TRUE(read_only_again);
    auto refused = migrate_workspace_schema(*read_only_again);
    ASSERT_FALSE(refused);
    // The prefix names a creating step, so the check did go on to the pass and the first refused
    // write ended it.
    EXPECT_EQ(refused.error().message, "migrate create: attempt to write a readonly database");
}

// A file whose pass completed before the date indexes of the day figures
// existed: valid as it is, given the indexes when a connection can write.
void drop_day_indexes(const std::filesystem::path& path) {
    auto connection = open_plain(path);
    // DROP INDEX has no IF EXISTS here, so an index that is renamed or no longer created fails at
    // this point. The completion mark is not in the list, as dropping it would cause a full pass
    // instead.
    for (const char* index : {"idx_rp_alive_date", "idx_rp_alive_paid", "idx_debts_alive_created",
                              "idx_factures_alive_date", "idx_proformas_alive_date",
                              "idx_delivery_notes_alive_date", "idx_purchase_orders_alive_date",
                              "idx_repairs_light_refused"}) {
        ASSERT_TRUE(connection.exec(std::string("DROP INDEX ") + index + ";")) << index;
    }
}

// The completion mark stays in place, so these indexes have to come back even though the file
// counts as migrated.
TEST(MigrationPass, CurrentFileWithoutTheDayIndexesGetsThemAndNothingElse) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    load_fixture(path, "early_shop_before_accessories.sql");
    std::string first;
    {
        auto connection = migrated(path);
        first = full_dump(connection);
    }
    drop_day_indexes(path);
    {
        auto connection = open_plain(path);
        // Confirms that the drop took effect; otherwise the final comparison would hold without
        // any index being created again.
        EXPECT_NE(full_dump(connection), first);
        EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 24);
    }
    auto connection = migrated(path);
    // Matching the first dump means that the indexes returned with their original SQL while rows,
    // version and other objects stayed the same.
    EXPECT_EQ(full_dump(connection), first);
}

// Missing day indexes alone must not keep a file from being used: on a connection that cannot
// create them the check still succeeds.
TEST(MigrationPass, CurrentFileWithoutTheDayIndexesIsAcceptedReadOnly) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    { auto connection = migrated(path); }
    drop_day_indexes(path);
    auto read_only =
        Connection::open("file:" + path.string() + "?mode=ro", kOpenReadWrite | kOpenUri);
    ASSERT_TRUE(read_only) << read_only.error().message;
    auto checked = migrate_workspace_schema(*read_only);
    EXPECT_TRUE(checked) << checked.error().message;
    // The check must not leave a transaction open on the caller's connection.
    EXPECT_FALSE(read_only->in_transaction());
    // Still absent, so the success above did not come from the indexes being created.
    EXPECT_EQ(row_count(*read_only, "sqlite_master", "name = 'idx_rp_alive_date'"), 0);
}

// ---- a failing step ----

TEST(MigrationFailure, FailingStepLeavesTheFileAsItWas) {
    struct Case {
        const char* fixture;  // nullptr: an empty file
        const char* planted;
        const char* message;
    };
    // A planted view takes a table's name, so the step that alters, writes or indexes that table
    // fails. A planted trigger stops the write itself, which for the UPDATE triggers needs a
    // fixture row that the step changes. The message is the step's name followed by SQLite's or
    // the trigger's text: "seed default admin" and "planted fault". The last case differs: its
    // trigger ends the whole transaction, and the message comes from the migration.
    const Case cases[] = {
        {"early_shop_before_accessories.sql",
         "CREATE TRIGGER planted BEFORE UPDATE OF status ON repairs "
         "BEGIN SELECT RAISE(ABORT, 'planted fault'); END;",
         "migrate repair statuses: planted fault"},
        {nullptr, "CREATE VIEW factures AS SELECT 1 AS id;",
         "alter factures.client_type: Cannot add a column to a view"},
        {"early_shop_before_accessories.sql",
         "CREATE TRIGGER planted BEFORE INSERT ON dashboard_accounts "
         "BEGIN SELECT RAISE(ABORT, 'planted fault'); END;",
         "seed default admin: planted fault"},
        {nullptr, "CREATE VIEW cash_register_settings AS SELECT 1 AS id;",
         "migrate cash_register_settings: cannot modify cash_register_settings because it is a "
         "view"},
        {"early_shop_before_accessories.sql",
         "CREATE TRIGGER planted BEFORE UPDATE ON employees "
         "BEGIN SELECT RAISE(ABORT, 'planted fault'); END;",
         "backfill employees.badge_code: planted fault"},
        {nullptr, "CREATE VIEW suppliers AS SELECT 1 AS name;",
         "ensure suppliers table: views may not be indexed"},
        {"early_shop_before_accessories.sql",
         "CREATE TABLE document_counters (doc_type TEXT NOT NULL, year INTEGER NOT NULL, "
         "last_seq INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (doc_type, year));"
         "CREATE TRIGGER planted BEFORE INSERT ON document_counters "
         "BEGIN SELECT RAISE(ABORT, 'planted fault'); END;",
         "seed facture counter: planted fault"},
        {"early_shop_before_accessories.sql",
         "CREATE TRIGGER planted BEFORE UPDATE OF numero ON factures "
         "BEGIN SELECT RAISE(ABORT, 'planted fault'); END;",
         "dedup factures numero: planted fault"},
        {"early_shop_before_accessories.sql",
         "CREATE TRIGGER planted BEFORE UPDATE OF price ON repairs "
         "BEGIN SELECT RAISE(ABORT, 'planted fault'); END;",
         "repair price: planted fault"},
        // A failure that the step passes over but that takes the whole
        // transaction with it: the steps after it must not commit one by one.
        {"early_shop_before_accessories.sql",
         "CREATE TABLE audit_log (id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, "
         "actor TEXT NOT NULL DEFAULT '', action TEXT NOT NULL, entity TEXT NOT NULL, "
         "entity_id INTEGER NOT NULL DEFAULT 0, details TEXT NOT NULL DEFAULT '');"
         "CREATE TRIGGER planted BEFORE INSERT ON audit_log "
         "BEGIN SELECT RAISE(ROLLBACK, 'planted rollback'); END;",
         "migration step 61: transaction abandoned by the database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        const auto path = dir / "workspace.db";
        if (c.fixture != nullptr) load_fixture(path, c.fixture);
        // After the fixture, because triggers can only be created on tables that exist.
        run_script(path, c.planted);
        // The switch to WAL rewrites the header, so it has to happen before the bytes are
        // recorded, or opening the file would look like a change.
        set_wal(path);
        // Read while no connection is open: the last one to close moves the WAL content into the
        // main file.
        const std::string bytes_before = read_file(path);
        std::string dump_before;
        {
            auto connection = open_plain(path);
            dump_before = full_dump(connection);
        }

        // Called directly, since migrated would turn the expected failure into an exception.
        auto opened = create_workspace_database(path);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message, c.message);

        // Comparing inside EXPECT_TRUE keeps the binary content out of the failure output.
        EXPECT_TRUE(read_file(path) == bytes_before) << "the file's bytes changed";
        auto connection = open_plain(path);
        // The bytes cover the main file only; the dump would also show changes still sitting in
        // the WAL file.
        EXPECT_EQ(full_dump(connection), dump_before);
    }
}

// ---- a newer file ----

TEST(MigrationRefusal, NewerFileIsRefusedAndLeftUntouched) {
    // The text contains both version numbers, so raising the program's schema version means
    // changing it together with the user_version set below.
    const std::string refusal =
        "Base de données créée par une version plus récente de Tolvane (schéma v25 > v24). "
        "Mettez à jour l'application pour ouvrir cette base — ouverture refusée pour éviter "
        "toute perte de données.";
    TempDir dir;
    const auto path = dir / "workspace.db";
    // The file holds none of the program's tables, so the refusal can rest only on the version
    // number.
    run_script(path,
               "CREATE TABLE future (x); INSERT INTO future VALUES (1); PRAGMA user_version = 25;");

    // On a plain connection, in the file's own journal mode.
    {
        // Recorded before the connection opens, so the comparison covers opening as well as
        // checking.
        const std::string before = read_file(path);
        auto connection = open_plain(path);
        auto checked = migrate_workspace_schema(connection);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, refusal);
        EXPECT_TRUE(read_file(path) == before);
    }
    // Through the opener, on a file already in WAL mode.
    set_wal(path);
    // Read again, because set_wal has changed the header since the first comparison.
    const std::string before = read_file(path);
    auto opened = create_workspace_database(path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, refusal);
    EXPECT_TRUE(read_file(path) == before);
    auto connection = open_plain(path);
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 25);
    // One catalog entry, the table future: no table or index was added before the refusal.
    EXPECT_EQ(row_count(connection, "sqlite_master"), 1);
}

// ---- connections migrating at once ----

TEST(MigrationConcurrency, SecondConnectionWaitsThenFindsNothingToDo) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    load_fixture(path, "early_shop_before_accessories.sql");
    // In WAL mode a reader is not blocked by a writer, so the second connection can open and read
    // the file while the first holds the write lock.
    set_wal(path);

    auto first = open_plain(path);
    // Holds the write lock from here until the COMMIT below, so the finished pass stays invisible
    // to the second connection in the meantime.
    ASSERT_TRUE(first.exec("PRAGMA busy_timeout = 5000; BEGIN IMMEDIATE;"));
    auto pass = run_migration_pass(first);
    ASSERT_TRUE(pass) << pass.error().message;

    // Created after the first pass, so that pass's warnings are not captured and any text found
    // must come from the second connection.
    tolvane::testing::LogCapture logs("app_lib::db");
    auto started = std::chrono::steady_clock::now();
    // The lambda refers to locals by reference. The future's destructor waits for the task, so
    // they outlive it even if an ASSERT returns early.
    auto second = std::async(std::launch::async, [&] {
        auto opened = create_workspace_database(path);
        return std::pair{opened ? std::string() : opened.error().message,
                         std::chrono::steady_clock::now() - started};
    });
    // A timeout means that the opener is still waiting. Its own lock wait therefore has to be
    // longer than these 400 ms, or it would return early with an error.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout)
        << "the second connection did not wait for the first";
    ASSERT_TRUE(first.exec("COMMIT;"));

    auto [failure, waited] = second.get();
    EXPECT_EQ(failure, "");
    // The clock was started before the 400 ms wait began, so a task still running at its end must
    // report at least that much.
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    // Nothing left to do: no step ran again (it would have warned again
    // about the amounts it cannot read).
    EXPECT_EQ(logs.text(), "");

    EXPECT_EQ(query_int(first, "PRAGMA user_version"), 24);
    EXPECT_EQ(row_count(first, "dashboard_accounts"), 1);
    // The amounts left by a single pass: two audit entries and, below, one -D9 suffix on the
    // invoice with id 9.
    EXPECT_EQ(row_count(first, "audit_log"), 2);
    EXPECT_EQ(query_rows(first, "SELECT numero FROM factures WHERE id = 9"),
              std::vector<std::string>{"t:'FAC-2024-005-D9'"});
}

// Here no connection is given a head start: four openers compete for the same unmigrated file, and
// each must succeed whichever gets the lock first.
TEST(MigrationConcurrency, ConnectionsOpeningTogetherMigrateOnce) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    load_fixture(path, "early_shop_before_accessories.sql");
    set_wal(path);

    std::vector<std::future<std::string>> openers;
    for (int i = 0; i < 4; ++i) {
        // The task returns the error text instead of asserting, so the results are judged on the
        // test's own thread.
        openers.push_back(std::async(std::launch::async, [&] {
            auto opened = create_workspace_database(path);
            return opened ? std::string() : opened.error().message;
        }));
    }
    for (auto& opener : openers) EXPECT_EQ(opener.get(), "");

    auto connection = open_plain(path);
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 24);
    EXPECT_EQ(row_count(connection, "dashboard_accounts"), 1);
    // The same counts as after one uncontested pass; seeding or repairing twice would raise them.
    EXPECT_EQ(row_count(connection, "audit_log"), 2);
}

TEST(MigrationConcurrency, WaitRunningOutFailsAndWritesNothing) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    load_fixture(path, "early_shop_before_accessories.sql");
    set_wal(path);

    // Takes the write lock without changing anything, so what is found afterwards can only be the
    // work of the other connection.
    auto holder = open_plain(path);
    ASSERT_TRUE(holder.exec("BEGIN IMMEDIATE;"));
    auto migrating = open_plain(path);
    // Calls the check on a plain connection so that this short wait of 100 ms applies and runs out
    // while the lock is still held.
    ASSERT_TRUE(migrating.exec("PRAGMA busy_timeout = 100;"));
    auto checked = migrate_workspace_schema(migrating);
    ASSERT_FALSE(checked);
    // The prefix shows that the failure came while starting the transaction, before any step ran.
    EXPECT_EQ(checked.error().message, "begin migration: database is locked");
    ASSERT_TRUE(holder.exec("ROLLBACK;"));
    // The fixture's version is still 0, so nothing of the migration reached the file.
    EXPECT_EQ(query_int(migrating, "PRAGMA user_version"), 0);
    // The failed start must not leave the connection inside a transaction, or its next BEGIN would
    // fail.
    EXPECT_FALSE(migrating.in_transaction());
}

}  // namespace
}  // namespace tolvane::db
