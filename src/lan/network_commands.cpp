/*
 * Reads, checks and stores a station's network settings, and sends health probes and forwarded
 * commands to a server station. Commands that need stored values open `auth.db` for themselves and
 * keep nothing between calls, so what a save commits is what the next call reads. TV_TRY and
 * TV_CHECK leave a function at its first failure, so the order of the statements decides which
 * message the caller gets. A save runs from the checks to the choice of a token, then one
 * transaction, then the start or stop of the LAN server, which comes after the connection has
 * closed.
 */
#include "lan/network_commands.h"

#include "common/text.h"
#include "common/try.h"
#include "db/connection.h"
#include "lan/command_classes.h"
#include "lan/lan_server.h"
#include "lan/station_values.h"
#include "platform/local_ip.h"
#include "workspace/session/session.h"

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

// The station database, opened without touching the settings table.
Result<db::Connection, CommandError> open_station_database() {
    // No table is created here. The readers of the station values ensure `lan_station_settings`
    // themselves, so callers can use this connection at once.
    TV_TRY(path, lift(auth_db_path()));
    return lift(db::open_auth_db(path));
}

// The token to store, when the save changes it: a fresh one when asked for,
// else the typed one normalised. An invalid typed token is refused; an
// empty one changes nothing.
Result<std::optional<std::string>, CommandError> token_to_store(const StationValuesChange& change) {
    // The request for a fresh token wins over a typed one: with both present, the typed text is
    // not even validated.
    if (change.new_shared_token.value_or(false)) {
        TV_TRY(drawn, lift(generate_shared_token()));
        return std::optional<std::string>(std::move(drawn));
    }
    // Blank text counts as empty, so a token of spaces is not refused as invalid. The empty
    // optional returned here means "no change" to the caller, not "remove the token".
    if (!change.shared_token || trim_white_space(*change.shared_token).empty()) {
        return std::optional<std::string>{};
    }
    std::optional<std::string> normalized = normalize_shared_token(*change.shared_token);
    if (!normalized) return CommandError{std::string(kInvalidSharedToken)};
    return normalized;
}

