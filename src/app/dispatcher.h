#pragma once

// The command dispatcher: one table of every command the pages may call,
// joined from the slices each business area exports, and the single handler
// the shell hands every admitted call to.

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "app/glue.h"
#include "common/result.h"
#include "shell/app_handle.h"
#include "shell/command_call.h"

namespace tolvane::app {

class CommandTable {
public:
    static constexpr std::size_t kMinNameLength = 8;
    static constexpr std::size_t kMaxNameLength = 37;

    // Joins the slices; refuses a repeated name, a name outside the length
    // bounds and a row whose key count differs from its body's arity.
    static Result<CommandTable> build(const std::vector<std::span<const CommandRow>>& slices);

    // Exact, case-sensitive match of the whole name. Compares the length
    // first, then the bytes against the few names of that length; allocates
    // nothing.
    const CommandRow* find(std::string_view name) const;

    std::vector<std::string_view> names() const;

private:
    std::array<std::vector<const CommandRow*>, kMaxNameLength + 1> by_length_;
};

// Runs the call's command and returns true, or returns false without
// touching the call when the name is not in the table.
bool invoke_dispatch(const CommandTable& table, shell::AppHandle& app, shell::CommandCall& call);

// The program's table, built once.
const CommandTable& command_table();

}  // namespace tolvane::app
