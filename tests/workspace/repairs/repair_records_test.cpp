// The repair ticket record: its reader over both JSON forms with every
// refusal, its writer and the round trip, the reading of a `repairs` row
// with its NULL readings and type failures, the status words and the
// repair code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"
#include "db/sqlite.h"
#include "workspace/repairs/repair_records.h"

#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Fails loudly on text that is not JSON at all, so each "err" outcome in the table below comes
// from the record reader and not from the parser.
json::Value parse(std::string_view text) {
    auto value = json::parse(text);
    if (!value) throw std::runtime_error(value.error().message);
    return std::move(value).value();
}

// "ok" or "err <message>" of reading the text.
std::string read_outcome(std::string_view text) {
    // Folding success and refusal into one string lets a single table hold both kinds of case,
    // compared with one EXPECT_EQ.
    auto read = decode::read<RepairDto>(parse(text));
    if (!read) return "err " + read.error().message;
    return "ok";
}

// The eight keys that an object must carry, kept without braces so that further members can be
// appended. The number and the texts match the values that the defaults test expects.
constexpr std::string_view kRequired =
    R"("id":7,"client":"Amine","phone":"0550","device":"A51","issue":"Écran","price":"2500","status":"قيد الانتظار","date":"2024-05-01")";

// Appends `extra`, one or more members written without braces, after the required keys. Naming a
// required key in `extra` therefore repeats it, which is how the duplicate `id` case is built.
std::string object_with(std::string_view extra) {
    std::string out = "{";
    out += kRequired;
    if (!extra.empty()) {
        out += ",";
        out += extra;
    }
    out += "}";
    return out;
}

// An array of `count` elements whose types follow the record's fields.
std::string array_of(std::size_t count) {
    // There are 27 elements for 26 fields, the last one being surplus for the "too long" case. The
    // order is the record's own: the optional parts and employee sit at indexes 6 and 7, ahead of
    // the required status and date at 8 and 9, which explains the lengths reported for short
    // arrays.
    const std::vector<std::string> elements = {"7",
                                               R"("Amine")",
                                               R"("0550")",
                                               R"("A51")",
                                               R"("Écran")",
                                               R"("2500")",
                                               R"("-")",
                                               R"("")",
                                               R"("قيد الانتظار")",
                                               R"("2024-05-01")",
                                               R"("QX-1")",
                                               "true",
                                               "false",
                                               "false",
                                               "false",
                                               "true",
                                               R"("Samsung")",
                                               R"("3569")",
                                               R"("noir")",
                                               R"("1234 p:0-4-8")",
                                               R"("500")",
                                               R"("")",
                                               "3",
                                               "2",
                                               R"("Acompte")",
                                               R"("نقدي")",
                                               R"("extra")"};
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ",";
        // `at` throws when a count above 27 is asked for, where plain indexing would read past the
        // end.
        out += elements.at(i);
    }
    return out + "]";
}

