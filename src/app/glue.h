#pragma once

// The command glue: one table row per command binds its name to its body
// and the body's argument keys. The glue reads each argument from the call
// by its key with the reader of the parameter's type, stops at the first
// one that fails, calls the body and turns its result into the one reply.
//
//   command<&repair_delete>("repair_delete", "app id", kForwardedDeleteRefused,
//                           edit_right(Section::repairs))
//
// Parameter types and what the glue gives them:
//   shell::AppHandle&   the running application (key "app", reads nothing)
//   CallingWindow       the window of the calling page (key "window")
//   db::Connection&     the command's workspace connection (key "db"),
//                       opened after every other argument was read; a
//                       failure to open is the reply
//   db::WorkspaceConnection
//                       the same connection on demand (key "db"), handed
//                       over unopened: the body opens it when it first
//                       needs it, after its own checks, and replies with
//                       the opening's failure text; a body that refuses
//                       first never opens it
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

#include "app/wire_description.h"
#include "common/encode.h"
#include "common/json.h"
#include "common/result.h"
#include "db/connection.h"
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

// Where the pages run a command: always on this station (its network
// settings, its files and windows, its program and updater), or through the
// command-call layer, which on a client station has the LAN server station
// run it.
enum class Route : std::uint8_t { local, forwarded };

// What the LAN server station does with a command that a client station
// sends: refuses it as not allowed (none), runs it (read), runs it only for
// a valid operator session and keeps its result against a repeated request
// (state_changing), or refuses it with the remote-deletion message
// (remote_delete).
enum class LanClass : std::uint8_t { none, read, state_changing, remote_delete };

struct CommandTraits {
    Route route = Route::local;
    LanClass lan = LanClass::none;
};

inline constexpr CommandTraits kStationBound{Route::local, LanClass::none};
// Sent on by the pages of a client station, but run for no client.
inline constexpr CommandTraits kForwardedUnserved{Route::forwarded, LanClass::none};
inline constexpr CommandTraits kForwardedRead{Route::forwarded, LanClass::read};
inline constexpr CommandTraits kForwardedWrite{Route::forwarded, LanClass::state_changing};
inline constexpr CommandTraits kForwardedDeleteRefused{Route::forwarded, LanClass::remote_delete};

// The sections of the dashboard, in sidebar order; their words are the
// section ids of the pages.
enum class Section : std::uint8_t {
    home,
    repairs,
    customers,
    sales,
    proforma,
    delivery_notes,
    sales_register,
    cash,
    orders,
    parts,
    purchase_orders,
    inventory_receipts,
    suppliers,
    employees,
    debts,
    settings,
};
inline constexpr std::size_t kSectionCount = 16;

enum class Access : std::uint8_t { view, edit };

// The right that the screen calling a command requires of its operator:
// none (pages open before or without a login: the start page, the session,
// the frame, printing), an active administrator (the account
// administration), or a right on one section, to view it (reads) or to edit
// it (writes). The rows state it for the pages; no command checks it.
struct Right {
    enum class Kind : std::uint8_t { none, admin, section };
    Kind kind = Kind::none;
    Section section = Section::home;
    Access access = Access::view;

    friend constexpr bool operator==(const Right&, const Right&) = default;
};

inline constexpr Right kAnyPage{Right::Kind::none, Section::home, Access::view};
inline constexpr Right kAdministrator{Right::Kind::admin, Section::home, Access::view};
constexpr Right view_right(Section section) {
    return Right{Right::Kind::section, section, Access::view};
}
constexpr Right edit_right(Section section) {
    return Right{Right::Kind::section, section, Access::edit};
}

// "none", "admin", or "<section id>:view" / "<section id>:edit".
std::string right_word(const Right& right);

// Where the body runs: on the UI thread inside the call, or as a background
// task that answers the call later (background_command.h).
enum class RunsOn : std::uint8_t { ui_thread, background };

struct CommandRow {
    std::string_view name;
    // The body's argument keys in parameter order, separated by blanks.
    std::string_view keys;
    std::size_t arity = 0;
    GlueRoutine run = nullptr;
    CommandTraits traits;
    // Bit i set: the i-th key is read from the call's argument object (the
    // others are handed to the body by the glue: "app", "window", "db").
    std::uint32_t argument_mask = 0;
    RunsOn runs_on = RunsOn::ui_thread;
    Right right;
    // What the body takes and replies with on the wire (wire_description.h).
    WireDescriber wire = nullptr;
};

namespace glue_detail {

template <class P>
struct Arg {
    using Storage = std::remove_cvref_t<P>;
    // Read from the call's argument object; the other readers hand the body
    // something of the glue's own.
    static constexpr bool from_argument_object = true;

