// The goods records: the stock item read from an argument (object and
// array forms, the refused kinds, repeated keys, the exact messages),
// written into replies, and read from rows of both select lists; the list
// filters read the same way.

#include "workspace/goods/goods_records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/encode.h"
#include "common/json.h"
#include "db/rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Checks each way a goods record enters or leaves the program: read from JSON as an object or an
// array, written into replies, and read from database rows. JSON cases go from text through this
// parser to the record reader, and their outcome is reduced to "ok" or the exact message. Row
// cases select literal values instead of stored ones, so a single column can be given a value of
// the wrong kind. The last tests fix the SQL texts generated from the record's description and run
// the joined select on real tables.
json::Value parsed(std::string_view text) {
    auto v = json::parse(text);
    if (!v) throw std::runtime_error("test JSON: " + v.error().message);
    return std::move(v).value();
}

// The reader's result as one text: "ok" or "err <message>".
std::string read_outcome(std::string_view text) {
    // Only whether the reading worked is kept; tests that need the fields call the reader
    // themselves.
    auto item = goods_item_from_value(parsed(text));
    return item ? "ok" : "err " + item.error().message;
}

// The ten required keys, each written `"key":value`, joined into an object
// with `extra` members first.
std::string good_object(std::string_view extra = "", std::string_view drop = "") {
    // These come after the extra members, and the last of a repeated key wins, so an extra value
    // for a required key takes effect only if that key is also dropped. To test an id given as
    // text, pass it as extra and drop "id"; without the drop the 0 here would be read.
    const std::vector<std::pair<std::string, std::string>> required{
        {"id", "0"},
        {"productName", "\"Galaxy A52\""},
        {"brand", "\"Samsung\""},
        {"model", "\"A52\""},
        {"category", "\"هاتف\""},
        {"quantity", "5"},
        {"buyPrice", "1500"},
        {"sellPrice", "1800.5"},
        {"status", "\"متوفر\""},
        {"date", "\"2025-03-01\""},
    };
    std::string out = "{";
    out += extra;
    for (const auto& [key, value] : required) {
        if (key == drop) continue;
        // Extra text brings its own closing comma, so no second one is added after it, nor right
        // after the opening brace. Either would make the JSON unparsable and the helper throw
        // before the reader ran.
        if (out.back() != '{' && out.back() != ',') out += ",";
        out += "\"" + key + "\":" + value;
    }
    return out + "}";
}

