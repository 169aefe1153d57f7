// The data that the migration pass rewrites, fills and seeds in older files,
// and the bcrypt helpers behind the seeded administrator.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/pin_hash.h"
#include "db/connection.h"
#include "db/migration.h"
#include "migration_support.h"
#include "support/pin_cost.h"
#include "support/temp_dir.h"

namespace tolvane::db {
namespace {

using tolvane::testing::has_warning;
using tolvane::testing::load_fixture;
using tolvane::testing::LogCapture;
using tolvane::testing::migrated;
using tolvane::testing::open_plain;
using tolvane::testing::query_int;
using tolvane::testing::query_rows;
using tolvane::testing::row_count;
using tolvane::testing::run_script;
using tolvane::testing::TempDir;
using Rows = std::vector<std::string>;

// Runs the whole pass again over a migrated file, as after an update whose
// pass did not complete.
Connection migrated_again(const std::filesystem::path& path) {
    // A migrated file lacking this index is taken as one whose pass stopped midway, so the next
    // open goes through every step again. IF EXISTS lets the script run on a file that has already
    // lost the index.
    run_script(path, "DROP INDEX IF EXISTS idx_receipts_validation_cash;");
    return migrated(path);
}

// ---- the early shop: one migration shared by its tests ----

class EarlyShopMigrated : public ::testing::Test {
  protected:
    // Runs once for the whole suite, as its tests only read the migrated file. The capture must
    // stand before migrated() runs, or the warnings of the pass would be lost; they are copied
    // into warnings_ before the capture is dropped, so that later tests log without it.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        load_fixture(*dir_ / "workspace.db", "early_shop_before_accessories.sql");
        logs_ = std::make_unique<LogCapture>("app_lib::db");
        connection_ = std::make_unique<Connection>(migrated(*dir_ / "workspace.db"));
        warnings_ = tolvane::testing::warnings_in(*logs_);
        logs_.reset();
    }
    // The connection goes first: it must let go of the database file before the directory that
    // holds it is released.
    static void TearDownTestSuite() {
        connection_.reset();
        dir_.reset();
    }
    static Connection& db() { return *connection_; }

