#pragma once

// Who is acting: the operator logged in on this station's own dashboard
// (the local operator) and, while the LAN server runs a command forwarded
// by another station, that station's operator (the remote actor, visible
// only to the thread that runs the command). `current_actor` is the text
// every audit entry records. Kept in memory only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvane::workspace {

// The actor for an audit entry: the calling thread's remote actor while it
// runs a forwarded command with one, else the local operator, else "".
// Never fails.
std::string current_actor();

// Records the trimmed name as the local operator; no name or a blank one
// clears it. Ignored while the calling thread runs a forwarded command (a
// login forwarded by a client station never changes this station's local
// operator).
void set_local_operator(std::optional<std::string_view> name);

// The audit label of a remote account: "compte #{id} (poste distant)".
std::string remote_account_label(std::int64_t account_id);

// True while the calling thread runs a forwarded command.
bool running_remote_command();

// Sets or clears the calling thread's remote actor (the trimmed label; a
// blank one counts as none).
void set_remote_actor(std::optional<std::string_view> label);

// Marks the calling thread as running a forwarded command with the given
// actor label for the scope's lifetime; the thread's previous state comes
// back when the scope ends, however it ends.
class RemoteCommandScope {
  public:
    explicit RemoteCommandScope(std::optional<std::string_view> label);
    ~RemoteCommandScope();
    RemoteCommandScope(const RemoteCommandScope&) = delete;
    RemoteCommandScope& operator=(const RemoteCommandScope&) = delete;

  private:
    std::optional<std::string> previous_actor_;
    bool previous_running_;
};

// Runs one forwarded command (`run` does the dispatch) with `label` as the
// thread's actor, and returns its result unchanged.
template <class F>
decltype(auto) run_remote_command(std::optional<std::string_view> label, F&& run) {
    RemoteCommandScope scope(label);
    return std::forward<F>(run)();
}

}  // namespace tolvane::workspace
