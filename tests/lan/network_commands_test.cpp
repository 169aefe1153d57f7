// The read-only network commands, run through their rows of the command
// table on a real station database: what a station fresh from the set-up
// answers, what a saved setup changes, a missing `auth.db`, and the local
// address that a station shows to the others.

#include "lan/network_commands.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "app/setup.h"
#include "db/connection.h"
#include "lan/lan_server.h"
#include "lan/network_settings.h"
#include "lan/station_values.h"
#include "platform/local_ip.h"
#include "support/fake_app_handle.h"
#include "support/workspace_fixture.h"
#include "workspace/session/session.h"

using tolvane::testing::row_count;

namespace tolvane::lan {
namespace {

// The reply of one command of the slice, called with no arguments.
std::string run_command(std::string_view name) {
    // Walks the whole table by name and takes the first match. Each call gets its own
    // `FakeAppHandle`, so nothing kept in the handle carries over from one call to the next; only
    // the station database does.
    for (const app::CommandRow& row : network_commands()) {
        if (row.name != name) continue;
        testing::FakeAppHandle app;
        // An empty argument object suits just the commands that require no keys. One that needs
        // keys would answer with an argument error instead of its result.
        testing::TestCall t(std::string(name), json::Value(json::Object{}));
        row.run(row, app, t.call);
        return t.reply();
    }
    // This text starts with neither "ok" nor "err", so a renamed or dropped row fails the
    // comparison with a message that names it.
    return "no row " + std::string(name);
}

// Replies are compared as text, so the order of the JSON keys is part of what the tests hold
// fixed, not just their values.
constexpr std::string_view kDefaultsReply =
    R"(ok {"mode":"standalone","serverHost":"","serverPort":9842,"postNumber":1,)"
    R"("postLabel":"","configured":false})";

// The fixture does not create the station database. Each test calls `ensure_station_database`
// itself, which leaves room for the test that needs the file to be absent.
class NetworkCommandsTest : public ::testing::Test {
  protected:
    // Throws instead of asserting, because gtest's ASSERT macros need a function that returns
    // void. gtest reports the exception as a failure of the running test.
    std::filesystem::path station_path() const {
        auto path = auth_db_path();
        if (!path) throw std::runtime_error(path.error().message);
        return *path;
    }

    // Writes the settings row directly, past the checks of `network_settings_save`: no server
    // starts, no event is sent, and `configured` takes whatever value the caller gives. A second
    // call replaces the values of the first.
    void store(const NetworkSettingsDto& settings) const {
        auto connection = db::open_auth_db(station_path());
        if (!connection) throw std::runtime_error(connection.error().message);
        // The table has to exist before the save. Making sure of it here keeps the helper
        // independent of what the set-up did.
        if (auto table = ensure_network_settings_table(*connection); !table) {
            throw std::runtime_error(table.error().message);
        }
        if (auto saved = save_network_settings(*connection, settings); !saved) {
            throw std::runtime_error(saved.error().message);
        }
    }

    // gtest builds a new fixture object for each test, so each test gets its own folder.
    // `missingStationDatabaseIsRefusedAndNotCreated` relies on finding no station database there
    // at its start.
    testing::DataFolder folder_;
};

// Compares the table with a written-out copy, row by row and in order. A new command, a reordered
// row or a changed right has to be entered here too.
TEST(NetworkCommandsSlice, holdsTheStationsCommandsWithTheirKeysAndRights) {
    // `keys` is one string with the names separated by blanks, compared whole, so the order of the
    // argument names counts as well.
    struct Expected {
        std::string_view name;
        std::string_view keys;
        app::Right right;
    };
    // Only the row that hands out the shared token asks for an administrator; the other seven are
    // open to any page.
    const Expected expected[] = {
        {"network_settings_get", "", app::kAnyPage},
        {"network_setup_required", "", app::kAnyPage},
        {"network_get_local_ip", "", app::kAnyPage},
        {"network_settings_save", "app payload", app::kAnyPage},
        {"network_test_connection", "serverHost serverPort sharedToken", app::kAnyPage},
        {"network_station_info_get", "", app::kAnyPage},
        {"network_shared_token_get", "sessionToken", app::kAdministrator},
        {"lan_client_invoke", "cmd args session", app::kAnyPage},
    };
    const auto rows = network_commands();
    // Must stop the test on a mismatch, since the loop below uses one index for both lists and
    // would run past the shorter one.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].keys, expected[i].keys) << rows[i].name;
        // Compares the words of the rights, so a mismatch prints two readable words.
        EXPECT_EQ(app::right_word(rows[i].right), app::right_word(expected[i].right))
            << rows[i].name;
        // Always run on the station itself, never for a client station.
        EXPECT_EQ(rows[i].traits.route, app::Route::local) << rows[i].name;
        EXPECT_EQ(rows[i].traits.lan, app::LanClass::none) << rows[i].name;
    }
}

TEST_F(NetworkCommandsTest, stationFreshFromTheSetUpHasDefaultsAndNeedsItsSetup) {
    app::ensure_station_database();
    // Checked first so that a station without its file stops here, rather than failing in each
    // reply below.
    ASSERT_TRUE(std::filesystem::exists(station_path()));

    EXPECT_EQ(run_command("network_settings_get"), kDefaultsReply);
    EXPECT_EQ(run_command("network_setup_required"), "ok true");

    // The set-up made the settings table itself, empty.
    auto connection = db::open_auth_db(station_path());
    ASSERT_TRUE(connection.ok()) << connection.error().message;
    // With no row stored, the defaults answered above come from the code and not from the
    // database. Reading them must not have written a row either, as this count is taken after both
    // commands.
    EXPECT_EQ(row_count(*connection, "network_settings"), 0);
}

// Stores the same client settings twice, changing only the last field. The first row is complete
// but not configured and still needs the set-up, so it is the flag that decides, not the presence
// of a row or a host.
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
    // A second run of the set-up that reset or replaced the row would turn this back into "ok
    // true".
    EXPECT_EQ(run_command("network_setup_required"), "ok false");
}

