#pragma once

// The desktop side of the page bridge: reading a posted {cmd, json|bytes}
// message and answering it with the reply envelope
// {"ok":true,"value":...} / {"ok":false,"error":"..."}. Internal to the GTK
// shell.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "common/result.h"
#include "shell/command_call.h"

namespace tolvane::shell {

struct BridgeMessage {
    std::string cmd;
    Payload payload;
};

// The message's fields as the page posted them, before decoding.
struct RawBridgeMessage {
    std::optional<std::string> cmd;
    std::optional<std::string> json;
    std::optional<std::string> bytes;  // Base64
};

// Decodes the fields: "bytes" (Base64) wins over "json"; neither means the
// empty argument object.
Result<BridgeMessage> decode_bridge_message(const RawBridgeMessage& raw);

// Reads the fields from the posted JavaScript value, then decodes them.
Result<BridgeMessage> read_bridge_message(JSCValue* message);

// The reply envelopes.
std::string reply_envelope_ok(const std::string& json_text);
std::string reply_envelope_error(const std::string& message);

// Answers one script message. May be used from any thread: the answer is
// handed to the UI thread.
class ScriptReplySink final : public ReplySink {
public:
    ScriptReplySink(WebKitScriptMessageReply* reply, JSCContext* context);
    ~ScriptReplySink() override;
    ScriptReplySink(const ScriptReplySink&) = delete;
    ScriptReplySink& operator=(const ScriptReplySink&) = delete;

    void resolve(std::string json_text) override;
    void reject(std::string message) override;

private:
    void send(std::string envelope);

    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

}  // namespace tolvane::shell
