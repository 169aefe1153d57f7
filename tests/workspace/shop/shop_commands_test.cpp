// The shop profile's slice of the command table: each row's keys, LAN class
// and right, and the replies through the glue with its wording of argument
// failures.

#include "workspace/shop/shop_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/slice_rows.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

std::string call_shop_row(std::string_view name, std::string_view args) {
    return testing::call_slice_row(shop_commands(), name, args);
}

// Each row names its handler, the keys it takes from the glue, its LAN class and the right a
// caller needs: reading the profile asks for no right, while saving it asks for `settings:edit`.
TEST(ShopCommands, rowsStateTheirKeysClassAndRight) {
    const testing::ExpectedRow expected[] = {
        {"store_profile_get", "db", app::kForwardedRead, "none"},
        {"store_profile_save", "db profile", app::kForwardedWrite, "settings:edit"},
    };
    testing::expect_slice_rows(shop_commands(), expected);
}

TEST(ShopCommands, repliesThroughTheGlue) {
    testing::Workspace workspace;
    const std::string profile = "err invalid args `profile` for command `store_profile_save`: ";
    const std::string empty =
        R"({"storeName":"","nif":"","rc":"","ai":"","nis":"","address":"","phone":"","fax":"",)"
        R"("email":"","logoDataUrl":"","logoRemoved":false})";
    struct Case {
        std::string_view name;
        std::string args;
        std::string reply;
    };
    // The rows run in order against one workspace, so the read that expects an empty profile has
    // to stand before the save that stores "Atelier". A missing `profile` key and a missing field
    // inside it are told with different texts, both behind the same prefix. The accepted save
    // shows three rules at once: " Atilier "-style padding is trimmed, the unknown member `extra`
    // is ignored, and an absent `logoRemoved` counts as false. When `logoRemoved` is given, it has
    // to be a real boolean, so the string "yes" is refused.
    const Case cases[] = {
        {"store_profile_get", "{}", "ok " + empty},
        {"store_profile_save", "{}",
         profile + "command store_profile_save missing required key profile"},
        {"store_profile_save", R"({"profile":{"storeName":"A"}})", profile + "missing field `nif`"},
        {"store_profile_save",
         R"({"profile":{"storeName":" Atelier ","nif":"1","rc":"","ai":"","nis":"","address":"",)"
         R"("phone":"","fax":"","email":"","logoDataUrl":"","extra":1}})",
         R"(ok {"storeName":"Atelier","nif":"1","rc":"","ai":"","nis":"","address":"","phone":"",)"
         R"("fax":"","email":"","logoDataUrl":"","logoRemoved":false})"},
        {"store_profile_save",
         R"({"profile":{"storeName":"A","nif":"","rc":"","ai":"","nis":"","address":"",)"
         R"("phone":"","fax":"","email":"","logoDataUrl":"","logoRemoved":"yes"}})",
         profile + "invalid type: string \"yes\", expected a boolean"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_shop_row(c.name, c.args), c.reply) << c.name << " " << c.args;
}

}  // namespace
}  // namespace tolvane::workspace
