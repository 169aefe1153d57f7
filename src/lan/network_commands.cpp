#include "lan/network_commands.h"

#include "common/try.h"
#include "platform/local_ip.h"

#include <array>
#include <utility>

namespace tolvane::lan {

namespace {

// The stored settings, the connection closed before returning.
Result<NetworkSettingsDto> read_station_settings() {
    TV_TRY(path, auth_db_path());
    TV_TRY(opened, open_network_settings(path));
    return std::move(opened.settings);
}

}  // namespace

std::optional<std::string> detect_local_ip(std::string_view probe_ipv4) {
    auto address = platform::local_ipv4_toward(probe_ipv4, kLocalIpProbePort);
    if (!address || address->starts_with("127.")) return std::nullopt;
    return address;
}

Result<NetworkSettingsDto, CommandError> network_settings_get() {
    return lift(read_station_settings());
}

Result<bool, CommandError> network_setup_required() {
    TV_TRY(settings, lift(read_station_settings()));
    return !settings.configured;
}

Result<std::optional<std::string>, CommandError> network_get_local_ip() {
    return detect_local_ip();
}

std::span<const app::CommandRow> network_commands() {
    static constexpr std::array rows{
        app::command<&network_settings_get>("network_settings_get", "", app::kStationBound,
                                            app::kAnyPage),
        app::command<&network_setup_required>("network_setup_required", "", app::kStationBound,
                                              app::kAnyPage),
        app::command<&network_get_local_ip>("network_get_local_ip", "", app::kStationBound,
                                            app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::lan
