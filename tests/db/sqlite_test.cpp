/*
 * Tests the layer over SQLite: opening a connection, preparing and binding statements, reading
 * columns by their stored type, transactions and the statement cache. Each test opens a database
 * file in a temporary directory of its own through open_new, builds its tables with exec_ok and
 * then compares results or exact error texts. Errors raised by the layer itself, such as a wrong
 * column type or a missing row, carry code 0 where the code is checked, while the engine's
 * failures carry a nonzero code. Statements are run again after a success or a refusal in several
 * tests, so the helpers have to leave them ready for reuse.
 */
#include "db/sqlite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/workspace_fixture.h"

using tolvane::testing::row_count;
using tolvane::testing::TempDir;

namespace tolvane::db {
namespace {

// SQLite's extended result code for a UNIQUE constraint failure.
constexpr int kConstraintUnique = 2067;

// kOpenCreate makes the file when it is absent; the last test leaves it out to get a failure. With
// kOpenNoMutex SQLite does not lock the connection itself, so one connection must not be used by
// two threads at the same time.
constexpr int kCreateFlags = kOpenReadWrite | kOpenCreate | kOpenUri | kOpenNoMutex;

// Uses EXPECT because the ASSERT macros return without a value and so do not fit a function that
// returns a connection.
Connection open_new(const TempDir& tmp, const char* name = "t.db") {
    auto db = Connection::open(tmp / name, kCreateFlags);
    EXPECT_TRUE(db.ok()) << db.error().message;
    return std::move(db).value();
}

// The ASSERT leaves this helper alone, not the test that called it: after a failure the test is
// marked as failed but goes on.
void exec_ok(Connection& db, std::string_view sql) {
    auto done = db.exec(sql);
    ASSERT_TRUE(done.ok()) << done.error().message;
}

TEST(Sqlite, strictColumnReadersAcceptOnlyTheirStoredTypes) {
    // Declared before the connection in each test, so that the connection is destroyed first and
    // has closed its file by the time the directory object goes.
    TempDir tmp;
    Connection db = open_new(tmp);
    // Untyped columns keep each value in the type it was written with, which gives one column per
    // storage type in a single row.
    exec_ok(db,
            "CREATE TABLE v (n, i, r, t, b);"
            "INSERT INTO v VALUES (NULL, 42, 2.5, 'abc', x'0102');");
    auto stmt = db.prepare("SELECT n, i, r, t, b FROM v");
    ASSERT_TRUE(stmt.ok()) << stmt.error().message;
    auto row = stmt->step();
    // Two conditions: the step did not fail, and it stands on a row. The column readers below need
    // that current row.
    ASSERT_TRUE(row.ok() && *row);

    enum class Reader { Text, Int64, Double, TextView };
    struct Case {
        int index;
        Reader reader;
        std::string error;  // empty when the read succeeds
    };
    // The one conversion accepted is integer to double, so 42 reads as 42.0. An integer is not
    // turned into text, nor 2.5 cut down to an integer. The text view follows the same rules as
    // the text reader.
    const Case cases[] = {
        {0, Reader::Text, "Invalid column type Null at index: 0, name: n"},
        {0, Reader::Int64, "Invalid column type Null at index: 0, name: n"},
        {0, Reader::Double, "Invalid column type Null at index: 0, name: n"},
        {1, Reader::Text, "Invalid column type Integer at index: 1, name: i"},
        {1, Reader::Int64, ""},
        {1, Reader::Double, ""},
        {2, Reader::Text, "Invalid column type Real at index: 2, name: r"},
        {2, Reader::Int64, "Invalid column type Real at index: 2, name: r"},
        {2, Reader::Double, ""},
        {3, Reader::Text, ""},
        {3, Reader::Int64, "Invalid column type Text at index: 3, name: t"},
        {3, Reader::Double, "Invalid column type Text at index: 3, name: t"},
        {4, Reader::Text, "Invalid column type Blob at index: 4, name: b"},
        {4, Reader::Int64, "Invalid column type Blob at index: 4, name: b"},
        {0, Reader::TextView, "Invalid column type Null at index: 0, name: n"},
        {1, Reader::TextView, "Invalid column type Integer at index: 1, name: i"},
        {2, Reader::TextView, "Invalid column type Real at index: 2, name: r"},
        {3, Reader::TextView, ""},
        {4, Reader::TextView, "Invalid column type Blob at index: 4, name: b"},
    };
    for (const auto& c : cases) {
        // The loop has many checks on shared lines, so the trace says which column and reader
        // failed; the reader shows as its number in the enum, with Text as 0.
        SCOPED_TRACE("column " + std::to_string(c.index) + " reader " +
                     std::to_string(static_cast<int>(c.reader)));
        std::string error;
        switch (c.reader) {
            case Reader::Text: {
                auto v = stmt->column_text(c.index);
                if (!v)
                    error = v.error().message;
                else
                    EXPECT_EQ(*v, "abc");
                break;
            }
            case Reader::TextView: {
                auto v = stmt->column_text_view(c.index);
                if (!v)
                    error = v.error().message;
                else
                    EXPECT_EQ(*v, "abc");
                break;
            }
            case Reader::Int64: {
                auto v = stmt->column_int64(c.index);
                if (!v)
                    error = v.error().message;
                else
                    EXPECT_EQ(*v, 42);
                break;
            }
            case Reader::Double: {
                auto v = stmt->column_double(c.index);
                // Two columns can be read as a double: index 1 holds the integer 42 and index 2
                // the real 2.5.
                if (!v)
                    error = v.error().message;
                else
                    EXPECT_DOUBLE_EQ(*v, c.index == 1 ? 42.0 : 2.5);
                break;
            }
        }
        // error is still empty after a successful read, so this one comparison covers both
        // outcomes, including a read that succeeds where it should fail.
        EXPECT_EQ(error, c.error);
    }

    // The optional readers take NULL as absent and are otherwise as strict.
    auto absent = stmt->column_optional_text(0);
    // The result has two layers: ok() says that the read worked, has_value() that the column was
    // not NULL.
    ASSERT_TRUE(absent.ok());
    EXPECT_FALSE(absent->has_value());
    auto absent_view = stmt->column_optional_text_view(0);
    ASSERT_TRUE(absent_view.ok());
    EXPECT_FALSE(absent_view->has_value());
    auto present_view = stmt->column_optional_text_view(3);
    ASSERT_TRUE(present_view.ok());
    EXPECT_EQ(present_view->value_or(""), "abc");
    auto wrong_view = stmt->column_optional_text_view(1);
    ASSERT_FALSE(wrong_view.ok());
    EXPECT_EQ(wrong_view.error().message, "Invalid column type Integer at index: 1, name: i");
    auto present = stmt->column_optional_int64(1);
    ASSERT_TRUE(present.ok());
    EXPECT_EQ(present->value_or(0), 42);
    // The optional double widens an integer just as the strict reader does.
    auto promoted = stmt->column_optional_double(1);
    ASSERT_TRUE(promoted.ok());
    EXPECT_DOUBLE_EQ(promoted->value_or(0), 42.0);
    auto wrong = stmt->column_optional_int64(2);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().message, "Invalid column type Real at index: 2, name: r");

