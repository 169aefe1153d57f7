#include "lan/network_settings.h"

#include "common/encode.h"
#include "db/connection.h"
#include "db/data_dir.h"

#include <charconv>
#include <system_error>

namespace tolvane::lan {

namespace {

constexpr std::string_view kCreateNetworkSettingsSql =
    "CREATE TABLE IF NOT EXISTS network_settings ("
    "id INTEGER PRIMARY KEY CHECK (id = 1), "
    "mode TEXT NOT NULL DEFAULT 'standalone', "
    "server_host TEXT NOT NULL DEFAULT '', "
    "server_port INTEGER NOT NULL DEFAULT 9842, "
    "post_number INTEGER NOT NULL DEFAULT 1, "
    "post_label TEXT NOT NULL DEFAULT '', "
    "configured INTEGER NOT NULL DEFAULT 0)";

constexpr std::string_view kLoadNetworkSettingsSql =
    "SELECT mode, server_host, server_port, post_number, post_label, configured "
    "FROM network_settings WHERE id = 1";

constexpr std::string_view kSaveNetworkSettingsSql =
    "INSERT INTO network_settings "
    "(id, mode, server_host, server_port, post_number, post_label, configured) "
    "VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT(id) DO UPDATE SET mode = excluded.mode, server_host = excluded.server_host, "
    "server_port = excluded.server_port, post_number = excluded.post_number, "
    "post_label = excluded.post_label, configured = excluded.configured";

constexpr std::string_view kCreateStationSettingsSql =
    "CREATE TABLE IF NOT EXISTS lan_station_settings ("
    "key TEXT PRIMARY KEY, "
    "value TEXT NOT NULL DEFAULT '')";

constexpr std::string_view kReadStationSettingSql =
    "SELECT value FROM lan_station_settings WHERE key = ?1";

constexpr std::string_view kWriteStationSettingSql =
    "INSERT INTO lan_station_settings (key, value) VALUES (?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

constexpr std::size_t kSharedTokenLength = 64;

Failure context_failure(std::string_view context, db::DbError error) {
    return Failure{std::string(context) + ": " + db::sql_error_text(std::move(error))};
}

// The row's six columns, strictly typed.
db::DbResult<NetworkSettingsDto> read_settings_row(const db::Statement& row) {
    NetworkSettingsDto out;
    auto mode = row.column_text(0);
    if (!mode) return std::move(mode).error();
    auto host = row.column_text(1);
    if (!host) return std::move(host).error();
    auto port = row.column_int64(2);
    if (!port) return std::move(port).error();
    auto number = row.column_int64(3);
    if (!number) return std::move(number).error();
    auto label = row.column_text(4);
    if (!label) return std::move(label).error();
    auto configured = row.column_int64(5);
    if (!configured) return std::move(configured).error();
    out.mode = std::move(mode).value();
    out.server_host = std::move(host).value();
    // Unsigned narrowing keeps the low bits: 70000 reads as 4464, 256 as 0.
    out.server_port = static_cast<std::uint16_t>(*port);
    out.post_number = static_cast<std::uint8_t>(*number);
    out.post_label = std::move(label).value();
    out.configured = *configured != 0;
    return out;
}

// The stored text of one setting; none when the row is absent or empty.
Result<std::optional<std::string>> read_station_setting(db::Connection& connection,
                                                        StationSetting setting) {
    if (auto table = ensure_station_settings_table(connection); !table) {
        return std::move(table).error();
    }
    auto stmt = connection.prepare(kReadStationSettingSql);
    if (!stmt) return context_failure("load lan_station_settings", std::move(stmt).error());
    const db::SqlValue params[] = {station_setting_key(setting)};
    auto value = db::query_optional<std::string>(
        *stmt, params, [](const db::Statement& row) { return row.column_text(0); });
    if (!value) return context_failure("load lan_station_settings", std::move(value).error());
    if (value->has_value() && (*value)->empty()) return std::optional<std::string>{};
    return std::move(value).value();
}

bool is_lower_hex(std::string_view text) {
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'a' && c <= 'f';
        if (!digit && !letter) return false;
    }
    return true;
}

}  // namespace

std::string_view network_mode_word(NetworkMode mode) {
    for (const auto& [value, word] : kNetworkModeWords) {
        if (value == mode) return word;
    }
    return {};
}

std::optional<NetworkMode> network_mode_from_word(std::string_view word) {
    for (const auto& [value, stored] : kNetworkModeWords) {
        if (stored == word) return value;
    }
    return std::nullopt;
}

json::Value to_json(const NetworkSettingsDto& settings) {
    return json::Value(json::Object{
        {"mode", encode::to_value(settings.mode)},
        {"serverHost", encode::to_value(settings.server_host)},
        {"serverPort", encode::to_value(settings.server_port)},
        {"postNumber", encode::to_value(settings.post_number)},
        {"postLabel", encode::to_value(settings.post_label)},
        {"configured", encode::to_value(settings.configured)},
    });
}