    // googletest builds a new fixture object for each test, so what the tests share has to be
    // static. The pointers stay null until SetUpTestSuite fills them, which leaves the time of the
    // migration to the suite and not to program start.
    static inline std::unique_ptr<TempDir> dir_;
    static inline std::unique_ptr<LogCapture> logs_;
    static inline std::unique_ptr<Connection> connection_;
    static inline std::vector<std::string> warnings_;
};

// query_rows gives one string per row, its columns joined by " | " and each led by its stored
// type: i for integer, r for real, t for text. A value stored with the wrong type therefore fails
// the comparison even when it reads the same.
TEST_F(EarlyShopMigrated, OldRepairStatusWordsAreRewritten) {
    EXPECT_EQ(query_rows(db(), "SELECT id, status FROM repairs ORDER BY id"),
              (Rows{"i:1 | t:'قيد الانتظار'", "i:2 | t:'تم الإصلاح'", "i:3 | t:'تم الإصلاح'",
                    "i:4 | t:'قيد الانتظار'", "i:5 | t:'تم الإصلاح'"}));
}

TEST_F(EarlyShopMigrated, CustomerRegisterIsFilledFromRepairs) {
    // Trimmed pairs; a blank phone gives no row; a phone already known keeps
    // its register name.
    EXPECT_EQ(query_rows(db(), "SELECT name, phone FROM customers ORDER BY phone"),
              (Rows{"t:'Amine' | t:'0555112233'", "t:'Sara B.' | t:'0666000000'",
                    "t:'Nadia' | t:'0777000000'", "t:'Yacine' | t:'0799000000'"}));
}

// A date without a time becomes midnight plus the row id as microseconds: payment 4217 of
// 2024-05-03 gets 00:00:00.004217. Rows of one day so get distinct moments that sort in id order.
// Payment 4218 shows a moment with a real time of day, which is not replaced by midnight.
TEST_F(EarlyShopMigrated, RecordingMomentsAreFilledFromDates) {
    EXPECT_EQ(query_rows(db(), "SELECT id, recorded_at FROM repair_payments ORDER BY id"),
              (Rows{"i:4217 | t:'2024-05-03T00:00:00.004217'",
                    "i:4218 | t:'2024-05-04 14:30:00.123456'"}));
    EXPECT_EQ(query_rows(db(), "SELECT recorded_at FROM sales_register"),
              (Rows{"t:'2024-05-03T00:00:00.000001'"}));
    EXPECT_EQ(query_rows(db(), "SELECT recorded_at FROM manual_cash"),
              (Rows{"t:'2024-05-01T12:00:00'"}));
}

TEST_F(EarlyShopMigrated, GoodsCategoryAliasesAreRewritten) {
    EXPECT_EQ(query_rows(db(), "SELECT category FROM goods ORDER BY id"),
              (Rows{"t:'هاتف'", "t:'لابتوب'", "t:'لابتوب'", "t:'كرت شاشة'", "t:'هاتف'"}));
}

TEST_F(EarlyShopMigrated, DebtCreationDatesComeFromTheDueDateOrToday) {
    auto rows = query_rows(db(), "SELECT id, created_at FROM debts ORDER BY id");
    // Stops the test here when a row is missing, since the next lines index rows[0] and rows[1]
    // directly.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "i:1 | t:'2024-06-30'");
    // This debt gets the day of the run, so only the shape of the date can be compared.
    EXPECT_TRUE(std::regex_match(rows[1], std::regex(R"(i:2 \| t:'\d{4}-\d{2}-\d{2}')")))
        << rows[1];
    // The repair-debt job is marked for the workspace snapshot.
    EXPECT_EQ(query_rows(db(), "SELECT key, value FROM app_meta"),
              (Rows{"t:'repair_debt_backfill_v1' | t:'pending'"}));
}

TEST_F(EarlyShopMigrated, CountersAreSeededAndLiveNumbersMadeUnique) {
    EXPECT_EQ(query_rows(db(),
                         "SELECT doc_type, year, last_seq FROM document_counters "
                         "ORDER BY doc_type, year"),
              (Rows{"t:'facture' | i:2024 | i:12", "t:'facture' | i:2025 | i:3"}));
    // Invoices 3 and 9 share a number. The lower id keeps it and the other gets "-D" and its own
    // id, which cannot clash with another row's suffix and uses up no sequence number.
    EXPECT_EQ(query_rows(db(), "SELECT id, numero FROM factures WHERE id IN (3, 9) ORDER BY id"),
              (Rows{"i:3 | t:'FAC-2024-005'", "i:9 | t:'FAC-2024-005-D9'"}));
}

// The first choice is the id modulo 10000 in four digits, then the next free number upwards. For
// 10001 that is 0001, held by employee 1, then 0002, held by employee 2, then 0003. For 10002 both
// 0002 and the newly given 0003 are taken, which leaves 0004.
TEST_F(EarlyShopMigrated, GeneratedBadgeCodesSkipTakenOnes) {
    EXPECT_EQ(query_rows(db(), "SELECT id, badge_code FROM employees ORDER BY id"),
              (Rows{"i:1 | t:'EMP-0001'", "i:2 | t:'EMP-0002'", "i:10001 | t:'EMP-0003'",
                    "i:10002 | t:'EMP-0004'"}));
    EXPECT_NE(std::find(warnings_.begin(), warnings_.end(),
                        "employees.badge_code de la fiche 10001 : EMP-0001 déjà pris, EMP-0003 "
                        "attribué"),
              warnings_.end());
}

// A letter O becomes a zero only where the text, once trimmed, is otherwise plain digits: " 15OO "
// gives 1500 and "  2oo  " gives 200. "1.5OO" and "1 5OO" hold a point or an inner blank, so the
// amount meant is uncertain and the text stays as typed.
TEST_F(EarlyShopMigrated, AmountsTypedWithLetterOAreRepairedAndAudited) {
    EXPECT_EQ(query_rows(db(), "SELECT id, price, deposit FROM repairs ORDER BY id"),
              (Rows{"i:1 | t:'1500' | t:''", "i:2 | t:'200' | t:''", "i:3 | t:'1.5OO' | t:''",
                    "i:4 | t:'1 5OO' | t:''", "i:5 | t:'3000' | t:''"}));
    // Two rows only: an amount left as it was changes nothing and so leaves a warning but no audit
    // entry. The details quote the old text with its blanks, which keeps the original value
    // recoverable.
    auto audit = query_rows(db(),
                            "SELECT actor, action, entity, entity_id, details FROM audit_log "
                            "ORDER BY id");
    EXPECT_EQ(audit, (Rows{"t:'migration-v22' | t:'repair' | t:'repair' | i:1 | t:'price: « 15OO » "
                           "-> « 1500 »'",
                           "t:'migration-v22' | t:'repair' | t:'repair' | i:2 | t:'price: «  2oo  "
                           "» -> « 200 »'"}));
    // The moment of the audit depends on the run, so its shape is checked: an ISO date and time,
    // an optional fraction and a numeric UTC offset.
    for (const auto& at : query_rows(db(), "SELECT at FROM audit_log")) {
        EXPECT_TRUE(std::regex_match(
            at, std::regex(R"(t:'\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?[+-]\d{2}:\d{2}')")))
            << at;
    }
    const Rows expected_warnings = {
        "repairs.price de la fiche 1 corrigé : « 15OO » -> « 1500 »",
        "repairs.price de la fiche 2 corrigé : «  2oo  » -> « 200 »",
        "repairs.price de la fiche 3 = « 1.5OO » : montant non numérique, laissé en l'état "
        "(correction manuelle requise)",
        "repairs.price de la fiche 4 = « 1 5OO » : montant non numérique, laissé en l'état "
        "(correction manuelle requise)",
    };
    // Each warning is searched for by itself, since warnings_ also holds those of other steps,
    // such as the badge codes.
    for (const auto& warning : expected_warnings) {
        EXPECT_NE(std::find(warnings_.begin(), warnings_.end(), warning), warnings_.end())
            << warning;
    }
}

// The seeding depends on the table having no row at all; a file that holds just a deleted account
// gets no administrator, as DeletedAccountKeepsTheTableWithoutAdministrator shows.
TEST_F(EarlyShopMigrated, EmptyAccountTableGetsTheAdministrator) {
    EXPECT_EQ(query_rows(db(),
                         "SELECT display_name, login_code, is_admin, active "
                         "FROM dashboard_accounts"),
              (Rows{"t:'Administrateur' | t:'admin' | i:1 | i:1"}));
}

// ---- the cash drawer ----

TEST(MigrationFixes, OpenDrawerOlderThanItsSnapshotGetsOne) {
    TempDir dir;
    load_fixture(dir / "workspace.db", "drawer_open_before_session_snapshot.sql");
    auto connection = migrated(dir / "workspace.db");
    // Net of every movement: payments 800 + sales 1250 + cash in 2000 - cash
    // out 700, on top of the opening balance of 5000.
    EXPECT_EQ(query_rows(connection,
                         "SELECT session_opening_physical_dzd, session_opening_net_dzd "
                         "FROM cash_register_settings"),
              (Rows{"r:8350 | r:3350"}));
}

TEST(MigrationFixes, DrawerSnapshotIsFilledOnlyForAnOpenSessionWithoutOne) {
    // `drawer` is the text of a SET clause, put into an UPDATE below, and `expected` is the row as
    // query_rows writes it: physical amount, then net amount.
    struct Case {
        const char* what;
        const char* drawer;
        const char* expected;
    };
    // A snapshot is computed only when the drawer is open, has a start moment that is not blank
    // and has no snapshot yet. The stored 4100 and 100 differ on purpose from the 1575 and 575
    // that the movements would give, so overwriting them would show.
    const Case cases[] = {
        {"closed drawer", "is_session_open = 0, session_opened_at = '2024-06-01T08:00:00+01:00'",
         "r:0 | r:0"},
        {"open without a start moment", "is_session_open = 1, session_opened_at = '  '",
         "r:0 | r:0"},
        {"open with a snapshot",
         "is_session_open = 1, session_opened_at = '2024-06-01T08:00:00+01:00', "
         "session_opening_physical_dzd = 4100, session_opening_net_dzd = 100",
         "r:4100 | r:100"},
        {"open without a snapshot", "is_session_open = 1, session_opened_at = '2024-06-01'",
         "r:1575 | r:575"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, or the movements inserted by one case would add to the
        // sums of the next.
        TempDir dir;
        const auto path = dir / "workspace.db";
        {
            // The inner block closes this connection before the second pass opens the same file.
            auto connection = migrated(path);
            // Only two of these rows count: 600 in less 25 out gives a net of 575, and with the
            // opening balance of 1000 a physical amount of 1575. The deleted entry of 900 and the
            // credit sale of 300, which brought no cash, must stay out of both.
            ASSERT_TRUE(connection.exec(
                "INSERT INTO manual_cash (entry_type, label, amount, date) VALUES "
                "('دخول', 'a', 600, 'd'), ('خروج', 'b', 25, 'd'), "
                "('دخول', 'deleted', 900, 'd');"
                "UPDATE manual_cash SET deleted_at = '2024-06-01T09:00:00+01:00' "
                "WHERE label = 'deleted';"
                "INSERT INTO sales_register (item, quantity, unit_price, total, date, is_credit) "
                "VALUES ('credit', 1, 300, 300, 'd', 1);"
                "UPDATE cash_register_settings SET opening_balance_dzd = 1000;"));
            ASSERT_TRUE(
                connection.exec(std::string("UPDATE cash_register_settings SET ") + c.drawer));
        }
        auto connection = migrated_again(path);
        EXPECT_EQ(query_rows(connection,
                             "SELECT session_opening_physical_dzd, "
                             "session_opening_net_dzd FROM cash_register_settings"),
                  Rows{c.expected});
    }
}

// ---- documents ----

class DocumentsMigrated : public ::testing::Test {
  protected:
    // Unlike the early shop, each test here loads and migrates a file of its own.
    void SetUp() override {
        load_fixture(dir_ / "workspace.db", "documents_with_duplicate_and_deleted_numbers.sql");
        connection_ = std::make_unique<Connection>(migrated(dir_ / "workspace.db"));
    }
    Connection& db() { return *connection_; }
    // Declared before connection_ because members are destroyed in reverse order: the database is
    // closed before its directory goes.
    TempDir dir_;
    std::unique_ptr<Connection> connection_;
};

// A counter ends as the larger of its stored value and the highest number found in the documents
// of that type and year. Deleted documents count too, so that a number once given out is not given
// to a new document.
TEST_F(DocumentsMigrated, CountersCoverDeletedDocumentsAndNeverGoDown) {
    EXPECT_EQ(query_rows(db(),
                         "SELECT doc_type, year, last_seq FROM document_counters "
                         "ORDER BY doc_type, year"),
              (Rows{
                  "t:'delivery_note' | i:2024 | i:2",
                  "t:'facture' | i:2023 | i:41",  // known before, no document: kept
                  "t:'facture' | i:2024 | i:30",  // FAC-2024-030 was deleted
                  "t:'facture' | i:2026 | i:2",   // only a deleted invoice that year
                  "t:'inventory_receipt' | i:2024 | i:9",
                  "t:'proforma' | i:2024 | i:25",  // above the stored 20
                  "t:'proforma' | i:2025 | i:4",
                  "t:'purchase_order' | i:2024 | i:3",
              }));
}

// Invoices 3, 9 and 11 all carry FAC-2024-005. The first live one, 3, keeps it and 9 is renamed;
// 11 comes later too but keeps the number, since a deleted document does not compete for it.
TEST_F(DocumentsMigrated, OnlyLaterLiveDuplicatesAreRenumbered) {
    EXPECT_EQ(query_rows(db(), "SELECT id, numero FROM factures ORDER BY id"),
              (Rows{"i:1 | t:'FAC-2024-007'", "i:2 | t:'FAC-2024-012'", "i:3 | t:'FAC-2024-005'",
                    "i:9 | t:'FAC-2024-005-D9'", "i:10 | t:'FAC-2024-030'",
                    "i:11 | t:'FAC-2024-005'", "i:12 | t:'FAC-2026-002'"}));
}

// A supplier_id of 0 means no link: receipts 2 and 3 stay in the result with it, so a name that
// finds no live supplier neither drops the receipt nor stops the pass.
TEST_F(DocumentsMigrated, ReceiptsAreLinkedToTheLiveSupplierTheyName) {
    EXPECT_EQ(query_rows(db(), "SELECT id, supplier_id FROM inventory_receipts ORDER BY id"),
              (Rows{"i:1 | i:2", "i:2 | i:0", "i:3 | i:0", "i:4 | i:3"}));
}

TEST_F(DocumentsMigrated, DeletedAccountKeepsTheTableWithoutAdministrator) {
    EXPECT_EQ(query_rows(db(), "SELECT id, login_code FROM dashboard_accounts"),
              (Rows{"i:1 | t:'ancien-supprime-20240101100000'"}));
    // The early shop ends with 'pending' under this key and this file with 'done', so the pass
    // does not mark the job as pending in every file it migrates.
    EXPECT_EQ(query_rows(db(), "SELECT value FROM app_meta WHERE key = 'repair_debt_backfill_v1'"),
              (Rows{"t:'done'"}));
}

// ---- goods category aliases touch live goods only ----

TEST(MigrationFixes, DeletedGoodsKeepTheirCategory) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    {
        auto connection = migrated(path);
        // The two rows differ only in deleted_at, where an empty text means live, so a difference
        // in the result can come from nothing else. They are inserted after the first pass, and so
        // meet the alias step only in the second one.
        ASSERT_TRUE(connection.exec(
            "INSERT INTO goods (id, product_name, brand, model, category, status, date, "
            "deleted_at) VALUES "
            "(1, 'a', 'b', 'c', 'هواتف', 's', 'd', ''), "
            "(2, 'a', 'b', 'c', 'هواتف', 's', 'd', '2024-01-01T00:00:00+01:00');"));
    }
    auto connection = migrated_again(path);
    EXPECT_EQ(query_rows(connection, "SELECT id, category FROM goods ORDER BY id"),
              (Rows{"i:1 | t:'هاتف'", "i:2 | t:'هواتف'"}));
}

// ---- badge codes ----

TEST(MigrationFixes, BadgeCodesOfAFileWithoutTheUniqueIndex) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    // The table is made by hand before the first migration: with the unique index in place, the
    // second X-1 could not be inserted.
    run_script(path, R"sql(
CREATE TABLE employees (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT NOT NULL DEFAULT '',
    pay_type TEXT NOT NULL CHECK (pay_type IN ('daily', 'monthly')),
    base_salary REAL NOT NULL DEFAULT 0,
    bonus_per_repair REAL NOT NULL DEFAULT 0,
    badge_code TEXT NOT NULL DEFAULT ''
);
INSERT INTO employees (id, name, pay_type, badge_code) VALUES
    (3, 'holds the code of 5', 'daily', 'EMP-0005'),
    (4, 'holds the code of 6, spelt loosely', 'daily', ' emp-0006 '),
    (5, 'blank', 'daily', ''),
    (6, 'hand-made code', 'daily', 'X-1'),
    (7, 'the same hand-made code', 'daily', 'X-1'),
    (8, 'blanks only', 'daily', '   ');
)sql");
    // Has to be created before migrated() runs, since the warnings checked below are logged during
    // the pass.
    LogCapture logs("app_lib::db");
    auto connection = migrated(path);
    // Codes are compared trimmed and without regard to case, so " emp-0006 " holds 0006 though its
    // text is kept. Employee 5 finds 0005 and 0006 taken and gets 0007. Employee 7 loses the
    // repeated X-1, finds 0007 just given and gets 0008, which pushes employee 8 on to 0009. The
    // first holder, 6, keeps X-1.
    EXPECT_EQ(query_rows(connection, "SELECT id, badge_code FROM employees ORDER BY id"),
              (Rows{"i:3 | t:'EMP-0005'", "i:4 | t:' emp-0006 '", "i:5 | t:'EMP-0007'",
                    "i:6 | t:'X-1'", "i:7 | t:'EMP-0008'", "i:8 | t:'EMP-0009'"}));
    EXPECT_TRUE(has_warning(
        logs, "employees.badge_code de la fiche 5 : EMP-0005 déjà pris, EMP-0007 attribué"));
    EXPECT_TRUE(has_warning(logs,
                            "employees.badge_code de la fiche 7 : code déjà porté par une autre "
                            "fiche, remplacé par EMP-0008"));
    // SQLite refuses to build a unique index over repeated values, so its presence also shows that
    // the duplicates were replaced before it was created.
    EXPECT_EQ(row_count(connection, "sqlite_master", "name = 'idx_employees_badge_code'"), 1);
}