TEST_F(NetworkCommandsTest, missingStationDatabaseIsRefusedAndNotCreated) {
    // Opening a missing file fails by itself. Its message becomes the expected reply, so the
    // commands must pass the database error on unchanged, and its wording is not repeated here.
    auto expected = db::open_auth_db(station_path());
    ASSERT_FALSE(expected.ok());
    const std::string refusal = "err " + expected.error().message;
    EXPECT_EQ(run_command("network_settings_get"), refusal);
    EXPECT_EQ(run_command("network_setup_required"), refusal);
    // Comes last on purpose: by now the file has been opened once directly and once by each
    // command, and none of the three may have left an empty database behind.
    EXPECT_FALSE(std::filesystem::exists(station_path()));
}

TEST_F(NetworkCommandsTest, unreadableStoredRowIsTheCommandsFailure) {
    app::ensure_station_database();
    store(NetworkSettingsDto{"server", "", 9842, 1, "", true});
    {
        // The inner block ends this connection before the commands open their own.
        auto connection = db::open_auth_db(station_path());
        ASSERT_TRUE(connection.ok());
        // SQLite types belong to values, not to columns: a text that cannot become a number is
        // kept as text, so the update succeeds and the trouble shows only when the row is read as
        // an integer.
        ASSERT_TRUE(connection->exec("UPDATE network_settings SET server_port = 'x'").ok());
    }
    // The index counts from zero: `mode` is 0, `server_host` is 1 and `server_port` is 2.
    const std::string failure =
        "err load network_settings: Invalid column type Text at index: 2, name: server_port";
    EXPECT_EQ(run_command("network_settings_get"), failure);
    // This command answers a single flag, yet a broken port makes it fail as well. It reports the
    // error instead of guessing true or false from a row it could not read.
    EXPECT_EQ(run_command("network_setup_required"), failure);
}

// ---- the local address ----

bool is_dotted_ipv4(const std::string& text) {
    // `inet_pton` gives 1 for a valid address, 0 for a malformed text and -1 for an unknown
    // family, so the result must be compared with 1 and not just tested as true.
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
    // A machine without a network legitimately finds nothing, so the form is checked only when
    // there is an address.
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

// ---------------------------------------------------------------------------
// The commands that change or use the station's settings, on a station
// fresh from the set-up (with a workspace, for the forwarded commands).

namespace tolvane::lan {
namespace {

// 64 lowercase hexadecimal digits without blanks, which is already the normalised form. It can
// therefore be written directly with `set` and also be compared with what a save has normalised.
constexpr std::string_view kStoredToken =
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// A loopback port free at the time of the call.
std::uint16_t free_loopback_port() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero from the initialisation, which asks the system to pick a free one in
    // `bind`.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Remains 0 when the socket cannot be bound or asked for its name.
    std::uint16_t port = 0;
    // The order matters: the chosen port is known only after `bind`, and `getsockname` reads it
    // back into the same structure, in network byte order.
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(sock);
    return port;
}

// Builds the JSON by joining texts, with no escaping: a caller that wants a tab in the host passes
// the two characters `\t`, which the JSON reader then decodes. The port is a 16-bit value, so no
// port above 65535 can be expressed here.
std::string payload(std::string_view mode, std::string_view host, std::uint16_t port, int number,
                    std::string_view label, std::string_view extra = "") {
    // `extra` goes behind the last member and inside the inner object, so it must bring its own
    // leading comma. With `,"stationCount":3` the text ends in
    // `"postLabel":"","stationCount":3}}`, where the first brace closes the payload and the second
    // the arguments.
    return R"({"payload":{"mode":")" + std::string(mode) + R"(","serverHost":")" +
           std::string(host) + R"(","serverPort":)" + std::to_string(port) + R"(,"postNumber":)" +
           std::to_string(number) + R"(,"postLabel":")" + std::string(label) + "\"" +
           std::string(extra) + "}}";
}

