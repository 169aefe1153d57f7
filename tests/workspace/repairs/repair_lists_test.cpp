// The repair list on a real workspace: the paged list (filters, search,
// paging limits, unpaid balances), the lookup by id, the reads of many
// records and a bad row failing the list.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/json.h"
#include "workspace/repairs/repair_lists.h"

#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using namespace std::chrono;
using Ids = std::vector<std::int64_t>;

// These tests run the repair reads against a seeded workspace database and compare ids, counts and
// exact error texts. The fixture inserts the same eight repairs and their payments before each
// test, and a test then changes rows with direct SQL where it needs another state. Reads expected
// to succeed usually go through a helper that throws on an error, and a second helper reduces the
// page to its ids in order. Tests of failures call the read functions directly, because they need
// the error itself. The constant below feeds the paging cases whose offset leaves the 64-bit
// range.
constexpr std::int64_t kMaxOffset = std::numeric_limits<std::int64_t>::max();

// ---------------------------------------------------------------------------
// On a workspace.

class RepairListTest : public testing::WorkspaceTest {
  protected:
    // Ids and dates rise together, so newest first reads as descending ids in the expectations.
    // Repair 7 is deleted but shares its phone prefix, device word and status with live rows, so a
    // filter that forgot the deletion mark would return it. Prices are texts on purpose: 5 has an
    // empty one and 6 has a blank inside '1 200'. A change to any row here shifts expected ids or
    // counts in several tests.
    void SetUp() override {
        // 1..6 live, 7 deleted; 8 live with a barcode.
        workspace_.exec(
            "INSERT INTO repairs (id, client, phone, device, issue, price, status, date, employee, "
            "barcode, estimated_duration_days) VALUES "
            "(1, 'Amine', '0550111', 'Galaxy A51', 'Écran', '2500', 'قيد الانتظار', '2024-05-01', "
            "'Karim', '', 0),"
            "(2, 'Sofia', '0661222', 'iPhone 11', 'Batterie', '4000', 'تم الإصلاح', "
            "'2024-05-02T10:00:00', 'Nadia', '', 0),"
            "(3, 'Yacine', '0770333', 'Redmi 9', 'Connecteur', '1500', 'تم التسليم', '2024-05-03', "
            "'', '', 0),"
            "(4, 'Lina', '0550444', 'Galaxy S20', 'Vitre', '3000', 'تم الإلغاء', '2024-05-04', "
            "'Karim', '', 0),"
            "(5, 'Omar', '0550555', 'Nokia', 'Clavier', '', 'قيد الانتظار', '2024-05-05', '', '', "
            "0),"
            "(6, 'Amina', '0699666', 'Huawei', 'Son', '1 200', 'قيد الانتظار', '2024-05-06', "
            "'Karim', '', 0),"
            "(7, 'Supprimé', '0550777', 'Galaxy', 'X', '100', 'قيد الانتظار', '2024-05-07', '', "
            "'', "
            "0),"
            "(8, 'Rachid', '0550888', 'Oppo', 'Caméra', '900', 'قيد الانتظار', '2024-05-08', '', "
            "'AB-7', 0);"
            "UPDATE repairs SET deleted_at = '2024-05-09T10:00:00+01:00' WHERE id = 7;"
            "INSERT INTO repair_payments (repair_id, amount, date) VALUES "
            "(1, 2000, '2024-05-01'), (1, 499.5, '2024-05-02'), (2, 1000, '2024-05-02'),"
            "(6, 1200, '2024-05-06');"
            "INSERT INTO repair_payments (repair_id, amount, date, deleted_at) VALUES "
            "(2, 3000, '2024-05-02', '2024-05-03T00:00:00+01:00');");
    }

    // Turns a failed read into an exception, which ends the test with the database's message
    // instead of a misleading comparison of ids. The defaults ask for page 1 with 25 places, more
    // than the seven live repairs, so filter tests see the whole result on one page.
    db::ListPage<RepairDto> page(RepairListFiltersDto filters, std::int64_t page = 1,
                                 std::int64_t size = 25) {
        auto listed = repair_list_page(workspace_.db(), std::move(filters), page, size);
        if (!listed) throw std::runtime_error(listed.error().message);
        return std::move(listed).value();
    }
    // Keeps the order of the page, so comparing the result checks sorting as well as membership.
    static Ids ids(const db::ListPage<RepairDto>& listed) {
        Ids out;
        for (const RepairDto& r : listed.items) out.push_back(r.id);
        return out;
    }
};

