// Records read through their row descriptions, the statement helpers under
// them, and the write transaction, on a migrated workspace. The records
// here read a scratch table of the test's own (TEMP, on the fixture's
// connection) so that each stored type can be chosen; the writes go to the
// migration's own `parts` table.

#include "db/rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/try.h"
#include "db/write_transaction.h"
#include "support/workspace_fixture.h"

namespace tolvane::db {

// The fields are chosen so that each kind of reader is met once: a strict integer, a strict text,
// a flag with its own reader, an optional and a real.
struct Probe {
    std::int64_t id = 0;
    std::string label;
    bool flag = false;
    // Being optional is what makes NULL acceptable here: a NULL note reads as no value, while a
    // NULL label is an error that fails the row.
    std::optional<std::string> note;
    double amount = 0;
};

// Ties each member to the SQL that fills it. The order matters: the select list follows it, and
// the indexes in the error texts below count along it, so a column added in the middle shifts the
// expected messages.
template <>
struct Row<Probe> {
    // flag_is_one makes 1 true and other integers, such as 0, 2 or -1, false, but still refuses a
    // text or a real. The amount is a plain double, so its NULL is turned into 0 in the SQL. That
    // expression has no alias, which is why its whole text appears as the column name in a read
    // error.
    static constexpr auto columns =
        std::make_tuple(column("id", &Probe::id), column("label", &Probe::label),
                        column("flag", &Probe::flag, flag_is_one), column("note", &Probe::note),
                        column("COALESCE(amount, 0)", &Probe::amount));
};

// A record written to the migration's `parts` table, with one column of
// each kind of store rule.
struct Stocked {
    // Read back but given no store rule, so it is in neither write list; an update has to bind its
    // own :id.
    std::int64_t id = 0;
    std::string name;
    std::string kind;
    std::int64_t quantity = 0;
    double price = 0;
    std::string code;
    std::string place;
    // Filled by a SELECT expression and not written. The members from here on have initializers,
    // so the cases below can stop their braces at place.
    std::string shelf_word{};
    std::optional<std::int64_t> asked{};  // in no column
    std::int64_t row_version = 0;
};

// The code stored is the trimmed name's first letter, when the record has
// no code of its own.
StoredValue code_or_initial(const Stocked& record, const std::string& code) {
    // A code the record already has is kept as it stands, without trimming.
    if (!code.empty()) return code;
    // Works on the trimmed name, so that " \t Nappe " gives "N" and a name of blanks gives "-".
    // The result is built as a std::string of its own and not as a view into the record.
    const std::string_view name = trim_white_space(record.name);
    return name.empty() ? std::string("-") : std::string(name.substr(0, 1));
}

// Describes both directions, reading and writing. Columns with a stored() rule take part in the
// writes; id, shelf_word and row_version have none and are read only.
template <>
struct Row<Stocked> {
    using R = Stocked;
    // Names the table for the generated INSERT. The joined description further down has no such
    // member, since its statement writes its own FROM clause.
    static constexpr std::string_view table = "parts";
    // Written::Always puts a column in both writes, OnInsert in the INSERT alone and OnUpdate in
    // the assignments alone, so an edit of a part cannot overwrite its quantity. Parameters take
    // the column's name and not the member's: kind is bound as :part_type. The function given
    // after the rule changes the value on its way to the store, not the record.
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("name", &R::name).stored(Written::Always, trimmed),
        column("part_type", &R::kind).stored(Written::OnInsert),
        column("quantity", &R::quantity).stored(Written::OnInsert, at_least_zero),
        column("buy_price", &R::price).stored(Written::Always, at_least_zero),
        column("barcode", &R::code).stored(Written::Always, code_or_initial),
        column("location", &R::place).stored(Written::OnUpdate, trimmed),
        column("shelf_word", &R::shelf_word).read_as("upper(location) AS shelf_word"),
        column("row_version", &R::row_version).coalesced("0"));
};

