// The suggestion lists' slice of the command table: each row's keys, LAN
// class and right, and the replies through the glue with its wording of
// argument failures.

#include "workspace/ui_suggestions/ui_suggestions_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

// Calls the suggestion rows of the command table by name with JSON text and compares the complete
// replies. The table test holds both rows, the storing one included, to the class `kForwardedRead`
// and the right "none". The reply test runs in order on one workspace: the first get finds no
// lists, the refused sets store nothing, and the last get returns what the two accepted sets left.
std::string call_ui_suggestions_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(ui_suggestions_commands(), name, args);
}

TEST(UiSuggestionsCommands, rowsStateTheirKeysClassAndRight) {
    const testing::ExpectedRow expected[] = {
        {"ui_suggestions_get", "db", app::kForwardedRead, "none"},
        {"ui_suggestions_set", "db key items", app::kForwardedRead, "none"},
    };
    testing::expect_slice_rows(ui_suggestions_commands(), expected);
}

TEST(UiSuggestionsCommands, repliesThroughTheGlue) {
    testing::Workspace workspace;
    // Shared by a missing `items` and by values of the wrong type. For a bad element the text
    // names its value and type, not its place in the list.
    const std::string items = "err invalid args `items` for command `ui_suggestions_set`: ";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // A blank key is a valid argument, so it passes the glue and is refused by the command itself,
    // without the "invalid args" wording. The last reply shows what was stored: the key and
    // "Vsmart" without their spaces, the empty element dropped, and the empty list kept as `[]`
    // instead of being left out.
    const Case cases[] = {
        {"ui_suggestions_get", "{}", R"(ok {"lists":{}})"},
        {"ui_suggestions_set", R"({"items":[]})",
         "err invalid args `key` for command `ui_suggestions_set`: command ui_suggestions_set "
         "missing required key key"},
        {"ui_suggestions_set", R"({"key":"k"})",
         items + "command ui_suggestions_set missing required key items"},
        {"ui_suggestions_set", R"({"key":"k","items":["a",2]})",
         items + "invalid type: integer `2`, expected a string"},
        {"ui_suggestions_set", R"({"key":"k","items":"a"})",
         items + "invalid type: string \"a\", expected a sequence"},
        {"ui_suggestions_set", R"({"key":" ","items":["a"]})", "err Clé de suggestions invalide."},
        {"ui_suggestions_set", R"({"key":" tolvane_brandSuggestionsV1 ","items":[" Vsmart ",""]})",
         "ok null"},
        {"ui_suggestions_set", R"({"key":"tolvane_colorSuggestionsV1","items":[]})", "ok null"},
        {"ui_suggestions_get", "{}",
         R"(ok {"lists":{"tolvane_brandSuggestionsV1":["Vsmart"],"tolvane_colorSuggestionsV1":[]}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_ui_suggestions_row(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace
