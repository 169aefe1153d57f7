#include "workspace/accounts/accounts.h"

#include <ctime>
#include <span>

#include "common/encode.h"
#include "common/pin_hash.h"
#include "common/settings.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/text_fold.h"
#include "workspace/session/session.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::DbError;
using db::DbResult;
using db::SqlValue;
using db::Statement;

// ---- messages ----

constexpr std::string_view kAccountNotFound = "Compte introuvable.";
constexpr std::string_view kAccountInactive = "Compte inactif.";
constexpr std::string_view kPinRequired = "Code PIN requis.";
constexpr std::string_view kAdminOnly = "Action reservee aux administrateurs.";
constexpr std::string_view kPinWrong = "PIN incorrect.";
constexpr std::string_view kOwnPinsRequired = "PIN actuel et nouveau PIN requis.";
constexpr std::string_view kNewPinTooShort = "Le nouveau PIN doit contenir au moins 4 caracteres.";
constexpr std::string_view kCurrentPinWrong = "PIN actuel incorrect.";
constexpr std::string_view kNameAndCodeRequired = "Nom et identifiant de connexion requis.";
constexpr std::string_view kPermissionsInvalid = "JSON permissions invalide.";
constexpr std::string_view kPinRequiredForNew = "PIN requis pour un nouveau compte.";
constexpr std::string_view kPinTooShort = "Le PIN doit contenir au moins 4 caracteres.";
constexpr std::string_view kLoginCodeTaken = "Cet identifiant de connexion est deja utilise.";
constexpr std::string_view kAccountToChangeNotFound = "Compte a modifier introuvable.";
constexpr std::string_view kLastActiveAdmin =
    "Impossible de retirer le dernier administrateur actif.";
constexpr std::string_view kDeleteSelf = "Vous ne pouvez pas supprimer votre propre compte.";
constexpr std::string_view kDeleteLastAdmin = "Impossible de supprimer le dernier administrateur.";

CommandError fail(std::string_view message) { return CommandError{std::string(message)}; }
CommandError db_error(DbError e) { return CommandError{db::sql_error_text(std::move(e))}; }

// ---- rows ----

// A row is live while COALESCE(deleted_at, '') = ''. A deleted row is absent
// for every read here except `load_account_row` and the delete's read of its
// target.
constexpr std::string_view kAccountRowColumns =
    "id, display_name, login_code, is_admin, active, permissions_json";

// ---- small row helpers ----

DbResult<bool> column_flag(const Statement& row, int index) {
    auto value = row.column_int64(index);
    if (!value) return std::move(value).error();
    return *value == 1;
}

// Runs a statement that returns no rows.
db::DbStatus run(Connection& connection, std::string_view sql, std::span<const SqlValue> params) {
    auto stmt = connection.prepare(sql);
    if (!stmt) return std::move(stmt).error();
    if (auto bound = stmt->bind_all(params); !bound) return bound;
    return stmt->execute();
}

// What the checks by id read: the hash and the two flags.
struct Credentials {
    std::string pin_hash;
    bool is_admin = false;
    bool active = false;
};

// The live account's credentials; nothing when no live row has that id.
DbResult<std::optional<Credentials>> read_credentials(Connection& connection, std::int64_t id) {
    auto stmt = connection.prepare(
        "SELECT pin_hash, is_admin, active FROM dashboard_accounts "
        "WHERE id = ?1 AND COALESCE(deleted_at, '') = ''");
    if (!stmt) return std::move(stmt).error();
    const SqlValue params[] = {id};
    return query_optional<Credentials>(*stmt, params,
                                       [](const Statement& row) -> DbResult<Credentials> {
                                           Credentials c;
                                           auto hash = row.column_text(0);
                                           if (!hash) return std::move(hash).error();
                                           c.pin_hash = std::move(hash).value();
                                           auto admin = column_flag(row, 1);
                                           if (!admin) return std::move(admin).error();
                                           c.is_admin = *admin;
                                           auto active = column_flag(row, 2);
                                           if (!active) return std::move(active).error();
                                           c.active = *active;
                                           return c;
                                       });
}

