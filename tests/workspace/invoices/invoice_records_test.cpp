// The invoice and proforma records: the JSON readers (accepted forms,
// defaults, refusals with their messages), the writers' key order, the
// list filters, the invoice lines of the totals check, and the row readers
// and reads by id on a real workspace.

#include "workspace/invoices/invoice_records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Checks how invoice and proforma records travel between JSON, C++ and the database. The reader
// tests build JSON text from the shared required keys, as an object or an array, add or drop a
// part, and compare either the fields read or the exact refusal message. The writer tests compare
// complete JSON text, and the line tests reduce parsed invoice lines to a short string. The row
// tests insert rows with SQL and read them by id, sometimes from a temporary table that takes the
// place of the real one.
json::Value parse(std::string_view text) {
    auto value = json::parse(text);
    // Malformed test text throws and fails the test at once, so it cannot be mistaken for a
    // refusal by the record reader.
    if (!value) throw std::runtime_error(value.error().message);
    return *value;
}

// Goes through a parsed json::Value, so syntax errors end in parse and the result holds only the
// decoder's own verdict.
template <class T>
decode::Decoded<T> read_json(std::string_view text) {
    return decode::read<T>(parse(text));
}

// Returns a marker that no expected refusal equals, so a record accepted by mistake shows up
// plainly in the comparison.
template <class T>
std::string message_of(std::string_view text) {
    auto r = read_json<T>(text);
    return r.ok() ? std::string("<accepted>") : r.error().message;
}

// The fifteen required keys, as an object's members and as array values.
constexpr std::string_view kRequiredMembers =
    R"("id":0,"numero":"FAC-2025-001","client":"Karim","clientType":"entreprise",)"
    R"("phone":"0550","address":"Oran","nif":"N1","rc":"R1","ai":"A1","nis":"S1",)"
    R"("date":"2025-03-04","total":1500,"status":"en_attente","itemsJson":"[]","notes":"n")";
// Must keep the order of kRequiredMembers, because the array form assigns values by position
// alone.
constexpr std::string_view kRequiredValues =
    R"(0,"FAC-2025-001","Karim","entreprise","0550","Oran","N1","R1","A1","S1",)"
    R"("2025-03-04",1500,"en_attente","[]","n")";

// The extra members come after the required ones. An extra that repeats a required key makes a
// duplicate, and since the last value wins, "notes":["a"] replaces the good notes.
std::string object_with(std::string_view extra = {}) {
    std::string text = "{" + std::string(kRequiredMembers);
    if (!extra.empty()) text += "," + std::string(extra);
    return text + "}";
}

// The extra values continue at the sixteenth place, right after the notes.
std::string array_with(std::string_view extra = {}) {
    std::string text = "[" + std::string(kRequiredValues);
    if (!extra.empty()) text += "," + std::string(extra);
    return text + "]";
}

// The required keys with one left out.
std::string object_without(std::string_view key) {
    // Filters the parsed object and not the text, so a key is removed with its whole value. The
    // result starts with the opening brace, which the refusal cases rely on when they cut it off
    // with substr(1) or insert a member behind it.
    json::Value full = parse(object_with());
    json::Object kept;
    for (const auto& member : full.as_object()) {
        if (member.first != key) kept.push_back(member);
    }
    return json::write(json::Value(std::move(kept)));
}

// ---------------------------------------------------------------------------
// The invoice reader.

TEST(FactureRowDtoReader, requiredKeysAloneTakeTheDefaults) {
    // The object and the array form must lead to the same record, so both run through the same
    // checks.
    for (const std::string& text : {object_with(), array_with()}) {
        auto f = read_json<FactureRowDto>(text);
        ASSERT_TRUE(f.ok()) << text << ": " << f.error().message;
        EXPECT_EQ(f->id, 0);
        EXPECT_EQ(f->numero, "FAC-2025-001");
        EXPECT_EQ(f->client, "Karim");
        EXPECT_EQ(f->client_type, "entreprise");
        EXPECT_EQ(f->nis, "S1");
        EXPECT_EQ(f->date, "2025-03-04");
        EXPECT_EQ(f->total, 1500.0);
        EXPECT_EQ(f->status, "en_attente");
        EXPECT_EQ(f->items_json, "[]");
        EXPECT_EQ(f->notes, "n");
        // From here on the fields were not sent and hold the reader's defaults: all three switches
        // on, a tva_percent of 19, and zero or empty text for the others.
        EXPECT_EQ(f->payment_mode, "especes");
        EXPECT_TRUE(f->include_stamp);
        EXPECT_TRUE(f->include_discount);
        EXPECT_TRUE(f->include_other_tax);
        EXPECT_EQ(f->discount_percent, 0.0);
        EXPECT_EQ(f->tva_percent, 19.0);
        EXPECT_EQ(f->footer_text, "");
        EXPECT_EQ(f->other_tax_name, "");
        EXPECT_EQ(f->other_tax_percent, 0.0);
        EXPECT_EQ(f->timbre_amount, 0.0);
        EXPECT_EQ(f->row_version, 0);
    }
}