// The wording of each refusal is compared in full, so a change to a message or to the order of the
// checks has to be reflected in this table.
TEST(RepairRecord, readerRefusesEachFaultWithItsMessage) {
    struct Case {
        std::string label;
        std::string text;
        std::string outcome;
    };
    // Two rules are easy to miss. Missing keys are reported in field order, so `id` comes before
    // the rest and `status` before `date`. For arrays, the length in the message is the index of
    // the first required field not found: with 6 elements, parts and employee take defaults and
    // status is missing at index 8, so the message says 8. Numbers written as 2.0 or 7e0 count as
    // floating point and are refused for integer fields.
    const Case cases[] = {
        {"required keys only", object_with(""), "ok"},
        {"missing status",
         R"({"id":1,"client":"a","phone":"b","device":"c","issue":"d","price":"e","date":"f"})",
         "err missing field `status`"},
        {"missing date",
         R"({"id":1,"client":"a","phone":"b","device":"c","issue":"d","price":"e","status":"f"})",
         "err missing field `date`"},
        {"status and date missing name status",
         R"({"id":1,"client":"a","phone":"b","device":"c","issue":"d","price":"e"})",
         "err missing field `status`"},
        {"missing id comes first", R"({"client":"a"})", "err missing field `id`"},
        {"null in an optional text", object_with(R"("notes":null)"),
         "err invalid type: null, expected a string"},
        {"flag given as a number", object_with(R"("accBox":1)"),
         "err invalid type: integer `1`, expected a boolean"},
        {"days with a fraction", object_with(R"("estimatedDurationDays":2.0)"),
         "err invalid type: floating point `2.0`, expected i64"},
        {"id as a numeric string",
         R"({"id":"7","client":"a","phone":"b","device":"c","issue":"d","price":"e","status":"f","date":"g"})",
         "err invalid type: string \"7\", expected i64"},
        {"id above the 64-bit range",
         R"({"id":9223372036854775808,"client":"a","phone":"b","device":"c","issue":"d","price":"e","status":"f","date":"g"})",
         "err invalid value: integer `9223372036854775808`, expected i64"},
        {"price as a number",
         R"({"id":1,"client":"a","phone":"b","device":"c","issue":"d","price":2500,"status":"f","date":"g"})",
         "err invalid type: integer `2500`, expected a string"},
        {"a key given twice", object_with(R"("notes":"a","notes":"b")"),
         "err duplicate field `notes`"},
        {"a required key given twice", object_with(R"("id":8)"), "err duplicate field `id`"},
        {"column spellings and other keys skipped",
         object_with(R"("parts_used":5,"row_version":null,"customerName":[],"Client":1)"), "ok"},
        {"null", "null", "err invalid type: null, expected struct RepairDto"},
        {"a number", "5", "err invalid type: integer `5`, expected struct RepairDto"},
        {"a string", R"("x")", "err invalid type: string \"x\", expected struct RepairDto"},
        {"a boolean", "true", "err invalid type: boolean `true`, expected struct RepairDto"},
        {"array of 10", array_of(10), "ok"},
        {"array of 26", array_of(26), "ok"},
        {"array of 3", array_of(3),
         "err invalid length 3, expected struct RepairDto with 26 elements"},
        {"array of 6 after two defaults", array_of(6),
         "err invalid length 8, expected struct RepairDto with 26 elements"},
        {"array of 8", array_of(8),
         "err invalid length 8, expected struct RepairDto with 26 elements"},
        {"array of 9", array_of(9),
         "err invalid length 9, expected struct RepairDto with 26 elements"},
        {"array of 27", array_of(27), "err invalid length 27, expected fewer elements in array"},
        {"array element of the wrong type", R"([1,"a","b","c","d","e",false,"","f","g"])",
         "err invalid type: boolean `false`, expected a string"},
        {"null as an array element", R"([1,"a","b","c","d","e","-",null,"f","g"])",
         "err invalid type: null, expected a string"},
        {"array of 7 after one default", array_of(7),
         "err invalid length 8, expected struct RepairDto with 26 elements"},
        {"an empty array", "[]",
         "err invalid length 0, expected struct RepairDto with 26 elements"},
        {"id with an exponent",
         R"({"id":7e0,"client":"a","phone":"b","device":"c","issue":"d","price":"e","status":"f","date":"g"})",
         "err invalid type: floating point `7.0`, expected i64"},
        {"row version above the 64-bit range", object_with(R"("rowVersion":18446744073709551615)"),
         "err invalid value: integer `18446744073709551615`, expected i64"},
        {"the lowest 64-bit days", object_with(R"("estimatedDurationDays":-9223372036854775808)"),
         "ok"},
        {"flag given as a string", object_with(R"("accSim":"true")"),
         "err invalid type: string \"true\", expected a boolean"},
        {"text given as an object", object_with(R"("deposit":{})"),
         "err invalid type: map, expected a string"},
        {"an unknown key given twice is still skipped", object_with(R"("x":1,"x":2)"), "ok"},
        {"a deposit payment field given twice",
         object_with(R"("depositPaymentNote":"a","depositPaymentNote":"a")"),
         "err duplicate field `depositPaymentNote`"},
    };
    // The label is streamed because many cases share the same outcome text, and the message alone
    // would not tell which one failed.
    for (const Case& c : cases) {
        EXPECT_EQ(read_outcome(c.text), c.outcome) << c.label;
    }
}

