#pragma once

// The station's network settings, kept in `auth.db` beside `workspace.db`:
// the single-row table `network_settings` (role, server address and port,
// station number and label, whether the setup was saved), and the small
// key/value table `lan_station_settings` for the shop-wide LAN values that
// have no column there (shared token, station count, shop name).
//
// Every failure is one text for the caller to return unchanged.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::lan {

// The station's role on the shop's network. A station that never saved its
// setup is standalone; saving makes it a server or a client.
enum class NetworkMode { Standalone, Server, Client };

// The stored words of the roles, lower case, as in `network_settings.mode`.
inline constexpr std::array<std::pair<NetworkMode, std::string_view>, 3> kNetworkModeWords{{
    {NetworkMode::Standalone, "standalone"},
    {NetworkMode::Server, "server"},
    {NetworkMode::Client, "client"},
}};

std::string_view network_mode_word(NetworkMode mode);
// The role of a stored word (exact, lower case); none for any other text.
std::optional<NetworkMode> network_mode_from_word(std::string_view word);

inline constexpr std::uint16_t kDefaultServerPort = 9842;

// One value of the settings, as stored and as the front end receives it.
// `mode` is the stored text itself: a row edited outside the program is
// shown as it is rather than refused.
struct NetworkSettingsDto {
    std::string mode;
    std::string server_host;
    std::uint16_t server_port = kDefaultServerPort;
    std::uint8_t post_number = 1;
    std::string post_label;
    bool configured = false;

    bool operator==(const NetworkSettingsDto&) const = default;
};

// The settings of a station that never saved any (the column defaults):
// standalone, no server address, port 9842, station 1, no label, not
// configured.
NetworkSettingsDto default_network_settings();

// The shop-wide LAN values a save may change beside the settings; each
// absent key (or null) leaves its value as it is.
struct StationValuesChange {
    // The typed shared token (normalised by the save; an empty text leaves
    // the token as it is).
    std::optional<std::string> shared_token;
    // True: the save draws a fresh token.
    std::optional<bool> new_shared_token;
    // 1 to 255.
    std::optional<std::uint8_t> station_count;
    // Trimmed by the save; empty unsets it.
    std::optional<std::string> shop_name;

    bool operator==(const StationValuesChange&) const = default;
};

// The `payload` of the save command. Every key of the five is required,
// others are ignored, a key given twice is refused; also read from an array
// of the five values in this order. There is no `configured`: saving sets
// it. An object may also carry the optional keys of StationValuesChange
// (sharedToken, newSharedToken, stationCount, shopName), read as strictly.
struct NetworkSettingsSavePayload {
    std::string mode;
    std::string server_host;
    std::uint16_t server_port = 0;
    std::uint8_t post_number = 0;
    std::string post_label;
    StationValuesChange station;
};

// CREATE TABLE IF NOT EXISTS network_settings on an open `auth.db`;
// "network_settings table: {e}".
Status<> ensure_network_settings_table(db::Connection& connection);

// The row with id 1, or the defaults when there is none. The port keeps the
// low 16 bits of its stored integer, the station number the low 8 bits, and
// any non-zero `configured` is true. "load network_settings: {e}" for any
// failure, a column of another storage class (text, NULL) included.
Result<NetworkSettingsDto> load_network_settings(db::Connection& connection);

// Writes all six values into the row with id 1 in one statement (insert, or
// update of the existing row); "save network_settings: {e}".
Status<> save_network_settings(db::Connection& connection, const NetworkSettingsDto& settings);

// `auth.db` in the data folder; the data folder's failure unchanged.
Result<std::filesystem::path> auth_db_path();

struct OpenedNetworkSettings {
    db::Connection connection;
    NetworkSettingsDto settings;
};

// The existing station database at `path` (never created: a missing file is
// the failure of `db::open_auth_db`), its settings table ensured and the
// settings read. The connection is closed on any failure.
Result<OpenedNetworkSettings> open_network_settings(const std::filesystem::path& path);

