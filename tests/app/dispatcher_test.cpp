#include "app/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "shell/app_context.h"
#include "support/fake_app_handle.h"

namespace tolvane::app {
namespace {

Status<CommandError> nothing(shell::AppHandle&) { return Unit{}; }
Status<CommandError> by_id(shell::AppHandle&, std::int64_t) { return Unit{}; }

const std::array kRows{
    command<&by_id>("repair_delete", "app id", kStationBound),
    command<&by_id>("repair_payment_delete", "app id", kStationBound),
    command<&nothing>("exit_app", "app", kStationBound),
    command<&nothing>("inventory_supplier_receipt_save_bytes", "app", kStationBound),
};

TEST(Dispatcher, MatchesTheWholeNameExactly) {
    auto table = CommandTable::build({kRows});
    ASSERT_TRUE(table) << table.error().message;
    struct Case {
        std::string name;
        bool known;
    };
    const Case cases[] = {
        {"repair_delete", true},
        {"Repair_delete", false},
        {"repair_delete ", false},
        {" repair_delete", false},
        {"repair", false},
        {"repair_deletes", false},
        {"REPAIR_DELETE", false},
        {"exit_app", true},
        {"exit_ap", false},                                 // 7 characters
        {"inventory_supplier_receipt_save_bytes", true},    // 37 characters
        {"inventory_supplier_receipt_save_bytess", false},  // 38 characters
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table->find(c.name) != nullptr, c.known) << '"' << c.name << '"';
    }
}

TEST(Dispatcher, AnUnknownNameLeavesTheCallUnanswered) {
    auto table = *CommandTable::build({kRows});
    testing::FakeAppHandle app;
    testing::TestCall unknown("repair_delete ", json::Value(json::Object{}));
    EXPECT_FALSE(invoke_dispatch(table, app, unknown.call));
    EXPECT_EQ(unknown.reply(), "0 replies");

    testing::TestCall known("repair_delete", testing::json_of(R"({"id":1})"));
    EXPECT_TRUE(invoke_dispatch(table, app, known.call));
    EXPECT_EQ(known.reply(), "ok null");
}

TEST(Dispatcher, RefusesABrokenTable) {
    static const std::array twice{command<&nothing>("exit_app", "app", kStationBound),
                                  command<&nothing>("exit_app", "app", kStationBound)};
    EXPECT_EQ(CommandTable::build({twice}).error().message, "command registered twice: exit_app");
    static const std::array short_name{command<&nothing>("exit", "app", kStationBound)};
    EXPECT_FALSE(CommandTable::build({short_name}));
    static const std::array wrong_keys{command<&by_id>("repair_delete", "app", kStationBound)};
    EXPECT_FALSE(CommandTable::build({wrong_keys}));
    // A command that the pages never send on cannot be one the server runs.
    static const std::array local_but_served{
        command<&nothing>("exit_app", "app", CommandTraits{Route::local, LanClass::read})};
    EXPECT_EQ(CommandTable::build({local_but_served}).error().message,
              "command exit_app runs on this station only but names a class for the LAN server");
}

TEST(Dispatcher, KeepsTheRowsInTheOrderOfTheSlices) {
    static const std::array first{
        command<&nothing>("inventory_supplier_receipt_save_bytes", "app", kForwardedWrite),
        command<&nothing>("exit_app", "app", kStationBound)};
    static const std::array second{
        command<&by_id>("repair_delete", "app id", kForwardedDeleteRefused)};
    auto table = CommandTable::build({first, second});
    ASSERT_TRUE(table) << table.error().message;
    std::vector<std::string_view> order;
    for (const CommandRow* row : table->rows()) order.push_back(row->name);
    EXPECT_EQ(order, (std::vector<std::string_view>{"inventory_supplier_receipt_save_bytes",
                                                    "exit_app", "repair_delete"}));
    EXPECT_EQ(table->find("repair_delete")->traits.lan, LanClass::remote_delete);
}

TEST(Dispatcher, EveryCommandOfTheProgramIsOneThePagesMayCall) {
    auto context = shell::app_context_build();
    ASSERT_TRUE(context) << context.error().message;
    const auto granted = context->permissions->granted_app_commands();
    const auto names = command_table().names();
    ASSERT_FALSE(names.empty());
    for (std::string_view name : names) {
        EXPECT_NE(std::find(granted.begin(), granted.end(), name), granted.end()) << name;
    }
}

}  // namespace
}  // namespace tolvane::app
