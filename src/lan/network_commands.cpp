#include "lan/network_commands.h"

#include "platform/local_ip.h"

#include <array>
#include <utility>

namespace tolvane::lan {

namespace {

// The stored settings, the connection closed before returning.
Result<NetworkSettingsDto> read_station_settings() {
    auto path = auth_db_path();
    if (!path) return std::move(path).error();
    auto opened = open_network_settings(*path);
    if (!opened) return std::move(opened).error();
    return std::move(opened->settings);
}

}  // namespace

std::optional<std::string> detect_local_ip(std::string_view probe_ipv4) {
    auto address = platform::local_ipv4_toward(probe_ipv4, kLocalIpProbePort);
    if (!address || address->starts_with("127.")) return std::nullopt;
    return address;
}

Result<NetworkSettingsDto, CommandError> network_settings_get() {
    auto settings = read_station_settings();
    if (!settings) return CommandError{std::move(settings).error().message};
    return std::move(settings).value();
}

Result<bool, CommandError> network_setup_required() {
    auto settings = read_station_settings();
    if (!settings) return CommandError{std::move(settings).error().message};
    return !settings->configured;
}

Result<std::optional<std::string>, CommandError> network_get_local_ip() {
    return detect_local_ip();
}

std::span<const app::CommandRow> network_commands() {
    static constexpr std::array rows{
        app::command<&network_settings_get>("network_settings_get", ""),
        app::command<&network_setup_required>("network_setup_required", ""),
        app::command<&network_get_local_ip>("network_get_local_ip", ""),
    };
    return rows;
}

}  // namespace tolvane::lan
