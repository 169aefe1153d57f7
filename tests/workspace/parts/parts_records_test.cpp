// The spare-part records: reading a part and the list filters from an
// argument (object and array forms, refused kinds, repeated keys, the
// reader's exact messages), writing a part into a reply, and reading a part
// from the two select lists.

#include "workspace/parts/parts_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Turns a JSON literal of a test into the Value that the readers take. Text that does not parse is
// a mistake in the test itself, so it throws and ends the test there; a syntax error can then
// never be compared with a reader's refusal.
json::Value parse_part_json(std::string_view text) {
    auto value = json::parse(text);
    if (!value) throw std::runtime_error(value.error().message);
    return std::move(value).value();
}

// The reading's failure text, or "" when the part was read.
std::string part_failure(std::string_view text) {
    // Folding the outcome into one string lets a table hold refused and accepted inputs side by
    // side: a case expecting "" asserts that the part was read, any other text asserts the exact
    // refusal.
    auto part = part_item_from_value(parse_part_json(text));
    return part ? std::string() : part.error().message;
}

// Six of the record's 14 fields. The other eight (compatibleWith, location, barcode, the three
// supplier keys, expectedQuantity, rowVersion) are left out so that they must come from defaults.
constexpr std::string_view kMinimal =
    R"({"id":4,"name":"Ecran","type":"LCD","quantity":2,"buyPrice":1500,"sellPrice":2000.5})";

TEST(PartItemFromValue, minimalObjectTakesEveryDefault) {
    auto part = part_item_from_value(parse_part_json(kMinimal));
    ASSERT_TRUE(part) << part.error().message;
    EXPECT_EQ(part->id, 4);
    EXPECT_EQ(part->name, "Ecran");
    EXPECT_EQ(part->type, "LCD");
    EXPECT_EQ(part->quantity, 2);
    // The JSON has 1500 without a fraction: a price takes an integer and widens it to a double.
    // The reverse does not hold, as a quantity of 3.0 is refused.
    EXPECT_EQ(part->buy_price, 1500.0);
    EXPECT_EQ(part->sell_price, 2000.5);
    // The absent-key defaults are empty texts, not the column's "-".
    EXPECT_EQ(part->compatible_with, "");
    EXPECT_EQ(part->barcode, "");
    EXPECT_EQ(part->location, "");
    EXPECT_EQ(part->supplier_name, "");
    EXPECT_EQ(part->supplier_receipt_pdf, "");
    EXPECT_EQ(part->supplier_id, 0);
    EXPECT_EQ(part->row_version, 0);
    // Absent has to stay distinct from 0, because part_upsert reads a present value, 0 included,
    // as the start of a change by difference and an absent one as an order to store the quantity
    // as it is.
    EXPECT_FALSE(part->expected_quantity.has_value());
}

