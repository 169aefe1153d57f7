/*
 * Keeps a station's settings and the shop-wide values in two SQLite tables, and checks stored text
 * as it is read back. The database functions work on a connection their caller owns;
 * open_network_settings makes one and hands it over with the settings it read. Loading or saving
 * the settings expects their table to exist, so ensure_network_settings_table or
 * open_network_settings must come first, while the shop-wide values ensure their own table on each
 * access. No transaction is started here: grouping several writes is up to the caller.
 */
#include "lan/network_settings.h"

#include "common/try.h"
#include "db/connection.h"
#include "db/data_dir.h"

#include <charconv>
#include <system_error>

namespace tolvane::lan {

namespace {

// The CHECK on `id` limits the table to one row. The column defaults repeat those of
// NetworkSettingsDto and default_network_settings, so a change to one, such as the port, must be
// made in the others.
constexpr std::string_view kCreateNetworkSettingsSql =
    "CREATE TABLE IF NOT EXISTS network_settings ("
    "id INTEGER PRIMARY KEY CHECK (id = 1), "
    "mode TEXT NOT NULL DEFAULT 'standalone', "
    "server_host TEXT NOT NULL DEFAULT '', "
    "server_port INTEGER NOT NULL DEFAULT 9842, "
    "post_number INTEGER NOT NULL DEFAULT 1, "
    "post_label TEXT NOT NULL DEFAULT '', "
    "configured INTEGER NOT NULL DEFAULT 0)";

// The column list comes from the Row specialisation of NetworkSettingsDto, so the query follows
// any change to that mapping.
const std::string kLoadNetworkSettingsSql =
    "SELECT " + db::select_list<NetworkSettingsDto>() + " FROM network_settings WHERE id = 1";

// The parameters ?1 to ?6 are bound by position from the array in save_network_settings; the two
// orders must change together. The id is fixed at 1, so a second save takes the conflict branch
// and overwrites the row.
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

// The row of one station setting.
struct StationSettingRow {
    std::string value;
};

}  // namespace

}  // namespace tolvane::lan

// The namespaces are closed above because a specialisation of a `tolvane::db` template cannot be
// declared inside `tolvane::lan`. It must stand before read_station_setting, which uses it through
// query_one.
template <>
struct tolvane::db::Row<tolvane::lan::StationSettingRow> {
    static constexpr auto columns =
        std::make_tuple(column("value", &tolvane::lan::StationSettingRow::value));
};

namespace tolvane::lan {

namespace {

// The stored text of one setting; none when the row is absent or empty.
Result<std::optional<std::string>> read_station_setting(db::Connection& connection,
                                                        StationSetting setting) {
    // Lets a database that never had this table read as "unset" instead of failing, at the price
    // that a read may create the table.
    TV_CHECK(ensure_station_settings_table(connection));
    const db::SqlValue params[] = {station_setting_key(setting)};
    TV_TRY(row, with_context<Failure>(
                    "load lan_station_settings: ",
                    db::query_one<StationSettingRow>(connection, kReadStationSettingSql, params)));
    if (!row || row->value.empty()) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(row->value));
}

// Upper-case letters fail. Empty text passes, so the caller has to check the length as well.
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

// The comparison is exact, so "Server" or " server" gives none; callers with typed text must trim
// and lower-case it first.
std::optional<NetworkMode> network_mode_from_word(std::string_view word) {
    for (const auto& [value, stored] : kNetworkModeWords) {
        if (stored == word) return value;
    }
    return std::nullopt;
}

// Only the mode is set here; the other values come from the member initialisers of
// NetworkSettingsDto.
NetworkSettingsDto default_network_settings() {
    NetworkSettingsDto settings;
    settings.mode = std::string(network_mode_word(NetworkMode::Standalone));
    return settings;
}

Status<> ensure_network_settings_table(db::Connection& connection) {
    return with_context<Failure>("network_settings table: ",
                                 connection.exec(kCreateNetworkSettingsSql));
}

Result<NetworkSettingsDto> load_network_settings(db::Connection& connection) {
    TV_TRY(settings, with_context<Failure>(
                         "load network_settings: ",
                         db::query_one<NetworkSettingsDto>(connection, kLoadNetworkSettingsSql)));
    // Only an absent row gives the defaults. A failed query has already returned, so an error is
    // never mistaken for a station that was not set up.
    return settings.value_or(default_network_settings());
}

Status<> save_network_settings(db::Connection& connection, const NetworkSettingsDto& settings) {
    // In the order of ?1 to ?6. The texts are views into `settings`, which must stay alive until
    // the statement has run.
    const db::SqlValue params[] = {
        std::string_view(settings.mode),       std::string_view(settings.server_host),
        std::int64_t{settings.server_port},    std::int64_t{settings.post_number},
        std::string_view(settings.post_label), std::int64_t{settings.configured ? 1 : 0},
    };
    return with_context<Failure>("save network_settings: ",
                                 db::execute(connection, kSaveNetworkSettingsSql, params));
}

Result<std::filesystem::path> auth_db_path() {
    TV_TRY(dir, db::workspace_data_dir());
    return dir / "auth.db";
}

Result<OpenedNetworkSettings> open_network_settings(const std::filesystem::path& path) {
    TV_TRY(connection, db::open_auth_db(path));
    // Must precede the load, which would otherwise fail on a database that does not have the table
    // yet.
    TV_CHECK(ensure_network_settings_table(connection));
    TV_TRY(settings, load_network_settings(connection));
    return OpenedNetworkSettings{std::move(connection), std::move(settings)};
}

std::string_view station_setting_key(StationSetting setting) {
    for (const auto& [value, key] : kStationSettingKeys) {
        if (value == setting) return key;
    }
    return {};
}

Status<> ensure_station_settings_table(db::Connection& connection) {
    return with_context<Failure>("lan_station_settings table: ",
                                 connection.exec(kCreateStationSettingsSql));
}

Status<> lan_station_setting_set(db::Connection& connection, StationSetting setting,
                                 std::string_view value) {
    TV_CHECK(ensure_station_settings_table(connection));
    const db::SqlValue params[] = {station_setting_key(setting), value};
    return with_context<Failure>("save lan_station_settings: ",
                                 db::execute(connection, kWriteStationSettingSql, params));
}

Result<std::optional<std::string>> lan_shared_token(db::Connection& connection) {
    auto stored = read_station_setting(connection, StationSetting::SharedToken);
    // Passes on both a failure and an unset token unchanged. After this line the double
    // dereference is valid: the first goes through the Result, the second through the optional.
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
    // Wider than the returned type, so "256" is seen as too large and does not wrap round to 0.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole text: "12a" stops at the letter and is refused. "-1" and "
    // 5" fail too, because from_chars accepts neither a minus sign for an unsigned value nor
    // leading spaces.
    if (ec != std::errc{} || end != text.data() + text.size() || value > 255) {
        return Failure{"lan station count: `" + text + "` is not a whole number from 0 to 255"};
    }
    // "0" gives 1, so callers can use the result as the upper limit of a station number without
    // testing for zero.
    return static_cast<std::uint8_t>(value == 0 ? 1 : value);
}

// Any non-empty text is accepted as it is stored; trimming happens only when a save writes it.
Result<std::optional<std::string>> lan_shop_name(db::Connection& connection) {
    return read_station_setting(connection, StationSetting::ShopName);
}

}  // namespace tolvane::lan