// The same record joined with its supplier, every bare column under "p".
struct StockedWithSupplier {
    // Put before bare column names, also inside a coalesced one: row_version becomes
    // COALESCE(p.row_version, 0). A read_as text is used as written, so it has to carry its own
    // table alias, as s.name does.
    static constexpr std::string_view qualifier = "p";
    // Fills the same Stocked type, with place receiving the supplier's name. Members not listed
    // here, such as quantity, keep their defaults after a read.
    static constexpr auto columns = std::make_tuple(
        column("id", &Stocked::id), column("name", &Stocked::name),
        column("supplier", &Stocked::place).read_as("COALESCE(s.name, '') AS supplier"),
        column("row_version", &Stocked::row_version).coalesced("0"));
};

namespace {

using tolvane::testing::WorkspaceTest;

// Flattens a whole read, or its failure, into one string so that a case needs a single comparison.
// std::to_string writes a double with six decimals, so 2.5 shows as 2.500000.
std::string describe(const DbResult<Probe>& row) {
    if (!row) return "err " + row.error().message;
    const Probe& p = *row;
    return std::to_string(p.id) + "|" + p.label + "|" + (p.flag ? "true" : "false") + "|" +
           (p.note ? *p.note : "<none>") + "|" + std::to_string(p.amount);
}

class RowsTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        // The columns have no declared type, so SQLite applies no conversion and keeps each value
        // as inserted: '5' stays a text even in id. A TEMP table is visible only to the connection
        // that made it, so the reads must go through that same connection.
        workspace_.exec("CREATE TEMP TABLE probe (id, label, flag, note, amount)");
    }
    Connection& db() { return workspace_.db(); }
    // Stops after the table name so that a test can append its own WHERE or ORDER BY.
    const std::string select_sql = "SELECT " + select_list<Probe>() + " FROM probe";
};

TEST_F(RowsTest, selectListNamesTheColumnsInTheirOrder) {
    EXPECT_EQ(select_list<Probe>(), "id, label, flag, note, COALESCE(amount, 0)");
}

TEST_F(RowsTest, theDescriptionGivesTheStatementsOfTheWrites) {
    // A coalesced column is given its plain name back as an alias, so errors and readers see
    // row_version and not the expression.
    EXPECT_EQ(select_list<Stocked>(),
              "id, name, part_type, quantity, buy_price, barcode, location, "
              "upper(location) AS shelf_word, COALESCE(row_version, 0) AS row_version");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's own arguments.
    EXPECT_EQ((select_list<Stocked, StockedWithSupplier>()),
              "p.id, p.name, COALESCE(s.name, '') AS supplier, "
              "COALESCE(p.row_version, 0) AS row_version");
    // No id, so the engine assigns one, and no location, which is stored on update alone.
    EXPECT_EQ(insert_sql<Stocked>(),
              "INSERT INTO parts (name, part_type, quantity, buy_price, barcode) "
              "VALUES (:name, :part_type, :quantity, :buy_price, :barcode)");
    // row_version is left out on purpose of the rules: the statement that uses this list adds its
    // own version step or check.
    EXPECT_EQ(update_assignments<Stocked>(),
              "name = :name, buy_price = :buy_price, barcode = :barcode, location = :location");
}

