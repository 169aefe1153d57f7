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
};

// One-shot resolver shared by everything that may answer the call; only the
// first answer is sent, later ones are dropped.
class Resolver {
public:
    explicit Resolver(std::shared_ptr<ReplySink> sink) : sink_(std::move(sink)) {}
    void resolve(std::string json_text) {
        if (!answered_.exchange(true)) sink_->resolve(std::move(json_text));
    }
    void reject(std::string message) {
        if (!answered_.exchange(true)) sink_->reject(std::move(message));
    }
    bool answered() const { return answered_.load(); }

private:
    std::shared_ptr<ReplySink> sink_;
    std::atomic<bool> answered_{false};
};

struct CommandCall {
    std::string name;
    Payload payload = json::Value(json::Object{});
    // Label of the calling page's window; absent when the page is not in a window.
    std::optional<std::string> window_label;
    std::shared_ptr<Resolver> resolver;
};

}  // namespace tolvane::shell
