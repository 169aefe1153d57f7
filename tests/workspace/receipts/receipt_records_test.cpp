// The goods receipt record and its lines: the row reader on stored rows
// of every storage class, the load of a live receipt, the record read from
// JSON objects and arrays and written back, and the items text read and
// written, each as a table of cases.

#include "workspace/receipts/receipt_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

std::string as_json(const InventoryReceiptRowDto& r) {
    return json::write(encode::to_value(r));
}

// The record read from a JSON text, written back; or the reader's message.
std::string record_read(std::string_view text) {
    // Text that is not JSON and JSON that the record refuses get different prefixes, so a slip in
    // a case's own text cannot pass for a refusal by the decoder. On success the record is encoded
    // again, which makes the filled-in defaults visible.
    auto parsed = json::parse(text);
    if (!parsed) return "parse: " + parsed.error().message;
    auto read = decode::read<InventoryReceiptRowDto>(*parsed);
    return read ? as_json(*read) : "err " + read.error().message;
}

class ReceiptRecordsTest : public tolvane::testing::WorkspaceTest {};

// Stores one row per case with a single odd value and loads it by id. The float columns turn text
// into a number, 'abc' becoming 0.0, while the integer and text columns tried here fail the whole
// load.
TEST_F(ReceiptRecordsTest, readsStoredRowsThroughTheQuerysTolerance) {
    struct Case {
        std::string columns;
        std::string values;
        std::string expected;  // a fragment of the record as written, or "err ..."
    };
    // The index in a refusal counts the loader's columns from zero, in the order the record writes
    // its fields: supplier_id is third, hence 2, and notes is twentieth, hence 19. A column added
    // or moved ahead of these changes the expected numbers. The fragments end in a comma so that
    // 1500.0 cannot match a longer number such as 1500.05.
    const Case cases[] = {
        {"discount_percent", "'5'", R"("discountPercent":5.0,)"},
        {"timbre_amount", "'abc'", R"("timbreAmount":0.0,)"},
        {"total", "1500", R"("total":1500.0,)"},
        {"supplier_id", "'seven'", "err Invalid column type Text at index: 2, name: supplier_id"},
        {"row_version", "2.5", "err Invalid column type Real at index: 22, name: row_version"},
        {"notes", "x'00'", "err Invalid column type Blob at index: 19, name: notes"},
    };
    std::int64_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns + "=" + c.values);
        ++id;
        // Each row gets a total of 10 unless the case sets total itself; it is then left out here
        // so that the INSERT does not name the column twice.
        const std::string base = c.columns == "total" ? "" : ", total";
        const std::string base_value = c.columns == "total" ? "" : ", 10";
        workspace_.exec("INSERT INTO inventory_receipts (id, numero, date, status" + base +
                        ", supplier" + ", " + c.columns +
                        ") VALUES (" + std::to_string(id) + ", 'BR-" + std::to_string(id) +
                        "', '2025-01-01', 'brouillon'" + base_value +
                        ", 'Zud'" + ", " + c.values + ")");
        auto loaded = inventory_receipt_load_by_id(workspace_.db(), id);
        if (c.expected.rfind("err ", 0) == 0) {
            ASSERT_FALSE(loaded.ok());
            EXPECT_EQ("err " + db::sql_error_text(loaded.error()), c.expected);
        } else {
            ASSERT_TRUE(loaded.ok()) << db::sql_error_text(loaded.error());
            EXPECT_NE(as_json(*loaded).find(c.expected), std::string::npos) << as_json(*loaded);
        }
    }
}

TEST_F(ReceiptRecordsTest, loadsOnlyLiveReceipts) {
    // A row is live when deleted_at is the empty string, as in row 1; a date there puts row 2 out
    // of reach. Columns left out of the INSERT come back as defaults, among them a tvaPercent of
    // 19.0 and "[]" for the items.
    workspace_.exec("INSERT INTO inventory_receipts (id, numero, supplier, date, total, status, "
                    "deleted_at) VALUES (1, 'BR-1', 'Zud', '2025-01-01', 10, 'brouillon', ''), "
                    "(2, 'BR-2', 'Zud', '2025-01-01', 10, 'brouillon', '2025-02-02')");
    auto live = inventory_receipt_load_by_id(workspace_.db(), 1);
    ASSERT_TRUE(live.ok());
    EXPECT_EQ(as_json(*live),
              R"({"id":1,"numero":"BR-1","supplierId":0,"supplier":"Zud","phone":"","address":"",)"
              R"("nif":"","rc":"","ai":"","nis":"","date":"2025-01-01","total":10.0,)"
              R"("discountPercent":0.0,"tvaPercent":19.0,"otherTaxName":"","otherTaxPercent":0.0,)"
              R"("timbreAmount":0.0,"status":"brouillon","itemsJson":"[]","notes":"",)"
              R"("receiptPdf":"","validatedAt":"","rowVersion":0})");
    // Id 2 is stored but deleted and id 3 was not inserted; both give the same message, so a
    // caller cannot tell the two apart.
    for (std::int64_t id : {2, 3}) {
        auto gone = inventory_receipt_load_by_id(workspace_.db(), id);
        ASSERT_FALSE(gone.ok());
        EXPECT_EQ(db::sql_error_text(gone.error()), "Query returned no rows");
    }
}