    static Result<Storage> read(shell::AppHandle&, const shell::CommandCall& call,
                                std::string_view command, std::string_view key) {
        return shell::read_arg<Storage>(call, command, key);
    }
    static P get(Storage& s) { return std::move(s); }
};

template <>
struct Arg<shell::AppHandle&> {
    using Storage = shell::AppHandle*;
    static Result<Storage> read(shell::AppHandle& app, const shell::CommandCall&, std::string_view,
                                std::string_view) {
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

// The command's own workspace connection (key "db"), opened with
// `open_workspace_connection` once every other argument was read; its
// failure text is the reply.
template <>
struct Arg<db::Connection&> {
    using Storage = db::Connection;
    static Result<Storage> read(shell::AppHandle&, const shell::CommandCall&, std::string_view,
                                std::string_view) {
        return db::open_workspace_connection();
    }
    static db::Connection& get(Storage& s) { return s; }
};

// The command's workspace connection on demand (key "db"), handed over
// unopened: the body opens it with `open()` once its own checks passed.
template <>
struct Arg<db::WorkspaceConnection> {
    using Storage = db::WorkspaceConnection;
    static Result<Storage> read(shell::AppHandle&, const shell::CommandCall&, std::string_view,
                                std::string_view) {
        return db::WorkspaceConnection{};
    }
    static db::WorkspaceConnection get(Storage& s) { return std::move(s); }
};

// Parameters read after those that come from the call.
template <class P>
struct ReadLate : std::false_type {};
template <>
struct ReadLate<db::Connection&> : std::true_type {};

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
            resolver.resolve_value(json::Value());
        } else {
            resolver.resolve_value(encode::to_value(result.value()));
        }
    }
};

template <class Params, class Indices>
struct SlotsOf;
template <class Params, std::size_t... I>
struct SlotsOf<Params, std::index_sequence<I...>> {
    using type =
        std::tuple<std::optional<typename Arg<std::tuple_element_t<I, Params>>::Storage>...>;
};

// What the glue reads for `Body`: one slot per parameter, empty until read.
template <auto Body>
using ArgumentSlots =
    typename SlotsOf<typename Signature<decltype(Body)>::Params,
                     std::make_index_sequence<Signature<decltype(Body)>::arity>>::type;

// Fills the slots of `Body`'s parameters from the call: the arguments from
// the call first, in parameter order, then what is opened for the body (the
// workspace connection), so a bad argument is reported before the workspace
// is touched. Stops at the first failure and gives its text.
template <auto Body, std::size_t... I>
std::optional<std::string> read_arguments(const CommandRow& row, shell::AppHandle& app,
                                          const shell::CommandCall& call,
                                          ArgumentSlots<Body>& slots, std::index_sequence<I...>) {
    using Params = typename Signature<decltype(Body)>::Params;
    std::optional<std::string> failure;
    const auto read_slot = [&](auto index, bool late_pass) {
        constexpr std::size_t J = decltype(index)::value;
        using P = std::tuple_element_t<J, Params>;
        if (failure || ReadLate<P>::value != late_pass) return;
        auto value = Arg<P>::read(app, call, row.name, key_at(row.keys, J));
        if (!value) {
            failure = std::move(value).error().message;
            return;
        }
        std::get<J>(slots).emplace(std::move(value).value());
    };
    (void)read_slot;
    (read_slot(std::integral_constant<std::size_t, I>{}, false), ...);
    (read_slot(std::integral_constant<std::size_t, I>{}, true), ...);
    return failure;
}

template <auto Body, std::size_t... I>
void run(const CommandRow& row, shell::AppHandle& app, shell::CommandCall& call,
         std::index_sequence<I...> indices) {
    using Sig = Signature<decltype(Body)>;
    using Params = typename Sig::Params;
    ArgumentSlots<Body> slots;
    if (std::optional<std::string> failure = read_arguments<Body>(row, app, call, slots, indices)) {
        call.resolver->reject(std::move(*failure));
        return;
    }
    Reply<typename Sig::Return>::send(
        *call.resolver, Body(Arg<std::tuple_element_t<I, Params>>::get(*std::get<I>(slots))...));
}

}  // namespace glue_detail

template <auto Body>
void run_glue(const CommandRow& row, shell::AppHandle& app, shell::CommandCall& call) {
    using Sig = glue_detail::Signature<decltype(Body)>;
    glue_detail::run<Body>(row, app, call, std::make_index_sequence<Sig::arity>{});
}

namespace glue_detail {

template <class P>
constexpr bool reads_argument_object() {
    return requires { Arg<P>::from_argument_object; };
}

template <class Params, std::size_t... I>
constexpr std::uint32_t argument_mask(std::index_sequence<I...>) {
    static_assert(sizeof...(I) <= 32, "a command body takes at most 32 parameters");
    return ((reads_argument_object<std::tuple_element_t<I, Params>>() ? std::uint32_t{1} << I
                                                                      : std::uint32_t{0}) |
            ... | std::uint32_t{0});
}

template <auto Body>
constexpr std::uint32_t argument_mask_of() {
    using Sig = Signature<decltype(Body)>;
    return argument_mask<typename Sig::Params>(std::make_index_sequence<Sig::arity>{});
}

struct ReadsFromCall {
    template <class P>
    static constexpr bool reads() {
        return reads_argument_object<P>();
    }
};

template <auto Body>
void describe_body(WireSink& sink) {
    using Sig = Signature<decltype(Body)>;
    describe_wire<typename Sig::Params, typename Sig::Return, ReadsFromCall>(
        sink, std::make_index_sequence<Sig::arity>{});
}

}  // namespace glue_detail

// One row of the command table. `keys` names the body's parameters in
// order ("app", "window" included); the table checks the count at start.
// `traits` says where the pages and the LAN server run the command, `right`
// what the calling screen requires of its operator.
template <auto Body>
constexpr CommandRow command(std::string_view name, std::string_view keys, CommandTraits traits,
                             Right right) {
    return CommandRow{name,
                      keys,
                      glue_detail::Signature<decltype(Body)>::arity,
                      &run_glue<Body>,
                      traits,
                      glue_detail::argument_mask_of<Body>(),
                      RunsOn::ui_thread,
                      right,
                      &glue_detail::describe_body<Body>};
}

}  // namespace tolvane::app