// The stored administrator flag of a row; `live_only` leaves deleted rows
// out.
DbResult<std::optional<bool>> read_admin_flag(Connection& connection, std::int64_t id,
                                              bool live_only) {
    auto stmt =
        connection.prepare(live_only ? "SELECT is_admin FROM dashboard_accounts WHERE id = ?1 AND "
                                       "COALESCE(deleted_at, '') = ''"
                                     : "SELECT is_admin FROM dashboard_accounts WHERE id = ?1");
    if (!stmt) return std::move(stmt).error();
    const SqlValue params[] = {id};
    return query_optional<bool>(*stmt, params,
                                [](const Statement& row) { return column_flag(row, 0); });
}

// ---- PINs ----

Result<bool, CommandError> verify(std::string_view pin, std::string_view hash) {
    auto matched = pin_hash::verify_pin(pin, hash);
    if (!matched) return CommandError{"verify pin: " + matched.error().message};
    return *matched;
}

Result<std::string, CommandError> hash(std::string_view pin) {
    auto made = pin_hash::hash_pin(pin, pin_hash::kDefaultCost);
    if (!made) return CommandError{std::move(made).error().message};
    return std::move(made).value();
}

// Equal texts, compared in time that depends only on their lengths.
bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// ---- time ----

// The local time as "%Y%m%d%H%M%S".
std::string local_compact_stamp(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const std::time_t t =
        static_cast<std::time_t>(floor<seconds>(moment.time_since_epoch()).count());
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) gmtime_r(&t, &local);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return std::string(buffer, n);
}

// ---- the login's row ----

struct LoginRow {
    std::int64_t id = 0;
    std::string display_name;
    std::string pin_hash;
    bool is_admin = false;
    std::string permissions_json;
    bool active = false;
};

DbResult<std::optional<LoginRow>> read_login_row(Connection& connection,
                                                 std::string_view login_code) {
    auto stmt = connection.prepare(
        "SELECT id, display_name, pin_hash, is_admin, permissions_json, active "
        "FROM dashboard_accounts WHERE login_code = ?1 AND COALESCE(deleted_at, '') = ''");
    if (!stmt) return std::move(stmt).error();
    const SqlValue params[] = {login_code};
    return query_optional<LoginRow>(*stmt, params, [](const Statement& row) -> DbResult<LoginRow> {
        LoginRow r;
        auto id = row.column_int64(0);
        if (!id) return std::move(id).error();
        r.id = *id;
        auto name = row.column_text(1);
        if (!name) return std::move(name).error();
        r.display_name = std::move(name).value();
        auto pin_hash = row.column_text(2);
        if (!pin_hash) return std::move(pin_hash).error();
        r.pin_hash = std::move(pin_hash).value();
        auto admin = column_flag(row, 3);
        if (!admin) return std::move(admin).error();
        r.is_admin = *admin;
        auto rights = row.column_text(4);
        if (!rights) return std::move(rights).error();
        r.permissions_json = std::move(rights).value();
        auto active = column_flag(row, 5);
        if (!active) return std::move(active).error();
        r.active = *active;
        return r;
    });
}

AccountLoginResult refused(LoginCode code) { return AccountLoginResult{code, std::nullopt}; }

}  // namespace

// ---------------------------------------------------------------------------
// Records.

json::Value to_json(const AccountRowDto& row) {
    return json::Value(json::Object{
        {"id", encode::to_value(row.id)},
        {"displayName", encode::to_value(row.display_name)},
        {"loginCode", encode::to_value(row.login_code)},
        {"isAdmin", encode::to_value(row.is_admin)},
        {"active", encode::to_value(row.active)},
        {"permissionsJson", encode::to_value(row.permissions_json)},
    });
}

DbResult<AccountRowDto> read_account_row(const Statement& row) {
    AccountRowDto out;
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    out.id = *id;
    auto name = row.column_text(1);
    if (!name) return std::move(name).error();
    out.display_name = std::move(name).value();
    auto code = row.column_text(2);
    if (!code) return std::move(code).error();
    out.login_code = std::move(code).value();
    auto admin = column_flag(row, 3);
    if (!admin) return std::move(admin).error();
    out.is_admin = *admin;
    auto active = column_flag(row, 4);
    if (!active) return std::move(active).error();
    out.active = *active;
    auto rights = row.column_text(5);
    if (!rights) return std::move(rights).error();
    out.permissions_json = std::move(rights).value();
    return out;
}

json::Value to_json(const AccountPickDto& pick) {
    return json::Value(json::Object{
        {"id", encode::to_value(pick.id)},
        {"displayName", encode::to_value(pick.display_name)},
        {"loginCode", encode::to_value(pick.login_code)},
    });
}