TEST(ReceiptRecord, readsObjectsAndArraysWithTheirDefaultsAndRefusals) {
    // The object text without its braces, so that cases can put fields before or after these six.
    // The integer 100 is accepted for a float field and comes back as 100.0.
    const std::string minimal =
        R"("id":0,"numero":"","supplier":"Acme","date":"2025-03-04","total":100,)"
        R"("status":"brouillon")";
    // Fields absent from the JSON take the record's defaults. They differ from a stored row's in
    // one place: itemsJson is empty here, while a row inserted without items reads "[]".
    const std::string read_back =
        R"({"id":0,"numero":"","supplierId":0,"supplier":"Acme","phone":"","address":"","nif":"",)"
        R"("rc":"","ai":"","nis":"","date":"2025-03-04","total":100.0,"discountPercent":0.0,)"
        R"("tvaPercent":19.0,"otherTaxName":"","otherTaxPercent":0.0,"timbreAmount":0.0,)"
        R"("status":"brouillon","itemsJson":"","notes":"","receiptPdf":"","validatedAt":"",)"
        R"("rowVersion":0})";
    // An array gives the fields by position. These 18 elements end with status, the last one that
    // must be present; the five after it may be left out. The closing bracket is left to the
    // cases, so that they can add elements.
    const std::string eighteen =
        R"([0,"",0,"Acme","","","","","","","2025-03-04",100,0,19,"",0,0,"brouillon")";
    const std::string seventeen = eighteen.substr(0, eighteen.rfind(',')) + "]";
    struct Case {
        std::string text;
        std::string expected;
    };
    // An unknown field is skipped with all it holds, but null does not stand for an absent field.
    // With id and status both absent, id is named, being first in field order. The length in a
    // short array's refusal is the position of the first required element not found: [0,"BR"] has
    // two elements, supplierId at position 2 takes its default, and supplier at position 3 is
    // missing, hence 3. The longest array has 18 + 6 = 24 elements against 23 fields.
    const Case cases[] = {
        {"{" + minimal + "}", read_back},
        {R"({"foo":[1,{"a":null}],)" + minimal + "}", read_back},
        {eighteen + "]", read_back},
        {R"({"id":0,"numero":"","supplier":"Acme","date":"d","total":1})",
         "err missing field `status`"},
        {R"({"numero":"","supplier":"Acme","date":"d","total":1})", "err missing field `id`"},
        {"{" + minimal + R"(,"tvaPercent":null})",
         "err invalid type: null, expected f64"},
        {R"({"id":3.0,"numero":"","supplier":"A","date":"d","total":1,"status":"s"})",
         "err invalid type: floating point `3.0`, expected i64"},
        {"{" + minimal.substr(0, minimal.find(R"("total")")) + R"("total":"100","status":"s"})",
         R"(err invalid type: string "100", expected f64)"},
        {"{" + minimal + R"(,"notes":7})", "err invalid type: integer `7`, expected a string"},
        {"{" + minimal + R"(,"notes":"a","notes":"b"})", "err duplicate field `notes`"},
        {seventeen, "err invalid length 17, expected struct InventoryReceiptRowDto with 23 "
                    "elements"},
        {R"([0,"BR"])",
         "err invalid length 3, expected struct InventoryReceiptRowDto with 23 elements"},
        {eighteen + R"(,"","","","",0,1])", "err invalid length 24, expected fewer elements in "
                                            "array"},
        {"\"x\"", R"(err invalid type: string "x", expected struct InventoryReceiptRowDto)"},
    };
    for (const Case& c : cases) EXPECT_EQ(record_read(c.text), c.expected) << c.text;
}

