// The purchase order record: the JSON reader (both forms, the defaults, the
// lengths that name the next required field, every refusal with its
// message), the writer's key order, the status words, and the row reader
// with the read by id on a real workspace.

#include "workspace/purchase_orders/purchase_order_records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Malformed JSON throws instead of returning a refusal, so a typo in a case's text stops the test
// with an exception and can't pass for a message of the record reader.
json::Value parse(std::string_view text) {
    auto value = json::parse(text);
    if (!value) throw std::runtime_error(value.error().message);
    return *value;
}

// Two steps: the text becomes a JSON tree, then the tree becomes a record. Refusals seen by the
// tests therefore come from the second step alone.
decode::Decoded<PurchaseOrderRowDto> read_json(std::string_view text) {
    return decode::read<PurchaseOrderRowDto>(parse(text));
}

// Folds success and refusal into one string, so a table can list both kinds of outcome in the same
// column.
std::string message_of(std::string_view text) {
    auto r = read_json(text);
    return r.ok() ? std::string("<accepted>") : r.error().message;
}

// Every key, as the screen sends it.
constexpr std::string_view kAllMembers =
    R"("id":4,"numero":"BC-2025-004","supplierId":7,"supplier":"Zud","phone":"0550",)"
    R"("address":"Oran","nif":"N1","rc":"R1","ai":"A1","nis":"S1","date":"2025-03-04",)"
    R"("expectedDate":"2025-03-10","total":1500.5,"status":"envoye",)"
    R"("itemsJson":"[{\"description\":\"x\"}]","notes":"n","rowVersion":3)";

// The 17 values in field order.
const std::string_view kAllValues[] = {
    "4",          R"("BC-2025-004")", "7",          R"("Zud")",       R"("0550")", R"("Oran")",
    R"("N1")",    R"("R1")",          R"("A1")",    R"("S1")",        R"("2025-03-04")",
    R"("2025-03-10")", "1500.5",      R"("envoye")", R"("[]")",       R"("n")",    "3"};

// Gives the positional form with `count` elements: 2 yields [4,"BC-2025-004"], and 18 yields the
// 17 known values followed by a 0.
std::string array_of(std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ",";
        // The bound keeps the index inside kAllValues; the zeros after it only make the array too
        // long.
        text += i < 17 ? std::string(kAllValues[i]) : std::string("0");
    }
    return text + "]";
}

// The result comes from the JSON writer, so its first character is the opening brace. Callers rely
// on this when they insert another member at position 1, and on at least one member being left to
// follow the inserted comma.
std::string object_without(std::initializer_list<std::string_view> keys) {
    json::Value full = parse("{" + std::string(kAllMembers) + "}");
    json::Object kept;
    for (const auto& member : full.as_object()) {
        bool dropped = false;
        for (std::string_view key : keys) dropped = dropped || member.first == key;
        if (!dropped) kept.push_back(member);
    }
    return json::write(json::Value(std::move(kept)));
}

// `base` with the value of `key` replaced.
std::string changed(std::string_view base, std::string_view key, std::string_view value) {
    // `value` is JSON text, so a string needs its own quotes. Members keep their places, and a key
    // that `base` lacks changes nothing: a misspelled key would silently hand back the same
    // object.
    json::Value full = parse(base);
    json::Object members;
    for (const auto& member : full.as_object()) {
        if (member.first == key) {
            members.emplace_back(member.first, parse(value));
        } else {
            members.push_back(member);
        }
    }
    return json::write(json::Value(std::move(members)));
}

std::string object_with(std::string_view key, std::string_view value) {
    return changed("{" + std::string(kAllMembers) + "}", key, value);
}