    EXPECT_EQ(stmt->column_blob(4), (std::vector<std::uint8_t>{1, 2}));
    // The row has five columns, numbered 0 to 4, so 5 is out of range and has to come back as an
    // error.
    EXPECT_FALSE(stmt->column_text(5).ok());
}

TEST(Sqlite, nullInATextColumnFailsTheWholeCollection) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db,
            "CREATE TABLE c (id INTEGER PRIMARY KEY, name TEXT);"
            "INSERT INTO c VALUES (1, 'Amine'), (2, NULL), (3, 'Sara');");
    auto stmt = db.prepare("SELECT id, name FROM c ORDER BY id");
    ASSERT_TRUE(stmt.ok());
    auto read_name = [](Statement& s) { return s.column_text(1); };
    // The first name is read before row 2 fails on its NULL. The collection then returns the error
    // and drops what it had.
    auto rows = query_collect<std::string>(*stmt, {}, read_name);
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().message, "Invalid column type Null at index: 1, name: name");
    EXPECT_EQ(rows.error().code, 0);

    // The NULL is dealt with in the SQL, so the same strict reader now gets through all three
    // rows.
    auto coalesced = db.prepare("SELECT id, COALESCE(name, '') AS name FROM c ORDER BY id");
    ASSERT_TRUE(coalesced.ok());
    auto names = query_collect<std::string>(*coalesced, {}, read_name);
    ASSERT_TRUE(names.ok()) << names.error().message;
    EXPECT_EQ(*names, (std::vector<std::string>{"Amine", "", "Sara"}));

    auto none = db.prepare("SELECT id, name FROM c WHERE id > ?1");
    ASSERT_TRUE(none.ok());
    // No id is greater than 3. An empty result is a success with an empty list, unlike the
    // single-value queries, which report it as an error.
    const std::array<SqlValue, 1> past_end{std::int64_t{3}};
    auto empty = query_collect<std::string>(*none, past_end, read_name);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}

