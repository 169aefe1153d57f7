// The three fixed lists of command names (forwardable, remote-delete,
// state-changing): their sizes and relations, the exact whole-name match of
// the predicates, and the program's command table against them, so that
// every row states the class its name has in the lists.

#include "lan/command_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/dispatcher.h"
#include "app/glue.h"

namespace tolvane::lan {
namespace {

// Plain linear search by length and bytes, so the tests can ask the lists themselves without going
// through the predicates under test.
bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The commands of the program that are in no list: run only on the station
// where they are called.
constexpr std::string_view kStationOnly[] = {
    "app_update_check",
    "app_update_install",
    "audit_log_list_page",
    "backup_external_dir_set",
    "dashboard_account_logout",
    "exit_app",
    "export_print_html_to_pdf",
    "inventory_receipt_doc_pdf_import",
    "inventory_receipt_doc_pdf_open",
    "inventory_supplier_receipt_import",
    "inventory_supplier_receipt_open",
    "lan_client_invoke",
    "network_get_local_ip",
    "network_settings_get",
    "network_settings_save",
    "network_setup_required",
    "network_test_connection",
    "open_dashboard_window",
    "open_pdf_bytes",
    "read_file_base64",
    "samplefill_arabic_locale",
    "save_pdf_bytes_to_downloads",
    "workspace_db_export",
    "workspace_db_export_portable",
    "workspace_db_import",
};

// ---- the lists ----

TEST(CommandClassLists, holdTheirCountsOfDistinctNames) {
    // The count is written by hand, so a command added to or taken from a list fails here until
    // its number is changed as well.
    struct Case {
        std::string_view list;
        std::span<const std::string_view> names;
        std::size_t count;
    };
    // The numbers depend on each other: 39 state-changing names within the 89 forwardable ones
    // leave the 50 reads that a later test counts.
    const Case cases[] = {
        {"forwardable", lan_forwardable_commands(), 89},
        {"remote-delete", lan_remote_delete_commands(), 17},
        {"state-changing", lan_state_changing_commands(), 39},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.names.size(), c.count) << c.list;
        // A set keeps one copy of each name, so a list that repeats a command gives a smaller set
        // even when its total count is right.
        const std::set<std::string_view> distinct(c.names.begin(), c.names.end());
        EXPECT_EQ(distinct.size(), c.names.size()) << c.list << " repeats a name";
        for (std::string_view name : c.names) {
            // Both bounds are inclusive: a name of exactly the shortest or the longest length
            // passes.
            EXPECT_GE(name.size(), app::CommandTable::kMinNameLength) << c.list << ' ' << name;
            EXPECT_LE(name.size(), app::CommandTable::kMaxNameLength) << c.list << ' ' << name;
        }
    }
}

// Two rules hold between the lists: no command is both forwardable and remote-delete, and every
// state-changing command is forwardable too.
TEST(CommandClassLists, remoteDeleteAndForwardableAreDisjointAndWritesAreForwardable) {
    for (std::string_view name : lan_remote_delete_commands()) {
        EXPECT_FALSE(contains(lan_forwardable_commands(), name)) << name;
    }
    for (std::string_view name : lan_state_changing_commands()) {
        EXPECT_TRUE(contains(lan_forwardable_commands(), name)) << name;
    }
    // Reads have no list of their own; they are the forwardable names that are not state-changing.
    // Since the writes all lie inside the forwardable list and no name repeats, that is 89 - 39 =
    // 50.
    std::size_t reads = 0;
    for (std::string_view name : lan_forwardable_commands()) {
        if (!contains(lan_state_changing_commands(), name)) ++reads;
    }
    EXPECT_EQ(reads, 50u);
}

TEST(CommandClassLists, forwardableListsTheWritesFirstThenTheReads) {
    const auto all = lan_forwardable_commands();
    const auto writes = lan_state_changing_commands();
    // Fatal, because the three-argument std::equal below reads as many names from all as writes
    // holds and would run past the end of a shorter list.
    ASSERT_GE(all.size(), writes.size());
    // Order counts here, not only membership: the forwardable list must begin with the
    // state-changing names in the same sequence.
    EXPECT_TRUE(std::equal(writes.begin(), writes.end(), all.begin()));
    EXPECT_EQ(all.back(), "ui_suggestions_set");
    // The index just after the writes, 39 with the counts above, is where the reads begin.
    EXPECT_EQ(all[writes.size()], "db_workspace_load");
}

// ---- the predicates ----

TEST(CommandClassPredicates, answerEveryListedNameAsItsListsSay) {
    // A remote-delete name is known to the lists and still not allowed: the two answers exclude
    // each other.
    for (std::string_view name : lan_remote_delete_commands()) {
        EXPECT_TRUE(lan_command_is_remote_delete(name)) << name;
        EXPECT_FALSE(lan_command_is_allowed(name)) << name;
        EXPECT_FALSE(lan_command_is_state_changing(name)) << name;
    }
    for (std::string_view name : lan_forwardable_commands()) {
        EXPECT_TRUE(lan_command_is_allowed(name)) << name;
        EXPECT_FALSE(lan_command_is_remote_delete(name)) << name;
        // Being allowed does not tell a write from a read, so the expected answer is looked up in
        // the list for each name.
        EXPECT_EQ(lan_command_is_state_changing(name),
                  contains(lan_state_changing_commands(), name))
            << name;
    }
    // Asking the lists as well as the predicates shows when kStationOnly is out of date, for
    // instance after one of its commands became forwardable.
    for (std::string_view name : kStationOnly) {
        EXPECT_FALSE(lan_command_is_allowed(name)) << name;
        EXPECT_FALSE(lan_command_is_remote_delete(name)) << name;
        EXPECT_FALSE(lan_command_is_state_changing(name)) << name;
        EXPECT_FALSE(contains(lan_forwardable_commands(), name)) << name;
        EXPECT_FALSE(contains(lan_remote_delete_commands(), name)) << name;
    }
}

// The sv suffix matters for the row with the zero byte: it keeps a length of 14, whereas a plain
// literal would stop at the zero and become the valid 13-character name repair_upsert.
TEST(CommandClassPredicates, matchOnlyTheWholeNameByteForByte) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view name;
        bool allowed;
        bool remote_delete;
        bool state_changing;
    };
    // The first rows are names whose class does not follow from their wording:
    // repair_payment_delete is an allowed write while repair_delete is a remote deletion, and the
    // login is forwarded while the logout is not. The later rows change a listed name by case, a
    // space, a newline or one letter, so matching by prefix, after trimming or without regard to
    // case would fail.
    const Case cases[] = {
        {"repair_payment_delete", true, false, true},
        {"repair_delete", false, true, false},
        {"inventory_receipt_cancel", false, true, false},
        {"dashboard_account_login", true, false, false},
        {"dashboard_accounts_pick_list", true, false, false},
        {"dashboard_account_logout", false, false, false},
        {"ui_suggestions_set", true, false, false},
        {"db_workspace_load", true, false, false},
        {"repair_upsert", true, false, true},
        {"Repair_upsert", false, false, false},
        {"REPAIR_UPSERT", false, false, false},
        {" repair_upsert", false, false, false},
        {"repair_upsert ", false, false, false},
        {"repair_upsert\n", false, false, false},
        {"repair_upser", false, false, false},
        {"repair_upsertx", false, false, false},
        {"repair_upsert\0"sv, false, false, false},
        {" repair_delete", false, false, false},
        {"Repair_delete", false, false, false},
        {"repair_delete_x", false, false, false},
        {"", false, false, false},
        {"store_profile_sav", false, false, false},
        {"no_such_command", false, false, false},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing spaces visible in a failure message.
        const std::string shown = "\"" + std::string(c.name) + "\"";
        EXPECT_EQ(lan_command_is_allowed(c.name), c.allowed) << shown;
        EXPECT_EQ(lan_command_is_remote_delete(c.name), c.remote_delete) << shown;
        EXPECT_EQ(lan_command_is_state_changing(c.name), c.state_changing) << shown;
    }
}

