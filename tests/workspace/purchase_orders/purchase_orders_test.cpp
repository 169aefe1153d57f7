// Purchase order saves, deletions and the list on a real workspace at a
// fixed clock (2025-06-12, CET-1): the checks in their order, the stored
// values, numbering by the date's year, a failed creation keeping its
// number, the row-version conflict against a gone order, the read-back
// inside the write's transaction, the deletion with its audit entry, and
// the list's filters and paging.

#include "workspace/purchase_orders/purchase_orders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// The smallest order that passes the checks. It leaves the id at its default, so saving it creates
// a new order; tests then alter just the fields they are about.
PurchaseOrderRowDto draft_order(double total = 1000.0) {
    PurchaseOrderRowDto o;
    o.supplier = "Zud";
    o.date = "2025-03-04";
    o.total = total;
    o.status = "brouillon";
    o.items_json = "[]";
    return o;
}

// Holds the zone and the clock still for each test, because deletion stamps and the fallback year
// of a number depend on them. The helpers wrap the save and the list so that tests can compare
// plain records, messages and numbers.
class PurchaseOrdersTest : public tolvane::testing::WorkspaceTest {
  protected:
    // In POSIX notation CET-1 is one hour ahead of UTC, with no summer time, so a June date still
    // has the offset +01:00.
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    // Eleven hours after midnight UTC is 12:00 in the zone above, the time the deletion test
    // expects.
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    // Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. After a
    // failure the caller goes on with a default record, so later mismatches may only be echoes of
    // the first.
    PurchaseOrderRowDto save(const PurchaseOrderRowDto& o) {
        auto saved = purchase_order_upsert({}, o);
        EXPECT_TRUE(saved.ok()) << saved.error().message;
        return saved ? *saved : PurchaseOrderRowDto{};
    }
    // The counterpart of save: a success turns into "<saved>", which then shows up in the failed
    // comparison.
    std::string refusal_of(const PurchaseOrderRowDto& o) {
        auto saved = purchase_order_upsert({}, o);
        return saved ? std::string("<saved>") : saved.error().message;
    }
    // Returns the order numbers in the sequence the list gave them, so one comparison checks both
    // the filter and the sorting. `total` is written only when the list succeeds; callers preset
    // it to -1 so that an untouched value shows.
    std::vector<std::string> numbers(const PurchaseOrdersListFiltersDto& filters,
                                     std::int64_t page = 1, std::int64_t size = 100,
                                     std::int64_t* total = nullptr) {
        auto listed = purchase_orders_list_page(workspace_.db(), filters, page, size);
        EXPECT_TRUE(listed.ok()) << listed.error().message;
        std::vector<std::string> out;
        if (!listed) return out;
        for (const auto& o : listed->items) out.push_back(o.numero);
        if (total) *total = listed->total_count;
        return out;
    }
};

TEST_F(PurchaseOrdersTest, refusesInTheOrderStatusSupplierTotal) {
    struct Case {
        void (*change)(PurchaseOrderRowDto&);
        const char* message;
    };
    // Cases with several bad fields fix the order of the checks: a bad status hides a blank
    // supplier and a zero total, and a blank supplier hides a total of -1. A supplier id does not
    // stand in for the name. NaN needs care in the total check, because every ordered comparison
    // with it is false and a test for "zero or less" would let it through.
    const Case cases[] = {
        {[](PurchaseOrderRowDto& o) { o.status = "Envoye"; }, "Invalid purchase order status"},
        {[](PurchaseOrderRowDto& o) { o.status = ""; }, "Invalid purchase order status"},
        {[](PurchaseOrderRowDto& o) { o.status = "valide"; }, "Invalid purchase order status"},
        {[](PurchaseOrderRowDto& o) {
             o.status = "ENVOYE";
             o.supplier = " ";
             o.total = 0;
         },
         "Invalid purchase order status"},
        {[](PurchaseOrderRowDto& o) {
             o.supplier = " \u00a0";
             o.supplier_id = 12;
         },
         "Le fournisseur est requis."},
        {[](PurchaseOrderRowDto& o) {
             o.supplier = "";
             o.total = -1;
         },
         "Le fournisseur est requis."},
        {[](PurchaseOrderRowDto& o) { o.total = 0; }, "Invalid total"},
        {[](PurchaseOrderRowDto& o) { o.total = -5; }, "Invalid total"},
        {[](PurchaseOrderRowDto& o) { o.total = std::numeric_limits<double>::infinity(); },
         "Invalid total"},
        {[](PurchaseOrderRowDto& o) { o.total = std::nan(""); }, "Invalid total"},
    };
    for (const Case& c : cases) {
        // Id 0 takes the creation path and 3 the edit path. No order 3 exists, so getting the
        // field's message and not the "introuvable" one shows that the checks run before the row
        // is looked up.
        for (std::int64_t id : {0, 3}) {
            PurchaseOrderRowDto o = draft_order();
            o.id = id;
            c.change(o);
            EXPECT_EQ(refusal_of(o), c.message);
        }
    }
    // The empty counter table shows that a refused order does not use up a number.
    EXPECT_EQ(workspace_.row_count("purchase_orders"), 0);
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
}

