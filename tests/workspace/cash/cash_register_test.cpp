// The cash drawer against the net cash movement: the worked session of a
// shop (open, a sale, reconcile, close with and without re-basing the
// books), the guards of open and close, and a change whose state cannot be
// read rolled back.

#include "workspace/cash/cash_register.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <string_view>
#include <filesystem>
#include <vector>

#include "common/clock.h"
#include "common/encode.h"
#include "common/json.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// 2025-03-14T10:00:00+01:00 in the shop's zone.
const clock::TimePoint kOpenedAt = std::chrono::system_clock::from_time_t(1741942800);
// The same instant as kOpenedAt, 09:00 UTC, in the form the drawer stores: local time with its
// offset. It matches only while the time zone is set to one hour east, as Drawer does.
constexpr std::string_view kOpenedAtText = "2025-03-14T10:00:00+01:00";

// The figures of a state in one line, for tables of steps.
std::string register_figures(const CashRegisterStateDto& s) {
    // A default stream prints a double with up to six significant digits and no trailing zeros, so
    // 250.0 reads 250 and -1210.5 stays whole; keep test amounts within that. The two session
    // timestamps are not part of the line, so tests that care about them check them separately.
    std::ostringstream out;
    out << "opening " << s.opening_balance_dzd << (s.is_session_open ? " open" : " closed") << " N "
        << s.computed_net_movement_dzd << " expected " << s.computed_expected_balance_dzd
        << " | session " << s.session_opening_physical_dzd << " +" << s.session_net_since_open_dzd
        << " in " << s.session_total_in_dzd << " out " << s.session_total_out_dzd << " ops "
        << s.session_operation_count << " manual " << s.session_manual_count << " | last "
        << s.last_counted_physical_dzd << " " << s.last_expected_dzd << " "
        << s.last_difference_dzd;
    return out.str();
}

// A workspace of its own in the shop's zone, its clock pinned at the
// session's start.
class Drawer {
  public:
    // POSIX zone strings count westward, so CET-1 is one hour ahead of UTC; with no summer rule
    // given, the offset is +01:00 all year. Members are built in this order and destroyed in
    // reverse, so the workspace is created and torn down while zone and clock are still pinned.
    testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock clock_{kOpenedAt};
    testing::Workspace workspace_;

    // A cash sale recorded at `at`.
    void sale(double total, std::string_view at) {
        // The day is fixed and only recorded_at varies, because that moment decides whether a sale
        // falls inside the session. Quantity is 1, so the unit price equals the total. No payment
        // method is given, and such a sale counts as cash.
        workspace_.exec(
            "INSERT INTO sales_register (item, quantity, unit_price, total, date, "
            "recorded_at) VALUES ('Coque', 1, " +
            std::to_string(total) + ", " + std::to_string(total) + ", '2025-03-14', '" +
            std::string(at) + "')");
    }
    // Turns an error into an exception, which GoogleTest reports as a failure of the running test.
    // Tests that expect an error call the cash_register functions directly instead.
    static CashRegisterStateDto ok(Result<CashRegisterStateDto, CommandError> state) {
        if (!state) throw std::runtime_error(state.error().message);
        return std::move(state).value();
    }
    CashRegisterStateDto get() { return ok(cash_register_get(workspace_.db())); }
    CashRegisterStateDto open(double x) {
        return ok(cash_register_open_session(workspace_.db(), x));
    }
    CashRegisterStateDto reconcile(double x) {
        return ok(cash_register_reconcile(workspace_.db(), x));
    }
    // With sync true the opening balance is moved so that the expected balance equals the count;
    // with false the count is recorded and the books stay as they were.
    CashRegisterStateDto close(double x, bool sync) {
        return ok(cash_register_close(workspace_.db(), x, sync));
    }
    // N = 250 before the session; a drawer opened on a count of 1000; then
    // a cash sale of 200 and a manual movement out of 30 within it.
    void open_the_worked_session() {
        // This sale has to come before the opening, because the opening balance is the count less
        // the net movement at that moment: 1000 - 250 = 750. Recorded after it, the opening
        // balance would be 1000 and the expected balance would end at 1450 instead of 1200.
        sale(250, "2025-03-14T09:00:00+01:00");
        open(1000);
        sale(200, "2025-03-14T10:30:00+01:00");
        // Paid by CCP, so it is not cash: it leaves the net movement at 450 and shows up only in
        // the session's outgoing total and its counts.
        workspace_.exec(
            "INSERT INTO manual_cash (entry_type, label, amount, date, payment_method, "
            "recorded_at) "
            "VALUES ('خروج', 'Café', 30, '2025-03-14', 'CCP', '2025-03-14T11:00:00+01:00')");
    }
};

