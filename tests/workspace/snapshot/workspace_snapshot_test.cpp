// The workspace snapshot on a real workspace: the nine lists and their
// counts (live rows only, the customers table whole), newest first, the cut
// above 4000 rows to the 600 newest, the keys in their order, the
// synchronisation steps writing nothing on a second load, and a failing
// step failing the whole command with its text.

#include "workspace/snapshot/workspace_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"
#include "workspace/dashboard/rollups.h"

namespace tolvane::workspace {
namespace {

// One list of the snapshot: how to insert rows into its table (`{n}` the
// row number, 1 up), and how to read its ids and count back.
struct ListCase {
    // Used only to name the list in traces; the rows are reached through the table and the two
    // readers below.
    std::string_view list;
    std::string_view table;
    std::string_view columns;
    // SQL expressions selected once for each row, in which `i` is the number that `insert` counts
    // up. They follow the order of `columns`.
    std::string_view values;
    // False for customers alone: their rows are not marked as deleted in these tests, and all of
    // them are expected back.
    bool soft_deletes = true;
    std::function<std::vector<std::int64_t>(const WorkspaceSnapshot&)> ids;
    std::function<std::int64_t(const WorkspaceSnapshot&)> count;
};

// Keeps the order of the rows, because the tests compare it to check that the newest come first.
// Works for any row type with an `id`.
template <class T>
std::vector<std::int64_t> ids_of(const std::vector<T>& rows) {
    std::vector<std::int64_t> ids;
    for (const T& row : rows) ids.push_back(row.id);
    return ids;
}

// Expands to two lambdas separated by a comma, which fill the last two fields of a `ListCase`:
// `ids` and `count`. Each list has its own row type, and both readers hide it behind the same
// signature, so one loop can check all the lists.
#define TV_LIST(member, total)                                   \
    [](const WorkspaceSnapshot& s) { return ids_of(s.member); }, \
        [](const WorkspaceSnapshot& s) { return s.total; }

// Built once and shared by the tests. Repairs have no entry here: the snapshot's `repairs` list is
// expected to be empty even when the table has rows, and it has no count of its own. The debts
// have no source repair, so the steps that keep repair debts in line leave their number alone.
const std::vector<ListCase>& list_cases() {
    static const std::vector<ListCase> cases{
        {"customers", "customers", "name, phone", "'c' || i, '05' || i", false,
         TV_LIST(customers, customers_total_count)},
        {"goods", "goods", "product_name, brand, model, category, status, date",
         "'g' || i, 'b', 'm', 'c', 'ok', '2024-06-01'", true, TV_LIST(goods, goods_total_count)},
        {"parts", "parts", "name", "'p' || i", true, TV_LIST(parts, parts_total_count)},
        {"sales", "sales_register", "item, quantity, unit_price, total, date",
         "'s' || i, 1, 10, 10, '2024-06-01'", true, TV_LIST(sales, sales_total_count)},
        {"manualCash", "manual_cash", "entry_type, label, amount, date",
         "'in', 'm' || i, 5, '2024-06-01'", true, TV_LIST(manual_cash, manual_cash_total_count)},
        {"debts", "debts", "debt_type, name, amount, due_date, status",
         "'زبون', 'd' || i, 50, '2024-07-01', 'مفتوح'", true, TV_LIST(debts, debts_total_count)},
        {"factures", "factures", "numero, client, date, total, status",
         "'F-' || i, 'k', '2024-06-01', 100, 'en_attente'", true,
         TV_LIST(factures, factures_total_count)},
        {"employees", "employees", "name, pay_type, badge_code", "'e' || i, 'daily', 'B-' || i",
         true, TV_LIST(employees, employees_total_count)},
        {"paymentRecords", "repair_payments", "repair_id, amount, date", "1, 10, '2024-06-01'",
         true, TV_LIST(payment_records, payment_records_total_count)},
    };
    return cases;
}

#undef TV_LIST

class WorkspaceSnapshotTest : public testing::WorkspaceTest {
  protected:
    // Pins the clock to 2024-06-15 10:00 UTC, so that results depending on the current day do not
    // change with the day the tests run.
    WorkspaceSnapshotTest() : pinned_(std::chrono::system_clock::from_time_t(1718445600)) {}

