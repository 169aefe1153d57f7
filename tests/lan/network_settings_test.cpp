// The station's network settings on a real `auth.db` in a private data
// folder: the defaults of a fresh table, the single row that saving keeps,
// how edited rows read back, the failure texts, the JSON form, the save
// payload's reader through the command glue, and the further LAN values of
// `lan_station_settings`.

#include "lan/network_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/glue.h"
#include "common/encode.h"
#include "db/connection.h"
#include "support/fake_app_handle.h"
#include "support/workspace_fixture.h"

using tolvane::testing::exec_sql;
using tolvane::testing::query_text;
using tolvane::testing::row_count;

namespace tolvane::lan {

// Failed comparisons show the settings as the front end would see them.
void PrintTo(const NetworkSettingsDto& settings, std::ostream* out) {
    *out << json::write(encode::to_value(settings));
}

namespace {

// A private data folder for the test, with the station database created
// as the set-up creates it (file, connection settings) but no table yet.
class NetworkSettingsTest : public ::testing::Test {
  protected:
    // GoogleTest constructs the fixture, and with it folder_, before calling this, so the private
    // folder is in force when auth_db_path() is asked for the path. A failed ASSERT here is fatal,
    // and GoogleTest then skips the test body, so no test runs against a half-made database. The
    // creating connection is a local and is gone when SetUp returns; each test opens its own.
    void SetUp() override {
        auto path = auth_db_path();
        ASSERT_TRUE(path.ok()) << path.error().message;
        path_ = *path;
        auto created = db::create_database_file(path_);
        ASSERT_TRUE(created.ok()) << created.error().message;
        auto applied = db::apply_auth_db_settings(*created);
        ASSERT_TRUE(applied.ok()) << applied.error().message;
    }

    // Throws instead of using ASSERT_TRUE, because GoogleTest's fatal assertions work only in
    // functions returning void. GoogleTest reports the exception as a failure of the running test,
    // with the database's own message. The result is cast to an rvalue so that the connection is
    // moved out to the caller.
    db::Connection open() const {
        auto connection = db::open_auth_db(path_);
        if (!connection) throw std::runtime_error(connection.error().message);
        return std::move(connection).value();
    }

    // For tests that start from an existing but empty network_settings table. Tests that need the
    // table to be absent, or that do not touch it, call open() instead.
    db::Connection open_with_table() const {
        db::Connection connection = open();
        if (auto table = ensure_network_settings_table(connection); !table) {
            throw std::runtime_error(table.error().message);
        }
        return connection;
    }

