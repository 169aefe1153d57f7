#pragma once

// Operator accounts: the people who log in on the dashboard with a login
// code and a PIN, one row of `dashboard_accounts` each. This module holds
// the account records, the rules for PINs, the routines the account
// commands share, and the command bodies: the login picker, login, logout
// and own PIN change, and the administration commands (list, save, delete)
// that an active administrator runs with his own account id and PIN.
//
// The back end does not enforce the rights per section: it checks that the
// rights text is well-formed JSON, stores it and hands it back at login;
// the dashboard page applies it. Only administration is checked here.
//
// A deleted account is absent everywhere: it cannot log in, prove an
// administrator, change its PIN, nor be changed or re-activated by a save.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Records.

// An account as the administration commands return it. The PIN hash never
// leaves the back end.
struct AccountRowDto {
    std::int64_t id = 0;
    std::string display_name;
    std::string login_code;
    bool is_admin = false;
    bool active = false;
    std::string permissions_json;
};

// {id, displayName, loginCode, isAdmin, active, permissionsJson}.
json::Value to_json(const AccountRowDto& row);
// Columns id, display_name, login_code, is_admin, active, permissions_json
// (the flags are true when the stored integer is 1).
db::DbResult<AccountRowDto> read_account_row(const db::Statement& row);

// One entry of the login picker.
struct AccountPickDto {
    std::int64_t id = 0;
    std::string display_name;
    std::string login_code;
};

// {id, displayName, loginCode}.
json::Value to_json(const AccountPickDto& pick);
// Columns id, display_name, login_code.
db::DbResult<AccountPickDto> read_account_pick(const db::Statement& row);

// The account that `dashboard_account_save` receives. `id` 0 or less
// creates an account. Every key is required except `pin` (absent or null
// means none); a key given twice is refused. Also read from an array of
// the seven values in this order.
struct AccountUpsertPayload {
    std::int64_t id = 0;
    std::string display_name;
    std::string login_code;
    std::optional<std::string> pin;
    bool is_admin = false;
    std::string permissions_json;
    bool active = false;
};

// The outcome of a login, with its code word and fixed message.
enum class LoginCode { MissingFields, UnknownLogin, Inactive, InvalidPin, Ok };

struct LoginCodeText {
    LoginCode code;
    std::string_view word;
    std::string_view message;
};

inline constexpr std::array<LoginCodeText, 5> kLoginCodes{{
    {LoginCode::MissingFields, "MISSING_FIELDS", "Identifiant et PIN requis."},
    {LoginCode::UnknownLogin, "UNKNOWN_LOGIN", "Identifiant inconnu."},
    {LoginCode::Inactive, "INACTIVE", "Compte desactive."},
    {LoginCode::InvalidPin, "INVALID_PIN", "PIN incorrect."},
    {LoginCode::Ok, "OK", "OK"},
}};

const LoginCodeText& login_code_text(LoginCode code);

// What the logged-in operator gets besides the code.
struct AccountLoginSuccess {
    std::int64_t account_id = 0;
    std::string display_name;
    bool is_admin = false;
    // "{}" for an administrator, else the stored rights text.
    std::string permissions_json;
    // The account's PIN is still the default operator PIN.
    bool must_change_pin = false;
    std::string session_token;
};

// The login reply. A refused login is a normal reply with `ok` false.
struct AccountLoginResult {
    LoginCode code = LoginCode::MissingFields;
    // Only with `LoginCode::Ok`.
    std::optional<AccountLoginSuccess> success;

    bool ok() const { return code == LoginCode::Ok; }
};

// {ok, code, message} and, on success only, accountId, displayName,
// isAdmin, permissionsJson, mustChangePin, sessionToken (never as null).
json::Value to_json(const AccountLoginResult& result);

// ---------------------------------------------------------------------------
// PINs.

// A new PIN needs this many bytes (UTF-8) once trimmed.
inline constexpr std::size_t kMinPinBytes = 4;

// The PIN without Unicode white space at either end: what every check,
// hash and verification uses.
std::string_view trimmed_pin(std::string_view pin);

// The installation's default operator PIN, trimmed.
std::string default_pin();

// True when the default operator PIN verifies against the stored hash;
// a hash that cannot be verified gives "verify pin: {}".
Result<bool, CommandError> pin_is_default(std::string_view pin_hash);

