// The day narrowing of db/day_rows.h: over a table of odd dates, the rows
// that the narrowed statements find are exactly the rows that the plain
// condition finds, for one day and for a range of days, with the date index
// and without it, for well-formed days and for texts no caller sends.

#include "db/day_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/workspace_fixture.h"

namespace tolvane::db {
namespace {

using tolvane::testing::WorkspaceTest;

// Ids of the matching payments, in the order the statement returns them.
std::vector<std::int64_t> payment_ids_of(Connection& connection, std::string_view sql,
                                         std::span<const SqlValue> params) {
    auto stmt = connection.prepare(sql);
    EXPECT_TRUE(stmt) << stmt.error().message;
    // EXPECT lets the function go on after a failure, so it has to leave by itself before using a
    // statement that does not exist. The empty list may then cause a second, follow-up failure in
    // the caller.
    if (!stmt) return {};
    auto ids = query_collect<std::int64_t>(*stmt, params,
                                           [](Statement& row) { return row.column_int64(0); });
    EXPECT_TRUE(ids) << ids.error().message;
    return ids ? *ids : std::vector<std::int64_t>{};
}

// The reference: it applies the day condition to each live row and sorts by id, so it needs no
// index to be right.
constexpr std::string_view kPlainDaySql =
    "SELECT id FROM repair_payments WHERE substr(trim(date),1,10) = ?1 AND " TV_LIVE_ROW
    " ORDER BY id";
// The plain condition is repeated after the narrowing. The narrowing may therefore let extra rows
// through, but must never drop a matching one. There is no ORDER BY, yet the result is compared in
// order, so the rows have to come out by id on their own.
constexpr std::string_view kNarrowedDaySql =
    "SELECT id FROM repair_payments WHERE " TV_LIVE_DAY_ROWS(
        "", "FROM repair_payments", "date", "?1",
        "?2") " AND substr(trim(date),1,10) = ?1 AND " TV_LIVE_ROW;
constexpr std::string_view kPlainRangeSql =
    "SELECT id FROM repair_payments WHERE substr(trim(date),1,10) >= ?1 AND "
    "substr(trim(date),1,10) <= ?2 AND " TV_LIVE_ROW " ORDER BY id";
// The lower bound comes from the first day in ?1 and the upper bound from ?3, the end computed
// from the last day. ?2 is the last day itself and serves only the plain condition.
constexpr std::string_view kNarrowedRangeSql =
    "SELECT id FROM repair_payments WHERE " TV_LIVE_DAY_ROWS("", "FROM repair_payments", "date", "?1", "?3") " AND substr(trim(date),1,10) >= ?1 AND "
                                                   "substr(trim(date),1,10) <= ?2 AND " TV_LIVE_ROW;

class DayRowsTest : public WorkspaceTest {
  protected:
    DayRowsTest() {
        // Each payment below refers to repair 1, so that row has to exist first.
        workspace_.exec(
            "INSERT INTO repairs (id, client, phone, device, issue, price, status, date) VALUES "
            "(1, 'c', '0550', 'p', 'i', '100', 's', '2025-03-14')");
        // One payment per odd date; the id is the row's name in the checks.
        const char* const dates[] = {
            "'2025-03-14'",
            "' 2025-03-14'",
            "'   2025-03-14 09:12'",
            "'2025-03-14 '",
            "'2025-03-14T23:59'",
            "'2025-03-14' || char(9)",
            "char(9) || '2025-03-14'",
            "'2025-03-13'",
            "'2025-03-15'",
            "'2025-03-1'",
            "' 2025-03-1  '",
            "'2025-03-19'",
            "'2025-03-1:'",
            "'14/03/2025'",
            "''",
            "'   '",
            "'2025-3-14'",
            "X'323032352D30332D3134'",
            "X'20323032352D30332D3139'",
            "CAST(X'FF' AS TEXT)",
            "CAST(X'FFFF' AS TEXT)",
            "'2025-03-1' || CAST(X'FF' AS TEXT)",
            "'٢٠٢٥-٠٣-١٤'",
            "'2025-03-14'",
            "char(1) || '2025-03-14'",
            "'2025-03-1   '",
        };
        // The dates are spliced in as SQL expressions, since several are calls or blob literals
        // that a quoted text could not express. Ids follow the order of the array from 1 up, so a
        // date inserted in the middle shifts both the id 24 below and the expected ids in the
        // tests.
        for (const char* date : dates) {
            workspace_.exec(std::string("INSERT INTO repair_payments (repair_id, amount, date) "
                                        "VALUES (1, 100, ") +
                            date + ")");
        }
        // The last plain one is deleted: never a row of any day.
        workspace_.exec("UPDATE repair_payments SET deleted_at = 'x' WHERE id = 24");
    }