    // The folder must outlive every connection to the file in it. It does, because connections are
    // locals of the test bodies and the fixture is destroyed only after the body has returned.
    testing::DataFolder folder_;
    std::filesystem::path path_;
};

// Each of the six fields differs from the default settings (port 9900 against 9842, post 3 against
// 1, and so on), so a load that fell back to a default for even one column would fail the
// comparison.
NetworkSettingsDto client_settings() {
    return NetworkSettingsDto{"client", "192.168.1.10", 9900, 3, "Caisse", true};
}

// ---- the table and its row ----

TEST_F(NetworkSettingsTest, freshTableAndItsColumnDefaultsReadAsTheDefaultSettings) {
    // The defaults are spelled out as literals and compared with three sources: the function, a
    // load from an empty table, and a load of a row filled by the column defaults. Changing a
    // default in only one of these places breaks this test.
    const NetworkSettingsDto expected{"standalone", "", 9842, 1, "", false};
    EXPECT_EQ(default_network_settings(), expected);

    db::Connection connection = open_with_table();
    auto empty = load_network_settings(connection);
    ASSERT_TRUE(empty.ok()) << empty.error().message;
    // A table without a row is not an error: the load succeeds and answers with the defaults.
    EXPECT_EQ(*empty, expected);

    // A row made of nothing but its id takes every column's default.
    exec_sql(connection, "INSERT INTO network_settings (id) VALUES (1)");
    auto defaults = load_network_settings(connection);
    ASSERT_TRUE(defaults.ok()) << defaults.error().message;
    EXPECT_EQ(*defaults, expected);
}

TEST_F(NetworkSettingsTest, tableHoldsOnlyTheRowWithIdOne) {
    db::Connection connection = open_with_table();
    // Id 2 does not clash with any existing row, as the table is still empty, so the refusal comes
    // from the CHECK on the id and not from a uniqueness rule.
    auto refused = connection.exec("INSERT INTO network_settings (id) VALUES (2)");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(db::sql_error_text(std::move(refused).error()), "CHECK constraint failed: id = 1");
}

TEST_F(NetworkSettingsTest, savingTwiceLeavesOneRowWithTheSecondValues) {
    db::Connection connection = open_with_table();
    ASSERT_TRUE(save_network_settings(connection, client_settings()).ok());
    const NetworkSettingsDto second{"server", "", 9842, 1, "Atelier", false};
    auto saved = save_network_settings(connection, second);
    ASSERT_TRUE(saved.ok()) << saved.error().message;

    EXPECT_EQ(row_count(connection, "network_settings"), 1);
    // Reads the raw columns without going through the loader, so a mistake made alike in saving
    // and loading cannot hide. An empty host shows as two adjacent bars and false as 0. In SQL,
    // joining with a NULL gives NULL, so this text also proves that none of the six columns was
    // stored as NULL.
    EXPECT_EQ(query_text(connection,
                         "SELECT id || '|' || mode || '|' || server_host || '|' || server_port || "
                         "'|' || post_number || '|' || post_label || '|' || configured "
                         "FROM network_settings"),
              "1|server||9842|1|Atelier|0");
    // A later connection reads what was stored.
    db::Connection later = open();
    auto loaded = load_network_settings(later);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(*loaded, second);
}

TEST_F(NetworkSettingsTest, savedTextsAreBoundAsValues) {
    db::Connection connection = open_with_table();
    // The quote in the host and the one in the label would each end an SQL literal if the text
    // were pasted into the statement. The numbers are the largest that 16 and 8 bits hold, and the
    // label adds characters outside ASCII; all of it must come back unchanged.
    const NetworkSettingsDto tricky{
        "client", "host'); DROP TABLE network_settings; --", 65535, 255, "Poste « 2 » l'atelier",
        true};
    ASSERT_TRUE(save_network_settings(connection, tricky).ok());
    auto loaded = load_network_settings(connection);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(*loaded, tricky);
}

TEST_F(NetworkSettingsTest, ensuringTheTableAgainKeepsTheStoredRow) {
    db::Connection connection = open_with_table();
    ASSERT_TRUE(save_network_settings(connection, client_settings()).ok());
    // Opening the settings ensures the table on each call, so a second run must neither fail on
    // the existing table nor reset its row.
    ASSERT_TRUE(ensure_network_settings_table(connection).ok());
    auto loaded = load_network_settings(connection);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(*loaded, client_settings());
}

// An integer outside the field's range is not refused on load but cut to the field's width. For
// the 16-bit port, 70000 - 65536 = 4464 and -1 becomes 65535; for the 8-bit post number, 256
// becomes 0 and 513 - 2 * 256 = 1. For configured, 0 reads as false, while 5 and -1 read as true.
TEST_F(NetworkSettingsTest, integersEditedOutsideTheProgramKeepTheirLowBits) {
    struct Case {
        std::string_view update;
        NetworkSettingsDto expected;
    };
    const NetworkSettingsDto base = client_settings();
    // Builds an expected value by copying the base and changing one field, so each case also
    // checks that the other five fields are left alone.
    auto with = [&](auto change) {
        NetworkSettingsDto out = base;
        change(out);
        return out;
    };
    const std::vector<Case> cases = {
        {"server_port = 70000", with([](auto& s) { s.server_port = 4464; })},
        {"server_port = -1", with([](auto& s) { s.server_port = 65535; })},
        {"post_number = 256", with([](auto& s) { s.post_number = 0; })},
        {"post_number = 513", with([](auto& s) { s.post_number = 1; })},
        {"configured = 5", with([](auto& s) { s.configured = true; })},
        {"configured = -1", with([](auto& s) { s.configured = true; })},
        {"configured = 0", with([](auto& s) { s.configured = false; })},
    };
    db::Connection connection = open_with_table();
    for (const Case& c : cases) {
        // Saving the base again resets the row, so the value edited by the previous case cannot
        // leak into this one.
        ASSERT_TRUE(save_network_settings(connection, base).ok());
        exec_sql(connection, "UPDATE network_settings SET " + std::string(c.update));
        auto loaded = load_network_settings(connection);
        ASSERT_TRUE(loaded.ok()) << c.update << ": " << loaded.error().message;
        EXPECT_EQ(*loaded, c.expected) << c.update;
    }
}

// SQLite lets a column hold a value of another storage class when it cannot be converted without
// loss, as with a word or 1.5 in an integer column. Unlike an oversized integer, such a value
// makes the whole load fail instead of being adapted. The index in the message counts the columns
// read from 0, starting with mode, so server_port is 2 and configured is 5.
TEST_F(NetworkSettingsTest, columnOfAnotherStorageClassFailsEveryRead) {
    struct Case {
        std::string_view update;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"server_port = 'neuf-huit'",
         "load network_settings: Invalid column type Text at index: 2, name: server_port"},
        {"post_number = 1.5",
         "load network_settings: Invalid column type Real at index: 3, name: post_number"},
        {"configured = 'oui'",
         "load network_settings: Invalid column type Text at index: 5, name: configured"},
        {"post_label = x'00ff'",
         "load network_settings: Invalid column type Blob at index: 4, name: post_label"},
    };
    db::Connection connection = open_with_table();
    for (const Case& c : cases) {
        // The save must overwrite the bad value of the previous case. Otherwise the text left in
        // server_port, at index 2, would be reported again in place of the column under test.
        ASSERT_TRUE(save_network_settings(connection, client_settings()).ok());
        exec_sql(connection, "UPDATE network_settings SET " + std::string(c.update));
        auto loaded = load_network_settings(connection);
        ASSERT_FALSE(loaded.ok()) << c.update;
        EXPECT_EQ(loaded.error().message, c.message);
        // The command's one entry fails the same way.
        auto opened = open_network_settings(path_);
        ASSERT_FALSE(opened.ok()) << c.update;
        EXPECT_EQ(opened.error().message, c.message);
    }
}

TEST_F(NetworkSettingsTest, failuresCarryTheirContext) {
    // Opened without the table on purpose: load and save do not create it themselves, so each
    // fails with SQLite's message behind its own prefix. Callers have to ensure the table first.
    db::Connection connection = open();
    auto load = load_network_settings(connection);
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.error().message, "load network_settings: no such table: network_settings");
    auto save = save_network_settings(connection, client_settings());
    ASSERT_FALSE(save.ok());
    EXPECT_EQ(save.error().message, "save network_settings: no such table: network_settings");

