/*
 * Checks PINs against stored hashes, opens and ends operator sessions, and inserts, changes or
 * marks deleted the rows of `dashboard_accounts`. A call goes from cheap refusals on its input to
 * the row, then to the slow hash verification, and writes only after that. Administration passes
 * through `require_admin_operator` first; a save or delete then repeats its reads of the target
 * inside the write transaction that changes it. Sessions and the wrong-PIN counts live outside the
 * database, so they are updated only once the database step they depend on has succeeded.
 */
#include "workspace/accounts/accounts.h"

#include "common/clock.h"
#include "common/encode.h"
#include "common/local_time.h"
#include "common/pin_hash.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/try.h"
#include "db/audit.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "db/text_fold.h"
#include "db/write_transaction.h"
#include "workspace/accounts/login_limit.h"
#include "workspace/session/session.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::DbResult;
using db::SqlValue;

// ---- messages ----

constexpr std::string_view kAccountNotFound = "Compte introuvable.";
constexpr std::string_view kAccountInactive = "Compte inactif.";
constexpr std::string_view kPinRequired = "Code PIN requis.";
constexpr std::string_view kAdminOnly = "Action reservee aux administrateurs.";
constexpr std::string_view kPinWrong = "PIN incorrect.";
constexpr std::string_view kDefaultPinFirst = "Changez d'abord le PIN par defaut.";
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

// ---- statements ----

// A row is live while its deleted_at is empty (TV_LIVE_ROW). A deleted row is absent
// for every read here except `load_account_row` and the delete's read of its
// target.
const std::string kCredentialsSql = "SELECT " + db::select_list<AccountCredentials>() +
                                    " FROM dashboard_accounts WHERE id = ?1 AND " TV_LIVE_ROW;
const std::string kLoginRowSql = "SELECT " + db::select_list<AccountLoginRow>() +
                                 " FROM dashboard_accounts WHERE login_code = ?1 AND " TV_LIVE_ROW;
const std::string kAccountByIdSql =
    "SELECT " + db::select_list<AccountRowDto>() + " FROM dashboard_accounts WHERE id = ?1";
const std::string kAdminListSql = "SELECT " + db::select_list<AccountRowDto>() +
                                  " FROM dashboard_accounts WHERE " TV_LIVE_ROW " ORDER BY id DESC";
const std::string kPickListSql = "SELECT " + db::select_list<AccountPickDto>() +
                                 " FROM dashboard_accounts WHERE " TV_LIVE_ROW
                                 " AND active = 1 ORDER BY id DESC";
// Finds no row for a deleted account, which is how a save is kept from changing or reviving one.
constexpr std::string_view kLiveAdminFlagSql =
    "SELECT is_admin FROM dashboard_accounts WHERE id = ?1 AND " TV_LIVE_ROW;
constexpr std::string_view kAnyAdminFlagSql =
    "SELECT is_admin FROM dashboard_accounts WHERE id = ?1";
constexpr std::string_view kActiveAdminsSql =
    "SELECT COUNT(*) FROM dashboard_accounts WHERE " TV_LIVE_ROW " AND is_admin = 1 AND active = 1";
// `id <> ?2` leaves out the account being saved, so keeping its own code counts 0. Deleted rows
// are counted too, but a deletion has already lengthened their code: after "anna" is deleted the
// row holds "anna-supprime-" and a time, and "anna" counts 0 again.
constexpr std::string_view kCodeTakenSql =
    "SELECT COUNT(*) FROM dashboard_accounts WHERE login_code = ?1 AND id <> ?2";
// Only while the account is still live: one deleted since the check keeps
// its row as it was.
constexpr std::string_view kOwnPinSql =
    "UPDATE dashboard_accounts SET pin_hash = :pin_hash WHERE id = :id AND " TV_LIVE_ROW;
// The account's columns (`db::Row<AccountRowDto>`) and its PIN hash.
const std::string kInsertSql = db::insert_sql_with<AccountRowDto>({"pin_hash"});
// Has no live-row condition of its own: `update_account` must have found the account live earlier
// in the same transaction.
const std::string kUpdateSql = "UPDATE dashboard_accounts SET " +
                               db::update_assignments<AccountRowDto>() + " WHERE id = :id";
