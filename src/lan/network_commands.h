#pragma once

// The station's read-only network commands and LAN mode's slice of the
// command table. The front end runs them on the station itself, never
// forwarded to a server station.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/glue.h"
#include "common/result.h"
#include "lan/network_settings.h"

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

// network_settings_get {}, network_setup_required {}, network_get_local_ip {}.
std::span<const app::CommandRow> network_commands();

}  // namespace tolvane::lan