TEST_F(PurchaseOrdersTest, storesTrimmedValuesAndTheTotalAsSent) {
    // Rounding to two decimals would make this 0. It has to pass the total check and come back
    // unchanged.
    PurchaseOrderRowDto o = draft_order(0.004);
    // The number and the row version sent with a new order are ignored: the save gives BC-2025-001
    // and version 0.
    o.numero = "XYZ";
    o.row_version = 9;
    // A negative supplier id is stored as 0, the value for no supplier id.
    o.supplier_id = -3;
    o.supplier = " Zud\u3000";
    o.status = " envoye ";
    o.phone = " 0550 ";
    o.address = " Oran ";
    o.nif = " N ";
    o.rc = " R ";
    o.ai = " A ";
    o.nis = " S ";
    o.date = " 2025-03-04 ";
    o.expected_date = " 2025-03-09 ";
    // The line amounts to 2 x 10 = 20 against a total of 0.004. Only the spaces around the text
    // are removed.
    o.items_json = R"( [{"description":"x","quantity":2,"unitPrice":10}] )";
    o.notes = " n ";
    const PurchaseOrderRowDto saved = save(o);
    EXPECT_GT(saved.id, 0);
    EXPECT_EQ(saved.numero, "BC-2025-001");
    EXPECT_EQ(saved.row_version, 0);
    EXPECT_EQ(saved.supplier_id, 0);
    EXPECT_EQ(saved.supplier, "Zud");
    EXPECT_EQ(saved.status, "envoye");
    EXPECT_EQ(saved.phone, "0550");
    EXPECT_EQ(saved.address, "Oran");
    EXPECT_EQ(saved.nif, "N");
    EXPECT_EQ(saved.rc, "R");
    EXPECT_EQ(saved.ai, "A");
    EXPECT_EQ(saved.nis, "S");
    EXPECT_EQ(saved.date, "2025-03-04");
    EXPECT_EQ(saved.expected_date, "2025-03-09");
    // The lines disagree with the total: they are stored unread.
    EXPECT_EQ(saved.items_json, R"([{"description":"x","quantity":2,"unitPrice":10}])");
    EXPECT_EQ(saved.notes, "n");
    EXPECT_EQ(saved.total, 0.004);
    // A positive id is kept as sent, though the suppliers table is empty: the save does not look
    // the supplier up.
    PurchaseOrderRowDto registered = draft_order();
    registered.supplier_id = 12;
    EXPECT_EQ(save(registered).supplier_id, 12);
    // No other table moves, and saving writes no audit entry.
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
    EXPECT_EQ(workspace_.row_count("manual_cash"), 0);
    EXPECT_EQ(workspace_.row_count("debts"), 0);
    EXPECT_EQ(workspace_.row_count("suppliers"), 0);
}

TEST_F(PurchaseOrdersTest, numbersRunByTheYearOfTheOrderDate) {
    struct Case {
        std::int64_t id;
        const char* date;
        const char* numero;
    };
    // The rows share the counters, so their order matters. An id of -5 creates an order just as 0
    // does. 2031 has its own sequence, which goes on at 002 after the 2025 saves in between. The
    // empty date, the day-first date and 1999 all draw from 2025, the year of the pinned clock.
    const Case cases[] = {
        {0, "2025-03-01", "BC-2025-001"}, {-5, "2025-04-01", "BC-2025-002"},
        {0, "2031-02-10", "BC-2031-001"}, {0, "", "BC-2025-003"},
        {0, "15/02/2025", "BC-2025-004"}, {0, "1999-12-31", "BC-2025-005"},
        {0, "2031-12-31", "BC-2031-002"},
    };
    for (const Case& c : cases) {
        PurchaseOrderRowDto o = draft_order();
        o.id = c.id;
        o.date = c.date;
        // A number that no counter would give here, so a creation that kept the sent number would
        // be noticed.
        o.numero = "BC-1900-001";
        EXPECT_EQ(save(o).numero, c.numero) << c.date;
    }
    // The sequence widens past three digits.
    workspace_.exec(
        "UPDATE document_counters SET last_seq = 999 WHERE doc_type = 'purchase_order' AND "
        "year = 2025");
    // Three digits are a minimum width and not a limit: 999 + 1 is written in full as 1000.
    EXPECT_EQ(save(draft_order()).numero, "BC-2025-1000");
}

