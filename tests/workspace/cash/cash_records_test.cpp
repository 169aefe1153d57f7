// The manual cash record: reading it from the object and array forms,
// writing it, and reading it from a result row.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"
#include "support/workspace_fixture.h"
#include "workspace/cash/cash_records.h"

namespace tolvane::workspace {
namespace {

// Folds both outcomes into one text so a table row can expect either: the record written back as
// JSON, or "err " and the decoder's message. Input that does not parse gets a different prefix, so
// a typing slip in a row cannot pass for the decode error it expects.
std::string decode_and_write(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return "unparsable test JSON: " + value.error().message;
    // The duplicate-key row depends on json::parse letting both copies of a key through; the
    // refusal must come from this read, since a parse failure would carry the other prefix.
    auto entry = decode::read<ManualCashDto>(*value);
    if (!entry) return "err " + entry.error().message;
    return json::write(encode::to_value(*entry));
}

// Absent and null are different things here: the four trailing texts become empty when their key
// is absent, yet a null note is refused. Numbers are strict one way only: the integer 1500 is
// accepted as an amount and written 1500.0, while 0.0 is refused as an id.
TEST(ManualCashRecord, readsBothFormsAndRefusesWhatItMust) {
    struct Case {
        std::string_view what;
        std::string_view input;
        std::string_view expected;
    };
    // Expected texts are compared whole, so they fix the wording of messages, the order of written
    // keys and untouched spaces such as those in "Loyer ". The array form goes by position and
    // takes five to nine elements; with five, the last four fields are empty, and with four the
    // message still names the full nine.
    const Case cases[] = {
        {"the five required keys",
         R"({"id":0,"type":"دخول","label":"Vente","amount":1500,"date":"2025-03-01"})",
         R"({"id":0,"type":"دخول","label":"Vente","amount":1500.0,"date":"2025-03-01","paymentMethod":"","note":"","category":"","paymentAccount":""})"},
        {"every key, texts as sent, other keys skipped",
         R"({"source":"pos","id":3,"type":" خروج ","label":"Loyer ","amount":12.5,"date":"2025-03-01","paymentMethod":"CCP","note":"n","category":"c","paymentAccount":"a"})",
         R"({"id":3,"type":" خروج ","label":"Loyer ","amount":12.5,"date":"2025-03-01","paymentMethod":"CCP","note":"n","category":"c","paymentAccount":"a"})"},
        {"no id", R"({"type":"دخول","label":"","amount":1,"date":""})", "err missing field `id`"},
        {"several missing: the first in field order", R"({"id":0,"date":""})",
         "err missing field `type`"},
        {"no date", R"({"id":0,"type":"دخول","label":"","amount":1})", "err missing field `date`"},
        {"fractional id", R"({"id":0.0,"type":"دخول","label":"","amount":1,"date":""})",
         "err invalid type: floating point `0.0`, expected i64"},
        {"amount as a text", R"({"id":0,"type":"دخول","label":"","amount":"1","date":""})",
         "err invalid type: string \"1\", expected f64"},
        {"null note", R"({"id":0,"type":"دخول","label":"","amount":1,"date":"","note":null})",
         "err invalid type: null, expected a string"},
        {"null amount", R"({"id":0,"type":"دخول","label":"","amount":null,"date":""})",
         "err invalid type: null, expected f64"},
        {"a key given twice",
         R"({"id":0,"type":"دخول","type":"خروج","label":"","amount":1,"date":""})",
         "err duplicate field `type`"},
        {"a key that differs in case is skipped",
         R"({"id":0,"Type":"دخول","label":"","amount":1,"date":""})", "err missing field `type`"},
        {"array of five", R"([0,"دخول","x",2,"2025-03-01"])",
         R"({"id":0,"type":"دخول","label":"x","amount":2.0,"date":"2025-03-01","paymentMethod":"","note":"","category":"","paymentAccount":""})"},
        {"array of nine", R"([0,"دخول","x",2,"d","m","n","c","a"])",
         R"({"id":0,"type":"دخول","label":"x","amount":2.0,"date":"d","paymentMethod":"m","note":"n","category":"c","paymentAccount":"a"})"},
        {"array of four", R"([0,"دخول","x",2])",
         "err invalid length 4, expected struct ManualCashDto with 9 elements"},
        {"array of ten", R"([0,"دخول","x",2,"d","m","n","c","a","z"])",
         "err invalid length 10, expected fewer elements in array"},
        {"a text", R"("دخول")", "err invalid type: string \"دخول\", expected struct ManualCashDto"},
        {"true", "true", "err invalid type: boolean `true`, expected struct ManualCashDto"},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the streamed name tells which
        // row failed.
        EXPECT_EQ(decode_and_write(c.input), c.expected) << c.what;
    }
}

// Rows are read by column position, counted from 0: id, type, label, amount, date, method, note,
// category, account. A bare SELECT of nine values therefore stands in for a stored row, and the
// index in a message points into that list, so 6 is the note.
TEST(ManualCashRecord, readsRowsWithNullTexts) {
    testing::Workspace workspace;
    struct Case {
        std::string_view what;
        std::string_view select;
        std::string_view expected;
    };
    // Column types are not converted between text and number: the text '300' is refused as an
    // amount and the number 7 as a note, while the integer 300 is accepted and written 300.0. The
    // name in a message is the one SQLite gives an unaliased column, here the text of the
    // expression itself.
    const Case cases[] = {
        {"NULL method, note, category and account read as empty",
         "SELECT 4, 'خروج', 'Loyer', 300, '2025-03-01', NULL, NULL, NULL, COALESCE(NULL, '')",
         R"({"id":4,"type":"خروج","label":"Loyer","amount":300.0,"date":"2025-03-01","paymentMethod":"","note":"","category":"","paymentAccount":""})"},
        {"a NULL type", "SELECT 4, NULL, 'Loyer', 300, '', '', '', '', ''",
         "err Invalid column type Null at index: 1, name: NULL"},
        {"a NULL date", "SELECT 4, 'خروج', 'Loyer', 300, NULL, '', '', '', ''",
         "err Invalid column type Null at index: 4, name: NULL"},
        {"a text amount", "SELECT 4, 'خروج', 'Loyer', '300', '', '', '', '', ''",
         "err Invalid column type Text at index: 3, name: '300'"},
        {"a number as the note", "SELECT 4, 'خروج', 'Loyer', 300, '', '', 7, '', ''",
         "err Invalid column type Integer at index: 6, name: 7"},
    };
    for (const Case& c : cases) {
        auto stmt = workspace.db().prepare(c.select);
        ASSERT_TRUE(stmt.ok()) << c.what << ": " << stmt.error().message;
        auto row = stmt->step();
        // Two conditions in one: the step did not fail, and it produced a row. The column values
        // can be read only while the statement stands on a row, so read_row comes after this.
        ASSERT_TRUE(row.ok() && *row) << c.what;
        auto entry = db::read_row<ManualCashDto>(*stmt);
        const std::string got =
            entry ? json::write(encode::to_value(*entry)) : "err " + entry.error().message;
        EXPECT_EQ(got, c.expected) << c.what;
    }

    // The stored table's own NULL account (allowed in databases older than
    // its NOT NULL default) comes back as the empty text.
    workspace.exec(
        "CREATE TEMP TABLE old_cash AS SELECT 1 AS id, 'دخول' AS entry_type, '' AS label, "
        "5.0 AS amount, '' AS date, '' AS payment_method, '' AS note, '' AS category, NULL AS "
        "payment_account");
    // The select list is generated from the record, so old_cash must carry the columns it names. A
    // TEMP table exists only on the connection that created it, which means exec and this query
    // have to share one.
    auto rows = db::query_all<ManualCashDto>(
        workspace.db(), "SELECT " + db::select_list<ManualCashDto>() + " FROM old_cash");
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    // This has to be an ASSERT: front() on an empty vector is undefined, so the test must stop
    // here if no row came back.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(
        json::write(encode::to_value(rows->front())),
        R"({"id":1,"type":"دخول","label":"","amount":5.0,"date":"","paymentMethod":"","note":"","category":"","paymentAccount":""})");
}

}  // namespace
}  // namespace tolvane::workspace