TEST(FactureRowDtoReader, everyKeyGivenIsTakenAsSent) {
    // The last three members are not field names of the record. They are skipped without an error
    // and without touching client or client_type, which is checked at the end of this part.
    const std::string text = object_with(
        R"("paymentMode":" cheque ","includeStamp":false,"includeDiscount":false,)"
        R"("includeOtherTax":false,"discountPercent":5,"tvaPercent":9.5,"footerText":"Merci",)"
        R"("otherTaxName":"TAP","otherTaxPercent":2,"timbreAmount":100,"rowVersion":3,)"
        R"("clientName":"ignored","client_type":"x","includeRemise":true)");
    auto f = read_json<FactureRowDto>(text);
    ASSERT_TRUE(f.ok()) << f.error().message;
    // The reader keeps the spaces as sent; trimming happens only in the SELECT that reads stored
    // rows.
    EXPECT_EQ(f->payment_mode, " cheque ");
    EXPECT_FALSE(f->include_stamp);
    EXPECT_FALSE(f->include_discount);
    EXPECT_FALSE(f->include_other_tax);
    EXPECT_EQ(f->discount_percent, 5.0);
    EXPECT_EQ(f->tva_percent, 9.5);
    EXPECT_EQ(f->footer_text, "Merci");
    EXPECT_EQ(f->other_tax_name, "TAP");
    EXPECT_EQ(f->other_tax_percent, 2.0);
    EXPECT_EQ(f->timbre_amount, 100.0);
    EXPECT_EQ(f->row_version, 3);
    EXPECT_EQ(f->client, "Karim");
    EXPECT_EQ(f->client_type, "entreprise");

    // An empty text counts as a value. The default "especes" applies only when the key is absent.
    auto empty_mode = read_json<FactureRowDto>(object_with(R"("paymentMode":"")"));
    ASSERT_TRUE(empty_mode.ok()) << empty_mode.error().message;
    EXPECT_EQ(empty_mode->payment_mode, "");
}

TEST(FactureRowDtoReader, aKeyGivenTwiceKeepsItsLastValue) {
    // notes is already among the required members, so this sends it twice, just like tvaPercent.
    auto f =
        read_json<FactureRowDto>(object_with(R"("notes":"second","tvaPercent":7,"tvaPercent":8)"));
    ASSERT_TRUE(f.ok()) << f.error().message;
    EXPECT_EQ(f->notes, "second");
    EXPECT_EQ(f->tva_percent, 8.0);
    // Only the kept value is examined.
    auto g = read_json<FactureRowDto>(object_with(R"("includeStamp":1,"includeStamp":true)"));
    // The 1 sent first would be refused as a boolean if it were the only value.
    ASSERT_TRUE(g.ok()) << g.error().message;
    EXPECT_TRUE(g->include_stamp);
}

TEST(FactureRowDtoReader, arrayFormStopsAnywhereAfterTheNotes) {
    // Seventeen values: the sixteenth sets the payment mode, the seventeenth the stamp switch, and
    // the nine fields after them take their defaults.
    auto f = read_json<FactureRowDto>(array_with(R"("virement",false)"));
    ASSERT_TRUE(f.ok()) << f.error().message;
    EXPECT_EQ(f->payment_mode, "virement");
    EXPECT_FALSE(f->include_stamp);
    EXPECT_TRUE(f->include_discount);
    EXPECT_EQ(f->tva_percent, 19.0);

    // Fifteen required values and eleven more fill all 26 fields.
    auto full =
        read_json<FactureRowDto>(array_with(R"("aucun",true,false,true,10,0,"f","T",1.5,50,4)"));
    ASSERT_TRUE(full.ok()) << full.error().message;
    EXPECT_FALSE(full->include_discount);
    EXPECT_EQ(full->discount_percent, 10.0);
    // A rate of 0 that was sent stays 0 and is not replaced by the default 19.
    EXPECT_EQ(full->tva_percent, 0.0);
    EXPECT_EQ(full->other_tax_percent, 1.5);
    EXPECT_EQ(full->timbre_amount, 50.0);
    EXPECT_EQ(full->row_version, 4);
}

