// The delivery note record: its JSON reader (both forms, defaults, lengths
// and every refusal with its exact text), its writer's keys, the stock
// lines of an items text, and the read of one live note on a real
// workspace.

#include "workspace/delivery_notes/delivery_note_records.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Throws on text that is not JSON, so a typing error in a test cannot pass for a refusal by the
// record reader.
json::Value parse_note_json(std::string_view text) {
    auto value = json::parse(text);
    if (!value) throw std::runtime_error(value.error().message);
    return *value;
}

decode::Decoded<DeliveryNoteRowDto> read_note_json(std::string_view text) {
    return decode::read<DeliveryNoteRowDto>(parse_note_json(text));
}

// The marker for an accepted text differs from every expected message, so a wrongly accepted case
// shows up in the comparison.
std::string note_read_message(std::string_view text) {
    auto r = read_note_json(text);
    return r.ok() ? std::string("<accepted>") : r.error().message;
}

// The fifteen required keys, as an object's members and as array values.
constexpr std::string_view kNoteRequiredMembers =
    R"("id":0,"numero":"BL-2025-001","client":"Karim","clientType":"entreprise",)"
    R"("phone":"0550","address":"Oran","nif":"N1","rc":"R1","ai":"A1","nis":"S1",)"
    R"("date":"2025-03-04","total":1500,"status":"livre","itemsJson":"[]","notes":"n")";
// The array form has no keys: each value is known by its place, so these must stay in the same
// order as the members above.
constexpr std::string_view kNoteRequiredValues =
    R"(0,"BL-2025-001","Karim","entreprise","0550","Oran","N1","R1","A1","S1",)"
    R"("2025-03-04",1500,"livre","[]","n")";

// The extra members come after the required ones. Since the last of two equal keys wins, an extra
// can add an optional key or replace a good value with a bad one.
std::string note_object_with(std::string_view extra = {}) {
    std::string text = "{" + std::string(kNoteRequiredMembers);
    if (!extra.empty()) text += "," + std::string(extra);
    return text + "}";
}

// Extra values take the places after the fifteenth: reference document, driver, vehicle and row
// version, in that order.
std::string note_array_with(std::string_view extra = {}) {
    std::string text = "[" + std::string(kNoteRequiredValues);
    if (!extra.empty()) text += "," + std::string(extra);
    return text + "]";
}

// The required keys with some left out.
std::string note_object_without(std::initializer_list<std::string_view> keys) {
    // Goes through the parsed object and writes it again, so that dropping any key leaves valid
    // JSON without stray commas.
    json::Value full = parse_note_json(note_object_with());
    json::Object kept;
    for (const auto& member : full.as_object()) {
        bool dropped = false;
        for (std::string_view key : keys) dropped = dropped || member.first == key;
        if (!dropped) kept.push_back(member);
    }
    return json::write(json::Value(std::move(kept)));
}

// The first n required values as an array.
std::string first_values(std::size_t n) {
    // n must not exceed 15, the number of values in the full array, or the end iterator would run
    // past it.
    const json::Value full = parse_note_json(note_array_with());
    json::Array kept(full.as_array().begin(), full.as_array().begin() + n);
    return json::write(json::Value(std::move(kept)));
}

