#pragma once

// Error propagation for command bodies and the routines under them.
//
//   TV_TRY(connection, lift(db::open_workspace_connection()));
//   TV_TRY(rows, lift(db::query_all<AccountRowDto>(connection, sql, {})));
//   TV_CHECK(require_admin_operator(connection, id, pin));
//
// TV_TRY declares `var` from the value of a Result, or returns the Result's
// error from the enclosing function; TV_CHECK returns the error of a Status
// (or any Result whose value is not wanted). The error is returned as it
// is: a database or platform failure becomes a `CommandError` only through
// an explicit `lift` (or `with_context`) at the call, so every conversion of
// a text can be seen where it happens.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/result.h"

#define TV_TRY_CONCAT_INNER(a, b) a##b
#define TV_TRY_CONCAT(a, b) TV_TRY_CONCAT_INNER(a, b)

#define TV_TRY(var, expr) TV_TRY_WITH_TEMP(var, expr, TV_TRY_CONCAT(tv_try_result_, __COUNTER__))
#define TV_TRY_WITH_TEMP(var, expr, temp)      \
    auto temp = (expr);                        \
    if (!temp) return std::move(temp).error(); \
    auto var = std::move(temp).value()

#define TV_CHECK(expr) TV_CHECK_WITH_TEMP(expr, TV_TRY_CONCAT(tv_check_result_, __COUNTER__))
#define TV_CHECK_WITH_TEMP(expr, temp)      \
    do {                                    \
        if (auto temp = (expr); !temp) {    \
            return std::move(temp).error(); \
        }                                   \
    } while (false)

namespace tolvane {

// The failure texts of the layers below, as the user sees them. A layer's
// own error type adds its overload beside its definition (the database
// layer's is in db/sqlite.h), found by argument-dependent lookup.
inline CommandError to_command_error(CommandError error) { return error; }
inline CommandError to_command_error(Failure failure) {
    return CommandError{std::move(failure.message)};
}

// A Result of any layer as a command's Result, its error text unchanged;
// `lift<Failure>` gives an internal step's Result the same way.
template <class Error = CommandError, class T, class E>
Result<T, Error> lift(Result<T, E> result) {
    if (!result) return Error{to_command_error(std::move(result).error()).message};
    return std::move(result).value();
}

// The error with `context` written before its text ("verify pin: " + ...),
// as a command's error or, for an internal step, as a Failure
// (`with_context<Failure>("load network_settings: ", ...)`).
template <class Error = CommandError, class E>
Error with_context(std::string_view context, E error) {
    CommandError lifted = to_command_error(std::move(error));
    return Error{std::string(context) + lifted.message};
}

template <class Error = CommandError, class T, class E>
Result<T, Error> with_context(std::string_view context, Result<T, E> result) {
    if (!result) return with_context<Error>(context, std::move(result).error());
    return std::move(result).value();
}

}  // namespace tolvane
