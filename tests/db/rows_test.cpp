// Records read through their row descriptions, the statement helpers under
// them, and the write transaction, on a migrated workspace. The records
// here read a scratch table of the test's own (TEMP, on the fixture's
// connection) so that each stored type can be chosen.

#include "db/rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/try.h"
#include "db/write_transaction.h"
#include "support/workspace_fixture.h"

namespace tolvane::db {

struct Probe {
    std::int64_t id = 0;
    std::string label;
    bool flag = false;
    std::optional<std::string> note;
    double amount = 0;
};

template <>
struct Row<Probe> {
    static constexpr auto columns =
        std::make_tuple(column("id", &Probe::id), column("label", &Probe::label),
                        column("flag", &Probe::flag, flag_is_one), column("note", &Probe::note),
                        column("COALESCE(amount, 0)", &Probe::amount));
};

namespace {

using tolvane::testing::WorkspaceTest;

std::string describe(const DbResult<Probe>& row) {
    if (!row) return "err " + row.error().message;
    const Probe& p = *row;
    return std::to_string(p.id) + "|" + p.label + "|" + (p.flag ? "true" : "false") + "|" +
           (p.note ? *p.note : "<none>") + "|" + std::to_string(p.amount);
}

class RowsTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        workspace_.exec("CREATE TEMP TABLE probe (id, label, flag, note, amount)");
    }
    Connection& db() { return workspace_.db(); }
    const std::string select_sql = "SELECT " + select_list<Probe>() + " FROM probe";
};

TEST_F(RowsTest, selectListNamesTheColumnsInTheirOrder) {
    EXPECT_EQ(select_list<Probe>(), "id, label, flag, note, COALESCE(amount, 0)");
}

TEST_F(RowsTest, readRowTakesEachColumnByItsReaderAndNamesTheFirstBadOne) {
    struct Case {
        std::string values;  // the row, as SQL
        std::string read;
    };
    const Case cases[] = {
        {"1, 'a', 1, 'n', 2.5", "1|a|true|n|2.500000"},
        // A flag is true only when the stored integer is 1.
        {"2, 'b', 0, NULL, 3", "2|b|false|<none>|3.000000"},
        {"3, 'c', 2, NULL, NULL", "3|c|false|<none>|0.000000"},
        {"4, 'd', -1, 'x', 1", "4|d|false|x|1.000000"},
        // Strict types: the first column that cannot be read gives its error.
        {"'5', 'e', 1, NULL, 1", "err Invalid column type Text at index: 0, name: id"},
        {"6, NULL, 1, NULL, 1", "err Invalid column type Null at index: 1, name: label"},
        {"7, 8, 'yes', NULL, 1", "err Invalid column type Integer at index: 1, name: label"},
        {"9, 'f', 'yes', NULL, 1", "err Invalid column type Text at index: 2, name: flag"},
        {"10, 'g', 1.0, NULL, 1", "err Invalid column type Real at index: 2, name: flag"},
        {"11, 'h', 1, 12, 1", "err Invalid column type Integer at index: 3, name: note"},
        {"12, 'i', 1, NULL, 'x'",
         "err Invalid column type Text at index: 4, name: COALESCE(amount, 0)"},
    };
    for (const Case& c : cases) {
        workspace_.exec("DELETE FROM probe");
        workspace_.exec("INSERT INTO probe VALUES (" + c.values + ")");
        EXPECT_EQ(describe(query_row<Probe>(db(), select_sql)), c.read) << c.values;
    }
}

