// The debt that mirrors a repair's unpaid balance, from the repair and its
// payments written straight into their tables: the settled rule at 0.5
// DZD, the status from what is paid, the due date, the columns written on
// insert and update, the soft deletes, the resync over every repair and the
// one-off backfill.

#include "workspace/repairs/repair_debt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Exercises the debt row kept in step with what a repair still owes. Each test writes repairs and
// payments directly with SQL, runs the sync of one repair, the resync of all of them or the
// one-off backfill, and then reads the debts table back. An empty deleted_at marks a live row in
// repairs, payments and debts alike, so most helpers filter on it and tests that care about
// withdrawn rows count without that filter. The time zone and the clock are pinned for the whole
// fixture, which makes created_at, deleted_at and fallback due dates exact values.
constexpr std::string_view kOpen = "مفتوح";
constexpr std::string_view kPartlyPaid = "مسدد جزئيا";
// The day of the pinned clock in the pinned zone. It has to change together with the instant given
// in the fixture's constructor.
constexpr std::string_view kToday = "2025-03-14";

class RepairDebtSyncTest : public testing::WorkspaceTest {
  protected:
    // The zone is one hour ahead of UTC with no summer time. The instant is 09:26:53 UTC on 14
    // March 2025, so local stamps read 10:26:53, the time the soft-delete test looks for.
    RepairDebtSyncTest()
        : tz_("CET-1"), pinned_(std::chrono::system_clock::from_time_t(1741944413)) {}

    // Inserts a repair and returns its id. The client, phone, device and issue are padded with
    // blanks so that any debt made from them shows whether they were trimmed. The price is text,
    // as typed by a user, and may hold no number at all. The arguments are pasted into the SQL
    // between quotes and must not contain a quote themselves.
    std::int64_t repair(std::string_view price, std::string_view date = "2024-03-05 14:30",
                        std::int64_t days = 0, std::string_view status = "قيد الانتظار") {
        workspace_.exec(
            "INSERT INTO repairs (client, phone, device, issue, price, status, date, "
            "estimated_duration_days) VALUES (' Ali Ben ', ' 0550 11 ', ' iPhone 12 ', "
            "' Écran cassé ', '" +
            std::string(price) + "', '" + std::string(status) + "', '" + std::string(date) + "', " +
            std::to_string(days) + ")");
        return workspace_.db().last_insert_rowid();
    }

    // Inserts a payment and returns its id, so that a test can withdraw it later. A withdrawn
    // payment is a row with a non-empty deleted_at. The amount is written with the six decimals of
    // std::to_string, which is enough for the hundredths used here.
    std::int64_t pay(std::int64_t repair_id, double amount, bool withdrawn = false) {
        workspace_.exec(
            "INSERT INTO repair_payments (repair_id, amount, date, deleted_at) VALUES (" +
            std::to_string(repair_id) + ", " + std::to_string(amount) + ", '2024-03-05', '" +
            (withdrawn ? "2024-03-06T10:00:00+01:00" : "") + "')");
        return workspace_.db().last_insert_rowid();
    }

    // ASSERT_TRUE needs a function returning void and leaves only this helper: after a failed sync
    // the calling test is marked as failed but continues. Tests that expect an error call
    // repair_debt_sync themselves.
    void sync(std::int64_t repair_id) {
        auto synced = repair_debt_sync(workspace_.db(), repair_id);
        ASSERT_TRUE(synced.ok()) << synced.error().message;
    }

    std::int64_t live_debts(std::int64_t repair_id) {
        return workspace_.row_count(
            "debts", "deleted_at = '' AND source_repair_id = " + std::to_string(repair_id));
    }

    // The column is pasted into the SELECT, so callers can pass a whole expression such as
    // "row_version || ' ' || created_at" and check several columns at once. It is meant for a
    // repair with one live debt.
    std::string debt_text(std::int64_t repair_id, std::string_view column) {
        return workspace_.query_text("SELECT " + std::string(column) +
                                     " FROM debts WHERE deleted_at = '' AND source_repair_id = " +
                                     std::to_string(repair_id));
    }

