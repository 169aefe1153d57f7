// The suggestion lists on a real workspace: what `ui_suggestions_set`
// refuses and stores, byte for byte, and what `ui_suggestions_get` gives
// back from the rows of app_meta, good and bad.

#include "workspace/ui_suggestions/ui_suggestions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/connection.h"
#include "support/log_capture.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

using Items = std::vector<std::string>;

// Repeats a whole piece, which need not be one byte: `repeat("é", 60)` is 60 characters but 120
// bytes in UTF-8. The tests use this to tell limits in bytes from limits in characters.
std::string repeat(std::string_view piece, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// The stored value of one list, "<none>" without a row.
std::string stored(testing::Workspace& workspace, const std::string& name) {
    // The lists live in `app_meta` beside other settings, under this prefix. The tests and the
    // replies use the name without it.
    const std::string key = "ui_suggestions:" + name;
    // Asked first, so that a missing row is told apart from any stored text. The name is placed in
    // the SQL as it is and must not contain a single quote.
    if (workspace.row_count("app_meta", "key = '" + key + "'") == 0) return "<none>";
    return workspace.query_text("SELECT value FROM app_meta WHERE key = '" + key + "'");
}

// Success becomes a text too, so a table of cases can hold either outcome in one column and
// compare it in one line.
std::string error_of(const Status<CommandError>& status) {
    return status ? std::string("<ok>") : status.error().message;
}

UiSuggestionsDto get(testing::Workspace& workspace) {
    // Opens its own connection for each call, so the reply holds only what earlier calls have
    // committed.
    db::Connection connection = workspace.open();
    auto reply = ui_suggestions_get(connection);
    // ASSERT macros work only in functions that return nothing. GoogleTest reports an exception
    // that leaves a test as a failure of that test.
    if (!reply) throw std::runtime_error(reply.error().message);
    return std::move(reply).value();
}

// The key is trimmed and must then have 1 to 120 bytes; the list may have at most 2000 elements as
// sent. Two spaces, 120 letters, a space and a tab make 124 bytes, but are accepted because 120
// remain. When the key and the size are both wrong, the key is reported.
TEST(UiSuggestionsSet, refusesBadNamesAndLongListsAndWritesNothing) {
    testing::Workspace workspace;
    const std::string too_long = "Liste de suggestions trop longue (2001 entrées, maximum 2000).";
    struct Case {
        std::string key;
        std::size_t items;
        std::string error;  // "<ok>" when stored
        std::string stored_as;
    };
    const Case cases[] = {
        // 120 bytes, 60 characters: the limit counts bytes.
        {repeat("é", 60), 1, "<ok>", repeat("é", 60)},
        {repeat("é", 60) + "x", 1, "Clé de suggestions invalide.", ""},
        {"  " + repeat("k", 120) + " \t", 1, "<ok>", repeat("k", 120)},
        {repeat("k", 121), 1, "Clé de suggestions invalide.", ""},
        {"", 1, "Clé de suggestions invalide.", ""},
        {" \u00a0\t ", 1, "Clé de suggestions invalide.", ""},
        {"big", 2000, "<ok>", "big"},
        // Blank elements count: 2001 are refused although 1 is kept.
        {"big", 2001, too_long, ""},
        // The key is checked before the size.
        {" ", 2001, "Clé de suggestions invalide.", ""},
    };
    for (const Case& c : cases) {
        // All elements are blank except the first, so an accepted list is stored as `["kept"]`
        // whatever its size, and the size can only matter to the limit. The next line needs at
        // least one element, which each case has.
        Items items(c.items, " ");
        items.front() = "kept";
        // Counted anew for each case, because the accepted cases before it have left their rows in
        // the same workspace.
        const std::int64_t rows_before = workspace.row_count("app_meta");
        EXPECT_EQ(error_of(ui_suggestions_set({}, c.key, items)), c.error) << c.key;
        if (c.error == "<ok>") {
            EXPECT_EQ(stored(workspace, c.stored_as), R"(["kept"])") << c.key;
        } else {
            EXPECT_EQ(workspace.row_count("app_meta"), rows_before) << c.key;
        }
    }
}

// Elements are trimmed, dropped if blank, and cut to 200 characters; order and repeats are kept.
// In `cut_space`, 199 letters, a space and "y" make 201 characters after trimming. The cut drops
// the "y", and the space, now last, is stored.
TEST(UiSuggestionsSet, storesTrimmedCutNonBlankElementsAsCompactJson) {
    testing::Workspace workspace;
    struct Case {
        std::string name;
        Items items;
        std::string stored_as;
    };
    const Case cases[] = {
        {"empty", {}, "[]"},
        {"blanks", {"", "  ", "\u00a0\u3000"}, "[]"},
        {"trimmed", {"  Samsung ", "\tApple\n", "Samsung"}, R"(["Samsung","Apple","Samsung"])"},
        // Only the escapes JSON requires; other characters as they are.
        {"escapes",
         {"a\"b", "c\\d", "e\tf", "شاشة مكسورة", "Écran/cassé"},
         R"(["a\"b","c\\d","e\tf","شاشة مكسورة","Écran/cassé"])"},
        // 250 characters keep their first 200, counted as characters.
        {"cut",
         {repeat("é", 250), repeat("x", 250)},
         "[\"" + repeat("é", 200) + "\",\"" + repeat("x", 200) + "\"]"},
        // Trimmed before the cut; the cut itself is not trimmed again.
        {"cut_space", {"  " + repeat("x", 199) + " y"}, "[\"" + repeat("x", 199) + " \"]"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(error_of(ui_suggestions_set({}, c.name, c.items)), "<ok>") << c.name;
        // Compares the text in the column and not the decoded list, so a space after a comma or an
        // escape that JSON does not need would fail here.
        EXPECT_EQ(stored(workspace, c.name), c.stored_as) << c.name;
    }
}

TEST(UiSuggestionsSet, replacesTheListOfATrimmedName) {
    testing::Workspace workspace;
    ASSERT_TRUE(ui_suggestions_set({}, "colours", {"Rouge", "Noir"}));
    // The spaces are trimmed, so this names the same list. It takes the place of the first one and
    // is not merged with it: "Rouge" and "Noir" are gone.
    ASSERT_TRUE(ui_suggestions_set({}, "  colours  ", {"Vert"}));
    EXPECT_EQ(stored(workspace, "colours"), R"(["Vert"])");
    // A single row under the prefix, so the name with spaces did not get one of its own.
    EXPECT_EQ(workspace.row_count("app_meta", "key LIKE 'ui_suggestions:%'"), 1);
    const UiSuggestionsDto reply = get(workspace);
    ASSERT_EQ(reply.lists.size(), 1u);
    EXPECT_EQ(reply.lists.at("colours"), Items{"Vert"});
}

TEST(UiSuggestionsGet, returnsEveryReadableListByNameInByteOrder) {
    testing::Workspace workspace;
    // The lists are stored out of order, so the order checked below cannot come from the order of
    // the inserts.
    ASSERT_TRUE(ui_suggestions_set({}, "b", {"2"}));
    ASSERT_TRUE(ui_suggestions_set({}, "a", {"1", "1"}));
    ASSERT_TRUE(ui_suggestions_set({}, "empty", {}));
    ASSERT_TRUE(ui_suggestions_set({}, "Z", {"upper"}));
    ASSERT_TRUE(ui_suggestions_set({}, "é", {"accent"}));
    // Rows that are not lists of this module, or not readable as texts.
    workspace.exec(
        "INSERT INTO app_meta(key, value) VALUES ('uiXsuggestions:like_any_char', '[\"x\"]'), "
        "('UI_SUGGESTIONS:upper_prefix', '[\"x\"]'), ('other', '[\"x\"]'), "
        "('ui_suggestions:blob', X'5B5D')");
    // None of the four added rows may appear. In a LIKE pattern `_` matches any character and
    // ASCII case is ignored, which would let the first two through; the prefix has to match
    // exactly. The blob has the right prefix but is not text.
    const UiSuggestionsDto reply = get(workspace);
    std::vector<std::string> names;
    for (const auto& entry : reply.lists) names.push_back(entry.first);
    // Byte order puts "Z" before "a", since ASCII capitals come first, and "é" last, since its
    // UTF-8 bytes lie above ASCII. A sort by language rules would give another order.
    EXPECT_EQ(names, (std::vector<std::string>{"Z", "a", "b", "empty", "é"}));
    EXPECT_EQ(reply.lists.at("a"), (Items{"1", "1"}));
    // `at` throws for a name that is not there, so this shows that the empty list is present as
    // well as empty.
    EXPECT_TRUE(reply.lists.at("empty").empty());
}

TEST(UiSuggestionsGet, leavesOutAndLogsValuesThatAreNoListOfTexts) {
    testing::Workspace workspace;
    ASSERT_TRUE(ui_suggestions_set({}, "good", {"kept"}));
    // Each value fails in its own way: a number, an array with one element that is no text, JSON
    // that breaks off, and an object.
    workspace.exec(
        "INSERT INTO app_meta(key, value) VALUES ('ui_suggestions:number', '5'), "
        "('ui_suggestions:mixed', '[\"a\",1]'), ('ui_suggestions:broken', '[\"a\"'), "
        "('ui_suggestions:object', '{}')");
    // Set up before the read, so that the warnings it writes are captured.
    testing::LogCapture log("app_lib::workspace::ui_suggestions");
    const UiSuggestionsDto reply = get(workspace);
    // One bad value does not fail the whole reply. It is left out entirely: the readable "a" of
    // `mixed` is not returned either.
    ASSERT_EQ(reply.lists.size(), 1u);
    EXPECT_EQ(reply.lists.at("good"), Items{"kept"});
    const std::string text = log.text();
    for (std::string_view line : {
             "warning Liste de suggestions « number » illisible, ignorée : invalid type: integer "
             "`5`, expected a sequence\n",
             "warning Liste de suggestions « mixed » illisible, ignorée : invalid type: integer "
             "`1`, "
             "expected a string\n",
             "warning Liste de suggestions « object » illisible, ignorée : invalid type: map, "
             "expected a sequence\n",
             "warning Liste de suggestions « broken » illisible, ignorée : EOF while parsing a "
             "value at "
             "line 1 column 4\n",
         }) {
        // Each line is searched for by itself, so the order of the warnings does not matter.
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
}

TEST(UiSuggestionsSet, failsWithTheDatabaseTextWhenTheTableIsGone) {
    testing::Workspace workspace;
    workspace.exec("DROP TABLE app_meta");
    const std::string error = error_of(ui_suggestions_set({}, "k", {"v"}));
    // Looks for the database's text inside the message, so words placed around it do not break the
    // test.
    EXPECT_NE(error.find("no such table: app_meta"), std::string::npos) << error;
    // Opening still succeeds without the table, so the failure below comes from the query of the
    // get itself.
    db::Connection connection = workspace.open();
    // Called directly because the helper `get` throws on a failure, and this test needs to look at
    // the message.
    auto reply = ui_suggestions_get(connection);
    ASSERT_FALSE(reply);
    EXPECT_NE(reply.error().message.find("no such table: app_meta"), std::string::npos);
}

}  // namespace
}  // namespace tolvane::workspace
