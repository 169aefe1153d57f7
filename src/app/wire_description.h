#pragma once

// What a command takes and replies with on the wire, found from its body's
// own parameter and result types: each argument's kind, the reply's kind,
// and every record met on the way with its keys in order. The command table
// dump (app/wire_records_dump.h) writes it for the front end's check of its
// own records.
//
// Kinds, as the dump writes them:
//   text, integer, number, boolean, any (a JSON value of any kind), null
//   (a unit reply), list<K>, optional<K> (may be null or absent),
//   map<K> (an object of arbitrary names, each holding a K), record<Name>.
//
// Where a record's keys come from:
//   - a record with a wire description (`decode::Record<T>`): its fields,
//     in order, each read as required or defaulted; the keys it writes are
//     those of the encoding of a default record (`encode::to_value(T{})`:
//     through its own `to_json` when it has one), so that a key that the
//     writer leaves out is marked as never written. Every writer of such a
//     record writes each key it writes whatever the values, so a default
//     record shows them all; the dump refuses a writer that writes a key
//     the description lacks or writes them out of order;
//   - a list page (`db::ListPage<T>`): items and totalCount, held against
//     the encoding of an empty page;
//   - a record written only by its own `to_json` (or read only by a
//     decoder of its own): the dump gives it a description of its own,
//     held against the encoding of sample records
//     (app/wire_records_dump.cpp), and refuses a record of that kind that
//     it has no description for.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"
#include "common/result.h"
#include "db/list_page.h"

namespace tolvane::app {

// How a record reads a key from an argument: it must be there (required),
// it may be left out (defaulted), or the record is never read (no).
enum class WireRead : std::uint8_t { required, defaulted, no };
// Whether the back end writes the key: always, only for some values
// (sometimes), or never (a key that is only read).
enum class WireWrite : std::uint8_t { always, sometimes, never };

struct WireKey {
    std::string key;
    std::string kind;
    WireRead read = WireRead::required;
    WireWrite write = WireWrite::always;
};

struct WireRecord {
    std::string name;
    std::vector<WireKey> keys;
};

// Collects what the walk of the command table finds.
class WireSink {
  public:
    using EncodeDefault = json::Value (*)();

    // Starts the description of record `name` of type `type`: false when
    // it is known already (nothing to describe again); a second type under
    // the same name is a fault.
    bool begin_record(std::string_view name, std::type_index type);
    void add_record(WireRecord record);

    // A record written by its own `to_json` alone, or read by a decoder of
    // its own alone (no `encode_default`): described later by the dump,
    // which holds the description against `encode_default`.
    std::string opaque_record(std::type_index type, EncodeDefault encode_default);

    void argument(std::size_t index, std::string kind);
    void reply(std::string kind);
    void fail(std::string message);

    // Per command, filled by the row's describer.
    std::vector<std::pair<std::size_t, std::string>> arguments;
    std::string reply_kind;

    std::vector<WireRecord> records;
    struct Opaque {
        std::type_index type;
        EncodeDefault encode_default;
    };
    std::vector<Opaque> opaque;
    std::vector<std::string> failures;

  private:
    std::map<std::string, std::type_index, std::less<>> types_by_name_;
};

// The unqualified name of a type, as the dump names the records that have
// no wire description ("tolvane::workspace::RepairStats" -> "RepairStats").
std::string wire_type_name(std::type_index type);

namespace wire_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsMap : std::false_type {};
template <class V, class C, class A>
struct IsMap<std::map<std::string, V, C, A>> : std::true_type {
    using Mapped = V;
};

template <class T>
struct IsListPage : std::false_type {};
template <class T>
struct IsListPage<db::ListPage<T>> : std::true_type {
    using Item = T;
};

template <class T>
concept HasRecord = requires {
    decode::Record<T>::fields;
};

template <class T>
concept HasToJson = requires(const T& t) {
    { to_json(t) } -> std::convertible_to<json::Value>;
};

template <class T>
std::string kind_of(WireSink& sink);

// The keys that `decode::Record<T>` reads, in order, as never written.
template <class T>
std::vector<WireKey> read_keys(WireSink& sink) {
    std::vector<WireKey> keys;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using F = std::remove_cvref_t<decltype(f)>;
                    using M = std::remove_cvref_t<decltype(std::declval<const T&>().*(f.member))>;
                    const bool may_be_absent = F::has_default || decode::is_optional<M>::value;
                    keys.push_back(WireKey{std::string(f.key), kind_of<M>(sink),
                                           may_be_absent ? WireRead::defaulted : WireRead::required,
                                           WireWrite::never});
                }(),
                ...);
        },
        decode::Record<T>::fields);
    return keys;
}

