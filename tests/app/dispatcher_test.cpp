/*
 * Checks how command rows are built into a table and how a call finds its row. Most tests build
 * small tables of their own and look at exact name lookup, the refusal of inconsistent rows, and
 * the order in which rows are kept. One test carries calls through to their replies, which shows
 * that a miss writes none. The last test turns to the program's own table and compares it with the
 * commands that the application's permissions grant.
 */
#include "app/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "shell/app_context.h"
#include "support/fake_app_handle.h"

namespace tolvane::app {
namespace {

// The bodies do nothing, since only the rows around them matter here. The second one takes an
// argument, so its rows need a key word besides `app`.
Status<CommandError> nothing(shell::AppHandle&) { return Unit{}; }
Status<CommandError> by_id(shell::AppHandle&, std::int64_t) { return Unit{}; }

// The lengths run from 8 characters (`exit_app`) to 37, and two names share both their first and
// their last word, so a lookup that compared only a part of the name would show up.
const std::array kDispatchRows{
    command<&by_id>("repair_delete", "app id", kStationBound, kAnyPage),
    command<&by_id>("repair_payment_delete", "app id", kStationBound, kAnyPage),
    command<&nothing>("exit_app", "app", kStationBound, kAnyPage),
    command<&nothing>("inventory_supplier_receipt_save_bytes", "app", kStationBound, kAnyPage),
};

TEST(Dispatcher, MatchesTheWholeNameExactly) {
    auto table = CommandTable::build({kDispatchRows});
    // The text after `<<` is evaluated only when the check fails, so `error()` is not asked of a
    // table that was built.
    ASSERT_TRUE(table) << table.error().message;
    struct Case {
        std::string name;
        bool known;
    };
    // The near misses change one thing at a time: letter case, a blank at either end, or one
    // character more or less. The 7 and 38 character names lie just outside the lengths in the
    // table, and the empty name must also be a plain miss.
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
        // Comparing two booleans lets known and unknown names share one check. The quotes make a
        // leading or trailing blank visible in the failure message.
        EXPECT_EQ(table->find(c.name) != nullptr, c.known) << '"' << c.name << '"';
    }
}

TEST(Dispatcher, AnUnknownNameLeavesTheCallUnanswered) {
    auto table = *CommandTable::build({kDispatchRows});
    testing::FakeAppHandle app;
    // The trailing blank makes the name unknown. Dispatch then returns false and writes no reply,
    // so answering such a call is left to whoever called dispatch.
    testing::TestCall unknown("repair_delete ", json::Value(json::Object{}));
    EXPECT_FALSE(invoke_dispatch(table, app, unknown.call));
    EXPECT_EQ(unknown.reply(), "0 replies");

    // The same table and app serve a known name after the miss, and this time the call gets its
    // reply.
    testing::TestCall known("repair_delete", testing::json_of(R"({"id":1})"));
    EXPECT_TRUE(invoke_dispatch(table, app, known.call));
    EXPECT_EQ(known.reply(), "ok null");
}

TEST(Dispatcher, RefusesABrokenTable) {
    // Two rows of one slice are enough for the refusal, and the message names the command.
    static const std::array twice{command<&nothing>("exit_app", "app", kStationBound, kAnyPage),
                                  command<&nothing>("exit_app", "app", kStationBound, kAnyPage)};
    EXPECT_EQ(CommandTable::build({twice}).error().message, "command registered twice: exit_app");
    static const std::array short_name{command<&nothing>("exit", "app", kStationBound, kAnyPage)};
    EXPECT_FALSE(CommandTable::build({short_name}));
    // The body takes the app handle and an id, but the key words name only `app`: two parameters
    // against one word.
    static const std::array wrong_keys{
        command<&by_id>("repair_delete", "app", kStationBound, kAnyPage)};
    EXPECT_FALSE(CommandTable::build({wrong_keys}));
    // A command that the pages never send on cannot be one the server runs.
    static const std::array local_but_served{command<&nothing>(
        "exit_app", "app", CommandTraits{Route::local, LanClass::read}, kAnyPage)};
    EXPECT_EQ(CommandTable::build({local_but_served}).error().message,
              "command exit_app runs on this station only but names a class for the LAN server");
}

// A row that changes state cannot ask the calling screen only for the
// right to view its section; every other pairing of right and LAN class is
// taken as stated.
TEST(Dispatcher, RefusesAWriteThatRequiresOnlyTheRightToViewItsSection) {
    struct Case {
        CommandTraits traits;
        Right right;
        std::string_view refusal;  // empty: the table is built
    };
    constexpr std::string_view kViewOnly =
        "command repair_delete changes state but requires only the right to view its section";
    // The first two cases are the refused ones: a write or a delete with a view right. The same
    // traits pass with an edit right, the administrator right or no right at all, and a view right
    // passes with traits that are neither. The last case casts the number of sections to a
    // Section, a value that names none, and is refused although its row is only a read.
    const Case cases[] = {
        {kForwardedWrite, view_right(Section::repairs), kViewOnly},
        {kForwardedDeleteRefused, view_right(Section::repairs), kViewOnly},
        {kForwardedWrite, edit_right(Section::repairs), ""},
        {kForwardedDeleteRefused, edit_right(Section::repairs), ""},
        {kForwardedWrite, kAdministrator, ""},
        {kForwardedWrite, kAnyPage, ""},
        {kForwardedRead, view_right(Section::repairs), ""},
        {kForwardedUnserved, view_right(Section::settings), ""},
        {kStationBound, view_right(Section::settings), ""},
        {kForwardedRead,
         Right{Right::Kind::section, static_cast<Section>(kSectionCount), Access::view},
         "command repair_delete names no known section"},
    };
    for (const Case& c : cases) {
        // Declared before the table so that the rows outlive it.
        const std::array rows{command<&by_id>("repair_delete", "app id", c.traits, c.right)};
        auto table = CommandTable::build({rows});
        if (c.refusal.empty()) {
            EXPECT_TRUE(table) << right_word(c.right) << ": " << table.error().message;
        } else {
            ASSERT_FALSE(table) << right_word(c.right);
            EXPECT_EQ(table.error().message, c.refusal);
        }
    }
}

TEST(Dispatcher, WritesEachRightAsTheDumpNamesIt) {
    // A section right is written as section, colon, access, with the section in camel case:
    // `delivery_notes` with edit gives "deliveryNotes:edit". The two rights without a section are
    // single words.
    const std::pair<Right, std::string_view> cases[] = {
        {kAnyPage, "none"},
        {kAdministrator, "admin"},
        {view_right(Section::home), "home:view"},
        {view_right(Section::settings), "settings:view"},
        {edit_right(Section::delivery_notes), "deliveryNotes:edit"},
        {edit_right(Section::inventory_receipts), "inventoryReceipts:edit"},
        {view_right(Section::sales_register), "salesRegister:view"},
        {edit_right(Section::purchase_orders), "purchaseOrders:edit"},
    };
    for (const auto& [right, word] : cases) EXPECT_EQ(right_word(right), word);
}

TEST(Dispatcher, KeepsTheRowsInTheOrderOfTheSlices) {
    // Sorting by name or by length would put `exit_app` first, so neither would give the order
    // expected below; it has to come from the slices and the rows within them.
    static const std::array first{command<&nothing>("inventory_supplier_receipt_save_bytes", "app",
                                                    kForwardedWrite, kAnyPage),
                                  command<&nothing>("exit_app", "app", kStationBound, kAnyPage)};
    static const std::array second{
        command<&by_id>("repair_delete", "app id", kForwardedDeleteRefused, kAnyPage)};
    auto table = CommandTable::build({first, second});
    ASSERT_TRUE(table) << table.error().message;
    std::vector<std::string_view> order;
    for (const CommandRow* row : table->rows()) order.push_back(row->name);
    EXPECT_EQ(order, (std::vector<std::string_view>{"inventory_supplier_receipt_save_bytes",
                                                    "exit_app", "repair_delete"}));
    // The lookup also reaches the second slice, and the row keeps the LAN class that its traits
    // gave it.
    EXPECT_EQ(table->find("repair_delete")->traits.lan, LanClass::remote_delete);
}

// The commands that take a path of the calling station and that no screen
// calls: they run on that station alone and no page may call them.
constexpr std::array<std::string_view, 4> kNoPageCalls{
    "inventory_receipt_doc_pdf_import", "inventory_receipt_doc_pdf_open",
    "inventory_supplier_receipt_import", "inventory_supplier_receipt_open"};

TEST(Dispatcher, EveryCommandOfTheProgramIsOneThePagesMayCallButThePathCommands) {
    auto context = shell::app_context_build();
    ASSERT_TRUE(context) << context.error().message;
    const auto granted = context->permissions->granted_app_commands();
    const auto names = command_table().names();
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    const auto is_granted = [&](std::string_view name) {
        return std::find(granted.begin(), granted.end(), name) != granted.end();
    };
    for (std::string_view name : names) {
        const bool path_command =
            std::find(kNoPageCalls.begin(), kNoPageCalls.end(), name) != kNoPageCalls.end();
        // The two booleans must differ: an ordinary command has to be granted and a path command
        // must not be. A new command without a grant fails here, and so does a grant given to a
        // path command.
        EXPECT_NE(is_granted(name), path_command) << name;
    }
    // The loop above sees only names that are in the table, so a path command that had dropped out
    // of it would go unnoticed without this one. The local route goes together with no LAN class,
    // since the table refuses a local row that names one.
    for (std::string_view name : kNoPageCalls) {
        const CommandRow* row = command_table().find(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->traits.route, Route::local) << name;
        EXPECT_EQ(row->traits.lan, LanClass::none) << name;
    }
}

}  // namespace
}  // namespace tolvane::app