DbResult<AccountPickDto> read_account_pick(const Statement& row) {
    AccountPickDto out;
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    out.id = *id;
    auto name = row.column_text(1);
    if (!name) return std::move(name).error();
    out.display_name = std::move(name).value();
    auto code = row.column_text(2);
    if (!code) return std::move(code).error();
    out.login_code = std::move(code).value();
    return out;
}

const LoginCodeText& login_code_text(LoginCode code) {
    for (const LoginCodeText& entry : kLoginCodes) {
        if (entry.code == code) return entry;
    }
    return kLoginCodes.front();
}

json::Value to_json(const AccountLoginResult& result) {
    const LoginCodeText& text = login_code_text(result.code);
    json::Object out{
        {"ok", encode::to_value(result.ok())},
        {"code", json::Value(text.word)},
        {"message", json::Value(text.message)},
    };
    if (result.success) {
        const AccountLoginSuccess& s = *result.success;
        out.emplace_back("accountId", encode::to_value(s.account_id));
        out.emplace_back("displayName", encode::to_value(s.display_name));
        out.emplace_back("isAdmin", encode::to_value(s.is_admin));
        out.emplace_back("permissionsJson", encode::to_value(s.permissions_json));
        out.emplace_back("mustChangePin", encode::to_value(s.must_change_pin));
        out.emplace_back("sessionToken", encode::to_value(s.session_token));
    }
    return json::Value(std::move(out));
}

// ---------------------------------------------------------------------------
// PINs.

std::string_view trimmed_pin(std::string_view pin) { return db::trim_white_space(pin); }

std::string default_pin() { return std::string(trimmed_pin(settings::default_operator_pin())); }

Result<bool, CommandError> pin_is_default(std::string_view pin_hash) {
    return verify(default_pin(), pin_hash);
}

// ---------------------------------------------------------------------------
// Shared routines.

DbResult<AccountRowDto> load_account_row(Connection& connection, std::int64_t id) {
    auto stmt = connection.prepare("SELECT " + std::string(kAccountRowColumns) +
                                   " FROM dashboard_accounts WHERE id = ?1");
    if (!stmt) return std::move(stmt).error();
    const SqlValue params[] = {id};
    auto row = query_optional<AccountRowDto>(*stmt, params, read_account_row);
    if (!row) return std::move(row).error();
    if (!*row) return DbError{"Query returned no rows", 0};
    return std::move(**row);
}

DbResult<std::int64_t> count_active_admins(Connection& connection) {
    auto stmt = connection.prepare(
        "SELECT COUNT(*) FROM dashboard_accounts WHERE COALESCE(deleted_at, '') = ''"
        " AND is_admin = 1 AND active = 1");
    if (!stmt) return std::move(stmt).error();
    return db::query_int64(*stmt, {});
}

DbResult<std::int64_t> login_code_taken(Connection& connection, std::string_view login_code,
                                        std::int64_t id) {
    auto stmt = connection.prepare(
        "SELECT COUNT(*) FROM dashboard_accounts WHERE login_code = ?1 AND id <> ?2");
    if (!stmt) return std::move(stmt).error();
    const SqlValue params[] = {login_code, id};
    return db::query_int64(*stmt, params);
}

Status<CommandError> require_admin_operator(Connection& connection,
                                            std::int64_t operator_account_id,
                                            std::string_view operator_pin) {
    const std::string_view pin = trimmed_pin(operator_pin);
    if (pin.empty()) return fail(kPinRequired);
    auto credentials = read_credentials(connection, operator_account_id);
    if (!credentials || !*credentials) return fail(kAccountNotFound);
    const Credentials& c = **credentials;
    if (!c.active) return fail(kAccountInactive);
    if (!c.is_admin) return fail(kAdminOnly);
    auto matched = verify(pin, c.pin_hash);
    if (!matched) return std::move(matched).error();
    if (!*matched) return fail(kPinWrong);
    return Unit{};
}

// ---------------------------------------------------------------------------
// Login, logout and own PIN change.

Result<std::vector<AccountPickDto>, CommandError> dashboard_accounts_pick_list() {
    auto connection = db::open_workspace_connection();
    if (!connection) return CommandError{std::move(connection).error().message};
    auto stmt = connection->prepare(
        "SELECT id, display_name, login_code FROM dashboard_accounts WHERE COALESCE(deleted_at, "
        "'') = ''"
        " AND active = 1 ORDER BY id DESC");
    if (!stmt) return db_error(std::move(stmt).error());
    auto rows = db::query_collect<AccountPickDto>(*stmt, {}, read_account_pick);
    if (!rows) return db_error(std::move(rows).error());
    return std::move(rows).value();
}