// ---------------------------------------------------------------------------
// Routines the account commands share, on the command's own connection.

// The account of that id, live or deleted; no row, or any database failure,
// is the database layer's error.
db::DbResult<AccountRowDto> load_account_row(db::Connection& connection, std::int64_t id);

// Live accounts that are administrators and active.
db::DbResult<std::int64_t> count_active_admins(db::Connection& connection);

// Rows, deleted ones included, whose login code equals `login_code`
// exactly and whose id is not `id`.
db::DbResult<std::int64_t> login_code_taken(db::Connection& connection, std::string_view login_code,
                                            std::int64_t id);

// Proves that the caller is a live, active administrator by his account
// id and PIN: "Code PIN requis.", "Compte introuvable.", "Compte inactif.",
// "Action reservee aux administrateurs.", "PIN incorrect." or
// "verify pin: {}", in this order.
Status<CommandError> require_admin_operator(db::Connection& connection,
                                            std::int64_t operator_account_id,
                                            std::string_view operator_pin);

// ---------------------------------------------------------------------------
// Login, logout and own PIN change. These need no administrator.

// Command `dashboard_accounts_pick_list`: live, active accounts, newest
// first.
Result<std::vector<AccountPickDto>, CommandError> dashboard_accounts_pick_list();

// Command `dashboard_account_login` {loginCode, pin}: checks the trimmed
// code (exactly, as stored) and PIN against the live accounts; on success
// opens an operator session and makes the account this station's local
// operator (not when the login is forwarded by another station). Fails
// only when the workspace cannot be read, a stored hash cannot be verified
// ("verify pin: {}") or no session token can be drawn.
Result<AccountLoginResult, CommandError> dashboard_account_login(const std::string& login_code,
                                                                 const std::string& pin);

// Command `dashboard_account_logout` {sessionToken}: ends that session and
// clears this station's local operator (not when forwarded). Never fails.
Status<CommandError> dashboard_account_logout(const std::string& session_token);

// Command `dashboard_account_change_own_pin` {accountId, currentPin,
// newPin}: the current PIN is the proof; the account's sessions stay.
Status<CommandError> dashboard_account_change_own_pin(std::int64_t account_id,
                                                      const std::string& current_pin,
                                                      const std::string& new_pin);

// ---------------------------------------------------------------------------
// Administration: each command first runs `require_admin_operator`.

// Command `dashboard_accounts_admin_list` {operatorAccountId, operatorPin}:
// every live account, active or not, newest first.
Result<std::vector<AccountRowDto>, CommandError> dashboard_accounts_admin_list(
    std::int64_t operator_account_id, const std::string& operator_pin);

// Command `dashboard_account_save` {operatorAccountId, operatorPin,
// payload}: creates or changes an account and returns it as stored. At
// least one active administrator always remains; login codes are unique
// over all accounts, deleted ones included. An account saved inactive
// loses its sessions.
Result<AccountRowDto, CommandError> dashboard_account_save(std::int64_t operator_account_id,
                                                           const std::string& operator_pin,
                                                           AccountUpsertPayload payload);

// Command `dashboard_account_delete` {operatorAccountId, operatorPin,
// targetAccountId}: marks the account deleted (its login code suffixed
// with "-supprime-" and the local time as %Y%m%d%H%M%S, which frees the
// code), writes an audit entry and ends the account's sessions.
Status<CommandError> dashboard_account_delete(std::int64_t operator_account_id,
                                              const std::string& operator_pin,
                                              std::int64_t target_account_id);

// The same at a given moment (the deletion time and the code's suffix).
Status<CommandError> dashboard_account_delete_at(std::int64_t operator_account_id,
                                                 const std::string& operator_pin,
                                                 std::int64_t target_account_id,
                                                 std::chrono::system_clock::time_point now);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::AccountUpsertPayload> {
    using R = workspace::AccountUpsertPayload;
    static constexpr std::string_view name = "AccountUpsertPayload";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("displayName", &R::display_name),
        field("loginCode", &R::login_code), field("pin", &R::pin), field("isAdmin", &R::is_admin),
        field("permissionsJson", &R::permissions_json), field("active", &R::active));
};

}  // namespace tolvane::decode