TEST(Sqlite, singleValueQueries) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db, "CREATE TABLE p (id INTEGER PRIMARY KEY, amount REAL, qty INTEGER)");

    // A count over an empty table is a row holding 0.
    EXPECT_EQ(row_count(db, "p"), 0);

    // Prepared once and run both before and after the insert, so the second run also shows that
    // the failed first one left the statement usable.
    auto first = db.prepare("SELECT qty FROM p WHERE id = ?1");
    ASSERT_TRUE(first.ok());
    const std::array<SqlValue, 1> id{std::int64_t{1}};
    auto missing = query_int64(*first, id);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "Query returned no rows");
    EXPECT_EQ(missing.error().code, 0);

    exec_ok(db, "INSERT INTO p VALUES (1, 12.5, 3), (2, NULL, 4)");
    auto qty = query_int64(*first, id);
    ASSERT_TRUE(qty.ok()) << qty.error().message;
    EXPECT_EQ(*qty, 3);

    auto sum = db.prepare("SELECT SUM(qty) FROM p");
    ASSERT_TRUE(sum.ok());
    // The sum of integers is the integer 3 + 4 = 7, which the double reader widens to 7.0.
    auto as_real = query_double(*sum, {});
    ASSERT_TRUE(as_real.ok()) << as_real.error().message;
    EXPECT_DOUBLE_EQ(*as_real, 7.0);

    auto amount = db.prepare("SELECT amount FROM p WHERE id = ?1");
    ASSERT_TRUE(amount.ok());
    // 12.5 is refused, not rounded: asking for an integer does not convert a real.
    auto real_as_int = query_int64(*amount, id);
    ASSERT_FALSE(real_as_int.ok());
    EXPECT_EQ(real_as_int.error().message, "Invalid column type Real at index: 0, name: amount");
    const std::array<SqlValue, 1> second{std::int64_t{2}};
    // A row exists but its amount is NULL, and the error says so; this is a different failure from
    // having no row.
    auto null_real = query_double(*amount, second);
    ASSERT_FALSE(null_real.ok());
    EXPECT_EQ(null_real.error().message, "Invalid column type Null at index: 0, name: amount");

    // The helper left no read open: a write transaction can start and end.
    auto tx = Transaction::begin_immediate(db);
    ASSERT_TRUE(tx.ok()) << tx.error().message;
    // The statements prepared above still exist at this point, so it is their having been reset,
    // not destroyed, that leaves the way free.
    EXPECT_TRUE(tx->commit().ok());
}

TEST(Sqlite, parameterCountMustMatch) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db, "CREATE TABLE k (a, b)");
    auto stmt = db.prepare("SELECT 1 FROM k WHERE a = ?1 AND b = ?2");
    ASSERT_TRUE(stmt.ok());
    EXPECT_EQ(stmt->parameter_count(), 2);

    struct Case {
        std::vector<SqlValue> values;
        const char* error;
    };
    // Too few values must be refused because SQLite treats an unbound parameter as NULL: a = NULL
    // is not true for any row, and the query would quietly find nothing.
    const Case cases[] = {
        {{}, "Wrong number of parameters passed to query. Got 0, needed 2"},
        {{std::int64_t{1}}, "Wrong number of parameters passed to query. Got 1, needed 2"},
        {{std::int64_t{1}, std::int64_t{2}, std::int64_t{3}},
         "Wrong number of parameters passed to query. Got 3, needed 2"},
    };
    for (const auto& c : cases) {
        auto exists = query_row_exists(*stmt, c.values);
        ASSERT_FALSE(exists.ok());
        EXPECT_EQ(exists.error().message, c.error);
        auto single = query_int64(*stmt, c.values);
        ASSERT_FALSE(single.ok());
        EXPECT_EQ(single.error().message, c.error);
    }
    const std::array<SqlValue, 2> right{std::int64_t{1}, std::int64_t{2}};
    // The same statement works after six refusals. The table is empty, so the right count gives a
    // plain false and no error.
    auto exists = query_row_exists(*stmt, right);
    ASSERT_TRUE(exists.ok()) << exists.error().message;
    EXPECT_FALSE(*exists);
}

