// Whether a session's operator holds a command's right, read from the
// session's rights text as the dashboard page reads it: administrators
// hold everything, a right of no kind needs only the session, a section's
// right needs its own member with the flags granted (edit only with view).

#include "lan/operator_rights.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/glue.h"
#include "workspace/session/session.h"

namespace tolvane::lan {
namespace {

using app::edit_right;
using app::kAdministrator;
using app::kAnyPage;
using app::Right;
using app::Section;
using app::view_right;

// Passes the rights text on unparsed, so a malformed text reaches session_holds_right exactly as
// the case gives it. The account id is the same in each session, so a case can differ only by the
// administrator flag and the text.
workspace::OperatorSession session_of(bool is_admin, std::string_view rights) {
    workspace::OperatorSession session;
    session.account_id = 4;
    session.is_admin = is_admin;
    session.permissions_json = std::string(rights);
    return session;
}

// One row of a table: the session's two inputs, the right asked for and the answer expected. The
// views point at string literals, which live as long as the program, so a row owns nothing.
struct RightsCase {
    std::string_view what;
    bool is_admin;
    std::string_view rights;
    Right right;
    bool held;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide those after it. The message names
// the row, its text and the right, since a failure inside this loop reports the same line for each
// table.
void check(std::span<const RightsCase> cases) {
    for (const RightsCase& c : cases) {
        EXPECT_EQ(session_holds_right(session_of(c.is_admin, c.rights), c.right), c.held)
            << c.what << ": " << c.rights << " for " << app::right_word(c.right);
    }
}

// The flag has to win over the text. The rows pair an administrator with an empty text, a section
// closed on both flags and a text that does not parse, and each right is still held. A check that
// parsed first and refused on a parse error would fail the rows with "vue" and "".
TEST(OperatorRights, administratorsHoldEveryRightWhateverTheirText) {
    const RightsCase cases[] = {
        {"any page", true, "{}", kAnyPage, true},
        {"administration", true, "{}", kAdministrator, true},
        {"edit with an empty text", true, "{}", edit_right(Section::repairs), true},
        {"edit against a closed section", true, R"({"repairs":{"view":false,"edit":false}})",
         edit_right(Section::repairs), true},
        {"text not JSON", true, "vue", edit_right(Section::settings), true},
        {"view", true, "", view_right(Section::debts), true},
    };
    check(cases);
}

TEST(OperatorRights, aRightOfNoKindNeedsOnlyTheSessionAndAdministrationAnAdministrator) {
    // The two kinds without a section pull in opposite directions. kAnyPage is held even when the
    // text is the broken "{", so a parse failure must not become a refusal there. kAdministrator
    // cannot be earned through sections: view and edit on both listed sections still give false.
    const RightsCase cases[] = {
        {"any page, no rights", false, "{}", kAnyPage, true},
        {"any page, text not JSON", false, "{", kAnyPage, true},
        {"administration, every section", false,
         R"({"settings":{"view":true,"edit":true},"home":{"view":true,"edit":true}})",
         kAdministrator, false},
        {"administration, no rights", false, "{}", kAdministrator, false},
    };
    check(cases);
}

TEST(OperatorRights, sectionRightsComeFromTheSectionsOwnObject) {
    // The two texts differ only in the edit flag, so the rows that use them show that view alone
    // does not bring edit.
    constexpr std::string_view kRepairsView = R"({"repairs":{"view":true,"edit":false}})";
    constexpr std::string_view kRepairsEdit = R"({"repairs":{"view":true,"edit":true}})";
    const RightsCase cases[] = {
        {"view granted", false, kRepairsView, view_right(Section::repairs), true},
        {"edit refused", false, kRepairsView, edit_right(Section::repairs), false},
        {"edit granted", false, kRepairsEdit, edit_right(Section::repairs), true},
        {"another section", false, kRepairsEdit, view_right(Section::customers), false},
        {"edit without view", false, R"({"repairs":{"view":false,"edit":true}})",
         edit_right(Section::repairs), false},
        {"edit with no view flag", false, R"({"repairs":{"edit":true}})",
         edit_right(Section::repairs), false},
        {"camelCase id", false, R"({"purchaseOrders":{"view":true,"edit":true}})",
         edit_right(Section::purchase_orders), true},
        {"camelCase id of two words", false, R"({"inventoryReceipts":{"view":true}})",
         view_right(Section::inventory_receipts), true},
        {"snake_case id", false, R"({"purchase_orders":{"view":true,"edit":true}})",
         view_right(Section::purchase_orders), false},
        {"id in another case", false, R"({"Repairs":{"view":true,"edit":true}})",
         view_right(Section::repairs), false},
        {"id with a blank", false, R"({"repairs ":{"view":true}})", view_right(Section::repairs),
         false},
        {"id written with an escape", false, R"({"rep\u0061irs":{"view":true}})",
         view_right(Section::repairs), true},
        {"flags in another case", false, R"({"repairs":{"View":true,"Edit":true}})",
         view_right(Section::repairs), false},
        {"delivery notes", false, R"({"deliveryNotes":{"view":1,"edit":1}})",
         edit_right(Section::delivery_notes), true},
        {"sales register", false, R"({"salesRegister":{"view":true}})",
         view_right(Section::sales_register), true},
        {"settings", false, R"({"settings":{"view":true,"edit":true}})",
         edit_right(Section::settings), true},
        {"nested one level deeper", false, R"({"rights":{"repairs":{"view":true}}})",
         view_right(Section::repairs), false},
    };
    check(cases);
}

TEST(OperatorRights, aFlagIsGrantedByTrueANonZeroNumberOrANonEmptyText) {
    // The json member is pasted into the rights text as it stands, so a text value has to bring
    // its own quotes.
    struct Flag {
        std::string_view json;
        bool granted;
    };
    // Numbers are judged by their value as a double. 1e-400 is too small for one and becomes 0, so
    // it refuses, while 5e-324 is still above zero and grants. 18446744073709551616 is 2^64, one
    // more than a 64-bit unsigned integer holds, and must still count as non-zero. A text grants
    // by its length alone, so "0" and "false" grant. Arrays and objects refuse even when they are
    // not empty.
    const Flag flags[] = {
        {"true", true},  {"false", false},     {"1", true},         {"-1", true},
        {"0", false},    {"-0", false},        {"0.0", false},      {"0e10", false},
        {"0.5", true},   {"1e-400", false},    {"5e-324", true},    {"18446744073709551616", true},
        {"\"x\"", true}, {"\"0\"", true},      {"\"false\"", true}, {"\" \"", true},
        {"\"\"", false}, {"null", false},      {"[]", false},       {"[1]", false},
        {"{}", false},   {"{\"a\":1}", false},
    };
    for (const Flag& f : flags) {
        // The flag is tried in three places: as view, as both flags, and as edit beside a view
        // that is true. The third is needed because in the second a refused view would already
        // refuse edit, whatever the edit flag was read as. For 0 the third text is
        // {"parts":{"view":true,"edit":0}}, and only the edit flag can refuse it.
        const std::string view_only = R"({"parts":{"view":)" + std::string(f.json) + "}}";
        const std::string both = R"({"parts":{"view":)" + std::string(f.json) + R"(,"edit":)" +
                                 std::string(f.json) + "}}";
        const std::string edit_flag =
            R"({"parts":{"view":true,"edit":)" + std::string(f.json) + "}}";
        EXPECT_EQ(session_holds_right(session_of(false, view_only), view_right(Section::parts)),
                  f.granted)
            << view_only;
        EXPECT_EQ(session_holds_right(session_of(false, both), edit_right(Section::parts)),
                  f.granted)
            << both;
        EXPECT_EQ(session_holds_right(session_of(false, edit_flag), edit_right(Section::parts)),
                  f.granted)
            << edit_flag;
    }
}

TEST(OperatorRights, aTextThatIsNotAnObjectOfObjectsGrantsNothing) {
    const Right view = view_right(Section::repairs);
    // The last row is the control: the same object with blanks around it grants, so the refusals
    // come from the shape of the text. A byte order mark is no JSON blank and makes the text
    // invalid. The row "a text" holds a valid rights object inside a JSON string, which must not
    // be parsed a second time. "unfinished" lacks only its last brace, so what was read before the
    // error must not count.
    const RightsCase cases[] = {
        {"empty", false, "", view, false},
        {"blanks", false, " \t\n", view, false},
        {"empty object", false, "{}", view, false},
        {"not JSON", false, "repairs", view, false},
        {"unfinished", false, R"({"repairs":{"view":true})", view, false},
        {"trailing text", false, R"({"repairs":{"view":true}} x)", view, false},
        {"single quotes", false, R"({'repairs':{'view':true}})", view, false},
        {"byte order mark first", false, "\xEF\xBB\xBF{\"repairs\":{\"view\":true}}", view, false},
        {"an array", false, R"([{"repairs":{"view":true}}])", view, false},
        {"a text", false, R"("{\"repairs\":{\"view\":true}}")", view, false},
        {"null", false, "null", view, false},
        {"section is true", false, R"({"repairs":true})", view, false},
        {"section is a text", false, R"({"repairs":"view"})", view, false},
        {"section is an array", false, R"({"repairs":[true,true]})", view, false},
        {"section is null", false, R"({"repairs":null})", view, false},
        {"blanks around the object", false, " \n{\"repairs\":{\"view\":true}}\t ", view, true},
    };
    check(cases);
}

TEST(OperatorRights, aRepeatedNameTakesItsLastValue) {
    // A last value that cannot grant still replaces the earlier one: after "repairs":1 the check
    // must not fall back on the object before it. In the last row view is 1, and edit goes from ""
    // to "oui", a non-empty text, so edit is held.
    const RightsCase cases[] = {
        {"section granted last", false, R"({"repairs":{"view":false},"repairs":{"view":true}})",
         view_right(Section::repairs), true},
        {"section refused last", false, R"({"repairs":{"view":true},"repairs":{"view":false}})",
         view_right(Section::repairs), false},
        {"section no object last", false, R"({"repairs":{"view":true},"repairs":1})",
         view_right(Section::repairs), false},
        {"view flag last", false, R"({"repairs":{"view":true,"view":0}})",
         view_right(Section::repairs), false},
        {"edit flag last", false, R"({"repairs":{"view":1,"edit":"","edit":"oui"}})",
         edit_right(Section::repairs), true},
    };
    check(cases);
}

}  // namespace
}  // namespace tolvane::lan
