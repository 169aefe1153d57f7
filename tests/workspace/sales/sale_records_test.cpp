// The sale line record and the list filters: what their readers accept
// and refuse, the keys the writer writes in order, and the row reader on
// stored rows of a real workspace.

#include "workspace/sales/sale_records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"
#include "db/rows.h"
#include "sale_test_support.h"

namespace tolvane::workspace {
namespace {

// Checks the JSON and database forms of the sale line and the JSON form of the list filters. The
// JSON reader tests parse a text, decode it and compare the record or the exact error message; a
// parse error is passed on as the decode result's error, so a case needs one check for both steps.
// The writer test compares full JSON strings, which fixes key order and number format as well as
// values. The stored-row tests insert a row with raw SQL and read it back through the record's own
// column list.
template <class T>
decode::Decoded<T> read_from(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) return std::move(parsed).error();
    return decode::read_record<T>(*parsed);
}

TEST(SaleRowDtoReader, accepts) {
    // Fields not set here keep the struct's defaults, so the comparison also proves what the
    // reader fills in for absent keys.
    SaleRowDto six;
    six.item = "منتج متعدد";
    six.quantity = 1;
    six.unit_price = 30000;
    six.total = 30000;
    six.date = "2026-01-29";
    SaleRowDto sourced = six;
    sourced.source_kind = "good";
    sourced.source_id = 4;
    sourced.is_credit = true;
    struct Case {
        std::string_view json;
        SaleRowDto expected;
    };
    // An object and an array in key order give the same record. What follows the date may be
    // absent, an unknown key such as discount is skipped, and a null source equals no source.
    // Amounts may be written 30000 or 30000.0. The last array stops at its eleventh element,
    // isCredit, and the remaining four fields keep their defaults.
    const Case cases[] = {
        {R"({"id":0,"item":"منتج متعدد","quantity":1,"unitPrice":30000,"total":30000,"date":"2026-01-29"})",
         six},
        {R"([0,"منتج متعدد",1,30000,30000,"2026-01-29"])", six},
        {R"({"id":0,"item":"منتج متعدد","quantity":1,"unitPrice":30000,"total":30000,"date":"2026-01-29","discount":{"x":[1]},"sourceKind":null,"sourceId":null})",
         six},
        {R"([0,"منتج متعدد",1,30000.0,30000,"2026-01-29","good",4,"","",true])", sourced},
    };
    for (const Case& c : cases) {
        auto read = read_from<SaleRowDto>(c.json);
        ASSERT_TRUE(read.ok()) << c.json << ": " << read.error().message;
        EXPECT_EQ(*read, c.expected) << c.json;
    }
}

TEST(SaleRowDtoReader, refuses) {
    // The six required fields without their braces, so that a case can append one bad optional
    // field and close the object itself.
    const std::string six = R"("id":0,"item":"i","quantity":1,"unitPrice":1,"total":1,"date":"d")";
    struct Case {
        std::string json;
        std::string_view message;
    };
    // When several fields are missing, the first in key order is named: the second case lacks id
    // and date and reports id. Quantity takes neither a fraction nor a quoted number. Null, which
    // is fine for the source fields, is refused for customerName and posDebtAmount. An array of 5
    // lacks the required date and one of 16 is an element too long; the two messages differ.
    const Case cases[] = {
        {R"({"id":0,"item":"i","quantity":1,"total":1,"date":"d"})", "missing field `unitPrice`"},
        {R"({"item":"i","quantity":1,"unitPrice":1,"total":1})", "missing field `id`"},
        {R"({"id":0,"item":"i","quantity":1.5,"unitPrice":1,"total":1,"date":"d"})",
         "invalid type: floating point `1.5`, expected i64"},
        {R"({"id":0,"item":"i","quantity":"1","unitPrice":1,"total":1,"date":"d"})",
         "invalid type: string \"1\", expected i64"},
        {"{" + six + R"(,"isCredit":1})", "invalid type: integer `1`, expected a boolean"},
        {"{" + six + R"(,"customerName":null})", "invalid type: null, expected a string"},
        {"{" + six + R"(,"posDebtAmount":null})", "invalid type: null, expected f64"},
        {R"([0,"i",1,1,1])", "invalid length 5, expected struct SaleRowDto with 15 elements"},
        {R"([0,"i",1,1,1,"d",null,null,"","",false,false,0,0,"",0])",
         "invalid length 16, expected fewer elements in array"},
        {R"("sale")", "invalid type: string \"sale\", expected struct SaleRowDto"},
        {"null", "invalid type: null, expected struct SaleRowDto"},
    };
    for (const Case& c : cases) {
        auto read = read_from<SaleRowDto>(c.json);
        ASSERT_FALSE(read.ok()) << c.json;
        EXPECT_EQ(read.error().message, c.message) << c.json;
    }
}

TEST(SaleRowDtoWriter, writesAllFifteenKeysInOrder) {
    SaleRowDto line;
    line.id = 7;
    line.item = "Câble";
    line.quantity = 2;
    line.unit_price = 1500;
    line.total = 3000;
    line.date = "2024-06-12";
    // An absent source is written as null and defaults are written out, so the key list does not
    // depend on the values. Amounts are floating point and keep .0 on whole numbers, while
    // quantity stays a plain 2.
    EXPECT_EQ(
        json::write(encode::to_value(line)),
        R"({"id":7,"item":"Câble","quantity":2,"unitPrice":1500.0,"total":3000.0,"date":"2024-06-12",)"
        R"("sourceKind":null,"sourceId":null,"customerName":"","customerPhone":"","isCredit":false,)"
        R"("finalizePosDebt":false,"posDebtAmount":0.0,"posDebtPaidAmount":0.0,"posDebtDescription":""})");
    line.source_kind = "part";
    line.source_id = 3;
    line.is_credit = true;
    EXPECT_EQ(
        json::write(encode::to_value(line)),
        R"({"id":7,"item":"Câble","quantity":2,"unitPrice":1500.0,"total":3000.0,"date":"2024-06-12",)"
        R"("sourceKind":"part","sourceId":3,"customerName":"","customerPhone":"","isCredit":true,)"
        R"("finalizePosDebt":false,"posDebtAmount":0.0,"posDebtPaidAmount":0.0,"posDebtDescription":""})");
}

TEST(SalesRegisterListFiltersReader, acceptsTextsAndRefusesOtherKinds) {
    auto empty = read_from<SalesRegisterListFiltersDto>("{}");
    ASSERT_TRUE(empty.ok());
    // The joined text is empty only if each of the four texts is, so one comparison covers them
    // all.
    EXPECT_EQ(empty->search + empty->date_from + empty->date_to + empty->min_total, "");
    // The array follows the order search, date_from, date_to, min_total; reading the last two by
    // name would show elements that had shifted.
    auto typed = read_from<SalesRegisterListFiltersDto>(R"(["a","2024-05-01","2024-05-31","100"])");
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(typed->min_total, "100");
    EXPECT_EQ(typed->date_to, "2024-05-31");
    struct Case {
        std::string_view json;
        std::string_view message;
    };
    // The minimum total is text in this record, so the number 100 is refused although the text
    // "100" was accepted above.
    const Case cases[] = {
        {R"({"minTotal":100})", "invalid type: integer `100`, expected a string"},
        {R"({"search":null})", "invalid type: null, expected a string"},
        {R"(["","","","",""])", "invalid length 5, expected fewer elements in array"},
        {"true", "invalid type: boolean `true`, expected struct SalesRegisterListFiltersDto"},
    };
    for (const Case& c : cases) {
        auto read = read_from<SalesRegisterListFiltersDto>(c.json);
        ASSERT_FALSE(read.ok()) << c.json;
        EXPECT_EQ(read.error().message, c.message) << c.json;
    }
}

class SaleRowsTest : public sale_testing::SalesTest {
  protected:
    // The values must follow the ten columns of the statement. The row with the highest id is
    // read, so a loop can call this again without clearing earlier rows. The outer result reports
    // a failed read, the inner optional a missing row.
    db::DbResult<std::optional<SaleRowDto>> read_stored(std::string_view values) {
        workspace_.exec(
            "INSERT INTO sales_register (item, quantity, unit_price, total, date, source_kind, "
            "source_id, customer_name, customer_phone, is_credit) VALUES (" +
            std::string(values) + ")");
        return db::query_one<SaleRowDto>(workspace_.db(),
                                         "SELECT " + db::select_list<SaleRowDto>() +
                                             " FROM sales_register ORDER BY id DESC LIMIT 1");
    }
};

TEST_F(SaleRowsTest, rowReaderReadsStoredColumns) {
    struct Case {
        std::string_view values;
        std::optional<std::string> kind;
        std::optional<std::int64_t> source_id;
        bool credit;
    };
    // A blank source kind reads as none, but a kind with text keeps its spaces, as ' part' shows.
    // Credit is true for stored values other than 0: 2, -1 and 1 here.
    const Case cases[] = {
        {"'a', 1, 5, 5, 'd', '   ', NULL, '', '', 0", std::nullopt, std::nullopt, false},
        {"'a', 1, 5, 5, 'd', 'good', 3, 'n', 'p', 2", "good", 3, true},
        {"'a', 1, 5, 5, 'd', ' part', 4, '', '', -1", " part", 4, true},
        {"'a', 1, 5, 5, 'd', '', NULL, '', '', 1", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        auto row = read_stored(c.values);
        ASSERT_TRUE(row.ok() && row->has_value()) << c.values;
        EXPECT_EQ((*row)->source_kind, c.kind) << c.values;
        EXPECT_EQ((*row)->source_id, c.source_id) << c.values;
        EXPECT_EQ((*row)->is_credit, c.credit) << c.values;
        EXPECT_EQ((*row)->unit_price, 5.0) << c.values;
        // The second case alone stores 'n' as its customer name, so looking for it in the SQL text
        // tells whether the name should be empty.
        EXPECT_EQ((*row)->customer_name.empty(), c.values.find("'n'") == std::string_view::npos);
    }
}

TEST_F(SaleRowsTest, rowReaderFailsOnAColumnOfTheWrongKind) {
    // The blob is the eighth value, customer_name; the reader must report it instead of turning it
    // into text.
    auto row = read_stored("'a', 1, 5, 5, 'd', '', NULL, X'00', '', 0");
    EXPECT_FALSE(row.ok());
}

}  // namespace
}  // namespace tolvane::workspace