Result<AccountLoginResult, CommandError> dashboard_account_login(const std::string& login_code,
                                                                 const std::string& pin) {
    const std::string_view code = db::trim_white_space(login_code);
    const std::string_view typed_pin = trimmed_pin(pin);
    if (code.empty() || typed_pin.empty()) return refused(LoginCode::MissingFields);

    auto connection = db::open_workspace_connection();
    if (!connection) return CommandError{std::move(connection).error().message};
    auto found = read_login_row(*connection, code);
    if (!found) return db_error(std::move(found).error());
    if (!*found) return refused(LoginCode::UnknownLogin);
    LoginRow& account = **found;
    if (!account.active) return refused(LoginCode::Inactive);

    auto matched = verify(typed_pin, account.pin_hash);
    if (!matched) return std::move(matched).error();
    if (!*matched) return refused(LoginCode::InvalidPin);

    // The hash verified against the typed PIN, so it verifies against the
    // default PIN exactly when the typed PIN is the default one: bcrypt
    // keys made of two different PINs without a NUL byte differ (a PIN of
    // 72 bytes or more never equals the 4-byte default), so this gives the
    // result of `pin_is_default` without a second bcrypt run.
    const bool must_change_pin = same_text(typed_pin, default_pin());

    std::string rights = account.is_admin ? "{}" : account.permissions_json;
    auto token = operator_session_create(account.id, account.is_admin, rights);
    if (!token) return CommandError{std::move(token).error().message};
    set_local_operator(account.display_name);

    AccountLoginResult result{LoginCode::Ok, AccountLoginSuccess{}};
    AccountLoginSuccess& s = *result.success;
    s.account_id = account.id;
    s.display_name = std::move(account.display_name);
    s.is_admin = account.is_admin;
    s.permissions_json = std::move(rights);
    s.must_change_pin = must_change_pin;
    s.session_token = std::move(token).value();
    return result;
}

Status<CommandError> dashboard_account_logout(const std::string& session_token) {
    operator_session_remove(session_token);
    set_local_operator(std::nullopt);
    return Unit{};
}

Status<CommandError> dashboard_account_change_own_pin(std::int64_t account_id,
                                                      const std::string& current_pin,
                                                      const std::string& new_pin) {
    const std::string_view current = trimmed_pin(current_pin);
    const std::string_view wanted = trimmed_pin(new_pin);
    if (current.empty() || wanted.empty()) return fail(kOwnPinsRequired);
    if (wanted.size() < kMinPinBytes) return fail(kNewPinTooShort);
    const std::string default_operator_pin = default_pin();
    if (wanted == default_operator_pin) {
        return CommandError{"Le PIN " + default_operator_pin +
                            " n'est plus autorise. Choisissez un autre code."};
    }

    auto connection = db::open_workspace_connection();
    if (!connection) return CommandError{std::move(connection).error().message};
    auto credentials = read_credentials(*connection, account_id);
    if (!credentials || !*credentials) return fail(kAccountNotFound);
    if (!(*credentials)->active) return fail(kAccountInactive);
    auto matched = verify(current, (*credentials)->pin_hash);
    if (!matched) return std::move(matched).error();
    if (!*matched) return fail(kCurrentPinWrong);

    auto new_hash = hash(wanted);
    if (!new_hash) return std::move(new_hash).error();
    // Only while the account is still live: one deleted since the check
    // keeps its row as it was.
    const SqlValue params[] = {std::string_view(*new_hash), account_id};
    if (auto written = run(*connection,
                           "UPDATE dashboard_accounts SET pin_hash = ?1 WHERE id = ?2 AND "
                           "COALESCE(deleted_at, '') = ''",
                           params);
        !written) {
        return db_error(std::move(written).error());
    }
    if (connection->changes() == 0) return fail(kAccountNotFound);
    return Unit{};
}

// ---------------------------------------------------------------------------
// Administration.