TEST(DeliveryNoteRowDtoReader, bothFormsGiveTheRecordWithItsDefaults) {
    const std::string extras =
        R"("refDocument":"FAC-2025-007","driverName":"Amine","vehicle":"16-123","rowVersion":4)";
    struct Case {
        std::string text;
        std::string ref_document, driver_name, vehicle;
        std::int64_t row_version;
    };
    // The optional fields are the last four of the nineteen, which is why an array may stop
    // anywhere after the fifteenth value. An unknown key such as "row_version" is ignored without
    // an error, so the row version stays 0 and not 9.
    const Case cases[] = {
        {note_object_with(), "", "", "", 0},
        {note_array_with(), "", "", "", 0},
        {note_object_with(extras), "FAC-2025-007", "Amine", "16-123", 4},
        {note_array_with(R"("FAC-2025-007","Amine","16-123",4)"), "FAC-2025-007", "Amine", "16-123",
         4},
        // Seventeen values: the last two take their defaults.
        {note_array_with(R"("FAC-2025-007","Amine")"), "FAC-2025-007", "Amine", "", 0},
        // Snake case names no field.
        {note_object_with(R"("row_version":9,"ref_document":"x")"), "", "", "", 0},
    };
    for (const Case& c : cases) {
        auto n = read_note_json(c.text);
        // The test stops at a failed read, because the checks below look into the record.
        ASSERT_TRUE(n.ok()) << c.text << ": " << n.error().message;
        EXPECT_EQ(n->id, 0);
        EXPECT_EQ(n->numero, "BL-2025-001");
        EXPECT_EQ(n->client, "Karim");
        EXPECT_EQ(n->client_type, "entreprise");
        EXPECT_EQ(n->phone, "0550");
        EXPECT_EQ(n->address, "Oran");
        EXPECT_EQ(n->nif, "N1");
        EXPECT_EQ(n->rc, "R1");
        EXPECT_EQ(n->ai, "A1");
        EXPECT_EQ(n->nis, "S1");
        EXPECT_EQ(n->date, "2025-03-04");
        EXPECT_EQ(n->total, 1500.0);
        EXPECT_EQ(n->status, "livre");
        EXPECT_EQ(n->items_json, "[]");
        EXPECT_EQ(n->notes, "n");
        EXPECT_EQ(n->ref_document, c.ref_document) << c.text;
        EXPECT_EQ(n->driver_name, c.driver_name) << c.text;
        EXPECT_EQ(n->vehicle, c.vehicle) << c.text;
        EXPECT_EQ(n->row_version, c.row_version) << c.text;
    }
}

TEST(DeliveryNoteRowDtoReader, memberOrderOfTheTextDoesNotMatter) {
    const std::string forward =
        note_object_with(R"("refDocument":"R","driverName":"D","vehicle":"V","rowVersion":2)");
    // Holds the same nineteen members as the forward text, in reverse.
    const std::string backward =
        R"({"rowVersion":2,"vehicle":"V","driverName":"D","refDocument":"R","notes":"n",)"
        R"("itemsJson":"[]","status":"livre","total":1500,"date":"2025-03-04","nis":"S1",)"
        R"("ai":"A1","rc":"R1","nif":"N1","address":"Oran","phone":"0550",)"
        R"("clientType":"entreprise","client":"Karim","numero":"BL-2025-001","id":0})";
    auto a = read_note_json(forward);
    auto b = read_note_json(backward);
    ASSERT_TRUE(a.ok() && b.ok());
    // Comparing the encoded values covers all the fields at once.
    EXPECT_EQ(encode::to_value(*a), encode::to_value(*b));
    // A repeated key keeps its last value.
    auto repeated = read_note_json(note_object_with(R"("client":"Nadia")"));
    ASSERT_TRUE(repeated.ok());
    EXPECT_EQ(repeated->client, "Nadia");
}