TEST(GoodsItemReading, requiredKeysAloneGiveTheDefaults) {
    auto item = goods_item_from_value(parsed(good_object()));
    ASSERT_TRUE(item) << item.error().message;
    EXPECT_EQ(item->product_name, "Galaxy A52");
    EXPECT_EQ(item->quantity, 5);
    EXPECT_EQ(item->buy_price, 1500.0);
    EXPECT_EQ(item->sell_price, 1800.5);
    // These ten texts may be absent and are then empty. Giving null for one of them is another
    // matter and is refused, as the cases further down show.
    for (const std::string* text :
         {&item->barcode, &item->imei, &item->color, &item->ram, &item->storage, &item->cpu,
          &item->gpu, &item->battery_health, &item->supplier_name, &item->supplier_receipt_pdf}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_EQ(item->supplier_id, 0);
    EXPECT_EQ(item->row_version, 0);
    EXPECT_FALSE(item->expected_quantity.has_value());
}

TEST(GoodsItemReading, keepsTextsAndNumbersExactlyAsReceived) {
    auto item = goods_item_from_value(parsed(good_object(
        R"("productName":"  ","quantity":-4,"buyPrice":-100,"category":" هواتف ",)"
        R"("battery_health":"90%","batteryHealth":"88%","expectedQuantity":7,"rowVersion":3,)")));
    // Later members of a repeated key win: the required list repeats
    // productName, quantity, buyPrice and category after these.
    ASSERT_TRUE(item) << item.error().message;
    // The snake-case spelling sent just before is an unknown key and is skipped; it does not
    // compete with the wire key.
    EXPECT_EQ(item->battery_health, "88%");
    EXPECT_EQ(item->expected_quantity, 7);
    EXPECT_EQ(item->row_version, 3);

    // Written out in full because good_object would override these values with its own. Blank
    // names, negative numbers, category aliases and text that is no date pass the reader
    // unchanged; trimming and aliases are applied after reading, so the reader must not start
    // doing either.
    auto kept = goods_item_from_value(parsed(
        R"({"id":-1,"productName":"  ","brand":"","model":"","category":" هواتف ","quantity":-4,)"
        R"("buyPrice":-100,"sellPrice":0,"status":"whatever","date":"not a date"})"));
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(kept->id, -1);
    EXPECT_EQ(kept->product_name, "  ");
    EXPECT_EQ(kept->category, " هواتف ");
    EXPECT_EQ(kept->quantity, -4);
    EXPECT_EQ(kept->buy_price, -100.0);
    EXPECT_EQ(kept->status, "whatever");
}

TEST(GoodsItemReading, refusesWithTheReadersMessages) {
    struct Case {
        std::string text;
        std::string outcome;
    };
    // Integers must be written as integers: 3.0 and 1e3 are refused though their values are whole.
    // 9223372036854775808 is one above the 64-bit maximum and gets "invalid value" rather than
    // "invalid type". Null is accepted for expectedQuantity alone among the fields tried, and
    // unknown keys such as "Brand" are ignored whatever they hold. With several required fields
    // absent, the first in field order is named: the fourth case lacks both productName and date
    // and reports productName. Where quantity is inserted twice, the last value, 1.5, is the one
    // refused.
    const Case cases[] = {
        {good_object("", "status"), "err missing field `status`"},
        {good_object("", "date"), "err missing field `date`"},
        {R"({"brand":"b","model":"m"})", "err missing field `id`"},
        {R"({"id":1,"brand":"b","model":"m","category":"c","quantity":1,"buyPrice":1,)"
         R"("sellPrice":1,"status":"s"})",
         "err missing field `productName`"},
        {good_object(R"("quantity":3.0,)", "quantity"),
         "err invalid type: floating point `3.0`, expected i64"},
        {good_object(R"("quantity":1e3,)", "quantity"),
         "err invalid type: floating point `1000.0`, expected i64"},
        {good_object(R"("id":9223372036854775808,)", "id"),
         "err invalid value: integer `9223372036854775808`, expected i64"},
        {good_object(R"("id":"12",)", "id"), "err invalid type: string \"12\", expected i64"},
        {good_object(R"("sellPrice":"1500",)", "sellPrice"),
         "err invalid type: string \"1500\", expected f64"},
        {good_object(R"("buyPrice":null,)", "buyPrice"), "err invalid type: null, expected f64"},
        {good_object(R"("supplierId":null,)"), "err invalid type: null, expected i64"},
        {good_object(R"("barcode":null,)"), "err invalid type: null, expected a string"},
        {good_object(R"("imei":12,)"), "err invalid type: integer `12`, expected a string"},
        {good_object(R"("color":true,)"), "err invalid type: boolean `true`, expected a string"},
        {good_object(R"("gpu":[],)"), "err invalid type: sequence, expected a string"},
        {good_object(R"("cpu":{},)"), "err invalid type: map, expected a string"},
        {good_object(R"("expectedQuantity":"4",)"), "err invalid type: string \"4\", expected i64"},
        {good_object(R"("expectedQuantity":null,)"), "ok"},
        {good_object(R"("product_name":5,"Brand":null,"zzz":[1,2],)"), "ok"},
        // Of two wrongly typed values the first key in byte order is
        // reported, wherever it was written; a wrong type before a missing
        // key.
        {good_object(R"("ram":1,"imei":2,)"), "err invalid type: integer `2`, expected a string"},
        {R"({"status":1,"batteryHealth":2})", "err invalid type: integer `2`, expected a string"},
        {R"({"status":1})", "err invalid type: integer `1`, expected a string"},
        // A repeated key: its last value is the one read.
        {good_object(R"("quantity":"x",)"), "ok"},
        {good_object("", "quantity").insert(1, R"("quantity":4,"quantity":1.5,)"),
         "err invalid type: floating point `1.5`, expected i64"},
        {"5", "err invalid type: integer `5`, expected struct GoodsItemDto"},
        {"\"good\"", "err invalid type: string \"good\", expected struct GoodsItemDto"},
        {"null", "err invalid type: null, expected struct GoodsItemDto"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_outcome(c.text), c.outcome) << c.text;
    }
}

TEST(GoodsItemReading, arrayFormReadsByPositionAndCountsToTheRequiredFields) {
    // The values stand in field order: position 10 is the status, 17 the date, 21 the expected
    // quantity and 22 the row version. The 24th has no field and is there to make the array one
    // too long.
    const std::vector<std::string> elements{
        "7",     "\"Galaxy\"", "\"Samsung\"", "\"A52\"",  "\"هاتف\"",  "4",
        "1500",  "1800",       "\"123\"",     "\"IMEI\"", "\"متوفر\"", "\"noir\"",
        "\"8\"", "\"128\"",    "\"cpu\"",     "\"gpu\"",  "\"90\"",    "\"2025-03-01\"",
        "3",     "\"Sup\"",    "\"r.pdf\"",   "5",        "9",         "0"};
    // Gives a JSON array of the first n elements. n may be at most 24, the size of the list, since
    // the index is not checked.
    const auto array_of = [&](std::size_t n) {
        std::string out = "[";
        for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + elements[i];
        return out + "]";
    };
    struct Case {
        std::size_t length;
        std::string outcome;
    };
    // The length in a message is the position of the first required field that is absent, not
    // always the array's own length. With 8 elements, barcode and imei fall back to their defaults
    // and the status at position 10 is missing, so it says 10. With 11 or 12, the optional fields
    // up to 16 are passed over and the date at 17 is missing. From 18 on the required fields are
    // there. The 24th element is refused with another wording, as nothing is left to read it into.
    const Case cases[] = {
        {0, "err invalid length 0, expected struct GoodsItemDto with 23 elements"},
        {7, "err invalid length 7, expected struct GoodsItemDto with 23 elements"},
        {8, "err invalid length 10, expected struct GoodsItemDto with 23 elements"},
        {10, "err invalid length 10, expected struct GoodsItemDto with 23 elements"},
        {11, "err invalid length 17, expected struct GoodsItemDto with 23 elements"},
        {12, "err invalid length 17, expected struct GoodsItemDto with 23 elements"},
        {17, "err invalid length 17, expected struct GoodsItemDto with 23 elements"},
        {18, "ok"},
        {21, "ok"},
        {23, "ok"},
        {24, "err invalid length 24, expected fewer elements in array"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_outcome(array_of(c.length)), c.outcome) << c.length;
    }

    // The shortest array that works ends with the date; what follows it takes the same defaults as
    // keys absent from an object.
    auto first18 = goods_item_from_value(parsed(array_of(18)));
    ASSERT_TRUE(first18);
    EXPECT_EQ(first18->id, 7);
    EXPECT_EQ(first18->date, "2025-03-01");
    EXPECT_EQ(first18->supplier_id, 0);
    EXPECT_FALSE(first18->expected_quantity.has_value());

    // The full array does carry the expected quantity, so its place before the row version has to
    // be kept even though replies never write it.
    auto full = goods_item_from_value(parsed(array_of(23)));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->supplier_id, 3);
    EXPECT_EQ(full->supplier_name, "Sup");
    EXPECT_EQ(full->supplier_receipt_pdf, "r.pdf");
    EXPECT_EQ(full->expected_quantity, 5);
    EXPECT_EQ(full->row_version, 9);

    // One element is also too short, but elements are read as they come, so the wrong type at
    // position 0 is reported before the length is.
    EXPECT_EQ(read_outcome(R"(["7"])"), "err invalid type: string \"7\", expected i64");
}

