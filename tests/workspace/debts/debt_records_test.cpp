// The debt record: the two type tests, the JSON reader and writer of
// `DebtRowDto` with their refusals, the row reader, and the three reads of
// the workspace snapshot on a real workspace.

#include "workspace/debts/debt_records.h"
#include "workspace/debts/debt_filters.h"
#include "workspace/debts/debt_payments.h"
#include "workspace/debts/supplier_payables.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// A type matches as a whole word once surrounding blanks, including the no-break space and the
// tab, are removed. Plurals and words with a space inside match neither test, so a debt can be
// neither a customer's nor a supplier's.
TEST(DebtTypes, customerAndSupplierWords) {
    struct Case {
        std::string_view text;
        bool customer;
        bool supplier;
    };
    const Case cases[] = {
        {"زبون", true, false},
        {"زبون ", true, false},
        {"\u00A0زبون\t", true, false},
        {" Client ", true, false},
        {"CUSTOMER", true, false},
        {"clients", false, false},
        {"زبائن", false, false},
        {"", false, false},
        {"مورد", false, true},
        {"Fournisseur", false, true},
        {"SUPPLIER", false, true},
        {"suppliers", false, false},
        {"fournisseurs", false, false},
        {"موردين", false, false},
        // Case folding stops at ASCII letters.
        {"CLİENT", false, false},
        {"c lient", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_customer_debt_type(c.text), c.customer) << c.text;
        EXPECT_EQ(is_supplier_debt_type(c.text), c.supplier) << c.text;
    }
}

// Throws when the text is not valid JSON, so a failed result here means the record was refused and
// not that a test's JSON was mistyped.
decode::Decoded<DebtRowDto> read_debt(std::string_view text) {
    auto value = json::parse(text);
    if (!value) throw std::runtime_error(value.error().message);
    return decode::read<DebtRowDto>(*value);
}

// Holds just the six keys a debt cannot do without. The remaining five may be left out.
constexpr std::string_view kMinimalObject =
    R"({"id":-5,"type":"زبون","name":"Ali","amount":1500,"dueDate":"2025-01-01","status":"مفتوح"})";

// Also shows that a negative id is accepted and that an integer amount is read as a real.
TEST(DebtRowDtoReader, absentOptionalsTakeTheirDefaults) {
    auto debt = read_debt(kMinimalObject);
    ASSERT_TRUE(debt.ok()) << debt.error().message;
    EXPECT_EQ(debt->id, -5);
    EXPECT_EQ(debt->amount, 1500.0);
    EXPECT_EQ(debt->phone, "");
    EXPECT_EQ(debt->description, "");
    EXPECT_EQ(debt->source_repair_id, 0);
    EXPECT_EQ(debt->creation_manual_cash_id, 0);
    EXPECT_EQ(debt->row_version, 0);
}

// In the array form position decides the field, so phone cannot be skipped even though its key may
// be absent from an object. Seven elements are the shortest accepted array, because status, the
// last required field, is the seventh.
TEST(DebtRowDtoReader, readsTheArrayFormWithItsDefaults) {
    auto debt = read_debt(R"([3,"مورد","Sup","0550",99.5,"2025-02-01","مسدد جزئيا"])");
    ASSERT_TRUE(debt.ok()) << debt.error().message;
    EXPECT_EQ(debt->id, 3);
    EXPECT_EQ(debt->type, "مورد");
    EXPECT_EQ(debt->phone, "0550");
    EXPECT_EQ(debt->amount, 99.5);
    EXPECT_EQ(debt->status, "مسدد جزئيا");
    EXPECT_EQ(debt->description, "");

    auto full = read_debt(R"([3,"t","n","p",1,"d","s","desc",7,8,9])");
    ASSERT_TRUE(full.ok()) << full.error().message;
    EXPECT_EQ(full->source_repair_id, 7);
    EXPECT_EQ(full->creation_manual_cash_id, 8);
    EXPECT_EQ(full->row_version, 9);
}

// The unknown keys include supplierId, which the debts table does have. A caller sending it gets
// no error, and the value does not reach the record.
TEST(DebtRowDtoReader, ignoresKeysItDoesNotHave) {
    auto debt = read_debt(
        R"({"supplierId":4,"createdAt":"x","id":1,"type":"t","name":"n","amount":2.5,"dueDate":"d","status":"s"})");
    ASSERT_TRUE(debt.ok()) << debt.error().message;
    EXPECT_EQ(debt->amount, 2.5);
}

