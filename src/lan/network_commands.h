#pragma once

// The station's network commands and LAN mode's slice of the command
// table: the settings (read, saved, tested), the shop-wide station values,
// and `lan_client_invoke`, the door through which a client station's pages
// send every business command to the server station. The front end runs
// them all on the station itself, never forwarded to a server station.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/glue.h"
#include "common/json.h"
#include "common/result.h"
#include "lan/lan_client.h"
#include "lan/network_settings.h"
#include "shell/app_handle.h"

namespace tolvane::lan {

// The address `detect_local_ip` routes toward: a well-known public DNS
// resolver, port 80. Nothing is ever sent to it.
inline constexpr std::string_view kLocalIpProbeAddress = "8.8.8.8";
inline constexpr std::uint16_t kLocalIpProbePort = 80;

// The address this station shows to the other stations: its interface on
// the route toward `probe_ipv4` (the public resolver by default). None when
// there is no such route or the address found is a loopback one ("127.").
std::optional<std::string> detect_local_ip(std::string_view probe_ipv4 = kLocalIpProbeAddress);

// The stored settings of `auth.db`, or the defaults when never saved. Fails
// with the data folder's or `open_network_settings`'s text (a missing
// `auth.db` is not created).
Result<NetworkSettingsDto, CommandError> network_settings_get();

// True while the station has never saved its network settings.
Result<bool, CommandError> network_setup_required();

// `detect_local_ip`; never fails.
Result<std::optional<std::string>, CommandError> network_get_local_ip();

inline constexpr std::string_view kNetworkSettingsChangedEvent = "network-settings-changed";

inline constexpr std::string_view kInvalidSharedToken =
    "Jeton réseau invalide : 64 caractères hexadécimaux attendus.";
inline constexpr std::string_view kMissingSharedToken =
    "Jeton réseau absent : saisissez le jeton du poste serveur.";
inline constexpr std::string_view kInvalidStationCount = "Nombre de postes invalide (1 à 255).";
inline constexpr std::string_view kAdministratorsOnly = "Action reservee aux administrateurs.";
inline constexpr std::string_view kNotAClientStation =
    "Ce poste n'est pas configuré en mode client.";

// Saves the station's role and its place in the shop, with the shop-wide
// values the payload carries, then starts the LAN server (server) or stops
// it (client) and tells every window. Checks, in order, before anything is
// stored: the mode ("server" or "client" once trimmed and lower-cased), the
// station count given, the station number (1 to the given count, else the
// stored one), a client's server address, the typed token. A server left
// without a token draws one before it starts. Returns the stored settings;
// a failed start is the failure, the settings staying saved.
Result<NetworkSettingsDto, CommandError> network_settings_save(shell::AppHandle& app,
                                                               NetworkSettingsSavePayload payload);

// The health of the server at `server_host` (exactly as given, not
// trimmed) and `server_port`, probed with the typed token when one is given
// (normalised), else with the stored one.
Result<NetworkHealthResponse, CommandError> network_test_connection(
    std::string server_host, std::uint16_t server_port, std::optional<std::string> shared_token);

// What the screens show of the shop-wide values; never the token itself.
struct StationInfoDto {
    std::uint8_t station_count = 1;
    std::optional<std::string> shop_name;
    bool has_shared_token = false;
};

Result<StationInfoDto, CommandError> network_station_info_get();

// The stored shared token (or null), for the valid session of an
// administrator whose PIN is no longer the default one.
Result<std::optional<std::string>, CommandError> network_shared_token_get(
    std::string session_token);

// Sends `cmd` with `args` to the server station of this client station and
// gives the server's result. Refused without contacting anyone when the
// command may not be forwarded, the station is not a configured client, or
// it has no shared token.
Result<json::Value, CommandError> lan_client_invoke(std::string cmd, json::Value args,
                                                    std::optional<std::string> session);

// network_settings_get {}, network_setup_required {}, network_get_local_ip {},
// network_settings_save {payload}, network_test_connection {serverHost,
// serverPort, sharedToken?}, network_station_info_get {},
// network_shared_token_get {sessionToken}, lan_client_invoke {cmd, args,
// session?}.
std::span<const app::CommandRow> network_commands();

}  // namespace tolvane::lan

namespace tolvane::decode {

// {stationCount, shopName, hasSharedToken}.
template <>
struct Record<lan::StationInfoDto> {
    using R = lan::StationInfoDto;
    static constexpr std::string_view name = "StationInfoDto";
    static constexpr auto fields =
        std::make_tuple(field("stationCount", &R::station_count), field("shopName", &R::shop_name),
                        field("hasSharedToken", &R::has_shared_token));
};

}  // namespace tolvane::decode