template <class T>
std::string record_kind(WireSink& sink) {
    const std::string name(decode::Record<T>::name);
    const std::string kind = "record<" + name + ">";
    if (!sink.begin_record(name, std::type_index(typeid(T)))) return kind;

    WireRecord record{name, read_keys<T>(sink)};
    const json::Value written = encode::to_value(T{});
    if (!written.is_object()) {
        sink.fail(name + ": a default record is not written as an object");
    } else {
        std::size_t next = 0;
        for (const json::Member& member : written.as_object()) {
            std::size_t at = next;
            while (at < record.keys.size() && record.keys[at].key != member.first) ++at;
            if (at == record.keys.size()) {
                sink.fail(name + ": writes `" + member.first +
                          "`, which its description lacks or has before an earlier written key");
                continue;
            }
            record.keys[at].write = WireWrite::always;
            next = at + 1;
        }
    }
    sink.add_record(std::move(record));
    return kind;
}

template <class T>
std::string list_page_kind(WireSink& sink) {
    using Item = typename IsListPage<T>::Item;
    const std::string item_kind = kind_of<Item>(sink);
    const std::string item =
        item_kind.starts_with("record<") ? item_kind.substr(7, item_kind.size() - 8) : item_kind;
    const std::string name = "ListPage<" + item + ">";
    const std::string kind = "record<" + name + ">";
    if (!sink.begin_record(name, std::type_index(typeid(T)))) return kind;

    const json::Value written = encode::to_value(T{});
    const bool as_described =
        written.is_object() && written.as_object().size() == 2 &&
        written.as_object()[0].first == "items" && written.as_object()[0].second.is_array() &&
        written.as_object()[1].first == "totalCount" && written.as_object()[1].second.is_int();
    if (!as_described) sink.fail(name + ": an empty page is not written as {items, totalCount}");
    sink.add_record(
        WireRecord{name,
                   {WireKey{"items", "list<" + item_kind + ">", WireRead::no, WireWrite::always},
                    WireKey{"totalCount", "integer", WireRead::no, WireWrite::always}}});
    return kind;
}

template <class T>
std::string kind_of(WireSink& sink) {
    if constexpr (std::is_same_v<T, std::string>) {
        return "text";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::is_integral_v<T>) {
        return "integer";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "number";
    } else if constexpr (std::is_enum_v<T>) {
        // A fixed word (decode::Words).
        return "text";
    } else if constexpr (std::is_same_v<T, json::Value>) {
        return "any";
    } else if constexpr (std::is_same_v<T, Unit>) {
        return "null";
    } else if constexpr (decode::is_optional<T>::value) {
        return "optional<" + kind_of<typename T::value_type>(sink) + ">";
    } else if constexpr (IsVector<T>::value) {
        return "list<" + kind_of<typename IsVector<T>::Element>(sink) + ">";
    } else if constexpr (IsMap<T>::value) {
        return "map<" + kind_of<typename IsMap<T>::Mapped>(sink) + ">";
    } else if constexpr (IsListPage<T>::value) {
        return list_page_kind<T>(sink);
    } else if constexpr (HasRecord<T>) {
        return record_kind<T>(sink);
    } else if constexpr (HasToJson<T>) {
        return sink.opaque_record(
            std::type_index(typeid(T)), +[] { return encode::to_value(T{}); });
    } else {
        // Read by a decoder of its own and never written: the dump refuses
        // it until it is given a description.
        return sink.opaque_record(std::type_index(typeid(T)), nullptr);
    }
}

template <class R>
struct ReplyOf;
template <class T>
struct ReplyOf<Result<T, CommandError>> {
    using Type = T;
};

}  // namespace wire_detail

// Describes a body's arguments (those read from the call's argument
// object, by parameter position) and its reply.
using WireDescriber = void (*)(WireSink& sink);

template <class Params, class Return, class FromCall, std::size_t... I>
void describe_wire(WireSink& sink, std::index_sequence<I...>) {
    (
        [&] {
            using P = std::tuple_element_t<I, Params>;
            if constexpr (FromCall::template reads<P>()) {
                sink.argument(I, wire_detail::kind_of<std::remove_cvref_t<P>>(sink));
            }
        }(),
        ...);
    sink.reply(wire_detail::kind_of<typename wire_detail::ReplyOf<Return>::Type>(sink));
}

}  // namespace tolvane::app