// The whole message is compared, so any change to the wording of the reader's reports has to be
// made here as well.
TEST(DebtRowDtoReader, refusals) {
    struct Case {
        std::string_view json;
        std::string_view message;
    };
    // A default covers a missing key but not a null one, so a null phone is refused. Numbers are
    // strict too: 1.0 is no integer although it has no fraction, and 9223372036854775808 is one
    // above the largest signed 64-bit value.
    const Case cases[] = {
        {R"({"id":1,"type":"t","name":"n","phone":null,"amount":1,"dueDate":"d","status":"s"})",
         "invalid type: null, expected a string"},
        {R"({"id":1,"type":"t","name":"n","amount":"1500","dueDate":"d","status":"s"})",
         "invalid type: string \"1500\", expected f64"},
        {R"({"id":1.0,"type":"t","name":"n","amount":1,"dueDate":"d","status":"s"})",
         "invalid type: floating point `1.0`, expected i64"},
        {R"({"id":9223372036854775808,"type":"t","name":"n","amount":1,"dueDate":"d","status":"s"})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"id":1,"type":"t","name":"n","amount":1,"dueDate":"d"})", "missing field `status`"},
        {R"({"id":1,"type":"t","type":"u","name":"n","amount":1,"dueDate":"d","status":"s"})",
         "duplicate field `type`"},
        {R"([1,"t","n","p",1,"d"])",
         "invalid length 6, expected struct DebtRowDto with 11 elements"},
        {R"([1,"t","n","p",1,"d","s","x",0,0,0,0])",
         "invalid length 12, expected fewer elements in array"},
        {"null", "invalid type: null, expected struct DebtRowDto"},
        {"7", "invalid type: integer `7`, expected struct DebtRowDto"},
    };
    for (const Case& c : cases) {
        auto debt = read_debt(c.json);
        ASSERT_FALSE(debt.ok()) << c.json;
        EXPECT_EQ(debt.error().message, c.message) << c.json;
    }
}

// Comparing the full text fixes the key order and shows that empty texts and zero ids are written
// rather than dropped. The amount appears as 1500.0 because it is a real, while the ids stay plain
// integers.
TEST(DebtRowDtoWriter, writesEveryKeyInOrder) {
    DebtRowDto debt;
    debt.id = 12;
    debt.type = "زبون";
    debt.name = "Ali";
    debt.amount = 1500;
    debt.due_date = "2025-01-01";
    debt.status = "مفتوح";
    EXPECT_EQ(
        json::write(encode::to_value(debt)),
        R"({"id":12,"type":"زبون","name":"Ali","phone":"","amount":1500.0,"dueDate":"2025-01-01","status":"مفتوح","description":"","sourceRepairId":0,"creationManualCashId":0,"rowVersion":0})");
}

// Both descriptions of the debt record give the same column list, quoted
// as one literal; the row description must produce exactly it.
TEST(DebtRowDtoColumns, selectListIsTheQuotedColumnList) {
    // The alias on the last column matters: the row reader finds row_version by name, so without
    // it the version would silently read as 0. The three COALESCE calls turn NULL ids and versions
    // into 0, the same value the JSON reader gives an absent key.
    EXPECT_EQ(db::select_list<DebtRowDto>(),
              "id, debt_type, name, phone, amount, due_date, status, description, "
              "COALESCE(source_repair_id, 0), COALESCE(creation_manual_cash_id, 0), "
              "COALESCE(row_version, 0) AS row_version");
}