TEST(GoodsItemWriting, writesTwentyTwoKeysInOrderAndNeverTheExpectedQuantity) {
    GoodsItemDto item;
    item.id = 12;
    item.buy_price = 1500;
    item.sell_price = 1499.5;
    // Set on purpose, so that its absence from the text below shows that the writer leaves it out
    // and not that it was empty.
    item.expected_quantity = 4;
    // Prices keep a decimal part even when whole (1500 becomes 1500.0), while integers have none.
    // Readers of the reply see this text, so key order and number form are both fixed here.
    EXPECT_EQ(json::write(encode::to_value(item)),
              R"({"id":12,"productName":"","brand":"","model":"","category":"","quantity":0,)"
              R"("buyPrice":1500.0,"sellPrice":1499.5,"barcode":"","imei":"","status":"",)"
              R"("color":"","ram":"","storage":"","cpu":"","gpu":"","batteryHealth":"","date":"",)"
              R"("supplierId":0,"supplierName":"","supplierReceiptPdf":"","rowVersion":0})");

    // JSON has no way to write NaN, so the writer must turn it into null. The key stays in place,
    // keeping the object at 22 members.
    item.sell_price = std::numeric_limits<double>::quiet_NaN();
    const json::Value written = encode::to_value(item);
    ASSERT_TRUE(written.is_object());
    EXPECT_EQ(written.as_object().size(), 22u);
    EXPECT_TRUE(written.find_last("sellPrice")->is_null());
}

