// The money journal on a real workspace: its checks, the stored row, the
// link it hands back, and the soft delete that the owners call.

#include "workspace/cash/money_journal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {
namespace {

// `post` writes through the journal and `deleted_at` reads the table directly, so the soft delete
// is checked against the stored row, not against its own answer.
class MoneyJournalTest : public testing::WorkspaceTest {
  protected:
    // Fixes the date, method and category so that tests vary only direction, amount and label. The
    // result is returned unchecked because several tests expect it to fail.
    Result<std::int64_t, CommandError> post(std::string_view direction, double amount,
                                            std::string_view label = "Acompte") {
        return manual_cash_insert_linked(workspace_.db(), direction, label, amount, "2025-03-14",
                                         "نقدي", "", "زبائن", "");
    }
    // An empty string means that the movement is live.
    std::string deleted_at(std::int64_t id) {
        return workspace_.query_text("SELECT deleted_at FROM manual_cash WHERE id = " +
                                     std::to_string(id));
    }
};

TEST_F(MoneyJournalTest, checksTheAmountFirstThenTheDirection) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double amount;
        std::string_view direction;
        std::string_view message;
    };
    // The pair of 0.0 and "x" is wrong twice and must report the amount. NaN needs its own case
    // because it compares false with everything, so a test for `amount <= 0` alone would let it
    // through. The direction has to match as a whole: an added sign or both words joined are
    // refused.
    const Case cases[] = {
        {0.0, "دخول", "Invalid amount"},
        {-0.0, "خروج", "Invalid amount"},
        {-250.0, "دخول", "Invalid amount"},
        {nan, "دخول", "Invalid amount"},
        {inf, "خروج", "Invalid amount"},
        {-inf, "دخول", "Invalid amount"},
        {0.0, "x", "Invalid amount"},
        {100.0, "in", "type must be دخول or خروج"},
        {100.0, "dokhoul", "type must be دخول or خروج"},
        {100.0, "", "type must be دخول or خروج"},
        {100.0, "دخول!", "type must be دخول or خروج"},
        {100.0, "دخولخروج", "type must be دخول or خروج"},
    };
    for (const Case& c : cases) {
        auto posted = post(c.direction, c.amount);
        ASSERT_FALSE(posted.ok()) << c.amount << " " << c.direction;
        EXPECT_EQ(posted.error().message, c.message) << c.amount << " " << c.direction;
    }
    // The checks come before the write, so none of the refused postings may leave a row.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
}

TEST_F(MoneyJournalTest, storesTrimmedTextsTheAmountAsPassedAndTheRecordingMoment) {
    // "CET-1" is the POSIX form for one hour east of UTC, with no summer time. It fixes the +01:00
    // expected below on any machine.
    testing::ScopedTimeZone tz("CET-1");
    // 1741944413 is 09:26:53 UTC on 2025-03-14. With the zone above and the 250 ms it is stored as
    // 10:26:53.250+01:00.
    clock::ScopedClock pinned(std::chrono::system_clock::from_time_t(1741944413) +
                              std::chrono::milliseconds(250));
    // The padding includes a no-break space, a tab and newlines, so trimming only plain blanks
    // would not be enough.
    auto id =
        manual_cash_insert_linked(workspace_.db(), "\u00A0خروج\t", " Loyer mars ", 1234.5678,
                                  " 2025-03-14 ", " CCP ", "\nnote\n", " charges ", " compte 1 ");
    ASSERT_TRUE(id.ok()) << id.error().message;
    EXPECT_EQ(*id, workspace_.query_int("SELECT MAX(id) FROM manual_cash"));
    // Joins the columns into one text. In SQL a NULL operand makes the whole `||` chain NULL, so a
    // match also shows that no column is null. The bar at the end stands before an empty
    // `deleted_at`.
    EXPECT_EQ(workspace_.query_text(
                  "SELECT entry_type || '|' || label || '|' || amount || '|' || date || '|' || "
                  "payment_method || '|' || note || '|' || category || '|' || payment_account "
                  "|| '|' || recorded_at || '|' || deleted_at FROM manual_cash WHERE id = " +
                  std::to_string(*id)),
              "خروج|Loyer mars|1234.5678|2025-03-14|CCP|note|charges|compte 1|"
              "2025-03-14T10:26:53.250+01:00|");

    // Empty label and date are accepted; there is no upper bound.
    auto plain = manual_cash_insert_linked(workspace_.db(), "دخول", "", 1e15, "", "", "", "", "");
    ASSERT_TRUE(plain.ok()) << plain.error().message;
    // The two leading bars stand for the empty label and date. 1.0e+15 is how SQLite writes a real
    // of this size as text.
    EXPECT_EQ(workspace_.query_text("SELECT label || '|' || date || '|' || amount FROM "
                                    "manual_cash WHERE id = " +
                                    std::to_string(*plain)),
              "||1.0e+15");
}