TEST(Sqlite, namedParametersEachTakeOneValueOrTheBindIsRefused) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db, "CREATE TABLE k (a, b)");
    // :a appears twice but is one parameter, so the count is 2: :a has index 1 and :b index 2.
    auto insert = db.prepare("INSERT INTO k VALUES (:a, :b + :a)");
    ASSERT_TRUE(insert.ok());
    EXPECT_EQ(insert->parameter_count(), 2);
    // Lookup takes the name without its colon, while parameter_name gives it back with the colon.
    // Indexes start at 1, which leaves 0 free to mean that there is no such name.
    EXPECT_EQ(insert->parameter_index("b"), 2);
    EXPECT_EQ(insert->parameter_index("c"), 0);
    EXPECT_EQ(insert->parameter_name(1), ":a");

    using Values = std::vector<NamedSqlValue>;
    struct Case {
        Values values;
        const char* error;
    };
    // The third case has values for both parameters and fails on the surplus c alone. The fourth
    // lacks b as well, but the name given twice is what gets reported.
    const Case cases[] = {
        {{}, "No value for parameter :a"},
        {{{"a", std::int64_t{1}}}, "No value for parameter :b"},
        {{{"b", std::int64_t{1}}, {"a", std::int64_t{2}}, {"c", std::int64_t{3}}},
         "Invalid parameter name: :c"},
        {{{"a", std::int64_t{1}}, {"a", std::int64_t{2}}}, "Parameter :a given twice"},
    };
    for (const auto& c : cases) {
        auto bound = insert->bind_named(c.values);
        ASSERT_FALSE(bound.ok()) << c.error;
        EXPECT_EQ(bound.error().message, c.error);
    }
    // None of the refused bindings led to an insert.
    EXPECT_EQ(row_count(db, "k"), 0);

    // In any order; one name used twice in the SQL is one value.
    const Values right{{"b", std::int64_t{10}}, {"a", std::string_view("7")}};
    // a is bound as the text "7" and stays a text in its untyped column. The addition treats it as
    // a number, so b is 10 + 7 = 17.
    ASSERT_TRUE(insert->bind_named(right).ok());
    ASSERT_TRUE(insert->execute().ok());
    auto read = db.prepare("SELECT typeof(a) || ':' || a || '|' || b FROM k");
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(*read->step());
    EXPECT_EQ(*read->column_text(0), "text:7|17");

    // A parameter without a name cannot be bound by name.
    for (const auto& [sql, error] : {std::pair{"SELECT ?1 + :a", "No value for parameter ?1"},
                                     std::pair{"SELECT ? + :a", "No value for parameter ?1"}}) {
        // In both statements the first parameter has index 1 and :a comes after it. A value for a
        // alone leaves index 1 open, and a bare ? is reported by its position, as ?1.
        auto stmt = db.prepare(sql);
        ASSERT_TRUE(stmt.ok()) << sql;
        const Values a{{"a", std::int64_t{1}}};
        auto bound = stmt->bind_named(a);
        ASSERT_FALSE(bound.ok()) << sql;
        EXPECT_EQ(bound.error().message, error) << sql;
    }
}