TEST(FactureRowDtoReader, refusals) {
    struct Case {
        std::string json;
        std::string message;
    };
    // A wrong value wins over a missing field, and among missing fields the first in field order
    // is named. A short array reports how many values it had: the one with 14 stops just before
    // the notes. 27 values are one more than the record has and give a different message.
    // 9223372036854775808 is one above the largest i64, so it is an invalid value and not an
    // invalid type.
    const Case cases[] = {
        {object_without("notes"), "missing field `notes`"},
        {object_without("itemsJson"), "missing field `itemsJson`"},
        {object_without("id"), "missing field `id`"},
        // A key of another spelling is another key.
        {R"({"Id":1,)" + object_without("id").substr(1), "missing field `id`"},
        {object_without("clientType").insert(1, R"("client_type":"x",)"),
         "missing field `clientType`"},
        // The first absent field in field order is the one reported.
        {R"({"client":"c"})", "missing field `id`"},
        {R"({"id":1,"client":"c"})", "missing field `numero`"},
        {object_with(R"("footerText":null)"), "invalid type: null, expected a string"},
        {object_with(R"("tvaPercent":null)"), "invalid type: null, expected f64"},
        {object_with(R"("paymentMode":null)"), "invalid type: null, expected a string"},
        {object_with(R"("includeStamp":1)"), "invalid type: integer `1`, expected a boolean"},
        {object_with(R"("rowVersion":2.5)"), "invalid type: floating point `2.5`, expected i64"},
        {object_with(R"("rowVersion":9223372036854775808)"),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {object_with(R"("timbreAmount":"100")"), "invalid type: string \"100\", expected f64"},
        {object_with(R"("notes":["a"])"), "invalid type: sequence, expected a string"},
        {object_with(R"("notes":{})"), "invalid type: map, expected a string"},
        // Members are read in the byte order of their names: `client` sorts
        // before `total`.
        {R"({"total":"150","client":5})", "invalid type: integer `5`, expected a string"},
        // A wrong value is reported before any absent field.
        {R"({"total":"150"})", "invalid type: string \"150\", expected f64"},
        {"[0,5]", "invalid type: integer `5`, expected a string"},
        {"[0,\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",1,\"k\",\"l\"]",
         "invalid length 14, expected struct FactureRowDto with 26 elements"},
        {"[]", "invalid length 0, expected struct FactureRowDto with 26 elements"},
        {array_with(R"("aucun",true,false,true,10,0,"f","T",1.5,50,4,0)"),
         "invalid length 27, expected fewer elements in array"},
        {"null", "invalid type: null, expected struct FactureRowDto"},
        {"\"facture\"", "invalid type: string \"facture\", expected struct FactureRowDto"},
        {"12", "invalid type: integer `12`, expected struct FactureRowDto"},
        {"true", "invalid type: boolean `true`, expected struct FactureRowDto"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_of<FactureRowDto>(c.json), c.message) << c.json;
    }
}

TEST(FactureRowDtoReader, integerFieldsRefuseEveryFloatingForm) {
    // The written form decides, not the value: 3.0 is a whole number and is still refused for an
    // integer field.
    for (std::string_view id : {"3.0", "3e0", "-2.0", "1e3"}) {
        // The id is pasted in as text so that its exact spelling reaches the parser. substr(1)
        // drops the opening brace of the remaining object, whose members then follow the new id.
        const std::string text =
            R"({"id":)" + std::string(id) + "," + object_without("id").substr(1);
        const std::string got = message_of<FactureRowDto>(text);
        // Only the fixed parts of the message are compared, so the test does not depend on how a
        // number such as 1e3 is printed back.
        EXPECT_NE(got.find("invalid type: floating point"), std::string::npos) << id << ": " << got;
        EXPECT_NE(got.find("expected i64"), std::string::npos) << id << ": " << got;
    }
}

// ---------------------------------------------------------------------------
// The proforma reader.

TEST(ProformaRowDtoReader, requiredKeysAloneTakeTheDefaultsWithTheStampOff) {
    // The same fifteen required keys serve both records; the stamp switch is where their defaults
    // differ.
    for (const std::string& text : {object_with(), array_with()}) {
        auto p = read_json<ProformaRowDto>(text);
        ASSERT_TRUE(p.ok()) << text << ": " << p.error().message;
        EXPECT_EQ(p->numero, "FAC-2025-001");
        EXPECT_EQ(p->total, 1500.0);
        EXPECT_EQ(p->notes, "n");
        EXPECT_EQ(p->payment_mode, "especes");
        EXPECT_FALSE(p->include_stamp);
        EXPECT_EQ(p->discount_percent, 0.0);
        EXPECT_EQ(p->tva_percent, 19.0);
        EXPECT_EQ(p->footer_text, "");
        EXPECT_EQ(p->other_tax_name, "");
        EXPECT_EQ(p->other_tax_percent, 0.0);
        EXPECT_EQ(p->timbre_amount, 0.0);
        EXPECT_EQ(p->row_version, 0);
    }
    // The same keys as an invoice turn its stamp on.
    auto f = read_json<FactureRowDto>(object_with());
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f->include_stamp);
}