    // This connection cannot write, as the expected message shows. The table is still absent at
    // this point, so ensuring it has to write and therefore fails.
    auto read_only = db::Connection::open(path_, 0);
    ASSERT_TRUE(read_only.ok());
    auto table = ensure_network_settings_table(*read_only);
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error().message,
              "network_settings table: attempt to write a readonly database");
}

// ---- the entry of the commands ----

TEST_F(NetworkSettingsTest, openingEnsuresTheTableAndReadsTheSettings) {
    // Starts from a database without the table, so success here shows that the entry creates it
    // before reading. It hands back the settings together with the open connection.
    auto opened = open_network_settings(path_);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(opened->settings, default_network_settings());
    // The connection stays usable for a save.
    ASSERT_TRUE(save_network_settings(opened->connection, client_settings()).ok());
    // Opens a second time while the first connection is still alive, so the saved row has to be
    // visible to another connection.
    auto again = open_network_settings(path_);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(again->settings, client_settings());
}

TEST(NetworkSettingsOpen, missingStationDatabaseIsTheOpeningFailureAndIsNotCreated) {
    // A plain TEST with its own folder, because the fixture's SetUp would create the very file
    // that has to be missing here.
    testing::DataFolder folder;
    auto path = auth_db_path();
    ASSERT_TRUE(path.ok()) << path.error().message;
    EXPECT_EQ(path->filename(), "auth.db");

    // The expected text is taken from the lower-level opening function, then compared whole:
    // open_network_settings must pass this failure on without adding a prefix of its own.
    auto expected = db::open_auth_db(*path);
    ASSERT_FALSE(expected.ok());
    ASSERT_NE(expected.error().message.find("Base de données introuvable."), std::string::npos);
    auto opened = open_network_settings(*path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message, expected.error().message);
    // SQLite can create a missing file when it opens one. Neither of the two attempts may do so,
    // or a later start would find an empty database instead of a missing one.
    EXPECT_FALSE(std::filesystem::exists(*path));
}

// ---- JSON form ----