TEST_F(MoneyJournalTest, postingsFollowTheCallersTransaction) {
    // The journal must neither begin nor commit by itself: SQLite refuses a BEGIN inside an open
    // transaction, and a commit would take the decision from the caller.
    ASSERT_TRUE(workspace_.db().exec("BEGIN IMMEDIATE").ok());
    auto rolled_back = post("دخول", 500.0);
    ASSERT_TRUE(rolled_back.ok()) << rolled_back.error().message;
    EXPECT_TRUE(workspace_.db().in_transaction());
    ASSERT_TRUE(workspace_.db().exec("ROLLBACK").ok());
    // The posting had succeeded, yet the caller's rollback removes it, so an id from the journal
    // is final only after the commit.
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);

    ASSERT_TRUE(workspace_.db().exec("BEGIN IMMEDIATE").ok());
    auto kept = post("دخول", 500.0);
    ASSERT_TRUE(kept.ok());
    ASSERT_TRUE(workspace_.db().exec("COMMIT").ok());
    // A second connection sees only committed data, which the writing connection could not prove
    // about itself.
    db::Connection other = workspace_.open();
    EXPECT_EQ(testing::row_count(other, "manual_cash", "id = " + std::to_string(*kept)), 1);
}

TEST_F(MoneyJournalTest, aFailedInsertIsTheDatabasesText) {
    // With the table renamed, the statement itself fails, and SQLite's message must come through
    // unchanged.
    workspace_.exec("ALTER TABLE manual_cash RENAME TO manual_cash_elsewhere");
    auto posted = post("دخول", 10.0);
    ASSERT_FALSE(posted.ok());
    EXPECT_EQ(posted.error().message, "no such table: manual_cash");
}

TEST_F(MoneyJournalTest, softDeleteKeepsTheFirstMomentAndIgnoresAbsentIds) {
    auto id = post("دخول", 80.0);
    ASSERT_TRUE(id.ok());
    // A second live movement that no call names. It shows that the soft delete touches only the
    // row with the given id.
    const std::int64_t other = *post("خروج", 20.0);

    // The moment has a leading blank on purpose: unlike the texts of an insert, it is not trimmed.
    // The second call succeeds but changes nothing, so repeating a delete does no harm.
    ASSERT_TRUE(manual_cash_soft_delete(workspace_.db(), *id, " 2025-03-14T11:00:00+01:00").ok());
    ASSERT_TRUE(manual_cash_soft_delete(workspace_.db(), *id, "2025-03-15T09:00:00+01:00").ok());
    EXPECT_EQ(deleted_at(*id), " 2025-03-14T11:00:00+01:00");  // stored as passed, first kept
    EXPECT_EQ(deleted_at(other), "");

    // Unlike the delete command, the journal's soft delete treats an unknown id as success.
    for (std::int64_t absent : {other + 10, std::int64_t{0}, std::int64_t{-3}}) {
        EXPECT_TRUE(manual_cash_soft_delete(workspace_.db(), absent, "x").ok()) << absent;
    }
    // Still one withdrawn row, so none of the calls with "x" reached a stored movement.
    EXPECT_EQ(workspace_.row_count("manual_cash", "deleted_at <> ''"), 1);
}

TEST_F(MoneyJournalTest, softDeleteOfNoMovementTouchesNoTable) {
    // Without the table, any statement on it fails. Success for id 0 therefore shows that the call
    // returns before it reaches the database, while id 5 goes through and fails.
    workspace_.exec("ALTER TABLE manual_cash RENAME TO manual_cash_elsewhere");
    EXPECT_TRUE(manual_cash_soft_delete(workspace_.db(), 0, "x").ok());
    auto failed = manual_cash_soft_delete(workspace_.db(), 5, "x");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "no such table: manual_cash");
}

}  // namespace
}  // namespace tolvane::workspace