// The reports of the argument readers: missing keys, wrong kinds, keys of
// another case skipped, and the lengths of the array form per record.
TEST(DebtArgumentReaders, refusals) {
    struct Case {
        std::string_view record;
        std::string_view json;
        std::string_view message;
    };
    // The array lengths follow from the defaults. An empty supplier array reports 2 because both
    // ids may be absent and amount, at position 2 counted from zero, is the first field that must
    // exist. A debt array of three reports 4 for the same reason, as phone at position 3 is
    // optional and amount comes next. Filters have no required field, so their arrays fail only by
    // being too long.
    const Case cases[] = {
        {"debt", R"({"id":1,"name":"n","dueDate":"d","status":"s"})", "missing field `type`"},
        {"debt", R"({"Id":1,"type":"t","name":"n","amount":1,"dueDate":"d","status":"s"})",
         "missing field `id`"},
        // The position of the first required field the array lacks.
        {"debt", R"([1,"t","n"])", "invalid length 4, expected struct DebtRowDto with 11 elements"},
        {"filters", R"({"amountFrom":1500})", "invalid type: integer `1500`, expected a string"},
        {"filters", R"({"search":null})", "invalid type: null, expected a string"},
        {"filters", "null", "invalid type: null, expected struct DebtsListFiltersDto"},
        {"filters", R"(["","","","","","","","",""])",
         "invalid length 9, expected fewer elements in array"},
        {"filters", R"({"search":"a","search":"b"})", "duplicate field `search`"},
        {"customer", R"([1,2])",
         "invalid length 2, expected struct CustomerDebtPayPayload with 6 elements"},
        {"customer", R"([1,2,"d","","","",""])",
         "invalid length 7, expected fewer elements in array"},
        {"customer", R"({"debtId":1,"amount":2})", "missing field `date`"},
        {"customer", "\"x\"", "invalid type: string \"x\", expected struct CustomerDebtPayPayload"},
        {"supplier", "[]",
         "invalid length 2, expected struct SupplierDebtPayPayload with 7 elements"},
        {"supplier", R"({"debtId":2.5,"amount":1,"date":"d"})",
         "invalid type: floating point `2.5`, expected i64"},
        // Two wrong values: the one whose key comes first in byte order is
        // reported, wherever the text writes it.
        {"debt", R"({"name":5,"amount":"1","id":1,"type":"t","dueDate":"d","status":"s"})",
         "invalid type: string \"1\", expected f64"},
        {"debt", R"({"type":1,"status":2,"id":1,"name":"n","amount":1,"dueDate":"d"})",
         "invalid type: integer `2`, expected a string"},
        {"filters", R"({"status":1,"amountTo":2})", "invalid type: integer `2`, expected a string"},
        {"customer", R"({"date":7,"amount":"x","debtId":1})",
         "invalid type: string \"x\", expected f64"},
        {"supplier", R"({"supplierId":1.5,"debtId":2.5,"amount":1,"date":"d"})",
         "invalid type: floating point `2.5`, expected i64"},
    };
    for (const Case& c : cases) {
        auto value = json::parse(c.json);
        ASSERT_TRUE(value.ok()) << c.json;
        std::string message;
        // The record type is a template argument and cannot be picked from a string at run time,
        // hence one branch per type. The last branch takes any name not matched above, so a
        // misspelt record name would be read as a supplier payload.
        if (c.record == "debt") {
            auto r = decode::read<DebtRowDto>(*value);
            ASSERT_FALSE(r.ok()) << c.json;
            message = r.error().message;
        } else if (c.record == "filters") {
            auto r = decode::read<DebtsListFiltersDto>(*value);
            ASSERT_FALSE(r.ok()) << c.json;
            message = r.error().message;
        } else if (c.record == "customer") {
            auto r = decode::read<CustomerDebtPayPayload>(*value);
            ASSERT_FALSE(r.ok()) << c.json;
            message = r.error().message;
        } else {
            auto r = decode::read<SupplierDebtPayPayload>(*value);
            ASSERT_FALSE(r.ok()) << c.json;
            message = r.error().message;
        }
        EXPECT_EQ(message, c.message) << c.json;
    }
}

TEST(DebtArgumentReaders, shortFormsTakeTheirDefaults) {
    // The parsed JSON is a temporary that is gone after this statement, so the decoded record must
    // not point into it. The same holds for the other reads in this test.
    auto filters = decode::read<DebtsListFiltersDto>(*json::parse(R"(["x","مورد"])"));
    ASSERT_TRUE(filters.ok()) << filters.error().message;
    EXPECT_EQ(filters->search, "x");
    EXPECT_EQ(filters->debt_type, "مورد");
    EXPECT_EQ(filters->sort_by, "");
    auto empty = decode::read<DebtsListFiltersDto>(*json::parse("{}"));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->amount_from, "");

    // Four elements are enough here, since the fields after the date all have defaults.
    auto supplier =
        decode::read<SupplierDebtPayPayload>(*json::parse(R"([4,0,1000,"2025-01-01"])"));
    ASSERT_TRUE(supplier.ok()) << supplier.error().message;
    EXPECT_EQ(supplier->supplier_id, 4);
    EXPECT_EQ(supplier->amount, 1000.0);
    EXPECT_EQ(supplier->payment_method, "");
    // The reader accepts a payload with neither id and sets both to 0. Refusing it is left to the
    // payment command, which asks for one of them.
    auto ids_absent =
        decode::read<SupplierDebtPayPayload>(*json::parse(R"({"amount":5,"date":"d"})"));
    ASSERT_TRUE(ids_absent.ok());
    EXPECT_EQ(ids_absent->supplier_id, 0);
    EXPECT_EQ(ids_absent->debt_id, 0);

    // A supplierId sent to the customer command is skipped like any other unknown key.
    auto customer = decode::read<CustomerDebtPayPayload>(
        *json::parse(R"({"debtId":3,"amount":300,"date":"d","supplierId":9})"));
    ASSERT_TRUE(customer.ok()) << customer.error().message;
    EXPECT_EQ(customer->debt_id, 3);
    EXPECT_EQ(customer->note, "");
}