// Unlike the fixture above, this one makes the station database before each test and keeps a
// single app handle for all calls of a test, so that the events of several saves gather in
// `events_` in the order they were sent.
class StationCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app::ensure_station_database();
        // Must be registered before the first save. The entry records whether the server was
        // running at the moment of the event, so "null running" shows that it had started by then,
        // and a plain "null" that it was stopped or never started.
        app_.listen(std::string(kNetworkSettingsChangedEvent), [this](const json::Value& payload) {
            events_.push_back(json::write(payload) + (lan_server_running() ? " running" : ""));
        });
    }
    // The server is reached through free functions and is not owned by the fixture, so it would
    // outlive a test that started it. gtest runs this after a failed assertion too.
    void TearDown() override { lan_server_stop(); }

    // The counterpart of `run_command` with arguments, given as JSON text. It uses the shared
    // `app_`, without which the listener from `SetUp` would hear nothing.
    std::string call(std::string_view name, std::string_view arguments) {
        for (const app::CommandRow& row : network_commands()) {
            if (row.name != name) continue;
            testing::TestCall t(std::string(name), testing::json_of(arguments));
            row.run(row, app_, t.call);
            return t.reply();
        }
        return "no row " + std::string(name);
    }

    // Opens a new connection at each use, so the helpers read what the commands really stored and
    // hold no connection open while a command runs.
    db::Connection station() const {
        auto path = auth_db_path();
        if (!path) throw std::runtime_error(path.error().message);
        auto connection = db::open_auth_db(*path);
        if (!connection) throw std::runtime_error(connection.error().message);
        return std::move(connection).value();
    }
    // A failed assertion in a helper ends only the helper. The test is marked as failed but goes
    // on with its next line.
    void set(StationSetting setting, std::string_view value) {
        db::Connection connection = station();
        ASSERT_TRUE(lan_station_setting_set(connection, setting, value));
    }
    // Puts a row in place without the checks, the trimming or the server start and stop of a save.
    // That allows states which a save would not produce, such as the mode "Client" with a capital.
    void store(const NetworkSettingsDto& settings) {
        db::Connection connection = station();
        ASSERT_TRUE(save_network_settings(connection, settings));
    }
    // Keeps two outcomes apart: a failed read throws, while a station that simply has no token
    // gives an empty optional.
    std::optional<std::string> stored_token() {
        db::Connection connection = station();
        auto token = lan_shared_token(connection);
        if (!token) throw std::runtime_error(token.error().message);
        return *token;
    }
    // Everything a save may write, as one text.
    std::string stored_everything() {
        // The leading count tells an absent row from one with empty fields. `group_concat` over no
        // rows is NULL, which would swallow the whole joined text, hence each `coalesce`. With
        // both tables empty the result is "0||". The inner query sorts by key so that two readings
        // of the same settings give the same text.
        db::Connection connection = station();
        return testing::query_text(
                   connection,
                   "SELECT count(*) || '|' || coalesce(group_concat(mode || ',' || server_host || "
                   "',' || server_port || ',' || post_number || ',' || post_label || ',' || "
                   "configured), '') FROM network_settings") +
               "|" +
               testing::query_text(connection,
                                   "SELECT coalesce(group_concat(key || '=' || value, ';'), '') "
                                   "FROM (SELECT * FROM lan_station_settings ORDER BY key)");
    }

    testing::Workspace workspace_;
    testing::FakeAppHandle app_;
    std::vector<std::string> events_;
};

