/*
 * Turns the command table into a JSON text that gives each command's argument and reply kinds,
 * then the records met on the way with their keys. The rows' describers fill one shared sink;
 * records it could not look into are matched by type to the key lists written here, which are
 * checked against encoded samples before they join the others. Faults from all these steps gather
 * in the sink, and a single one makes the whole dump fail. Nested records are handled after their
 * owners, and the taken and replied marks are worked out last, from the finished record list.
 */
#include "app/wire_records_dump.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "app/wire_description.h"
#include "common/encode.h"
#include "common/json.h"
#include "lan/network_settings.h"
#include "updater/update_check.h"
#include "workspace/accounts/accounts_records.h"
#include "workspace/dashboard/notifications.h"
#include "workspace/repairs/repair_stats.h"
#include "workspace/ui_suggestions/ui_suggestions_records.h"

namespace tolvane::app {

namespace {

// A record that only its own `to_json` writes: its keys as the front end
// sees them, and sample records whose encodings show every key. The dump
// holds the keys against the encodings: each encoding writes its keys in
// this order, every key marked always is in each of them, every key marked
// sometimes is in some and not in others, and each value is of its kind.
struct WrittenRecord {
    // The lookup for an opaque type compares this, not the name.
    std::type_index type;
    // Has to equal `wire_type_name` of the type, or for a nested record the name in its owner's
    // key kind: `records_in` finds records by that name, and with another one the taken and
    // replied marks would stay false.
    std::string name;
    std::vector<WireKey> keys;
    // Called when a command was found to use the record, or the owner of a nested one. A
    // description that no command reaches is not checked.
    std::function<std::vector<json::Value>()> samples;
};

// Both helpers mark the key as never read, so they suit records that commands send back. A record
// also taken as an argument would need its read marks set by hand.
WireKey always(std::string key, std::string kind) {
    return WireKey{std::move(key), std::move(kind), WireRead::no, WireWrite::always};
}
WireKey sometimes(std::string key, std::string kind) {
    return WireKey{std::move(key), std::move(kind), WireRead::no, WireWrite::sometimes};
}

// The keys stand in the order in which the type's `to_json` writes them, since the check goes by
// order. A new key in a `to_json` needs an entry here, and a key marked sometimes needs at least
// one encoding with it and one without.
std::vector<WrittenRecord> written_records() {
    using workspace::AccountLoginResult;
    using workspace::AccountLoginSuccess;
    using workspace::LoginCode;
    using workspace::NotificationAlert;
    using workspace::NotificationItemDto;
    using workspace::RepairStats;
    using workspace::UiSuggestionsDto;
    std::vector<WrittenRecord> out;
    out.push_back(WrittenRecord{
        typeid(RepairStats),
        "RepairStats",
        {always("repairStatTotal", "integer"), always("repairStatWeek", "integer"),
         always("repairProcessing", "integer"), always("repairReadyTotal", "integer"),
         always("repairReadyToday", "integer"), always("todayIncomeDzd", "number"),
         always("yesterdayIncomeDzd", "number")},
        [] {
            // One sample is enough here, as no key is marked sometimes.
            return std::vector<json::Value>{encode::to_value(RepairStats{1, 2, 3, 4, 5, 6.5, 7.5})};
        }});
    out.push_back(WrittenRecord{
        typeid(UiSuggestionsDto), "UiSuggestionsDto", {always("lists", "map<list<text>>")}, [] {
            UiSuggestionsDto dto;
            dto.lists["devices"] = {"iPhone 12", "Redmi Note 12"};
            // An empty list fits `list<text>` whatever its element kind, so the filled entry is
            // the one that tests the elements.
            dto.lists["issues"] = {};
            return std::vector<json::Value>{encode::to_value(dto)};
        }});
    out.push_back(WrittenRecord{
        typeid(AccountLoginResult),
        "AccountLoginResult",
        {always("ok", "boolean"), always("code", "text"), always("message", "text"),
         sometimes("accountId", "integer"), sometimes("displayName", "text"),
         sometimes("isAdmin", "boolean"), sometimes("permissionsJson", "text"),
         sometimes("mustChangePin", "boolean"), sometimes("sessionToken", "text"),
         sometimes("retryAfterSeconds", "integer")},
        [] {
            // Between them the three samples have to show each key marked sometimes: `refused` has
            // neither optional part, `locked` adds the delay of 30, and `admitted` brings the
            // account's values.
            AccountLoginResult refused{LoginCode::InvalidPin, std::nullopt};
            AccountLoginResult locked{LoginCode::TooManyAttempts, std::nullopt, 30};
            AccountLoginResult admitted{LoginCode::Ok,
                                        AccountLoginSuccess{3, "Nadia", false, "{}", true, "ab12"}};
            return std::vector<json::Value>{encode::to_value(refused), encode::to_value(locked),
                                            encode::to_value(admitted)};
        }});
    out.push_back(WrittenRecord{
        typeid(NotificationItemDto),
        "NotificationItemDto",
        {always("id", "text"), always("section", "text"), always("severity", "text"),
         always("count", "integer"), sometimes("amountDzd", "number")},
        [] {
            using workspace::notification_item;
            // The two items differ in the amount: the first is built without one, the second with
            // 1.0, so `amountDzd` can be present in one encoding and absent from the other.
            return std::vector<json::Value>{
                encode::to_value(notification_item(NotificationAlert::repairs_late, 3)),
                encode::to_value(
                    notification_item(NotificationAlert::repairs_receivables, 0, 1.0))};
        }});
    out.push_back(WrittenRecord{
        typeid(updater::UpdateCheckResult),
        "UpdateCheckResult",
        {always("ok", "boolean"), always("code", "text"), always("message", "text"),
         always("currentVersion", "text"), always("available", "boolean"),
         sometimes("update", "record<AppUpdateInfo>")},
        [] {
            // `offered` holds an update and `none` does not, as the sometimes mark on `update`
            // requires. The keys inside the update are checked through `nested_records`, because a
            // record kind here only asks for an object.
            updater::UpdateCheckResult offered{true, "UPDATE_AVAILABLE", "Une nouvelle version est disponible.",
                                               "0.3.37", true,
                                               updater::AppUpdateInfo{"0.3.38", "https://updates.example/a.tar.gz",
                                                                      std::string(64, 'a'), 1024, "Notes", false}};
            updater::UpdateCheckResult none{false, "NETWORK_REQUIRED", "Connexion Internet requise.",
                                            "0.3.37", false, std::nullopt};
            return std::vector<json::Value>{encode::to_value(offered), encode::to_value(none)};
        }});
    return out;
}

// The type walk does not look inside an opaque owner, so a record written within it is tied to
// that owner by name.
struct NestedRecord {
    // The record whose encoding holds this one.
    std::string owner;
    WrittenRecord record;
};

// Entries are handled in list order and their owner must already be in the sink, so a record
// nested two levels deep has to come after the one that holds it.
std::vector<NestedRecord> nested_records() {
    std::vector<NestedRecord> out;
    out.push_back(NestedRecord{
        "UpdateCheckResult",
        WrittenRecord{
            typeid(updater::AppUpdateInfo),
            "AppUpdateInfo",
            {always("version", "text"), always("downloadUrl", "text"),
             always("checksumSha256", "text"), always("fileSize", "integer"),
             always("releaseNotes", "text"), always("mandatory", "boolean")},
            [] {
                // The sample is encoded through its owner, so the keys are checked on the object
                // the owner writes. It has to carry an update, because that member is read back
                // below.
                updater::UpdateCheckResult offered{
                    true, "UPDATE_AVAILABLE", "", "0.3.37", true,
                    updater::AppUpdateInfo{"0.3.38", "https://updates.example/a.tar.gz",
                                           std::string(64, 'a'), 1024, "Notes", true}};
                const json::Value written = updater::to_json(offered);
                return std::vector<json::Value>{*written.find_last("update")};
            }}});
    return out;
}

// The text between the first '<' and the last '>' of `kind`, when it
// starts with `prefix<`.
bool inner_of(std::string_view kind, std::string_view prefix, std::string_view& inner) {
    // The length test keeps the index and the subtraction in range. For `list<record<A>>` and
    // prefix `list`, the size is 15 and the inner text is the 9 characters from position 5,
    // `record<A>`.
    if (!kind.starts_with(prefix) || kind.size() < prefix.size() + 2 ||
        kind[prefix.size()] != '<' || kind.back() != '>') {
        return false;
    }
    // `inner` is a view into the text behind `kind`, valid only as long as that text lives. It is
    // left untouched when the result is false.
    inner = kind.substr(prefix.size() + 1, kind.size() - prefix.size() - 2);
    return true;
}

// Peels one layer of the kind per call: `optional<list<text>>` accepts null, or else an array
// whose elements are all strings. A kind word not listed here matches no value, so a misspelled
// kind comes out as a fault.
bool of_kind(const json::Value& value, std::string_view kind) {
    std::string_view inner;
    if (kind == "text") return value.is_string();
    if (kind == "integer") return value.is_int() || value.is_uint();
    // Null passes for a number even without `optional` around the kind.
    if (kind == "number") return value.is_number() || value.is_null();
    if (kind == "boolean") return value.is_bool();
    if (kind == "any") return true;
    if (kind == "null") return value.is_null();
    if (inner_of(kind, "optional", inner)) return value.is_null() || of_kind(value, inner);
    if (inner_of(kind, "list", inner)) {
        if (!value.is_array()) return false;
        return std::all_of(value.as_array().begin(), value.as_array().end(),
                           [&](const json::Value& v) { return of_kind(v, inner); });
    }
    if (inner_of(kind, "map", inner)) {
        if (!value.is_object()) return false;
        // The member names are free; only their values are tested.
        return std::all_of(value.as_object().begin(), value.as_object().end(),
                           [&](const json::Member& m) { return of_kind(m.second, inner); });
    }
    // The record's name and keys are not compared here; that is left to its own description.
    if (inner_of(kind, "record", inner)) return value.is_object();
    return false;
}

// The faults of `record`'s keys against the encodings of its samples.
std::vector<std::string> check_written(const WrittenRecord& record,
                                       std::vector<json::Value> encodings) {
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& text) {
        faults.push_back(record.name + ": " + text);
    };
    // Counts, over all samples, how many encodings wrote each key; `here` below notes it for one
    // encoding.
    std::vector<int> seen(record.keys.size(), 0);
    for (const json::Value& encoding : encodings) {
        if (!encoding.is_object()) {
            fault("a sample is not written as an object");
            continue;
        }
        std::size_t next = 0;
        std::vector<bool> here(record.keys.size(), false);
        for (const json::Member& member : encoding.as_object()) {
            // The search starts after the last matched key, which enforces the order. With keys a,
            // b, c and an encoding a, c, b, the match of c moves `next` to 3, so b is then
            // reported. A key written twice is reported the same way.
            std::size_t at = next;
            while (at < record.keys.size() && record.keys[at].key != member.first) ++at;
            if (at == record.keys.size()) {
                fault("writes `" + member.first +
                      "`, which its description lacks or has before an earlier written key");
                // `next` stays as it was, so one unknown key does not spoil the matching of those
                // after it.
                continue;
            }
            if (!of_kind(member.second, record.keys[at].kind)) {
                fault("writes `" + member.first + "` as " + json::write(member.second) +
                      ", not as " + record.keys[at].kind);
            }
            // A value of the wrong kind still counts as written, which avoids a second fault about
            // a missing key.
            here[at] = true;
            ++seen[at];
            next = at + 1;
        }
        for (std::size_t i = 0; i < record.keys.size(); ++i) {
            if (!here[i] && record.keys[i].write == WireWrite::always) {
                fault("a sample lacks `" + record.keys[i].key + "`, described as always written");
            }
        }
    }
    for (std::size_t i = 0; i < record.keys.size(); ++i) {
        // Holds for both marks: a key that no sample shows has had neither its place nor its kind
        // checked.
        if (seen[i] == 0) fault("no sample writes `" + record.keys[i].key + "`");
        // Out of four encodings, a key marked sometimes must be in one to three; in all four it
        // should be marked always.
        if (record.keys[i].write == WireWrite::sometimes &&
            seen[i] == static_cast<int>(encodings.size())) {
            fault("every sample writes `" + record.keys[i].key + "`, described as sometimes");
        }
    }
    return faults;
}

// These words go into the dump as they are, so changing one changes the output format. The return
// after the switch covers a value outside the enumerators.
std::string_view read_word(WireRead read) {
    switch (read) {
        case WireRead::required:
            return "required";
        case WireRead::defaulted:
            return "defaulted";
        case WireRead::no:
            return "no";
    }
    return "?";
}

std::string_view write_word(WireWrite write) {
    switch (write) {
        case WireWrite::always:
            return "always";
        case WireWrite::sometimes:
            return "sometimes";
        case WireWrite::never:
            return "never";
    }
    return "?";
}

// Every record named in `kind`, nested ones included, with the records
// that those name in their keys, into `out`.
void records_in(std::string_view kind, const std::vector<WireRecord>& records,
                std::vector<std::string>& out) {
    std::string_view inner;
    if (inner_of(kind, "optional", inner) || inner_of(kind, "list", inner) ||
        inner_of(kind, "map", inner)) {
        records_in(inner, records, out);
        return;
    }
    // Plain kinds such as `text` end here. For `record<ListPage<A>>` the inner text is
    // `ListPage<A>`, the name the page is stored under, and its `items` key then leads on to A.
    if (!inner_of(kind, "record", inner)) return;
    // Besides keeping names unique, this ends the recursion for records that refer back to
    // themselves, so the name must be stored before its keys are followed.
    if (std::find(out.begin(), out.end(), inner) != out.end()) return;
    out.emplace_back(inner);
    for (const WireRecord& record : records) {
        if (record.name != inner) continue;
        for (const WireKey& key : record.keys) records_in(key.kind, records, out);
    }
}

}  // namespace