TEST(Sqlite, rowExistenceProbe) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db,
            "CREATE TABLE goods (id INTEGER PRIMARY KEY, deleted_at TEXT);"
            "INSERT INTO goods VALUES (1, ''), (2, '2024-05-01T10:00:00+01:00'), (3, NULL);");
    // COALESCE makes NULL and '' mean the same, namely not deleted.
    auto probe =
        db.prepare_cached("SELECT 1 FROM goods WHERE id = ?1 AND COALESCE(deleted_at, '') = ''");
    ASSERT_TRUE(probe.ok());
    // Rows 1 and 3 are live, with '' and NULL. Row 2 has a deletion time, and 4 does not exist;
    // the probe answers false for both without telling them apart.
    const std::pair<std::int64_t, bool> cases[] = {{1, true}, {2, false}, {3, true}, {4, false}};
    for (const auto& [id, live] : cases) {
        const std::array<SqlValue, 1> params{id};
        // One statement serves the four ids, so each probe has to leave it reset for the next
        // binding.
        auto exists = query_row_exists(*probe, params);
        ASSERT_TRUE(exists.ok()) << exists.error().message;
        EXPECT_EQ(*exists, live) << "id " << id;
    }
}

TEST(Sqlite, boundValuesKeepTheirType) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db, "CREATE TABLE b (v)");
    auto insert = db.prepare("INSERT INTO b VALUES (?1)");
    ASSERT_TRUE(insert.ok());
    // A zero byte at the start would cut the blob to nothing if its length were found by looking
    // for a terminator.
    const std::uint8_t bytes[] = {0, 255};
    // The third last kind of text needs its explicit length: é takes two bytes, then the NUL and x
    // make four, and without the 4 the view would end at the NUL.
    const std::vector<SqlValue> values = {
        nullptr,
        std::int64_t{-7},
        0.25,
        std::string_view("é\0x", 4),  // embedded NUL kept
        std::string_view(),           // an empty view, not NULL
        std::span<const std::uint8_t>(bytes),
        std::span<const std::uint8_t>(),  // an empty blob, not NULL
    };
    for (const auto& v : values) {
        const std::array<SqlValue, 1> one{v};
        ASSERT_TRUE(insert->bind_all(one).ok());
        auto done = insert->execute();
        ASSERT_TRUE(done.ok()) << done.error().message;
    }
    // The cast makes length() count bytes; on a text it would count characters and stop at the
    // NUL. Numbers are cast through their text form, so -7 gives 2 and 0.25 gives 4. Ordering by
    // rowid keeps the order of insertion.
    auto read = db.prepare("SELECT typeof(v), length(CAST(v AS BLOB)) FROM b ORDER BY rowid");
    ASSERT_TRUE(read.ok());
    // The return type is stated because the lambda returns both errors and strings. The length is
    // read as optional since the length of NULL is NULL, shown as "-".
    auto rows = query_collect<std::string>(*read, {}, [](Statement& s) -> DbResult<std::string> {
        auto type = s.column_text(0);
        if (!type) return type;
        auto length = s.column_optional_int64(1);
        // The failed length has another result type than the lambda, so its error is moved out and
        // wrapped again.
        if (!length) return std::move(length).error();
        return *type + ":" + (length->has_value() ? std::to_string(**length) : "-");
    });
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    EXPECT_EQ(*rows, (std::vector<std::string>{"null:-", "integer:2", "real:4", "text:4", "text:0",
                                               "blob:2", "blob:0"}));
}

TEST(Sqlite, engineFailuresKeepMessageAndExtendedCode) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db, "CREATE TABLE u (a TEXT UNIQUE); INSERT INTO u VALUES ('x');");
    auto insert = db.prepare("INSERT INTO u VALUES (?1)");
    ASSERT_TRUE(insert.ok());
    const std::array<SqlValue, 1> dup{std::string_view("x")};
    // Binding a duplicate succeeds; the constraint is checked when the insert runs.
    ASSERT_TRUE(insert->bind_all(dup).ok());
    auto failed = insert->execute();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "UNIQUE constraint failed: u.a");
    EXPECT_EQ(failed.error().code, kConstraintUnique);
    // The text for callers is the engine's message alone, without the code.
    EXPECT_EQ(sql_error_text(failed.error()), "UNIQUE constraint failed: u.a");

    auto batch = db.exec("INSERT INTO u VALUES ('y'); INSERT INTO u VALUES ('x');");
    ASSERT_FALSE(batch.ok());
    EXPECT_EQ(batch.error().code, kConstraintUnique);
    // No transaction surrounds the batch, so 'y' was already stored when the second insert failed:
    // 'x' and 'y' make two rows.
    EXPECT_EQ(row_count(db, "u"), 2);  // the batch stops at the failure

    auto bad = db.prepare("SELEC 1");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "near \"SELEC\": syntax error");
    // The failure comes from the engine, so it has a code, even though no statement was made.
    EXPECT_NE(bad.error().code, 0);

    // One statement per prepare; trailing blanks and comments are fine.
    auto two = db.prepare("SELECT 1; SELECT 2");
    ASSERT_FALSE(two.ok());
    // The second statement is refused and not silently left unrun.
    EXPECT_EQ(two.error().message, "Multiple statements provided");
    EXPECT_TRUE(db.prepare("SELECT 1;  -- the end\n").ok());
}