TEST_F(StationCommandsTest, saveChecksModeNumberAndAddressInOrderAndStoresNothingWhenRefused) {
    // Start of the replies for a payload that cannot be decoded at all. The French messages come
    // from the later checks, on a payload whose fields have the right types.
    const std::string refused = "err invalid args `payload` for command `network_settings_save`: ";
    struct Case {
        // The station count stored beforehand, as text. With none stored, and also with "0", the
        // highest allowed number is 1, as the replies "(1 à 1)" show.
        std::optional<std::string> stored_count;
        std::string arguments;
        std::string reply;
    };
    // A count of 0 fits in a u8 and so reaches the range check, while 256 does not fit and already
    // fails in decoding. The last token has 65 digits, one too many, and the one before it only 3.
    // Both of these payloads also carry a valid shop name or count, which must not be stored when
    // the token is refused.
    const Case cases[] = {
        {std::nullopt, payload("standalone", "", 9900, 1, ""),
         "err Mode invalide. Choisissez serveur ou client."},
        {std::nullopt, payload("serveur", "", 9900, 1, ""),
         "err Mode invalide. Choisissez serveur ou client."},
        {std::nullopt, payload("", "", 9900, 1, ""),
         "err Mode invalide. Choisissez serveur ou client."},
        // The mode comes before the number, the number before the address.
        {std::nullopt, payload("poste", "", 9900, 0, ""),
         "err Mode invalide. Choisissez serveur ou client."},
        {std::nullopt, payload("client", " ", 9900, 0, ""),
         "err Numéro de poste invalide (1 à 1)."},
        {std::nullopt, payload("client", "10.0.0.1", 9900, 2, ""),
         "err Numéro de poste invalide (1 à 1)."},
        {"0", payload("client", "10.0.0.1", 9900, 2, ""), "err Numéro de poste invalide (1 à 1)."},
        {"5", payload("client", "10.0.0.1", 9900, 6, ""), "err Numéro de poste invalide (1 à 5)."},
        {"5", payload("client", "10.0.0.1", 9900, 0, ""), "err Numéro de poste invalide (1 à 5)."},
        // The payload's station count is the limit, not the stored one.
        {"5", payload("client", "10.0.0.1", 9900, 4, "", R"(,"stationCount":3)"),
         "err Numéro de poste invalide (1 à 3)."},
        {std::nullopt, payload("client", "10.0.0.1", 9900, 1, "", R"(,"stationCount":0)"),
         "err Nombre de postes invalide (1 à 255)."},
        {std::nullopt, payload("client", "10.0.0.1", 9900, 1, "", R"(,"stationCount":256)"),
         refused + "invalid value: integer `256`, expected u8"},
        {std::nullopt, payload("client", "10.0.0.1", 9900, 1, "", R"(,"stationCount":"4")"),
         refused + "invalid type: string \"4\", expected u8"},
        {std::nullopt, payload("client", "10.0.0.1", 9900, 1, "", R"(,"sharedToken":7)"),
         refused + "invalid type: integer `7`, expected a string"},
        {std::nullopt, payload("client", "10.0.0.1", 9900, 1, "", R"(,"newSharedToken":"yes")"),
         refused + "invalid type: string \"yes\", expected a boolean"},
        {std::nullopt, payload("client", "10.0.0.1", 9900, 1, "", R"(,"shopName":["A"])"),
         refused + "invalid type: sequence, expected a string"},
        {std::nullopt,
         payload("client", "10.0.0.1", 9900, 1, "", R"(,"shopName":"A","shopName":"B")"),
         refused + "duplicate field `shopName`"},
        {std::nullopt, payload("client", " \\t ", 9900, 1, ""),
         "err Adresse IP du serveur requise pour un poste client."},
        {std::nullopt,
         payload("client", "10.0.0.1", 9900, 1, "", R"(,"sharedToken":"abc","shopName":"X")"),
         "err Jeton réseau invalide : 64 caractères hexadécimaux attendus."},
        {std::nullopt,
         payload("server", "", 9900, 1, "",
                 R"(,"sharedToken":")" + std::string(kStoredToken) + R"(0","stationCount":4)"),
         "err Jeton réseau invalide : 64 caractères hexadécimaux attendus."},
    };
    for (const Case& c : cases) {
        // Adds the arguments to each failure message below, as the cases share the same lines.
        SCOPED_TRACE(c.arguments);
        // A new folder for each case, made before the database is created, so no case starts with
        // the count stored by an earlier one.
        testing::DataFolder folder;
        app::ensure_station_database();
        if (c.stored_count) set(StationSetting::StationCount, *c.stored_count);
        // Taken after the count is stored, so that the comparison below sees only what the refused
        // save itself would have written.
        const std::string before = stored_everything();
        EXPECT_EQ(call("network_settings_save", c.arguments), c.reply);
        EXPECT_EQ(stored_everything(), before);
        EXPECT_EQ(call("network_setup_required", "{}"), "ok true");
    }
    // The list is not cleared between the cases, so one check covers them all.
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(lan_server_running());
}

