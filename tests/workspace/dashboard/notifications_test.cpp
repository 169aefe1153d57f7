// The notification list on small hand-made workspaces: each alert present
// and absent at its threshold, their order, the total, the backups' and the
// update's state, and failures.

#include "workspace/dashboard/notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "safety/backup_files.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/workspace_fixture.h"
#include "updater/update_cache.h"

namespace tolvane::workspace {

// Failures print the alerts as the bell would read them.
void PrintTo(const NotificationItemDto& item, std::ostream* out) {
    *out << item.id << "/" << item.section << "/" << item.severity << " count " << item.count;
    // Printed when set, so a count alert and an amount alert with the same id can be told apart in
    // a failure.
    if (item.amount_dzd) *out << " amount " << *item.amount_dzd;
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolvane::testing::Workspace;

// Friday 2025-03-14, noon in the shop's zone (CET-1).
const clock::TimePoint kNow =
    std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{11};

// Carries its own SQL quotes, because the row builders below paste deleted_at into the statement
// as it is. Their default, two single quotes, is the empty text of a live row.
constexpr std::string_view kDeleted = "'2025-03-10T08:00:00+01:00'";

// Builds an expected alert. Leaving out the amount gives nullopt, which differs from an amount of
// 0 when items are compared.
NotificationItemDto item(std::string id, std::string section, std::string severity,
                         std::int64_t count, std::optional<double> amount = std::nullopt) {
    return NotificationItemDto{std::move(id), std::move(section), std::move(severity), count,
                               amount};
}

// Keeps the list's order, so comparing the ids checks the order of the alerts too.
std::vector<std::string> notification_ids(const std::vector<NotificationItemDto>& items) {
    std::vector<std::string> ids;
    for (const auto& i : items) ids.push_back(i.id);
    return ids;
}

// Makes a backup of a chosen age. The age is carried by the file's modification time, counted back
// from the pinned kNow, so the day limit can be tested to the second.
void write_backup(const Workspace& workspace, std::string_view name, std::chrono::seconds age) {
    const fs::path folder = safety::backups_dir(workspace.data_dir());
    fs::create_directories(folder);
    tolvane::testing::write_file(folder / name, "x");
    // Has to follow the write, which sets the modification time to the real present.
    fs::last_write_time(folder / name, std::chrono::file_clock::from_sys(kNow - age));
}

// Updates the settings row with id 1 and relies on a new workspace having it: an UPDATE that
// matches no row changes nothing and reports no error.
void open_drawer(Workspace& workspace) {
    workspace.exec("UPDATE cash_register_settings SET is_session_open = 1 WHERE id = 1");
}

// No alert at all: the drawer open and an hour-old backup.
void make_quiet(Workspace& workspace) {
    open_drawer(workspace);
    write_backup(workspace, "workspace-auto-20250314-110000.tvb", 3600s);
}

// Builds the INSERT of a repair. The date plus the estimated days gives the day it is due, and the
// price is stored as quoted text. Arguments are pasted without escaping, so they must hold no
// single quote.
std::string repair(std::string_view status, std::string_view date, int days, std::string_view price,
                   std::string_view deleted_at = "''") {
    return "INSERT INTO repairs (client, phone, device, issue, price, status, date, "
           "estimated_duration_days, deleted_at) VALUES ('c', '0', 'd', 'i', '" +
           std::string(price) + "', '" + std::string(status) + "', '" + std::string(date) + "', " +
           std::to_string(days) + ", " + std::string(deleted_at) + ")";
}

std::string good(std::string_view status, std::string_view deleted_at = "''") {
    return "INSERT INTO goods (product_name, brand, model, category, status, date, quantity, "
           "deleted_at) VALUES ('p', 'b', 'm', 'هاتف', '" +
           std::string(status) + "', '2025-01-01', 1, " + std::string(deleted_at) + ")";
}

// The quantity may be zero or negative; both count as out of stock in the tests below.
std::string part(int quantity, std::string_view deleted_at = "''") {
    return "INSERT INTO parts (name, quantity, deleted_at) VALUES ('Ecran', " +
           std::to_string(quantity) + ", " + std::string(deleted_at) + ")";
}

// One builder serves the four document tables, which share these columns except for the other
// party: supplier on purchase orders, client on the rest.
std::string document(std::string_view table, std::string_view status,
                     std::string_view deleted_at = "''") {
    // Static, so the number keeps growing across calls and two documents do not get the same
    // numero, even in one workspace.
    static int number = 0;
    const std::string party = table == "purchase_orders" ? "supplier" : "client";
    return "INSERT INTO " + std::string(table) + " (numero, " + party +
           ", date, total, status, deleted_at) VALUES ('N" + std::to_string(++number) +
           "', 'c', '2025-03-14', 100, '" + std::string(status) + "', " + std::string(deleted_at) +
           ")";
}

// The status and the due date decide whether a debt is listed; the amount stays at 1000 in these
// tests.
std::string debt(std::string_view status, std::string_view due_date) {
    return "INSERT INTO debts (debt_type, name, amount, status, source_repair_id, due_date, "
           "created_at) VALUES ('زبون', 'n', 1000, '" +
           std::string(status) + "', 0, '" + std::string(due_date) + "', '2025-03-01')";
}

// Pins the zone and the time as members, so both hold before SetUp runs and until after TearDown.
// Late, due and stale are all judged against kNow, and the real date has no part in the results.
class NotificationsTest : public ::testing::Test {
  protected:
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    clock::ScopedClock pinned_{kNow};

    // The cached update check belongs to no workspace and would outlive a test. Cleared on both
    // sides, an offer left by one test cannot add app_update_available to another.
    void SetUp() override { updater::update_check_cache_slot().clear(); }
    void TearDown() override { updater::update_check_cache_slot().clear(); }

    // Reads the alerts through a connection of its own. On an error it records the failure and
    // returns an empty snapshot, so callers can compare the result without checking it first.
    static NotificationsSnapshotDto snapshot(Workspace& workspace) {
        db::Connection connection = workspace.open();
        auto reply = notifications_snapshot(connection);
        // ADD_FAILURE is used because the fatal macros return without a value, which a function
        // with a result does not allow.
        if (!reply) ADD_FAILURE() << reply.error().message;
        return reply ? std::move(reply).value() : NotificationsSnapshotDto{};
    }
};

// The drawer of a new workspace is closed, so these two alerts are the baseline that make_quiet
// removes for the next test.
TEST_F(NotificationsTest, anEmptyWorkspaceWithAClosedDrawerListsTheDrawerAndTheMissingBackup) {
    Workspace workspace;
    const NotificationsSnapshotDto reply = snapshot(workspace);
    EXPECT_EQ(reply.items, (std::vector{item("cash_session_closed", "cash", "medium", 1),
                                        item("backup_missing", "settings", "high", 1)}));
    EXPECT_EQ(reply.total_count, 2);
}

TEST_F(NotificationsTest, eachAlertOfTheWorkspaceIsListedOnlyWhileItsConditionHolds) {
    // Cases come in pairs around a limit. A repair of 2025-03-11 with 2 days was due on the 13th
    // and is late on the 14th; one of the 12th is due today and is not. Debts due from the 14th to
    // the 21st are due soon, and the 22nd is outside the seven days.
    const struct Case {
        std::string_view label;
        // Run in order. The paid repair case depends on this: its payment names repair 1, the id
        // the repair inserted just before it gets in a fresh workspace.
        std::vector<std::string> setup;
        std::vector<NotificationItemDto> expected;
    } cases[] = {
        {"late repair",
         {repair("x", "2025-03-11", 2, "0")},
         {item("repairs_late", "repairs", "high", 1)}},
        {"due today is not late", {repair("x", "2025-03-12", 2, "0")}, {}},
        {"a late repair repaired is not late", {repair("تم الإصلاح", "2025-03-01", 2, "0")}, {}},
        {"waiting repair",
         {repair(" قيد الانتظار ", "2025-03-14", 0, "0")},
         {item("repairs_pending", "repairs", "medium", 1)}},
        {"deleted waiting repair", {repair("قيد الانتظار", "2025-03-14", 0, "0", kDeleted)}, {}},
        {"one dinar owed",
         {repair("x", "2025-03-14", 0, "1")},
         {item("repairs_receivables", "repairs", "medium", 0, 1.0)}},
        {"paid repair",
         {repair("x", "2025-03-14", 0, "1"),
          "INSERT INTO repair_payments (repair_id, amount, date) VALUES (1, 1, '2025-03-14')"},
         {}},
        {"cancelled repair owes nothing", {repair("تم الإلغاء", "2025-03-14", 0, "500")}, {}},
        {"goods sold out and low",
         {good("نفد"), good("كمية منخفضة"), good("نفد", kDeleted)},
         {item("goods_stock", "orders", "high", 2)}},
        {"goods available", {good(" متوفر ")}, {}},
        {"parts out of stock",
         {part(0), part(-1)},
         {item("parts_out_of_stock", "parts", "medium", 2)}},
        {"parts in stock or deleted", {part(1), part(0, kDeleted)}, {}},
        {"unpaid invoice",
         {document("factures", "en_attente")},
         {item("factures_unpaid", "sales", "medium", 1)}},
        {"settled invoices",
         {document("factures", "payee"), document("factures", "annulee"),
          document("factures", "en_attente", kDeleted)},
         {}},
        {"pending proforma",
         {document("proformas", "en_attente")},
         {item("proforma_pending", "proforma", "low", 1)}},
        {"settled proforma", {document("proformas", "payee")}, {}},
        {"delivery in preparation",
         {document("delivery_notes", "en_preparation")},
         {item("delivery_preparation", "deliveryNotes", "medium", 1)}},
        {"delivered", {document("delivery_notes", "livre")}, {}},
        {"draft and sent orders",
         {document("purchase_orders", "brouillon"), document("purchase_orders", "envoye")},
         {item("purchase_orders_pending", "purchaseOrders", "medium", 2)}},
        {"received and cancelled orders",
         {document("purchase_orders", "recu"), document("purchase_orders", "annulee")},
         {}},
        {"overdue debt",
         {debt("مفتوح", "2025-03-13")},
         {item("debts_overdue", "debts", "high", 1)}},
        {"paid debt past its day", {debt("مسدد", "2025-03-13")}, {}},
        {"debts due this week",
         {debt("مفتوح", "2025-03-14"), debt("مسدد جزئيا", "2025-03-21")},
         {item("debts_due_soon", "debts", "low", 2)}},
        {"debt due in eight days", {debt("مفتوح", "2025-03-22")}, {}},
        {"closed drawer",
         {"UPDATE cash_register_settings SET is_session_open = 0"},
         {item("cash_session_closed", "cash", "medium", 1)}},
    };
    for (const Case& c : cases) {
        Workspace workspace;
        // Comes before the setup, so the closed drawer case can shut the drawer again and the
        // others list nothing beyond their own alert.
        make_quiet(workspace);
        for (const std::string& sql : c.setup) workspace.exec(sql);
        EXPECT_EQ(snapshot(workspace).items, c.expected) << c.label;
    }
}

// The causes are ranked: a recorded failure comes first, even beside a fresh backup, then a
// missing backup, then a stale one. A blank or unreadable error counts as no failure, and the age
// of the backup decides.
TEST_F(NotificationsTest, theBackupsStateGivesAtMostOneBackupAlert) {
    const struct Case {
        std::string_view label;
        // The value stored as the last backup error, as SQL; none: no row.
        std::optional<std::string_view> error;
        // A backup is stale from exactly 86400 seconds, one day; at 86399 it is still fresh. None
        // means no file is written.
        std::optional<std::chrono::seconds> backup_age;
        std::optional<std::string_view> expected;
    } cases[] = {
        {"no backup", std::nullopt, std::nullopt, "backup_missing"},
        {"a day old less a second", std::nullopt, 86'399s, std::nullopt},
        {"a day old", std::nullopt, 86'400s, "backup_stale"},
        {"a failure without a backup", "'2025-03-14T10:00:00+01:00 | disque plein'", std::nullopt,
         "backup_failed"},
        {"a failure beside a stale backup", "'échec'", 90'000s, "backup_failed"},
        {"a failure beside a fresh backup", "'échec'", 60s, "backup_failed"},
        {"a blank failure", "'  \t'", 86'400s, "backup_stale"},
        {"a blank failure, fresh backup", "' '", 60s, std::nullopt},
        {"an unreadable failure", "x'00'", std::nullopt, "backup_missing"},
    };
    for (const Case& c : cases) {
        Workspace workspace;
        open_drawer(workspace);
        // The error is pasted as an SQL expression, which lets one case store the blob x'00' in
        // place of text.
        if (c.error) {
            workspace.exec("INSERT INTO app_meta(key, value) VALUES ('last_backup_error', " +
                           std::string(*c.error) + ")");
        }
        if (c.backup_age) write_backup(workspace, "workspace-auto-1.tvb", *c.backup_age);
        std::vector<std::string> expected;
        if (c.expected) expected.emplace_back(*c.expected);
        const NotificationsSnapshotDto reply = snapshot(workspace);
        EXPECT_EQ(notification_ids(reply.items), expected) << c.label;
        // A backup alert counts as 1, so the total equals the number of alerts expected here, 0 or
        // 1.
        EXPECT_EQ(reply.total_count, static_cast<std::int64_t>(expected.size())) << c.label;
    }
}

// Listing the folder fails because its path is a plain file, and that has to read as having no
// backup while the snapshot itself still succeeds.
TEST_F(NotificationsTest, anUnreadableBackupsFolderMeansNoBackupAndNeverAFailure) {
    Workspace workspace;
    open_drawer(workspace);
    // A file where the folder should be, and a backup-looking file beside it.
    tolvane::testing::write_file(safety::backups_dir(workspace.data_dir()), "x");
    // Shows that the search stays in the backups folder: if this file were taken for a backup,
    // backup_missing would not be listed.
    tolvane::testing::write_file(workspace.data_dir() / "workspace-auto-1.tvb", "x");
    EXPECT_EQ(notification_ids(snapshot(workspace).items),
              std::vector<std::string>{"backup_missing"});
}

// A stored result is not enough for the alert; it has to offer an update. The second store
// replaces the first, and the same workspace then lists it.
TEST_F(NotificationsTest, anUpdateIsListedWhileTheCachedCheckOffersOne) {
    Workspace workspace;
    make_quiet(workspace);
    updater::UpdateCheckResult result;
    result.ok = true;
    result.code = "UP_TO_DATE";
    updater::update_check_cache_store(result);
    EXPECT_EQ(snapshot(workspace).items, std::vector<NotificationItemDto>{}) << "up to date";
    result.code = "UPDATE_AVAILABLE";
    result.available = true;
    updater::update_check_cache_store(result);
    EXPECT_EQ(snapshot(workspace).items,
              std::vector{item("app_update_available", "settings", "high", 1)});
}

TEST_F(NotificationsTest, everyAlertAtOnceComesInItsOrderAndTheTotalAddsTheirCounts) {
    Workspace workspace;
    // Each row is made to raise one alert. The waiting repair is due today, so it is not late, and
    // its price of 2500 is the amount owed. The drawer is left closed on purpose.
    for (const std::string& sql : {
             repair("x", "2025-03-01", 1, "0"),
             repair("x", "2025-03-02", 1, "0"),
             repair("قيد الانتظار", "2025-03-14", 0, "2500"),
             good("نفد"),
             part(0),
             document("factures", "en_attente"),
             document("proformas", "en_attente"),
             document("delivery_notes", "en_preparation"),
             document("purchase_orders", "brouillon"),
             debt("مفتوح", "2025-03-01"),
             debt("مفتوح", "2025-03-15"),
         }) {
        workspace.exec(sql);
    }
    // 100000 seconds is past the 86400 of a day. The other file name prefix has to be recognised
    // too, or the last alert would be backup_missing.
    write_backup(workspace, "tolvane-auto-1.tvb", 100'000s);
    updater::UpdateCheckResult offered;
    // Setting available is enough for the alert; ok and code keep their defaults.
    offered.available = true;
    updater::update_check_cache_store(offered);

    const NotificationsSnapshotDto reply = snapshot(workspace);
    EXPECT_EQ(
        notification_ids(reply.items),
        (std::vector<std::string>{"repairs_late", "repairs_pending", "repairs_receivables",
                                  "goods_stock", "parts_out_of_stock", "factures_unpaid",
                                  "proforma_pending", "delivery_preparation",
                                  "purchase_orders_pending", "debts_overdue", "debts_due_soon",
                                  "cash_session_closed", "app_update_available", "backup_stale"}));
    // Stops here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(reply.items.size(), 14u);
    EXPECT_EQ(reply.items[0].count, 2);
    EXPECT_EQ(reply.items[2], item("repairs_receivables", "repairs", "medium", 0, 2500.0));
    // 2 late + 1 waiting + 1 for the amount + 8 single records + 3 states.
    EXPECT_EQ(reply.total_count, 15);
}

TEST_F(NotificationsTest, threeLateTwoWaitingAndOneInvoiceMakeSixBesideTheStateAlerts) {
    Workspace workspace;
    // Due on 2025-03-04, so late, and priced at 0 so that no amount owed joins the list.
    for (int i = 0; i < 3; ++i) workspace.exec(repair("x", "2025-03-01", 3, "0"));
    for (int i = 0; i < 2; ++i) workspace.exec(repair("قيد الانتظار", "2025-03-14", 0, "0"));
    workspace.exec(document("factures", "en_attente"));
    const NotificationsSnapshotDto reply = snapshot(workspace);
    EXPECT_EQ(reply.items, (std::vector{item("repairs_late", "repairs", "high", 3),
                                        item("repairs_pending", "repairs", "medium", 2),
                                        item("factures_unpaid", "sales", "medium", 1),
                                        item("cash_session_closed", "cash", "medium", 1),
                                        item("backup_missing", "settings", "high", 1)}));
    // Three late, two waiting and one invoice make 6; the closed drawer and the missing backup add
    // 1 each.
    EXPECT_EQ(reply.total_count, 6 + 2);
}

TEST_F(NotificationsTest, aFailingReadOfTheWorkspaceIsTheCommandsFailureWithItsText) {
    // A new workspace for each table leaves one table missing at a time, so the message can be
    // compared whole.
    for (std::string_view table : {"purchase_orders", "parts", "cash_register_settings"}) {
        Workspace workspace;
        workspace.exec("DROP TABLE " + std::string(table));
        db::Connection connection = workspace.open();
        auto reply = notifications_snapshot(connection);
        ASSERT_FALSE(reply) << table;
        EXPECT_EQ(reply.error().message, "no such table: " + std::string(table));
    }
}

// Calls the counting step directly, below the snapshot, with each of its tables missing in turn. A
// count that fell back to zero would look like a shop with nothing to report.
TEST_F(NotificationsTest, aFailingCountIsTheDatabasesTextNeverZero) {
    for (std::string_view table :
         {"parts", "factures", "proformas", "delivery_notes", "purchase_orders"}) {
        Workspace workspace;
        workspace.exec("DROP TABLE " + std::string(table));
        db::Connection connection = workspace.open();
        NotificationFigures figures;
        auto counted = notification_table_counts(connection, figures);
        ASSERT_FALSE(counted) << table;
        EXPECT_EQ(counted.error().message, "no such table: " + std::string(table));
    }
    Workspace workspace;
    // Three statements in one call. The quantities 0 and -2 give two parts out of stock, and the
    // sent order gives one pending.
    workspace.exec(part(0) + ";" + part(-2) + ";" + document("purchase_orders", "envoye"));
    db::Connection connection = workspace.open();
    NotificationFigures figures;
    ASSERT_TRUE(notification_table_counts(connection, figures));
    EXPECT_EQ(figures.parts_out_of_stock, 2);
    EXPECT_EQ(figures.purchase_orders_pending, 1);
    EXPECT_EQ(figures.factures_unpaid, 0);
    // The connection is new, so the five statements in its cache come from this one call, which
    // reads five tables.
    EXPECT_EQ(connection.cached_statement_count(), 5u) << "the counts go through the cache";
}

TEST(NotificationItems, theAmountAlertNeedsMoreThanHalfADinar) {
    const struct {
        double receivables;
        bool listed;
    } cases[] = {{0.0, false}, {0.5, false},  {0.51, true},
                 {1.0, true},  {-3.0, false}, {std::nan(""), false}};
    for (const auto& c : cases) {
        NotificationFigures figures;
        // An open drawer and a backup of age 0 silence the two state alerts, which leaves the
        // amount as the one thing that can be listed.
        figures.cash_session_open = true;
        figures.newest_backup_age_seconds = 0;
        figures.receivables_dzd = c.receivables;
        const auto items = notification_items(figures);
        EXPECT_EQ(items.size(), c.listed ? 1u : 0u) << c.receivables;
        // The size check above does not stop the test, so an empty list is ruled out before
        // items[0] is read.
        if (c.listed && !items.empty()) {
            EXPECT_EQ(items[0], item("repairs_receivables", "repairs", "medium", 0, c.receivables));
        }
    }
}

TEST(NotificationItems, theTotalCountsEachItemsCountOrOnceForAnAmount) {
    // The last case adds 5 to this value. Signed overflow is undefined in C++, so the sum has to
    // stop at the maximum before adding.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::string_view label;
        std::vector<NotificationItemDto> items;
        std::int64_t total;
    } cases[] = {
        {"none", {}, 0},
        {"counts", {item("a", "s", "high", 3), item("b", "s", "low", 1)}, 4},
        {"an amount", {item("a", "s", "high", 0, 1.0)}, 1},
        {"half a dinar", {item("a", "s", "high", 0, 0.5)}, 0},
        {"nothing counted", {item("a", "s", "high", 0), item("b", "s", "high", -4)}, 0},
        {"a count wins over its amount", {item("a", "s", "high", 2, 900.0)}, 2},
        {"held at the end of the range",
         {item("a", "s", "high", kMax), item("b", "s", "high", 5)},
         kMax},
    };
    for (const auto& c : cases) EXPECT_EQ(notifications_total_count(c.items), c.total) << c.label;
}

}  // namespace
}  // namespace tolvane::workspace