    // Rows `from`..`to` of the case's table, in one statement.
    void insert(const ListCase& c, std::int64_t from, std::int64_t to) {
        // `OR IGNORE` lets a test insert payments in several rounds, since the repair with id 1 is
        // already there from the second round on. A price of 0 matters to the debts case: a repair
        // with money owed would get a debt during the load and raise that list's count.
        if (c.table == "repair_payments") {
            // The repair the payments belong to; free, so it carries no debt.
            workspace_.exec(
                "INSERT OR IGNORE INTO repairs (id, client, phone, device, issue, price, status, "
                "date) VALUES (1, 'r', '', 'd', 'i', '0', 'قيد الانتظار', '2024-06-01')");
        }
        // The recursive query counts from `from` to `to`: 1 and 3 give 1, 2, 3, and 4001 with 4001
        // gives one row. The start row is made without a check, so `to` must not be below `from`.
        // No ids are given, so they match the row numbers only if the table was empty at first and
        // is filled without gaps, which the tests on order and cut rely on.
        workspace_.exec("WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) +
                        " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(to) +
                        ") INSERT INTO " + std::string(c.table) + " (" + std::string(c.columns) +
                        ") SELECT " + std::string(c.values) + " FROM n");
    }

    WorkspaceSnapshot load() {
        auto loaded = db_workspace_load(workspace_.db());
        // Throws because a fatal assertion needs a function without a return value. Tests that
        // expect a failure call `db_workspace_load` themselves.
        if (!loaded) throw std::runtime_error(loaded.error().message);
        return std::move(loaded).value();
    }

  private:
    clock::ScopedClock pinned_;
};

TEST_F(WorkspaceSnapshotTest, anEmptyShopGivesEmptyListsAndTheCap) {
    const WorkspaceSnapshot snapshot = load();
    for (const ListCase& c : list_cases()) {
        SCOPED_TRACE(std::string(c.list));
        EXPECT_TRUE(c.ids(snapshot).empty());
        EXPECT_EQ(c.count(snapshot), 0);
    }
    EXPECT_TRUE(snapshot.repairs.empty());
    // The cap is reported even when no list was cut, so a reader cannot take its presence as a
    // sign that rows are missing.
    EXPECT_EQ(snapshot.workspace_list_bootstrap_max, 600);
    EXPECT_EQ(snapshot.dashboard_rollups.repair_stat_total, 0);
    EXPECT_EQ(snapshot.dashboard_rollups.employees_total, 0);
}

TEST_F(WorkspaceSnapshotTest, theRollUpsAreThoseOfTheShopAfterItsDebtsWereBroughtInLine) {
    workspace_.exec(
        "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES "
        "('Ali', '0550', 'iPhone', 'Écran', '1000', 'قيد الانتظار', '2024-06-14'), "
        "('Sara', '0660', 'Galaxy', 'Batterie', '2500', 'تم الإصلاح', '2024-06-15')");
    workspace_.exec(
        "INSERT INTO employees (name, pay_type, badge_code) VALUES ('Karim', 'daily', 'B-1')");
    const WorkspaceSnapshot snapshot = load();
    // Computed again once the load has finished. The load writes debts for the unpaid repairs, so
    // roll-ups taken before that step could differ from these. Both are compared as JSON text,
    // which covers every written field without naming them one by one.
    auto afterwards = compute_dashboard_rollups(workspace_.db());
    ASSERT_TRUE(afterwards.ok()) << afterwards.error().message;
    EXPECT_EQ(json::write(encode::to_value(snapshot.dashboard_rollups)),
              json::write(encode::to_value(*afterwards)));
    EXPECT_EQ(snapshot.dashboard_rollups.repair_stat_total, 2);
    EXPECT_EQ(snapshot.dashboard_rollups.employees_total, 1);
}

TEST_F(WorkspaceSnapshotTest, listsHoldTheLiveRowsNewestFirstAndTheCustomersTableWhole) {
    for (const ListCase& c : list_cases()) {
        insert(c, 1, 3);
        // Marks the middle one of three rows, so that a deleted row shows as a gap in the order
        // and not just as a shorter list.
        if (c.soft_deletes) {
            workspace_.exec("UPDATE " + std::string(c.table) +
                            " SET deleted_at = '2024-06-02T10:00:00+01:00' WHERE id = 2");
        }
    }
    const WorkspaceSnapshot snapshot = load();
    for (const ListCase& c : list_cases()) {
        SCOPED_TRACE(std::string(c.list));
        // With row 2 deleted, a list holds 3 and 1 and its count is 2; the customers hold 3, 2, 1
        // with a count of 3. The count follows the same rule as the list, so deleted rows are in
        // neither.
        const std::vector<std::int64_t> expected =
            c.soft_deletes ? std::vector<std::int64_t>{3, 1} : std::vector<std::int64_t>{3, 2, 1};
        EXPECT_EQ(c.ids(snapshot), expected);
        EXPECT_EQ(c.count(snapshot), static_cast<std::int64_t>(expected.size()));
    }
    // The repair inserted for the payments is in its table, yet the list stays empty.
    EXPECT_TRUE(snapshot.repairs.empty());
}

TEST_F(WorkspaceSnapshotTest, aListAbove4000RowsIsCutToThe600Newest) {
    // Exactly 4000 rows is the largest size that is still sent whole, so the limit is checked on
    // both of its sides.
    for (const ListCase& c : list_cases()) insert(c, 1, 4000);
    const WorkspaceSnapshot at_4000 = load();
    for (const ListCase& c : list_cases()) {
        SCOPED_TRACE(std::string(c.list) + " at 4000");
        const std::vector<std::int64_t> ids = c.ids(at_4000);
        EXPECT_EQ(c.count(at_4000), 4000);
        ASSERT_EQ(ids.size(), 4000u);
        EXPECT_EQ(ids.front(), 4000);
        EXPECT_EQ(ids.back(), 1);
    }

    // One more row in each table crosses the limit. The list does not shrink to 4000 but drops to
    // the 600 newest, from 4001 down to 4001 - 600 + 1 = 3402.
    for (const ListCase& c : list_cases()) insert(c, 4001, 4001);
    const WorkspaceSnapshot at_4001 = load();
    for (const ListCase& c : list_cases()) {
        SCOPED_TRACE(std::string(c.list) + " at 4001");
        const std::vector<std::int64_t> ids = c.ids(at_4001);
        // The count stays that of the whole table after the cut, which lets a reader see that 3401
        // rows were left out.
        EXPECT_EQ(c.count(at_4001), 4001);
        ASSERT_EQ(ids.size(), 600u);
        EXPECT_EQ(ids.front(), 4001);
        EXPECT_EQ(ids.back(), 3402);
    }
    EXPECT_EQ(at_4001.workspace_list_bootstrap_max, 600);
}

TEST_F(WorkspaceSnapshotTest, keysComeInTheirOrderAndSortedForAnotherStation) {
    const std::vector<std::string> local{"repairs",
                                         "paymentRecords",
                                         "customers",
                                         "employees",
                                         "sales",
                                         "manualCash",
                                         "goods",
                                         "parts",
                                         "debts",
                                         "factures",
                                         "dashboardRollups",
                                         "customersTotalCount",
                                         "goodsTotalCount",
                                         "partsTotalCount",
                                         "salesTotalCount",
                                         "manualCashTotalCount",
                                         "debtsTotalCount",
                                         "facturesTotalCount",
                                         "employeesTotalCount",
                                         "paymentRecordsTotalCount",
                                         "workspaceListBootstrapMax"};
    // The written object keeps its members in the order they were added, so this loop sees the
    // order a local caller receives.
    const json::Value written = encode::to_value(load());
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.as_object()) keys.push_back(key);
    EXPECT_EQ(keys, local);

