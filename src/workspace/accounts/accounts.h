#pragma once

// Operator accounts: the people who log in on the dashboard with a login
// code and a PIN, one row of `dashboard_accounts` each. This module holds
// the rules for PINs, the routines the account commands share, and the
// command bodies: the login picker, login, logout and own PIN change, and
// the administration commands (list, save, delete) that an active
// administrator runs with his own account id and PIN. The records are in
// accounts_records.h; the bodies that read first take the command's
// connection from the glue, those that refuse some calls before touching
// the workspace open it themselves after those checks.
//
// The back end does not enforce the rights per section: it checks that the
// rights text is well-formed JSON, stores it and hands it back at login;
// the dashboard page applies it. Only administration is checked here.
//
// A deleted account is absent everywhere: it cannot log in, prove an
// administrator, change its PIN, nor be changed or re-activated by a save.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/accounts/accounts_records.h"

namespace tolvane::workspace {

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
// id and PIN, a PIN other than the default one: "Code PIN requis.",
// "Compte introuvable.", "Compte inactif.", "Action reservee aux
// administrateurs.", "PIN incorrect." or "verify pin: {}", then "Changez
// d'abord le PIN par defaut.", in this order.
Status<CommandError> require_admin_operator(db::Connection& connection,
                                            std::int64_t operator_account_id,
                                            std::string_view operator_pin);

// ---------------------------------------------------------------------------
// Login, logout and own PIN change. These need no administrator.

// Command `dashboard_accounts_pick_list`: live, active accounts, newest
// first.
Result<std::vector<AccountPickDto>, CommandError> dashboard_accounts_pick_list(
    db::Connection& connection);

// Command `dashboard_account_login` {loginCode, pin}: checks the trimmed
// code (exactly, as stored) and PIN against the live accounts; on success
// opens an operator session (which must change its PIN when the PIN is the
// default one) and makes the account this station's local
// operator (not when the login is forwarded by another station). A blank
// code or PIN is refused before the workspace is opened. After
// `kLoginFailuresBeforeLock` wrong PINs in a row the account is refused
// "TOO_MANY_ATTEMPTS" for a while (`LoginLimit`) before any PIN is
// checked. Fails only when the workspace cannot be read, a stored hash
// cannot be verified ("verify pin: {}") or no session token can be drawn.
Result<AccountLoginResult, CommandError> dashboard_account_login(db::WorkspaceConnection workspace,
                                                                 const std::string& login_code,
                                                                 const std::string& pin);

// The refusal of a login under this code (trimmed, as the login compares
// it) while its account is locked for wrong PINs, read from memory alone;
// none when it may be tried.
std::optional<AccountLoginResult> login_refusal_for_code(std::string_view login_code);

// Command `dashboard_account_logout` {sessionToken}: ends that session and
// clears this station's local operator (not when forwarded). Never fails.
Status<CommandError> dashboard_account_logout(const std::string& session_token);

// Command `dashboard_account_change_own_pin` {accountId, currentPin,
// newPin}: the current PIN is the proof; the account's sessions stay, and
// no longer have to change the PIN. The PINs are checked before the
// workspace is opened.
Status<CommandError> dashboard_account_change_own_pin(db::WorkspaceConnection workspace,
                                                      std::int64_t account_id,
                                                      const std::string& current_pin,
                                                      const std::string& new_pin);

// ---------------------------------------------------------------------------
// Administration: each command first runs `require_admin_operator`.

// Command `dashboard_accounts_admin_list` {operatorAccountId, operatorPin}:
// every live account, active or not, newest first.
Result<std::vector<AccountRowDto>, CommandError> dashboard_accounts_admin_list(
    db::Connection& connection, std::int64_t operator_account_id, const std::string& operator_pin);

// Command `dashboard_account_save` {operatorAccountId, operatorPin,
// payload}: creates or changes an account and returns it as stored. At
// least one active administrator always remains; login codes are unique
// over all accounts, deleted ones included. A new PIN given to an account
// decides whether its sessions must change the PIN (only when it is the
// default one); an account saved inactive loses its sessions.
Result<AccountRowDto, CommandError> dashboard_account_save(db::Connection& connection,
                                                           std::int64_t operator_account_id,
                                                           const std::string& operator_pin,
                                                           AccountUpsertPayload payload);

// Command `dashboard_account_delete` {operatorAccountId, operatorPin,
// targetAccountId}: marks the account deleted (its login code suffixed
// with "-supprime-" and the local time of `clock::now()` as %Y%m%d%H%M%S,
// which frees the code), writes an audit entry and ends the account's
// sessions. Deleting oneself is refused before the workspace is opened.
Status<CommandError> dashboard_account_delete(db::WorkspaceConnection workspace,
                                              std::int64_t operator_account_id,
                                              const std::string& operator_pin,
                                              std::int64_t target_account_id);

}  // namespace tolvane::workspace
