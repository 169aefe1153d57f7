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
    // bounds, a row whose key count differs from its body's arity and a
    // station-bound row that names a class for the LAN server.
    static Result<CommandTable> build(const std::vector<std::span<const CommandRow>>& slices);

    // Exact, case-sensitive match of the whole name. Compares the length
    // first, then the bytes against the few names of that length; allocates
    // nothing.
    const CommandRow* find(std::string_view name) const;

    std::vector<std::string_view> names() const;

    // Every row, in the order of the slices and of the rows in each.
    const std::vector<const CommandRow*>& rows() const { return rows_; }

  private:
    std::array<std::vector<const CommandRow*>, kMaxNameLength + 1> by_length_;
    std::vector<const CommandRow*> rows_;
};

// Runs the call's command and returns true, or returns false without
// touching the call when the name is not in the table.
bool invoke_dispatch(const CommandTable& table, shell::AppHandle& app, shell::CommandCall& call);

// The program's table, built once.
const CommandTable& command_table();

}  // namespace tolvane::app
