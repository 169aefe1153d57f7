/*
 * Turns one exchange with the update service into an UpdateCheckResult. run_update_check looks in
 * the cache unless forced, then ask_service resolves the settings, sends the request, and passes
 * the body to read_check_reply and the outcome to classify_check_reply. The reader is strict about
 * types and repeated keys, while the classifier decides what a well-formed reply means. Errors on
 * the way become results through failure_result, so run_update_check has a result to store whether
 * the exchange worked or not.
 */
#include "updater/update_check.h"

#include <set>
#include <utility>

#include <fmt/format.h>

#include "common/text.h"
#include "db/amounts.h"

namespace tolvane::updater {

namespace {

Failure wrong_type(std::string_view key, const json::Value& value, std::string_view expected) {
    return Failure{fmt::format("invalid type: {}, expected {} for `{}`", json::describe(value),
                               expected, key)};
}

// The members of an object, refused when one name comes twice.
Status<> refuse_repeated(const json::Object& object) {
    std::set<std::string_view> seen;
    for (const auto& [name, value] : object) {
        // Without this refusal, find_last would quietly settle on the last of two equal names. The
        // set holds views into the object's own names, so nothing is copied.
        if (!seen.insert(name).second) return Failure{fmt::format("duplicate field `{}`", name)};
    }
    return ok_status();
}

// An absent key and a key of the wrong type give different messages; a null is present, so it gets
// the type message.
Result<std::string> required_text(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find_last(key);
    if (value == nullptr) return Failure{fmt::format("missing field `{}`", key)};
    if (!value->is_string()) return wrong_type(key, *value, "a string");
    return value->as_string();
}

Result<AppUpdateInfo> read_update_info(const json::Value& value) {
    if (!value.is_object()) return wrong_type("update", value, "struct AppUpdateInfo");
    if (auto repeated = refuse_repeated(value.as_object()); !repeated) return repeated.error();
    AppUpdateInfo info;
    auto version = required_text(value, "version");
    if (!version) return version.error();
    auto url = required_text(value, "downloadUrl");
    if (!url) return url.error();
    auto checksum = required_text(value, "checksumSha256");
    if (!checksum) return checksum.error();
    const json::Value* size = value.find_last("fileSize");
    if (size == nullptr) return Failure{"missing field `fileSize`"};
    // The number may be held as signed or unsigned, so both forms are tried. A value of -1 is an
    // integer but fails the sign test and ends as a type error; the cast therefore never wraps.
    if (size->is_int() && size->as_int() >= 0) {
        info.file_size = static_cast<std::uint64_t>(size->as_int());
    } else if (size->is_uint()) {
        info.file_size = size->as_uint();
    } else {
        return wrong_type("fileSize", *size, "u64");
    }
    auto notes = required_text(value, "releaseNotes");
    if (!notes) return notes.error();
    const json::Value* mandatory = value.find_last("mandatory");
    if (mandatory == nullptr) return Failure{"missing field `mandatory`"};
    if (!mandatory->is_bool()) return wrong_type("mandatory", *mandatory, "a boolean");
    info.version = std::move(version).value();
    info.download_url = std::move(url).value();
    info.checksum_sha256 = std::move(checksum).value();
    info.release_notes = std::move(notes).value();
    info.mandatory = mandatory->as_bool();
    return info;
}

UpdateCheckResult failure_result(std::string code, std::string message) {
    UpdateCheckResult result;
    result.ok = false;
    result.code = std::move(code);
    result.message = std::move(message);
    result.current_version = std::string(app_version());
    result.available = false;
    return result;
}

UpdateCheckResult ask_service(const CheckContext& context) {
    auto service = resolve_update_service(context.settings());
    if (!service) return failure_result("NETWORK_ERROR", "HTTP client: " + service.error().message);
    auto url = parse_url(update_check_url(service->base_url));
    if (!url) return failure_result("NETWORK_ERROR", "HTTP client: " + url.error().message);
    const Headers headers{{"Authorization", "Bearer " + service->token},
                          {"Accept", "application/json"},
                          {"X-App-Version", std::string(app_version())}};
    auto reply = http_get(*url, headers, context.limits);
    if (!reply) {
        switch (reply.error().kind) {
            case HttpFailureKind::client:
                return failure_result("NETWORK_ERROR", "HTTP client: " + reply.error().message);
            case HttpFailureKind::no_response:
                return failure_result("NETWORK_REQUIRED", std::string(kNetworkRequiredMessage));
            case HttpFailureKind::body:
                return failure_result("NETWORK_ERROR",
                                      "Réponse API illisible: " + reply.error().message);
        }
    }
    // The body is read before the HTTP status is considered, so an error status with a readable
    // body can still deliver the service's own code and message.
    auto read = read_check_reply(reply->body);
    if (!read) return failure_result("API_ERROR", "Réponse API invalide: " + read.error().message);
    return classify_check_reply(*read, reply->status);
}

}  // namespace

Result<CheckApiResponse> read_check_reply(std::string_view body) {
    auto parsed = json::parse(body);
    if (!parsed) return parsed.error();
    const json::Value& value = *parsed;
    if (!value.is_object()) return wrong_type("reply", value, "struct CheckApiResponse");
    if (auto repeated = refuse_repeated(value.as_object()); !repeated) return repeated.error();
    CheckApiResponse reply;
    // An absent key leaves its default: false for "ok", empty for "code". Only "message" and
    // "update" also accept null, which counts as absent.
    if (const json::Value* ok = value.find_last("ok")) {
        if (!ok->is_bool()) return wrong_type("ok", *ok, "a boolean");
        reply.ok = ok->as_bool();
    }
    if (const json::Value* code = value.find_last("code")) {
        if (!code->is_string()) return wrong_type("code", *code, "a string");
        reply.code = code->as_string();
    }
    if (const json::Value* message = value.find_last("message")) {
        if (message->is_string()) {
            reply.message = message->as_string();
        } else if (!message->is_null()) {
            return wrong_type("message", *message, "a string");
        }
    }
    if (const json::Value* update = value.find_last("update"); update && !update->is_null()) {
        auto info = read_update_info(*update);
        if (!info) return info.error();
        reply.update = std::move(info).value();
    }
    return reply;
}

UpdateCheckResult classify_check_reply(const CheckApiResponse& reply, int http_status) {
    UpdateCheckResult result;
    result.current_version = std::string(app_version());
    if (!trim_white_space(reply.code).empty()) {
        // Both conditions are needed to keep the rule that a release is held exactly when
        // `available` is true. A release sent with another code is dropped, and the code alone,
        // with no release, leaves `available` false.
        result.available = reply.code == "UPDATE_AVAILABLE" && reply.update.has_value();
        // Only an absent message gets the default text here; an empty one sent by the service is
        // kept. The branch for a blank code below replaces blank messages as well.
        result.message = reply.message ? *reply.message
                                       : std::string(result.available ? kUpdateAvailableMessage
                                                                      : kUpToDateMessage);
        result.ok = reply.ok;
        result.code = reply.code;
        if (result.available) result.update = reply.update;
        return result;
    }
    // No usable code, so the HTTP status decides. A body of {} with status 429 gives RATE_LIMITED
    // and a message ending in "(HTTP 429)."; the same body with status 200 gives API_ERROR, since
    // a reply without a code is never a success.
    result.code = http_status == 429 ? "RATE_LIMITED" : "API_ERROR";
    if (reply.message && !trim_white_space(*reply.message).empty()) {
        result.message = *reply.message;
    } else {
        result.message =
            fmt::format("Serveur de mise à jour indisponible (HTTP {}).", http_status);
    }
    result.ok = false;
    result.available = false;
    return result;
}

std::string update_check_url(std::string_view base_url) {
    // The base is joined as it stands, so it must come without a trailing slash or the path would
    // start with two. The version is encoded because it may hold characters with a meaning in a
    // query; the other two values are constants.
    return std::string(base_url) + "/app/update?currentVersion=" +
           db::percent_encode_query(app_version()) + "&platform=" + std::string(kUpdatePlatform) +
           "&channel=" + std::string(kUpdateChannel);
}

CheckContext CheckContext::program() {
    CheckContext context;
    context.cache = &update_check_cache_slot();
    context.now = [] { return std::chrono::steady_clock::now(); };
    // Called when the service is asked, not when the context is built, so a check answered from
    // the cache does not read the settings.
    context.settings = [] { return update_service_settings(); };
    return context;
}

// The context must have its cache and both functions set; they are used without a test. No lock is
// held between lookup and store, so two checks at once may both ask the service, and the later
// store wins.
UpdateCheckResult run_update_check(bool force, const CheckContext& context) {
    if (!force) {
        if (auto cached = context.cache->lookup(context.now())) return std::move(cached).value();
    }
    UpdateCheckResult result = ask_service(context);
    // The clock is read again after the exchange, so the lifetime runs from the answer and not
    // from the request. A forced check stores too and so renews what later lookups find.
    context.cache->store(result, context.now());
    return result;
}

UpdateCheckResult app_update_check(bool force) {
    return run_update_check(force, CheckContext::program());
}

json::Value to_json(const UpdateCheckResult& result) {
    json::Object out;
    out.emplace_back("ok", json::Value(result.ok));
    out.emplace_back("code", json::Value(result.code));
    out.emplace_back("message", json::Value(result.message));
    out.emplace_back("currentVersion", json::Value(result.current_version));
    out.emplace_back("available", json::Value(result.available));
    // The key is omitted rather than written as null. The names inside are the same ones that
    // read_update_info takes from the service.
    if (result.update) {
        const AppUpdateInfo& info = *result.update;
        json::Object update;
        update.emplace_back("version", json::Value(info.version));
        update.emplace_back("downloadUrl", json::Value(info.download_url));
        update.emplace_back("checksumSha256", json::Value(info.checksum_sha256));
        update.emplace_back("fileSize", json::Value(static_cast<unsigned long long>(info.file_size)));
        update.emplace_back("releaseNotes", json::Value(info.release_notes));
        update.emplace_back("mandatory", json::Value(info.mandatory));
        out.emplace_back("update", json::Value(std::move(update)));
    }
    return json::Value(std::move(out));
}

}  // namespace tolvane::updater