TEST_F(PurchaseOrdersTest, aFailedCreationKeepsNeitherRowNorNumber) {
    // The read-back fails inside the transaction: the row and the counter's
    // step are rolled back together.
    workspace_.exec(
        "CREATE TRIGGER spoil AFTER INSERT ON purchase_orders BEGIN "
        "UPDATE purchase_orders SET date = x'3230' WHERE id = NEW.id; END");
    // The trigger lets the insert succeed and then turns the date into a blob, so it is the
    // read-back that refuses. Index 10 is the place of date in the columns read.
    EXPECT_EQ(refusal_of(draft_order()), "Invalid column type Blob at index: 10, name: date");
    EXPECT_EQ(workspace_.row_count("purchase_orders"), 0);
    // No counter row is left at all, since the first number of the year would have created it in
    // the same transaction.
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
    workspace_.exec("DROP TRIGGER spoil");
    // The insert itself refused.
    workspace_.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON purchase_orders BEGIN "
        "SELECT RAISE(ABORT, 'no orders today'); END");
    // The text raised by the trigger reaches the caller unchanged.
    EXPECT_EQ(refusal_of(draft_order()), "no orders today");
    workspace_.exec("DROP TRIGGER refuse");
    // Had either failed attempt kept its number, this order would be 002 or later.
    EXPECT_EQ(save(draft_order()).numero, "BC-2025-001");
}

TEST_F(PurchaseOrdersTest, editsUnderTheRowVersion) {
    const PurchaseOrderRowDto first = save(draft_order());
    // The copy carries the id and version 0 of the stored order; the version is what the save
    // compares.
    PurchaseOrderRowDto edit = first;
    edit.status = "recu";
    // An edit keeps the number it is sent, after trimming, whereas a creation replaces it.
    edit.numero = " BC-2025-077 ";
    edit.total = 2500;
    const PurchaseOrderRowDto edited = save(edit);
    EXPECT_EQ(edited.id, first.id);
    EXPECT_EQ(edited.row_version, 1);
    EXPECT_EQ(edited.numero, "BC-2025-077");
    EXPECT_EQ(edited.status, "recu");
    EXPECT_EQ(edited.total, 2500);
    // Any status may follow any other.
    PurchaseOrderRowDto back = edited;
    back.status = "brouillon";
    // Each successful edit adds one to the version: 0 at creation, 1 after the first edit, 2 here.
    // The record being saved must hold the version returned by the save before it.
    EXPECT_EQ(save(back).row_version, 2);

    // The version read before the last save is stale now.
    EXPECT_EQ(refusal_of(edit),
              "Ce bon de commande a été modifié par un autre poste. Rechargez la liste puis "
              "réessayez.");
    // An unknown id is reported as not found and not as a version conflict.
    PurchaseOrderRowDto missing = draft_order();
    missing.id = 99;
    EXPECT_EQ(refusal_of(missing), "Bon de commande introuvable.");
    ASSERT_TRUE(purchase_order_delete(workspace_.db(), first.id).ok());
    PurchaseOrderRowDto gone = back;
    // The version equals the stored one, so the refusal can only come from the deletion.
    gone.row_version = 2;
    EXPECT_EQ(refusal_of(gone), "Bon de commande introuvable.");
    // Still 2: neither the deletion nor the refused edits moved the version.
    EXPECT_EQ(workspace_.query_int("SELECT row_version FROM purchase_orders"), 2);
}

TEST_F(PurchaseOrdersTest, anEditWhoseReadBackFailsIsRolledBack) {
    const PurchaseOrderRowDto first = save(draft_order());
    workspace_.exec(
        "CREATE TRIGGER spoil AFTER UPDATE OF status ON purchase_orders BEGIN "
        "UPDATE purchase_orders SET date = x'3230' WHERE id = NEW.id; END");
    // Changing the status fires the trigger, which spoils the date after the update. The trigger's
    // own update sets only the date, so it does not fire itself again.
    PurchaseOrderRowDto edit = first;
    edit.status = "annulee";
    EXPECT_EQ(refusal_of(edit), "Invalid column type Blob at index: 10, name: date");
    // Reads status, date and version together: all three have their old values, so no part of the
    // edit outlived the rollback.
    EXPECT_EQ(workspace_.query_text("SELECT status || ' ' || date || ' ' || row_version FROM "
                                    "purchase_orders"),
              "brouillon 2025-03-04 0");
}