TEST(ProformaRowDtoReader, theInvoiceSwitchesItLacksAreSkipped) {
    // 7 and null would be refused for an invoice switch. Here the two keys are unknown, so their
    // values are not examined at all.
    auto p = read_json<ProformaRowDto>(object_with(
        R"("includeStamp":true,"includeDiscount":7,"includeOtherTax":null,"tvaPercent":9)"));
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_TRUE(p->include_stamp);
    EXPECT_EQ(p->tva_percent, 9.0);

    // Sixteen values end at the payment mode, the first optional field.
    auto sixteen = read_json<ProformaRowDto>(array_with("\"cheque\""));
    ASSERT_TRUE(sixteen.ok()) << sixteen.error().message;
    EXPECT_EQ(sixteen->payment_mode, "cheque");
    // The seventeenth value is the stamp switch, the eighteenth the discount
    // rate (the invoice's eighteenth is its discount switch).
    auto eighteen = read_json<ProformaRowDto>(array_with(R"("cheque",true,12.5)"));
    ASSERT_TRUE(eighteen.ok()) << eighteen.error().message;
    EXPECT_TRUE(eighteen->include_stamp);
    EXPECT_EQ(eighteen->discount_percent, 12.5);
    EXPECT_EQ(eighteen->tva_percent, 19.0);
    // The same eighteen values fail as an invoice, since 12.5 falls on a switch. Arrays for the
    // two records are therefore not interchangeable beyond the seventeenth value.
    EXPECT_EQ(message_of<FactureRowDto>(array_with(R"("cheque",true,12.5)")),
              "invalid type: floating point `12.5`, expected a boolean");
}

TEST(ProformaRowDtoReader, refusals) {
    struct Case {
        std::string json;
        std::string message;
    };
    // A proforma has 24 fields, the invoice's 26 without the two switches it lacks. The array
    // cases sit on either side of the limits: 14 values are too few and 25 are one too many.
    const Case cases[] = {
        {object_without("total"), "missing field `total`"},
        {object_without("itemsJson"), "missing field `itemsJson`"},
        {object_with(R"("paymentMode":null)"), "invalid type: null, expected a string"},
        {object_with(R"("footerText":null)"), "invalid type: null, expected a string"},
        {object_with(R"("tvaPercent":null)"), "invalid type: null, expected f64"},
        {object_with(R"("includeStamp":0)"), "invalid type: integer `0`, expected a boolean"},
        {R"({"id":3.0})", "invalid type: floating point `3.0`, expected i64"},
        {"[0,\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",1,\"k\",\"l\"]",
         "invalid length 14, expected struct ProformaRowDto with 24 elements"},
        {array_with(R"("aucun",true,10,0,"f","T",1.5,50,4,0)"),
         "invalid length 25, expected fewer elements in array"},
        {"null", "invalid type: null, expected struct ProformaRowDto"},
        {"1.5", "invalid type: floating point `1.5`, expected struct ProformaRowDto"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_of<ProformaRowDto>(c.json), c.message) << c.json;
    }
    // Fifteen required and nine optional values make exactly 24, the longest array accepted.
    EXPECT_EQ(message_of<ProformaRowDto>(array_with(R"("aucun",true,10,0,"f","T",1.5,50,4)")),
              "<accepted>");
}

// ---------------------------------------------------------------------------
// The writers.

FactureRowDto sample_facture() {
    // Sets some fields away from their defaults and leaves others, such as payment_mode and
    // include_stamp, untouched, so that the written text shows both kinds.
    FactureRowDto f;
    f.id = 7;
    f.numero = "FAC-2025-007";
    f.client = "Karim";
    f.client_type = "particulier";
    f.date = "2025-03-04";
    f.total = 1500;
    f.status = "payee";
    // The lines are kept as text inside the record, so the writer must escape these quotes and not
    // nest an array.
    f.items_json = R"([{"quantity":1,"unitPrice":1500}])";
    f.include_discount = false;
    f.discount_percent = 2.5;
    f.row_version = 2;
    return f;
}