// Pins the wording of the messages and the order of the checks. The top-level kind comes first,
// then the kinds of the known keys in byte order, and only then the missing keys, in declared
// order. So {"type":1,"Type":"x","id":"z"} skips the unknown "Type", fails on "id" and never gets
// to complain about "type".
TEST(PartItemFromValue, objectFormRefusalsCarryTheReadersMessages) {
    struct Case {
        std::string_view label;
        std::string_view json;
        std::string_view failure;  // "" when the part reads
    };
    // The messages quote the parsed value, not the written text: 1e3 is floating point because of
    // its exponent and shows as `1000.0`, even though it is whole. 9223372036854775808 is 2^63,
    // one more than the largest 64-bit signed integer; it still counts as an integer, so it is an
    // invalid value and not an invalid type.
    const Case cases[] = {
        {"not a record", "5", "invalid type: integer `5`, expected struct PartItemDto"},
        {"text", R"("part")", "invalid type: string \"part\", expected struct PartItemDto"},
        {"null", "null", "invalid type: null, expected struct PartItemDto"},
        {"no key at all", "{}", "missing field `id`"},
        {"other spellings of type do not count",
         R"({"id":0,"name":"a","partType":"x","part_type":"y","quantity":1,"buyPrice":1,"sellPrice":1})",
         "missing field `type`"},
        {"first missing in declared order", R"({"id":0,"type":"x","buyPrice":1,"sellPrice":1})",
         "missing field `name`"},
        {"quantity with a fraction",
         R"({"id":0,"name":"a","type":"x","quantity":3.0,"buyPrice":1,"sellPrice":1})",
         "invalid type: floating point `3.0`, expected i64"},
        {"quantity with an exponent",
         R"({"id":0,"name":"a","type":"x","quantity":1e3,"buyPrice":1,"sellPrice":1})",
         "invalid type: floating point `1000.0`, expected i64"},
        {"id above the 64-bit range",
         R"({"id":9223372036854775808,"name":"a","type":"x","quantity":1,"buyPrice":1,"sellPrice":1})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"price as digits",
         R"({"id":0,"name":"a","type":"x","quantity":1,"buyPrice":"1500","sellPrice":1})",
         "invalid type: string \"1500\", expected f64"},
        {"price null",
         R"({"id":0,"name":"a","type":"x","quantity":1,"buyPrice":1,"sellPrice":null})",
         "invalid type: null, expected f64"},
        {"supplier null",
         R"({"id":0,"name":"a","type":"x","quantity":1,"buyPrice":1,"sellPrice":1,"supplierId":null})",
         "invalid type: null, expected i64"},
        {"barcode null",
         R"({"id":0,"name":"a","type":"x","quantity":1,"buyPrice":1,"sellPrice":1,"barcode":null})",
         "invalid type: null, expected a string"},
        {"name as a number",
         R"({"id":0,"name":7,"type":"x","quantity":1,"buyPrice":1,"sellPrice":1})",
         "invalid type: integer `7`, expected a string"},
        {"expected quantity as text",
         R"({"id":0,"name":"a","type":"x","quantity":1,"buyPrice":1,"sellPrice":1,"expectedQuantity":"2"})",
         "invalid type: string \"2\", expected i64"},
        // Keys are visited in byte order: buyPrice before name, whatever the
        // written order, and a wrong kind before a missing key.
        {"first wrong kind in byte order", R"({"name":1,"buyPrice":"x"})",
         "invalid type: string \"x\", expected f64"},
        {"wrong kind before missing key", R"({"type":true})",
         "invalid type: boolean `true`, expected a string"},
        {"upper case sorts first", R"({"type":1,"Type":"x","id":"z"})",
         "invalid type: string \"z\", expected i64"},
        // A key the record does not have is never looked at.
        {"unknown keys are skipped",
         R"({"id":0,"name":"a","type":"x","quantity":1,"buyPrice":1,"sellPrice":1,"extra":{"deep":[1]}})",
         ""},
        // Of a repeated key the last value counts.
        {"repeated key, last is good",
         R"({"id":0,"name":"a","type":"x","quantity":"bad","quantity":1,"buyPrice":1,"sellPrice":1})",
         ""},
        {"repeated key, last is bad",
         R"({"id":0,"name":"a","type":"x","quantity":1,"quantity":"bad","buyPrice":1,"sellPrice":1})",
         "invalid type: string \"bad\", expected i64"},
    };
    // EXPECT and not ASSERT, so that one wrong message does not hide the cases after it; the label
    // tells which case failed.
    for (const Case& c : cases) {
        EXPECT_EQ(part_failure(c.json), c.failure) << c.label;
    }
}