// Each record is inserted, compared as stored text, updated through the second list, compared
// again and then read back as a record.
TEST_F(RowsTest, writesStoreEachColumnByItsRuleAndBindItByName) {
    struct Case {
        std::string label;
        Stocked record;
        std::string inserted;  // name|part_type|quantity|buy_price|barcode|location
        std::string updated;
    };
    // In the second case the name is trimmed, but " LCD " keeps its blanks because part_type has
    // no trimming rule; -3 and -0.5 are raised to 0, and the empty code becomes "N". Each inserted
    // text ends in a bare "|" because location is not part of the INSERT; "  B2 " arrives,
    // trimmed, with the update.
    const Case cases[] = {
        {"as given",
         {0, "Ecran", "LCD", 4, 1500, "123", "A1"},
         "Ecran|LCD|4|1500.0|123|",
         "Ecran|LCD|4|1500.0|123|A1"},
        {"trimmed, raised to 0, the code from the name",
         {0, " \t Nappe ", " LCD ", -3, -0.5, "", "  B2 "},
         "Nappe| LCD |0|0.0|N|",
         "Nappe| LCD |0|0.0|N|B2"},
        {"an empty name gives the code's dash",
         {0, "   ", "", 0, 0, "", ""},
         "||0|0.0|-|",
         "||0|0.0|-|"},
    };
    // In SQL, joining with NULL gives NULL, so a match also proves that none of these columns is
    // NULL, the location left out by the INSERT included.
    const std::string row_sql =
        "SELECT name || '|' || part_type || '|' || quantity || '|' || buy_price || '|' || "
        "barcode || '|' || location FROM parts WHERE id = ";
    const std::string update_sql = "UPDATE parts SET " + update_assignments<Stocked>() +
                                   ", row_version = row_version + 1 WHERE id = :id";
    for (const Case& c : cases) {
        auto inserted = execute_named(db(), insert_sql<Stocked>(), insert_values(c.record));
        ASSERT_TRUE(inserted) << c.label << ": " << inserted.error().message;
        EXPECT_EQ(*inserted, 1) << c.label;
        // Must be read before another insert on this connection, as it gives the latest row's id.
        const std::int64_t id = db().last_insert_rowid();
        EXPECT_EQ(workspace_.query_text(row_sql + std::to_string(id)), c.inserted) << c.label;

        // The update stores the same record again, with its location, and
        // leaves the stock and the type it does not write.
        Stocked changed = c.record;
        changed.quantity = 99;
        changed.kind = "other";
        // Holds values for the assignments alone, so the id of the WHERE clause is added by hand,
        // named without its colon.
        NamedValues values = update_values(changed);
        values.push_back({"id", id});
        auto updated = execute_named(db(), update_sql, values);
        ASSERT_TRUE(updated) << c.label << ": " << updated.error().message;
        EXPECT_EQ(*updated, 1) << c.label;
        EXPECT_EQ(workspace_.query_text(row_sql + std::to_string(id)), c.updated) << c.label;

        // The version is 1 because the row starts at 0 and the update added one. asked belongs to
        // no column, so the read has to leave it empty.
        auto read = query_row<Stocked>(
            db(), "SELECT " + select_list<Stocked>() + " FROM parts WHERE id = ?1",
            std::vector<SqlValue>{id});
        ASSERT_TRUE(read) << c.label << ": " << read.error().message;
        EXPECT_EQ(read->row_version, 1) << c.label;
        EXPECT_FALSE(read->asked.has_value()) << c.label;
    }
}

TEST_F(RowsTest, aWriteWithAParameterLeftWithoutValueIsRefused) {
    const std::string update_sql = "UPDATE parts SET " + update_assignments<Stocked>() +
                                   " WHERE id = :id AND row_version = :row_version";
    // The first row of the empty table gets id 1, which the binding below relies on.
    workspace_.exec("INSERT INTO parts (name, location) VALUES ('Ecran', 'A1')");
    NamedValues values = update_values(Stocked{0, "Autre", "", 0, 1, "9", "B"});
    values.push_back({"id", std::int64_t{1}});
    // The values lack :row_version. The call has to fail before the statement runs, and the stored
    // row is checked to be unchanged.
    auto refused = execute_named(db(), update_sql, values);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "No value for parameter :row_version");
    EXPECT_EQ(workspace_.query_text("SELECT name || location FROM parts"), "EcranA1");

    // Completes the needed values, then adds one that the statement has no parameter for: a
    // surplus name is refused as well, not ignored.
    values.push_back({"row_version", std::int64_t{0}});
    values.push_back({"note", std::string("unused")});
    auto extra = execute_named(db(), update_sql, values);
    ASSERT_FALSE(extra);
    EXPECT_EQ(extra.error().message, "Invalid parameter name: :note");

    // Takes off the surplus note, which was pushed last. What remains matches the parameters
    // exactly, and version 0 matches the new row, so one row changes.
    values.pop_back();
    auto done = execute_named(db(), update_sql, values);
    ASSERT_TRUE(done) << done.error().message;
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(workspace_.query_text("SELECT name || location FROM parts"), "AutreB");
}