TEST(GoodsStatsWriting, writesEightKeysIntegersAsIntegers) {
    // Filled by position in the order the fields are declared, so rearranging the struct would put
    // values under other keys without a compile error. The four figures before the trends mix
    // integers and one double, the stock value, which alone of them is written with a decimal
    // point.
    GoodsStats stats{3, 7, 100, 1, 25, 100, 0, -50};
    EXPECT_EQ(json::write(encode::to_value(stats)),
              R"({"totalProducts":3,"totalQuantity":7,"stockValueBuy":100.0,"lowOrOut":1,)"
              R"("totalTrendPct":25.0,"qtyTrendPct":100.0,"valueTrendPct":0.0,)"
              R"("riskTrendPct":-50.0})");
}

TEST(GoodsListFiltersReading, takesEveryFieldOptionalAndPriceBoundsAsTexts) {
    struct Case {
        std::string text;
        std::string outcome;
    };
    // No field is required, so both the empty object and the empty array are accepted. Positions
    // run from the search to supplierId as the ninth; a tenth element is refused. Price bounds
    // must be texts, since the list accepts a comma as decimal point and tolerates text that is no
    // number. With status null and brand 3 both wrong, brand is reported because it comes first in
    // byte order. Keys are case-sensitive, so "Search":5 is an unknown key and its wrong type does
    // not matter.
    const Case cases[] = {
        {"{}", "ok"},
        {"[]", "ok"},
        {R"({"minBuyPrice":1500})", "err invalid type: integer `1500`, expected a string"},
        {R"({"supplierId":1.5})", "err invalid type: floating point `1.5`, expected i64"},
        {R"({"supplierId":"2"})", "err invalid type: string \"2\", expected i64"},
        {R"({"supplierId":null})", "err invalid type: null, expected i64"},
        {R"({"supplierId":9223372036854775808})",
         "err invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"status":null,"brand":3})", "err invalid type: integer `3`, expected a string"},
        {R"({"Search":5,"other":null})", "ok"},
        {R"(["a","b","c","d","e","f","g","h",1])", "ok"},
        {R"(["a","b","c","d","e","f","g","h",1,2])",
         "err invalid length 10, expected fewer elements in array"},
        {"true", "err invalid type: boolean `true`, expected struct GoodsListFiltersDto"},
    };
    for (const Case& c : cases) {
        auto filters = goods_list_filters_from_value(parsed(c.text));
        EXPECT_EQ(filters ? "ok" : "err " + filters.error().message, c.outcome) << c.text;
    }
    // A short array fills the fields from the front and leaves the others at their defaults.
    auto partial = goods_list_filters_from_value(parsed(R"(["sam","هاتف"])"));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->search, "sam");
    EXPECT_EQ(partial->category, "هاتف");
    EXPECT_EQ(partial->status, "");
    EXPECT_EQ(partial->supplier_id, 0);
}

