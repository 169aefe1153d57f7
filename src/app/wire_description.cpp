/*
 * Gathers what a walk over command types finds, and shortens C++ type names for records without a
 * wire description. Faults are kept as text, so one walk can report several.
 */
#include "app/wire_description.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace tolvane::app {

bool WireSink::begin_record(std::string_view name, std::type_index type) {
    auto known = types_by_name_.find(name);
    if (known == types_by_name_.end()) {
        types_by_name_.emplace(std::string(name), type);
        return true;
    }
    if (known->second != type) fail(std::string(name) + ": two records of this name");
    return false;
}

void WireSink::add_record(WireRecord record) { records.push_back(std::move(record)); }

std::string WireSink::opaque_record(std::type_index type, EncodeDefault encode_default) {
    bool known = false;
    // A type met again keeps its first entry, so the dump checks it once.
    for (const Opaque& o : opaque) known = known || o.type == type;
    if (!known) opaque.push_back(Opaque{type, encode_default});
    return "record<" + wire_type_name(type) + ">";
}

void WireSink::argument(std::size_t index, std::string kind) {
    arguments.emplace_back(index, std::move(kind));
}

void WireSink::reply(std::string kind) { reply_kind = std::move(kind); }

void WireSink::fail(std::string message) { failures.push_back(std::move(message)); }

std::string wire_type_name(std::type_index type) {
    int status = 0;
    // `__cxa_demangle` allocates with malloc, hence `free` as the deleter. When it fails, the raw
    // name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : type.name();
    // The last name of the qualified one, outside any template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // Colons inside template arguments are skipped: for `x::Page<a::B>`, `start` stops at 3
        // and the result is `Page<a::B>`.
        if (depth == 0 && name[i] == ':') start = i + 1;
    }
    return name.substr(start);
}

}  // namespace tolvane::app