TEST_F(StationCommandsTest, saveStoresTrimmedValuesAndAnswersTheSixSettings) {
    set(StationSetting::StationCount, "5");
    struct Case {
        std::string arguments;
        std::string reply;
    };
    // " Client " and "CLIENT" are both stored as "client", and port 0 becomes the default 9842
    // while 80 is kept. Number 5 in the second case is allowed only because the stored count is 5.
    const Case cases[] = {
        {payload(" Client ", " 192.168.1.10 ", 9900, 2, " Caisse "),
         R"(ok {"mode":"client","serverHost":"192.168.1.10","serverPort":9900,"postNumber":2,)"
         R"("postLabel":"Caisse","configured":true})"},
        {payload("CLIENT", "srv", 0, 5, ""),
         R"(ok {"mode":"client","serverHost":"srv","serverPort":9842,"postNumber":5,)"
         R"("postLabel":"","configured":true})"},
        {payload("client", "srv", 80, 1, "", R"(,"shopName":"  Atelier  ","stationCount":9)"),
         R"(ok {"mode":"client","serverHost":"srv","serverPort":80,"postNumber":1,)"
         R"("postLabel":"","configured":true})"},
    };
    // All cases run on one station, in order, so each save replaces the one before and the values
    // of the last remain for the checks below.
    for (const Case& c : cases) {
        EXPECT_EQ(call("network_settings_save", c.arguments), c.reply) << c.arguments;
        // Reading the settings back shows that the reply matches what was stored and is not just
        // an echo of the request.
        EXPECT_EQ(call("network_settings_get", "{}"), c.reply) << c.arguments;
    }
    EXPECT_EQ(call("network_setup_required", "{}"), "ok false");
    // The 9 comes from the third payload and has replaced the 5 set at the start. The shop name
    // lost its outer blanks.
    EXPECT_EQ(call("network_station_info_get", "{}"),
              R"(ok {"stationCount":9,"shopName":"Atelier","hasSharedToken":false})");
    // One event per save, without payload; a client never starts a server.
    EXPECT_EQ(events_, (std::vector<std::string>{"null", "null", "null"}));
    // An empty shop name unsets it; an absent one leaves it.
    ASSERT_TRUE(
        call("network_settings_save", payload("client", "srv", 80, 1, "", R"(,"shopName":"  ")"))
            .starts_with("ok "));
    // That last save named no station count, so the 9 stays while the shop name goes back to null.
    EXPECT_EQ(call("network_station_info_get", "{}"),
              R"(ok {"stationCount":9,"shopName":null,"hasSharedToken":false})");
}

TEST_F(StationCommandsTest, typedTokensAreNormalisedAndStoredAndAFreshOneCanBeDrawn) {
    // Sixteen groups of four make 64 digits. Without the blanks and in lowercase they are exactly
    // `kStoredToken`.
    const std::string grouped =
        "0011 2233 4455 6677 8899 AABB CCDD EEFF 0011 2233 4455 6677 "
        "8899 aabb ccdd eeff";
    ASSERT_TRUE(call("network_settings_save",
                     payload("client", "srv", 9900, 1, "", R"(,"sharedToken":")" + grouped + "\""))
                    .starts_with("ok "));
    EXPECT_EQ(stored_token(), std::string(kStoredToken));
    // An empty typed token, or none, leaves the stored one.
    for (std::string_view extra : {R"(,"sharedToken":"")", R"(,"sharedToken":null)", ""}) {
        // The reply is checked as well: an empty token is accepted, not refused as one of the
        // wrong length.
        ASSERT_TRUE(call("network_settings_save", payload("client", "srv", 9900, 1, "", extra))
                        .starts_with("ok "));
        EXPECT_EQ(stored_token(), std::string(kStoredToken)) << extra;
    }
    ASSERT_TRUE(call("network_settings_save",
                     payload("client", "srv", 9900, 1, "", R"(,"newSharedToken":true)"))
                    .starts_with("ok "));
    const std::optional<std::string> fresh = stored_token();
    // Must stop the test when no token is stored, as the next lines dereference it.
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, kStoredToken);
    // Normalising the drawn token gives it back unchanged, so it has the same form as a typed one
    // after a save. An invalid token would not compare equal.
    EXPECT_EQ(normalize_shared_token(*fresh), fresh);
    ASSERT_TRUE(call("network_settings_save",
                     payload("client", "srv", 9900, 1, "", R"(,"newSharedToken":false)"))
                    .starts_with("ok "));
    // An explicit false counts like an absent field; drawing again here would replace a token that
    // other stations may already use.
    EXPECT_EQ(stored_token(), fresh);
}