TEST(FactureRowDtoWriter, writesEveryKeyInFieldOrder) {
    // Pins key names, order and number format together: the total 1500 comes out as 1500.0 because
    // the field is a double, while id and rowVersion stay integers. Fields never set are written
    // too, with their defaults.
    EXPECT_EQ(
        json::write(encode::to_value(sample_facture())),
        R"({"id":7,"numero":"FAC-2025-007","client":"Karim","clientType":"particulier",)"
        R"("phone":"","address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-03-04",)"
        R"("total":1500.0,"status":"payee","itemsJson":"[{\"quantity\":1,\"unitPrice\":1500}]",)"
        R"("notes":"","paymentMode":"especes","includeStamp":true,"includeDiscount":false,)"
        R"("includeOtherTax":true,"discountPercent":2.5,"tvaPercent":19.0,"footerText":"",)"
        R"("otherTaxName":"","otherTaxPercent":0.0,"timbreAmount":0.0,"rowVersion":2})");
}

TEST(ProformaRowDtoWriter, writesEveryKeyInFieldOrder) {
    // The stamp is not set here, and the text below shows it as false, the proforma default, where
    // an invoice would show true.
    ProformaRowDto p;
    p.id = 3;
    p.numero = "PRO-2025-003";
    p.client = "Sara";
    p.client_type = "entreprise";
    p.date = "2025-05-06";
    p.total = 900.5;
    p.status = "en_attente";
    p.items_json = "[]";
    p.payment_mode = "a_terme";
    EXPECT_EQ(json::write(encode::to_value(p)),
              R"({"id":3,"numero":"PRO-2025-003","client":"Sara","clientType":"entreprise",)"
              R"("phone":"","address":"","nif":"","rc":"","ai":"","nis":"","date":"2025-05-06",)"
              R"("total":900.5,"status":"en_attente","itemsJson":"[]","notes":"",)"
              R"("paymentMode":"a_terme","includeStamp":false,"discountPercent":0.0,)"
              R"("tvaPercent":19.0,"footerText":"","otherTaxName":"","otherTaxPercent":0.0,)"
              R"("timbreAmount":0.0,"rowVersion":0})");
}

TEST(FactureRowDtoWriter, writtenRecordsReadBackTheSame) {
    const FactureRowDto f = sample_facture();
    auto back = decode::read<FactureRowDto>(encode::to_value(f));
    ASSERT_TRUE(back.ok()) << back.error().message;
    // Comparing the written text covers all the fields in one step.
    EXPECT_EQ(json::write(encode::to_value(*back)), json::write(encode::to_value(f)));
    // If the writer dropped a field, both texts would lack it and still agree. These two values
    // differ from their defaults, so a loss would show here.
    EXPECT_FALSE(back->include_discount);
    EXPECT_EQ(back->discount_percent, 2.5);

    ProformaRowDto p;
    p.id = 1;
    p.include_stamp = true;
    p.timbre_amount = 100;
    // The inner quotes must be escaped on writing and restored on reading for the two texts to
    // agree.
    p.notes = "a \"b\"";
    auto pback = decode::read<ProformaRowDto>(encode::to_value(p));
    ASSERT_TRUE(pback.ok()) << pback.error().message;
    EXPECT_EQ(json::write(encode::to_value(*pback)), json::write(encode::to_value(p)));
}

// ---------------------------------------------------------------------------
// The list filters.

TEST(FacturesListFilters, eachListNamesItsOwnRecord) {
    // The template argument supplies the record name that appears in refusals; the fields read are
    // the same for both lists.
    auto f = db::list_filters_search_status<FacturesFiltersName>(
        parse(R"({"search":"Ka","status":"payee"})"));
    ASSERT_TRUE(f.ok()) << f.error().message;
    EXPECT_EQ(f->search, "Ka");
    EXPECT_EQ(f->status, "payee");
    // In the array form the first value is the search; the status left out becomes empty.
    auto p = db::list_filters_search_status<ProformasFiltersName>(parse(R"(["x"])"));
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_EQ(p->search, "x");
    EXPECT_EQ(p->status, "");
    EXPECT_EQ(db::list_filters_search_status<FacturesFiltersName>(parse("1")).error().message,
              "invalid type: integer `1`, expected struct FacturesListFiltersDto");
    EXPECT_EQ(db::list_filters_search_status<ProformasFiltersName>(parse("null")).error().message,
              "invalid type: null, expected struct ProformasListFiltersDto");
    // The decoder applies the same rules when the filters are read as a record of their own type.
    EXPECT_EQ(message_of<FacturesListFiltersDto>(R"({"status":3})"),
              "invalid type: integer `3`, expected a string");
}

// ---------------------------------------------------------------------------
// The invoice lines.

std::string lines_of(std::string_view text) {
    // All failures give the same word, since the cases ask only whether the text can be read, not
    // why it cannot.
    auto lines = facture_items_parse(text);
    if (!lines) return "unreadable";
    std::string out;
    for (const FactureItemRaw& line : *lines) {
        if (!out.empty()) out += " ";
        // One line of quantity 2 and price 750 becomes "2.0x750.0"; several are joined by a space
        // inside one pair of brackets. An empty list gives "[]".
        out += json::format_double(line.quantity) + "x" + json::format_double(line.unit_price);
    }
    return "[" + out + "]";
}

TEST(FactureItemsParse, readsObjectAndArrayLines) {
    struct Case {
        std::string_view text;
        std::string_view lines;
    };
    // An absent quantity or price counts as 0, but one given as null or text makes the whole list
    // unreadable, even when the other lines are good. Unknown keys are skipped with whatever they
    // hold, so "Quantity":5 leaves the quantity at 0. A line in array form has at most two values.
    // A repeated key is refused here, whereas the invoice reader keeps the last one. Negative
    // numbers pass.
    const Case cases[] = {
        {"[]", "[]"},
        {" \t\n[ ]\r\n", "[]"},
        {R"([{"quantity":2,"unitPrice":750}])", "[2.0x750.0]"},
        {R"([{"description":"Écran","quantity":1.5,"unitPrice":-10,"sourceKind":"goods","sourceId":4}])",
         "[1.5x-10.0]"},
        {R"([{"unitPrice":99}])", "[0.0x99.0]"},
        {R"([{}])", "[0.0x0.0]"},
        {R"([[3,10.5]])", "[3.0x10.5]"},
        {R"([[3]])", "[3.0x0.0]"},
        {R"([[]])", "[0.0x0.0]"},
        {R"([{"quantity":-2,"unitPrice":1e2},[1,2]])", "[-2.0x100.0 1.0x2.0]"},
        {R"([{"Quantity":5,"unit_price":6,"extra":{"a":[1,null]}}])", "[0.0x0.0]"},
        {"", "unreadable"},
        {"{}", "unreadable"},
        {R"("[]")", "unreadable"},
        {"[] []", "unreadable"},
        {"[1]", "unreadable"},
        {R"(["a"])", "unreadable"},
        {"[null]", "unreadable"},
        {"[true]", "unreadable"},
        {R"([{"quantity":"2","unitPrice":10}])", "unreadable"},
        {R"([{"quantity":null}])", "unreadable"},
        {R"([{"quantity":[1]}])", "unreadable"},
        {R"([{"quantity":1,"quantity":2}])", "unreadable"},
        {"[[1,2,3]]", "unreadable"},
        {R"([["1",2]])", "unreadable"},
        {R"([{"quantity":1},{"unitPrice":true}])", "unreadable"},
        {"[", "unreadable"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.text), c.lines) << c.text;
    }
}