TEST(PurchaseOrderRowDtoReader, readsEveryKeyAsSent) {
    auto o = read_json("{" + std::string(kAllMembers) + "}");
    ASSERT_TRUE(o.ok()) << o.error().message;
    EXPECT_EQ(o->id, 4);
    EXPECT_EQ(o->numero, "BC-2025-004");
    EXPECT_EQ(o->supplier_id, 7);
    EXPECT_EQ(o->supplier, "Zud");
    EXPECT_EQ(o->phone, "0550");
    EXPECT_EQ(o->address, "Oran");
    EXPECT_EQ(o->nif, "N1");
    EXPECT_EQ(o->rc, "R1");
    EXPECT_EQ(o->ai, "A1");
    EXPECT_EQ(o->nis, "S1");
    EXPECT_EQ(o->date, "2025-03-04");
    EXPECT_EQ(o->expected_date, "2025-03-10");
    EXPECT_EQ(o->total, 1500.5);
    EXPECT_EQ(o->status, "envoye");
    // The items travel as a string holding JSON. Parsing the outer object removes the backslashes,
    // and the inner array stays text in the record.
    EXPECT_EQ(o->items_json, R"([{"description":"x"}])");
    EXPECT_EQ(o->notes, "n");
    EXPECT_EQ(o->row_version, 3);
}

TEST(PurchaseOrderRowDtoReader, leftOutDefaultsAndSkippedKeys) {
    // These three keys may be absent: the two numbers become 0 and the date becomes empty text.
    auto o = read_json(object_without({"supplierId", "expectedDate", "rowVersion"}));
    ASSERT_TRUE(o.ok()) << o.error().message;
    EXPECT_EQ(o->supplier_id, 0);
    EXPECT_EQ(o->expected_date, "");
    EXPECT_EQ(o->row_version, 0);
    // The column's spelling is another key, skipped.
    auto snake = read_json(object_without({"supplierId"}).insert(1, R"("supplier_id":9,)"));
    // The 9 is put in while supplierId is missing, so a reader that took the column's spelling as
    // an alias would give 9 here instead of 0.
    ASSERT_TRUE(snake.ok()) << snake.error().message;
    EXPECT_EQ(snake->supplier_id, 0);
    // A total written as an integer is a double.
    auto whole = read_json(object_with("total", "120"));
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole->total, 120.0);
    // The reader checks the type and not the sign, so a negative id gets through.
    auto negative = read_json(object_with("id", "-3"));
    ASSERT_TRUE(negative.ok());
    EXPECT_EQ(negative->id, -3);
    // A key given twice keeps its last value.
    auto twice = read_json(R"({"notes":"a",)" + std::string(kAllMembers) + "}");
    // The inserted "a" stands first in the text and the "n" of kAllMembers last, which is why "n"
    // is expected.
    ASSERT_TRUE(twice.ok()) << twice.error().message;
    EXPECT_EQ(twice->notes, "n");
}

