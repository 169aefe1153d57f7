/*
 * Exercises document numbering from the pure helpers up to a shared database file. The first tests
 * check the type table, the number format and the choice of year, with the clock and time zone
 * fixed. The later ones allocate numbers against a real workspace database and compare both the
 * returned text and the counter row left behind. The last test runs several connections in
 * parallel and checks that the numbers they collect form one unbroken sequence.
 */
#include "db/numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/workspace_fixture.h"

using tolvane::testing::ScopedTimeZone;
using tolvane::testing::TempDir;
using tolvane::testing::Workspace;

namespace tolvane::db {
namespace {

// A moment given in UTC.
std::chrono::system_clock::time_point utc_at_hour(int year, unsigned month, unsigned day,
                                                  int hour = 0, int minute = 0) {
    using namespace std::chrono;
    // sys_days is midnight UTC, so the hours and minutes added here do not depend on the zone a
    // test sets.
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute};
}

// Reports a failed allocation and returns an empty string, so the caller's comparison fails too.
// EXPECT is needed here because ASSERT only works in functions returning void.
std::string allocate(Connection& db, DocumentType type, std::int64_t year) {
    auto number = allocate_document_number(db, type, year);
    EXPECT_TRUE(number.ok()) << number.error().message;
    return number.ok() ? *number : std::string();
}

// Reads the counter row directly, keyed by the stored type text ("facture") and not by the prefix
// ("FAC"). A failed query gives -1, which can't be mistaken for the positive counts the tests
// expect.
std::int64_t last_seq(Connection& db, std::string_view doc_type, std::int64_t year) {
    auto stmt =
        db.prepare("SELECT last_seq FROM document_counters WHERE doc_type = ?1 AND year = ?2");
    EXPECT_TRUE(stmt.ok()) << stmt.error().message;
    const SqlValue params[] = {doc_type, year};
    auto seq = query_int64(*stmt, params);
    return seq.ok() ? *seq : -1;
}

TEST(DocumentNumbering, typeTableGivesStoredTextAndPrefix) {
    struct Case {
        DocumentType type;
        std::string_view stored;
        std::string_view prefix;
    };
    const Case cases[] = {
        {DocumentType::Facture, "facture", "FAC"},
        {DocumentType::Proforma, "proforma", "PRO"},
        {DocumentType::DeliveryNote, "delivery_note", "BL"},
        {DocumentType::PurchaseOrder, "purchase_order", "BC"},
        {DocumentType::InventoryReceipt, "inventory_receipt", "BR"},
    };
    // The stored text must survive the round trip: the type gives its text, and that text gives
    // the same type back.
    for (const Case& c : cases) {
        EXPECT_EQ(document_type_info(c.type).stored, c.stored);
        EXPECT_EQ(document_type_info(c.type).prefix, c.prefix);
        EXPECT_EQ(document_type_from_stored(c.stored), c.type);
    }
    // The lookup is exact and case-sensitive, and unknown or empty text gives no type instead of a
    // default.
    EXPECT_EQ(document_type_from_stored("Facture"), std::nullopt);
    EXPECT_EQ(document_type_from_stored(""), std::nullopt);
}

TEST(DocumentNumbering, numberJoinsPrefixYearAndPaddedSequence) {
    struct Case {
        std::string_view prefix;
        std::int64_t year;
        std::int64_t sequence;
        std::string expected;
    };
    // Three digits is a minimum width, not a limit: 42 becomes 042, while 1000 and 123456 are
    // written in full.
    const Case cases[] = {
        {"FAC", 2025, 1, "FAC-2025-001"},     {"BL", 2025, 42, "BL-2025-042"},
        {"BC", 2025, 999, "BC-2025-999"},     {"FAC", 2025, 1000, "FAC-2025-1000"},
        {"PRO", 2024, 1234, "PRO-2024-1234"}, {"BR", 2026, 123456, "BR-2026-123456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_document_number(c.prefix, c.year, c.sequence), c.expected);
    }
}

TEST(DocumentNumbering, yearComesFromTheDateOrElseTheLocalClock) {
    // The fallback year is read in local time, so the zone is fixed to keep the expected 2025
    // independent of the machine.
    ScopedTimeZone tz("UTC0");
    const auto now = utc_at_hour(2025, 1, 15, 10);
    struct Case {
        std::string date;
        std::int64_t year;
    };
    // A date supplies the year when, after trimming, it starts with four ASCII digits giving 2000
    // or later. What follows those digits isn't checked, so "20245" gives 2024. The other inputs
    // fall back to the year of now, 2025.
    const Case cases[] = {
        {"2025-03-01", 2025},
        {"2024-12-31", 2024},  // created in January 2025, numbered in 2024
        {"   2025-03-01", 2025},
        {"\t2023-06-01 \n", 2023},
        {"\u00a0\u20032022-01-01", 2022},  // no-break space and em space are trimmed
        {"2000-01-01", 2000},
        {"9999-12-31", 9999},
        {"20245", 2024},  // the four leading digits
        {"2024x", 2024},
        {"31/12/2024", 2025},  // day first: current year
        {"", 2025},
        {"   ", 2025},
        {"1999-12-31", 2025},  // before 2000: current year
        {"0999-01-01", 2025},
        {"202", 2025},
        {"٢٠٢٤-01-01", 2025},  // Arabic-Indic digits are not ASCII digits
        {"+2024-01-01", 2025},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document_year(c.date, now), c.year) << "date: \"" << c.date << "\"";
    }
}

TEST(DocumentNumbering, currentYearIsTheLocalOne) {
    // 23:30 UTC on New Year's Eve is already the new year one hour east.
    const auto moment = utc_at_hour(2024, 12, 31, 23, 30);
    {
        ScopedTimeZone tz("UTC0");
        EXPECT_EQ(document_year("", moment), 2024);
    }
    {
        // In this zone notation the offset is what must be added to local time to reach UTC, so -1
        // means one hour ahead. 23:30 on 31 December becomes 00:30 on 1 January 2025.
        ScopedTimeZone tz("CET-1");
        EXPECT_EQ(document_year("", moment), 2025);
    }
    {
        ScopedTimeZone tz("XST+5");  // five hours west: still 2024
        // 03:00 UTC on 1 January minus five hours is 22:00 on 31 December 2024.
        EXPECT_EQ(document_year("", utc_at_hour(2025, 1, 1, 3)), 2024);
    }
}

// The calls are interleaved on purpose: going back to 2025 after a 2024 number must continue at
// 003, not restart or carry on from the other year.
TEST(DocumentNumbering, eachTypeAndYearHasItsOwnSequence) {
    Workspace workspace;
    Connection& db = workspace.db();
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2025), "FAC-2025-001");
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2025), "FAC-2025-002");
    EXPECT_EQ(allocate(db, DocumentType::Proforma, 2025), "PRO-2025-001");
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2024), "FAC-2024-001");
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2025), "FAC-2025-003");
    EXPECT_EQ(allocate(db, DocumentType::DeliveryNote, 2025), "BL-2025-001");
    EXPECT_EQ(allocate(db, DocumentType::PurchaseOrder, 2025), "BC-2025-001");
    EXPECT_EQ(allocate(db, DocumentType::InventoryReceipt, 2025), "BR-2025-001");
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2024), "FAC-2024-002");

    EXPECT_EQ(last_seq(db, "facture", 2025), 3);
    EXPECT_EQ(last_seq(db, "facture", 2024), 2);
    EXPECT_EQ(last_seq(db, "proforma", 2025), 1);
    EXPECT_EQ(last_seq(db, "delivery_note", 2025), 1);
}