Result<std::string> wire_records_json(const CommandTable& table) {
    WireSink sink;
    std::vector<std::string> command_lines;
    std::vector<std::string> argument_kinds;
    std::vector<std::string> reply_kinds;
    for (const CommandRow* row : table.rows()) {
        // The row is left out but the fault is kept, so the dump fails instead of lacking a
        // command.
        if (row->wire == nullptr) {
            sink.fail(std::string(row->name) + ": the row has no wire description");
            continue;
        }
        // Records pile up in the sink across rows, but arguments and reply belong to one command;
        // uncleared, a row would also list the arguments of the rows before it.
        sink.arguments.clear();
        sink.reply_kind.clear();
        row->wire(sink);
        json::Object args;
        reply_kinds.push_back(sink.reply_kind);
        for (const auto& [index, kind] : sink.arguments) {
            argument_kinds.push_back(kind);
            // `index` is the parameter's position in the command's body, counting parameters that
            // are not read from the call; `key_at` turns it into the argument's name.
            args.emplace_back(std::string(glue_detail::key_at(row->keys, index)),
                              json::Value(kind));
        }
        command_lines.push_back(json::write(json::Value(json::Object{
            {"name", json::Value(std::string(row->name))},
            {"args", json::Value(std::move(args))},
            {"reply", json::Value(sink.reply_kind)},
        })));
    }

    // A record whose reader reads a second description from the same
    // object: the network settings save takes the station values beside the
    // five settings (lan/network_settings.h, its Decoder).
    for (WireRecord& record : sink.records) {
        if (record.name != decode::Record<lan::NetworkSettingsSavePayload>::name) continue;
        // `read_keys` lists the keys without adding `StationValuesChange` as a record of its own.
        // They are marked never written, so they show as input only.
        for (WireKey& key : wire_detail::read_keys<lan::StationValuesChange>(sink)) {
            record.keys.push_back(std::move(key));
        }
    }

    const std::vector<WrittenRecord> described = written_records();
    for (const WireSink::Opaque& opaque : sink.opaque) {
        auto found = std::find_if(described.begin(), described.end(),
                                  [&](const WrittenRecord& r) { return r.type == opaque.type; });
        if (found == described.end()) {
            sink.fail(wire_type_name(opaque.type) +
                      ": written by its own to_json or read by its own decoder, and described "
                      "nowhere (give it a description in app/wire_records_dump.cpp)");
            continue;
        }
        std::vector<json::Value> encodings = found->samples();
        // The default record is one more sample and must also hold each key marked always. The
        // pointer is null for a type that has no `to_json`.
        if (opaque.encode_default != nullptr) encodings.push_back(opaque.encode_default());
        for (std::string& fault : check_written(*found, std::move(encodings))) {
            sink.fail(std::move(fault));
        }
        // Opaque types are listed once each, so false means that another type holds this name,
        // which `begin_record` has already noted as a fault.
        if (sink.begin_record(found->name, found->type)) {
            sink.add_record(WireRecord{found->name, found->keys});
        }
    }
    // A record that its owner's own to_json writes inside it: the offered
    // release inside the update check's result.
    for (const NestedRecord& nested : nested_records()) {
        // The owner is in the sink only if a command led to it; otherwise the nested record is
        // left out too.
        const bool owner_described =
            std::any_of(sink.records.begin(), sink.records.end(),
                        [&](const WireRecord& r) { return r.name == nested.owner; });
        if (!owner_described) continue;
        for (std::string& fault : check_written(nested.record, nested.record.samples())) {
            sink.fail(std::move(fault));
        }
        if (sink.begin_record(nested.record.name, nested.record.type)) {
            sink.add_record(WireRecord{nested.record.name, nested.record.keys});
        }
    }
    // Placed after all the checks, so one failed run lists the faults of each step together.
    if (!sink.failures.empty()) {
        std::string text = "the wire descriptions do not hold:";
        for (const std::string& fault : sink.failures) text += "\n  " + fault;
        return Failure{std::move(text)};
    }

    // Which records a command takes (the front end sends them) and which
    // it replies with (the front end receives them).
    std::vector<std::string> taken;
    std::vector<std::string> replied;
    // Needs the complete record list, since nested names are followed through the keys stored
    // there. A record can end up in both lists.
    for (const std::string& kind : argument_kinds) records_in(kind, sink.records, taken);
    for (const std::string& kind : reply_kinds) records_in(kind, sink.records, replied);
    const auto among = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    // Sorting by name frees the output from the order in which commands first met the records.
    // Commands keep the table's order.
    std::sort(sink.records.begin(), sink.records.end(),
              [](const WireRecord& a, const WireRecord& b) { return a.name < b.name; });
    // The outer layout is put together by hand to give each command and each key a line of its
    // own. A comma follows every entry but the last, as JSON requires.
    std::string out = "{\n\"commands\": [\n";
    for (std::size_t i = 0; i < command_lines.size(); ++i) {
        out += "  " + command_lines[i] + (i + 1 < command_lines.size() ? ",\n" : "\n");
    }
    out += "],\n\"records\": [\n";
    for (std::size_t r = 0; r < sink.records.size(); ++r) {
        const WireRecord& record = sink.records[r];
        out += "  {\"name\":" + json::write(json::Value(record.name)) +
               ",\"taken\":" + (among(taken, record.name) ? "true" : "false") +
               ",\"replied\":" + (among(replied, record.name) ? "true" : "false") + ",\"keys\":[\n";
        // Keys are not sorted: their order is part of the description.
        for (std::size_t k = 0; k < record.keys.size(); ++k) {
            const WireKey& key = record.keys[k];
            out += "    " + json::write(json::Value(json::Object{
                                {"key", json::Value(key.key)},
                                {"kind", json::Value(key.kind)},
                                {"read", json::Value(std::string(read_word(key.read)))},
                                {"write", json::Value(std::string(write_word(key.write)))},
                            }));
            out += k + 1 < record.keys.size() ? ",\n" : "\n";
        }
        out += r + 1 < sink.records.size() ? "  ]},\n" : "  ]}\n";
    }
    out += "]\n}\n";
    return out;
}

}  // namespace tolvane::app