Result<std::vector<AccountRowDto>, CommandError> dashboard_accounts_admin_list(
    std::int64_t operator_account_id, const std::string& operator_pin) {
    auto connection = db::open_workspace_connection();
    if (!connection) return CommandError{std::move(connection).error().message};
    if (auto admin = require_admin_operator(*connection, operator_account_id, operator_pin);
        !admin) {
        return std::move(admin).error();
    }
    auto stmt = connection->prepare("SELECT " + std::string(kAccountRowColumns) +
                                    " FROM dashboard_accounts WHERE COALESCE(deleted_at, '') = ''"
                                    " ORDER BY id DESC");
    if (!stmt) return db_error(std::move(stmt).error());
    auto rows = db::query_collect<AccountRowDto>(*stmt, {}, read_account_row);
    if (!rows) return db_error(std::move(rows).error());
    return std::move(rows).value();
}

namespace {

// The payload's texts as they are stored.
struct SaveFields {
    std::string display_name;
    std::string login_code;
    std::string permissions_json;
    std::int64_t is_admin = 0;
    std::int64_t active = 0;
};

Result<SaveFields, CommandError> save_fields(const AccountUpsertPayload& payload) {
    SaveFields f;
    f.display_name = std::string(db::trim_white_space(payload.display_name));
    f.login_code = db::unicode_lower(db::trim_white_space(payload.login_code));
    if (f.display_name.empty() || f.login_code.empty()) return fail(kNameAndCodeRequired);
    f.permissions_json = std::string(db::trim_white_space(payload.permissions_json));
    if (!json::parse(f.permissions_json)) return fail(kPermissionsInvalid);
    f.is_admin = payload.is_admin ? 1 : 0;
    f.active = payload.active ? 1 : 0;
    return f;
}

Result<AccountRowDto, CommandError> insert_account(Connection& connection, const SaveFields& f,
                                                   std::string_view pin) {
    if (pin.empty()) return fail(kPinRequiredForNew);
    if (pin.size() < kMinPinBytes) return fail(kPinTooShort);
    auto pin_hash = hash(pin);
    if (!pin_hash) return std::move(pin_hash).error();
    const SqlValue params[] = {std::string_view(f.display_name),     std::string_view(f.login_code),
                               std::string_view(*pin_hash),          f.is_admin,
                               std::string_view(f.permissions_json), f.active};
    if (auto inserted = run(connection,
                            "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, "
                            "is_admin, permissions_json, active) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                            params);
        !inserted) {
        std::string message = db::sql_error_text(std::move(inserted).error());
        if (message.find("UNIQUE") != std::string::npos) return fail(kLoginCodeTaken);
        return CommandError{std::move(message)};
    }
    auto row = load_account_row(connection, connection.last_insert_rowid());
    if (!row) return db_error(std::move(row).error());
    return std::move(row).value();
}

Result<AccountRowDto, CommandError> update_account(Connection& connection, std::int64_t id,
                                                   const SaveFields& f,
                                                   std::optional<std::string_view> pin) {
    // A new PIN is hashed before the write lock is taken, so that bcrypt's
    // quarter of a second does not hold every other station's writes; its
    // length is still reported after the checks below, in their order.
    std::optional<Result<std::string, CommandError>> new_hash;
    if (pin && pin->size() >= kMinPinBytes) new_hash.emplace(hash(*pin));

    auto tx = db::Transaction::begin_immediate(connection);
    if (!tx) return db_error(std::move(tx).error());

    auto stored_admin = read_admin_flag(connection, id, /*live_only=*/true);
    if (!stored_admin || !*stored_admin) return fail(kAccountToChangeNotFound);
    if (**stored_admin) {
        auto admins = count_active_admins(connection);
        if (!admins) return db_error(std::move(admins).error());
        const bool stays_active_admin = f.is_admin == 1 && f.active == 1;
        if (*admins < 2 && !stays_active_admin) return fail(kLastActiveAdmin);
    }
    auto taken = login_code_taken(connection, f.login_code, id);
    if (!taken) return db_error(std::move(taken).error());
    if (*taken > 0) return fail(kLoginCodeTaken);

    db::DbStatus written = Unit{};
    if (!pin) {
        const SqlValue params[] = {std::string_view(f.display_name),
                                   std::string_view(f.login_code),
                                   f.is_admin,
                                   std::string_view(f.permissions_json),
                                   f.active,
                                   id};
        written = run(connection,
                      "UPDATE dashboard_accounts SET display_name = ?1, login_code = ?2, "
                      "is_admin = ?3, permissions_json = ?4, active = ?5 WHERE id = ?6",
                      params);
    } else {
        if (!new_hash) return fail(kPinTooShort);
        if (!*new_hash) return std::move(*new_hash).error();
        const SqlValue params[] = {std::string_view(f.display_name),
                                   std::string_view(f.login_code),
                                   f.is_admin,
                                   std::string_view(f.permissions_json),
                                   f.active,
                                   std::string_view(new_hash->value()),
                                   id};
        written = run(connection,
                      "UPDATE dashboard_accounts SET display_name = ?1, login_code = ?2, "
                      "is_admin = ?3, permissions_json = ?4, active = ?5, pin_hash = ?6 "
                      "WHERE id = ?7",
                      params);
    }
    if (!written) return db_error(std::move(written).error());

    auto row = load_account_row(connection, id);
    if (!row) return db_error(std::move(row).error());
    if (auto committed = tx->commit(); !committed) return db_error(std::move(committed).error());
    return std::move(row).value();
}

}  // namespace

Result<AccountRowDto, CommandError> dashboard_account_save(std::int64_t operator_account_id,
                                                           const std::string& operator_pin,
                                                           AccountUpsertPayload payload) {
    auto connection = db::open_workspace_connection();
    if (!connection) return CommandError{std::move(connection).error().message};
    if (auto admin = require_admin_operator(*connection, operator_account_id, operator_pin);
        !admin) {
        return std::move(admin).error();
    }
    auto fields = save_fields(payload);
    if (!fields) return std::move(fields).error();

    // A missing, null or blank PIN is none.
    std::optional<std::string_view> pin;
    if (payload.pin && !trimmed_pin(*payload.pin).empty()) pin = trimmed_pin(*payload.pin);

    if (payload.id <= 0) return insert_account(*connection, *fields, pin.value_or(""));

    auto saved = update_account(*connection, payload.id, *fields, pin);
    if (saved && !saved->active) operator_session_remove_account(saved->id);
    return saved;
}

Status<CommandError> dashboard_account_delete(std::int64_t operator_account_id,
                                              const std::string& operator_pin,
                                              std::int64_t target_account_id) {
    return dashboard_account_delete_at(operator_account_id, operator_pin, target_account_id,
                                       std::chrono::system_clock::now());
}

Status<CommandError> dashboard_account_delete_at(std::int64_t operator_account_id,
                                                 const std::string& operator_pin,
                                                 std::int64_t target_account_id,
                                                 std::chrono::system_clock::time_point now) {
    if (target_account_id == operator_account_id) return fail(kDeleteSelf);
    auto connection = db::open_workspace_connection();
    if (!connection) return CommandError{std::move(connection).error().message};
    if (auto admin = require_admin_operator(*connection, operator_account_id, operator_pin);
        !admin) {
        return std::move(admin).error();
    }
    {
        auto tx = db::Transaction::begin_immediate(*connection);
        if (!tx) return db_error(std::move(tx).error());

        // Deleted or not: deleting an account again changes nothing and is
        // still recorded.
        auto target_admin = read_admin_flag(*connection, target_account_id, /*live_only=*/false);
        if (!target_admin || !*target_admin) return fail(kAccountNotFound);
        if (**target_admin) {
            auto admins = count_active_admins(*connection);
            if (!admins) return db_error(std::move(admins).error());
            if (*admins <= 1) return fail(kDeleteLastAdmin);
        }

        const std::string deleted_at = db::local_rfc3339(now);
        const std::string suffix = "-supprime-" + local_compact_stamp(now);
        const SqlValue params[] = {std::string_view(deleted_at), std::string_view(suffix),
                                   target_account_id};
        if (auto marked = run(*connection,
                              "UPDATE dashboard_accounts SET deleted_at = ?1, active = 0, "
                              "login_code = login_code || ?2 WHERE id = ?3 AND "
                              "COALESCE(deleted_at, '') = ''",
                              params);
            !marked) {
            return db_error(std::move(marked).error());
        }
        if (auto audited = db::audit_log_append(
                *connection, db::AuditAction::Delete, db::AuditEntity::DashboardAccount,
                target_account_id, "by_operator=" + std::to_string(operator_account_id));
            !audited) {
            return std::move(audited).error();
        }
        if (auto committed = tx->commit(); !committed) {
            return db_error(std::move(committed).error());
        }
    }
    operator_session_remove_account(target_account_id);
    return Unit{};
}

}  // namespace tolvane::workspace