TEST(DocumentNumbering, sequencePastNineHundredNinetyNineGrowsAFourthDigit) {
    Workspace workspace;
    Connection& db = workspace.db();
    // The counter holds the last number given out, not the next one, so a row seeded with 998
    // makes the next allocation 999.
    ASSERT_TRUE(db.exec("INSERT INTO document_counters (doc_type, year, last_seq) "
                        "VALUES ('facture', 2025, 998)")
                    .ok());
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2025), "FAC-2025-999");
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2025), "FAC-2025-1000");
    EXPECT_EQ(allocate(db, DocumentType::Facture, 2025), "FAC-2025-1001");
}

TEST(DocumentNumbering, rolledBackAllocationHandsTheSameNumberOutAgain) {
    Workspace workspace;
    Connection& db = workspace.db();
    EXPECT_EQ(allocate(db, DocumentType::Proforma, 2025), "PRO-2025-001");
    {
        // The allocation joins the transaction already open on this connection, so its counter
        // update stands or falls with the caller's work. Leaving the block without commit rolls it
        // back, and the counter returns from 2 to 1.
        auto tx = Transaction::begin_immediate(db);
        ASSERT_TRUE(tx.ok()) << tx.error().message;
        EXPECT_EQ(allocate(db, DocumentType::Proforma, 2025), "PRO-2025-002");
        // dropped without commit: the document insert failed
    }
    EXPECT_EQ(last_seq(db, "proforma", 2025), 1);
    {
        auto tx = Transaction::begin_immediate(db);
        ASSERT_TRUE(tx.ok()) << tx.error().message;
        EXPECT_EQ(allocate(db, DocumentType::Proforma, 2025), "PRO-2025-002");
        // Only this commit makes 002 final, which is why the next allocation gives 003.
        ASSERT_TRUE(tx->commit().ok());
    }
    EXPECT_EQ(allocate(db, DocumentType::Proforma, 2025), "PRO-2025-003");
}