TEST(NetworkSettingsJson, keysInOrderWithNumbersAndABoolean) {
    // The comparison is on the written text, so the order of the keys counts as well as their
    // names, and numbers and the boolean must appear without quotes.
    EXPECT_EQ(json::write(encode::to_value(default_network_settings())),
              R"({"mode":"standalone","serverHost":"","serverPort":9842,"postNumber":1,)"
              R"("postLabel":"","configured":false})");
    const NetworkSettingsDto widest{"server", "10.0.0.2", 65535, 255, "Atelier", true};
    EXPECT_EQ(json::write(encode::to_value(widest)),
              R"({"mode":"server","serverHost":"10.0.0.2","serverPort":65535,"postNumber":255,)"
              R"("postLabel":"Atelier","configured":true})");
}

// ---- the save payload, read by the glue ----

// Answers with what the glue decoded, so the test sees every field; the
// optional station values under "station" when any was given.
Result<json::Value, CommandError> echo_payload(NetworkSettingsSavePayload payload) {
    json::Object echoed{
        {"mode", encode::to_value(payload.mode)},
        {"serverHost", encode::to_value(payload.server_host)},
        {"serverPort", encode::to_value(payload.server_port)},
        {"postNumber", encode::to_value(payload.post_number)},
        {"postLabel", encode::to_value(payload.post_label)},
    };
    // Compared with a default-built value, so optional keys that are absent or null leave no
    // "station" key in the reply. This is why the case with null values expects the same reply as
    // the plain payload.
    if (payload.station != StationValuesChange{}) {
        echoed.emplace_back("station", encode::to_value(payload.station));
    }
    return json::Value(std::move(echoed));
}

// Runs the arguments through the same kind of command row the glue builds for a handler, with
// echo_payload in the handler's place. The reply is one text starting with "ok " or "err ", so a
// case can compare success and refusal alike.
std::string call_save(std::string_view arguments) {
    // The command name and the argument key given here are the ones that appear in the refusal
    // messages, so the prefix used by the test below must match them.
    static constexpr app::CommandRow row = app::command<&echo_payload>(
        "network_settings_save", "payload", app::kStationBound, app::kAnyPage);
    testing::FakeAppHandle app;
    testing::TestCall t("network_settings_save", testing::json_of(arguments));
    row.run(row, app, t.call);
    return t.reply();
}