// Inheriting from Drawer lets TEST_F bodies call its helpers directly. GoogleTest builds a new
// fixture for each test, so each one starts with its own workspace and a closed drawer.
class CashRegisterTest : public ::testing::Test, public Drawer {};

TEST_F(CashRegisterTest, aNewDrawerIsClosedOnTheNetMovement) {
    // The one place where a fresh state is compared as full JSON, which also fixes the key names
    // and their order.
    EXPECT_EQ(
        json::write(encode::to_value(get())),
        R"({"openingBalanceDzd":0.0,"isSessionOpen":false,"sessionOpenedAt":"","lastClosedAt":"","lastCountedPhysicalDzd":0.0,"lastExpectedDzd":0.0,"lastDifferenceDzd":0.0,"computedNetMovementDzd":0.0,"computedExpectedBalanceDzd":0.0,"sessionOpeningPhysicalDzd":0.0,"sessionNetSinceOpenDzd":0.0,"sessionTotalInDzd":0.0,"sessionTotalOutDzd":0.0,"sessionOperationCount":0,"sessionManualCount":0})");
    sale(250, "2025-03-14T09:00:00+01:00");
    // The expected balance is opening balance plus net movement, 0 + 250, even with no session
    // open; the session figures stay at 0.
    EXPECT_EQ(register_figures(get()),
              "opening 0 closed N 250 expected 250 | session 0 +0 in 0 out 0 ops 0 manual 0 | "
              "last 0 0 0");
}

TEST_F(CashRegisterTest, theWorkedSession) {
    sale(250, "2025-03-14T09:00:00+01:00");
    const CashRegisterStateDto opened = open(1000);
    // The opening balance becomes 1000 - 250 = 750, which makes the expected balance equal the
    // count just given. The 09:00 sale lies before the 10:00 start, so the session begins with no
    // operations.
    EXPECT_EQ(register_figures(opened),
              "opening 750 open N 250 expected 1000 | session 1000 +0 in 0 out 0 ops 0 manual 0 | "
              "last 0 0 0");
    EXPECT_EQ(opened.session_opened_at, kOpenedAtText);

    sale(200, "2025-03-14T10:30:00+01:00");
    // Two routes lead to the same figure: 750 + 450 from the books and 1000 + 200 from the
    // session. The clock still stands at 10:00, yet the 10:30 sale counts, so session totals are
    // not cut off at the present moment.
    EXPECT_EQ(register_figures(get()),
              "opening 750 open N 450 expected 1200 | session 1000 +200 in 200 out 0 ops 1 "
              "manual 0 | last 0 0 0");

    // The session's totals take every method, its net cash only.
    workspace_.exec(
        "INSERT INTO manual_cash (entry_type, label, amount, date, payment_method, recorded_at) "
        "VALUES ('خروج', 'Café', 30, '2025-03-14', 'CCP', '2025-03-14T11:00:00+01:00')");
    // The 30 paid by CCP raises the outgoing total to 30 and the operations to 2, but net cash
    // stays at 200 rather than 170.
    EXPECT_EQ(register_figures(get()),
              "opening 750 open N 450 expected 1200 | session 1000 +200 in 200 out 30 ops 2 "
              "manual 1 | last 0 0 0");
}