// ---------------------------------------------------------------------------
// The row readers, on a real workspace.

class InvoiceRowsTest : public ::testing::Test {
  protected:
    // The test framework builds a new fixture for each test, so fixed ids and temporary tables do
    // not carry over to the next one.
    testing::Workspace workspace_;
};

TEST_F(InvoiceRowsTest, selectListsNameEveryExpressionAfterItsColumn) {
    // The full text is compared because it carries the rules for stored values. COALESCE replaces
    // NULLs, trim with NULLIF turns a blank payment mode into NULL and then into 'especes', CASE
    // reduces the switches to 0 or 1, and CAST makes a total stored as an integer read as a
    // double. A change to one of these replacements must be made here as well.
    EXPECT_EQ(facture_select(),
              "SELECT id, numero, client, COALESCE(client_type, 'particulier') AS client_type, "
              "COALESCE(phone, '') AS phone, COALESCE(address, '') AS address, "
              "COALESCE(nif, '') AS nif, COALESCE(rc, '') AS rc, COALESCE(ai, '') AS ai, "
              "COALESCE(nis, '') AS nis, date, CAST(total AS REAL) AS total, status, "
              "COALESCE(items_json, '[]') AS items_json, COALESCE(notes, '') AS notes, "
              "COALESCE(NULLIF(trim(payment_mode), ''), 'especes') AS payment_mode, "
              "CASE WHEN COALESCE(include_stamp, 0) = 0 THEN 0 ELSE 1 END AS include_stamp, "
              "CASE WHEN COALESCE(include_discount, 0) = 0 THEN 0 ELSE 1 END AS include_discount, "
              "CASE WHEN COALESCE(include_other_tax, 0) = 0 THEN 0 ELSE 1 END AS "
              "include_other_tax, "
              "CAST(COALESCE(discount_percent, 0) AS REAL) AS discount_percent, "
              "CAST(COALESCE(tva_percent, 19) AS REAL) AS tva_percent, "
              "COALESCE(footer_text, '') AS footer_text, "
              "COALESCE(other_tax_name, '') AS other_tax_name, "
              "CAST(COALESCE(other_tax_percent, 0) AS REAL) AS other_tax_percent, "
              "CAST(COALESCE(timbre_amount, 0) AS REAL) AS timbre_amount, "
              "COALESCE(row_version, 0) AS row_version FROM factures");
    const std::string p = proforma_select();
    // The proforma record has no such fields, so its SELECT must not name them.
    EXPECT_EQ(p.find("include_discount"), std::string::npos);
    EXPECT_EQ(p.find("include_other_tax"), std::string::npos);
    // Checks one unbroken stretch: the discount rate must follow the stamp switch directly, in the
    // place where the invoice has its two extra switches.
    EXPECT_NE(p.find("COALESCE(notes, '') AS notes, COALESCE(NULLIF(trim(payment_mode), ''), "
                     "'especes') AS payment_mode, CASE WHEN COALESCE(include_stamp, 0) = 0 THEN 0 "
                     "ELSE 1 END AS include_stamp, CAST(COALESCE(discount_percent, 0) AS REAL)"),
              std::string::npos)
        << p;
    EXPECT_TRUE(p.ends_with("COALESCE(row_version, 0) AS row_version FROM proformas")) << p;
}