// Pins the exact wording for both forms of the payload. An object may list its keys in any order;
// an array is positional, in the order mode, host, port, post number, label, and takes exactly
// those five, so the optional station values can be given only in an object.
TEST(NetworkSettingsSavePayloadReader, objectAndArrayFormsWithTheReaderMessages) {
    const std::string refused = "err invalid args `payload` for command `network_settings_save`: ";
    const std::string echoed =
        R"(ok {"mode":"client","serverHost":"192.168.1.10","serverPort":9842,"postNumber":2,)"
        R"("postLabel":"Caisse"})";
    struct Case {
        std::string_view arguments;
        std::string reply;
    };
    // Out-of-range integers are refused here, while the loader cuts them to width: 70000 is an
    // error in a payload but reads as 4464 from an edited row. The reader checks type and range
    // only, so port 0 and an empty host pass. For the case with station values, the closing brace
    // is cut off the plain reply so that the "station" object can be appended.
    const std::vector<Case> cases = {
        {R"({"payload":{"mode":"client","serverHost":"192.168.1.10","serverPort":9842,)"
         R"("postNumber":2,"postLabel":"Caisse"}})",
         echoed},
        // Keys in any order; other keys, `configured` included, are ignored.
        {R"({"payload":{"postLabel":"Caisse","configured":false,"postNumber":2,)"
         R"("serverPort":9842,"serverHost":"192.168.1.10","mode":"client","extra":[1]}})",
         echoed},
        {R"({"payload":["client","192.168.1.10",9842,2,"Caisse"]})", echoed},
        {R"({"payload":{"mode":"server","serverHost":"","serverPort":0,"postNumber":0,)"
         R"("postLabel":""}})",
         R"(ok {"mode":"server","serverHost":"","serverPort":0,"postNumber":0,"postLabel":""})"},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":1,"postNumber":1}})",
         refused + "missing field `postLabel`"},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":70000,"postNumber":1,)"
         R"("postLabel":""}})",
         refused + "invalid value: integer `70000`, expected u16"},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":1,"postNumber":-1,)"
         R"("postLabel":""}})",
         refused + "invalid value: integer `-1`, expected u8"},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":1,"postNumber":256,)"
         R"("postLabel":""}})",
         refused + "invalid value: integer `256`, expected u8"},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":"9842","postNumber":1,)"
         R"("postLabel":""}})",
         refused + "invalid type: string \"9842\", expected u16"},
        {R"({"payload":{"mode":5,"serverHost":"h","serverPort":1,"postNumber":1,"postLabel":""}})",
         refused + "invalid type: integer `5`, expected a string"},
        {R"({"payload":{"mode":"client","mode":"server","serverHost":"h","serverPort":1,)"
         R"("postNumber":1,"postLabel":""}})",
         refused + "duplicate field `mode`"},
        {R"({"payload":["client","h",9842,2]})",
         refused + "invalid length 4, expected struct NetworkSettingsSavePayload with 5 elements"},
        {R"({"payload":["client","h",9842,2,"",true]})",
         refused + "invalid length 6, expected fewer elements in array"},
        {R"({"payload":"client"})",
         refused + "invalid type: string \"client\", expected struct NetworkSettingsSavePayload"},
        {R"({})", refused + "command network_settings_save missing required key payload"},
        // The optional station values, read as strictly; null is absent.
        {R"({"payload":{"mode":"client","serverHost":"192.168.1.10","serverPort":9842,)"
         R"("postNumber":2,"postLabel":"Caisse","sharedToken":"AB CD","newSharedToken":true,)"
         R"("stationCount":255,"shopName":" Nord "}})",
         echoed.substr(0, echoed.size() - 1) +
             R"(,"station":{"sharedToken":"AB CD","newSharedToken":true,"stationCount":255,)"
             R"("shopName":" Nord "}})"},
        {R"({"payload":{"mode":"client","serverHost":"192.168.1.10","serverPort":9842,)"
         R"("postNumber":2,"postLabel":"Caisse","sharedToken":null,"stationCount":null}})",
         echoed},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":1,"postNumber":1,)"
         R"("postLabel":"","stationCount":300}})",
         refused + "invalid value: integer `300`, expected u8"},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":1,"postNumber":1,)"
         R"("postLabel":"","newSharedToken":1}})",
         refused + "invalid type: integer `1`, expected a boolean"},
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":1,"postNumber":1,)"
         R"("postLabel":"","sharedToken":"a","sharedToken":"b"}})",
         refused + "duplicate field `sharedToken`"},
        // The five values come first: a missing one is named before a
        // mistyped optional key.
        {R"({"payload":{"mode":"client","serverHost":"h","serverPort":1,"postNumber":1,)"
         R"("stationCount":"x"}})",
         refused + "missing field `postLabel`"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call_save(c.arguments), c.reply) << c.arguments;
    }
}

// ---- further LAN values ----

TEST_F(NetworkSettingsTest, unsetStationValuesReadAsTheirDefaults) {
    // Nothing has been stored and this test ensures no table, yet all three readers must succeed.
    // For the token and the shop name, an unset value is a successful result holding an empty
    // optional, which callers must tell apart from an error.
    db::Connection connection = open();
    auto token = lan_shared_token(connection);
    ASSERT_TRUE(token.ok()) << token.error().message;
    EXPECT_FALSE(token->has_value());
    auto count = lan_station_count(connection);
    ASSERT_TRUE(count.ok()) << count.error().message;
    EXPECT_EQ(*count, 1);
    auto shop = lan_shop_name(connection);
    ASSERT_TRUE(shop.ok()) << shop.error().message;
    EXPECT_FALSE(shop->has_value());
}