// The texts are compared whole, so the wording, the quoting and the way a number is printed all
// count as part of the reader's behaviour.
TEST(DeliveryNoteRowDtoReader, refusalsCarryTheirExactTexts) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Keys are case-sensitive, so "Id" leaves `id` missing, and of two missing keys the earlier
    // field is named. An integer field refuses 1.0 even though it is whole. 9223372036854775808 is
    // one above the signed maximum but still an integer, hence "invalid value";
    // 18446744073709551616 exceeds the unsigned range too, is read as a floating point number and
    // is refused by type. In the array form a wrong value is met before the length is: [0,"BL",5]
    // complains of the 5, not of its three values.
    const Case cases[] = {
        {"{}", "missing field `id`"},
        {R"({"Id":1})", "missing field `id`"},
        {note_object_without({"numero", "client"}), "missing field `numero`"},
        {note_object_without({"notes"}), "missing field `notes`"},
        {note_object_with(R"("total":"1200")"), "invalid type: string \"1200\", expected f64"},
        {note_object_with(R"("id":1.0)"), "invalid type: floating point `1.0`, expected i64"},
        {note_object_with(R"("id":1e3)"), "invalid type: floating point `1000.0`, expected i64"},
        {note_object_with(R"("id":9223372036854775808)"),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {note_object_with(R"("id":18446744073709551616)"),
         "invalid type: floating point `18446744073709552000.0`, expected i64"},
        {note_object_with(R"("rowVersion":"3")"), "invalid type: string \"3\", expected i64"},
        {note_object_with(R"("notes":null)"), "invalid type: null, expected a string"},
        {note_object_with(R"("vehicle":null)"), "invalid type: null, expected a string"},
        {note_object_with(R"("status":true)"), "invalid type: boolean `true`, expected a string"},
        {note_object_with(R"("itemsJson":[])"), "invalid type: sequence, expected a string"},
        // Of two wrong values the first key in byte order is reported.
        {note_object_with(R"("date":5,"total":"x")"),
         "invalid type: integer `5`, expected a string"},
        // A wrong value is reported before a missing key.
        {R"({"total":"x","numero":"BL"})", "invalid type: string \"x\", expected f64"},
        {"null", "invalid type: null, expected struct DeliveryNoteRowDto"},
        {R"("BL-2025-001")",
         "invalid type: string \"BL-2025-001\", expected struct "
         "DeliveryNoteRowDto"},
        {"7", "invalid type: integer `7`, expected struct DeliveryNoteRowDto"},
        {"[]", "invalid length 0, expected struct DeliveryNoteRowDto with 19 elements"},
        {first_values(14),
         "invalid length 14, expected struct DeliveryNoteRowDto with 19 elements"},
        {note_array_with(R"("R","D","V",0,"extra")"),
         "invalid length 20, expected fewer elements in array"},
        {R"([0,"BL",5])", "invalid type: integer `5`, expected a string"},
        {note_array_with(R"("R","D","V",1.5)"), "invalid type: floating point `1.5`, expected i64"},
    };
    for (const Case& c : cases) EXPECT_EQ(note_read_message(c.text), c.message) << c.text;
}

TEST(DeliveryNoteRowDtoReader, acceptsTheExtremesOfItsNumbers) {
    auto low = read_note_json(note_object_with(R"("id":-9223372036854775808)"));
    ASSERT_TRUE(low.ok()) << low.error().message;
    // The lowest signed 64-bit value is read exactly; going through a double on the way would not
    // keep all such integers.
    EXPECT_EQ(low->id, std::numeric_limits<std::int64_t>::min());
    auto whole = read_note_json(note_object_with(R"("total":1200)"));
    ASSERT_TRUE(whole.ok());
    // An integer is accepted where a floating point number is expected, though not the other way
    // round.
    EXPECT_EQ(whole->total, 1200.0);
    // Fifteen values are the shortest array accepted; fourteen are refused above because `notes`
    // has no default.
    EXPECT_EQ(note_read_message(first_values(15)), "<accepted>");
}

// Fields left at their defaults are written too, as empty strings, and no key is dropped. The
// total is a floating point number, so 1500 is written as 1500.0, while the integers have no
// decimals.
TEST(DeliveryNoteRowDtoWriter, writesTheNineteenKeysInFieldOrder) {
    DeliveryNoteRowDto n;
    n.id = 3;
    n.numero = "BL-2025-003";
    n.total = 1500;
    n.row_version = 2;
    n.vehicle = "16-123";
    EXPECT_EQ(json::write(encode::to_value(n)),
              R"({"id":3,"numero":"BL-2025-003","client":"","clientType":"","phone":"",)"
              R"("address":"","nif":"","rc":"","ai":"","nis":"","date":"","total":1500.0,)"
              R"("status":"","itemsJson":"","notes":"","refDocument":"","driverName":"",)"
              R"("vehicle":"16-123","rowVersion":2})");
}

// ---------------------------------------------------------------------------
// The stock lines of an items text.

std::string note_lines_of(std::string_view items) {
    // Writes each line as kind#idxquantity, so "good#12x2" is two pieces of good 12. An items text
    // with no stock lines gives an empty string, which is different from an error.
    auto lines = delivery_note_items_parse(items);
    if (!lines) return "error: " + lines.error().message;
    std::string out;
    for (const DeliveryNoteStockLine& line : *lines) {
        if (!out.empty()) out += " ";
        out += std::string(line.kind) + "#" + std::to_string(line.source_id) + "x" +
               std::to_string(line.quantity);
    }
    return out;
}