NetworkSettingsDto default_network_settings() {
    NetworkSettingsDto settings;
    settings.mode = std::string(network_mode_word(NetworkMode::Standalone));
    return settings;
}

Status<> ensure_network_settings_table(db::Connection& connection) {
    if (auto created = connection.exec(kCreateNetworkSettingsSql); !created) {
        return context_failure("network_settings table", std::move(created).error());
    }
    return ok_status();
}

Result<NetworkSettingsDto> load_network_settings(db::Connection& connection) {
    auto stmt = connection.prepare(kLoadNetworkSettingsSql);
    if (!stmt) return context_failure("load network_settings", std::move(stmt).error());
    auto settings = db::query_optional<NetworkSettingsDto>(*stmt, {}, read_settings_row);
    if (!settings) return context_failure("load network_settings", std::move(settings).error());
    return settings->value_or(default_network_settings());
}

Status<> save_network_settings(db::Connection& connection, const NetworkSettingsDto& settings) {
    auto stmt = connection.prepare(kSaveNetworkSettingsSql);
    if (!stmt) return context_failure("save network_settings", std::move(stmt).error());
    const db::SqlValue params[] = {
        std::string_view(settings.mode),       std::string_view(settings.server_host),
        std::int64_t{settings.server_port},    std::int64_t{settings.post_number},
        std::string_view(settings.post_label), std::int64_t{settings.configured ? 1 : 0},
    };
    if (auto bound = stmt->bind_all(params); !bound) {
        return context_failure("save network_settings", std::move(bound).error());
    }
    if (auto done = stmt->execute(); !done) {
        return context_failure("save network_settings", std::move(done).error());
    }
    return ok_status();
}

Result<std::filesystem::path> auth_db_path() {
    auto dir = db::workspace_data_dir();
    if (!dir) return std::move(dir).error();
    return *dir / "auth.db";
}

Result<OpenedNetworkSettings> open_network_settings(const std::filesystem::path& path) {
    auto opened = db::open_auth_db(path);
    if (!opened) return std::move(opened).error();
    db::Connection connection = std::move(opened).value();
    if (auto table = ensure_network_settings_table(connection); !table) {
        return std::move(table).error();
    }
    auto settings = load_network_settings(connection);
    if (!settings) return std::move(settings).error();
    return OpenedNetworkSettings{std::move(connection), std::move(settings).value()};
}

std::string_view station_setting_key(StationSetting setting) {
    for (const auto& [value, key] : kStationSettingKeys) {
        if (value == setting) return key;
    }
    return {};
}

Status<> ensure_station_settings_table(db::Connection& connection) {
    if (auto created = connection.exec(kCreateStationSettingsSql); !created) {
        return context_failure("lan_station_settings table", std::move(created).error());
    }
    return ok_status();
}

Status<> lan_station_setting_set(db::Connection& connection, StationSetting setting,
                                 std::string_view value) {
    if (auto table = ensure_station_settings_table(connection); !table) return table;
    auto stmt = connection.prepare(kWriteStationSettingSql);
    if (!stmt) return context_failure("save lan_station_settings", std::move(stmt).error());
    const db::SqlValue params[] = {station_setting_key(setting), value};
    if (auto bound = stmt->bind_all(params); !bound) {
        return context_failure("save lan_station_settings", std::move(bound).error());
    }
    if (auto done = stmt->execute(); !done) {
        return context_failure("save lan_station_settings", std::move(done).error());
    }
    return ok_status();
}

Result<std::optional<std::string>> lan_shared_token(db::Connection& connection) {
    auto stored = read_station_setting(connection, StationSetting::SharedToken);
    if (!stored || !stored->has_value()) return stored;
    const std::string& token = **stored;
    if (token.size() != kSharedTokenLength || !is_lower_hex(token)) {
        return Failure{
            "lan shared token: the stored token is not 64 lowercase hexadecimal "
            "characters"};
    }
    return stored;
}

Result<std::uint8_t> lan_station_count(db::Connection& connection) {
    auto stored = read_station_setting(connection, StationSetting::StationCount);
    if (!stored) return std::move(stored).error();
    if (!stored->has_value()) return std::uint8_t{1};
    const std::string& text = **stored;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value > 255) {
        return Failure{"lan station count: `" + text + "` is not a whole number from 0 to 255"};
    }
    return static_cast<std::uint8_t>(value == 0 ? 1 : value);
}

Result<std::optional<std::string>> lan_shop_name(db::Connection& connection) {
    return read_station_setting(connection, StationSetting::ShopName);
}

}  // namespace tolvane::lan
