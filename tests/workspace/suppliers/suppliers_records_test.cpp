// The supplier record: reading it from the object and array forms with the
// exact refusal texts, writing it, and reading it from a result row.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/decode.h"
#include "common/json.h"
#include "db/rows.h"
#include "support/workspace_fixture.h"
#include "workspace/suppliers/suppliers.h"
#include "workspace/suppliers/suppliers_records.h"

namespace tolvane::workspace {
namespace {

// The record read from `text` and written back, or "err " and the refusal.
std::string decode_and_write(std::string_view text) {
    auto value = json::parse(text);
    // This text does not begin with "err ", so a case with mistyped JSON cannot pass as a refusal
    // by the decoder.
    if (!value) return "unparsable test JSON: " + value.error().message;
    auto supplier = decode::read<SupplierDto>(*value);
    if (!supplier) return "err " + supplier.error().message;
    // Writing the record back makes visible the fields that the input left out, each with the
    // default it received.
    return json::write(supplier_dto_to_json(*supplier));
}

// The tail of a written record whose input gave only an id and a name. It begins after the comma
// that follows the name and closes the object itself, so a case puts only
// `{"id":0,"name":"Alpha",` in front of it.
const std::string kDefaultsAfter =
    R"("phone":"","phoneFix":"","email":"","address":"","rc":"","nif":"","ai":"","nis":"","bank":"","rib":"","notes":"","rowVersion":0,"outstanding":0.0})";

// Both forms fill the same record, and only id and name are required. A missing key takes its
// default, but a key that is present must have the right type: without `phone` the record reads
// "", while `"phone":null` is refused. Keys are matched with exact case, unknown ones are skipped,
// and a known key given twice is refused rather than the last one winning.
TEST(SupplierRecord, readsBothFormsAndRefusesWithExactTexts) {
    struct Case {
        std::string_view what;
        std::string input;
        std::string expected;
    };
    // One id, one name, eleven texts and three numbers make sixteen elements, one more than the
    // record's fifteen. The first fifteen have the right types, which leaves the length as the
    // only reason to refuse.
    const std::string sixteen =
        "[1,\"A\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,0,0]";
    // Several cases fix which fault is reported when there are two. Members are read in key order,
    // not in the order sent: with `phone` null, `rowVersion` "x" and `address` 5, the text is
    // about the integer 5. A member of the wrong type is reported before a missing name, and a
    // missing id before a missing name. In the array form two elements are enough, yet the refusal
    // of a shorter one speaks of all 15. The id 9223372036854775808 is one above the largest i64.
    const Case cases[] = {
        {"the form's fourteen keys",
         R"({"id":0,"name":"Alpha","phone":"0550","phoneFix":"021","email":"a@b.dz","address":"Oran","rc":"R1","nif":"N1","ai":"A1","nis":"S1","bank":"BNA","rib":"007","notes":"","rowVersion":3})",
         R"({"id":0,"name":"Alpha","phone":"0550","phoneFix":"021","email":"a@b.dz","address":"Oran","rc":"R1","nif":"N1","ai":"A1","nis":"S1","bank":"BNA","rib":"007","notes":"","rowVersion":3,"outstanding":0.0})"},
        {"only id and name", R"({"id":0,"name":"Alpha"})",
         R"({"id":0,"name":"Alpha",)" + kDefaultsAfter},
        {"texts taken as sent", R"({"id":2,"name":" Alpha "})",
         R"({"id":2,"name":" Alpha ",)" + kDefaultsAfter},
        {"no name", R"({"id":0})", "err missing field `name`"},
        {"neither id nor name", R"({"phone":"1"})", "err missing field `id`"},
        {"null phone", R"({"id":0,"name":"A","phone":null})",
         "err invalid type: null, expected a string"},
        {"null row version", R"({"id":0,"name":"A","rowVersion":null})",
         "err invalid type: null, expected i64"},
        {"fractional id", R"({"id":5.0,"name":"A"})",
         "err invalid type: floating point `5.0`, expected i64"},
        {"id as a string", R"({"id":"5","name":"A"})",
         "err invalid type: string \"5\", expected i64"},
        {"id above the range", R"({"id":9223372036854775808,"name":"A"})",
         "err invalid value: integer `9223372036854775808`, expected i64"},
        {"negative id", R"({"id":-3,"name":"A"})", R"({"id":-3,"name":"A",)" + kDefaultsAfter},
        {"whole outstanding", R"({"id":0,"name":"A","outstanding":120})",
         R"({"id":0,"name":"A","phone":"","phoneFix":"","email":"","address":"","rc":"","nif":"","ai":"","nis":"","bank":"","rib":"","notes":"","rowVersion":0,"outstanding":120.0})"},
        {"outstanding as a string", R"({"id":0,"name":"A","outstanding":"1"})",
         "err invalid type: string \"1\", expected f64"},
        {"column spellings are skipped", R"({"id":0,"name":"A","phone_fix":"021","row_version":4})",
         R"({"id":0,"name":"A",)" + kDefaultsAfter},
        {"a name in other case is skipped", R"({"id":0,"Name":"A"})", "err missing field `name`"},
        {"a bad member before a missing name", R"({"id":0,"address":5})",
         "err invalid type: integer `5`, expected a string"},
        {"members read in key order",
         R"({"phone":null,"rowVersion":"x","address":5,"id":0,"name":"A"})",
         "err invalid type: integer `5`, expected a string"},
        {"key order across the record", R"({"rowVersion":"x","bank":false,"id":0,"name":"A"})",
         "err invalid type: boolean `false`, expected a string"},
        {"name given twice", R"({"id":0,"name":"A","name":"B"})", "err duplicate field `name`"},
        {"id given twice", R"({"id":0,"id":1,"name":"A"})", "err duplicate field `id`"},
        {"array of two", R"([7,"Alpha"])", R"({"id":7,"name":"Alpha",)" + kDefaultsAfter},
        {"array of fourteen",
         R"([7,"Alpha","p","f","e","a","rc","nif","ai","nis","b","rib","n",2])",
         R"({"id":7,"name":"Alpha","phone":"p","phoneFix":"f","email":"e","address":"a","rc":"rc","nif":"nif","ai":"ai","nis":"nis","bank":"b","rib":"rib","notes":"n","rowVersion":2,"outstanding":0.0})"},
        {"array of one", "[7]",
         "err invalid length 1, expected struct SupplierDto with 15 elements"},
        {"empty array", "[]", "err invalid length 0, expected struct SupplierDto with 15 elements"},
        {"array of sixteen", sixteen, "err invalid length 16, expected fewer elements in array"},
        {"array with a bad text", R"([7,"A",3])",
         "err invalid type: integer `3`, expected a string"},
        {"a text", R"("Alpha")", "err invalid type: string \"Alpha\", expected struct SupplierDto"},
        {"a number", "5", "err invalid type: integer `5`, expected struct SupplierDto"},
        {"null", "null", "err invalid type: null, expected struct SupplierDto"},
    };
    for (const Case& c : cases) {
        // A mismatch does not end the loop, so one run lists every case whose text has changed.
        EXPECT_EQ(decode_and_write(c.input), c.expected) << c.what;
    }
}

// The reader over rows of literal values, which can hold what the table's
// constraints keep out (NULL texts, numbers in text columns).
TEST(SupplierRecord, readsRowsWithNullTextsAndTheOutstandingColumn) {
    // Needed only for its open connection: the SELECTs below name no table, so a row holds exactly
    // the literals written in its case.
    testing::Workspace workspace;
    // The eleven columns from phone to notes, in the order of the record. The literals carry no
    // field names, so the reader finds each value by its position, and swapping two of them would
    // swap two fields.
    const std::string texts = "'p', 'f', 'e', 'a', 'rc', 'nif', 'ai', 'nis', 'b', 'rib', 'n'";
    // `with_outstanding` chooses the reader and says nothing about the row. That lets a case pair
    // a row of fourteen columns with the reader that looks for a fifteenth, or a row of fifteen
    // with the reader that does not.
    struct Case {
        std::string_view what;
        std::string select;
        bool with_outstanding;
        std::string expected;  // the record written, or "err " and the read failure
    };
    // Stops after the row version with a comma, because the cases differ in the `outstanding`
    // value that follows.
    const std::string written_texts =
        R"("phone":"p","phoneFix":"f","email":"e","address":"a","rc":"rc","nif":"nif","ai":"ai","nis":"nis","bank":"b","rib":"rib","notes":"n","rowVersion":4,)";
    // The index in a failure counts from zero, so the name is 1 and the phone is 2. SQLite names
    // an unnamed literal column after its own text, which is why the messages end in `name: NULL`
    // and `name: 5`. The columns are not equally strict: a NULL name fails and a NULL phone reads
    // as empty. For `outstanding`, 12 reads as 12.0, while NULL, the text '12' and a column that
    // is not there all read as 0.0 without an error.
    const Case cases[] = {
        {"every text", "SELECT 9, 'Alpha', " + texts + ", 4", false,
         R"({"id":9,"name":"Alpha",)" + written_texts + R"("outstanding":0.0})"},
        {"NULL texts read as empty",
         "SELECT 9, 'Alpha', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0",
         false, R"({"id":9,"name":"Alpha",)" + kDefaultsAfter},
        {"a NULL name", "SELECT 9, NULL, " + texts + ", 4", false,
         "err Invalid column type Null at index: 1, name: NULL"},
        {"a number in a text column",
         "SELECT 9, 'Alpha', 5, 'f', 'e', 'a', 'rc', 'nif', 'ai', "
         "'nis', 'b', 'rib', 'n', 4",
         false, "err Invalid column type Integer at index: 2, name: 5"},
        {"an integer outstanding", "SELECT 9, 'Alpha', " + texts + ", 4, 12", true,
         R"({"id":9,"name":"Alpha",)" + written_texts + R"("outstanding":12.0})"},
        {"a real outstanding", "SELECT 9, 'Alpha', " + texts + ", 4, 3.5", true,
         R"({"id":9,"name":"Alpha",)" + written_texts + R"("outstanding":3.5})"},
        {"a NULL outstanding", "SELECT 9, 'Alpha', " + texts + ", 4, NULL", true,
         R"({"id":9,"name":"Alpha",)" + written_texts + R"("outstanding":0.0})"},
        {"a text outstanding", "SELECT 9, 'Alpha', " + texts + ", 4, '12'", true,
         R"({"id":9,"name":"Alpha",)" + written_texts + R"("outstanding":0.0})"},
        {"no outstanding column", "SELECT 9, 'Alpha', " + texts + ", 4", true,
         R"({"id":9,"name":"Alpha",)" + written_texts + R"("outstanding":0.0})"},
        {"outstanding not asked for", "SELECT 9, 'Alpha', " + texts + ", 4, 12", false,
         R"({"id":9,"name":"Alpha",)" + written_texts + R"("outstanding":0.0})"},
    };
    for (const Case& c : cases) {
        auto stmt = workspace.db().prepare(c.select);
        ASSERT_TRUE(stmt.ok()) << c.what << ": " << stmt.error().message;
        auto row = stmt->step();
        // The reader takes its values from the row the statement stands on. A failed step and a
        // step that finds no row both end the test here, before anything is read.
        ASSERT_TRUE(row.ok() && *row) << c.what;
        // Only the column list differs between the two calls. With `SupplierListColumns` a
        // fifteenth column holding 12 gives 12.0; with the default list the same column is ignored
        // and the field stays 0.0.
        auto supplier = c.with_outstanding
                            ? db::read_row<SupplierDto, SupplierListColumns>(*stmt)
                            : db::read_row<SupplierDto>(*stmt);
        // Success and failure are folded into one string, so a case that should fail but reads a
        // record shows that record in the test output.
        const std::string got = supplier ? json::write(supplier_dto_to_json(*supplier))
                                         : "err " + supplier.error().message;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The filters follow the same reading rules as the record: a missing `search` is empty, the
// unknown `status` is skipped, and an array fills the fields by position. Since there is one
// field, `["a"]` is accepted and `["a","b"]` is refused for its length. The refusal of a plain
// number must name this type and no other.
TEST(SuppliersListFilters, readTheSearchShapeUnderTheirOwnName) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"{}", "ok "},
        {R"({"search":"Sonelgaz","status":"x"})", "ok Sonelgaz"},
        {R"(["a"])", "ok a"},
        {R"(["a","b"])", "err invalid length 2, expected fewer elements in array"},
        {"1", "err invalid type: integer `1`, expected struct SuppliersListFiltersDto"},
    };
    for (const Case& c : cases) {
        auto value = json::parse(c.input);
        // The next line dereferences the value, so input that does not parse has to end the test
        // here.
        ASSERT_TRUE(value) << c.input;
        auto filters = decode::read<SuppliersListFiltersDto>(*value);
        // The "ok " in front keeps an accepted text apart from a refusal, and makes an empty
        // search visible as "ok " with nothing after it.
        EXPECT_EQ(filters ? "ok " + filters->search : "err " + filters.error().message,
                  c.expected)
            << c.input;
    }
}

}  // namespace
}  // namespace tolvane::workspace