TEST(CashRegister, reconcileAndCloseRebaseTheBooks) {
    struct Case {
        std::string_view what;
        // A plain function pointer: the lambdas below convert to it because they capture nothing,
        // which is why the drawer is passed in.
        CashRegisterStateDto (*step)(Drawer&);
        std::string_view state;
    };
    // Each row starts from an expected balance of 1200 and a net movement of 450. Reconciling at
    // 1180 gives an opening balance of 1180 - 450 = 730 and a session count of 1180 - 200 = 980.
    // Closing at 1150 with sync gives 1150 - 450 = 700, yet the last expected figure stays 1200,
    // since it is taken before the books move; the difference is 1150 - 1200 = -50.
    const Case cases[] = {
        {"a reconcile while open moves the session's count",
         [](Drawer& t) { return t.reconcile(1180); },
         "opening 730 open N 450 expected 1180 | session 980 +200 in 200 out 30 ops 2 manual 1 | "
         "last 0 0 0"},
        {"a close that re-bases the books on the count",
         [](Drawer& t) { return t.close(1150, true); },
         "opening 700 closed N 450 expected 1150 | session 0 +0 in 0 out 0 ops 0 manual 0 | "
         "last 1150 1200 -50"},
        {"a close that keeps the books", [](Drawer& t) { return t.close(1150, false); },
         "opening 750 closed N 450 expected 1200 | session 0 +0 in 0 out 0 ops 0 manual 0 | "
         "last 1150 1200 -50"},
        {"a negative count is taken as it is", [](Drawer& t) { return t.close(-10.5, false); },
         "opening 750 closed N 450 expected 1200 | session 0 +0 in 0 out 0 ops 0 manual 0 | "
         "last -10.5 1200 -1210.5"},
        {"opening an open drawer changes nothing", [](Drawer& t) { return t.open(5); },
         "opening 750 open N 450 expected 1200 | session 1000 +200 in 200 out 30 ops 2 manual 1 "
         "| last 0 0 0"},
    };
    for (const Case& c : cases) {
        // A new drawer for each row, since a step changes stored state that the next row must not
        // see.
        Drawer t;
        t.open_the_worked_session();
        // Moving the clock to 18:00 before the step gives the later check of session_opened_at its
        // meaning: a step that stamped the start again would write a different time.
        t.clock_.set(kOpenedAt + std::chrono::hours(8));
        const CashRegisterStateDto state = c.step(t);
        EXPECT_EQ(register_figures(state), c.state) << c.what;
        EXPECT_EQ(state.session_opened_at, kOpenedAtText) << c.what;
        // Reads the state once more to show that what the step returned is also what was stored.
        EXPECT_EQ(register_figures(t.get()), c.state) << c.what << ": read again";
    }
}

// The first close re-bases the opening balance to 700. The final reconcile at 1300 then gives 1300
// - 450 = 850 and leaves the figures of the last close alone.
TEST_F(CashRegisterTest, aClosedDrawerKeepsItsLastSessionAndCloseChangesNothing) {
    open_the_worked_session();
    clock_.set(kOpenedAt + std::chrono::hours(8));
    const CashRegisterStateDto closed = close(1150, true);
    EXPECT_EQ(closed.session_opened_at, kOpenedAtText);
    EXPECT_EQ(closed.last_closed_at, "2025-03-14T18:00:00+01:00");

    // One more hour, so that a second close which rewrote last_closed_at would be noticed.
    clock_.set(kOpenedAt + std::chrono::hours(9));
    const CashRegisterStateDto again = close(99, false);
    // Compared as full JSON because register_figures omits the timestamps, and those must stay
    // unchanged too.
    EXPECT_EQ(json::write(encode::to_value(again)), json::write(encode::to_value(closed)));

    // A reconcile while closed moves the opening balance only.
    EXPECT_EQ(register_figures(reconcile(1300)),
              "opening 850 closed N 450 expected 1300 | session 0 +0 in 0 out 0 ops 0 manual 0 | "
              "last 1150 1200 -50");
}