// Runs each filter alone on the first page. The total must equal the number of expected ids, which
// shows that the count obeys the same filter as the items.
TEST_F(RepairListTest, filtersOverTheLiveRepairsNewestFirst) {
    struct Case {
        std::string label;
        RepairListFiltersDto filters;
        Ids ids;
    };
    // Starts from default filters and lets the callback set just the fields a case is about, so
    // the other fields stay inactive.
    const auto f = [](auto set) {
        RepairListFiltersDto out;
        set(out);
        return out;
    };
    // Text matching ignores case: "AMIN" finds Amine and Amina, "ab-7" the barcode AB-7. No seeded
    // text holds "qx-3", yet it finds repair 3, so a search also covers a code that ends in the
    // id. The single price bound is inclusive, since repair 4 costs exactly 3000.
    const Case cases[] = {
        {"every live repair", {}, {8, 6, 5, 4, 3, 2, 1}},
        {"search a phone", f([](auto& x) { x.search = "0550"; }), {8, 5, 4, 1}},
        {"search the barcode", f([](auto& x) { x.search = "ab-7"; }), {8}},
        {"search a code", f([](auto& x) { x.search = "qx-3"; }), {3}},
        {"search the deleted one", f([](auto& x) { x.search = "Supprimé"; }), {}},
        {"search a name in any case", f([](auto& x) { x.search = "AMIN"; }), {6, 1}},
        {"waiting", f([](auto& x) { x.status = "قيد الانتظار"; }), {8, 6, 5, 1}},
        {"one employee", f([](auto& x) { x.employee = "Karim"; }), {6, 4, 1}},
        {"a device in any case", f([](auto& x) { x.device = "GALAXY"; }), {4, 1}},
        {"an issue", f([](auto& x) { x.issue = "CAM"; }), {8}},
        {"the advanced status alone", f([](auto& x) { x.advanced_status = "تم الإصلاح"; }), {2}},
        {"from a day on", f([](auto& x) { x.date_from = "2024-05-06"; }), {8, 6}},
        {"a lower price bound alone", f([](auto& x) { x.min_price = "3000"; }), {4, 2}},
        {"day range",
         f([](auto& x) {
             // Both days are included. Repair 2 is stored with a time, 2024-05-02T10:00:00, and
             // still counts as a repair of the 2nd.
             x.date_from = "2024-05-02";
             x.date_to = "2024-05-04";
         }),
         {4, 3, 2}},
        {"price range",
         f([](auto& x) {
             // Both bounds are included: 6 is stored as '1 200', read as 1200, and sits on the
             // lower one, while 4 sits on the upper one at 3000. Repair 8 at 900 is below the
             // range, and 5 drops out because it has no price.
             x.min_price = "1200";
             x.max_price = "3000";
         }),
         {6, 4, 3, 1}},
        // 1 paid 2499.5 of 2500 (settled), 2 paid 1000 of 4000 (its 3000 was
        // withdrawn), 4 cancelled, 5 has no price, 6 paid in full.
        {"unpaid", f([](auto& x) { x.unpaid_only = true; }), {8, 3, 2}},
    };
    for (const Case& c : cases) {
        const auto listed = page(c.filters);
        EXPECT_EQ(ids(listed), c.ids) << c.label;
        EXPECT_EQ(listed.total_count, static_cast<std::int64_t>(c.ids.size())) << c.label;
    }
}

// Lateness depends on the current local day, so the zone and the clock are both pinned before the
// first read.
TEST_F(RepairListTest, lateRepairsByEitherStatusFilter) {
    // In a POSIX zone text the sign is reversed: "CET-1" is one hour ahead of UTC.
    testing::ScopedTimeZone zone("CET-1");
    // Noon of the 7th in a zone one hour ahead of UTC.
    clock::ScopedClock pinned(sys_days{year{2024} / 5 / 7} + hours{11});
    // 1 was due on the 4th; 2 is repaired; 5 is due tomorrow.
    workspace_.exec("UPDATE repairs SET estimated_duration_days = 3 WHERE id IN (1, 2, 5)");
    // No seeded row stores this status; it is worked out from the date and the estimated days.
    // Repair 1 is from the 1st with 3 days, so it was due on the 4th, before the 7th. Repair 6
    // waits since the 6th with an estimate of 0 and is not listed, so a zero estimate does not
    // make a repair late.
    RepairListFiltersDto late;
    late.status = "متأخر";
    EXPECT_EQ(ids(page(late)), (Ids{1}));
    // The two status filters are combined with "and": 1, 5, 6 and 8 are waiting, and only 1 of
    // them is late.
    RepairListFiltersDto waiting_and_late;
    waiting_and_late.status = "قيد الانتظار";
    waiting_and_late.advanced_status = "متأخر";
    EXPECT_EQ(ids(page(waiting_and_late)), (Ids{1}));
}