    std::vector<std::string> sorted_keys;
    // For another station the same members come sorted by name. The expected order is made by
    // sorting the local names, so a key added to the list above is covered in both forms.
    const json::Value for_a_station = json::with_sorted_keys(written);
    for (const auto& [key, value] : for_a_station.as_object()) sorted_keys.push_back(key);
    std::vector<std::string> sorted = local;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted_keys, sorted);
}

TEST_F(WorkspaceSnapshotTest, aSecondLoadWritesNothing) {
    // Repair debts to create, one to withdraw, a supplier debt to link and
    // the one-off backfill pending.
    workspace_.exec(
        "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES "
        "('Ali', '0550', 'iPhone', 'Écran', '1000', 'قيد الانتظار', '2024-06-01'), "
        "('Sara', '0660', 'Galaxy', 'Batterie', '2500', 'تم الإصلاح', '2024-06-02'), "
        "('Omar', '0770', 'Nokia', 'Clavier', '800', 'تم الإلغاء', '2024-06-03')");
    // A part payment on Sara's repair: 500 of 2500 is paid, so something is still owed and a debt
    // is due.
    workspace_.exec(
        "INSERT INTO repair_payments (repair_id, amount, date) VALUES (2, 500, '2024-06-02')");
    // Omar's repair was cancelled, so this open debt pointing to it by `source_repair_id` is the
    // one to withdraw.
    workspace_.exec(
        "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, source_repair_id) "
        "VALUES ('زبون', 'Omar', '0770', 800, '2024-07-03', 'مفتوح', 3)");
    // A supplier debt with no supplier yet, which the load has to create or find and then link.
    workspace_.exec(
        "INSERT INTO debts (debt_type, name, phone, amount, due_date, status) "
        "VALUES ('مورد', 'Grossiste', '0210', 9000, '2024-07-01', 'مفتوح')");
    workspace_.exec(
        "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('repair_debt_backfill_v1', "
        "'pending')");

    const WorkspaceSnapshot first = load();
    // Three live debts remain: the new ones for Ali and Sara, and the supplier's. Omar's is
    // withdrawn and no longer counted.
    EXPECT_EQ(first.debts_total_count, 3);
    // Just the supplier debt is linked. `COALESCE` lets a null and a 0 both count as not linked.
    EXPECT_EQ(workspace_.row_count("debts", "COALESCE(supplier_id, 0) > 0"), 1);
    EXPECT_EQ(
        workspace_.query_text("SELECT value FROM app_meta WHERE key = 'repair_debt_backfill_v1'"),
        "done");

    db::Connection watcher = workspace_.open();
    const std::int64_t version = testing::query_int(watcher, "PRAGMA data_version");
    // `total_changes()` counts the rows changed on its own connection, even by an update that sets
    // the same values again. Together with the watcher it catches a second load that rewrites rows
    // without altering them.
    const std::int64_t changes = workspace_.query_int("SELECT total_changes()");
    const WorkspaceSnapshot second = load();
    EXPECT_EQ(workspace_.query_int("SELECT total_changes()"), changes);
    EXPECT_EQ(testing::query_int(watcher, "PRAGMA data_version"), version);
    EXPECT_EQ(ids_of(second.debts), ids_of(first.debts));
}