// The station values of a save, stored with the settings in one
// transaction.
Status<CommandError> store_settings(db::Connection& connection, const NetworkSettingsDto& settings,
                                    const std::optional<std::string>& token,
                                    const StationValuesChange& change) {
    // Done before the transaction opens. The setters below ensure the table again, which changes
    // nothing once it exists.
    TV_CHECK(lift(ensure_station_settings_table(connection)));
    // The settings, token, count and name must be stored together or not at all, so every failure
    // below returns before the commit. An immediate transaction takes SQLite's write lock here, so
    // a competing writer is met at this step and not halfway through the writes.
    TV_TRY(tx, lift(db::Transaction::begin_immediate(connection)));
    TV_CHECK(lift(save_network_settings(connection, settings)));
    // Each optional value is written only when present; an absent one leaves its row untouched. A
    // shop name of spaces only is stored as empty text, which read_station_setting then reports as
    // unset.
    if (token) {
        TV_CHECK(lift(lan_station_setting_set(connection, StationSetting::SharedToken, *token)));
    }
    if (change.station_count) {
        TV_CHECK(lift(lan_station_setting_set(connection, StationSetting::StationCount,
                                              std::to_string(*change.station_count))));
    }
    if (change.shop_name) {
        TV_CHECK(lift(lan_station_setting_set(connection, StationSetting::ShopName,
                                              trim_white_space(*change.shop_name))));
    }
    return lift(tx.commit());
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

// A database without a settings row gives the defaults, whose `configured` is false, so the answer
// is true. A database that cannot be opened or read is a failure, not a true.
Result<bool, CommandError> network_setup_required() {
    TV_TRY(settings, lift(read_station_settings()));
    return !settings.configured;
}

Result<std::optional<std::string>, CommandError> network_get_local_ip() {
    return detect_local_ip();
}

Result<NetworkSettingsDto, CommandError> network_settings_save(shell::AppHandle& app,
                                                               NetworkSettingsSavePayload payload) {
    std::optional<std::string> token;
    // Declared outside the block because the role test after it and the return value need the
    // settings once the connection has closed.
    NetworkSettingsDto settings;
    {
        // 2. The station's settings; the connection is kept for the write.
        TV_TRY(path, lift(auth_db_path()));
        // `opened` owns the connection until the block ends, and `connection` below only refers to
        // it. The settings read here are not merged into the new ones: a save replaces all of
        // them.
        TV_TRY(opened, lift(open_network_settings(path)));
        db::Connection& connection = opened.connection;

        // 3. The role.
        const std::string mode = unicode_lower(trim_white_space(payload.mode));
        // The words are compared exactly, hence the trimming and lower-casing first: " Server "
        // becomes "server". "standalone" is a known word too, so it has to be refused separately.
        const std::optional<NetworkMode> role = network_mode_from_word(mode);
        if (!role || *role == NetworkMode::Standalone) {
            return CommandError{"Mode invalide. Choisissez serveur ou client."};
        }

        // 4. The station number, up to the shop's station count (the one
        // the payload brings, else the stored one).
        const StationValuesChange& change = payload.station;
        // Zero is refused before it can become the limit, which would leave no valid station
        // number.
        if (change.station_count && *change.station_count == 0) {
            return CommandError{std::string(kInvalidStationCount)};
        }
        std::uint8_t limit = 1;
        // A count in the payload is used without reading the stored one, so a save that brings a
        // count also works when the stored text is one lan_station_count refuses.
        if (change.station_count) {
            limit = *change.station_count;
        } else {
            TV_TRY(stored, lift(lan_station_count(connection)));
            limit = stored;
        }
        // With a limit of 3, stations 1 to 3 pass and 4 is refused with "(1 à 3)" in the message.
        if (payload.post_number < 1 || payload.post_number > limit) {
            return CommandError{"Numéro de poste invalide (1 à " + std::to_string(limit) + ")."};
        }

        // 5. A client needs its server's address.
        const std::string_view host = trim_white_space(payload.server_host);
        if (*role == NetworkMode::Client && host.empty()) {
            return CommandError{"Adresse IP du serveur requise pour un poste client."};
        }

        // The token: typed, drawn on request, or drawn for a server that
        // has none, before anything is stored.
        TV_TRY(chosen, token_to_store(change));
        token = std::move(chosen);
        if (!token && *role == NetworkMode::Server) {
            // A token already stored is kept, so saving a server again does not cut off the
            // stations that hold it, and `token` stays empty because nothing needs rewriting. A
            // stored token of the wrong form fails the save here, whereas a typed or freshly drawn
            // one skips this read and replaces it.
            TV_TRY(stored, lift(lan_shared_token(connection)));
            if (!stored) {
                TV_TRY(drawn, lift(generate_shared_token()));
                token = std::move(drawn);
            }
        }

        // 6. Stored, with the station values, in one transaction.
        settings.mode = std::string(network_mode_word(*role));
        settings.server_host = std::string(host);
        // A port of 0 stands for the default: 0 is stored as 9842, while 5000 stays 5000.
        settings.server_port = payload.server_port == 0 ? kDefaultServerPort : payload.server_port;
        settings.post_number = payload.post_number;
        settings.post_label = std::string(trim_white_space(payload.post_label));
        // From the commit on, network_setup_required answers false, and a client station passes
        // the test in lan_client_invoke.
        settings.configured = true;
        TV_CHECK(store_settings(connection, settings, token, change));
        // 7. The connection closes here.
    }

    // 8. The LAN server follows the role.
    if (settings.mode == network_mode_word(NetworkMode::Server)) {
        // The start reads the token and port from `auth.db` itself, so it must follow the commit
        // to pick up the new values.
        TV_CHECK(lan_server_start(app));
    } else {
        // Also reached when the station was already a client; there is then no server to stop and
        // the call returns at once.
        lan_server_stop();
    }

    // 9, 10.
    app.emit(kNetworkSettingsChangedEvent, json::Value());
    return settings;
}

Result<NetworkHealthResponse, CommandError> network_test_connection(
    std::string server_host, std::uint16_t server_port, std::optional<std::string> shared_token) {
    // Opened even when a token is typed, so without a station database the test fails before any
    // probe.
    TV_TRY(connection, open_station_database());
    std::optional<std::string> token;
    // A typed token is tried without being stored, so it can be checked before a save. Blank text
    // falls back to the stored token.
    if (shared_token && !trim_white_space(*shared_token).empty()) {
        token = normalize_shared_token(*shared_token);
        if (!token) return CommandError{std::string(kInvalidSharedToken)};
    } else {
        TV_TRY(stored, lift(lan_shared_token(connection)));
        token = std::move(stored);
    }
    // Only the branch that reads the stored token can arrive here with none, since an invalid
    // typed one has already returned.
    if (!token) return CommandError{std::string(kMissingSharedToken)};
    return lan_probe_health(server_host, server_port, *token);
}

Result<StationInfoDto, CommandError> network_station_info_get() {
    TV_TRY(connection, open_station_database());
    StationInfoDto info;
    TV_TRY(count, lift(lan_station_count(connection)));
    TV_TRY(shop, lift(lan_shop_name(connection)));
    // The token is read and checked in full, so one of the wrong form fails the whole answer and
    // is not shown as absent.
    TV_TRY(token, lift(lan_shared_token(connection)));
    info.station_count = count;
    info.shop_name = std::move(shop);
    info.has_shared_token = token.has_value();
    return info;
}

Result<std::optional<std::string>, CommandError> network_shared_token_get(
    std::string session_token) {
    const std::optional<workspace::OperatorSession> session =
        workspace::operator_session_validate(session_token);
    // The session is tested for presence first because the two tests after it dereference it. All
    // three refusals give the same message, and they come before the database is opened.
    if (!session || !session->is_admin || session->must_change_pin) {
        return CommandError{std::string(kAdministratorsOnly)};
    }
    TV_TRY(connection, open_station_database());
    return lift(lan_shared_token(connection));
}

Result<json::Value, CommandError> lan_client_invoke(std::string cmd, json::Value args,
                                                    std::optional<std::string> session) {
    // 1. Only the commands a client may forward, on any station.
    if (!lan_command_is_allowed(cmd)) {
        // Decided before the database is opened, so a refused command gets this message whatever
        // the station's role.
        return CommandError{"Commande non autorisée en mode client: " + cmd};
    }
    std::string token;
    NetworkSettingsDto settings;
    {
        // 2-4. A configured client with its token; the connection is closed
        // before the request.
        TV_TRY(path, lift(auth_db_path()));
        TV_TRY(opened, lift(open_network_settings(path)));
        // Both conditions are needed, and the mode is compared with the exact stored word: a row
        // edited to "Client" does not count as a client.
        if (opened.settings.mode != network_mode_word(NetworkMode::Client) ||
            !opened.settings.configured) {
            return CommandError{std::string(kNotAClientStation)};
        }
        TV_TRY(stored, lift(lan_shared_token(opened.connection)));
        if (!stored) return CommandError{std::string(kMissingSharedToken)};
        // Moved out because `stored` and `opened` end with the block, while the call below still
        // needs the token, address and port.
        token = std::move(*stored);
        settings = std::move(opened.settings);
    }
    // 5.
    return lan_rpc_call(settings.server_host, settings.server_port, token, cmd, args,
                        session.value_or(""));
}

std::span<const app::CommandRow> network_commands() {
    // Static because the returned span points into this array, which must outlive the call. The
    // second text of each row names the arguments in the order of the function's parameters.
    static constexpr std::array rows{
        app::command<&network_settings_get>("network_settings_get", "", app::kStationBound,
                                            app::kAnyPage),
        app::command<&network_setup_required>("network_setup_required", "", app::kStationBound,
                                              app::kAnyPage),
        app::command<&network_get_local_ip>("network_get_local_ip", "", app::kStationBound,
                                            app::kAnyPage),
        app::command<&network_settings_save>("network_settings_save", "app payload",
                                             app::kStationBound, app::kAnyPage),
        app::command<&network_test_connection>("network_test_connection",
                                               "serverHost serverPort sharedToken",
                                               app::kStationBound, app::kAnyPage),
        app::command<&network_station_info_get>("network_station_info_get", "", app::kStationBound,
                                                app::kAnyPage),
        app::command<&network_shared_token_get>("network_shared_token_get", "sessionToken",
                                                app::kStationBound, app::kAdministrator),
        app::command<&lan_client_invoke>("lan_client_invoke", "cmd args session",
                                         app::kStationBound, app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::lan