// ---- the command table ----

// Every row of the program's table carries the class of its name: a write
// of the lists is state-changing, a deletion of the lists is refused
// remotely, any other forwardable name is a read, and a name in no list is
// served to no client. Rows added later fall under the same rule.
TEST(CommandClassTable, everyRowCarriesTheClassOfItsName) {
    const app::CommandTable& table = app::command_table();
    // With an empty table the loop below would pass without checking a single row.
    ASSERT_FALSE(table.rows().empty());
    for (const app::CommandRow* row : table.rows()) {
        const std::string_view name = row->name;
        const app::LanClass lan = row->traits.lan;
        // Comparing two truth values checks both directions: a row marked state-changing whose
        // name is not listed fails, and so does a listed name whose row has another class.
        EXPECT_EQ(lan == app::LanClass::state_changing, lan_command_is_state_changing(name))
            << name;
        EXPECT_EQ(lan == app::LanClass::remote_delete, lan_command_is_remote_delete(name)) << name;
        // For repair_upsert both predicates are true, so the right side is false and its row must
        // not be marked as a read.
        EXPECT_EQ(lan == app::LanClass::read,
                  lan_command_is_allowed(name) && !lan_command_is_state_changing(name))
            << name;
        // Here the lists are asked directly, so a predicate that missed a listed name could not
        // hide a row wrongly left without a class.
        if (lan == app::LanClass::none) {
            EXPECT_FALSE(contains(lan_forwardable_commands(), name)) << name;
            EXPECT_FALSE(contains(lan_remote_delete_commands(), name)) << name;
        }
    }
}

// Goes the other way round from the test above, from the lists to the table, and checks the route
// instead of the class.
TEST(CommandClassTable, everyListedCommandIsSentOnByThePages) {
    const app::CommandTable& table = app::command_table();
    // The state-changing list is left out because its names are already among the forwardable
    // ones.
    std::vector<std::span<const std::string_view>> lists{lan_forwardable_commands(),
                                                         lan_remote_delete_commands()};
    // Names without a row are skipped, so the found ones are counted; otherwise a table holding
    // none of the listed commands would pass.
    std::size_t found = 0;
    for (auto names : lists) {
        for (std::string_view name : names) {
            const app::CommandRow* row = table.find(name);
            if (row == nullptr) continue;  // its area is not built yet
            ++found;
            EXPECT_EQ(row->traits.route, app::Route::forwarded) << name;
        }
    }
    // The account commands are always in the table.
    EXPECT_GE(found, 6u);
}

}  // namespace
}  // namespace tolvane::lan