TEST_F(StationCommandsTest, aServerWithoutTokenDrawsOneBeforeItStartsAndKeepsItAfterwards) {
    const std::uint16_t port = free_loopback_port();
    // No token is stored yet and the payload brings none, which is what makes the save draw one.
    const std::string saved = call("network_settings_save", payload("server", "", port, 1, ""));
    ASSERT_EQ(saved, R"(ok {"mode":"server","serverHost":"","serverPort":)" + std::to_string(port) +
                         R"(,"postNumber":1,"postLabel":"","configured":true})");
    const std::optional<std::string> drawn = stored_token();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(normalize_shared_token(*drawn), drawn);
    EXPECT_TRUE(lan_server_running());
    EXPECT_EQ(lan_server_port(), port);
    // Exactly one event, and the server already running when it was sent: a page that reacts to it
    // can reach the server at once.
    EXPECT_EQ(events_, (std::vector<std::string>{"null running"}));

    // The server answers with the drawn token: the connection test of this
    // very station reaches it.
    const std::string health =
        call("network_test_connection",
             R"({"serverHost":"127.0.0.1","serverPort":)" + std::to_string(port) + "}");
    // Only the start is compared, as the server's address depends on the machine. The count is 1
    // because none is stored.
    EXPECT_TRUE(health.starts_with(R"(ok {"ok":true,"shopName":null,"postCount":1,"serverIp":)"))
        << health;

    // A later save as server keeps the token.
    ASSERT_TRUE(
        call("network_settings_save", payload("server", "", port, 1, "")).starts_with("ok"));
    // Saved again on the port already being served. A new token here would lock out the client
    // stations that were given the first one.
    EXPECT_EQ(stored_token(), drawn);
    EXPECT_TRUE(lan_server_running());
}

TEST_F(StationCommandsTest, aSaveAsClientStopsTheServerBeforeTheEvent) {
    const std::uint16_t port = free_loopback_port();
    ASSERT_TRUE(
        call("network_settings_save", payload("server", "", port, 1, "")).starts_with("ok"));
    // Makes sure there is a server to stop, otherwise the check after the second save would prove
    // nothing.
    ASSERT_TRUE(lan_server_running());
    ASSERT_TRUE(call("network_settings_save", payload("client", "127.0.0.1", port, 1, ""))
                    .starts_with("ok"));
    EXPECT_FALSE(lan_server_running());
    // Were the event sent before the stop, the second entry would read "null running" too.
    EXPECT_EQ(events_, (std::vector<std::string>{"null running", "null"}));
}

TEST_F(StationCommandsTest, aServerThatCannotStartKeepsItsSavedSettingsAndSendsNoEvent) {
    // Another program holds the port.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Holding the port on all addresses makes the clash independent of the local address the
    // server binds to.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // On Linux, a socket that is bound but not listening can still share its port with another
    // that sets SO_REUSEADDR. Listening rules that out.
    ASSERT_EQ(::listen(holder, 1), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::uint16_t port = ntohs(address.sin_port);

    // The holder stays open during the whole call and is closed only after the reply.
    const std::string reply = call("network_settings_save", payload("server", "", port, 1, ""));
    ::close(holder);
    // The rest of the message depends on the cause of the failed start, so only its fixed
    // beginning is compared.
    EXPECT_TRUE(reply.starts_with("err Impossible de démarrer le serveur LAN: ")) << reply;
    EXPECT_FALSE(lan_server_running());
    EXPECT_TRUE(events_.empty());
    // An error reply does not always mean that nothing was stored: here the settings are saved
    // before the start is tried and stay saved, with `configured` true. Only the refusals of the
    // earlier checks leave the station untouched.
    EXPECT_EQ(call("network_settings_get", "{}"),
              R"(ok {"mode":"server","serverHost":"","serverPort":)" + std::to_string(port) +
                  R"(,"postNumber":1,"postLabel":"","configured":true})");
    // The token was drawn before the start was tried and is kept as well.
    EXPECT_TRUE(stored_token());
}

TEST_F(StationCommandsTest, testConnectionNeedsATokenAndSendsTheHostUnchanged) {
    const std::string missing = "err Jeton réseau absent : saisissez le jeton du poste serveur.";
    const std::string invalid = "err Jeton réseau invalide : 64 caractères hexadécimaux attendus.";
    // Nothing listens on this port. The three replies below speak of the token and not of a failed
    // connection, so the token is checked before the server is contacted.
    const std::string closed = std::to_string(free_loopback_port());
    EXPECT_EQ(call("network_test_connection",
                   R"({"serverHost":"127.0.0.1","serverPort":)" + closed + "}"),
              missing);
    // A typed token of blanks counts as none, so the stored one would be used; there is none yet
    // either.
    EXPECT_EQ(call("network_test_connection", R"({"serverHost":"127.0.0.1","serverPort":)" +
                                                  closed + R"(,"sharedToken":"  "})"),
              missing);
    // Four valid digits are not blank, so this is a token of the wrong length and not a missing
    // one.
    EXPECT_EQ(call("network_test_connection", R"({"serverHost":"127.0.0.1","serverPort":)" +
                                                  closed + R"(,"sharedToken":"12ab"})"),
              invalid);

    // A server of this station, started with the stored token.
    set(StationSetting::SharedToken, kStoredToken);
    set(StationSetting::ShopName, "Atelier Nord");
    set(StationSetting::StationCount, "3");
    const std::uint16_t port = free_loopback_port();
    // The payload names neither token, shop name nor count, so the save leaves the three values
    // set above as they are.
    ASSERT_TRUE(
        call("network_settings_save", payload("server", "", port, 1, "")).starts_with("ok"));
    // Left without its closing brace, so that each call below can add a token before closing the
    // object. The 64 letters "e" have a valid form and pass the station's own check, so it is the
    // server that answers 401.
    const std::string at = R"({"serverHost":"127.0.0.1","serverPort":)" + std::to_string(port);
    const std::string health = call("network_test_connection", at + "}");
    EXPECT_TRUE(
        health.starts_with(R"(ok {"ok":true,"shopName":"Atelier Nord","postCount":3,"serverIp":)"))
        << health;
    // The typed token is used instead of the stored one, in the form typed.
    EXPECT_EQ(
        call("network_test_connection", at + R"(,"sharedToken":")" + std::string(64, 'e') + "\"}"),
        "err Serveur injoignable (HTTP 401 Unauthorized).");
    // The stored token in groups and in capitals is accepted as the same token.
    EXPECT_TRUE(call("network_test_connection",
                     at + R"(,"sharedToken":"0011 2233 4455 6677 8899 AABB CCDD EEFF )"
                          R"(0011 2233 4455 6677 8899 AABB CCDD EEFF"})")
                    .starts_with(R"(ok {"ok":true,)"));
    // Blanks around the host are sent as they are: a failure to send.
    const std::string blanks =
        call("network_test_connection",
             R"({"serverHost":" 127.0.0.1 ","serverPort":)" + std::to_string(port) + "}");
    // The same address without blanks worked above, so nothing trims the host here, unlike in a
    // save.
    EXPECT_TRUE(blanks.starts_with("err Connexion au serveur impossible: ")) << blanks;
}