TEST_F(WorkspaceSnapshotTest, aFailingStepFailsTheWholeLoadWithItsText) {
    struct Case {
        std::string_view what;
        std::string_view breakage;
        std::string_view text;
    };
    // The breakages work because SQLite stores values that do not fit the column: a blob is kept
    // as a blob in a text column, and 'x' stays text in a number column. The failure then comes
    // when the row is read, not when it is written. In the last case the trigger's own text
    // becomes the error of the insert.
    const Case cases[] = {
        {"an unreadable goods row",
         "INSERT INTO goods (product_name, brand, model, category, status, date, barcode) "
         "VALUES ('g', 'b', 'm', 'c', 'ok', '2024-06-01', X'00')",
         "Invalid column type Blob"},
        {"an unreadable employee",
         "INSERT INTO employees (name, pay_type, phone) VALUES ('e', 'daily', X'00')",
         "Invalid column type Blob"},
        {"a repair the resync cannot read",
         "UPDATE repairs SET estimated_duration_days = 'x' WHERE id = 1",
         "Invalid column type Text"},
        {"a supplier that cannot be created",
         "INSERT INTO debts (debt_type, name, amount, due_date, status) "
         "VALUES ('مورد', 'Grossiste', 9000, '2024-07-01', 'مفتوح'); "
         "CREATE TRIGGER refuse_suppliers BEFORE INSERT ON suppliers "
         "BEGIN SELECT RAISE(ABORT, 'suppliers refused'); END",
         "suppliers refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        // A workspace for each case, so that one broken row cannot be the reason another case
        // fails.
        testing::Workspace workspace;
        // The id is fixed at 1 because one of the breakages updates that row.
        workspace.exec(
            "INSERT INTO repairs (id, client, phone, device, issue, price, status, date) "
            "VALUES (1, 'r', '', 'd', 'i', '0', 'قيد الانتظار', '2024-06-01')");
        workspace.exec(c.breakage);
        auto loaded = db_workspace_load(workspace.db());
        ASSERT_FALSE(loaded.ok());
        // Searched for as a part of the message, since only this piece is fixed here and the rest
        // may name the column.
        EXPECT_NE(loaded.error().message.find(c.text), std::string::npos) << loaded.error().message;
    }
}

TEST_F(WorkspaceSnapshotTest, aFailedLinkKeepsTheBackfillAndTheResyncWritten) {
    workspace_.exec(
        "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES "
        "('Ali', '0550', 'iPhone', 'Écran', '1000', 'قيد الانتظار', '2024-06-01')");
    workspace_.exec(
        "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('repair_debt_backfill_v1', "
        "'pending')");
    workspace_.exec(
        "INSERT INTO debts (debt_type, name, amount, due_date, status) "
        "VALUES ('مورد', 'Grossiste', 9000, '2024-07-01', 'مفتوح')");
    // Lets the load get as far as linking the supplier debt and makes it fail there.
    workspace_.exec(
        "CREATE TRIGGER refuse_suppliers BEFORE INSERT ON suppliers "
        "BEGIN SELECT RAISE(ABORT, 'suppliers refused'); END");
    auto loaded = db_workspace_load(workspace_.db());
    ASSERT_FALSE(loaded.ok());
    // The load failed, but the steps before the link are not rolled back: the backfill stays
    // marked as done and the repair's debt stays written. A load is thus not one transaction, and
    // the next one carries on from what was kept.
    EXPECT_EQ(
        workspace_.query_text("SELECT value FROM app_meta WHERE key = 'repair_debt_backfill_v1'"),
        "done");
    // An empty `deleted_at` marks a live row. Exactly one is expected, so the backfill and the
    // resync together must not give the same repair two debts.
    EXPECT_EQ(workspace_.row_count("debts", "deleted_at = '' AND source_repair_id = 1"), 1);
}


TEST_F(WorkspaceSnapshotTest, theDebtsOfOneLoadAreWrittenInTheOrderOfTheirRepairs) {
    // The one-off backfill done, so that the load's own resync writes them.
    workspace_.exec(
        "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('repair_debt_backfill_v1', "
        "'done')");
    workspace_.exec(
        "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES "
        "('Ali', '0550', 'iPhone', 'Écran', '1000', 'قيد الانتظار', '2024-06-01'), "
        "('Sara', '0660', 'Galaxy', 'Batterie', '2500', 'تم الإصلاح', '2024-06-02'), "
        "('Omar', '0770', 'Nokia', 'Clavier', '800', 'قيد الانتظار', '2024-06-03')");
    load();
    // Ids grow with each insert, so reading the debts by id shows the order in which they were
    // written. The inner query sorts first, and the outer one joins the repair numbers in that
    // order.
    EXPECT_EQ(workspace_.query_text("SELECT group_concat(source_repair_id, ',') FROM "
                                    "(SELECT source_repair_id FROM debts ORDER BY id)"),
              "1,2,3");
}

// A repair that one of the two readers of every repair refuses: the load
// fails with that reader's text, after the writes the resync makes before
// the row it cannot read, or over every repair when it can read them all.
TEST_F(WorkspaceSnapshotTest, aRepairOneReaderRefusesFailsTheLoadAfterTheResyncsWrites) {
    struct Case {
        std::string_view what;
        std::string_view breakage;
        std::string_view text;
        std::string_view debts_written;
    };
    // Repair 2 of three is the broken one, so the debts written show how far the resync came. "1"
    // means that it wrote the first debt, stopped at the second row and never reached the third.
    // The parts cost is no obstacle to the resync, which writes all three debts before the
    // roll-ups fail on that column. X'41' is the byte of the letter A, but stored as a blob it is
    // still refused as text.
    const Case cases[] = {
        {"the resync cannot read it", "estimated_duration_days = 'x'",
         "Invalid column type Text", "1"},
        {"the resync cannot read its client", "client = X'41'", "Invalid column type Blob", "1"},
        {"the roll-ups cannot read its parts cost", "parts_cost_dzd = 'x'",
         "Invalid column type Text", "1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        testing::Workspace workspace;
        // With the backfill already done, the debts found afterwards are those of the resync
        // alone.
        workspace.exec(
            "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('repair_debt_backfill_v1', "
            "'done')");
        workspace.exec(
            "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES "
            "('Ali', '0550', 'iPhone', 'Écran', '1000', 'قيد الانتظار', '2024-06-01'), "
            "('Sara', '0660', 'Galaxy', 'Batterie', '2500', 'قيد الانتظار', '2024-06-02'), "
            "('Omar', '0770', 'Nokia', 'Clavier', '800', 'قيد الانتظار', '2024-06-03')");
        workspace.exec("UPDATE repairs SET " + std::string(c.breakage) + " WHERE id = 2");
        auto loaded = db_workspace_load(workspace.db());
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message.find(c.text), std::string::npos) << loaded.error().message;
        // `group_concat` gives null when there are no rows, and `COALESCE` turns that into an
        // empty text, so a load that wrote nothing would show as a plain mismatch.
        EXPECT_EQ(workspace.query_text("SELECT COALESCE(group_concat(source_repair_id, ','), '') "
                                       "FROM (SELECT source_repair_id FROM debts WHERE "
                                       "deleted_at = '' ORDER BY id)"),
                  c.debts_written);
    }
}

}  // namespace
}  // namespace tolvane::workspace
