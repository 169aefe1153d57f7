#pragma once

// The command glue: one table row per command binds its name to its body
// and the body's argument keys. The glue reads each argument from the call
// by its key with the reader of the parameter's type, stops at the first
// one that fails, calls the body and turns its result into the one reply.
//
//   command<&repair_delete>("repair_delete", "app id")
//
// Parameter types and what the glue gives them:
//   shell::AppHandle&   the running application (key "app", reads nothing)
//   CallingWindow       the window of the calling page (key "window")
//   anything else       read from the argument object (common/decode.h);
//                       std::optional<T> makes the argument optional.
// Bodies return Result<T, CommandError> (T written as JSON) or
// Status<CommandError> (a unit result, written as null).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/encode.h"
#include "common/json.h"
#include "common/result.h"
#include "shell/app_handle.h"
#include "shell/call_args.h"
#include "shell/command_call.h"

namespace tolvane::app {

// The window of the page that made the call.
struct CallingWindow {
    std::shared_ptr<shell::Window> window;
};

struct CommandRow;
using GlueRoutine = void (*)(const CommandRow& row, shell::AppHandle& app,
                             shell::CommandCall& call);

struct CommandRow {
    std::string_view name;
    // The body's argument keys in parameter order, separated by blanks.
    std::string_view keys;
    std::size_t arity = 0;
    GlueRoutine run = nullptr;
};

namespace glue_detail {

template <class P>
struct Arg {
    using Storage = std::remove_cvref_t<P>;

    static Result<Storage> read(shell::AppHandle&, const shell::CommandCall& call,
                                std::string_view command, std::string_view key) {
        return shell::read_arg<Storage>(call, command, key);
    }
    static P get(Storage& s) { return std::move(s); }
};

template <>
struct Arg<shell::AppHandle&> {
    using Storage = shell::AppHandle*;
    static Result<Storage> read(shell::AppHandle& app, const shell::CommandCall&,
                                std::string_view, std::string_view) {
        return &app;
    }
    static shell::AppHandle& get(Storage s) { return *s; }
};

Result<CallingWindow> read_calling_window(shell::AppHandle& app, const shell::CommandCall& call);

template <>
struct Arg<CallingWindow> {
    using Storage = CallingWindow;
    static Result<Storage> read(shell::AppHandle& app, const shell::CommandCall& call,
                                std::string_view, std::string_view) {
        return read_calling_window(app, call);
    }
    static CallingWindow get(Storage& s) { return std::move(s); }
};

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Return = R;
    using Params = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};

// The i-th blank-separated word of `keys`.
constexpr std::string_view key_at(std::string_view keys, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        while (start < keys.size() && keys[start] == ' ') ++start;
        std::size_t end = keys.find(' ', start);
        if (end == std::string_view::npos) end = keys.size();
        if (i == index) return keys.substr(start, end - start);
        if (end >= keys.size()) return {};
        start = end;
    }
}

constexpr std::size_t count_keys(std::string_view keys) {
    std::size_t n = 0;
    bool in_word = false;
    for (char c : keys) {
        if (c == ' ') {
            in_word = false;
        } else if (!in_word) {
            in_word = true;
            ++n;
        }
    }
    return n;
}

template <class R>
struct Reply;

template <class T>
struct Reply<Result<T, CommandError>> {
    static void send(shell::Resolver& resolver, Result<T, CommandError>&& result) {
        if (!result) {
            resolver.reject(std::move(result).error().message);
            return;
        }
        if constexpr (std::is_same_v<T, Unit>) {
            resolver.resolve("null");
        } else {
            resolver.resolve(json::write(encode::to_value(result.value())));
        }
    }
};

template <auto Body, std::size_t... I>
void run(const CommandRow& row, shell::AppHandle& app, shell::CommandCall& call,
         std::index_sequence<I...>) {
    using Sig = Signature<decltype(Body)>;
    using Params = typename Sig::Params;
    std::tuple<std::optional<typename Arg<std::tuple_element_t<I, Params>>::Storage>...> slots;
    std::optional<std::string> failure;
    (
        [&] {
            if (failure) return;
            using P = std::tuple_element_t<I, Params>;
            auto value = Arg<P>::read(app, call, row.name, key_at(row.keys, I));
            if (!value) {
                failure = std::move(value).error().message;
                return;
            }
            std::get<I>(slots).emplace(std::move(value).value());
        }(),
        ...);
    if (failure) {
        call.resolver->reject(std::move(*failure));
        return;
    }
    Reply<typename Sig::Return>::send(
        *call.resolver,
        Body(Arg<std::tuple_element_t<I, Params>>::get(*std::get<I>(slots))...));
}

}  // namespace glue_detail

template <auto Body>
void run_glue(const CommandRow& row, shell::AppHandle& app, shell::CommandCall& call) {
    using Sig = glue_detail::Signature<decltype(Body)>;
    glue_detail::run<Body>(row, app, call, std::make_index_sequence<Sig::arity>{});
}

// One row of the command table. `keys` names the body's parameters in
// order ("app", "window" included); the table checks the count at start.
template <auto Body>
constexpr CommandRow command(std::string_view name, std::string_view keys) {
    return CommandRow{name, keys, glue_detail::Signature<decltype(Body)>::arity,
                      &run_glue<Body>};
}

}  // namespace tolvane::app
