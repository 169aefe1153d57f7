/*
 * Checks the update check made at start-up and the two updater rows of the command table. The
 * start-up check takes its wait and its check as functions, so their order and the announced event
 * can be seen without a network. The install command runs for real against a closed port. The
 * shutdown flag and the check cache belong to the whole process, so the tests put both back for
 * whatever runs after them.
 */
#include "updater/update_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/process_flags.h"
#include "support/fake_app_handle.h"
#include "support/scoped_env.h"
#include "updater/fake_update_service.h"

namespace tolvane::updater {
namespace {

TEST(StartupUpdateCheck, waitsChecksUnforcedAndAnnouncesTheOutcomeEvenAFailure) {
    const struct {
        const char* name;
        UpdateCheckResult result;
    } cases[] = {
        {"offered", UpdateCheckResult{true, "UPDATE_AVAILABLE", "", "0.3.37", true,
                                      AppUpdateInfo{"0.3.38", "u", "ab", 1, "", false}}},
        {"failed", UpdateCheckResult{false, "NETWORK_REQUIRED", "", "0.3.37", false, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeAppHandle app;
        // Both functions write into one list, which is how the test sees that the wait comes
        // before the check.
        std::vector<std::string> steps;
        startup_update_check(
            app, [&] { steps.push_back("wait"); },
            [&] {
                steps.push_back("check");
                return c.result;
            });
        EXPECT_EQ(steps, (std::vector<std::string>{"wait", "check"}));
        ASSERT_EQ(app.emitted.size(), 1u);
        EXPECT_EQ(app.emitted.front().first, "app-update-status-changed");
        // The event carries null even when the check failed, so a listener learns that the status
        // changed, not what it became.
        EXPECT_TRUE(app.emitted.front().second.is_null());
    }
    testing::FakeAppHandle closing;
    // With shutdown begun the outcome is no longer announced. The flag must be cleared again
    // below, or later tests in this process would run as if the program were closing.
    process_flags().shutdown_started.store(true);
    startup_update_check(closing, [] {}, [] { return UpdateCheckResult{}; });
    process_flags().shutdown_started.store(false);
    EXPECT_TRUE(closing.emitted.empty());
}

TEST(UpdaterCommands, theRowsRunOnThisStationForTheSettingsPanel) {
    const auto rows = updater_commands();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "app_update_check");
    EXPECT_EQ(rows[0].keys, "force");
    EXPECT_EQ(rows[1].name, "app_update_install");
    EXPECT_EQ(rows[1].keys, "");
    for (const auto& row : rows) {
        EXPECT_EQ(row.traits.route, app::Route::local) << row.name;
        EXPECT_EQ(row.traits.lan, app::LanClass::none) << row.name;
        EXPECT_EQ(app::right_word(row.right), "settings:edit") << row.name;
    }
}

TEST(UpdaterCommands, theInstallationWithoutAnOfferFailsWithItsOneText) {
    // Nothing listens on the closed port, so the forced check fails with NETWORK_REQUIRED and the
    // command reports that no update is available.
    testing::ScopedEnv settings{
        {"TOLVANE_UPDATE_BASE_URL",
         "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()) + "/api/v1"},
        {"TOLVANE_UPDATE_TOKEN", std::string(64, 'a')}};
    const auto done = app_update_install_command();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, "Aucune mise à jour disponible.");
    // The forced check it made is the cached one now.
    EXPECT_EQ(update_check_cache(false)->code, "NETWORK_REQUIRED");
    // Without this the failed result would stay cached for the next test that asks for an unforced
    // check.
    update_check_cache_slot().clear();
}

}  // namespace
}  // namespace tolvane::updater
