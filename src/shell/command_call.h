#pragma once

// One call that a page makes to the back end, as every shell delivers it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/json.h"

namespace tolvane::shell {

using Bytes = std::vector<std::uint8_t>;

// The argument payload: one JSON value (normally an object) or a raw byte body.
using Payload = std::variant<json::Value, Bytes>;

// Sends the one reply of a call. Implemented by each transport (the desktop
// web view's script-message reply, the loopback host's HTTP response).
class ReplySink {
  public:
    virtual ~ReplySink() = default;
    // Success: a JSON text ("null" for a unit result).
    virtual void resolve(std::string json_text) = 0;
    // Failure: the message text, which the page receives as a plain string.
    virtual void reject(std::string message) = 0;
    // Success given as a value. Transports that send text take its compact
    // JSON text; a sink that wants the value itself keeps it as it is.
    virtual void resolve_value(json::Value value) { resolve(json::write(value)); }
};

// One-shot resolver shared by everything that may answer the call; only the
// first answer is sent, later ones are dropped.
class Resolver {
  public:
    explicit Resolver(std::shared_ptr<ReplySink> sink) : sink_(std::move(sink)) {}
    void resolve(std::string json_text) {
        if (!answered_.exchange(true)) sink_->resolve(std::move(json_text));
    }
    void resolve_value(json::Value value) {
        if (!answered_.exchange(true)) sink_->resolve_value(std::move(value));
    }
    void reject(std::string message) {
        if (!answered_.exchange(true)) sink_->reject(std::move(message));
    }
    bool answered() const { return answered_.load(); }

  private:
    std::shared_ptr<ReplySink> sink_;
    std::atomic<bool> answered_{false};
};

// How a failure to read an argument is worded: in the shell's words for
// the pages of this station ("invalid args `{key}` for command ..."), or in
// the words of the LAN server's replies to a client station ("Argument
// manquant: {key}", "Argument {key} invalide: {err}").
enum class ArgumentWording : std::uint8_t { shell, remote };

struct CommandCall {
    std::string name;
    Payload payload = json::Value(json::Object{});
    // Label of the calling page's window; absent when the page is not in a window.
    std::optional<std::string> window_label;
    std::shared_ptr<Resolver> resolver;
    ArgumentWording wording = ArgumentWording::shell;
};

}  // namespace tolvane::shell