TEST(PurchaseOrderRowDtoReader, objectRefusals) {
    struct Case {
        std::string text;
        const char* message;
    };
    // With several keys absent the earliest in field order is named: itemsJson before notes,
    // whatever order the case drops them in. A default covers an absent key only, so a null
    // supplierId is refused although a missing one gives 0. The integer 9223372036854775808 is one
    // more than the largest signed 64-bit value, so it is refused for its value and not its type.
    const Case cases[] = {
        {object_without({"numero"}), "missing field `numero`"},
        {object_without({"id", "numero"}), "missing field `id`"},
        {object_without({"notes", "itemsJson"}), "missing field `itemsJson`"},
        {object_without({"numero"}).insert(1, R"("Numero":"BC",)"), "missing field `numero`"},
        {object_with("supplierId", "null"), "invalid type: null, expected i64"},
        {object_with("rowVersion", "null"), "invalid type: null, expected i64"},
        {object_with("id", "null"), "invalid type: null, expected i64"},
        {object_with("expectedDate", "null"), "invalid type: null, expected a string"},
        {object_with("id", "5.0"), "invalid type: floating point `5.0`, expected i64"},
        {object_with("id", "9223372036854775808"),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {object_with("total", "true"), "invalid type: boolean `true`, expected f64"},
        {object_with("total", R"("12")"), R"(invalid type: string "12", expected f64)"},
        {object_with("status", "[]"), "invalid type: sequence, expected a string"},
        // Members are read in the byte order of their keys: `address` before
        // `total`, and a bad `total` before an absent `numero`.
        {changed(object_with("total", "true"), "address", "false"),
         "invalid type: boolean `false`, expected a string"},
        {changed(object_without({"numero"}), "total", R"("x")"),
         R"(invalid type: string "x", expected f64)"},
        {"null", "invalid type: null, expected struct PurchaseOrderRowDto"},
        {"12", "invalid type: integer `12`, expected struct PurchaseOrderRowDto"},
        {R"("BC")", R"(invalid type: string "BC", expected struct PurchaseOrderRowDto)"},
    };
    for (const Case& c : cases) EXPECT_EQ(message_of(c.text), c.message) << c.text;
}

TEST(PurchaseOrderRowDtoReader, arrayLengthsNameTheNextRequiredField) {
    // `n` is the length the message reports, which is not always the length that was sent.
    auto too_short = [&](std::size_t n) {
        return "invalid length " + std::to_string(n) +
               ", expected struct PurchaseOrderRowDto with 17 elements";
    };
    for (std::size_t count = 0; count <= 19; ++count) {
        std::string expected;
        if (count == 2) {
            // Two elements end just before supplierId, which has a default. The reader passes over
            // it and stops at supplier, index 3, so the message says 3.
            expected = too_short(3);
        } else if (count == 11) {
            // The same happens at index 11: expectedDate takes its default and total, at index 12,
            // is the first value really missing.
            expected = too_short(12);
        } else if (count <= 15) {
            // Elsewhere the first absent element is itself required, so its index equals the
            // count. With 15 elements it is notes, at index 15.
            expected = too_short(count);
        } else if (count <= 17) {
            // Sixteen elements lack only rowVersion, which has a default; seventeen are the
            // complete record.
            expected = "<accepted>";
        } else {
            // Surplus elements are refused with the true count, so 18 zeros-and-values report 18
            // and not 17.
            expected = "invalid length " + std::to_string(count) +
                       ", expected fewer elements in array";
        }
        EXPECT_EQ(message_of(array_of(count)), expected) << count;
    }
    auto sixteen = read_json(array_of(16));
    ASSERT_TRUE(sixteen.ok());
    EXPECT_EQ(sixteen->row_version, 0);
    EXPECT_EQ(sixteen->notes, "n");
    auto seventeen = read_json(array_of(17));
    ASSERT_TRUE(seventeen.ok());
    // The last entry of kAllValues is 3, and the 7 sits at index 2, so these two checks show that
    // the places with defaults are filled when they are sent.
    EXPECT_EQ(seventeen->row_version, 3);
    EXPECT_EQ(seventeen->supplier_id, 7);
    // An element of the wrong kind is reported at its place.
    EXPECT_EQ(message_of(R"([0,"BC",null])"), "invalid type: null, expected i64");
}

TEST(PurchaseOrderRowDtoWriter, writesTheSeventeenKeysInFieldOrder) {
    auto o = read_json("{" + std::string(kAllMembers) + "}");
    ASSERT_TRUE(o.ok());
    // An empty list keeps escaped quotes out of the expected text below.
    o->items_json = "[]";
    // Writing follows the field order, unlike reading an object, which goes by the byte order of
    // the keys. A changed order would alter the text the callers receive.
    EXPECT_EQ(json::write(encode::to_value(*o)),
              R"({"id":4,"numero":"BC-2025-004","supplierId":7,"supplier":"Zud","phone":"0550",)"
              R"("address":"Oran","nif":"N1","rc":"R1","ai":"A1","nis":"S1","date":"2025-03-04",)"
              R"("expectedDate":"2025-03-10","total":1500.5,"status":"envoye","itemsJson":"[]",)"
              R"("notes":"n","rowVersion":3})");
}

TEST(PurchaseOrderStatusWords, fourWordsTrimmedAndExact) {
    struct Case {
        const char* text;
        std::optional<PurchaseOrderStatus> status;
    };
    // Trimming covers the no-break space and the ideographic space as well as the plain one. Case
    // is not folded, so "Envoye" and "RECU" give no status.
    const Case cases[] = {
        {"brouillon", PurchaseOrderStatus::Draft},
        {" envoye\u00a0", PurchaseOrderStatus::Sent},
        {"recu", PurchaseOrderStatus::Received},
        {"\u3000annulee", PurchaseOrderStatus::Cancelled},
        {"Envoye", std::nullopt},
        {"RECU", std::nullopt},
        {"", std::nullopt},
        {"valide", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(purchase_order_status_of(c.text), c.status) << c.text;
    // Walks the reader's own word table and turns each status back into text, so the two
    // directions can't drift apart when a word is added or renamed.
    for (const auto& [word, status] : decode::Words<PurchaseOrderStatus>::all) {
        EXPECT_EQ(purchase_order_status_text(status), word);
    }
}

class PurchaseOrderRowsTest : public tolvane::testing::WorkspaceTest {};

TEST_F(PurchaseOrderRowsTest, readsDefaultsOfNullColumnsAndRefusesWrongClasses) {
    // An old workspace's table, whose later columns may hold NULL.
    workspace_.exec(
        "DROP TABLE purchase_orders; CREATE TABLE purchase_orders (id INTEGER PRIMARY KEY, "
        "numero TEXT, supplier TEXT, date TEXT, total REAL, status TEXT, supplier_id INTEGER, "
        "phone TEXT, address TEXT, nif TEXT, rc TEXT, ai TEXT, nis TEXT, expected_date TEXT, "
        "items_json TEXT, notes TEXT, deleted_at TEXT, row_version INTEGER)");
    // Six columns are named, so the other twelve, among them deleted_at, items_json and
    // row_version, hold NULL.
    workspace_.exec(
        "INSERT INTO purchase_orders (id, numero, supplier, date, total, status) "
        "VALUES (5, 'BC-2024-001', 'Zud', '2024-01-02', 12, 'recu')");
    // Loading succeeds, which shows that a NULL deleted_at counts as not deleted.
    auto row = purchase_order_load_by_id(workspace_.db(), 5);
    ASSERT_TRUE(row.ok()) << row.error().message;
    EXPECT_EQ(row->supplier_id, 0);
    EXPECT_EQ(row->expected_date, "");
    // NULL items become an empty JSON list, while the other NULL texts become empty text.
    EXPECT_EQ(row->items_json, "[]");
    EXPECT_EQ(row->row_version, 0);
    EXPECT_EQ(row->total, 12.0);
    // The whole total is written as 12.0, so it stays a floating point number in the JSON.
    EXPECT_EQ(json::write(encode::to_value(*row)),
              R"({"id":5,"numero":"BC-2024-001","supplierId":0,"supplier":"Zud","phone":"",)"
              R"("address":"","nif":"","rc":"","ai":"","nis":"","date":"2024-01-02",)"
              R"("expectedDate":"","total":12.0,"status":"recu","itemsJson":"[]","notes":"",)"
              R"("rowVersion":0})");

    // An id with no row gives the same message as a deleted order does below.
    EXPECT_EQ(purchase_order_load_by_id(workspace_.db(), 6).error().message,
              "Query returned no rows");
    // The mark need not be a timestamp: 'x' is enough to hide the row.
    workspace_.exec("UPDATE purchase_orders SET deleted_at = 'x' WHERE id = 5");
    EXPECT_EQ(purchase_order_load_by_id(workspace_.db(), 5).error().message,
              "Query returned no rows");
    // Empty text makes the order live again, so the load reaches the numero column. SQLite keeps a
    // blob as a blob even in a TEXT column, and the row reader refuses it instead of converting
    // it.
    workspace_.exec("UPDATE purchase_orders SET deleted_at = '', numero = x'37' WHERE id = 5");
    EXPECT_EQ(purchase_order_load_by_id(workspace_.db(), 5).error().message,
              "Invalid column type Blob at index: 1, name: numero");
}

}  // namespace
}  // namespace tolvane::workspace