// ---- rows ----

class GoodsRowReading : public tolvane::testing::WorkspaceTest {
  protected:
    // The reader over one row of `select`.
    template <class Reader>
    std::string read_one(std::string_view select, Reader reader, GoodsItemDto* out = nullptr) {
        // Each way to fail has its own wording: a statement that does not prepare, a row that
        // cannot be read, and a row count other than one. A broken test query can therefore not
        // pass for an expected reader error.
        auto stmt = workspace_.db().prepare(select);
        if (!stmt) return "prepare: " + stmt.error().message;
        auto rows = db::query_collect<GoodsItemDto>(*stmt, {}, reader);
        if (!rows) return "err " + rows.error().message;
        if (rows->size() != 1) return std::to_string(rows->size()) + " rows";
        // Written only on success, so after a failure the caller's record still holds what it had
        // before.
        if (out != nullptr) *out = rows->front();
        return "ok";
    }
};

// The single-good columns with one of them replaced.
std::string single_row(std::string_view replace_column = "", std::string_view with = "") {
    // Values are SQL text, so a string needs its own quotes inside. A select of bare literals
    // without a table gives exactly one row and lets each value keep its kind, where a typed table
    // column might convert it on storing. The order is that of the real select list, because the
    // messages name columns by index.
    const std::vector<std::pair<std::string, std::string>> columns{
        {"id", "4"},
        {"product_name", "'Écran'"},
        {"brand", "'Apple'"},
        {"model", "'13'"},
        {"category", "' هواتف '"},
        {"quantity", "2"},
        {"buy_price", "1500"},
        {"sell_price", "1800.5"},
        {"barcode", "'123'"},
        {"imei", "NULL"},
        {"status", "'كمية منخفضة'"},
        {"color", "'noir'"},
        {"ram", "NULL"},
        {"storage", "''"},
        {"cpu", "''"},
        {"gpu", "''"},
        {"battery_health", "NULL"},
        {"date", "'2025-03-01'"},
        {"supplier_id", "'x'"},
        {"supplier_receipt_pdf", "NULL"},
        {"row_version", "6"},
    };
    std::string out = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& [name, value] = columns[i];
        // The alias gives each literal the column's name, which both the error messages and the
        // search for row_version depend on.
        out +=
            (i ? ", " : "") + (name == replace_column ? std::string(with) : value) + " AS " + name;
    }
    return out;
}

TEST_F(GoodsRowReading, readsEachColumnByItsRule) {
    GoodsItemDto item;
    // The integer 1500 in buy_price is accepted and widened to a double; the next test shows that
    // NULL and text there are not.
    ASSERT_EQ(read_one(single_row(), &db::read_row<GoodsItemDto>, &item), "ok");
    EXPECT_EQ(item.id, 4);
    EXPECT_EQ(item.category, "هاتف");  // the alias map, on read
    EXPECT_EQ(item.buy_price, 1500.0);
    EXPECT_EQ(item.imei, "");
    EXPECT_EQ(item.ram, "");
    EXPECT_EQ(item.battery_health, "");
    EXPECT_EQ(item.supplier_id, 0);  // a text there reads as 0
    EXPECT_EQ(item.supplier_receipt_pdf, "");
    EXPECT_EQ(item.supplier_name, "");
    EXPECT_EQ(item.row_version, 6);
    EXPECT_FALSE(item.expected_quantity.has_value());
}