TEST_F(InvoiceRowsTest, storedInvoiceReadsBackByIdAndOnlyWhileLive) {
    // The padded payment mode and the switch value 5 are there to exercise the trimming and the
    // reduction to 0 or 1.
    workspace_.exec(
        "INSERT INTO factures (id, numero, client, date, total, status, payment_mode, "
        "include_stamp, include_discount, include_other_tax, tva_percent, row_version) VALUES "
        "(4, 'FAC-2025-004', 'Karim', '2025-03-04', 1500, 'payee', '  cheque ', 0, 5, 1, 9, 3)");
    // This row is complete and would read well; only deleted_at keeps it from being found below.
    workspace_.exec(
        "INSERT INTO factures (id, numero, client, date, total, status, payment_mode, deleted_at) "
        "VALUES (5, 'FAC-2025-005', 'Sara', '2025-03-05', 99.5, 'annulee', '   ', "
        "'2025-03-06T10:00:00+01:00')");
    workspace_.exec(
        "INSERT INTO factures (id, numero, client, date, total, status, payment_mode) "
        "VALUES (6, 'FAC-2025-006', 'Amine', '2025-03-06', 10, 'en_attente', '')");
    auto f = facture_by_id(workspace_.db(), 4);
    ASSERT_TRUE(f.ok()) << f.error().message;
    EXPECT_EQ(f->numero, "FAC-2025-004");
    EXPECT_EQ(f->client_type, "particulier");
    EXPECT_EQ(f->items_json, "[]");
    EXPECT_EQ(f->total, 1500.0);
    // The stored '  cheque ' is trimmed by the SELECT.
    EXPECT_EQ(f->payment_mode, "cheque");
    EXPECT_FALSE(f->include_stamp);
    // Any stored number other than 0 turns the switch on, here 5.
    EXPECT_TRUE(f->include_discount);
    EXPECT_TRUE(f->include_other_tax);
    EXPECT_EQ(f->tva_percent, 9.0);
    EXPECT_EQ(f->row_version, 3);

    auto blank = facture_by_id(workspace_.db(), 6);
    ASSERT_TRUE(blank.ok()) << blank.error().message;
    // An empty stored mode becomes "especes", although the JSON reader would leave an empty text
    // as it is.
    EXPECT_EQ(blank->payment_mode, "especes");

    // A deleted row and an id that was never used give the same message, so a caller cannot tell
    // them apart.
    for (std::int64_t id : {5, 99}) {
        auto missing = facture_by_id(workspace_.db(), id);
        ASSERT_FALSE(missing.ok()) << id;
        EXPECT_EQ(missing.error().message, "Query returned no rows") << id;
    }
}

TEST_F(InvoiceRowsTest, storedProformaReadsBackByIdAndOnlyWhileLive) {
    // A mode of spaces only is trimmed to nothing and then replaced, and the stamp value 5 reads
    // as true.
    workspace_.exec(
        "INSERT INTO proformas (id, numero, client, date, total, status, payment_mode, "
        "include_stamp) VALUES (2, 'PRO-2025-002', 'Sara', '2025-05-06', 900, 'en_attente', "
        "'   ', 5)");
    // deleted_at holds no date here: a text that is not empty is enough to make the row count as
    // deleted.
    workspace_.exec(
        "INSERT INTO proformas (id, numero, client, date, total, status, deleted_at) VALUES "
        "(3, 'PRO-2025-003', 'Sara', '2025-05-07', 10, 'payee', 'x')");
    auto p = proforma_by_id(workspace_.db(), 2);
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_EQ(p->total, 900.0);
    EXPECT_EQ(p->payment_mode, "especes");
    EXPECT_TRUE(p->include_stamp);
    EXPECT_EQ(p->tva_percent, 19.0);
    EXPECT_EQ(p->client_type, "particulier");
    EXPECT_EQ(p->row_version, 0);
    // 3 is the deleted row and 0 was never inserted.
    for (std::int64_t id : {3, 0}) {
        auto missing = proforma_by_id(workspace_.db(), id);
        ASSERT_FALSE(missing.ok()) << id;
        EXPECT_EQ(missing.error().message, "Query returned no rows") << id;
    }
}