const std::string kUpdateWithPinSql = "UPDATE dashboard_accounts SET " +
                                      db::update_assignments<AccountRowDto>() +
                                      ", pin_hash = :pin_hash WHERE id = :id";
// The live-row condition makes a second delete match nothing, so the first deletion time stays and
// the suffix is not appended twice.
constexpr std::string_view kMarkDeletedSql =
    "UPDATE dashboard_accounts SET deleted_at = :deleted_at, active = 0, "
    "login_code = login_code || :suffix WHERE id = :id AND " TV_LIVE_ROW;

// ---- PINs ----

Result<bool, CommandError> verify(std::string_view pin, std::string_view hash) {
    // False means the PIN does not match; an error means the hash itself could not be verified.
    // Callers must keep the two apart.
    return with_context("verify pin: ", pin_hash::verify_pin(pin, hash));
}

Result<std::string, CommandError> hash(std::string_view pin) {
    return lift(pin_hash::hash_pin(pin, pin_hash::stored_cost()));
}

// Equal texts, compared in time that depends only on their lengths.
bool same_text(std::string_view a, std::string_view b) {
    // Leaving early here tells a caller no more than that the lengths differ.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A differing bit, once set, stays set: 'a' against 'c' gives 0x61 ^ 0x63 = 0x02, and
        // equal bytes after it leave 0x02. Leaving the loop at the first difference would make the
        // time depend on the content.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

AccountLoginResult refused(LoginCode code) { return AccountLoginResult{code, std::nullopt}; }

// The only refusal that carries a waiting time; `login_message` and `to_json` both read it from
// here.
AccountLoginResult locked_out(std::int64_t seconds) {
    return AccountLoginResult{LoginCode::TooManyAttempts, std::nullopt, seconds};
}

}  // namespace

// ---------------------------------------------------------------------------
// Records.

std::string account_login_code_key(std::string_view typed) {
    // " Anna " gives "anna". The blank check, the search for a taken code and the stored value all
    // go through this one form; if one of them used another, two spellings of a code could pass as
    // different.
    return unicode_lower(trim_white_space(typed));
}

// The row description's hook for the stored code. The account itself is not needed, because the
// code alone decides the result.
db::StoredValue account_login_code_stored(const AccountRowDto&, const std::string& code) {
    return account_login_code_key(code);
}

std::string_view login_code_message(LoginCode code) {
    // There is no default case, so a compiler that warns about switches can point out an
    // enumerator left without a message. The return after the switch covers a value outside the
    // enumeration.
    switch (code) {
        case LoginCode::MissingFields:
            return "Identifiant et PIN requis.";
        case LoginCode::UnknownLogin:
            return "Identifiant inconnu.";
        case LoginCode::Inactive:
            return "Compte desactive.";
        case LoginCode::InvalidPin:
            return "PIN incorrect.";
        case LoginCode::TooManyAttempts:
            // "{n}" is a placeholder, so this text is not ready to show until `login_message` has
            // filled it in.
            return "Trop de tentatives : réessayez dans {n} s.";
        case LoginCode::Ok:
            return "OK";
    }
    return {};
}

std::string login_message(const AccountLoginResult& result) {
    std::string message(login_code_message(result.code));
    // Messages without the placeholder pass through unchanged. With 30 seconds left, the three
    // characters "{n}" become "30" and the text ends in "dans 30 s.".
    const std::size_t at = message.find("{n}");
    if (at != std::string::npos) {
        message.replace(at, 3, std::to_string(result.retry_after_seconds.value_or(0)));
    }
    return message;
}