    // Reads the amount as a number, not as text, so that tests can compare it with a tolerance. An
    // assertion that returns cannot be used in a function with a result, hence the exception,
    // which GoogleTest reports as a failure of the test.
    double debt_amount(std::int64_t repair_id) {
        auto stmt = workspace_.db().prepare(
            "SELECT amount FROM debts WHERE deleted_at = '' AND source_repair_id = ?1");
        const db::SqlValue id[] = {repair_id};
        auto amount = db::query_double(*stmt, id);
        if (!amount) throw std::runtime_error(amount.error().message);
        return *amount;
    }

  private:
    testing::ScopedTimeZone tz_;
    clock::ScopedClock pinned_;
};

TEST_F(RepairDebtSyncTest, balanceAndStatusFollowThePriceAndLivePayments) {
    struct Case {
        std::string_view price;
        double paid;
        // Nothing when the repair is settled and carries no debt.
        std::optional<double> amount;
        std::string_view status;
    };
    // The 0.5 limit applies at both ends. With 0.5 paid the debt is still open, and from 0.51 it
    // is partly paid. With 999.49 paid, 0.51 is left and the debt stays; with 999.5 paid, exactly
    // 0.5 is left and counts as settled. Paying 1200 gives no negative debt. "1 000 DA" is read as
    // 1000, while an empty price and "gratuit" owe nothing.
    const Case cases[] = {
        {"1000", 0, 1000.0, kOpen},          {"1 000 DA", 0, 1000.0, kOpen},
        {"1000", 0.5, 999.5, kOpen},         {"1000", 0.51, 999.49, kPartlyPaid},
        {"1000", 999.49, 0.51, kPartlyPaid}, {"1000", 999.5, std::nullopt, ""},
        {"1000", 1200, std::nullopt, ""},    {"0", 0, std::nullopt, ""},
        {"", 0, std::nullopt, ""},           {"gratuit", 0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::int64_t id = repair(c.price);
        if (c.paid > 0) pay(id, c.paid);
        sync(id);
        SCOPED_TRACE(std::string(c.price) + " paid " + std::to_string(c.paid));
        if (!c.amount) {
            // Counts withdrawn rows too: a repair that never owed anything must not leave even a
            // soft-deleted debt behind.
            EXPECT_EQ(workspace_.row_count("debts", "source_repair_id = " + std::to_string(id)), 0);
            continue;
        }
        // Stops here when the debt is missing, because the two reads below need a row.
        ASSERT_EQ(live_debts(id), 1);
        // A tolerance is needed because a difference such as 1000 - 999.49 is not exact in binary.
        EXPECT_NEAR(debt_amount(id), *c.amount, 1e-9);
        EXPECT_EQ(debt_text(id, "status"), c.status);
    }
}

TEST_F(RepairDebtSyncTest, newDebtCarriesTheRepairAndTodayAndNoCashMovement) {
    const std::int64_t id = repair("2500", "2024-03-05 14:30", 7);
    sync(id);
    ASSERT_EQ(live_debts(id), 1);
    EXPECT_EQ(debt_text(id, "debt_type"), "زبون");
    EXPECT_EQ(debt_text(id, "name"), "Ali Ben");
    EXPECT_EQ(debt_text(id, "phone"), "0550 11");
    // The repair's day plus its duration: 5 March and 7 days give 12 March, with the time of day
    // dropped.
    EXPECT_EQ(debt_text(id, "due_date"), "2024-03-12");
    EXPECT_EQ(debt_text(id, "description"),
              "إصلاح #" + std::to_string(id) + " — iPhone 12 — Écran cassé");
    // The creation day is the day of the sync, not the repair's own date in 2024.
    EXPECT_EQ(debt_text(id, "created_at"), kToday);
    EXPECT_EQ(debt_text(id, "supplier_id || '/' || creation_manual_cash_id || '/' || row_version"),
              "0/0/0");
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
}

TEST_F(RepairDebtSyncTest, unreadableDateAndHugeDurationGiveTodayAndTheLastDay) {
    // With no readable date the due date is today itself: the 7 days are not added to it.
    const std::int64_t undated = repair("800", "", 7);
    // The duration does not fit in 32 bits and would reach far beyond a four-digit year, so the
    // due date is held at the last day of 9999.
    const std::int64_t endless = repair("800", "2024-03-05", 4'000'000'000'000LL);
    sync(undated);
    sync(endless);
    EXPECT_EQ(debt_text(undated, "due_date"), kToday);
    EXPECT_EQ(debt_text(endless, "due_date"), "9999-12-31");
}

TEST_F(RepairDebtSyncTest, laterSyncsRewriteTheSameRowInPlace) {
    const std::int64_t id = repair("3000");
    sync(id);
    const std::int64_t debt_id = workspace_.query_int("SELECT id FROM debts");
    // Puts in values that no sync would write, so that the last check can tell whether they were
    // left alone.
    workspace_.exec("UPDATE debts SET row_version = 4, created_at = '2020-01-01'");
    pay(id, 1000);
    workspace_.exec("UPDATE repairs SET client = 'Karim', issue = 'Batterie', date = '2024-06-01'");
    sync(id);

    EXPECT_EQ(workspace_.row_count("debts"), 1);
    EXPECT_EQ(workspace_.query_int("SELECT id FROM debts"), debt_id);
    EXPECT_DOUBLE_EQ(debt_amount(id), 2000.0);
    EXPECT_EQ(debt_text(id, "status"), kPartlyPaid);
    EXPECT_EQ(debt_text(id, "name"), "Karim");
    // The repair has a duration of 0, and its due date falls 30 days after 1 June: without a
    // duration the debt is given 30 days.
    EXPECT_EQ(debt_text(id, "due_date"), "2024-07-01");
    EXPECT_EQ(debt_text(id, "description"),
              "إصلاح #" + std::to_string(id) + " — iPhone 12 — Batterie");
    // The mirror never raises the row version nor rewrites the creation day.
    EXPECT_EQ(debt_text(id, "row_version || ' ' || created_at"), "4 2020-01-01");
}

TEST_F(RepairDebtSyncTest, withdrawnPaymentsNoLongerCount) {
    const std::int64_t id = repair("1000");
    pay(id, 400);
    // The amount is chosen to matter: counted with the 400, it would settle the repair and leave
    // no debt to read.
    pay(id, 600, /*withdrawn=*/true);
    sync(id);
    EXPECT_DOUBLE_EQ(debt_amount(id), 600.0);
}

TEST_F(RepairDebtSyncTest, endsOfTheRepairSoftDeleteItsDebt) {
    struct Case {
        std::string_view what;
        std::string_view change;
    };
    // Each statement has one question mark, replaced as text by the repair's id, since exec is
    // given nothing but SQL. The cancelled status has blanks around it and must still be
    // recognised.
    const Case cases[] = {
        {"cancelled with blanks", "UPDATE repairs SET status = '  تم الإلغاء ' WHERE id = ?"},
        {"repair deleted",
         "UPDATE repairs SET deleted_at = '2025-03-14T10:00:00+01:00' WHERE id = ?"},
        {"price emptied", "UPDATE repairs SET price = '' WHERE id = ?"},
        {"price zero", "UPDATE repairs SET price = '0' WHERE id = ?"},
        {"paid in full",
         "INSERT INTO repair_payments (repair_id, amount, date) VALUES (?, 5000, '2024-03-06')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The repairs of earlier cases stay in the tables, so each case uses a new one and every
        // check below is tied to its id.
        const std::int64_t id = repair("5000");
        sync(id);
        ASSERT_EQ(live_debts(id), 1);
        std::string sql(c.change);
        sql.replace(sql.find('?'), 1, std::to_string(id));
        workspace_.exec(sql);
        sync(id);
        EXPECT_EQ(live_debts(id), 0);
        // Exactly one row, stamped with the pinned local time, shows that the debt was kept and
        // marked, not erased or doubled. The pattern leaves whatever follows the seconds open.
        EXPECT_EQ(workspace_.row_count("debts", "source_repair_id = " + std::to_string(id) +
                                                    " AND deleted_at LIKE '2025-03-14T10:26:53%'"),
                  1);
    }
}

TEST_F(RepairDebtSyncTest, unknownRepairChangesNothing) {
    const std::int64_t id = repair("700");
    sync(id);
    // No repair has this id. The sync must still succeed, as the helper asserts, and must not
    // touch the other repair's debt.
    sync(id + 100);
    EXPECT_EQ(live_debts(id), 1);
    EXPECT_EQ(workspace_.row_count("debts"), 1);
}

TEST_F(RepairDebtSyncTest, aRepairIdOfZeroOrBelowWithdrawsNoManualDebt) {
    // A debt entered by hand has 0 as its source_repair_id. A sync for repair 0 finds no repair,
    // and if it withdrew debts by that column alone it would take this one.
    workspace_.exec(
        "INSERT INTO debts (debt_type, name, amount, due_date, status, source_repair_id) "
        "VALUES ('زبون', 'Karim', 300, '2024-01-01', 'مفتوح', 0)");
    for (std::int64_t id : {0, -1}) sync(id);
    EXPECT_EQ(workspace_.row_count("debts", "deleted_at = ''"), 1);
}

TEST_F(RepairDebtSyncTest, aSettledDebtIsNeverRevived) {
    const std::int64_t id = repair("1000");
    sync(id);
    const std::int64_t payment = pay(id, 1000);
    sync(id);
    ASSERT_EQ(live_debts(id), 0);
    // Any non-empty text counts as withdrawn, so 'x' is enough. The repair owes its 1000 again.
    workspace_.exec("UPDATE repair_payments SET deleted_at = 'x' WHERE id = " +
                    std::to_string(payment));
    sync(id);
    EXPECT_EQ(live_debts(id), 1);
    // The second row is the new debt. The settled one keeps its deleted_at and remains as history.
    EXPECT_EQ(workspace_.row_count("debts"), 2);
}

TEST_F(RepairDebtSyncTest, twoLiveDebtsOfOneRepair) {
    const std::int64_t id = repair("1000");
    // Two live rows for one repair are not what the sync creates, so they are inserted by hand.
    for (int i = 0; i < 2; ++i) {
        workspace_.exec(
            "INSERT INTO debts (debt_type, name, amount, due_date, status, source_repair_id) "
            "VALUES ('زبون', 'old', 50, '2024-01-01', 'مفتوح', " +
            std::to_string(id) + ")");
    }
    sync(id);
    // Only one of the two is rewritten; the other keeps its old name and amount and is still live.
    EXPECT_EQ(workspace_.row_count("debts", "name = 'Ali Ben' AND amount = 1000"), 1);
    EXPECT_EQ(workspace_.row_count("debts", "name = 'old' AND amount = 50"), 1);
    EXPECT_EQ(live_debts(id), 2);

    // Once nothing is owed the treatment differs: both rows are withdrawn, not just the one that
    // was being kept up to date.
    workspace_.exec("UPDATE repairs SET price = '0'");
    sync(id);
    EXPECT_EQ(live_debts(id), 0);
}

TEST_F(RepairDebtSyncTest, failuresAreTheDatabaseText) {
    const std::int64_t id = repair("1000");
    // SQLite keeps a text it cannot convert even in a column meant for integers, which gives the
    // sync a value of the wrong type to read.
    workspace_.exec("UPDATE repairs SET estimated_duration_days = 'x'");
    auto synced = repair_debt_sync(workspace_.db(), id);
    ASSERT_FALSE(synced.ok());
    EXPECT_NE(synced.error().message.find("Invalid column type Text"), std::string::npos)
        << synced.error().message;
}

TEST_F(RepairDebtSyncTest, resyncRunsEveryLiveRepairAndStopsAtTheFirstFailure) {
    const std::int64_t first = repair("100");
    const std::int64_t broken = repair("200");
    const std::int64_t last = repair("300");
    const std::int64_t deleted = repair("400");
    // Deleted before the first resync, so that it is passed over in both runs.
    workspace_.exec("UPDATE repairs SET deleted_at = 'x' WHERE id = " + std::to_string(deleted));
    workspace_.exec("UPDATE repairs SET estimated_duration_days = 'x' WHERE id = " +
                    std::to_string(broken));
    ASSERT_FALSE(repair_debts_resync_all(workspace_.db()).ok());
    // Work done before the failure stays: the first repair has its debt although the resync as a
    // whole reported an error. The one after the broken repair was not reached.
    EXPECT_EQ(live_debts(first), 1);
    EXPECT_EQ(live_debts(last), 0);

    // Once the value is readable a second resync completes what is missing, without doubling the
    // first repair's debt.
    workspace_.exec("UPDATE repairs SET estimated_duration_days = 0");
    ASSERT_TRUE(repair_debts_resync_all(workspace_.db()).ok());
    EXPECT_EQ(live_debts(broken), 1);
    EXPECT_EQ(live_debts(last), 1);
    EXPECT_EQ(live_debts(deleted), 0);
}

TEST_F(RepairDebtSyncTest, aRepairThatOwesNothingStillStopsTheResyncOnAnUnreadableColumn) {
    struct Case {
        const char* owes_nothing;
        const char* column;
    };
    // The X'..' literals are blobs, which SQLite stores unconverted in a text column, so reading
    // them as text fails on the type. Each case spoils a column that is not needed to see that
    // nothing is owed; the resync must fail on it all the same.
    const Case cases[] = {
        {"free", "estimated_duration_days = 'x'"},  {"settled", "client = X'41'"},
        {"cancelled", "issue = X'00'"},             {"free", "phone = X'30'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owes_nothing) + " / " + c.column);
        // A broken repair left over from the case before would stop the resync too early, so the
        // tables are emptied each time.
        workspace_.exec("DELETE FROM repairs; DELETE FROM repair_payments; DELETE FROM debts");
        // The broken repair sits between two sound ones: a debt for the first and none for the
        // last show where the resync stopped.
        const std::int64_t first = repair("100");
        const std::string kind = c.owes_nothing;
        // Three ways to owe nothing: a price of 0, a cancelled status, or a price of 300 that the
        // payment below covers in full.
        const std::int64_t broken = kind == "free"        ? repair("0")
                                    : kind == "cancelled" ? repair("800", "2024-03-05", 0,
                                                                   "تم الإلغاء")
                                                          : repair("300");
        if (kind == "settled") pay(broken, 300);
        const std::int64_t last = repair("300");
        workspace_.exec("UPDATE repairs SET " + std::string(c.column) +
                        " WHERE id = " + std::to_string(broken));
        auto resynced = repair_debts_resync_all(workspace_.db());
        ASSERT_FALSE(resynced.ok());
        EXPECT_NE(resynced.error().message.find("Invalid column type"), std::string::npos)
            << resynced.error().message;
        EXPECT_EQ(live_debts(first), 1);
        EXPECT_EQ(live_debts(last), 0);
    }
}

// Rows changed by this connection so far, and whether another connection
// sees a commit since its last look (data_version changes then).
std::int64_t total_changes(testing::Workspace& workspace) {
    // SQLite counts an updated row here even when the new values equal the old ones, so an
    // unchanged total means that no such statement touched a row.
    return workspace.query_int("SELECT total_changes()");
}

TEST_F(RepairDebtSyncTest, aResyncOverDebtsInLineWritesNothing) {
    const std::int64_t open = repair("1000");
    const std::int64_t partly = repair("2500", "2024-03-05", 9);
    pay(partly, 700);
    const std::int64_t settled = repair("300");
    pay(settled, 300);
    repair("800", "2024-03-05", 0, "تم الإلغاء");
    repair("0");
    // The first resync creates the debts, and only the runs after it are measured. The two live
    // debts are the open and the partly paid one; the others owe nothing.
    ASSERT_TRUE(repair_debts_resync_all(workspace_.db()).ok());
    ASSERT_EQ(live_debts(open) + live_debts(partly) + live_debts(settled), 2);

    // A second connection is needed because data_version does not move for commits made by the
    // connection that asks.
    db::Connection watcher = workspace_.open();
    const std::int64_t version = testing::query_int(watcher, "PRAGMA data_version");
    const std::int64_t changes = total_changes(workspace_);
    // Both routes are checked, the resync and the sync of a single repair, since each must compare
    // before it writes.
    ASSERT_TRUE(repair_debts_resync_all(workspace_.db()).ok());
    ASSERT_TRUE(repair_debt_sync(workspace_.db(), open).ok());
    EXPECT_EQ(total_changes(workspace_), changes);
    EXPECT_EQ(testing::query_int(watcher, "PRAGMA data_version"), version);
}

TEST_F(RepairDebtSyncTest, theResyncGivesTheDebtsOfOneSyncPerRepair) {
    // Payments live and withdrawn, partly and fully paid, cancelled, free,
    // undated, a stale debt to rewrite and one of a cancelled repair.
    const std::int64_t partly = repair("2500", "2024-03-05", 9);
    pay(partly, 700);
    pay(partly, 300, /*withdrawn=*/true);
    const std::int64_t settled = repair("300");
    // This leaves 0.4 of the 300 unpaid, which is under the limit and counts as settled.
    pay(settled, 299.6);
    const std::int64_t cancelled = repair("800", "2024-03-05", 0, " تم الإلغاء ");
    repair("0");
    repair("1500", "", 4);
    const std::int64_t stale = repair("900");
    // The first of these debts has to be rewritten and the second withdrawn, so the comparison
    // covers updates and soft deletes as well as inserts.
    for (std::int64_t id : {stale, cancelled}) {
        workspace_.exec(
            "INSERT INTO debts (debt_type, name, amount, due_date, status, source_repair_id) "
            "VALUES ('زبون', 'old', 50, '2024-01-01', 'مفتوح', " +
            std::to_string(id) + ")");
    }
    // Puts every debt, live or withdrawn, into one text in id order. Ids are included, so both
    // ways must create the rows in the same sequence; the dates can match exactly because the
    // clock is pinned.
    const std::string columns =
        "SELECT group_concat(id || '|' || source_repair_id || '|' || debt_type || '|' || name || "
        "'|' || phone || '|' || amount || '|' || due_date || '|' || status || '|' || description "
        "|| '|' || created_at || '|' || deleted_at, ';') FROM (SELECT * FROM debts ORDER BY id)";

    // The savepoint allows both ways to start from the same tables. The result is read before the
    // rollback removes it, and RELEASE is needed as well because ROLLBACK TO leaves the savepoint
    // open.
    workspace_.exec("SAVEPOINT one_by_one");
    // Goes through the ids upwards, the order in which the resync must also create its debts for
    // the ids to agree.
    for (std::int64_t id = 1; id <= stale; ++id) sync(id);
    const std::string one_by_one = workspace_.query_text(columns);
    workspace_.exec("ROLLBACK TO one_by_one; RELEASE one_by_one");

    ASSERT_TRUE(repair_debts_resync_all(workspace_.db()).ok());
    EXPECT_EQ(workspace_.query_text(columns), one_by_one);
    EXPECT_EQ(live_debts(partly) + live_debts(stale) + live_debts(6), 3);
    EXPECT_EQ(live_debts(settled) + live_debts(cancelled), 0);
}

TEST_F(RepairDebtSyncTest, aResyncRewritesOnlyTheDebtsThatDrifted) {
    struct Case {
        std::string_view what;
        std::string_view drift;
    };
    // Most cases spoil one column of the debt and expect the repair's value back. The last two
    // change the repair instead, so that the debt is the side left behind.
    const Case cases[] = {
        {"amount", "UPDATE debts SET amount = 999 WHERE source_repair_id = ?"},
        {"phone untrimmed", "UPDATE debts SET phone = ' 0550 11' WHERE source_repair_id = ?"},
        {"name", "UPDATE debts SET name = 'Ali' WHERE source_repair_id = ?"},
        {"status", "UPDATE debts SET status = 'مسدد' WHERE source_repair_id = ?"},
        {"due date", "UPDATE debts SET due_date = '2024-01-01' WHERE source_repair_id = ?"},
        {"description", "UPDATE debts SET description = '' WHERE source_repair_id = ?"},
        {"type", "UPDATE debts SET debt_type = 'client' WHERE source_repair_id = ?"},
        {"price", "UPDATE repairs SET price = '1200' WHERE id = ?"},
        {"cancelled", "UPDATE repairs SET status = 'تم الإلغاء' WHERE id = ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workspace_.exec("DELETE FROM debts; DELETE FROM repairs");
        const std::int64_t untouched = repair("500");
        const std::int64_t drifted = repair("1000");
        ASSERT_TRUE(repair_debts_resync_all(workspace_.db()).ok());
        const std::int64_t first_debt = workspace_.query_int(
            "SELECT id FROM debts WHERE source_repair_id = " + std::to_string(drifted));
        std::string sql(c.drift);
        sql.replace(sql.find('?'), 1, std::to_string(drifted));
        workspace_.exec(sql);

        // Taken after the drift has been applied, because that update counts as a change too.
        const std::int64_t changes = total_changes(workspace_);
        ASSERT_TRUE(repair_debts_resync_all(workspace_.db()).ok());
        // One change is the whole cost: the drifted debt is written once and the debt of the
        // untouched repair not at all. For the cancelled repair that single write is the soft
        // delete.
        EXPECT_EQ(total_changes(workspace_), changes + 1);
        EXPECT_EQ(live_debts(untouched), 1);
        if (c.what == "cancelled") {
            EXPECT_EQ(live_debts(drifted), 0);
            continue;
        }
        // The same id means that the row was corrected in place, not withdrawn and replaced by a
        // new one.
        EXPECT_EQ(workspace_.query_int(
                      "SELECT id FROM debts WHERE deleted_at = '' AND source_repair_id = " +
                      std::to_string(drifted)),
                  first_debt);
        EXPECT_EQ(debt_text(drifted, "phone || '/' || name || '/' || debt_type || '/' || status"),
                  "0550 11/Ali Ben/زبون/" + std::string(kOpen));
        EXPECT_DOUBLE_EQ(debt_amount(drifted), c.what == "price" ? 1200.0 : 1000.0);
    }
}

TEST_F(RepairDebtSyncTest, backfillRunsOnceOnTheExactPendingMarker) {
    struct Case {
        std::optional<std::string_view> marker;
        bool runs;
    };
    // The marker must match to the letter: a leading blank or a capital is enough to prevent the
    // run, and so is having no marker.
    const Case cases[] = {
        {"pending", true}, {" pending", false},   {"Pending", false},
        {"done", false},   {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker ? std::string(*c.marker) : "no marker");
        // Removes any marker already present so that each case sets its own. Repairs from earlier
        // cases remain, which is why the check below looks only at the new id.
        workspace_.exec(
            "DELETE FROM debts; DELETE FROM app_meta WHERE key = 'repair_debt_backfill_v1'");
        if (c.marker) {
            workspace_.exec(
                "INSERT INTO app_meta (key, value) VALUES ('repair_debt_backfill_v1', '" +
                std::string(*c.marker) + "')");
        }
        const std::int64_t id = repair("900");
        // Having nothing to do is a success as well; whether the backfill ran shows only in the
        // debts.
        ASSERT_TRUE(repair_debt_backfill_once(workspace_.db()).ok());
        EXPECT_EQ(live_debts(id), c.runs ? 1 : 0);
        if (c.runs) {
            // The marker moves on to "done", which is itself one of the values that do not run, so
            // a second call would do nothing.
            EXPECT_EQ(workspace_.query_text(
                          "SELECT value FROM app_meta WHERE key = 'repair_debt_backfill_v1'"),
                      "done");
        }
    }
}

TEST_F(RepairDebtSyncTest, aFailedBackfillStaysPending) {
    // Replaces the marker if the key already exists, where a plain insert could fail on a
    // duplicate.
    workspace_.exec(
        "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('repair_debt_backfill_v1', "
        "'pending')");
    repair("900");
    workspace_.exec("UPDATE repairs SET estimated_duration_days = 'x'");
    ASSERT_FALSE(repair_debt_backfill_once(workspace_.db()).ok());
    // The marker must change only after a complete resync. Marked as done here, the repairs not
    // yet reached would never get their debts from the backfill.
    EXPECT_EQ(
        workspace_.query_text("SELECT value FROM app_meta WHERE key = 'repair_debt_backfill_v1'"),
        "pending");
}

}  // namespace
}  // namespace tolvane::workspace