TEST(ReceiptLines, readTheItemsTextOrNameItsFirstFault) {
    struct Case {
        std::string text;
        std::string expected;  // the lines written back, or "err ..."
    };
    const std::string empty_good =
        R"({"kind":"","stockId":0,"quantity":0,"buyPrice":0.0,"sellPrice":0.0,)"
        R"("productName":"","brand":"","model":"","category":"","imei":"","color":"","ram":"",)"
        R"("storage":"","cpu":"","gpu":"","batteryHealth":"","name":"","compatibleWith":"",)"
        R"("partType":"","location":"","barcode":""})";
    // Returns the line with one key's value replaced. The opening quote in the search keeps name
    // from matching inside productName. The old value ends at the first comma or brace, so it must
    // contain neither, and the key must be present, since the result of find is used untested.
    auto with = [](std::string line, std::string_view key, std::string_view value) {
        const std::string at = "\"" + std::string(key) + "\":";
        const std::size_t from = line.find(at) + at.size();
        const std::size_t to = line.find_first_of(",}", from);
        line.replace(from, to - from, value);
        return line;
    };
    // The key battery_health is skipped as unknown, and the blanks in " part " are kept. In each
    // refusal the column is the length of the text, not the place of the fault: [7] gives 3
    // although the 7 stands at column 2.
    const Case cases[] = {
        {"[]", "[]"},
        {" \n[{}]\t", "[" + empty_good + "]"},
        {R"([{"buyPrice":1500,"battery_health":"x"},{"kind":" part "}])",
         "[" + with(empty_good, "buyPrice", "1500.0") + "," +
             with(empty_good, "kind", R"(" part ")") + "]"},
        {R"([{"imei":"1\"\\\n\u0001é"}])",
         "[" + with(empty_good, "imei", R"("1\"\\\n\u0001é")") + "]"},
        {R"([["part",0,2]])",
         "[" + with(with(empty_good, "kind", R"("part")"), "quantity", "2") + "]"},
        {"", "err EOF while parsing a value at line 1 column 0"},
        {"{}", "err invalid type: map, expected a sequence at line 1 column 2"},
        {"[7]", "err invalid type: integer `7`, expected struct ReceiptLine at line 1 column 3"},
        {R"([{"quantity":"2"}])", R"(err invalid type: string "2", expected i64 at line 1 column 18)"},
        {R"([{"quantity":2.5}])", "err invalid type: floating point `2.5`, expected i64 at line 1 column 18"},
        {R"([{"quantity":2.0}])", "err invalid type: floating point `2.0`, expected i64 at line 1 column 18"},
        {R"([{"quantity":null}])", "err invalid type: null, expected i64 at line 1 column 19"},
        {R"([{"imei":5}])", "err invalid type: integer `5`, expected a string at line 1 column 12"},
        {R"([{"quantity":1,"quantity":2}])", "err duplicate field `quantity` at line 1 column 29"},
        {R"([["part",0,0,0,0,"","","","","","","","","","","","","","","","",""]])",
         "err trailing characters at line 1 column 69"},
    };
    for (const Case& c : cases) {
        auto lines = receipt_lines_from_json(c.text);
        const std::string got =
            lines ? receipt_lines_to_json(*lines) : "err " + lines.error().message;
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(ReceiptLines, nameEachLineByItsKind) {
    struct Case {
        const char* kind;
        const char* product;
        const char* brand;
        const char* model;
        const char* name;
        bool part;
        const char* designation;
    };
    // A line is a part when its kind, trimmed, is exactly part; "Part", "PART" and "parts" count
    // as goods. A good takes its product name, else brand and model joined by " - ", else
    // whichever of the two is set, and its name field is not used. A part takes its name and not
    // the product name. With nothing to use, the designation is empty.
    const Case cases[] = {
        {"good", " Phone ", "Acme", "K2", "", false, "Phone"},
        {"good", "", " Acme ", " K2 ", "", false, "Acme - K2"},
        {"", "", "Acme", "", "", false, "Acme"},
        {"good", "", "", "K2", "", false, "K2"},
        {"good", "", "", "", "Screen", false, ""},
        {" part ", "Phone", "", "", " Screen ", true, "Screen"},
        {"Part", "", "", "", "Screen", false, ""},
        {"PART", "Phone", "", "", "", false, "Phone"},
        {"parts", "", "", "", "", false, ""},
    };
    for (const Case& c : cases) {
        ReceiptLine line;
        line.kind = c.kind;
        line.product_name = c.product;
        line.brand = c.brand;
        line.model = c.model;
        line.name = c.name;
        EXPECT_EQ(receipt_line_is_part(line), c.part) << c.kind;
        EXPECT_EQ(receipt_line_designation(line), c.designation) << c.kind;
    }
}

}  // namespace
}  // namespace tolvane::workspace