// Rows kept before the added columns had their defaults hold NULLs: a
// table of the creation's shape with nullable added columns stands in for
// the migrated one under the same name.
TEST_F(InvoiceRowsTest, nullColumnsReadAsTheirReplacements) {
    // SQLite looks up an unqualified table name among the temporary tables first, so facture_by_id
    // reads this table without being changed. No column has a default, so whatever the insert
    // leaves out is NULL.
    workspace_.exec(
        "CREATE TEMP TABLE factures (id INTEGER PRIMARY KEY, numero TEXT, client TEXT, "
        "client_type TEXT, phone TEXT, address TEXT, nif TEXT, rc TEXT, ai TEXT, nis TEXT, "
        "date TEXT, total, status TEXT, items_json TEXT, notes TEXT, payment_mode TEXT, "
        "include_stamp, include_discount, include_other_tax, discount_percent, tva_percent, "
        "footer_text TEXT, other_tax_name TEXT, other_tax_percent, timbre_amount, row_version, "
        "deleted_at TEXT)");
    workspace_.exec(
        "INSERT INTO factures (id, numero, client, date, total, status) VALUES "
        "(1, 'F1', 'C', '2025-01-01', 1500, 'payee')");
    // deleted_at is NULL in this row and the row is still found, so NULL counts as live just as
    // the empty text does.
    auto f = facture_by_id(workspace_.db(), 1);
    ASSERT_TRUE(f.ok()) << f.error().message;
    EXPECT_EQ(f->client_type, "particulier");
    EXPECT_EQ(f->phone, "");
    EXPECT_EQ(f->nis, "");
    EXPECT_EQ(f->items_json, "[]");
    EXPECT_EQ(f->notes, "");
    EXPECT_EQ(f->payment_mode, "especes");
    // A NULL switch reads as off, while a key missing from the JSON of an invoice turns the same
    // switch on. The two sets of defaults are separate and must not be merged.
    EXPECT_FALSE(f->include_stamp);
    EXPECT_FALSE(f->include_discount);
    EXPECT_FALSE(f->include_other_tax);
    EXPECT_EQ(f->discount_percent, 0.0);
    // A missing rate becomes 19 and not 0, the same value the JSON reader uses.
    EXPECT_EQ(f->tva_percent, 19.0);
    EXPECT_EQ(f->footer_text, "");
    EXPECT_EQ(f->timbre_amount, 0.0);
    EXPECT_EQ(f->row_version, 0);

    // Has the columns of the invoice table above except include_discount and include_other_tax, so
    // a proforma SELECT that named them would fail here.
    workspace_.exec(
        "CREATE TEMP TABLE proformas (id INTEGER PRIMARY KEY, numero TEXT, client TEXT, "
        "client_type TEXT, phone TEXT, address TEXT, nif TEXT, rc TEXT, ai TEXT, nis TEXT, "
        "date TEXT, total, status TEXT, items_json TEXT, notes TEXT, payment_mode TEXT, "
        "include_stamp, discount_percent, tva_percent, footer_text TEXT, other_tax_name TEXT, "
        "other_tax_percent, timbre_amount, row_version, deleted_at TEXT)");
    workspace_.exec(
        "INSERT INTO proformas (id, numero, client, date, total, status) VALUES "
        "(1, 'P1', 'C', '2025-01-01', 900, 'payee')");
    auto p = proforma_by_id(workspace_.db(), 1);
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_EQ(p->client_type, "particulier");
    EXPECT_EQ(p->items_json, "[]");
    EXPECT_EQ(p->payment_mode, "especes");
    EXPECT_FALSE(p->include_stamp);
    EXPECT_EQ(p->tva_percent, 19.0);
    // The column has no type and keeps 900 as an integer; the CAST makes it a double.
    EXPECT_EQ(p->total, 900.0);
    EXPECT_EQ(p->row_version, 0);
}

TEST_F(InvoiceRowsTest, columnsOfAnotherStorageClassFailTheRead) {
    // Columns without a type have no affinity in SQLite, so each value keeps the storage class it
    // was inserted with. With a TEXT column, the 5 used as client_type below would be turned into
    // text and would read without error.
    workspace_.exec(
        "CREATE TEMP TABLE factures (id, numero, client, client_type, phone, address, nif, rc, "
        "ai, nis, date, total, status, items_json, notes, payment_mode, include_stamp, "
        "include_discount, include_other_tax, discount_percent, tva_percent, footer_text, "
        "other_tax_name, other_tax_percent, timbre_amount, row_version, deleted_at)");
    // Each row breaks one column. The NULLs sit in numero, client, date and status, for which the
    // SELECT has no replacement. In the fifth row client_type is the integer 5, which COALESCE
    // lets through because it replaces only NULL.
    const std::string_view rows[] = {
        "(1, NULL, 'C', 'd', 1, 's')", "(2, 'F', NULL, 'd', 1, 's')", "(3, 'F', 'C', NULL, 1, 's')",
        "(4, 'F', 'C', 'd', 1, NULL)", "(5, 'F', 'C', 5, 1, 's')",
    };
    for (std::string_view row : rows) {
        workspace_.exec("INSERT INTO factures (id, numero, client, date, total, status) VALUES " +
                        std::string(row));
    }
    // The sixth row has a text where an integer version is expected.
    workspace_.exec(
        "INSERT INTO factures (id, numero, client, date, total, status, row_version) "
        "VALUES (6, 'F', 'C', 'd', 1, 's', 'two')");
    // The seventh row is readable. It shows that the failures come from the values and not from
    // the shape of the temporary table.
    workspace_.exec(
        "INSERT INTO factures (id, numero, client, date, total, status) VALUES "
        "(7, 'F', 'C', 'd', 1, 's')");
    for (std::int64_t id = 1; id <= 6; ++id) {
        auto f = facture_by_id(workspace_.db(), id);
        ASSERT_FALSE(f.ok()) << id;
        // The message begins the same way for a NULL and for a value of the wrong class, so one
        // check serves all six rows.
        EXPECT_NE(f.error().message.find("Invalid column type"), std::string::npos)
            << id << ": " << f.error().message;
    }
    auto good = facture_by_id(workspace_.db(), 7);
    ASSERT_TRUE(good.ok()) << good.error().message;
    EXPECT_EQ(good->total, 1.0);
    // A whole list fails on one unreadable row.
    auto all =
        db::query_all<FactureRowDto>(workspace_.db(), facture_select() + " ORDER BY id DESC");
    // In descending order the good row 7 comes first and row 6 fails after it. The call still
    // returns an error and not the rows read so far.
    ASSERT_FALSE(all.ok());
    EXPECT_NE(all.error().message.find("Invalid column type"), std::string::npos)
        << all.error().message;
}

}  // namespace
}  // namespace tolvane::workspace