TEST_F(NetworkSettingsTest, stationCountReadsOneToTwoHundredFiftyFive) {
    struct Case {
        std::string_view stored;
        std::optional<int> count;  // none: refused
    };
    // Unset and "0" both read as 1, so a caller never gets a count below one. Otherwise the whole
    // text must be digits: the trailing space in "5 " and the sign in "+5" are refused, as is 256,
    // one past the limit.
    const std::vector<Case> cases = {
        {"", 1},     {"0", 1},   {"1", 1},    {"5", 5},   {"255", 255},
        {"256", {}}, {"-1", {}}, {"abc", {}}, {"5 ", {}}, {"+5", {}},
    };
    db::Connection connection = open();
    for (const Case& c : cases) {
        // The setter accepts every text here, even "abc", so the rules are enforced when reading
        // and a bad value shows up only then. Each pass replaces the value stored by the one
        // before.
        ASSERT_TRUE(
            lan_station_setting_set(connection, StationSetting::StationCount, c.stored).ok());
        auto count = lan_station_count(connection);
        if (c.count) {
            ASSERT_TRUE(count.ok()) << c.stored << ": " << count.error().message;
            EXPECT_EQ(*count, *c.count) << c.stored;
        } else {
            ASSERT_FALSE(count.ok()) << c.stored;
            EXPECT_EQ(count.error().message, "lan station count: `" + std::string(c.stored) +
                                                 "` is not a whole number from 0 to 255");
        }
    }
}

// Both length and alphabet are checked: 63 and 65 characters fail although each is a valid digit,
// and 64 characters fail if they are uppercase or if the last one is "g". A malformed token is an
// error and is not treated as unset.
TEST_F(NetworkSettingsTest, sharedTokenIsSixtyFourLowercaseHexDigitsOrRefused) {
    const std::string good(64, 'a');
    const std::string mixed = std::string(63, '0') + "f";
    struct Case {
        std::string stored;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {good, true},
        {mixed, true},
        {std::string(64, 'A'), false},
        {std::string(63, 'a'), false},
        {std::string(65, 'a'), false},
        {std::string(63, 'a') + "g", false},
    };
    db::Connection connection = open();
    for (const Case& c : cases) {
        ASSERT_TRUE(
            lan_station_setting_set(connection, StationSetting::SharedToken, c.stored).ok());
        auto token = lan_shared_token(connection);
        if (c.accepted) {
            ASSERT_TRUE(token.ok()) << c.stored << ": " << token.error().message;
            // value_or turns an absent token into an empty text, so a missing value fails the
            // comparison instead of reading an empty optional.
            EXPECT_EQ(token->value_or(""), c.stored);
        } else {
            ASSERT_FALSE(token.ok()) << c.stored;
            EXPECT_EQ(token.error().message,
                      "lan shared token: the stored token is not 64 lowercase hexadecimal "
                      "characters");
        }
    }
    // An empty value unsets the token.
    ASSERT_TRUE(lan_station_setting_set(connection, StationSetting::SharedToken, "").ok());
    // The last case left a refused token in place, so this also shows that storing an empty value
    // clears the error state.
    auto cleared = lan_shared_token(connection);
    ASSERT_TRUE(cleared.ok()) << cleared.error().message;
    EXPECT_FALSE(cleared->has_value());
}

TEST_F(NetworkSettingsTest, stationValuesAreKeptApartAndOutliveTheConnection) {
    {
        // The inner block closes this connection before the next one opens, so the checks below
        // read what reached the file. The shop name is set twice, with another key written in
        // between, to show that a second write replaces its own key only.
        db::Connection connection = open();
        ASSERT_TRUE(
            lan_station_setting_set(connection, StationSetting::ShopName, "Atelier d'Oran").ok());
        ASSERT_TRUE(lan_station_setting_set(connection, StationSetting::StationCount, "4").ok());
        ASSERT_TRUE(
            lan_station_setting_set(connection, StationSetting::ShopName, "Réparations « Nour »")
                .ok());
    }
    db::Connection connection = open();
    // The sorted subquery gives the joined text a fixed order. Exactly two pairs may appear: the
    // first shop name must be gone, and the token, which was not set, must have no row.
    EXPECT_EQ(query_text(connection,
                         "SELECT group_concat(key || '=' || value, ';') FROM "
                         "(SELECT key, value FROM lan_station_settings ORDER BY key)"),
              "shop_name=Réparations « Nour »;station_count=4");
    auto shop = lan_shop_name(connection);
    ASSERT_TRUE(shop.ok()) << shop.error().message;
    EXPECT_EQ(shop->value_or(""), "Réparations « Nour »");
    auto count = lan_station_count(connection);
    ASSERT_TRUE(count.ok()) << count.error().message;
    EXPECT_EQ(*count, 4);
    // The three values share one table, so the token must still read as unset while the other two
    // keys have rows.
    auto token = lan_shared_token(connection);
    ASSERT_TRUE(token.ok()) << token.error().message;
    EXPECT_FALSE(token->has_value());
}

}  // namespace
}  // namespace tolvane::lan