// The reader checks kinds and nothing else: blanks around texts, negative numbers and an empty
// type come through as sent. Trimming and clamping belong to part_upsert, so a change that moves
// them here would break this test.
TEST(PartItemFromValue, valuesPassUnchanged) {
    // The keys are deliberately out of declared order, which must not matter in the object form.
    // expectedQuantity accepts null, unlike supplierId and barcode, whose nulls are refused above.
    auto part = part_item_from_value(parse_part_json(
        R"({"rowVersion":3,"expectedQuantity":null,"supplierId":-2,"sellPrice":-5,"buyPrice":0.25,)"
        R"("quantity":-1,"type":"","name":"  Batterie ","id":-7,"barcode":" 12 ","location":"B2",)"
        R"("compatibleWith":"  ","supplierName":"Ali","supplierReceiptPdf":"r.pdf"})"));
    ASSERT_TRUE(part) << part.error().message;
    EXPECT_EQ(part->id, -7);
    EXPECT_EQ(part->name, "  Batterie ");
    EXPECT_EQ(part->type, "");
    EXPECT_EQ(part->quantity, -1);
    EXPECT_EQ(part->buy_price, 0.25);
    EXPECT_EQ(part->sell_price, -5.0);
    EXPECT_EQ(part->supplier_id, -2);
    EXPECT_EQ(part->barcode, " 12 ");
    EXPECT_EQ(part->compatible_with, "  ");
    EXPECT_EQ(part->location, "B2");
    EXPECT_EQ(part->supplier_name, "Ali");
    EXPECT_EQ(part->supplier_receipt_pdf, "r.pdf");
    EXPECT_EQ(part->row_version, 3);
    // An explicit null means the same as a key left out.
    EXPECT_FALSE(part->expected_quantity.has_value());

    // The counterpart of the null above: a number is kept as a present value, separate from the
    // quantity of 8 sent with it.
    auto with_expected = part_item_from_value(parse_part_json(
        R"({"id":1,"name":"a","type":"x","quantity":8,"buyPrice":1,"sellPrice":1,"expectedQuantity":5})"));
    ASSERT_TRUE(with_expected);
    EXPECT_EQ(with_expected->expected_quantity, std::optional<std::int64_t>(5));
}

