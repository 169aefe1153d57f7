#pragma once

// Which commands a client station may have the server station run, and how
// the server treats them. Three fixed lists of command names:
// - forwardable: the commands a client station may send at all;
// - remote-delete: the deletions and cancellations that the server refuses
//   with its own message (none of them is forwardable);
// - state-changing: the forwardable writes, run only for a valid operator
//   session and kept against a repeated request.
// A name matches a list only when it equals a listed name as a whole, byte
// for byte: letter case counts and nothing is trimmed. The functions are
// pure, allocate nothing and may be called from any thread.

#include <span>
#include <string_view>

namespace tolvane::lan {

// True when a client station may forward the name: never for a name of the
// remote-delete list, else whether it is forwardable.
bool lan_command_is_allowed(std::string_view name);

// True for the deletions and cancellations refused over the network.
bool lan_command_is_remote_delete(std::string_view name);

// True for the writes that need an operator session over the network.
bool lan_command_is_state_changing(std::string_view name);

// The lists themselves: the forwardable names (the state-changing ones
// first, then the reads), the remote-delete names and the state-changing
// names, in a fixed order.
std::span<const std::string_view> lan_forwardable_commands();
std::span<const std::string_view> lan_remote_delete_commands();
std::span<const std::string_view> lan_state_changing_commands();

}  // namespace tolvane::lan