TEST_F(PurchaseOrdersTest, aDuplicateLiveNumberIsTheIndexRefusal) {
    const PurchaseOrderRowDto first = save(draft_order());
    PurchaseOrderRowDto second = save(draft_order());
    // The second order was numbered BC-2025-002 and now claims the first one's number.
    second.numero = first.numero;
    const std::string refused = refusal_of(second);
    // Only the start of SQLite's text is looked for, as the rest names the table and columns of
    // the index.
    EXPECT_NE(refused.find("UNIQUE constraint failed"), std::string::npos) << refused;
    // A deleted order's number no longer blocks it.
    ASSERT_TRUE(purchase_order_delete(workspace_.db(), first.id).ok());
    // The same record can be sent again: the refused save left the stored version at 0, which is
    // the version it still holds.
    EXPECT_EQ(save(second).numero, "BC-2025-001");
}

TEST_F(PurchaseOrdersTest, deletesOnceWithOneAuditEntry) {
    PurchaseOrderRowDto o = draft_order();
    // A received order can be deleted too; the status does not stand in the way.
    o.status = "recu";
    const PurchaseOrderRowDto saved = save(o);
    ASSERT_TRUE(purchase_order_delete(workspace_.db(), saved.id).ok());
    // The stamp is local time with its offset, not UTC. The row stays in the table and is merely
    // marked.
    EXPECT_EQ(workspace_.query_text("SELECT deleted_at FROM purchase_orders"),
              "2025-06-12T12:00:00+01:00");
    // Deleting does not step the version.
    EXPECT_EQ(workspace_.query_int("SELECT row_version FROM purchase_orders"), 0);
    // The brackets make the empty details visible in the joined text.
    EXPECT_EQ(workspace_.query_text(
                  "SELECT action || ' ' || entity || ' ' || entity_id || ' [' || details || ']' "
                  "FROM audit_log"),
              "delete purchase_order " + std::to_string(saved.id) + " []");
    // An order already deleted is answered like one that never existed, such as 77 below.
    auto again = purchase_order_delete(workspace_.db(), saved.id);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, "Bon de commande introuvable.");
    EXPECT_EQ(purchase_order_delete(workspace_.db(), 77).error().message,
              "Bon de commande introuvable.");
    // Still one entry: the two refused deletions wrote nothing to the log.
    EXPECT_EQ(workspace_.row_count("audit_log"), 1);
}

TEST_F(PurchaseOrdersTest, aRefusedAuditEntryDoesNotFailTheDeletion) {
    // An audit insert that fails without ending the transaction is
    // swallowed: the order is deleted and the command succeeds.
    const PurchaseOrderRowDto saved = save(draft_order());
    // RAISE(ABORT) undoes the failing statement alone and leaves the transaction open, so the
    // deletion made before it can still be committed.
    workspace_.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON audit_log BEGIN "
        "SELECT RAISE(ABORT, 'audit full'); END");
    EXPECT_TRUE(purchase_order_delete(workspace_.db(), saved.id).ok());
    // The mark on the order is there while the log stays empty, so a missing audit entry does not
    // prove that nothing was deleted.
    EXPECT_EQ(workspace_.row_count("purchase_orders", "deleted_at != ''"), 1);
    EXPECT_EQ(workspace_.row_count("audit_log"), 0);
}