// Out-of-range pages and sizes are brought to the nearest limit instead of being refused, and a
// page beyond the end is an empty success.
TEST_F(RepairListTest, pagingHoldsItsLimits) {
    struct Case {
        std::string label;
        std::int64_t page;
        std::int64_t size;
        Ids ids;
    };
    // A size below 1 becomes 1, so page 2 with size 0 holds the second newest repair, 6. In the
    // last case the offset is (kMaxOffset / 100 + 1) * 100 = 9223372036854775900, just above the
    // maximum of 9223372036854775807; a plain multiplication would overflow there.
    const Case cases[] = {
        {"page 1 of 3", 1, 3, {8, 6, 5}},
        {"page 2 of 3", 2, 3, {4, 3, 2}},
        {"last page is short", 3, 3, {1}},
        {"past the last page", 4, 3, {}},
        {"page 0 is page 1", 0, 3, {8, 6, 5}},
        {"negative page is page 1", -7, 3, {8, 6, 5}},
        {"size 0 is one repair", 2, 0, {6}},
        {"negative size is one repair", 1, -5, {8}},
        {"size 500 holds at most 100", 1, 500, {8, 6, 5, 4, 3, 2, 1}},
        {"offset beyond the 64-bit range", kMaxOffset, 100, {}},
        {"offset just beyond", kMaxOffset / 100 + 2, 100, {}},
    };
    for (const Case& c : cases) {
        const auto listed = page({}, c.page, c.size);
        EXPECT_EQ(ids(listed), c.ids) << c.label;
        // The total counts the matching repairs and not the page, so it stays 7 even when the page
        // is empty.
        EXPECT_EQ(listed.total_count, 7) << c.label;
    }
}

// Seven rows cannot show the upper limit of 100, so this test adds 150 more.
TEST_F(RepairListTest, aPageNeverHoldsMoreThanAHundred) {
    std::string sql =
        "INSERT INTO repairs (client, phone, device, issue, price, status, date) VALUES ";
    // The rows get no id, so SQLite numbers them on from 8, giving 9 to 158. They share one date,
    // which leaves the id to decide their order.
    for (int i = 0; i < 150; ++i) {
        if (i > 0) sql += ",";
        sql += "('c', 'p', 'd', 'i', '1', 'قيد الانتظار', '2024-06-01')";
    }
    workspace_.exec(sql);
    const auto first = page({}, 1, 500);
    EXPECT_EQ(first.items.size(), 100u);
    // 150 new repairs plus the 7 live ones of the fixture; the deleted one is not counted.
    EXPECT_EQ(first.total_count, 157);
    EXPECT_EQ(first.items.front().id, 158);
    // The offset must use the limited size. With 100 a page, page 2 starts after 100 rows and
    // holds the other 57; with the requested 500 it would be empty.
    const auto second = page({}, 2, 500);
    EXPECT_EQ(second.items.size(), 57u);
    EXPECT_EQ(second.items.back().id, 1);
}

TEST_F(RepairListTest, itemsAreFullRecordsWithEmptyDepositPaymentFields) {
    workspace_.exec(
        "UPDATE repairs SET parts_used = 'Ecran x1#4', brand = 'Samsung', acc_sim = 1, "
        "deposit = '500', row_version = 3 WHERE id = 1");
    // Three to a page puts repair 1, the oldest of seven, alone on page 3.
    const auto listed = page({}, 3, 3);
    ASSERT_EQ(listed.items.size(), 1u);
    const RepairDto& r = listed.items[0];
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.client, "Amine");
    EXPECT_EQ(r.parts_used, "Ecran x1#4");
    EXPECT_EQ(r.brand, "Samsung");
    EXPECT_TRUE(r.acc_sim);
    EXPECT_EQ(r.deposit, "500");
    EXPECT_EQ(r.row_version, 3);
    // The two deposit payment fields stay empty in a listed record, even though this repair has a
    // deposit of 500 and stored payments.
    EXPECT_EQ(r.deposit_payment_note, "");
    EXPECT_EQ(r.deposit_payment_method, "");
}