// In the array form the position alone decides the field: id, name, compatibleWith, type,
// location, quantity, buyPrice, sellPrice, barcode, supplierId, supplierName, supplierReceiptPdf,
// expectedQuantity, rowVersion. Inserting or moving a field in this order changes the meaning of
// every array already being sent.
TEST(PartItemFromValue, arrayFormByPosition) {
    struct Case {
        std::string_view json;
        std::string_view failure;
    };
    // The length in a "too short" message is the index of the first required position without an
    // element, not always the count sent. [1,"a"] has two elements, but index 2 may be absent, so
    // the reading goes on and fails at index 3, the type: "invalid length 3". Eight elements are
    // enough, since the six after sellPrice have defaults. A surplus element is refused with the
    // full count, 15.
    const Case cases[] = {
        {"[]", "invalid length 0, expected struct PartItemDto with 14 elements"},
        {"[1]", "invalid length 1, expected struct PartItemDto with 14 elements"},
        // compatibleWith (2) and location (4) may be left out.
        {R"([1,"a"])", "invalid length 3, expected struct PartItemDto with 14 elements"},
        {R"([1,"a","c","t"])", "invalid length 5, expected struct PartItemDto with 14 elements"},
        {R"([1,"a","c","t","l",2,3])",
         "invalid length 7, expected struct PartItemDto with 14 elements"},
        {R"([1,"a","c","t","l",2,3,4])", ""},
        {R"([1,"a","c","t","l",2,3,4,"b",5,"s","p",null,9])", ""},
        {R"([1,"a","c","t","l",2,3,4,"b",5,"s","p",null,9,0])",
         "invalid length 15, expected fewer elements in array"},
        {R"([1,"a","c","t","l",2.5,3,4])", "invalid type: floating point `2.5`, expected i64"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(part_failure(c.json), c.failure) << c.json;
    }

    // Each position holds a different value, so a field read from its neighbour's place would show
    // up. The two optional texts in the middle, "c" and "l", are taken when present, and the
    // fields after the eighth fall back to the same defaults as in the object form.
    auto eight = part_item_from_value(parse_part_json(R"([1,"a","c","t","l",2,3,4])"));
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->compatible_with, "c");
    EXPECT_EQ(eight->location, "l");
    EXPECT_EQ(eight->sell_price, 4.0);
    EXPECT_EQ(eight->barcode, "");
    EXPECT_EQ(eight->supplier_id, 0);
    EXPECT_FALSE(eight->expected_quantity.has_value());

    // All 14 positions are filled. The 6 and the 9 at the end tell expectedQuantity and rowVersion
    // apart, two adjacent integers that would be easy to swap.
    auto full =
        part_item_from_value(parse_part_json(R"([1,"a","c","t","l",2,3,4,"b",5,"s","p",6,9])"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->supplier_id, 5);
    EXPECT_EQ(full->supplier_name, "s");
    EXPECT_EQ(full->supplier_receipt_pdf, "p");
    EXPECT_EQ(full->expected_quantity, std::optional<std::int64_t>(6));
    EXPECT_EQ(full->row_version, 9);
}

// The writer gives 13 keys for a record of 14 fields: expectedQuantity only travels towards the
// program and must not appear in a reply.
TEST(PartItemWriting, thirteenKeysInOrderWithoutTheInputOnlyField) {
    PartItemDto part;
    part.id = 12;
    part.buy_price = 1500;
    // Set on purpose: the missing key in the output below then shows that the field is left out
    // even when it holds a value.
    part.expected_quantity = 4;
    // The whole text is compared, so both the order of the keys and the form of the numbers are
    // fixed: a whole price is written with its fraction, 1500.0, while id and quantity stay plain
    // integers.
    EXPECT_EQ(json::write(encode::to_value(part)),
              R"({"id":12,"name":"","compatibleWith":"","type":"","location":"","quantity":0,)"
              R"("buyPrice":1500.0,"sellPrice":0.0,"barcode":"","supplierId":0,"supplierName":"",)"
              R"("supplierReceiptPdf":"","rowVersion":0})");

    // What is written reads back as the same part (without the input-only
    // field).
    part.name = "Nappe \"flex\"";
    part.sell_price = 1999.5;
    // The Value goes straight from the writer to the reader without passing through text, so this
    // checks that the key names and kinds of both sides agree. The quotes in the name are not
    // escaped on this path.
    auto again = part_item_from_value(encode::to_value(part));
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(again->name, part.name);
    EXPECT_EQ(again->sell_price, 1999.5);
    // The 4 set above is lost on the way. A part that was written and read back therefore stands
    // for an absolute quantity unless the sender adds the expected one again.
    EXPECT_FALSE(again->expected_quantity.has_value());
}

// Both filters have defaults, so {} and [] are valid and mean no search text and supplier 0. The
// rest follows the part's reader: unknown keys such as "status" are skipped, keys are visited in
// byte order, and values are not adjusted, as the supplier -1 shows.
TEST(PartsListFiltersFromValue, formsAndRefusals) {
    struct Case {
        std::string_view json;
        std::string_view failure;
        std::string_view search;
        std::int64_t supplier_id;
    };
    // In the case with two wrong kinds "search" sorts before "supplierId", so the message is about
    // the 5 although the supplier is written first. For refused inputs the last two columns are
    // only fillers and are not compared.
    const Case cases[] = {
        {"{}", "", "", 0},
        {R"({"search":"ecran","supplierId":3,"status":5})", "", "ecran", 3},
        {"[]", "", "", 0},
        {R"(["ecran"])", "", "ecran", 0},
        {R"(["ecran",-1])", "", "ecran", -1},
        {R"(["a",1,2])", "invalid length 3, expected fewer elements in array", "", 0},
        {R"({"supplierId":"3","search":5})", "invalid type: integer `5`, expected a string", "", 0},
        {R"({"supplierId":1.5})", "invalid type: floating point `1.5`, expected i64", "", 0},
        {R"({"supplierId":null})", "invalid type: null, expected i64", "", 0},
        {R"("ecran")", "invalid type: string \"ecran\", expected struct PartsListFiltersDto", "",
         0},
    };
    for (const Case& c : cases) {
        auto filters = parts_list_filters_from_value(parse_part_json(c.json));
        // The branch is needed because a refused reading has no filters to look at; ASSERT ends
        // the test before the wrong side of the result is used.
        if (c.failure.empty()) {
            ASSERT_TRUE(filters) << c.json << ": " << filters.error().message;
            EXPECT_EQ(filters->search, c.search) << c.json;
            EXPECT_EQ(filters->supplier_id, c.supplier_id) << c.json;
        } else {
            ASSERT_FALSE(filters) << c.json;
            EXPECT_EQ(filters.error().message, c.failure) << c.json;
        }
    }
}

// ---- rows ----

class PartRowTest : public testing::WorkspaceTest {
  protected:
    // The reader's outcome on the one row of `select`: the failure text, or
    // the part.
    db::DbResult<PartItemDto> read(std::string_view select, bool list) {
        // The selects in these tests are made of literals, so each one can put any value, kind or
        // column name in front of the row readers without storing it in the parts table first.
        auto stmt = workspace_.db().prepare(select);
        if (!stmt) return std::move(stmt).error();
        auto more = stmt->step();
        if (!more) return std::move(more).error();
        // An empty result becomes an error here, so a caller that gets a part knows that a row was
        // really read.
        if (!*more) return db::no_rows_error();
        // The two forms differ in their columns: the joined list has supplier_name at index 10 and
        // the receipt at 11, the plain one has no supplier name and the receipt at 10. A select
        // has to be paired with the matching flag.
        return list ? part_item_from_list_row(*stmt) : db::read_row<PartItemDto>(*stmt);
    }
};

TEST(PartRowDescription, givesTheSelectListsAndTheWrites) {
    // The list toolkit takes the joined columns as a fixed text; they are
    // the joined description's.
    EXPECT_EQ(kPartListSelect, (db::select_list<PartItemDto, PartListColumns>()));
    // The plain list has no supplier_name, which comes from the join. The two COALESCE columns
    // carry an alias, since without it the row version could not be found by its name.
    EXPECT_EQ(db::select_list<PartItemDto>(),
              "id, name, compatible_with, part_type, location, quantity, buy_price, sell_price, "
              "barcode, supplier_id, COALESCE(supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
              "COALESCE(row_version, 0) AS row_version");
    // id, receipt and row version are not written by an insert; they are left to the table.
    // Placeholders have the names of their columns, so binding does not depend on the order.
    EXPECT_EQ(db::insert_sql<PartItemDto>(),
              "INSERT INTO parts (name, compatible_with, part_type, location, quantity, "
              "buy_price, sell_price, barcode, supplier_id) VALUES (:name, :compatible_with, "
              ":part_type, :location, :quantity, :buy_price, :sell_price, :barcode, "
              ":supplier_id)");
    // Unlike the insert, the update has no quantity. An edit may change the stock by a difference
    // from what is stored at that moment, so the plain assignments must not overwrite it.
    EXPECT_EQ(db::update_assignments<PartItemDto>(),
              "name = :name, compatible_with = :compatible_with, part_type = :part_type, "
              "location = :location, buy_price = :buy_price, sell_price = :sell_price, "
              "barcode = :barcode, supplier_id = :supplier_id");
}

TEST_F(PartRowTest, nullsAndOddValuesReadAsThePartSays) {
    // The joined list's positions, with NULL wherever a column allows it.
    auto part = read(
        "SELECT 7, 'Ecran', NULL, NULL, NULL, 3, 1200, 1500.5, NULL, NULL, NULL, NULL, "
        "NULL AS row_version",
        true);
    // NULL does not read the same everywhere: compatible_with and barcode give "-", the other
    // texts "", and the supplier and the row version 0. The price 1200 is an integer in the row
    // and still reads as a double.
    ASSERT_TRUE(part) << part.error().message;
    EXPECT_EQ(part->id, 7);
    EXPECT_EQ(part->compatible_with, "-");
    EXPECT_EQ(part->barcode, "-");
    EXPECT_EQ(part->type, "");
    EXPECT_EQ(part->location, "");
    EXPECT_EQ(part->buy_price, 1200.0);
    EXPECT_EQ(part->sell_price, 1500.5);
    EXPECT_EQ(part->supplier_id, 0);
    EXPECT_EQ(part->supplier_name, "");
    EXPECT_EQ(part->supplier_receipt_pdf, "");
    EXPECT_EQ(part->row_version, 0);
    EXPECT_FALSE(part->expected_quantity.has_value());

    // A supplier id that is not an integer reads 0; the row version is
    // found by name in any case of its letters, wherever it stands.
    auto named = read(
        "SELECT 8 AS id, 'n', 'c', 't', 'l', 1, 1.0, 2, 'b', 'x', 'pdf', 5 AS ROW_Version", false);
    ASSERT_TRUE(named) << named.error().message;
    // The text 'x' is in the supplier's column. This column is lenient where quantity and the
    // prices are strict, as the refused kinds in the next test show.
    EXPECT_EQ(named->supplier_id, 0);
    EXPECT_EQ(named->supplier_receipt_pdf, "pdf");
    EXPECT_EQ(named->supplier_name, "");
    EXPECT_EQ(named->row_version, 5);

    // The same shape without an alias on the last column: its 5 is ignored and the version reads
    // 0, which shows that the position is not used as a fallback.
    auto unnamed = read("SELECT 8, 'n', 'c', 't', 'l', 1, 1.0, 2, 'b', 4, 'pdf', 5", false);
    ASSERT_TRUE(unnamed) << unnamed.error().message;
    EXPECT_EQ(unnamed->supplier_id, 4);
    EXPECT_EQ(unnamed->row_version, 0);
}

// Covers the columns that refuse a wrong kind instead of replacing it. NULL is accepted for
// compatible_with, but an integer there is not, so the "-" stands for NULL alone.
TEST_F(PartRowTest, refusedColumnsNameTheirPositionAndName) {
    struct Case {
        std::string_view select;
        std::string_view failure;
    };
    // Indexes count from 0 and the name is the one the select gives the column, which is why the
    // column at fault has an alias in each case. The unnamed last column is no failure, as it just
    // reads as version 0.
    const Case cases[] = {
        {"SELECT NULL AS id, 'n', 'c', 't', 'l', 1, 1.0, 2, 'b', 0, '', '', 0 AS row_version",
         "Invalid column type Null at index: 0, name: id"},
        {"SELECT 1, NULL AS name, 'c', 't', 'l', 1, 1.0, 2, 'b', 0, '', '', 0 AS row_version",
         "Invalid column type Null at index: 1, name: name"},
        {"SELECT 1, 'n', 5 AS compatible_with, 't', 'l', 1, 1.0, 2, 'b', 0, '', '', 0",
         "Invalid column type Integer at index: 2, name: compatible_with"},
        {"SELECT 1, 'n', 'c', 't', 'l', 1.5 AS quantity, 1.0, 2, 'b', 0, '', '', 0",
         "Invalid column type Real at index: 5, name: quantity"},
        {"SELECT 1, 'n', 'c', 't', 'l', 1, NULL AS buy_price, 2, 'b', 0, '', '', 0",
         "Invalid column type Null at index: 6, name: buy_price"},
        {"SELECT 1, 'n', 'c', 't', 'l', 1, 1.0, '2' AS sell_price, 'b', 0, '', '', 0",
         "Invalid column type Text at index: 7, name: sell_price"},
        {"SELECT 1, 'n', 'c', 't', 'l', 1, 1.0, 2, 'b', 0, 3 AS supplier_name, '', 0",
         "Invalid column type Integer at index: 10, name: supplier_name"},
    };
    for (const Case& c : cases) {
        auto part = read(c.select, true);
        ASSERT_FALSE(part) << c.select;
        EXPECT_EQ(part.error().message, c.failure) << c.select;
    }
    // Text that is not UTF-8 fails too.
    auto bad_text =
        read("SELECT 1, CAST(x'C328' AS TEXT), 'c', 't', 'l', 1, 1.0, 2, 'b', 0, '', '', 0", true);
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 cannot continue one. Just the failure is
    // checked here, not its text.
    EXPECT_FALSE(bad_text);
}

}  // namespace
}  // namespace tolvane::workspace
