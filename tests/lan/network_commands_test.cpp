// The read-only network commands, run through their rows of the command
// table on a real station database: what a station fresh from the set-up
// answers, what a saved setup changes, a missing `auth.db`, and the local
// address that a station shows to the others.

#include "lan/network_commands.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/setup.h"
#include "db/connection.h"
#include "lan/network_settings.h"
#include "platform/local_ip.h"
#include "support/fake_app_handle.h"
#include "support/workspace_fixture.h"

using tolvane::testing::row_count;

namespace tolvane::lan {
namespace {

// The reply of one command of the slice, called with no arguments.
std::string run_command(std::string_view name) {
    for (const app::CommandRow& row : network_commands()) {
        if (row.name != name) continue;
        testing::FakeAppHandle app;
        testing::TestCall t(std::string(name), json::Value(json::Object{}));
        row.run(row, app, t.call);
        return t.reply();
    }
    return "no row " + std::string(name);
}

constexpr std::string_view kDefaultsReply =
    R"(ok {"mode":"standalone","serverHost":"","serverPort":9842,"postNumber":1,)"
    R"("postLabel":"","configured":false})";

class NetworkCommandsTest : public ::testing::Test {
  protected:
    std::filesystem::path station_path() const {
        auto path = auth_db_path();
        if (!path) throw std::runtime_error(path.error().message);
        return *path;
    }

    void store(const NetworkSettingsDto& settings) const {
        auto connection = db::open_auth_db(station_path());
        if (!connection) throw std::runtime_error(connection.error().message);
        if (auto table = ensure_network_settings_table(*connection); !table) {
            throw std::runtime_error(table.error().message);
        }
        if (auto saved = save_network_settings(*connection, settings); !saved) {
            throw std::runtime_error(saved.error().message);
        }
    }

    testing::DataFolder folder_;
};

TEST(NetworkCommandsSlice, holdsTheThreeReadOnlyCommandsWithoutArguments) {
    std::vector<std::string> names;
    for (const app::CommandRow& row : network_commands()) {
        names.emplace_back(row.name);
        EXPECT_EQ(row.arity, 0u) << row.name;
        EXPECT_EQ(row.keys, "") << row.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"network_settings_get", "network_setup_required",
                                               "network_get_local_ip"}));
}

TEST_F(NetworkCommandsTest, stationFreshFromTheSetUpHasDefaultsAndNeedsItsSetup) {
    app::ensure_station_database();
    ASSERT_TRUE(std::filesystem::exists(station_path()));

    EXPECT_EQ(run_command("network_settings_get"), kDefaultsReply);
    EXPECT_EQ(run_command("network_setup_required"), "ok true");

    // The set-up made the settings table itself, empty.
    auto connection = db::open_auth_db(station_path());
    ASSERT_TRUE(connection.ok()) << connection.error().message;
    EXPECT_EQ(row_count(*connection, "network_settings"), 0);
}

TEST_F(NetworkCommandsTest, storedSettingsAreAnsweredAndASavedSetupIsNoLongerRequired) {
    app::ensure_station_database();
    store(NetworkSettingsDto{"client", "192.168.1.10", 9900, 2, "Caisse", false});
    EXPECT_EQ(run_command("network_setup_required"), "ok true");

    store(NetworkSettingsDto{"client", "192.168.1.10", 9900, 2, "Caisse", true});
    EXPECT_EQ(run_command("network_settings_get"),
              R"(ok {"mode":"client","serverHost":"192.168.1.10","serverPort":9900,)"
              R"("postNumber":2,"postLabel":"Caisse","configured":true})");
    EXPECT_EQ(run_command("network_setup_required"), "ok false");

    // A later start of the program leaves the saved settings alone.
    app::ensure_station_database();
    EXPECT_EQ(run_command("network_setup_required"), "ok false");
}

TEST_F(NetworkCommandsTest, missingStationDatabaseIsRefusedAndNotCreated) {
    auto expected = db::open_auth_db(station_path());
    ASSERT_FALSE(expected.ok());
    const std::string refusal = "err " + expected.error().message;
    EXPECT_EQ(run_command("network_settings_get"), refusal);
    EXPECT_EQ(run_command("network_setup_required"), refusal);
    EXPECT_FALSE(std::filesystem::exists(station_path()));
}

TEST_F(NetworkCommandsTest, unreadableStoredRowIsTheCommandsFailure) {
    app::ensure_station_database();
    store(NetworkSettingsDto{"server", "", 9842, 1, "", true});
    {
        auto connection = db::open_auth_db(station_path());
        ASSERT_TRUE(connection.ok());
        ASSERT_TRUE(connection->exec("UPDATE network_settings SET server_port = 'x'").ok());
    }
    const std::string failure =
        "err load network_settings: Invalid column type Text at index: 2, name: server_port";
    EXPECT_EQ(run_command("network_settings_get"), failure);
    EXPECT_EQ(run_command("network_setup_required"), failure);
}

// ---- the local address ----

bool is_dotted_ipv4(const std::string& text) {
    in_addr parsed{};
    return ::inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

TEST(DetectLocalIp, neverAnswersALoopbackAddress) {
    // The socket path itself finds the loopback interface toward a loopback
    // target; the rule is what turns it into none.
    EXPECT_EQ(platform::local_ipv4_toward("127.0.0.1", kLocalIpProbePort), "127.0.0.1");
    EXPECT_EQ(detect_local_ip("127.0.0.1"), std::nullopt);
    EXPECT_EQ(detect_local_ip("127.8.9.10"), std::nullopt);

    // Whatever this machine's network is, the default answer is none or a
    // dotted IPv4 address off the loopback range, and the command says the same.
    const std::optional<std::string> found = detect_local_ip();
    if (found) {
        EXPECT_TRUE(is_dotted_ipv4(*found)) << *found;
        EXPECT_FALSE(found->starts_with("127.")) << *found;
    }
    EXPECT_EQ(run_command("network_get_local_ip"),
              found ? "ok \"" + *found + "\"" : std::string("ok null"));
}

TEST(DetectLocalIp, targetsThatAreNotIpv4AddressesGiveNone) {
    using namespace std::string_view_literals;
    for (std::string_view target : {""sv, "localhost"sv, "::1"sv, "256.1.1.1"sv, "1.2.3"sv,
                                    "8.8.8.8 "sv, "8.8.8.8\0x"sv, "123.123.123.123.123"sv}) {
        EXPECT_EQ(platform::local_ipv4_toward(target, kLocalIpProbePort), std::nullopt) << target;
    }
}

}  // namespace
}  // namespace tolvane::lan
