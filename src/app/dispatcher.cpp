/*
 * Builds the command table and routes calls through it. Building checks each row before storing it
 * and stops at the first broken rule, so a finished table holds only rows that passed. Each row is
 * stored twice: in a bucket by name length for lookup, and in one list that keeps the registration
 * order. Dispatch finds the row and hands the call to its run routine.
 */
#include "app/dispatcher.h"

#include <string>

namespace tolvane::app {

Result<CommandTable> CommandTable::build(const std::vector<std::span<const CommandRow>>& slices) {
    CommandTable table;
    for (const auto& slice : slices) {
        for (const CommandRow& row : slice) {
            // The length is checked before anything else because it later indexes by_length_,
            // whose last index is kMaxNameLength. "exit_app" has 8 characters and just meets the
            // minimum.
            const std::size_t length = row.name.size();
            if (length < kMinNameLength || length > kMaxNameLength) {
                return Failure{"command name out of bounds: " + std::string(row.name)};
            }
            // The search covers the rows added so far, from earlier slices as well as this one.
            if (table.find(row.name) != nullptr) {
                return Failure{"command registered twice: " + std::string(row.name)};
            }
            if (glue_detail::count_keys(row.keys) != row.arity) {
                return Failure{"command " + std::string(row.name) +
                               " names a different number of keys than its body takes"};
            }
            if (row.traits.route == Route::local && row.traits.lan != LanClass::none) {
                return Failure{"command " + std::string(row.name) +
                               " runs on this station only but names a class for the LAN server"};
            }
            // Rows with an admin right or none pass this rule; it only stops a section right of
            // view on a command that writes or deletes.
            const bool changes_state = row.traits.lan == LanClass::state_changing ||
                                       row.traits.lan == LanClass::remote_delete;
            if (changes_state && row.right.kind == Right::Kind::section &&
                row.right.access == Access::view) {
                return Failure{"command " + std::string(row.name) +
                               " changes state but requires only the right to view its section"};
            }
            // This applies to every kind of right; the admin and none constants carry home, index
            // 0, and pass. It keeps the index that right_word uses within its word array.
            if (static_cast<std::size_t>(row.right.section) >= kSectionCount) {
                return Failure{"command " + std::string(row.name) + " names no known section"};
            }
            table.by_length_[length].push_back(&row);
            table.rows_.push_back(&row);
        }
    }
    return table;
}

const CommandRow* CommandTable::find(std::string_view name) const {
    const std::size_t length = name.size();
    if (length < kMinNameLength || length > kMaxNameLength) return nullptr;
    for (const CommandRow* row : by_length_[length]) {
        if (row->name == name) return row;
    }
    return nullptr;
}

// Names come out grouped by length, shortest first, and in registration order within a length,
// unlike rows().
std::vector<std::string_view> CommandTable::names() const {
    std::vector<std::string_view> out;
    for (const auto& bucket : by_length_) {
        for (const CommandRow* row : bucket) out.push_back(row->name);
    }
    return out;
}

// True means only that a row was found and run; a failure of the command itself goes to the page
// through the resolver.
bool invoke_dispatch(const CommandTable& table, shell::AppHandle& app, shell::CommandCall& call) {
    const CommandRow* row = table.find(call.name);
    if (row == nullptr) return false;
    row->run(*row, app, call);
    return true;
}

}  // namespace tolvane::app