TEST_F(StationCommandsTest, stationInfoShowsTheValuesButNeverTheToken) {
    // On a fresh station an absent count reads as 1 and an absent shop name as null.
    EXPECT_EQ(call("network_station_info_get", "{}"),
              R"(ok {"stationCount":1,"shopName":null,"hasSharedToken":false})");
    set(StationSetting::SharedToken, kStoredToken);
    set(StationSetting::StationCount, "12");
    set(StationSetting::ShopName, "Réparations « Sud »");
    EXPECT_EQ(call("network_station_info_get", "{}"),
              R"(ok {"stationCount":12,"shopName":"Réparations « Sud »","hasSharedToken":true})");
}

TEST_F(StationCommandsTest, theTokenIsForAnAdministratorWhosePinIsNoLongerTheDefault) {
    const std::string refused = "err Action reservee aux administrateurs.";
    // The three sessions differ in the two flags: the first flag makes an administrator, the last
    // marks a PIN that is still the default. Only the first session meets both conditions.
    auto admin = workspace::operator_session_create(1, true, "{}", false);
    auto fresh_admin = workspace::operator_session_create(2, true, "{}", true);
    auto operator_ = workspace::operator_session_create(3, false, R"({"settings":{"view":true}})");
    ASSERT_TRUE(admin && fresh_admin && operator_);
    const auto ask = [this](const std::string& token) {
        return call("network_shared_token_get", R"({"sessionToken":")" + token + "\"}");
    };
    // No token is stored yet. The reply is null and not the refusal, so the right was granted and
    // the value is simply absent.
    EXPECT_EQ(ask(*admin), "ok null");
    set(StationSetting::SharedToken, kStoredToken);
    EXPECT_EQ(ask(*admin), "ok \"" + std::string(kStoredToken) + "\"");
    // Blanks around the session token are ignored.
    EXPECT_EQ(ask("  " + *admin + " "), "ok \"" + std::string(kStoredToken) + "\"");
    // The last entry is the valid token with one character more, which must not pass as a match on
    // its beginning. Every case gets the same text, so the reply does not tell an unknown session
    // from one without the right.
    for (const std::string& token : {*fresh_admin, *operator_, std::string(""),
                                     std::string(64, 'a'), std::string(*admin) + "0"}) {
        EXPECT_EQ(ask(token), refused) << token;
    }
    // A missing key is an argument error, whereas the empty string above is a value and gets the
    // refusal.
    EXPECT_EQ(call("network_shared_token_get", "{}"),
              "err invalid args `sessionToken` for command `network_shared_token_get`: command "
              "network_shared_token_get missing required key sessionToken");
    // The right is looked up at each call, so removing the session takes effect at once.
    workspace::operator_session_remove(*admin);
    EXPECT_EQ(ask(*admin), refused);
}