// A column of the wrong type is reported with its index and name, and no partial page is returned.
// The steps build on each other: each one repairs or adds a bad value left by the one before.
TEST_F(RepairListTest, aBadRowFailsTheWholeList) {
    // The schema forbids NULL texts; a table rebuilt without its checks
    // holds the NULL that an older file may carry.
    workspace_.exec(
        "PRAGMA foreign_keys = OFF;"
        "CREATE TABLE repairs_loose AS SELECT * FROM repairs;"
        "DROP TABLE repair_payments; DROP TABLE repairs;"
        "ALTER TABLE repairs_loose RENAME TO repairs;"
        "UPDATE repairs SET client = NULL WHERE id = 3;");
    auto listed = repair_list_page(workspace_.db(), {}, 1, 25);
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().message, "Invalid column type Null at index: 1, name: client");
    // A bad column fails the list whatever the filters look at; the one
    // reported is the first of the newest row that holds one.
    workspace_.exec(
        "UPDATE repairs SET client = 'Yacine' WHERE id = 3;"
        "UPDATE repairs SET issue = X'01' WHERE id = 5;"
        "UPDATE repairs SET barcode = X'17' WHERE id = 2;");
    // Every case expects the same message. Row 5 is newer than row 2, so its issue is reported
    // before the barcode of 2, even under a status filter that just row 2 meets or on a page past
    // the end.
    struct Case {
        std::string label;
        RepairListFiltersDto filters;
        std::int64_t page;
    };
    const auto f = [](auto set) {
        RepairListFiltersDto out;
        set(out);
        return out;
    };
    const Case cases[] = {
        {"no filter", {}, 1},
        {"a search, which never reads the issue", f([](auto& x) { x.search = "amine"; }), 1},
        {"a status", f([](auto& x) { x.status = "تم الإصلاح"; }), 1},
        {"a page past the last", {}, 9},
    };
    for (const Case& c : cases) {
        auto failed_row = repair_list_page(workspace_.db(), c.filters, c.page, 25);
        ASSERT_FALSE(failed_row) << c.label;
        EXPECT_EQ(failed_row.error().message, "Invalid column type Blob at index: 4, name: issue")
            << c.label;
    }
    // With row 5 readable again, the bad barcode of row 2 becomes the first one met.
    workspace_.exec("UPDATE repairs SET issue = 'Clavier' WHERE id = 5;");
    auto barcode = repair_list_page(workspace_.db(), {}, 1, 25);
    ASSERT_FALSE(barcode);
    EXPECT_EQ(barcode.error().message, "Invalid column type Blob at index: 9, name: barcode");
    // The unpaid filter needs the payments, which are gone: their failure.
    RepairListFiltersDto unpaid;
    unpaid.unpaid_only = true;
    // Row 2 still holds its bad barcode, so this also shows that the missing payments table is
    // reported ahead of a bad row.
    auto failed = repair_list_page(workspace_.db(), unpaid, 1, 25);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "no such table: repair_payments");
}

// The lookup has two layers: the outer result tells whether the read worked, and the inner
// optional whether a live repair was found.
TEST_F(RepairListTest, lookupByIdTellsMissingFromFailure) {
    auto found = repair_get_by_id(workspace_.db(), 2);
    ASSERT_TRUE(found) << found.error().message;
    ASSERT_TRUE(*found);
    EXPECT_EQ((*found)->client, "Sofia");
    EXPECT_EQ((*found)->date, "2024-05-02T10:00:00");

    // 7 exists but is deleted, and 99, 0 and -1 have no row. For each of them the lookup succeeds
    // with an empty answer, while the loading variant turns the same absence into an error.
    for (std::int64_t id : {7, 99, 0, -1}) {
        auto none = repair_get_by_id(workspace_.db(), id);
        ASSERT_TRUE(none) << id;
        EXPECT_FALSE(*none) << id;
        auto load = repair_load_by_id(workspace_.db(), id);
        ASSERT_FALSE(load) << id;
        EXPECT_EQ(db::sql_error_text(std::move(load).error()), "Query returned no rows") << id;
    }

    // A database failure is the command's failure, never a null answer.
    workspace_.exec(
        "PRAGMA foreign_keys = OFF;"
        "CREATE TABLE repairs_loose AS SELECT * FROM repairs;"
        "DROP TABLE repair_payments; DROP TABLE repairs;"
        "ALTER TABLE repairs_loose RENAME TO repairs;"
        "UPDATE repairs SET status = X'05' WHERE id = 2;");
    auto failed = repair_get_by_id(workspace_.db(), 2);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "Invalid column type Blob at index: 8, name: status");
    workspace_.exec("DROP TABLE repairs");
    auto gone = repair_get_by_id(workspace_.db(), 1);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, "no such table: repairs");
}

// The order follows the request and not the age of the repairs. The deleted 7 and the unknown 99
// are left out without an error, so the result can be shorter than the request.
TEST_F(RepairListTest, loadManyKeepsTheOrderGivenAndSkipsTheMissing) {
    auto loaded = repair_load_many(workspace_.db(), {3, 7, 1, 99, 8});
    ASSERT_TRUE(loaded);
    Ids got;
    for (const RepairDto& r : *loaded) got.push_back(r.id);
    EXPECT_EQ(got, (Ids{3, 1, 8}));
}

}  // namespace
}  // namespace tolvane::workspace
