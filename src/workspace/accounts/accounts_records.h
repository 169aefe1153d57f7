#pragma once

// The records of the operator accounts, each with its wire description
// (`decode::Record`, which also writes it) and, when it is read from
// `dashboard_accounts`, its row description (`db::Row`); the account as the
// administration returns it also describes how a save stores it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/decode.h"
#include "common/json.h"
#include "db/rows.h"

namespace tolvane::workspace {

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

// One entry of the login picker.
struct AccountPickDto {
    std::int64_t id = 0;
    std::string display_name;
    std::string login_code;
};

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

// The outcome of a login; its code word is `decode::Words<LoginCode>`.
enum class LoginCode { MissingFields, UnknownLogin, Inactive, InvalidPin, TooManyAttempts, Ok };

// The fixed message of each outcome; that of `TooManyAttempts` holds
// "{n}" for the seconds left.
std::string_view login_code_message(LoginCode code);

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
    // Only with `LoginCode::TooManyAttempts`: whole seconds, rounded up.
    std::optional<std::int64_t> retry_after_seconds;

    bool ok() const { return code == LoginCode::Ok; }
};

// The message of a result: its code's, with the seconds filled in.
std::string login_message(const AccountLoginResult& result);

// {ok, code, message} and, on success only, accountId, displayName,
// isAdmin, permissionsJson, mustChangePin, sessionToken (never as null),
// or, when too many PINs were wrong, retryAfterSeconds (also in the
// message): a shape of its own, written by hand.
json::Value to_json(const AccountLoginResult& result);

// What the checks by id read of a live account.
struct AccountCredentials {
    std::string pin_hash;
    bool is_admin = false;
    bool active = false;
};

// What the login reads of the live account with the typed code.
struct AccountLoginRow {
    std::int64_t id = 0;
    std::string display_name;
    std::string pin_hash;
    bool is_admin = false;
    std::string permissions_json;
    bool active = false;
};

// The stored administrator flag alone.
struct AccountAdminFlag {
    bool is_admin = false;
};

// A login code as it is stored and compared: trimmed of Unicode white
// space, in Unicode lower case.
std::string account_login_code_key(std::string_view typed);

// The login code as the row description stores it (`account_login_code_key`).
db::StoredValue account_login_code_stored(const AccountRowDto& account, const std::string& code);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::AccountRowDto> {
    using R = workspace::AccountRowDto;
    static constexpr std::string_view name = "AccountRowDto";
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("displayName", &R::display_name),
        field("loginCode", &R::login_code), field("isAdmin", &R::is_admin),
        field("active", &R::active), field("permissionsJson", &R::permissions_json));
};

template <>
struct Record<workspace::AccountPickDto> {
    using R = workspace::AccountPickDto;
    static constexpr std::string_view name = "AccountPickDto";
    static constexpr auto fields =
        std::make_tuple(field("id", &R::id), field("displayName", &R::display_name),
                        field("loginCode", &R::login_code));
};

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

template <>
struct Words<workspace::LoginCode> {
    using E = workspace::LoginCode;
    static constexpr std::array<std::pair<std::string_view, E>, 6> all{{
        {"MISSING_FIELDS", E::MissingFields},
        {"UNKNOWN_LOGIN", E::UnknownLogin},
        {"INACTIVE", E::Inactive},
        {"INVALID_PIN", E::InvalidPin},
        {"TOO_MANY_ATTEMPTS", E::TooManyAttempts},
        {"OK", E::Ok},
    }};
};

}  // namespace tolvane::decode

namespace tolvane::db {

// The flags are true when the stored integer is 1. A save stores every
// column but the id: the name and the rights text trimmed of Unicode white
// space, the login code as `account_login_code_key` gives it, the flags as
// 0 or 1. The PIN hash is no member: the save adds it by name.
template <>
struct Row<workspace::AccountRowDto> {
    using R = workspace::AccountRowDto;
    static constexpr std::string_view table = "dashboard_accounts";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id),
        column("display_name", &R::display_name).stored(Written::Always, trimmed),
        column("login_code", &R::login_code)
            .stored(Written::Always, workspace::account_login_code_stored),
        column("is_admin", &R::is_admin, flag_is_one).stored(Written::Always),
        column("active", &R::active, flag_is_one).stored(Written::Always),
        column("permissions_json", &R::permissions_json).stored(Written::Always, trimmed));
};

template <>
struct Row<workspace::AccountPickDto> {
    using R = workspace::AccountPickDto;
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("display_name", &R::display_name),
                        column("login_code", &R::login_code));
};

template <>
struct Row<workspace::AccountCredentials> {
    using R = workspace::AccountCredentials;
    static constexpr auto columns = std::make_tuple(column("pin_hash", &R::pin_hash),
                                                    column("is_admin", &R::is_admin, flag_is_one),
                                                    column("active", &R::active, flag_is_one));
};

template <>
struct Row<workspace::AccountLoginRow> {
    using R = workspace::AccountLoginRow;
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("display_name", &R::display_name),
        column("pin_hash", &R::pin_hash), column("is_admin", &R::is_admin, flag_is_one),
        column("permissions_json", &R::permissions_json),
        column("active", &R::active, flag_is_one));
};

template <>
struct Row<workspace::AccountAdminFlag> {
    static constexpr auto columns =
        std::make_tuple(column("is_admin", &workspace::AccountAdminFlag::is_admin, flag_is_one));
};

}  // namespace tolvane::db