TEST(DeliveryNoteItemsParse, readsOnlyTheStockReferenceAndTheQuantity) {
    struct Case {
        std::string items;
        std::string lines;
    };
    // Only text that is not a JSON array is an error; an element that cannot move stock is skipped
    // and the rest are still read. The kind is trimmed but case-sensitive. The snake case keys
    // serve only when the camel case key is absent: a sourceId of null or a sourceKind of 1 blocks
    // them. A quantity that rounds below 1 drops its line and is not raised to 1: 0.4 becomes 0
    // and goes, 0.5 becomes 1 and stays. The quantity "3" is a string, so it counts for nothing.
    const Case cases[] = {
        {"", "error: Invalid items_json: EOF while parsing a value at line 1 column 0"},
        {"   ", "error: Invalid items_json: EOF while parsing a value at line 1 column 0"},
        {"[1,", "error: Invalid items_json: EOF while parsing a value at line 1 column 3"},
        {"{}", "error: items_json must be an array"},
        {R"("[]")", "error: items_json must be an array"},
        {" [] ", ""},
        {R"([{"description":"Écran","quantity":2,"unit":"U","unitPrice":9000,)"
         R"("sourceKind":"good","sourceId":12}])",
         "good#12x2"},
        {R"([{"quantity":1,"sourceKind":" part ","sourceId":4},)"
         R"({"quantity":3,"source_kind":"good","source_id":7}])",
         "part#4x1 good#7x3"},
        // Kinds that move nothing.
        {R"([{"quantity":1,"sourceKind":"Good","sourceId":4},)"
         R"({"quantity":1,"sourceKind":"goods","sourceId":4},)"
         R"({"quantity":1,"sourceKind":"","sourceId":4},)"
         R"({"quantity":1,"sourceId":4},)"
         R"({"quantity":1,"sourceKind":1,"source_kind":"good","sourceId":4}])",
         ""},
        // Ids that move nothing, and no fall-back from a present sourceId.
        {R"([{"quantity":1,"sourceKind":"good"},)"
         R"({"quantity":1,"sourceKind":"good","sourceId":12.0},)"
         R"({"quantity":1,"sourceKind":"good","sourceId":"12"},)"
         R"({"quantity":1,"sourceKind":"good","sourceId":0},)"
         R"({"quantity":1,"sourceKind":"good","sourceId":-3},)"
         R"({"quantity":1,"sourceKind":"good","sourceId":18446744073709551615},)"
         R"({"quantity":1,"sourceKind":"good","sourceId":null,"source_id":5}])",
         ""},
        // Quantities: rounded half away from zero, at least 1.
        {R"([{"quantity":2.5,"sourceKind":"good","sourceId":1},)"
         R"({"quantity":0.4,"sourceKind":"good","sourceId":2},)"
         R"({"quantity":0.5,"sourceKind":"good","sourceId":3},)"
         R"({"quantity":"3","sourceKind":"good","sourceId":4},)"
         R"({"quantity":0,"sourceKind":"good","sourceId":5},)"
         R"({"quantity":-2.5,"sourceKind":"good","sourceId":6},)"
         R"({"sourceKind":"good","sourceId":7},)"
         R"({"quantity":3.0,"sourceKind":"part","sourceId":8}])",
         "good#1x3 good#3x1 part#8x3"},
        // Held to the signed 64-bit range.
        {R"([{"quantity":1e300,"sourceKind":"good","sourceId":1},)"
         R"({"quantity":18446744073709551615,"sourceKind":"good","sourceId":2},)"
         R"({"quantity":-1e300,"sourceKind":"good","sourceId":3}])",
         "good#1x9223372036854775807 good#2x9223372036854775807"},
        // Elements that are not objects, and a repeated key (the last wins).
        {R"([1,"good",null,[{"sourceKind":"good"}],)"
         R"({"quantity":1,"quantity":4,"sourceKind":"part","sourceId":9}])",
         "part#9x4"},
    };
    for (const Case& c : cases) EXPECT_EQ(note_lines_of(c.items), c.lines) << c.items;
}