TEST_F(RowsTest, queriesGiveEveryRowTheFirstOneOrNothing) {
    auto none = query_one<Probe>(db(), select_sql);
    ASSERT_TRUE(none.ok()) << none.error().message;
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(describe(query_row<Probe>(db(), select_sql)), "err Query returned no rows");
    auto empty = query_all<Probe>(db(), select_sql);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());

    workspace_.exec("INSERT INTO probe VALUES (1, 'a', 1, NULL, 1), (2, 'b', 0, NULL, 2)");
    const SqlValue above[] = {std::int64_t{0}};
    auto rows = query_all<Probe>(db(), select_sql + " WHERE id > ?1 ORDER BY id DESC", above);
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].label, "b");
    EXPECT_EQ((*rows)[1].label, "a");
    const SqlValue one[] = {std::int64_t{1}};
    EXPECT_EQ(describe(query_row<Probe>(db(), select_sql + " WHERE id = ?1", one)),
              "1|a|true|<none>|1.000000");

    // A bad row anywhere fails the whole list; a bad statement or a wrong
    // parameter count is the layer's text.
    workspace_.exec("INSERT INTO probe VALUES (3, NULL, 0, NULL, 3)");
    auto bad = query_all<Probe>(db(), select_sql + " ORDER BY id");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "Invalid column type Null at index: 1, name: label");
    EXPECT_EQ(describe(query_row<Probe>(db(), select_sql + " WHERE id = ?1")),
              "err Wrong number of parameters passed to query. Got 0, needed 1");
    EXPECT_EQ(query_all<Probe>(db(), "SELECT missing_column FROM probe").error().message,
              "no such column: missing_column");
}

TEST_F(RowsTest, executeAndCountRunOnTheConnection) {
    const SqlValue row[] = {std::int64_t{1}, std::string_view("a")};
    ASSERT_TRUE(execute(db(), "INSERT INTO probe (id, label) VALUES (?1, ?2)", row).ok());
    EXPECT_EQ(db().changes(), 1);
    auto n = query_int64(db(), "SELECT COUNT(*) FROM probe");
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 1);
    EXPECT_EQ(query_int64(db(), "SELECT id FROM probe WHERE id > 5").error().message,
              "Query returned no rows");
    EXPECT_EQ(execute(db(), "INSERT INTO probe (id) VALUES (?1)", row).error().message,
              "Wrong number of parameters passed to query. Got 2, needed 1");
}

// The work of a write transaction: inserts one row, then fails at `fail_at`
// (0: never), as a body's steps would.
Status<CommandError> insert_then(Connection& db, int fail_at) {
    TV_CHECK(lift(execute(db, "INSERT INTO probe (id, label) VALUES (1, 'a')")));
    if (fail_at == 1) return CommandError{"refused after the insert"};
    TV_CHECK(lift(execute(db, "INSERT INTO probe (id, label) VALUES (2, 'b')")));
    if (fail_at == 2) TV_CHECK(lift(execute(db, "INSERT INTO nowhere VALUES (1)")));
    return Unit{};
}

TEST_F(RowsTest, writeTransactionCommitsTheWorkOrRollsItAllBack) {
    struct Case {
        int fail_at;
        std::string outcome;
        std::int64_t rows_after;
    };
    const Case cases[] = {
        {0, "ok", 2},
        {1, "err refused after the insert", 0},
        {2, "err no such table: nowhere", 0},
    };
    for (const Case& c : cases) {
        workspace_.exec("DELETE FROM probe");
        auto done = in_write_transaction(db(), [&] { return insert_then(db(), c.fail_at); });
        EXPECT_EQ(done ? std::string("ok") : "err " + done.error().message, c.outcome) << c.fail_at;
        EXPECT_FALSE(db().in_transaction()) << c.fail_at;
        EXPECT_EQ(workspace_.row_count("probe"), c.rows_after) << c.fail_at;
    }
}

TEST_F(RowsTest, writeTransactionPassesItsValueAndABeginFailure) {
    auto value = in_write_transaction(db(), [&]() -> Result<std::int64_t, CommandError> {
        TV_CHECK(lift(execute(db(), "INSERT INTO probe (id, label) VALUES (7, 'g')")));
        return lift(query_int64(db(), "SELECT id FROM probe"));
    });
    ASSERT_TRUE(value.ok()) << value.error().message;
    EXPECT_EQ(*value, 7);

    // Inside a transaction already: BEGIN fails and the work never runs.
    workspace_.exec("BEGIN");
    bool ran = false;
    auto nested = in_write_transaction(db(), [&]() -> Status<CommandError> {
        ran = true;
        return Unit{};
    });
    workspace_.exec("ROLLBACK");
    ASSERT_FALSE(nested.ok());
    EXPECT_EQ(nested.error().message, "cannot start a transaction within a transaction");
    EXPECT_FALSE(ran);
}