TEST_F(RowsTest, aSecondDescriptionReadsAJoinedList) {
    // Part 2 points at supplier 5, which does not exist. The LEFT JOIN keeps that part with a NULL
    // supplier name, and COALESCE turns it into ''; a NULL there would fail the strict text reader
    // and with it the whole list.
    workspace_.exec(
        "INSERT INTO suppliers (id, name) VALUES (1, 'Sonelgaz');"
        "INSERT INTO parts (id, name, supplier_id) VALUES (1, 'Ecran', 1), (2, 'Nappe', 5)");
    // The aliases p and s have to be the ones used by the description's qualifier and its read_as
    // text.
    auto stmt = db().prepare("SELECT " + select_list<Stocked, StockedWithSupplier>() +
                             " FROM parts p LEFT JOIN suppliers s ON s.id = p.supplier_id "
                             "ORDER BY p.id");
    ASSERT_TRUE(stmt) << stmt.error().message;
    // The reader takes the same description as the select list; with another one, the columns it
    // expects would not be those the statement returns.
    auto rows = query_collect<Stocked>(*stmt, {}, &read_row<Stocked, StockedWithSupplier>);
    ASSERT_TRUE(rows) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].name + "|" + (*rows)[0].place, "Ecran|Sonelgaz");
    EXPECT_EQ((*rows)[1].name + "|" + (*rows)[1].place, "Nappe|");
}

TEST_F(RowsTest, readRowTakesEachColumnByItsReaderAndNamesTheFirstBadOne) {
    struct Case {
        std::string values;  // the row, as SQL
        std::string read;
    };
    // An integer amount is accepted and widened, so 3 reads as 3.000000. The row 7, 8, 'yes' has
    // two bad columns and reports label, the earlier one.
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
        // query_row takes the first row it meets, so the row of the previous case has to go.
        workspace_.exec("DELETE FROM probe");
        workspace_.exec("INSERT INTO probe VALUES (" + c.values + ")");
        EXPECT_EQ(describe(query_row<Probe>(db(), select_sql)), c.read) << c.values;
    }
}

TEST_F(RowsTest, queriesGiveEveryRowTheFirstOneOrNothing) {
    // The same empty result has three forms: query_one succeeds with no value, query_row makes it
    // an error, and query_all gives an empty list.
    auto none = query_one<Probe>(db(), select_sql);
    ASSERT_TRUE(none.ok()) << none.error().message;
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(describe(query_row<Probe>(db(), select_sql)), "err Query returned no rows");
    auto empty = query_all<Probe>(db(), select_sql);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());

    workspace_.exec("INSERT INTO probe VALUES (1, 'a', 1, NULL, 1), (2, 'b', 0, NULL, 2)");
    const SqlValue above[] = {std::int64_t{0}};
    // Descending order returns "b" before "a", which shows that the list keeps the statement's
    // order and not that of insertion.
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
    // Rows 1 and 2 can be read, but row 3 has a NULL label, so the caller gets the error and no
    // partial list.
    auto bad = query_all<Probe>(db(), select_sql + " ORDER BY id");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "Invalid column type Null at index: 1, name: label");
    EXPECT_EQ(describe(query_row<Probe>(db(), select_sql + " WHERE id = ?1")),
              "err Wrong number of parameters passed to query. Got 0, needed 1");
    EXPECT_EQ(query_all<Probe>(db(), "SELECT missing_column FROM probe").error().message,
              "no such column: missing_column");
}

TEST_F(RowsTest, executeAndCountRunOnTheConnection) {
    // Two values, right for the first INSERT. The last check passes the same array to a statement
    // with one parameter to get the count error.
    const SqlValue row[] = {std::int64_t{1}, std::string_view("a")};
    ASSERT_TRUE(execute(db(), "INSERT INTO probe (id, label) VALUES (?1, ?2)", row).ok());
    EXPECT_EQ(db().changes(), 1);
    auto n = query_int64(db(), "SELECT COUNT(*) FROM probe");
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 1);
    // A COUNT gives a row even for an empty table; a plain SELECT that matches nothing does not,
    // and that is an error here.
    EXPECT_EQ(query_int64(db(), "SELECT id FROM probe WHERE id > 5").error().message,
              "Query returned no rows");
    EXPECT_EQ(execute(db(), "INSERT INTO probe (id) VALUES (?1)", row).error().message,
              "Wrong number of parameters passed to query. Got 2, needed 1");
}