// Checks the rounding alone. Here 0.4 gives 0 and -2.5 gives -3; leaving out lines below 1 is done
// by the parser and not by this function.
TEST(DeliveryLineQuantity, roundsAndSaturates) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // The literal 9223372036854775807.0 has no exact double and becomes 2^63, one above the signed
    // maximum. Converting that directly would be undefined in C++, so the bound must be checked
    // before the conversion. The minimum, -2^63, is exact as a double and comes through unchanged.
    const std::pair<double, std::int64_t> cases[] = {
        {2.5, 3},           {2.49, 2},          {-2.5, -3},          {0.4, 0},
        {9.3e18, kMax},     {9223372036854775807.0, kMax},           {-9.3e18, kMin},
        {-9223372036854775808.0, kMin},         {1e308, kMax},       {-1e308, kMin},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(delivery_line_quantity(value), expected) << value;
    }
}

// ---------------------------------------------------------------------------
// The read of one live note.

class DeliveryNoteLoadTest : public tolvane::testing::WorkspaceTest {};

TEST_F(DeliveryNoteLoadTest, readsTheLiveNoteAndNamesEveryOtherOutcome) {
    // The three inserts get the ids 1, 2 and 3 in this order, and the reads below rely on it. This
    // first note is live and sets every column that the record shows.
    workspace_.exec(
        "INSERT INTO delivery_notes (numero, client, client_type, phone, address, nif, rc, ai, "
        "nis, date, total, status, items_json, notes, ref_document, driver_name, vehicle, "
        "stock_applied, row_version) VALUES ('BL-2025-001', 'Karim', 'entreprise', '0550', "
        "'Oran', 'N', 'R', 'A', 'S', '2025-03-04', 1500, 'livre', '[]', 'n', 'FAC-2025-002', "
        "'Amine', '16-123', 1, 3)");
    // Complete enough to be read, so its deletion mark is the only reason for not finding it.
    workspace_.exec(
        "INSERT INTO delivery_notes (numero, client, date, total, status, deleted_at) "
        "VALUES ('BL-2025-002', 'Nadia', '2025-03-05', 10, 'livre', '2025-03-06T10:00:00+01:00')");
    // A blob literal keeps its type even in a text column, which gives a row that exists and is
    // live but has a number that cannot be read as text.
    workspace_.exec(
        "INSERT INTO delivery_notes (numero, client, date, total, status) "
        "VALUES (X'00', 'Blob', '2025-03-05', 10, 'livre')");
    auto live = delivery_note_load_by_id(workspace_.db(), 1);
    ASSERT_TRUE(live.ok()) << db::sql_error_text(live.error());
    // The whole record is compared as JSON, so two columns swapped in the query would show. The
    // stock_applied mark set above is not part of the record.
    EXPECT_EQ(json::write(encode::to_value(*live)),
              R"({"id":1,"numero":"BL-2025-001","client":"Karim","clientType":"entreprise",)"
              R"("phone":"0550","address":"Oran","nif":"N","rc":"R","ai":"A","nis":"S",)"
              R"("date":"2025-03-04","total":1500.0,"status":"livre","itemsJson":"[]",)"
              R"("notes":"n","refDocument":"FAC-2025-002","driverName":"Amine",)"
              R"("vehicle":"16-123","rowVersion":3})");
    // A deleted note and an id that was never used give the same answer, so a caller cannot tell
    // them apart by the text.
    for (std::int64_t gone : {2, 99}) {
        auto none = delivery_note_load_by_id(workspace_.db(), gone);
        ASSERT_FALSE(none.ok());
        EXPECT_EQ(db::sql_error_text(none.error()), "Query returned no rows") << gone;
    }
    auto blob = delivery_note_load_by_id(workspace_.db(), 3);
    ASSERT_FALSE(blob.ok());
    // The read fails and names the column instead of giving an empty number. The index counts from
    // zero, so 1 is the second column, after the id.
    EXPECT_EQ(db::sql_error_text(blob.error()), "Invalid column type Blob at index: 1, name: numero");
}

}  // namespace
}  // namespace tolvane::workspace