TEST(RepairRecord, absentOptionalFieldsTakeTheirDefaults) {
    // `parts_used` is a column name, not the JSON key `partsUsed`, and `id_` is no key either.
    // Were one of them taken for a field, the record would differ from `expected`.
    auto read = decode::read<RepairDto>(parse(object_with(R"("parts_used":"Ecran x1","id_":3)")));
    ASSERT_TRUE(read) << read.error().message;
    // Starts from a default record and sets the required fields alone, so the comparison ties the
    // reader's defaults to the record's own initial values. A new field with differing defaults
    // would fail here.
    RepairDto expected;
    expected.id = 7;
    expected.client = "Amine";
    expected.phone = "0550";
    expected.device = "A51";
    expected.issue = "Écran";
    expected.price = "2500";
    expected.status = "قيد الانتظار";
    expected.date = "2024-05-01";
    EXPECT_EQ(*read, expected);

    // Required means present, not filled: empty texts and a negative id are accepted. Rules about
    // their content have to be applied by the code that uses the record.
    auto negative = decode::read<RepairDto>(parse(
        R"({"id":-3,"client":"","phone":"","device":"","issue":"","price":"","status":"","date":""})"));
    ASSERT_TRUE(negative) << negative.error().message;
    EXPECT_EQ(negative->id, -3);

    // Ten is the shortest array that reaches the last required field. The parts text "-" was sent
    // as an element, while the barcode, the flags and the row version beyond the end take
    // defaults.
    auto ten = decode::read<RepairDto>(parse(array_of(10)));
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->parts_used, "-");
    EXPECT_EQ(ten->barcode, "");
    EXPECT_FALSE(ten->acc_charger);
    EXPECT_EQ(ten->row_version, 0);
}

TEST(RepairRecord, writerGivesEveryKeyAndReadsBackTheSameRecord) {
    // The record is read from the array form and written as an object. Its keys come out in the
    // same order as the array elements, in camel case, with no field dropped for being empty or
    // false.
    auto full = decode::read<RepairDto>(parse(array_of(26)));
    ASSERT_TRUE(full) << full.error().message;
    EXPECT_EQ(json::write(encode::to_value(*full)),
              R"({"id":7,"client":"Amine","phone":"0550","device":"A51","issue":"Écran",)"
              R"("price":"2500","partsUsed":"-","employee":"","status":"قيد الانتظار",)"
              R"("date":"2024-05-01","barcode":"QX-1","accCharger":true,"accCase":false,)"
              R"("accSim":false,"accSd":false,"accBox":true,"brand":"Samsung","imei":"3569",)"
              R"("color":"noir","devicePasscode":"1234 p:0-4-8","deposit":"500","notes":"",)"
              R"("estimatedDurationDays":3,"rowVersion":2,"depositPaymentNote":"Acompte",)"
              R"("depositPaymentMethod":"نقدي"})");
    // Reads the written value without passing through text, so this checks that reader and writer
    // agree on keys and types. It also shows that the array and object forms lead to the same
    // record.
    auto back = decode::read<RepairDto>(encode::to_value(*full));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, *full);

    // A record of defaults still writes all 26 keys, none null.
    const json::Value empty = encode::to_value(RepairDto{});
    ASSERT_TRUE(empty.is_object());
    EXPECT_EQ(empty.as_object().size(), 26u);
    for (const auto& [key, value] : empty.as_object()) EXPECT_FALSE(value.is_null()) << key;
}

TEST(RepairRecord, statusWordsAreComparedTrimmed) {
    // These exact words appear in ticket rows and payloads. Altering a letter would leave existing
    // rows with a status that no longer matches any of the four values.
    EXPECT_EQ(repair_status_text(RepairStatus::Waiting), "قيد الانتظار");
    EXPECT_EQ(repair_status_text(RepairStatus::Repaired), "تم الإصلاح");
    EXPECT_EQ(repair_status_text(RepairStatus::Delivered), "تم التسليم");
    EXPECT_EQ(repair_status_text(RepairStatus::Cancelled), "تم الإلغاء");
    // The trailing character is a no-break space, so trimming has to cover Unicode spaces and not
    // just the ASCII ones.
    EXPECT_EQ(repair_status_of(" تم التسليم\u00a0"), RepairStatus::Delivered);
    // This word begins three of the four status texts, so a match by prefix would be ambiguous. An
    // unrecognised word gives no value instead of a default status.
    EXPECT_EQ(repair_status_of("تم"), std::nullopt);
    EXPECT_EQ(repair_status_of("الكل"), std::nullopt);
}