// ---------------------------------------------------------------------------
// Shop-wide LAN values, one row each in `lan_station_settings` (key TEXT
// PRIMARY KEY, value TEXT NOT NULL). An absent row or an empty value is an
// unset setting.

enum class StationSetting { SharedToken, StationCount, ShopName };

inline constexpr std::array<std::pair<StationSetting, std::string_view>, 3> kStationSettingKeys{{
    {StationSetting::SharedToken, "shared_token"},
    {StationSetting::StationCount, "station_count"},
    {StationSetting::ShopName, "shop_name"},
}};

std::string_view station_setting_key(StationSetting setting);

// CREATE TABLE IF NOT EXISTS lan_station_settings; "lan_station_settings
// table: {e}".
Status<> ensure_station_settings_table(db::Connection& connection);

// Stores (or replaces) one value; an empty value unsets it. The table is
// ensured first. "save lan_station_settings: {e}".
Status<> lan_station_setting_set(db::Connection& connection, StationSetting setting,
                                 std::string_view value);

// The shop's bearer token: 64 lowercase hexadecimal characters, none when
// unset. A stored value of another form is refused ("lan shared token: ...")
// rather than used as a weak credential.
Result<std::optional<std::string>> lan_shared_token(db::Connection& connection);

// How many stations the shop runs, 1 to 255; unset or 0 counts as 1. A
// stored value that is not a whole number of 0 to 255 is refused ("lan
// station count: ...").
Result<std::uint8_t> lan_station_count(db::Connection& connection);

// The shop's name as the server station announces it; none when unset.
Result<std::optional<std::string>> lan_shop_name(db::Connection& connection);

}  // namespace tolvane::lan

namespace tolvane::decode {

template <>
struct Record<lan::NetworkSettingsSavePayload> {
    using R = lan::NetworkSettingsSavePayload;
    static constexpr std::string_view name = "NetworkSettingsSavePayload";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields =
        std::make_tuple(field("mode", &R::mode), field("serverHost", &R::server_host),
                        field("serverPort", &R::server_port), field("postNumber", &R::post_number),
                        field("postLabel", &R::post_label));
};

// The optional keys of the payload object; all optional, none repeated.
template <>
struct Record<lan::StationValuesChange> {
    using R = lan::StationValuesChange;
    static constexpr std::string_view name = "NetworkSettingsSavePayload";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("sharedToken", &R::shared_token), field("newSharedToken", &R::new_shared_token),
        field("stationCount", &R::station_count), field("shopName", &R::shop_name));
};

// The five values by their record (object or array), then, from an object,
// the optional keys.
template <>
struct Decoder<lan::NetworkSettingsSavePayload> {
    static Decoded<lan::NetworkSettingsSavePayload> read(const json::Value& v) {
        auto payload = read_record<lan::NetworkSettingsSavePayload>(v);
        if (!payload || !v.is_object()) return payload;
        auto station = read_record<lan::StationValuesChange>(v);
        if (!station) return std::move(station).error();
        payload->station = std::move(station).value();
        return payload;
    }
};

// {mode, serverHost, serverPort, postNumber, postLabel, configured}, in
// this order.
template <>
struct Record<lan::NetworkSettingsDto> {
    using R = lan::NetworkSettingsDto;
    static constexpr std::string_view name = "NetworkSettingsDto";
    static constexpr auto fields =
        std::make_tuple(field("mode", &R::mode), field("serverHost", &R::server_host),
                        field("serverPort", &R::server_port), field("postNumber", &R::post_number),
                        field("postLabel", &R::post_label), field("configured", &R::configured));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// The port keeps the low 16 bits of its stored integer, the station number
// the low 8 bits; any non-zero `configured` is true.
template <>
struct Row<lan::NetworkSettingsDto> {
    using R = lan::NetworkSettingsDto;
    static constexpr auto columns = std::make_tuple(
        column("mode", &R::mode), column("server_host", &R::server_host),
        column("server_port", &R::server_port, low_bits<std::uint16_t>),
        column("post_number", &R::post_number, low_bits<std::uint8_t>),
        column("post_label", &R::post_label), column("configured", &R::configured, flag_non_zero));
};

}  // namespace tolvane::db