// Whole amounts must keep their decimal part, as in 300.0, and a cash id of 0 must still be
// written, so a client can rely on each key being present.
TEST(DebtReplyWriters, writeEveryKeyInOrder) {
    EXPECT_EQ(json::write(encode::to_value(CustomerDebtPayResult{7, 300, 700})),
              R"({"manualCashId":7,"amountPaid":300.0,"remainingAmount":700.0})");
    EXPECT_EQ(json::write(encode::to_value(SupplierDebtPayResult{0, 1000, 300})),
              R"({"manualCashId":0,"amountPaid":1000.0,"remainingOutstanding":300.0})");
    EXPECT_EQ(json::write(encode::to_value(SupplierOutstanding{2, "Zud", 0})),
              R"({"supplierId":2,"name":"Zud","outstanding":0.0})");
}

// Feeds the row reader hand-written SELECT lists, so odd column types can be tried without storing
// such rows. Within this namespace testing means tolvane::testing, not the GoogleTest namespace of
// the same name.
class DebtRowsTest : public testing::WorkspaceTest {
  protected:
    // A failure to prepare or step is handed back as the result's error, which lets the tests
    // check read failures and SQL failures in the same way.
    db::DbResult<DebtRowDto> read_select(std::string_view select) {
        auto stmt = workspace_.db().prepare(select);
        if (!stmt) return std::move(stmt).error();
        auto row = stmt->step();
        if (!row) return std::move(row).error();
        // The reader works on the statement's current row, so a SELECT that yields none has to
        // stop here.
        if (!*row) return db::no_rows_error();
        return db::read_row<DebtRowDto>(*stmt);
    }

    // The default writes an empty string to deleted_at, not NULL, and such a debt must still count
    // as live.
    void add_debt(std::string_view type, std::string_view status,
                  std::string_view deleted_at = "") {
        workspace_.exec(
            "INSERT INTO debts (debt_type, name, amount, due_date, status, deleted_at) VALUES ('" +
            std::string(type) + "', 'n', 10, '2025-01-01', '" + std::string(status) + "', '" +
            std::string(deleted_at) + "')");
    }
};

// Literals in a SELECT have no column type to convert them, so 1500 reaches the reader as an
// SQLite integer and must be widened to a real. NULL is accepted for phone and description.
TEST_F(DebtRowsTest, rowReaderTakesNullTextsAsEmptyAndIntegerAmountsAsReal) {
    auto debt = read_select(
        "SELECT 4, 'زبون', 'Ali', NULL, 1500, '2025-01-01', 'مفتوح', NULL, 9, 3, 2 AS row_version");
    ASSERT_TRUE(debt.ok()) << debt.error().message;
    EXPECT_EQ(debt->phone, "");
    EXPECT_EQ(debt->description, "");
    EXPECT_EQ(debt->amount, 1500.0);
    EXPECT_EQ(debt->source_repair_id, 9);
    EXPECT_EQ(debt->creation_manual_cash_id, 3);
    EXPECT_EQ(debt->row_version, 2);
}