TEST(MigrationFixes, BlankBadgeCodesOfAMigratedFileGetFreeCodes) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    {
        auto connection = migrated(path);
        // Four blank codes go into a file that already has the unique index, so that index must
        // leave blank codes out.
        ASSERT_TRUE(connection.exec(
            "INSERT INTO employees (id, name, pay_type, badge_code) VALUES "
            "(1, 'a', 'daily', ''), (2, 'b', 'daily', 'EMP-0002'), (10001, 'c', 'daily', ''), "
            "(9999, 'd', 'daily', ''), (19999, 'e', 'daily', '');"));
    }
    auto connection = migrated_again(path);
    // The search wraps after 9999: employee 19999 also starts at 9999, which employee 9999 holds,
    // and goes on to 0000. Employee 10001 passes over 0001 and 0002 and stops at 0003.
    EXPECT_EQ(query_rows(connection, "SELECT id, badge_code FROM employees ORDER BY id"),
              (Rows{"i:1 | t:'EMP-0001'", "i:2 | t:'EMP-0002'", "i:9999 | t:'EMP-9999'",
                    "i:10001 | t:'EMP-0003'", "i:19999 | t:'EMP-0000'"}));
}

// ---- type normalisation ----

TEST(MigrationFixes, OnlyWellFormedNumberTextsBecomeNumbers) {
    TempDir dir;
    const auto path = dir / "workspace.db";
    // Price and quantity columns without a declared type keep the texts an
    // old version wrote into them.
    run_script(path, R"sql(
CREATE TABLE goods (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    product_name TEXT NOT NULL,
    brand TEXT NOT NULL,
    model TEXT NOT NULL,
    category TEXT NOT NULL,
    quantity NOT NULL DEFAULT 0,
    buy_price NOT NULL DEFAULT 0,
    sell_price REAL NOT NULL DEFAULT 0,
    barcode TEXT NOT NULL DEFAULT '',
    imei TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL,
    color TEXT NOT NULL DEFAULT '',
    ram TEXT NOT NULL DEFAULT '',
    storage TEXT NOT NULL DEFAULT '',
    cpu TEXT NOT NULL DEFAULT '',
    gpu TEXT NOT NULL DEFAULT '',
    battery_health TEXT NOT NULL DEFAULT '',
    date TEXT NOT NULL
);
)sql");
    struct Case {
        const char* buy_price;
        const char* quantity;
        const char* expected;  // buy_price | quantity after the pass
    };
    // Outer blanks, a sign, a bare leading point and an exponent are accepted. For the integer
    // column the value must also be whole: "3.0" and "1e2" pass, "2.5" would lose its fraction and
    // a number of twenty digits does not fit 64 bits. Inner blanks, a decimal comma, hexadecimal,
    // "inf" and the empty text stay as they are.
    const Case cases[] = {
        {"1500", "3", "r:1500 | i:3"},
        {" 2.5e3 ", "3.0", "r:2500 | i:3"},
        {"-12.75", "+7", "r:-12.75 | i:7"},
        {".5", "1e2", "r:0.5 | i:100"},
        {"1 500", "2.5", "t:'1 500' | t:'2.5'"},
        {"12,5", "99999999999999999999", "t:'12,5' | t:'99999999999999999999'"},
        {"abc", "", "t:'abc' | t:''"},
        {"0x1A", "inf", "t:'0x1A' | t:'inf'"},
    };
    Rows expected;
    {
        // The rows must be in place before the first pass, while the two columns still have no
        // type.
        auto connection = open_plain(path);
        for (const auto& c : cases) {
            auto stmt = connection.prepare(
                "INSERT INTO goods (product_name, brand, model, category, status, date, buy_price, "
                "quantity) VALUES ('p', 'b', 'm', 'c', 's', 'd', ?1, ?2)");
            ASSERT_TRUE(stmt);
            // Bound as text, and a column without a declared type converts nothing, so even "1500"
            // is stored as a text for the pass to deal with.
            const SqlValue params[] = {std::string_view(c.buy_price), std::string_view(c.quantity)};
            ASSERT_TRUE(stmt->bind_all(params));
            ASSERT_TRUE(stmt->execute());
            expected.push_back(c.expected);
        }
        // A text that a REAL column could not take as a number.
        ASSERT_TRUE(connection.exec("UPDATE goods SET sell_price = '1 250' WHERE id = 1;"));
    }
    LogCapture logs("app_lib::db");
    auto connection = migrated(path);
    EXPECT_EQ(query_rows(connection, "SELECT buy_price, quantity FROM goods ORDER BY id"),
              expected);
    EXPECT_EQ(query_rows(connection, "SELECT sell_price FROM goods WHERE id = 1"),
              (Rows{"t:'1 250'"}));
    EXPECT_TRUE(has_warning(logs,
                            "normalize goods.buy_price de la ligne 5 = « 1 500 » : nombre mal "
                            "formé, laissé en l'état (correction manuelle requise)"));
    EXPECT_TRUE(has_warning(logs,
                            "normalize goods.quantity de la ligne 5 = « 2.5 » : nombre mal "
                            "formé, laissé en l'état (correction manuelle requise)"));
    EXPECT_TRUE(has_warning(logs,
                            "normalize goods.sell_price de la ligne 1 = « 1 250 » : nombre mal "
                            "formé, laissé en l'état (correction manuelle requise)"));
    // Checks are back on after the pass.
    auto refused = connection.exec(
        "INSERT INTO manual_cash (entry_type, label, amount, date) VALUES ('x', 'y', 0, 'd')");
    // The entry type 'x' is outside the values the table allows, so the insert succeeds only if
    // constraint checks were left off.
    EXPECT_FALSE(refused);
}