TEST(Sqlite, transactionRollsBackUnlessCommitted) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db, "CREATE TABLE m (a)");
    {
        // The inner block ends the transaction object's life before the checks that follow it, and
        // its destructor does the rollback.
        auto tx = Transaction::begin_immediate(db);
        ASSERT_TRUE(tx.ok()) << tx.error().message;
        EXPECT_TRUE(db.in_transaction());
        exec_ok(db, "INSERT INTO m VALUES (1)");
    }
    EXPECT_FALSE(db.in_transaction());
    EXPECT_EQ(row_count(db, "m"), 0);

    {
        auto tx = Transaction::begin_immediate(db);
        ASSERT_TRUE(tx.ok());
        exec_ok(db, "INSERT INTO m VALUES (2)");
        Transaction moved(std::move(tx).value());  // the moved-from one must not roll back
        auto committed = moved.commit();
        ASSERT_TRUE(committed.ok()) << committed.error().message;
        // The first commit ended the transaction, so a second one has nothing to commit and
        // reports a failure.
        EXPECT_FALSE(moved.commit().ok());
    }
    EXPECT_FALSE(db.in_transaction());
    // The row with 2 is the one kept; the row with 1 went with the first block.
    EXPECT_EQ(row_count(db, "m"), 1);

    {
        auto tx = Transaction::begin_immediate(db);
        ASSERT_TRUE(tx.ok());
        exec_ok(db, "INSERT INTO m VALUES (3)");
        // Ends the transaction while tx still exists. Its destructor runs later, after the insert
        // of 4, and must not undo that row.
        tx->rollback();
        EXPECT_FALSE(db.in_transaction());
        exec_ok(db, "INSERT INTO m VALUES (4)");  // autocommit again, kept
    }
    // The rows are 2 and 4; 3 was rolled back.
    EXPECT_EQ(row_count(db, "m"), 2);

    // A second BEGIN inside an open transaction is the engine's failure.
    auto outer = Transaction::begin_immediate(db);
    ASSERT_TRUE(outer.ok());
    auto inner = Transaction::begin_immediate(db);
    ASSERT_FALSE(inner.ok());
    EXPECT_EQ(inner.error().message, "cannot start a transaction within a transaction");
    // The failed inner attempt must not end the transaction that outer still holds.
    EXPECT_TRUE(db.in_transaction());
}