TEST(DocumentNumbering, databaseFailureNamesTheDocumentType) {
    Workspace workspace;
    Connection& db = workspace.db();
    // With query_only set, SQLite still reads but refuses writes, which makes the allocation fail
    // in a predictable way.
    ASSERT_TRUE(db.exec("PRAGMA query_only = 1").ok());
    struct Case {
        DocumentType type;
        std::string expected;
    };
    const Case cases[] = {
        {DocumentType::Facture, "allocate facture numero: attempt to write a readonly database"},
        {DocumentType::InventoryReceipt,
         "allocate inventory_receipt numero: attempt to write a readonly database"},
    };
    for (const Case& c : cases) {
        auto number = allocate_document_number(db, c.type, 2025);
        ASSERT_FALSE(number.ok());
        // The whole message is compared: the stored type text comes first, then SQLite's own error
        // text.
        EXPECT_EQ(number.error().message, c.expected);
    }
}

TEST(DocumentNumbering, concurrentConnectionsNeverShareANumber) {
    TempDir tmp;
    const auto path = tmp / "workspace.db";
    constexpr int kThreads = 8;
    constexpr int kPerThread = 40;
    // One connection per thread, as every command has its own.
    std::vector<Connection> connections;
    // The connections are opened one after another, before any thread exists. The vector has
    // therefore stopped growing when threads take pointers into it, and a failed ASSERT can't
    // return past a thread that is still joinable.
    for (int t = 0; t < kThreads; ++t) {
        auto db = create_workspace_database(path);
        ASSERT_TRUE(db.ok()) << db.error().message;
        connections.push_back(std::move(db).value());
    }
    // Both vectors get their full size up front and each thread writes only to its own slot, so no
    // lock is needed.
    std::vector<std::vector<std::string>> numbers(kThreads);
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by copy because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            Connection* db = &connections[t];
            for (int i = 0; i < kPerThread; ++i) {
                // Half the threads hold a write transaction around the
                // allocation as the insert paths do, the others allocate
                // in autocommit mode.
                std::optional<Transaction> tx;
                // Even threads open a new transaction on each pass. An early return destroys it
                // uncommitted, so its number is given back.
                if (t % 2 == 0) {
                    auto begun = Transaction::begin_immediate(*db);
                    if (!begun.ok()) {
                        failures[t] = begun.error().message;
                        return;
                    }
                    tx.emplace(std::move(begun).value());
                }
                auto number = allocate_document_number(*db, DocumentType::Facture, 2025);
                if (!number.ok()) {
                    failures[t] = number.error().message;
                    return;
                }
                if (tx) {
                    if (auto committed = tx->commit(); !committed.ok()) {
                        failures[t] = committed.error().message;
                        return;
                    }
                }
                // A number is recorded only after its commit, so one that was rolled back is never
                // counted as handed out.
                numbers[t].push_back(std::move(number).value());
            }
        });
    }
    // Joining comes first because the checks below read what the threads wrote.
    for (std::thread& th : threads) th.join();
    for (const std::string& f : failures) EXPECT_EQ(f, "");

    std::set<std::string> all;
    std::size_t total = 0;
    for (const auto& list : numbers) {
        total += list.size();
        all.insert(list.begin(), list.end());
    }
    // 8 threads times 40 passes gives 320 numbers. The set drops duplicates, so a smaller set than
    // total means a repeated number.
    EXPECT_EQ(total, static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(all.size(), total) << "a number was handed out twice";
    // Together they are exactly 1..N, with no gap.
    std::set<std::string> expected;
    for (int i = 1; i <= kThreads * kPerThread; ++i) {
        expected.insert(format_document_number("FAC", 2025, i));
    }
    EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace tolvane::db