TEST(RepairRecord, codeIsTheTrimmedBarcodeOrTheId) {
    // The barcode wins when something is left after trimming, whatever the id is. The trimming
    // covers the tab as well as the spaces.
    EXPECT_EQ(repair_code(3, "  AB12 \t"), "AB12");
    EXPECT_EQ(repair_code(57, ""), "QX-57");
    // U+3000 is a wide space outside ASCII. A barcode made of such blanks counts as empty, so the
    // code falls back to "QX-" and the id.
    EXPECT_EQ(repair_code(57, " \u3000 "), "QX-57");
    // The search code is the same choice of barcode or id, put in lower case. The fallback prefix
    // is lowered too, so text to be matched against it must be lower case as well.
    EXPECT_EQ(repair_search_code(9, " AB-7 "), "ab-7");
    EXPECT_EQ(repair_search_code(12, ""), "qx-12");
    // Lowering goes beyond ASCII: a byte-wise `tolower` in the default C locale would leave the
    // accented capital as it is and the search would miss it.
    EXPECT_EQ(repair_search_code(12, "ÉCRAN"), "écran");
}

TEST(RepairRecord, dayTextIsTheFirstTenCharactersOfTheTrimmedDate) {
    // Trimming comes before the cut. Taking ten characters first would spend two of them on the
    // leading spaces and give "2024-05-" after the trim.
    EXPECT_EQ(repair_day_text("  2024-05-31T18:00:00 "), "2024-05-31");
    // A shorter text is returned whole, without padding and without a check that it is a full
    // date.
    EXPECT_EQ(repair_day_text("2024-05"), "2024-05");
    // Ten characters are not ten bytes here. Each Arabic-Indic digit takes two bytes in UTF-8, so
    // the result is 18 bytes long and a cut at byte 10 would lose nearly half of the day.
    EXPECT_EQ(repair_day_text("\u00a0٢٠٢٤-٠٥-٣١ xyz"), "٢٠٢٤-٠٥-٣١");
    EXPECT_EQ(repair_day_text(""), "");
}

// Runs the row reader against the real `repairs` table of a workspace, so the column list it
// builds is checked against the actual schema.
class RepairRowTest : public testing::WorkspaceTest {
  protected:
    // Keeps two failures apart: an SQL or type error is returned for the test to inspect, while an
    // absent row is thrown, because it means the test's own setup is wrong.
    db::DbResult<RepairDto> read(std::int64_t id) {
        // The column list and the row reader both come from the record type and must agree on
        // order, since values are fetched by position.
        auto stmt = workspace_.db().prepare("SELECT " + db::select_list<RepairDto>() +
                                            " FROM repairs WHERE id = ?1");
        if (!stmt) throw std::runtime_error(stmt.error().message);
        const db::SqlValue params[] = {id};
        auto row = db::query_optional<RepairDto>(*stmt, params, &db::read_row<RepairDto>);
        if (!row) return std::move(row).error();
        if (!*row) throw std::runtime_error("no row");
        // Two steps of unwrapping: the first star opens the database result, the second the
        // optional row. Both were checked just above, so neither is empty here.
        return std::move(**row);
    }
};

TEST_F(RepairRowTest, rowFillsTheRecordWithItsNullReadings) {
    // The five flags alternate between 1 and 0, so a shift by one column would show. The statement
    // lists its columns in another order than the record, which is harmless because the read names
    // them itself.
    workspace_.exec(
        "INSERT INTO repairs (id, client, phone, device, issue, price, parts_used, employee, "
        "status, date, barcode, brand, imei, color, device_passcode, deposit, notes, "
        "estimated_duration_days, acc_charger, acc_case, acc_sim, acc_sd, acc_box, row_version) "
        "VALUES (4, ' Amine ', '0550', 'A51', 'Écran', '2 500', 'Ecran x1#3', 'Karim', "
        "'تم الإصلاح', '2024-05-01T10:00:00', ' QX-1 ', 'Samsung', '3569', 'noir', "
        "'12 p:0-4', '500', 'n', 3, 1, 0, 1, 0, 1, 5)");
    auto row = read(4);
    ASSERT_TRUE(row) << row.error().message;
    // Texts come back as stored: the spaces around the client and the barcode are kept, and
    // trimming is left to helpers such as `repair_code`. The two deposit payment fields are not
    // filled from the row and stay empty.
    EXPECT_EQ(
        json::write(encode::to_value(*row)),
        R"({"id":4,"client":" Amine ","phone":"0550","device":"A51","issue":"Écran",)"
        R"("price":"2 500","partsUsed":"Ecran x1#3","employee":"Karim","status":"تم الإصلاح",)"
        R"("date":"2024-05-01T10:00:00","barcode":" QX-1 ","accCharger":true,"accCase":false,)"
        R"("accSim":true,"accSd":false,"accBox":true,"brand":"Samsung","imei":"3569",)"
        R"("color":"noir","devicePasscode":"12 p:0-4","deposit":"500","notes":"n",)"
        R"("estimatedDurationDays":3,"rowVersion":5,"depositPaymentNote":"",)"
        R"("depositPaymentMethod":""})");

    // The schema keeps every column NOT NULL; a table of the same columns
    // without those checks holds the NULLs an older file may carry.
    workspace_.exec(
        "CREATE TEMP TABLE loose AS SELECT * FROM repairs WHERE 0;"
        "INSERT INTO loose (id, client, phone, device, issue, price, status, date) "
        "VALUES (5, 'a', 'b', 'c', 'd', 'e', 'f', 'g')");
    // CREATE TABLE AS copies neither NOT NULL checks nor defaults, so the columns left out of the
    // insert really hold NULL. The select list is the one used on the real table, so the same NULL
    // handling is exercised.
    auto stmt = workspace_.db().prepare("SELECT " + db::select_list<RepairDto>() +
                                        " FROM temp.loose WHERE id = 5");
    ASSERT_TRUE(stmt);
    auto loose = db::query_optional<RepairDto>(*stmt, {}, &db::read_row<RepairDto>);
    ASSERT_TRUE(loose) << loose.error().message;
    ASSERT_TRUE(*loose);
    // NULL parts read as "-", not as an empty text like the other optional columns. The flags read
    // as false and the numbers as 0, so code using the record has no NULL to deal with.
    EXPECT_EQ((*loose)->parts_used, "-");
    EXPECT_EQ((*loose)->employee, "");
    EXPECT_EQ((*loose)->barcode, "");
    EXPECT_FALSE((*loose)->acc_charger);
    EXPECT_EQ((*loose)->notes, "");
    EXPECT_EQ((*loose)->estimated_duration_days, 0);
    EXPECT_EQ((*loose)->row_version, 0);
}

