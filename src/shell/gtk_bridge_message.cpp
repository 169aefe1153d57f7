/*
 * Turns a message posted by a page into a command name with a payload, and carries the answer back
 * to that page. Reading has two stages: the string properties are lifted out of the JavaScript
 * value, then decoded without touching JavaScriptCore, and a failure at either stage comes back as
 * a Failure with its text. Answers are wrapped in a JSON envelope and delivered on the UI thread,
 * at once when already there, otherwise by a posted job that holds its own references.
 */
#include "shell/gtk_bridge_message.h"

#include <utility>

#include "common/json.h"
#include "shell/gtk_ui.h"

namespace tolvane::shell {

namespace {

// A property that is missing or holds something other than a string reads as absent. The value and
// its text both belong to this function and are released here.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    std::optional<std::string> text;
    if (value && jsc_value_is_string(value)) {
        gchar* chars = jsc_value_to_string(value);
        text = std::string(chars ? chars : "");
        g_free(chars);
    }
    if (value) g_object_unref(value);
    return text;
}

// GLib's decoder skips what is not Base64; a body with stray characters
// is refused instead of being read as other bytes.
bool is_base64_text(const std::string& text) {
    // "TWE=" passes with four characters and one padding sign; "TWE" fails on its length, and
    // "TW=E" because a letter follows the padding.
    std::size_t padding = 0;
    for (char c : text) {
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            ++padding;
        } else if (!alphabet || padding > 0) {
            return false;
        }
    }
    return padding <= 2 && text.size() % 4 == 0;
}

}  // namespace

Result<BridgeMessage> decode_bridge_message(const RawBridgeMessage& raw) {
    if (!raw.cmd || raw.cmd->empty()) return Failure{"invalid bridge message: missing `cmd`"};
    BridgeMessage message{*raw.cmd, json::Value(json::Object{})};
    if (raw.bytes) {
        // Bad Base64 fails the message even when `json` is present too.
        if (!is_base64_text(*raw.bytes)) {
            return Failure{"invalid bridge message: `bytes` is not Base64"};
        }
        gsize length = 0;
        guchar* data = g_base64_decode(raw.bytes->c_str(), &length);
        Bytes bytes(data, data + length);
        g_free(data);
        message.payload = std::move(bytes);
    } else if (raw.json) {
        Result<json::Value> value = json::parse(*raw.json);
        if (!value) return Failure{"invalid bridge message: " + value.error().message};
        message.payload = std::move(value).value();
    }
    return message;
}

Result<BridgeMessage> read_bridge_message(JSCValue* message) {
    if (!message || !jsc_value_is_object(message)) {
        return Failure{"invalid bridge message: not an object"};
    }
    RawBridgeMessage raw;
    raw.cmd = string_property(message, "cmd");
    raw.json = string_property(message, "json");
    raw.bytes = string_property(message, "bytes");
    return decode_bridge_message(raw);
}

std::string reply_envelope_ok(const std::string& json_text) {
    // The text goes in unquoted, so it must already be JSON: [1,2] gives
    // {"ok":true,"value":[1,2]}.
    return "{\"ok\":true,\"value\":" + json_text + "}";
}

std::string reply_envelope_error(const std::string& message) {
    return "{\"ok\":false,\"error\":" + json::write(json::Value(message)) + "}";
}

ScriptReplySink::ScriptReplySink(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

ScriptReplySink::~ScriptReplySink() {
    // The pointers are captured by value because a posted release runs after the sink itself is
    // gone.
    auto release = [reply = reply_, context = context_] {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    };
    if (gtk_ui::on_ui_thread()) {
        release();
    } else {
        (void)gtk_ui::post(release);  // once the loop has ended the process is going away
    }
}

void ScriptReplySink::resolve(std::string json_text) { send(reply_envelope_ok(json_text)); }

void ScriptReplySink::reject(std::string message) { send(reply_envelope_error(message)); }

void ScriptReplySink::send(std::string envelope) {
    // The extra references let a queued answer outlive the sink; the job drops them once it has
    // replied.
    WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(reply_);
    JSCContext* context = JSC_CONTEXT(g_object_ref(context_));
    auto answer = [reply, context, envelope = std::move(envelope)] {
        JSCValue* value = jsc_value_new_string(context, envelope.c_str());
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    };
    if (gtk_ui::on_ui_thread()) {
        answer();
    } else {
        (void)gtk_ui::post(std::move(answer));
    }
}

}  // namespace tolvane::shell