// The version is the one column that can never make a read fail: whatever goes wrong with it gives
// 0.
TEST_F(DebtRowsTest, rowVersionComesByNameAndIsZeroWhenMissingOrUnreadable) {
    struct Case {
        std::string_view select;
        std::int64_t row_version;
    };
    // The second row has 5 in the right position but under the wrong name, and reads as 0. That
    // shows the position is not used as a fallback. The last row has ten columns and is still
    // accepted.
    const Case cases[] = {
        {"SELECT 1, 't', 'n', '', 1, 'd', 's', '', 0, 0, 5 AS row_version", 5},
        {"SELECT 1, 't', 'n', '', 1, 'd', 's', '', 0, 0, 5", 0},
        {"SELECT 1, 't', 'n', '', 1, 'd', 's', '', 0, 0, 'x' AS row_version", 0},
        {"SELECT 1, 't', 'n', '', 1, 'd', 's', '', 0, 0", 0},
    };
    for (const Case& c : cases) {
        auto debt = read_select(c.select);
        ASSERT_TRUE(debt.ok()) << c.select << ": " << debt.error().message;
        EXPECT_EQ(debt->row_version, c.row_version) << c.select;
    }
}

// The counterpart of the NULL texts accepted above: type, name, due date and status must not be
// NULL. The amount is not converted from text either, so '10' is refused although it looks like a
// number.
TEST_F(DebtRowsTest, rowReaderFailsOnColumnsItCannotRead) {
    const std::string_view cases[] = {
        "SELECT 1, NULL, 'n', '', 1, 'd', 's', '', 0, 0, 0 AS row_version",
        "SELECT 1, 't', NULL, '', 1, 'd', 's', '', 0, 0, 0 AS row_version",
        "SELECT 1, 't', 'n', '', '10', 'd', 's', '', 0, 0, 0 AS row_version",
        "SELECT 1, 't', 'n', '', 1, NULL, 's', '', 0, 0, 0 AS row_version",
        "SELECT 1, 't', 'n', '', 1, 'd', NULL, '', 0, 0, 0 AS row_version",
    };
    for (std::string_view select : cases) {
        auto debt = read_select(select);
        ASSERT_FALSE(debt.ok()) << select;
        EXPECT_NE(debt.error().message.find("Invalid column type"), std::string::npos)
            << debt.error().message;
    }
}

// The inserts get ids 1 to 5 in order, and the expected ids below rely on that. Debt 4 is the
// deleted one, so the reads must return 5, 3, 2, 1.
TEST_F(DebtRowsTest, snapshotReadsListLiveDebtsOfEveryKindNewestFirst) {
    add_debt("زبون", "مفتوح");
    add_debt("مورد", "مسدد");
    // This type is neither customer nor supplier, which shows that the snapshot does not filter by
    // type.
    add_debt("autre", "مسدد جزئيا");
    add_debt("زبون", "مفتوح", "2025-03-01T10:00:00+01:00");
    // Leaves deleted_at out, unlike the helper, so this row has the column's own default and must
    // count as live too.
    workspace_.exec(
        "INSERT INTO debts (debt_type, name, phone, amount, due_date, status, description, "
        "source_repair_id, creation_manual_cash_id) VALUES ('زبون', 'Rep', '0550', 10.5, "
        "'2025-05-01', 'مفتوح', 'إصلاح #7', 7, 0)");

    auto count = debts_count(workspace_.db());
    ASSERT_TRUE(count.ok()) << count.error().message;
    EXPECT_EQ(*count, 4);

    auto all = debts_all(workspace_.db());
    ASSERT_TRUE(all.ok()) << all.error().message;
    // Stops the test on a wrong size, because the indexing below would otherwise run past the end
    // of the list.
    ASSERT_EQ(all->size(), 4u);
    EXPECT_EQ((*all)[0].id, 5);
    EXPECT_EQ((*all)[0].source_repair_id, 7);
    EXPECT_EQ((*all)[0].phone, "0550");
    EXPECT_EQ((*all)[1].id, 3);
    EXPECT_EQ((*all)[2].status, "مسدد");
    EXPECT_EQ((*all)[3].id, 1);

    struct Case {
        std::int64_t limit;
        std::size_t rows;
    };
    // A limit below 1 is raised to 1, so 0 and -3 both return the newest debt instead of an empty
    // list. A plain SQL LIMIT would give no rows for 0 and all rows for -3. Asking for 600 just
    // returns the four there are.
    const Case cases[] = {{2, 2}, {600, 4}, {0, 1}, {-3, 1}};
    for (const Case& c : cases) {
        auto recent = debts_recent(workspace_.db(), c.limit);
        ASSERT_TRUE(recent.ok()) << recent.error().message;
        ASSERT_EQ(recent->size(), c.rows) << c.limit;
        EXPECT_EQ(recent->front().id, 5) << c.limit;
    }
}

}  // namespace
}  // namespace tolvane::workspace