// The work of a write transaction: inserts one row, then fails at `fail_at`
// (0: never), as a body's steps would.
Status<CommandError> insert_then(Connection& db, int fail_at) {
    // A failed step leaves the function at once, and lift carries the database error over as a
    // CommandError with the same message.
    TV_CHECK(lift(execute(db, "INSERT INTO probe (id, label) VALUES (1, 'a')")));
    // A refusal by the work itself, with no SQL error behind it: the transaction has to go by the
    // returned status.
    if (fail_at == 1) return CommandError{"refused after the insert"};
    TV_CHECK(lift(execute(db, "INSERT INTO probe (id, label) VALUES (2, 'b')")));
    // Both rows are in place when this statement fails, so the rollback has two inserts to undo.
    if (fail_at == 2) TV_CHECK(lift(execute(db, "INSERT INTO nowhere VALUES (1)")));
    return Unit{};
}

TEST_F(RowsTest, writeTransactionCommitsTheWorkOrRollsItAllBack) {
    struct Case {
        int fail_at;
        std::string outcome;
        std::int64_t rows_after;
    };
    // With 0 both rows stay. With 1 one pending row is undone, and with 2 two are, so the table is
    // empty again in both.
    const Case cases[] = {
        {0, "ok", 2},
        {1, "err refused after the insert", 0},
        {2, "err no such table: nowhere", 0},
    };
    for (const Case& c : cases) {
        workspace_.exec("DELETE FROM probe");
        auto done = in_write_transaction(db(), [&] { return insert_then(db(), c.fail_at); });
        EXPECT_EQ(done ? std::string("ok") : "err " + done.error().message, c.outcome) << c.fail_at;
        // Checked for success and failure alike: a transaction left open would also make the next
        // case's BEGIN fail.
        EXPECT_FALSE(db().in_transaction()) << c.fail_at;
        EXPECT_EQ(workspace_.row_count("probe"), c.rows_after) << c.fail_at;
    }
}

TEST_F(RowsTest, writeTransactionPassesItsValueAndABeginFailure) {
    // The lambda states its return type because it can leave with an error or with a value. Its
    // SELECT sees the row 7 before the commit, being on the same connection.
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
    // Ends the outer transaction before the assertions, since a failing ASSERT leaves the test at
    // once.
    workspace_.exec("ROLLBACK");
    ASSERT_FALSE(nested.ok());
    EXPECT_EQ(nested.error().message, "cannot start a transaction within a transaction");
    EXPECT_FALSE(ran);
}

TEST_F(RowsTest, aVersionedUpdateThatChangedNothingTellsAConflictFromAGoneRow) {
    workspace_.exec("INSERT INTO probe VALUES (1, 'live', 1, NULL, 0), (2, 'gone', 0, NULL, 0)");
    // A row counts as live when its flag is 1, so row 2 exists but is treated as gone.
    constexpr std::string_view kLive = "SELECT 1 FROM probe WHERE id = ?1 AND flag = 1";
    struct Case {
        std::string_view probe;
        std::int64_t id;
        std::string message;
    };
    // Id 1 is still live, so an update that changed nothing must have met another version: a
    // conflict. Id 2 fails the flag test and id 9 has no row, and both give the same answer.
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
    // Lets one function serve both registrations: probe_count may be called with any number of
    // arguments and gets that number back.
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
            // The type is already known to be Text, so an absent text cannot mean NULL here; it is
            // reported as a lack of memory.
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
    // An argument count of -1 registers a function that takes any number of arguments, while 1
    // makes the engine itself refuse other counts.
    ASSERT_TRUE(db().create_scalar_function("probe_fn", 1, true, &probe_function).ok());
    ASSERT_TRUE(db().create_scalar_function("probe_count", -1, false, &probe_function).ok());
    struct Case {
        std::string call;
        std::string result;  // quote() of the value, or "err " and the failure
    };
    // The text with char(0) shows that length is kept both ways: quote() stops at the NUL, so "<é"
    // comes out without its ">". Had the argument been cut at the NUL, the result would have been
    // '<é>'.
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
        // A wrong number of arguments already fails in prepare, while "boom" fails when the row is
        // computed, so both places have to feed the same error text.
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