TEST_F(GoodsRowReading, failsOnAValueOfTheWrongKind) {
    struct Case {
        std::string_view column;
        std::string_view value;
        std::string outcome;
    };
    // Indexes in the messages count from 0 in the order of single_row. A Real is refused for the
    // quantity even when it is whole, and a number is refused for the barcode although it could be
    // shown as text. The date case builds the bytes 61 FF 62 as text: the first is a valid letter,
    // FF can never occur in UTF-8, so the failure is placed at index 1.
    const Case cases[] = {
        {"id", "NULL", "err Invalid column type Null at index: 0, name: id"},
        {"quantity", "2.0", "err Invalid column type Real at index: 5, name: quantity"},
        {"buy_price", "NULL", "err Invalid column type Null at index: 6, name: buy_price"},
        {"sell_price", "'1800'", "err Invalid column type Text at index: 7, name: sell_price"},
        {"status", "NULL", "err Invalid column type Null at index: 10, name: status"},
        {"product_name", "X'00'", "err Invalid column type Blob at index: 1, name: product_name"},
        {"barcode", "123", "err Invalid column type Integer at index: 8, name: barcode"},
        {"date", "CAST(X'61FF62' AS TEXT)",
         "err Conversion error from type Text at index: 17, invalid utf-8 sequence of 1 bytes "
         "from index 1"},
        // Besides: NULL or a non-integer in supplier_id and row_version
        // read as 0.
        {"supplier_id", "NULL", "ok"},
        {"row_version", "'7'", "ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_one(single_row(c.column, c.value), &db::read_row<GoodsItemDto>), c.outcome)
            << c.column << " = " << c.value;
    }
}

TEST_F(GoodsRowReading, findsTheRowVersionByNameWherever) {
    GoodsItemDto item;
    // Without a row_version column the version is 0.
    std::string without = single_row();
    // Cuts the statement at its last column, so this works only while row_version stays at the end
    // of single_row with the value 6; otherwise find gives npos and resize throws.
    without.resize(without.find(", 6 AS row_version"));
    ASSERT_EQ(read_one(without, &db::read_row<GoodsItemDto>, &item), "ok");
    EXPECT_EQ(item.row_version, 0);
    ASSERT_EQ(read_one(single_row("row_version", "NULL"), &db::read_row<GoodsItemDto>, &item),
              "ok");
    EXPECT_EQ(item.row_version, 0);
    // Two more columns follow the real one: a longer name that only begins the same way, and a
    // repeat in other capitals. Neither 9 nor 11 may replace the 6 read from the first match.
    ASSERT_EQ(read_one(single_row() + ", 9 AS ROW_Version_x, 11 AS Row_Version",
                       &db::read_row<GoodsItemDto>, &item),
              "ok");
    EXPECT_EQ(item.row_version, 6);  // the first column of that name
}

TEST(GoodsRowDescription, givesTheSelectListsAndTheWrites) {
    // The list toolkit takes the joined select as fixed texts; they are the
    // joined description's.
    const std::string joined = "SELECT " + db::select_list<GoodsItemDto, GoodsListColumns>() +
                               " FROM goods g LEFT JOIN suppliers s ON s.id = g.supplier_id AND "
                               "COALESCE(s.deleted_at, '') = ''";
    EXPECT_EQ("SELECT " + std::string(kGoodsListSelect) + " FROM " + std::string(kGoodsListFrom),
              joined);
    // The receipt and the version are wrapped so that NULL reads as '' and 0. They are given their
    // own names again because an expression would otherwise lose the column name, and row_version
    // is looked up by name.
    EXPECT_EQ(db::select_list<GoodsItemDto>(),
              "id, product_name, brand, model, category, quantity, buy_price, sell_price, "
              "barcode, imei, status, color, ram, storage, cpu, gpu, battery_health, date, "
              "supplier_id, COALESCE(supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
              "COALESCE(row_version, 0) AS row_version");
    // The stock and its status word are written on insert only; the
    // receipt, the version and the supplier's name never.
    EXPECT_EQ(db::insert_sql<GoodsItemDto>(),
              "INSERT INTO goods (product_name, brand, model, category, quantity, buy_price, "
              "sell_price, barcode, imei, status, color, ram, storage, cpu, gpu, battery_health, "
              "date, supplier_id) VALUES (:product_name, :brand, :model, :category, :quantity, "
              ":buy_price, :sell_price, :barcode, :imei, :status, :color, :ram, :storage, :cpu, "
              ":gpu, :battery_health, :date, :supplier_id)");
    // The id is in neither statement: an insert leaves it to the database, and an update names the
    // row outside this list. Adding quantity here would let an ordinary edit overwrite the stock.
    EXPECT_EQ(db::update_assignments<GoodsItemDto>(),
              "product_name = :product_name, brand = :brand, model = :model, "
              "category = :category, buy_price = :buy_price, sell_price = :sell_price, "
              "barcode = :barcode, imei = :imei, color = :color, ram = :ram, "
              "storage = :storage, cpu = :cpu, gpu = :gpu, battery_health = :battery_health, "
              "date = :date, supplier_id = :supplier_id");
}

TEST_F(GoodsRowReading, joinedListCarriesTheLiveSuppliersName) {
    // One good for each situation of its supplier: 1 is live, 2 is deleted, and 9 does not exist.
    // Ids are given explicitly so that the rows can be told apart by position after sorting.
    workspace_.exec(
        "INSERT INTO suppliers (id, name) VALUES (1, 'Sonelgaz Mobile'), (2, 'Ancien');"
        "UPDATE suppliers SET deleted_at = '2025-01-01' WHERE id = 2;"
        "INSERT INTO goods (id, product_name, brand, model, category, quantity, status, date, "
        "supplier_id) VALUES (1, 'A', 'b', 'm', 'لاب توب', 1, 'x', '2025-01-01', 1), "
        "(2, 'B', 'b', 'm', 'c', 1, 'x', '2025-01-01', 2), "
        "(3, 'C', 'b', 'm', 'c', 1, 'x', '2025-01-01', 9)");
    // Sorting by id makes the row positions below certain; SQL promises no order without it.
    auto stmt = workspace_.db().prepare("SELECT " + std::string(kGoodsListSelect) + " FROM " +
                                        std::string(kGoodsListFrom) + " ORDER BY g.id");
    ASSERT_TRUE(stmt);
    // The joined select has a reader of its own, which also fills the supplier's name; the plain
    // row reader used above leaves that empty.
    auto rows = db::query_collect<GoodsItemDto>(*stmt, {}, &goods_item_from_list_row);
    ASSERT_TRUE(rows) << rows.error().message;
    // Must be fatal, since the lines below index three rows without checking.
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].supplier_name, "Sonelgaz Mobile");
    // The alias map is applied when reading from the joined select too, not just for the single
    // good: the spelling with a space comes back as the one-word form.
    EXPECT_EQ((*rows)[0].category, "لابتوب");
    // The good itself stays listed because the test for a deleted supplier is part of the join
    // condition. Moved to a WHERE clause, it would remove good 2 from the list instead of only
    // blanking the name. The supplier id is still given for goods 2 and 3, so the link is not lost
    // on a read.
    EXPECT_EQ((*rows)[1].supplier_name, "");
    EXPECT_EQ((*rows)[1].supplier_id, 2);
    EXPECT_EQ((*rows)[2].supplier_name, "");
    EXPECT_EQ((*rows)[2].supplier_id, 9);
}

}  // namespace
}  // namespace tolvane::workspace