TEST_F(StationCommandsTest, invokeRefusesBeforeSendingAnything) {
    const std::string not_client = "err Ce poste n'est pas configuré en mode client.";
    const std::string no_token = "err Jeton réseau absent : saisissez le jeton du poste serveur.";
    // Sends an empty `args` object and no `session`, which is optional.
    const auto invoke = [this](std::string_view cmd) {
        return call("lan_client_invoke", R"({"cmd":")" + std::string(cmd) + R"(","args":{}})");
    };
    // A command that may not be forwarded, on any station.
    const std::string_view not_forwarded[] = {"workspace_db_import",
                                              "dashboard_account_logout",
                                              "inventory_receipt_cancel",
                                              "repair_delete",
                                              "Repair_upsert",
                                              "repair_upsert ",
                                              "lan_client_invoke"};
    // Run on the fresh station and again on a configured client without a token. The reply is the
    // same both times, so the command name is checked before the mode and the token.
    // "Repair_upsert" and "repair_upsert " show that names must match exactly, in case and without
    // blanks.
    const auto refuse_all = [&] {
        for (std::string_view cmd : not_forwarded) {
            EXPECT_EQ(invoke(cmd),
                      "err Commande non autorisée en mode client: " + std::string(cmd));
        }
    };
    refuse_all();
    // Standalone, server, or a client not marked configured.
    EXPECT_EQ(invoke("repair_list_page"), not_client);
    store({"server", "", 9900, 1, "", true});
    EXPECT_EQ(invoke("repair_list_page"), not_client);
    store({"client", "127.0.0.1", 9900, 1, "", false});
    EXPECT_EQ(invoke("repair_list_page"), not_client);
    // A save would have stored this mode in lowercase. Written directly, the capital makes it a
    // different mode, as the stored text is compared exactly.
    store({"Client", "127.0.0.1", 9900, 1, "", true});
    EXPECT_EQ(invoke("repair_list_page"), not_client);
    // The first row that passes every check of the mode, so the next condition, the token, now
    // gives the reply.
    store({"client", "127.0.0.1", 9900, 1, "", true});
    EXPECT_EQ(invoke("repair_list_page"), no_token);
    refuse_all();
    // The glue reads `cmd` and `args` first.
    EXPECT_EQ(call("lan_client_invoke", R"({"cmd":"repair_stats"})"),
              "err invalid args `args` for command `lan_client_invoke`: command lan_client_invoke "
              "missing required key args");
    // The station still has no token, yet the reply is about `session`: the types of the arguments
    // are checked before the state of the station.
    EXPECT_EQ(call("lan_client_invoke", R"({"cmd":"repair_stats","args":{},"session":5})"),
              "err invalid args `session` for command `lan_client_invoke`: invalid type: integer "
              "`5`, expected a string");
}

// A station whose server is itself: started as server, then its stored
// role turned to client by hand (the running server keeps the token and
// table it started with), so that its own `lan_client_invoke` goes over
// the loopback to its own server.
TEST_F(StationCommandsTest, invokeForwardsToTheServerAndGivesItsResultOrMessage) {
    // Comes before the save, because the server takes its table when it starts. The whole command
    // table is needed, as the commands forwarded below are not among the rows of
    // `network_commands`.
    lan_server_use_table(&app::command_table());
    const std::uint16_t port = free_loopback_port();
    ASSERT_TRUE(
        call("network_settings_save", payload("server", "", port, 1, "")).starts_with("ok"));
    // Written with `store` and not with a save, since saving as client would stop the server that
    // has to answer.
    store({"client", "127.0.0.1", port, 1, "", true});

    // Kept as the expected reply for the second call, so the test does not depend on which
    // accounts the list holds.
    const std::string picked =
        call("lan_client_invoke", R"({"cmd":"dashboard_accounts_pick_list","args":{}})");
    EXPECT_TRUE(picked.starts_with("ok [")) << picked;
    // `args` null is a value like any other: passed on as it is.
    EXPECT_EQ(call("lan_client_invoke",
                   R"({"cmd":"dashboard_accounts_pick_list","args":null,"session":null})"),
              picked);
    // A state-changing command without a session: the server's refusal.
    EXPECT_EQ(call("lan_client_invoke", R"({"cmd":"store_profile_save","args":{}})"),
              "err Authentification opérateur requise : reconnectez-vous sur ce poste.");
    // A client whose stored token differs from the server's.
    set(StationSetting::SharedToken, std::string(64, 'f'));
    // 64 times "f" is well formed and passes the client's own check, so this message comes from
    // the server. It arrives as an ordinary command error, without the HTTP status that the
    // connection test shows.
    EXPECT_EQ(call("lan_client_invoke", R"({"cmd":"dashboard_accounts_pick_list","args":{}})"),
              "err Non autorisé");
}

}  // namespace
}  // namespace tolvane::lan