// ---- PIN hashes ----

TEST(PinHash, HashesVerifyOnlyTheirOwnPin) {
    // Cost 4 is the lowest bcrypt has. Each step up doubles the work, so tests that do not look at
    // the cost use it to stay quick.
    auto hash = pin_hash::hash_pin("4821", 4);
    ASSERT_TRUE(hash) << hash.error().message;
    // A bcrypt text has 60 characters: seven for the version and cost, then 22 of salt and 31 of
    // digest, the 53 matched here.
    EXPECT_TRUE(std::regex_match(*hash, std::regex(R"(\$2b\$04\$[./A-Za-z0-9]{53})"))) << *hash;

    struct Case {
        const char* pin;
        bool matches;
    };
    // The trailing blank shows that a PIN is compared exactly as given, without trimming. An empty
    // PIN is an ordinary mismatch and not an error.
    const Case cases[] = {{"4821", true}, {"4822", false}, {"4821 ", false}, {"", false}};
    for (const auto& c : cases) {
        auto verified = pin_hash::verify_pin(c.pin, *hash);
        // The result has two levels: an error when no comparison could be made, and otherwise the
        // answer itself. The assertion keeps a failed call from passing for a mismatch.
        ASSERT_TRUE(verified) << verified.error().message;
        EXPECT_EQ(*verified, c.matches) << "'" << c.pin << "'";
    }

    auto again = pin_hash::hash_pin("4821", 4);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *hash) << "every hash has its own salt";
}