TEST_F(CashRegisterTest, anOpenSessionWithoutItsStartHasNoSessionTotals) {
    open_the_worked_session();
    // Spaces count as no start. Totals and counts, which need a start to select movements, then
    // fall to 0, while the session's net stays at 200 and so does not depend on this timestamp.
    workspace_.exec("UPDATE cash_register_settings SET session_opened_at = '  '");
    EXPECT_EQ(register_figures(get()),
              "opening 750 open N 450 expected 1200 | session 1000 +200 in 0 out 0 ops 0 manual 0 "
              "| last 0 0 0");
}

// The state is read before COMMIT: when it cannot be read, the change is
// rolled back and the drawer stays as it was.
TEST_F(CashRegisterTest, aChangeWhoseStateCannotBeReadIsNotStored) {
    open_the_worked_session();
    const std::string before = register_figures(get());
    // The trigger lets the UPDATE succeed and then removes the row, so the failure comes at the
    // read that follows inside the same transaction.
    workspace_.exec(
        "CREATE TRIGGER drawer_row_lost AFTER UPDATE ON cash_register_settings BEGIN "
        "DELETE FROM cash_register_settings WHERE id = 1; END");
    auto closed = cash_register_close(workspace_.db(), 1150, true);
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error().message, "Query returned no rows");
    auto reconciled = cash_register_reconcile(workspace_.db(), 1180);
    ASSERT_FALSE(reconciled.ok());
    workspace_.exec("DROP TRIGGER drawer_row_lost");
    // Without the rollback the row would be gone and get() would throw; equal figures show that
    // both the deletion and the update were undone.
    EXPECT_EQ(register_figures(get()), before);
    // A transaction left open by the failure path would make the next BEGIN on this connection
    // fail, as SQLite does not nest them.
    EXPECT_FALSE(workspace_.db().in_transaction());
}

TEST_F(CashRegisterTest, aMissingRowFailsEveryCommand) {
    workspace_.exec("DELETE FROM cash_register_settings");
    EXPECT_EQ(cash_register_get(workspace_.db()).error().message, "Query returned no rows");
    EXPECT_EQ(cash_register_open_session(workspace_.db(), 1).error().message,
              "Query returned no rows");
    EXPECT_EQ(cash_register_reconcile(workspace_.db(), 1).error().message,
              "Query returned no rows");
    EXPECT_EQ(cash_register_close(workspace_.db(), 1, true).error().message,
              "Query returned no rows");
    // None of the commands recreates the missing row; a missing row is an error, not a drawer to
    // be initialised.
    EXPECT_EQ(workspace_.row_count("cash_register_settings"), 0);
}

}  // namespace
}  // namespace tolvane::workspace

namespace tolvane::workspace {
namespace {

std::vector<std::string> names_starting(const std::filesystem::path& folder, std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code passed in, opening a folder that does not exist yields an empty range
    // instead of an exception, so a backup that was not written shows up as a count of 0.
    // Directory order is unspecified; callers use just the size.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

TEST(CashRegisterCloseBackup, theCloseTakesACashCloseBackupAndItsExternalCopy) {
    testing::Workspace workspace;
    // Closing a drawer that is already closed changes nothing, so a session is opened first.
    ASSERT_TRUE(cash_register_open_session(workspace.db(), 100));
    // Unlike cash_register_close this call is given no database, so it relies on the workspace the
    // fixture has set up. It runs on the real clock, which is why the file names are matched by
    // prefix.
    auto closed = cash_register_close_session(100, false);
    ASSERT_TRUE(closed) << closed.error().message;
    // Exactly one: a missing backup and a second one both fail.
    EXPECT_EQ(names_starting(workspace.data_dir() / "backups", "workspace-cash-close-").size(), 1u);
    // The external copy has its own prefix and goes to a documents folder under the fixture's
    // root, so the test writes nothing into the real home directory.
    EXPECT_EQ(names_starting(workspace.root() / "home" / "Documents" / "Tolvane" / "Sauvegardes",
                             "tolvane-cash-close-")
                  .size(),
              1u);
}

}  // namespace
}  // namespace tolvane::workspace