TEST_F(PurchaseOrdersTest, listFiltersBySearchAndStatus) {
    struct Stored {
        const char* date;
        const char* supplier;
        const char* status;
        const char* notes;
    };
    // The rows are saved out of date order on purpose. The full list comes back in reverse order
    // of saving, with the 2024 order above the one of January 2025, so neither the date nor the
    // number decides the sorting.
    const Stored stored[] = {
        {"2025-01-05", "Zud", "brouillon", ""},          // BC-2025-001
        {"2024-02-01", "Électro", "recu", "100%_sure"},  // BC-2024-001
        {"2025-03-01", "électro", "annulee", ""},        // BC-2025-002
        {"2025-04-01", "Alpha", "recu", "zud inside"},   // BC-2025-003
    };
    for (const Stored& s : stored) {
        PurchaseOrderRowDto o = draft_order();
        o.date = s.date;
        o.supplier = s.supplier;
        o.status = s.status;
        o.notes = s.notes;
        save(o);
    }
    // A phone, an address or a date is not searched.
    workspace_.exec("UPDATE purchase_orders SET phone = '0777', address = 'Blida'");
    struct Case {
        const char* search;
        const char* status;
        std::vector<std::string> numbers;
    };
    // The status filter is trimmed and its case folded, so " RECU " matches, but only lower-case
    // "all" switches it off. % and _ are searched literally: as wildcards they would match every
    // order and not just "100%_sure". "ZUD" finds one order by supplier and another by its notes.
    // Both "élec" and "Élec" find "électro" but not "Électro": the accented capital is folded in
    // the search text and not in the stored one.
    const Case cases[] = {
        {"", "", {"BC-2025-003", "BC-2025-002", "BC-2024-001", "BC-2025-001"}},
        {" ", "all", {"BC-2025-003", "BC-2025-002", "BC-2024-001", "BC-2025-001"}},
        {"", "ALL", {}},
        {"", " RECU ", {"BC-2025-003", "BC-2024-001"}},
        {"", "Annulee", {"BC-2025-002"}},
        {"bc-2025", "", {"BC-2025-003", "BC-2025-002", "BC-2025-001"}},
        {"ZUD", "", {"BC-2025-003", "BC-2025-001"}},
        {"zud", "brouillon", {"BC-2025-001"}},
        {"%_", "", {"BC-2024-001"}},
        {"_", "", {"BC-2024-001"}},
        {"élec", "", {"BC-2025-002"}},
        {"Élec", "", {"BC-2025-002"}},
        {"0777", "", {}},
        {"blida", "", {}},
        {"2025-04", "", {}},
    };
    for (const Case& c : cases) {
        PurchaseOrdersListFiltersDto filters{c.search, c.status};
        // Starts at a count no list can give, so a total that was never filled in can't pass.
        std::int64_t total = -1;
        EXPECT_EQ(numbers(filters, 1, 100, &total), c.numbers) << c.search << "/" << c.status;
        EXPECT_EQ(total, static_cast<std::int64_t>(c.numbers.size()));
    }
    // Deleted orders are left out.
    ASSERT_TRUE(purchase_order_delete(workspace_.db(), 1).ok());
    EXPECT_EQ(numbers({"zud", ""}), std::vector<std::string>{"BC-2025-003"});
}

TEST_F(PurchaseOrdersTest, pagingHoldsTheSizeAndSaturatesTheOffset) {
    // Gives BC-2025-001 to BC-2025-005, which the list returns from the newest down.
    for (int i = 0; i < 5; ++i) save(draft_order());
    struct Case {
        std::int64_t page;
        std::int64_t size;
        std::vector<std::string> numbers;
    };
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Page and size are both raised to at least 1: {0, 0} gives the first order, and {2, 0} is
    // page 2 of size 1, the second newest. The largest page times 100 would overflow a 64-bit
    // offset; held at the maximum, the offset lies past the last row and the page is empty. The
    // smallest page with the largest size acts as page 1 with the size capped.
    const Case cases[] = {
        {1, 2, {"BC-2025-005", "BC-2025-004"}},
        {2, 2, {"BC-2025-003", "BC-2025-002"}},
        {3, 2, {"BC-2025-001"}},
        {4, 2, {}},
        {0, 0, {"BC-2025-005"}},
        {-1, -7, {"BC-2025-005"}},
        {2, 0, {"BC-2025-004"}},
        {1, 1000, {"BC-2025-005", "BC-2025-004", "BC-2025-003", "BC-2025-002", "BC-2025-001"}},
        {kMin, kMax, {"BC-2025-005", "BC-2025-004", "BC-2025-003", "BC-2025-002", "BC-2025-001"}},
        {kMax, 100, {}},
        {kMax, kMax, {}},
    };
    for (const Case& c : cases) {
        std::int64_t total = -1;
        EXPECT_EQ(numbers({}, c.page, c.size, &total), c.numbers) << c.page << " " << c.size;
        // The total counts every match and not the page, so it is 5 even where the page is empty.
        EXPECT_EQ(total, 5);
    }
    std::int64_t total = -1;
    // A hundred more orders make 105. Asking for 1000 returns 100 of them, which shows the upper
    // limit on the size that five orders could not reveal.
    const auto hundred = [&] {
        for (int i = 0; i < 100; ++i) save(draft_order());
        return numbers({}, 1, 1000, &total).size();
    }();
    EXPECT_EQ(hundred, 100u);
    EXPECT_EQ(total, 105);
}

}  // namespace
}  // namespace tolvane::workspace