TEST_F(RepairRowTest, aColumnOfAnotherTypeFailsTheRead) {
    // Each row carries a single fault. The text 'oui' cannot become a number and 1.5 cannot become
    // an integer without loss, so SQLite stores both unchanged even in columns meant for integers.
    workspace_.exec(
        "CREATE TEMP TABLE loose AS SELECT * FROM repairs WHERE 0;"
        "INSERT INTO loose (id, client, phone, device, issue, price, status, date, brand) "
        "VALUES (1, NULL, 'b', 'c', 'd', 'e', 'f', 'g', ''),"
        "(2, 'a', 'b', 'c', 'd', X'32', 'f', 'g', ''),"
        "(3, 'a', 'b', 'c', 'd', 'e', 'f', 'g', X'07'),"
        "(4, 'a', 'b', 'c', 'd', 'e', 'f', 'g', ''),"
        "(5, 'a', 'b', 'c', 'd', 'e', 'f', 'g', '');"
        "UPDATE loose SET acc_box = 'oui' WHERE id = 4;"
        "UPDATE loose SET row_version = 1.5 WHERE id = 5;");
    struct Case {
        std::int64_t id;
        std::string message;
    };
    // The index counts from 0 in the select list, so adding or moving a column shifts these
    // numbers. Client is required and has no NULL reading, hence the first case. The name in the
    // last one is the SQL expression itself, because that column is selected through COALESCE to
    // turn NULL into 0; it does nothing for a wrong type.
    const Case cases[] = {
        {1, "Invalid column type Null at index: 1, name: client"},
        {2, "Invalid column type Blob at index: 5, name: price"},
        {3, "Invalid column type Blob at index: 16, name: brand"},
        {4, "Invalid column type Text at index: 15, name: acc_box"},
        {5, "Invalid column type Real at index: 23, name: COALESCE(row_version, 0)"},
    };
    for (const Case& c : cases) {
        auto stmt = workspace_.db().prepare("SELECT " + db::select_list<RepairDto>() +
                                            " FROM temp.loose WHERE id = ?1");
        ASSERT_TRUE(stmt);
        const db::SqlValue params[] = {c.id};
        // The statement itself is valid and the row exists, so the failure arises while the
        // columns are converted. One bad column fails the whole read and no partly filled record
        // comes back.
        auto row = db::query_optional<RepairDto>(*stmt, params, &db::read_row<RepairDto>);
        ASSERT_FALSE(row) << c.id;
        // The message is taken from the rendered error text, which covers type, index and column
        // name at once. The error is moved out, so `row` must not be used after this line.
        EXPECT_EQ(db::sql_error_text(std::move(row).error()), c.message) << c.id;
    }
}

}  // namespace
}  // namespace tolvane::workspace
