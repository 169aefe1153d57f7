/*
 * Checks the audit log from the word tables and time format up to appending, paging and JSON. Most
 * database tests build their own workspace, append entries through `audit_log_append` and read
 * them back with plain SQL or through `audit_log_list_page`. An entry takes its time from the
 * swappable clock, its offset from the process time zone and its actor from a source installed for
 * the whole process. Tests that depend on these set them through scoped objects, which must
 * outlive the appends they are meant to affect.
 */
#include "db/audit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/encode.h"
#include "common/json.h"
#include "db/connection.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

using tolvane::testing::DataFolder;
using tolvane::testing::exec_sql;
using tolvane::testing::query_int;
using tolvane::testing::row_count;
using tolvane::testing::ScopedTimeZone;
using tolvane::testing::Workspace;

namespace tolvane::db {
namespace {

// Installs an actor source for one test and removes it afterwards.
class ScopedActor {
  public:
    // The source is shared by the whole process. The destructor installs none instead of the
    // former one, so these objects must not be nested.
    explicit ScopedActor(ActorSource source) { set_actor_source(source); }
    ~ScopedActor() { set_actor_source(nullptr); }
};

using Clock = std::chrono::system_clock;

Clock::time_point utc_with_nanos(int year, unsigned month, unsigned day, int hour, int minute,
                                 int second, std::int64_t nanos = 0) {
    using namespace std::chrono;
    // The sum is in nanoseconds, while the system clock may tick more coarsely; the cast makes the
    // conversion explicit.
    const auto at = sys_days{std::chrono::year{year} / month / day} + hours{hour} +
                    minutes{minute} + seconds{second} + nanoseconds{nanos};
    return time_point_cast<Clock::duration>(at);
}

std::vector<AuditEntry> all_entries(Connection& db) {
    // Reads the table directly and not through the paging function, so the append tests do not
    // depend on paging. The column order must match what `read_row` expects for AuditEntry.
    auto stmt = db.prepare(
        "SELECT id, at, actor, action, entity, entity_id, details FROM audit_log ORDER BY id");
    EXPECT_TRUE(stmt.ok()) << stmt.error().message;
    auto rows = query_collect<AuditEntry>(*stmt, {}, &read_row<AuditEntry>);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. A failed read marks the test as failed and gives an empty list.
    EXPECT_TRUE(rows.ok()) << rows.error().message;
    return rows.ok() ? *rows : std::vector<AuditEntry>{};
}

std::vector<std::int64_t> audit_ids_of(const ListPage<AuditEntry>& page) {
    std::vector<std::int64_t> ids;
    for (const AuditEntry& e : page.items) ids.push_back(e.id);
    return ids;
}

TEST(AuditLog, wordTablesGiveTheStoredTexts) {
    EXPECT_EQ(audit_action_text(AuditAction::Delete), "delete");
    EXPECT_EQ(audit_action_text(AuditAction::Update), "update");
    EXPECT_EQ(audit_action_text(AuditAction::Cancel), "cancel");
    // Walking the table itself means a new entity is covered without a change here.
    for (const auto& [entity, text] : kAuditEntities) {
        EXPECT_EQ(audit_entity_text(entity), text);
        EXPECT_FALSE(text.empty());
    }
    EXPECT_EQ(audit_entity_text(AuditEntity::SalaryPayment), "salary_payment");
    EXPECT_EQ(audit_entity_text(AuditEntity::DashboardAccount), "dashboard_account");
}

TEST(AuditLog, timeIsLocalRfc3339WithTheShortestExactFraction) {
    struct Case {
        const char* tz;
        Clock::time_point at;
        std::string expected;
    };
    // The fraction has 0, 3, 6 or 9 digits, the fewest that lose nothing: 120000000 ns gives .120
    // and 1000 ns gives .000001. Zone signs are reversed in POSIX texts, so NST+3:30 is written
    // -03:30, and 02:00 on 1 January falls on the evening before. The 1969 case lies 0.75 s before
    // the epoch: its second is rounded down to 59, which leaves a positive fraction of .250.
    const Case cases[] = {
        {"CET-1", utc_with_nanos(2025, 3, 14, 8, 26, 53, 123456700),
         "2025-03-14T09:26:53.123456700+01:00"},
        {"CET-1", utc_with_nanos(2025, 3, 14, 8, 26, 53), "2025-03-14T09:26:53+01:00"},
        {"CET-1", utc_with_nanos(2025, 3, 14, 8, 26, 53, 120000000),
         "2025-03-14T09:26:53.120+01:00"},
        {"CET-1", utc_with_nanos(2025, 3, 14, 8, 26, 53, 1000), "2025-03-14T09:26:53.000001+01:00"},
        {"CET-1", utc_with_nanos(2025, 3, 14, 8, 26, 53, 1), "2025-03-14T09:26:53.000000001+01:00"},
        {"UTC0", utc_with_nanos(2025, 3, 14, 8, 26, 53), "2025-03-14T08:26:53+00:00"},
        {"NST+3:30", utc_with_nanos(2025, 1, 1, 2, 0, 0), "2024-12-31T22:30:00-03:30"},
        {"XST-5:45", utc_with_nanos(2024, 12, 31, 20, 0, 0, 500000000),
         "2025-01-01T01:45:00.500+05:45"},
        {"UTC0", utc_with_nanos(1969, 12, 31, 23, 59, 59, 250000000),
         "1969-12-31T23:59:59.250+00:00"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone tz(c.tz);
        EXPECT_EQ(local_rfc3339(c.at), c.expected) << c.tz;
    }
}

TEST(AuditLog, appendWritesOneRowWithTimeAndActor) {
    ScopedTimeZone tz("CET-1");
    Workspace workspace;
    Connection& db = workspace.db();
    {
        // The unary plus turns the lambda into a plain function pointer.
        ScopedActor actor(+[] { return std::string("Nadia"); });
        clock::ScopedClock pinned(utc_with_nanos(2025, 3, 14, 8, 26, 53));
        auto done = audit_log_append(db, AuditAction::Delete, AuditEntity::Debt, 42, "");
        EXPECT_TRUE(done.ok());
        // The same scoped clock is moved on, so the second entry gets its own time: 08:30:00.005
        // UTC is stored as 09:30:00.005+01:00.
        pinned.set(utc_with_nanos(2025, 3, 14, 8, 30, 0, 5000000));
        done = audit_log_append(db, AuditAction::Cancel, AuditEntity::Facture, 7, "payee->annulee");
        EXPECT_TRUE(done.ok());
    }
    // No source installed: the actor is empty.
    EXPECT_TRUE(audit_log_append(db, AuditAction::Update, AuditEntity::RepairPayment, 3, "").ok());

    // The third entry was appended after the block ended, so it has neither the pinned time nor
    // the actor.
    const std::vector<AuditEntry> rows = all_entries(db);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at, "2025-03-14T09:26:53+01:00");
    EXPECT_EQ(rows[0].actor, "Nadia");
    EXPECT_EQ(rows[0].action, "delete");
    EXPECT_EQ(rows[0].entity, "debt");
    EXPECT_EQ(rows[0].entity_id, 42);
    EXPECT_EQ(rows[0].details, "");
    EXPECT_EQ(rows[1].at, "2025-03-14T09:30:00.005+01:00");
    EXPECT_EQ(rows[1].action, "cancel");
    EXPECT_EQ(rows[1].entity, "facture");
    EXPECT_EQ(rows[1].details, "payee->annulee");
    EXPECT_EQ(rows[2].actor, "");
    EXPECT_EQ(rows[2].action, "update");
    EXPECT_EQ(rows[2].entity, "repair_payment");
    // The current time, in the local form.
    EXPECT_EQ(rows[2].at.size() >= 25, true) << rows[2].at;
    // The real time cannot be known here, so only its form is checked: 25 characters is the length
    // without a fraction, and the last six are the offset.
    EXPECT_EQ(rows[2].at.substr(rows[2].at.size() - 6), "+01:00");
}

TEST(AuditLog, entryIsPartOfTheCallersTransaction) {
    Workspace workspace;
    Connection& db = workspace.db();
    {
        // Nothing commits this transaction, so its destructor rolls it back together with the
        // entry.
        auto tx = Transaction::begin_immediate(db);
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(audit_log_append(db, AuditAction::Delete, AuditEntity::Good, 1, "").ok());
        // dropped: the change and its entry go together
    }
    EXPECT_EQ(row_count(db, "audit_log"), 0);
    {
        auto tx = Transaction::begin_immediate(db);
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(audit_log_append(db, AuditAction::Delete, AuditEntity::Good, 2, "").ok());
        ASSERT_TRUE(tx->commit().ok());
    }
    EXPECT_EQ(row_count(db, "audit_log", "entity_id = 2"), 1);
}

// The business change is a row of the employees table; the audit insert is
// made to fail by a real SQLite condition.
TEST(AuditLog, failedInsertNeverFailsTheChangeUnlessItRolledBackTheTransaction) {
    // The three ways to fail differ in what SQLite undoes. ABORT undoes the insert alone and
    // leaves the transaction open. ROLLBACK ends the whole transaction, and a full database can do
    // the same. The append must report an error just when the caller's change went with it.
    enum class Failing { Abort, Rollback, DiskFull };
    struct Case {
        const char* name;
        Failing failing;
        bool in_transaction;
        bool reported;     // audit_log_append returns an error
        bool change_kept;  // the employee row is there in the end
    };
    // In autocommit the employee row is committed by its own statement before the audit insert
    // runs, so even a ROLLBACK there cannot remove it and nothing is reported.
    const Case cases[] = {
        {"abort, autocommit", Failing::Abort, false, false, true},
        {"abort, in transaction", Failing::Abort, true, false, true},
        {"rollback, autocommit", Failing::Rollback, false, false, true},
        {"rollback, in transaction", Failing::Rollback, true, true, false},
        {"disk full, in transaction", Failing::DiskFull, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace workspace;
        Connection& db = workspace.db();
        std::string details;
        switch (c.failing) {
            case Failing::Abort:
                // A temporary trigger belongs to this connection and is not stored in the
                // workspace file.
                exec_sql(db,
                         "CREATE TEMP TRIGGER refuse_audit BEFORE INSERT ON main.audit_log "
                         "BEGIN SELECT RAISE(ABORT, 'audit refused'); END");
                break;
            case Failing::Rollback:
                exec_sql(db,
                         "CREATE TEMP TRIGGER refuse_audit BEFORE INSERT ON main.audit_log "
                         "BEGIN SELECT RAISE(ROLLBACK, 'audit refused'); END");
                break;
            case Failing::DiskFull: {
                // No page may be added: a large detail text needs new pages.
                const std::int64_t pages = query_int(db, "PRAGMA page_count");
                // One spare page leaves room for the small employee row. The 200000 bytes of
                // detail need more than that at any page size, since the largest SQLite allows is
                // 65536 bytes.
                exec_sql(db, "PRAGMA max_page_count = " + std::to_string(pages + 1));
                details.assign(200000, 'x');
                break;
            }
        }

        // Declared outside the `if` so that the transaction, where the case has one, stays open
        // across both inserts.
        std::optional<Transaction> tx;
        if (c.in_transaction) {
            auto begun = Transaction::begin_immediate(db);
            ASSERT_TRUE(begun.ok()) << begun.error().message;
            tx.emplace(std::move(begun).value());
        }
        // The change comes first: it must already be pending when the audit insert fails, or there
        // would be nothing to lose.
        exec_sql(db, "INSERT INTO employees (name, pay_type) VALUES ('Samir', 'daily')");
        auto audited = audit_log_append(db, AuditAction::Delete, AuditEntity::Employee, 1, details);
        EXPECT_EQ(!audited.ok(), c.reported);
        if (!audited.ok()) {
            const std::string& message = audited.error().message;
            // Searching backwards from position 0 can match only at the start, so this tests for
            // the prefix.
            EXPECT_EQ(message.rfind("audit_log: ", 0), 0u) << message;
            // An error means the transaction is already gone, so there is nothing left for the
            // caller to commit.
            EXPECT_FALSE(db.in_transaction());
        } else if (tx) {
            // The failure was swallowed and the transaction is still open, so the caller can
            // commit as if the entry had been written.
            EXPECT_TRUE(db.in_transaction());
            EXPECT_TRUE(tx->commit().ok());
        }
        // Ends the transaction, if any, so that the counts below see the final state.
        tx.reset();
        EXPECT_EQ(row_count(db, "employees") == 1, c.change_kept);
        EXPECT_EQ(row_count(db, "audit_log"), 0);
    }
}

TEST(AuditLog, entryIsWrittenAsCamelCaseJsonInItsKeyOrder) {
    const AuditEntry entry{12,
                           "2025-03-14T09:26:53+01:00",
                           "compte #7 (poste distant)",
                           "delete",
                           "repair_payment",
                           99,
                           "montant=1500"};
    // The delimiter j is needed because the actor ends in a bracket followed by a quote, which
    // would close a plain raw string.
    EXPECT_EQ(json::write(encode::to_value(entry)),
              R"j({"id":12,"at":"2025-03-14T09:26:53+01:00","actor":"compte #7 (poste distant)",)j"
              R"j("action":"delete","entity":"repair_payment","entityId":99,)j"
              R"j("details":"montant=1500"})j");
    // The total is independent of the items on the page: one entry here out of 31.
    const ListPage<AuditEntry> page{{entry}, 31};
    EXPECT_EQ(json::write(to_json(page)),
              R"({"items":[)" + json::write(encode::to_value(entry)) + R"(],"totalCount":31})");
    EXPECT_EQ(json::write(to_json(ListPage<AuditEntry>{})), R"({"items":[],"totalCount":0})");
}

TEST(AuditLog, pagesComeNewestFirstByIdWhateverTheirTime) {
    Workspace workspace;
    Connection& db = workspace.db();
    {
        // An empty log is a page with no items, not an error.
        auto empty = audit_log_list_page(db, 1, 25);
        ASSERT_TRUE(empty.ok()) << empty.error().message;
        EXPECT_TRUE(empty->items.empty());
        EXPECT_EQ(empty->total_count, 0);
    }
    // Seven entries whose times run backwards.
    for (int i = 1; i <= 7; ++i) {
        // Each entry is an hour older than the one before, so id 7 has the earliest time. Sorting
        // by time would give the reverse of the expected order.
        clock::ScopedClock pinned(utc_with_nanos(2025, 1, 1, 12, 0, 0) - std::chrono::hours(i));
        ASSERT_TRUE(audit_log_append(db, AuditAction::Delete, AuditEntity::Sale, i, "").ok());
    }
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t page;
        std::int64_t page_size;
        std::vector<std::int64_t> ids;
    };
    // A page or size below 1 counts as 1, so page 2 of size 0 is the second page of one entry: id
    // 6. The huge values would overflow 64 bits if page and size were simply multiplied; they must
    // give an empty page.
    const Case cases[] = {
        {1, 3, {7, 6, 5}},
        {2, 3, {4, 3, 2}},
        {3, 3, {1}},
        {4, 3, {}},
        {0, 3, {7, 6, 5}},
        {-5, 3, {7, 6, 5}},
        {1, 0, {7}},
        {2, 0, {6}},
        {1, -1, {7}},
        {1, 100, {7, 6, 5, 4, 3, 2, 1}},
        {1, 250, {7, 6, 5, 4, 3, 2, 1}},
        {kHuge, 100, {}},
        {kHuge, kHuge, {}},
    };
    for (const Case& c : cases) {
        auto page = audit_log_list_page(db, c.page, c.page_size);
        ASSERT_TRUE(page.ok()) << page.error().message;
        EXPECT_EQ(audit_ids_of(*page), c.ids) << "page " << c.page << " size " << c.page_size;
        // The total stays 7 on pages past the end too.
        EXPECT_EQ(page->total_count, 7);
    }
    auto first = audit_log_list_page(db, 1, 1);
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(first->items.size(), 1u);
    EXPECT_EQ(first->items[0].entity, "sale");
    EXPECT_EQ(first->items[0].entity_id, 7);
}

TEST(AuditLog, unreadableRowFailsTheWholePage) {
    Workspace workspace;
    Connection& db = workspace.db();
    // A readable row stands beside the bad one, to show that the page fails as a whole and does
    // not come back with the good row alone.
    ASSERT_TRUE(audit_log_append(db, AuditAction::Delete, AuditEntity::Part, 1, "").ok());
    // A BLOB keeps its type in a TEXT column.
    exec_sql(db,
             "INSERT INTO audit_log (at, actor, action, entity, entity_id, details) "
             "VALUES (x'00', '', 'delete', 'part', 2, '')");
    auto page = audit_log_list_page(db, 1, 25);
    ASSERT_FALSE(page.ok());
    // The index counts from 0, and `id` is column 0, so `at` is column 1.
    EXPECT_EQ(page.error().message, "Invalid column type Blob at index: 1, name: at");
}

// (With no workspace there, the command's reply is the opening's own
// message: the glue opens the connection, see audit_commands_test.)
TEST(AuditLog, listCommandReadsTheWorkspaceOfTheDataFolder) {
    // Must live until the end of the test: `open_workspace_connection` is given no path and has to
    // find the database through this folder.
    DataFolder folder;
    {
        // SQLite creates a missing database file but not the folders above it.
        std::filesystem::create_directories(folder.data_dir());
        auto db = create_workspace_database(folder.database_path());
        ASSERT_TRUE(db.ok()) << db.error().message;
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(audit_log_append(*db, AuditAction::Update, AuditEntity::Good, i, "").ok());
        }
    }
    // The connection that wrote the entries went out of scope with the block, so they are read
    // back from the file through a new one.
    auto db = open_workspace_connection();
    ASSERT_TRUE(db.ok()) << db.error().message;
    // Page 0 is read as page 1, so a size of 2 gives ids 3 and 2 out of a total of 3.
    auto page = audit_log_list_page(*db, 0, 2);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(audit_ids_of(*page), (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(page->total_count, 3);
}

}  // namespace
}  // namespace tolvane::db