    // Every day and range below, narrowed against plain.
    void expect_same_rows() {
        // Each text serves as a day, as the start of a range and as its end, which gives 17 days
        // and 289 ranges. Among them are ranges that end before they start, where both statements
        // must agree as well.
        const std::string days[] = {
            "2025-03-14",
            "2025-03-13",
            "2025-03-15",
            "2025-03-19",
            "2025-03-1",
            "2025-03-1:",
            "",
            " ",
            "   2025-03-14",
            "2025-03-14 09:12",
            "2025-03-1 x",
            "14/03/2025",
            "\xFF",
            "\xFF\xFF",
            "2025-03-1\xFF",
            "٢٠٢٥-٠٣-١٤",
            "2025-03-1\x01",
        };
        Connection& db = workspace_.db();
        for (const std::string& day : days) {
            // value() gives a view and not a string of its own, so the object is kept in a
            // variable that lives until the query has run.
            const DayRangeEnd end(day);
            const SqlValue plain[] = {std::string_view(day)};
            const SqlValue narrowed[] = {std::string_view(day), end.value()};
            const auto expected = payment_ids_of(db, kPlainDaySql, plain);
            EXPECT_EQ(payment_ids_of(db, kNarrowedDaySql, narrowed), expected)
                << "day '" << day << "'";
            for (const std::string& last : days) {
                const DayRangeEnd last_end(last);
                const SqlValue plain_range[] = {std::string_view(day), std::string_view(last)};
                const SqlValue narrowed_range[] = {std::string_view(day), std::string_view(last),
                                                   last_end.value()};
                EXPECT_EQ(payment_ids_of(db, kNarrowedRangeSql, narrowed_range),
                          payment_ids_of(db, kPlainRangeSql, plain_range))
                    << "from '" << day << "' to '" << last << "'";
            }
        }
    }
};

TEST_F(DayRowsTest, theNarrowedRowsOfADayAreThePlainRows) {
    // The fixture's own check: a day does find rows, with leading blanks,
    // a time, a trailing tab and a blob among them, in rowid order.
    const SqlValue day[] = {std::string_view("2025-03-14")};
    const DayRangeEnd end("2025-03-14");
    const SqlValue narrowed[] = {std::string_view("2025-03-14"), end.value()};
    // Id 7 is missing because trim removes blanks but not tabs, so its first ten characters start
    // with the tab. Id 6 has its tab after the tenth character, where substr cuts it off. Id 24 is
    // the deleted payment, and id 18 is the blob.
    const std::vector<std::int64_t> expected{1, 2, 3, 4, 5, 6, 18};
    EXPECT_EQ(payment_ids_of(workspace_.db(), kPlainDaySql, day), expected);
    EXPECT_EQ(payment_ids_of(workspace_.db(), kNarrowedDaySql, narrowed), expected);
    expect_same_rows();
}

TEST_F(DayRowsTest, withoutTheDateIndexTheRowsAreTheSame) {
    // The index may make the narrowed statement faster but must not be a condition for it to run:
    // one tied to it by INDEXED BY would fail to prepare after this drop.
    workspace_.exec("DROP INDEX idx_rp_alive_date");
    expect_same_rows();
}

TEST_F(DayRowsTest, theNarrowedDayReadsTheDateIndex) {
    auto stmt =
        workspace_.db().prepare(std::string("EXPLAIN QUERY PLAN ") + std::string(kNarrowedDaySql));
    ASSERT_TRUE(stmt) << stmt.error().message;
    const SqlValue params[] = {std::string_view("2025-03-14"), std::string_view("2025-03-15")};
    // Column 3 of EXPLAIN QUERY PLAN holds the readable detail of each step.
    auto details = query_collect<std::string>(*stmt, params,
                                              [](Statement& row) { return row.column_text(3); });
    ASSERT_TRUE(details) << details.error().message;
    std::string all;
    for (const std::string& detail : *details) all += detail + "\n";
    // Both bounds have to appear: with only date>? the index would be read from the day to its
    // end. SQLite prints the same signs for inclusive bounds.
    EXPECT_NE(all.find("USING INDEX idx_rp_alive_date (date>? AND date<?)"), std::string::npos)
        << all;
}

TEST(DayRangeEnd, boundsTheTextsOfEveryDayUpToIt) {
    struct Case {
        std::string day;
        std::string end;
    };
    // The end is the smallest change that sorts after the day, not the next date of a calendar:
    // the last character goes up by one, so 2025-12-31 gives 2025-12-32, and 9 gives the colon
    // that follows it in ASCII. Only the first ten characters count. A last character of \x01 or
    // \xFF is dropped and the one before it raised, so "a\xFF" gives "b".
    const Case cases[] = {
        {"2025-03-14", "2025-03-15"},   {"2025-03-19", "2025-03-1:"},
        {"2025-12-31", "2025-12-32"},   {"2025-03-14 09:12", "2025-03-15"},
        {"2025-03-1\x01", "2025-03-2"}, {"a\xFF", "b"},
    };
    for (const Case& c : cases) {
        const DayRangeEnd end(c.day);
        const SqlValue value = end.value();
        // Stops the test here because std::get on the wrong alternative would throw.
        ASSERT_TRUE(std::holds_alternative<std::string_view>(value)) << c.day;
        EXPECT_EQ(std::get<std::string_view>(value), c.end) << c.day;
    }
    // Nothing left: above every text.
    for (const char* day : {"", " 2025-03-14", "\xFF\xFF"}) {
        // SQLite sorts blobs after all texts, so a blob as the upper bound shuts out no text.
        const DayRangeEnd end(day);
        EXPECT_TRUE(std::holds_alternative<std::span<const std::uint8_t>>(end.value())) << day;
    }
}

TEST_F(DayRowsTest, theDayPrefixIsWhatSqlSubstrOfTrimGives) {
    using namespace std::string_literals;
    // The s suffix keeps the texts with an embedded NUL whole, where a plain literal would end at
    // it. The row of é shows that characters are counted and not bytes: ten of them take twenty
    // bytes.
    const std::string texts[] = {
        "2025-03-14",
        "  2025-03-14 09:12:00  ",
        "2025-03-14T09:12",
        "\t2025-03-14",
        "2025-03-1",
        "",
        "     ",
        "٢٠٢٥-٠٣-١٤ ١٠:٠٠",
        "éééééééééééé",
        "2025\xFF-03-14xx",
        "20\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80 25-03-14",
        "2025-03\xC3",
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 2025-03-14",
        "2025\0-03-14"s,
        " \0 2025"s,
        "\xE2\x80\xA82025-03-14",
    };
    // sql_day_prefix must agree with this SQL expression, so the expected value is asked from
    // SQLite itself for each text, including those with broken UTF-8.
    auto stmt = workspace_.db().prepare("SELECT substr(trim(?1),1,10)");
    ASSERT_TRUE(stmt) << stmt.error().message;
    for (const std::string& text : texts) {
        const SqlValue param[] = {std::string_view(text)};
        auto sql = query_collect<std::string>(*stmt, param,
                                              [](Statement& row) { return row.column_text(0); });
        ASSERT_TRUE(sql) << sql.error().message;
        ASSERT_EQ(sql->size(), 1u);
        EXPECT_EQ(sql_day_prefix(text), sql->front()) << "'" << text << "'";
    }
}

}  // namespace
}  // namespace tolvane::db