TEST_F(RowsTest, aVersionedUpdateThatChangedNothingTellsAConflictFromAGoneRow) {
    workspace_.exec("INSERT INTO probe VALUES (1, 'live', 1, NULL, 0), (2, 'gone', 0, NULL, 0)");
    constexpr std::string_view kLive = "SELECT 1 FROM probe WHERE id = ?1 AND flag = 1";
    struct Case {
        std::string_view probe;
        std::int64_t id;
        std::string message;
    };
    const Case cases[] = {
        {kLive, 1, "saved elsewhere"},
        {kLive, 2, "not found"},
        {kLive, 9, "not found"},
        // The probe's own failure is its text, never "not found".
        {"SELECT 1 FROM nowhere WHERE id = ?1", 1, "no such table: nowhere"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conflict_or_gone(db(), c.probe, c.id, "saved elsewhere", "not found").message,
                  c.message)
            << c.probe << " " << c.id;
    }
}

// An SQL function of the test's own: doubles integers, halves reals, wraps
// texts in <>, refuses "boom", gives NULL for NULL and its count otherwise.
void probe_function(const SqlFunctionArgs& args, SqlFunctionResult& result) {
    if (args.count() != 1) {
        result.set_int64(args.count());
        return;
    }
    switch (args.type(0)) {
        case ColumnType::Integer:
            result.set_int64(args.int64(0) * 2);
            return;
        case ColumnType::Real:
            result.set_double(args.real(0) / 2);
            return;
        case ColumnType::Text: {
            const std::optional<std::string_view> text = args.text(0);
            if (!text) {
                result.set_out_of_memory();
            } else if (*text == "boom") {
                result.set_error("boom refused");
            } else {
                result.set_text("<" + std::string(*text) + ">");
            }
            return;
        }
        case ColumnType::Blob:
            result.set_text("blob");
            return;
        case ColumnType::Null:
            result.set_null();
            return;
    }
}

TEST_F(RowsTest, anSqlFunctionReadsItsArgumentsAndGivesItsResultOrFailure) {
    ASSERT_TRUE(db().create_scalar_function("probe_fn", 1, true, &probe_function).ok());
    ASSERT_TRUE(db().create_scalar_function("probe_count", -1, false, &probe_function).ok());
    struct Case {
        std::string call;
        std::string result;  // quote() of the value, or "err " and the failure
    };
    const Case cases[] = {
        {"probe_fn(21)", "42"},
        {"probe_fn(2.5)", "1.25"},
        {"probe_fn('ab')", "'<ab>'"},
        {"probe_fn('')", "'<>'"},
        {"probe_fn('é' || char(0) || 'x')", "'<é'"},
        {"probe_fn(x'00ff')", "'blob'"},
        {"probe_fn(NULL)", "NULL"},
        {"probe_fn('boom')", "err boom refused"},
        {"probe_fn(1, 2)", "err wrong number of arguments to function probe_fn()"},
        {"probe_count(1, 2, 3)", "3"},
        {"probe_count()", "0"},
    };
    for (const Case& c : cases) {
        auto stmt = db().prepare("SELECT quote(" + c.call + ")");
        std::string got;
        if (!stmt) {
            got = "err " + stmt.error().message;
        } else {
            auto row = stmt->step();
            got = row ? *stmt->column_text(0) : "err " + row.error().message;
        }
        EXPECT_EQ(got, c.result) << c.call;
    }
    // Refused by the engine: the engine's message.
    auto bad = db().create_scalar_function("probe_fn", 200, true, &probe_function);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "bad parameter or other API misuse");
}

}  // namespace
}  // namespace tolvane::db