json::Value to_json(const AccountLoginResult& result) {
    json::Object out{
        {"ok", encode::to_value(result.ok())},
        {"code", json::Value(decode::word_text(result.code))},
        {"message", json::Value(login_message(result))},
    };
    // The key is left out, not null, when there is no waiting time; the account keys below follow
    // the same rule when the login failed.
    if (result.retry_after_seconds) {
        out.emplace_back("retryAfterSeconds", encode::to_value(*result.retry_after_seconds));
    }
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

std::string_view trimmed_pin(std::string_view pin) { return trim_white_space(pin); }

// Returns a string of its own, since `trimmed_pin` gives a view that is valid only as long as the
// text it was cut from.
std::string default_pin() { return std::string(trimmed_pin(settings::default_operator_pin())); }

// Costs a full hash verification. Where the typed PIN has just been verified, comparing it with
// `default_pin()` answers the same question cheaply.
Result<bool, CommandError> pin_is_default(std::string_view pin_hash) {
    return verify(default_pin(), pin_hash);
}

// ---------------------------------------------------------------------------
// Shared routines.

DbResult<AccountRowDto> load_account_row(Connection& connection, std::int64_t id) {
    const SqlValue by_id[] = {id};
    return db::query_row<AccountRowDto>(connection, kAccountByIdSql, by_id);
}

// A caller that decides on this count must read it in the write transaction that makes the change;
// otherwise two stations could each see two administrators and each remove one.
DbResult<std::int64_t> count_active_admins(Connection& connection) {
    return db::query_int64(connection, kActiveAdminsSql);
}

// Compares the text as given, so the caller passes it through `account_login_code_key` first.
DbResult<std::int64_t> login_code_taken(Connection& connection, std::string_view login_code,
                                        std::int64_t id) {
    const SqlValue by_code_and_id[] = {login_code, id};
    return db::query_int64(connection, kCodeTakenSql, by_code_and_id);
}

Status<CommandError> require_admin_operator(Connection& connection,
                                            std::int64_t operator_account_id,
                                            std::string_view operator_pin) {
    const std::string_view pin = trimmed_pin(operator_pin);
    if (pin.empty()) return refusal(kPinRequired);
    const SqlValue by_id[] = {operator_account_id};
    auto credentials = db::query_one<AccountCredentials>(connection, kCredentialsSql, by_id);
    // The outer test is for a failed read, the inner one for no such live row; both give the same
    // refusal.
    if (!credentials || !*credentials) return refusal(kAccountNotFound);
    const AccountCredentials& c = **credentials;
    if (!c.active) return refusal(kAccountInactive);
    if (!c.is_admin) return refusal(kAdminOnly);
    // Comes after the tests on the row, so that the slow verification runs only for an active
    // administrator.
    TV_TRY(matched, verify(pin, c.pin_hash));
    if (!matched) return refusal(kPinWrong);
    // The hash verified against the typed PIN: the stored PIN is the
    // default one exactly when the typed PIN is (see the login).
    if (same_text(pin, default_pin())) return refusal(kDefaultPinFirst);
    return Unit{};
}

// ---------------------------------------------------------------------------
// Login, logout and own PIN change.

Result<std::vector<AccountPickDto>, CommandError> dashboard_accounts_pick_list(
    Connection& connection) {
    return lift(db::query_all<AccountPickDto>(connection, kPickListSql));
}

Result<AccountLoginResult, CommandError> dashboard_account_login(db::WorkspaceConnection workspace,
                                                                 const std::string& login_code,
                                                                 const std::string& pin) {
    // Both are views into the arguments. The code is trimmed but keeps its case.
    const std::string_view code = trim_white_space(login_code);
    const std::string_view typed_pin = trimmed_pin(pin);
    if (code.empty() || typed_pin.empty()) return refused(LoginCode::MissingFields);
    // Answers a locked code before the workspace is opened and before any hash is computed.
    if (auto refusal = login_refusal_for_code(code)) return *std::move(refusal);

    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    const SqlValue by_code[] = {code};
    TV_TRY(found, lift(db::query_one<AccountLoginRow>(connection, kLoginRowSql, by_code)));
    if (!found) return refused(LoginCode::UnknownLogin);
    AccountLoginRow& account = *found;
    if (!account.active) return refused(LoginCode::Inactive);
    LoginLimit& limit = login_limit();
    // Asked again by id, now that the row is known: the id stays the same when a save changes the
    // login code, so the lock still holds under the new code.
    if (auto seconds = limit.locked_for(account.id)) return locked_out(*seconds);
    // A hash that cannot be verified returns here as an error and is not counted as a wrong PIN.
    TV_TRY(matched, verify(typed_pin, account.pin_hash));
    if (!matched) {
        // The failure that reaches the limit is already answered with the lock and its waiting
        // time, not with "PIN incorrect.". The code is passed along with the id so that later
        // attempts can be refused by code alone.
        if (auto seconds = limit.failed(account.id, code)) return locked_out(*seconds);
        return refused(LoginCode::InvalidPin);
    }
    // Ends the run of wrong PINs, since the limit counts failures in a row.
    limit.succeeded(account.id);

    // The hash verified against the typed PIN, so it verifies against the
    // default PIN exactly when the typed PIN is the default one: bcrypt
    // keys made of two different PINs without a NUL byte differ (a PIN of
    // 72 bytes or more never equals the 4-byte default), so this gives the
    // result of `pin_is_default` without a second bcrypt run.
    const bool must_change_pin = same_text(typed_pin, default_pin());

    // An administrator's stored rights are not used: both the session and the page get "{}" for
    // him, whatever the row holds.
    std::string rights = account.is_admin ? "{}" : account.permissions_json;
    // Comes before the local operator is set, so that a failure to create the session leaves the
    // station's operator as it was.
    TV_TRY(token,
           lift(operator_session_create(account.id, account.is_admin, rights, must_change_pin)));
    // Has to stay above the return, which moves the display name out of the row.
    set_local_operator(account.display_name);

    return AccountLoginResult{
        LoginCode::Ok,
        AccountLoginSuccess{account.id, std::move(account.display_name), account.is_admin,
                            std::move(rights), must_change_pin, std::move(token)}};
}

std::optional<AccountLoginResult> login_refusal_for_code(std::string_view login_code) {
    // Trims for itself, so a caller may pass the code as typed; the login's already trimmed code
    // is unchanged by it.
    if (auto seconds = login_limit().locked_for_code(trim_white_space(login_code))) {
        return locked_out(*seconds);
    }
    return std::nullopt;
}

Status<CommandError> dashboard_account_logout(const std::string& session_token) {
    // The outcome of the removal is not looked at: the local operator is cleared whatever the
    // token was.
    operator_session_remove(session_token);
    set_local_operator(std::nullopt);
    return Unit{};
}

Status<CommandError> dashboard_account_change_own_pin(db::WorkspaceConnection workspace,
                                                      std::int64_t account_id,
                                                      const std::string& current_pin,
                                                      const std::string& new_pin) {
    const std::string_view current = trimmed_pin(current_pin);
    const std::string_view wanted = trimmed_pin(new_pin);
    if (current.empty() || wanted.empty()) return refusal(kOwnPinsRequired);
    // Counts bytes, not letters: "éé" is four bytes in UTF-8 and passes, "abc" is three and is
    // refused.
    if (wanted.size() < kMinPinBytes) return refusal(kNewPinTooShort);
    const std::string default_operator_pin = default_pin();
    // Refusing the default PIN here is what lets the end of this function release the account's
    // sessions from having to change it.
    if (wanted == default_operator_pin) {
        return CommandError{"Le PIN " + default_operator_pin +
                            " n'est plus autorise. Choisissez un autre code."};
    }

    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    const SqlValue by_id[] = {account_id};
    auto credentials = db::query_one<AccountCredentials>(connection, kCredentialsSql, by_id);
    if (!credentials || !*credentials) return refusal(kAccountNotFound);
    if (!(*credentials)->active) return refusal(kAccountInactive);
    TV_TRY(matched, verify(current, (*credentials)->pin_hash));
    if (!matched) return refusal(kCurrentPinWrong);

    // Hashing is slow, so it runs before the update and holds no write lock.
    TV_TRY(new_hash, hash(wanted));
    const db::NamedValues values{{"pin_hash", std::move(new_hash)}, {"id", account_id}};
    TV_TRY(changed, lift(db::execute_named(connection, kOwnPinSql, values)));
    // The account was live when read, so no changed row means it was deleted in between; its
    // sessions are then left alone.
    if (changed == 0) return refusal(kAccountNotFound);
    operator_session_pin_changed(account_id);
    return Unit{};
}

// ---------------------------------------------------------------------------
// Administration.

Result<std::vector<AccountRowDto>, CommandError> dashboard_accounts_admin_list(
    Connection& connection, std::int64_t operator_account_id, const std::string& operator_pin) {
    TV_CHECK(require_admin_operator(connection, operator_account_id, operator_pin));
    return lift(db::query_all<AccountRowDto>(connection, kAdminListSql));
}

namespace {

// The account a save stores: the payload without its PIN, refused when its
// trimmed name or login code is blank or its trimmed rights text is not
// JSON. The row description trims (and lowers the code) as it stores.
Result<AccountRowDto, CommandError> account_to_save(const AccountUpsertPayload& payload) {
    if (trim_white_space(payload.display_name).empty() ||
        account_login_code_key(payload.login_code).empty()) {
        return refusal(kNameAndCodeRequired);
    }
    // Only whether the text parses is tested, not its shape: an array or a number passes as well
    // as an object.
    if (!json::parse(trim_white_space(payload.permissions_json))) return refusal(kPermissionsInvalid);
    return AccountRowDto{.id = payload.id,
                         .display_name = payload.display_name,
                         .login_code = payload.login_code,
                         .is_admin = payload.is_admin,
                         .active = payload.active,
                         .permissions_json = payload.permissions_json};
}

Result<AccountRowDto, CommandError> insert_account(Connection& connection,
                                                   const AccountRowDto& account,
                                                   std::string_view pin) {
    // An empty PIN stands for none given; `dashboard_account_save` passes "" in that case.
    if (pin.empty()) return refusal(kPinRequiredForNew);
    if (pin.size() < kMinPinBytes) return refusal(kPinTooShort);
    // Done before the transaction, so that the write lock is not held during the hashing.
    TV_TRY(stored_hash, hash(pin));
    // The insert and its read-back commit together: a row that cannot be
    // read back is not stored.
    return db::in_write_transaction(connection, [&]() -> Result<AccountRowDto, CommandError> {
        db::NamedValues values = db::insert_values(account);
        // The account's own values do not include the hash; the name must match the extra column
        // given to `kInsertSql`.
        values.push_back({"pin_hash", stored_hash});
        if (auto inserted = lift(db::execute_named(connection, kInsertSql, values)); !inserted) {
            // No search for a taken code runs before the insert. SQLite's own constraint decides,
            // and its message, "UNIQUE constraint failed", is recognised by that word.
            if (inserted.error().message.find("UNIQUE") != std::string::npos) {
                return refusal(kLoginCodeTaken);
            }
            return std::move(inserted).error();
        }
        return lift(load_account_row(connection, connection.last_insert_rowid()));
    });
}

Result<AccountRowDto, CommandError> update_account(Connection& connection,
                                                   const AccountRowDto& account,
                                                   std::optional<std::string_view> pin) {
    // A new PIN is hashed before the write lock is taken, so that bcrypt's
    // quarter of a second does not hold every other station's writes; its
    // length is still reported after the checks below, in their order.
    std::optional<Result<std::string, CommandError>> new_hash;
    // Left unset for no PIN or one that is too short; a failed hash is kept as an error and
    // reported only when the value is used. With "123" the checks on the account and its code run
    // first, and the PIN is refused after them.
    if (pin && pin->size() >= kMinPinBytes) new_hash.emplace(hash(*pin));

    return db::in_write_transaction(connection, [&]() -> Result<AccountRowDto, CommandError> {
        const SqlValue by_id[] = {account.id};
        auto stored = db::query_one<AccountAdminFlag>(connection, kLiveAdminFlagSql, by_id);
        if (!stored || !*stored) return refusal(kAccountToChangeNotFound);
        if ((*stored)->is_admin) {
            TV_TRY(admins, lift(count_active_admins(connection)));
            const bool stays_active_admin = account.is_admin && account.active;
            // With one active administrator, a save that clears `is_admin` or `active` on that
            // account is refused; with two it passes, and a save that keeps both set passes either
            // way.
            if (admins < 2 && !stays_active_admin) return refusal(kLastActiveAdmin);
        }
        TV_TRY(taken, lift(login_code_taken(connection, account_login_code_key(account.login_code),
                                            account.id)));
        if (taken > 0) return refusal(kLoginCodeTaken);

        db::NamedValues values = db::update_values(account);
        values.push_back({"id", account.id});
        // Without a new PIN the statement does not name `pin_hash`, so the stored hash stays.
        if (!pin) {
            TV_CHECK(lift(db::execute_named(connection, kUpdateSql, values)));
        } else {
            if (!new_hash) return refusal(kPinTooShort);
            TV_TRY(stored_hash, std::move(*new_hash));
            values.push_back({"pin_hash", std::move(stored_hash)});
            TV_CHECK(lift(db::execute_named(connection, kUpdateWithPinSql, values)));
        }
        // Read back so that the caller gets the values as stored, with the code trimmed and
        // lowered, and not as they were sent.
        return lift(load_account_row(connection, account.id));
    });
}

}  // namespace

Result<AccountRowDto, CommandError> dashboard_account_save(Connection& connection,
                                                           std::int64_t operator_account_id,
                                                           const std::string& operator_pin,
                                                           AccountUpsertPayload payload) {
    TV_CHECK(require_admin_operator(connection, operator_account_id, operator_pin));
    TV_TRY(account, account_to_save(payload));

    // A missing, null or blank PIN is none.
    std::optional<std::string_view> pin;
    // A view into `payload`, which is this function's own copy and lives to its end;
    // `account_to_save` only reads it.
    if (payload.pin && !trimmed_pin(*payload.pin).empty()) pin = trimmed_pin(*payload.pin);

    // An id of 0 or less asks for a new account. It has no sessions yet, so the session steps
    // below do not concern it.
    if (account.id <= 0) return insert_account(connection, account, pin.value_or(""));

    TV_TRY(saved, update_account(connection, account, pin));
    // Runs after the commit, so a refused or failed save leaves the sessions as they were. The
    // second argument is true when the new PIN is the default one, which an administrator may hand
    // out here although an operator may not choose it for himself.
    if (pin) operator_session_pin_changed(saved.id, same_text(*pin, default_pin()));
    if (!saved.active) operator_session_remove_account(saved.id);
    return saved;
}

Status<CommandError> dashboard_account_delete(db::WorkspaceConnection workspace,
                                              std::int64_t operator_account_id,
                                              const std::string& operator_pin,
                                              std::int64_t target_account_id) {
    if (target_account_id == operator_account_id) return refusal(kDeleteSelf);
    TV_TRY(opened, lift(workspace.open()));
    Connection& connection = *opened;
    TV_CHECK(require_admin_operator(connection, operator_account_id, operator_pin));
    TV_CHECK(db::in_write_transaction(connection, [&]() -> Status<CommandError> {
        // Deleted or not: deleting an account again changes nothing and is
        // still recorded.
        const SqlValue by_id[] = {target_account_id};
        auto target = db::query_one<AccountAdminFlag>(connection, kAnyAdminFlagSql, by_id);
        if (!target || !*target) return refusal(kAccountNotFound);
        if ((*target)->is_admin) {
            TV_TRY(admins, lift(count_active_admins(connection)));
            // Counted under the write lock, so two deletions at once cannot each rely on the
            // other's administrator remaining.
            if (admins <= 1) return refusal(kDeleteLastAdmin);
        }

        // Read once, so that the deletion time and the suffix on the login code name the same
        // moment.
        const clock::TimePoint now = clock::now();
        const std::string deleted_at = db::local_rfc3339(now);
        const std::string suffix = "-supprime-" + format_local_time(now, "%Y%m%d%H%M%S");
        const db::NamedValues values{
            {"deleted_at", deleted_at}, {"suffix", suffix}, {"id", target_account_id}};
        TV_CHECK(lift(db::execute_named(connection, kMarkDeletedSql, values)));
        // Part of the same transaction: if the entry cannot be written, the deletion is not kept
        // either.
        return db::audit_log_append(connection, db::AuditAction::Delete,
                                    db::AuditEntity::DashboardAccount, target_account_id,
                                    "by_operator=" + std::to_string(operator_account_id));
    }));
    // Only after the commit, so a refused deletion does not log anyone out.
    operator_session_remove_account(target_account_id);
    return Unit{};
}

}  // namespace tolvane::workspace