TEST(PinHash, DefaultCostIsTwelve) {
    auto hash = pin_hash::hash_pin("0000");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->substr(0, 7), "$2b$12$");
}

TEST(PinHash, StoredCostTakesOnlyACostThatBcryptHas) {
    tolvane::testing::ScopedPinCost cost(5);
    EXPECT_EQ(pin_hash::stored_cost(), 5);
    // 3 and 32 lie just outside bcrypt's range of 4 to 31. The setter ignores them, so the cost of
    // 5 set above must still stand.
    pin_hash::set_stored_cost_for_tests(3);
    pin_hash::set_stored_cost_for_tests(32);
    EXPECT_EQ(pin_hash::stored_cost(), 5);
    // The cost is always written with two digits, hence 05.
    EXPECT_EQ(tolvane::testing::stored_hash_prefix(), "$2b$05$");
}

TEST(PinHash, RefusesWhatItCannotHashFaithfully) {
    // The length is given because the text holds a zero byte, at which a C string would end:
    // hashed that way, "12" would open the same account. The literal is split so that the compiler
    // does not read \034 as a single octal escape; the five bytes are 1, 2, zero, 3, 4.
    EXPECT_FALSE(pin_hash::hash_pin(std::string_view("12\0"
                                                     "34",
                                                     5),
                                    4));
    EXPECT_FALSE(pin_hash::hash_pin("1234", 3));
    EXPECT_FALSE(pin_hash::hash_pin("1234", 32));
    // An empty text, a plain PIN, a hash of another crypt scheme and a bcrypt hash cut short. Each
    // must give an error and not the answer "no match", so that a damaged stored hash can be told
    // from a wrong PIN.
    const char* not_bcrypt[] = {"", "plain-text-pin", "$1$abcdefgh$abcdefghijklmnopqrstuv",
                                "$2b$04$tooshort"};
    for (const char* stored : not_bcrypt) {
        EXPECT_FALSE(pin_hash::verify_pin("1234", stored)) << stored;
    }
}

}  // namespace
}  // namespace tolvane::db