TEST(Sqlite, preparedStatementCacheReusesUpToSixteen) {
    TempDir tmp;
    Connection db = open_new(tmp);
    exec_ok(db, "CREATE TABLE s (a)");
    const std::string sql = "SELECT COUNT(*) FROM s WHERE a = ?1";
    {
        auto stmt = db.prepare_cached(sql);
        ASSERT_TRUE(stmt.ok());
        const std::array<SqlValue, 1> v{std::int64_t{5}};
        ASSERT_TRUE(stmt->bind_all(v).ok());
        // A statement in use is outside the cache; it goes in when it is destroyed at the end of
        // the block, which the next check sees.
        EXPECT_EQ(db.cached_statement_count(), 0u);
    }
    EXPECT_EQ(db.cached_statement_count(), 1u);
    {
        // Taken from the cache (the cache empties while it is in use).
        auto again = db.prepare_cached(sql);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(db.cached_statement_count(), 0u);
        // Two statements with the same text now live side by side with separate bindings. Both
        // come back at the end of the block, but one entry is kept.
        auto second = db.prepare_cached(sql);  // in use twice: a fresh one
        ASSERT_TRUE(second.ok());
        const std::array<SqlValue, 1> v{std::int64_t{0}};
        auto n = query_int64(*second, v);
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(*n, 0);
    }
    EXPECT_EQ(db.cached_statement_count(), 1u);  // one entry per text

    // A statement comes back from the cache with its earlier binding cleared.
    const std::string probe = "SELECT ?1 IS NULL";
    {
        auto stmt = db.prepare_cached(probe);
        ASSERT_TRUE(stmt.ok());
        ASSERT_TRUE(stmt->bind(1, std::int64_t{5}).ok());
    }
    {
        auto stmt = db.prepare_cached(probe);
        ASSERT_TRUE(stmt.ok());
        // The one left is the COUNT statement; the probe itself is out of the cache while in use.
        EXPECT_EQ(db.cached_statement_count(), 1u);
        auto row = stmt->step();
        ASSERT_TRUE(row.ok() && *row);
        // An unbound parameter is NULL, so 1 means that the earlier 5 is gone. A stale binding
        // would give 0.
        EXPECT_EQ(stmt->column_int64(0).value(), 1);
    }
    EXPECT_EQ(db.cached_statement_count(), 2u);

    // The oldest of more than sixteen texts is dropped.
    for (int i = 0; i < 20; ++i) {
        // Each statement returns to the cache at the end of its turn. With the two texts from
        // before that makes 22, so the oldest six go: those two and SELECT 0 to SELECT 3.
        auto stmt = db.prepare_cached("SELECT " + std::to_string(i));
        ASSERT_TRUE(stmt.ok());
    }
    EXPECT_EQ(db.cached_statement_count(), 16u);
    {
        auto recent = db.prepare_cached("SELECT 19");
        ASSERT_TRUE(recent.ok());
        // Found in the cache and taken out, so 16 becomes 15.
        EXPECT_EQ(db.cached_statement_count(), 15u);
        auto evicted = db.prepare_cached(sql);
        ASSERT_TRUE(evicted.ok());
        EXPECT_EQ(db.cached_statement_count(), 15u);  // not found: prepared anew
    }

    // A statement that outlives its connection is finalized, not returned.
    std::optional<Statement> survivor;
    {
        // Destroyed at the end of this block, while the statement lives on in survivor, which is
        // declared outside it.
        Connection other = open_new(tmp, "other.db");
        auto stmt = other.prepare_cached("SELECT 1");
        ASSERT_TRUE(stmt.ok());
        survivor.emplace(std::move(stmt).value());
    }
    // Destroys the statement after its connection is gone. There is no value to compare: getting
    // through this line without a crash is the check.
    survivor.reset();
}

TEST(Sqlite, openReportsTheEngineFailure) {
    TempDir tmp;
    // Opened without the create flag, so an absent file is an error and is not made.
    auto absent = Connection::open(tmp / "none.db", kOpenReadWrite | kOpenUri | kOpenNoMutex);
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error().message, "unable to open database file");
    EXPECT_NE(absent.error().code, 0);

    // Builds a path with a NUL in the middle. Passed on as a C string it would end at "a" and open
    // the wrong file, so the test also checks that no file of that name was made.
    std::string with_nul = (tmp / "a").string();
    with_nul.push_back('\0');
    with_nul += "b.db";
    auto nul = Connection::open(std::filesystem::path(with_nul), kCreateFlags);
    ASSERT_FALSE(nul.ok());
    EXPECT_FALSE(std::filesystem::exists(tmp / "a"));

    Connection db = open_new(tmp);
    EXPECT_EQ(db.path(), tmp / "t.db");
    exec_ok(db, "CREATE TABLE r (a); INSERT INTO r VALUES (1), (2);");
    // The batch inserted two rows into a new table, so the last rowid is 2.
    EXPECT_EQ(db.last_insert_rowid(), 2);
    exec_ok(db, "UPDATE r SET a = a + 1");
    // The UPDATE has no WHERE clause and so counts both rows.
    EXPECT_EQ(db.changes(), 2);
}

}  // namespace
}  // namespace tolvane::db
