/*
 * Finds the update service, decides which addresses may receive its token, and performs the HTTP
 * exchange. update_service_settings_from merges environment and file, and resolve_update_service
 * turns the result into a validated service whose base address went through parse_url. A download
 * address takes the same parser, and check_download_url then compares the two origins. http_get
 * checks neither origin nor token, so its callers must do that first.
 */
#include "updater/update_service.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <httplib.h>

#include "common/json.h"
#include "common/log.h"
#include "common/text.h"
#include "platform/file_moves.h"
#include "platform/paths.h"

#ifndef TOLVANE_APP_VERSION
#error "TOLVANE_APP_VERSION names the application version"
#endif

namespace tolvane::updater {

namespace fs = std::filesystem;

namespace {

const log::Logger& service_log() {
    static const log::Logger logger = log::get("app_lib::updater");
    return logger;
}

// Independent of the locale, so schemes, hosts and tokens compare the same on each station.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
    return out;
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value is trimmed, and one made of white space counts as unset, so it does not hide the value
// in the settings file.
std::optional<std::string> environment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    std::string text(trim_white_space(value));
    if (text.empty()) return std::nullopt;
    return text;
}

std::string without_trailing_slashes(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

// The macro comes from the build, and the #error above stops a build without it. The view refers
// to a literal, so it stays valid.
std::string_view app_version() { return TOLVANE_APP_VERSION; }

std::string ParsedUrl::scheme_host_port() const {
    const bool v6 = origin.host.find(':') != std::string::npos;
    return origin.scheme + "://" + (v6 ? "[" + origin.host + "]" : origin.host) + ":" +
           std::to_string(origin.port);
}

Result<ParsedUrl> parse_url(std::string_view url) {
    for (const char c : url) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass for a control
        // character. Refusing real control characters keeps line breaks out of the request line.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return Failure{"caractère interdit dans l'adresse"};
    }
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return Failure{"adresse sans schéma"};
    ParsedUrl parsed;
    parsed.origin.scheme = lower(url.substr(0, scheme_end));
    if (parsed.origin.scheme != "http" && parsed.origin.scheme != "https")
        return Failure{"schéma non pris en charge: " + parsed.origin.scheme};
    std::string_view rest = url.substr(scheme_end + 3);
    if (rest.find('#') != std::string_view::npos) return Failure{"fragment dans l'adresse"};
    // The authority ends at the first "/" or "?", so a ":" or "@" further on belongs to the target
    // and is not mistaken for a port or for user information.
    const std::size_t authority_end = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authority_end);
    std::string target =
        authority_end == std::string_view::npos ? "/" : std::string(rest.substr(authority_end));
    // A request target must begin with a slash. The text is not empty here, so front() is valid.
    if (target.front() == '?') target.insert(target.begin(), '/');
    if (authority.find('@') != std::string_view::npos)
        return Failure{"identifiants dans l'adresse"};
    std::string_view host;
    std::string_view port_text;
    if (!authority.empty() && authority.front() == '[') {
        // The brackets are needed to tell the colons of the address from the one before the port.
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return Failure{"adresse IPv6 mal fermée"};
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Failure{"port mal formé"};
            port_text = after.substr(1);
        }
        in6_addr probe{};
        if (::inet_pton(AF_INET6, std::string(host).c_str(), &probe) != 1)
            return Failure{"adresse IPv6 invalide"};
    } else {
        // An IPv6 address without brackets does not get through: "fe80::1" leaves ":1" as its
        // port, which is refused, and "::1" leaves an empty host.
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port_text = authority.substr(colon + 1);
        for (const char c : host) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
            if (!allowed) return Failure{"nom d'hôte invalide"};
        }
    }
    if (host.empty()) return Failure{"adresse sans hôte"};
    parsed.origin.host = lower(host);
    if (port_text.empty()) {
        parsed.origin.port = parsed.origin.scheme == "https" ? 443 : 80;
    } else {
        unsigned long port = 0;
        // Five digits reach 99999 at most, so the sum below cannot overflow. The range is checked
        // afterwards: 65535 passes, 65536 does not.
        if (port_text.size() > 5) return Failure{"port invalide"};
        for (const char c : port_text) {
            if (c < '0' || c > '9') return Failure{"port invalide"};
            port = port * 10 + static_cast<unsigned long>(c - '0');
        }
        if (port == 0 || port > std::numeric_limits<std::uint16_t>::max())
            return Failure{"port invalide"};
        parsed.origin.port = static_cast<std::uint16_t>(port);
    }
    parsed.target = std::move(target);
    return parsed;
}

// Compares text, so the host must be in lower case, as parse_url leaves it. No name is looked up.
bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, std::string(host).c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

UpdateServiceSettings update_service_settings_from(const fs::path& config_dir) {
    UpdateServiceSettings settings;
    const auto base = environment(kBaseUrlVariable);
    const auto token = environment(kTokenVariable);
    // One missing value is enough to read the file, so the address may come from the environment
    // and the token from the file.
    if (!base || !token) {
        const fs::path file = config_dir / kServiceSettingsFile;
        std::error_code ec;
        if (fs::exists(file, ec)) {
            auto bytes = platform::read_file_bytes(file);
            // A failed read and a failed parse end in the same Result, so one warning covers both.
            auto value = bytes ? json::parse(*bytes) : Result<json::Value>(bytes.error());
            if (!value || !value->is_object()) {
                service_log().warn("{} illisible: {}", file.string(),
                                   value ? "pas un objet JSON" : value.error().message);
            } else {
                // When a key is repeated, its last occurrence counts. A value that is not a string
                // leaves the setting empty.
                const json::Value* stored_base = value->find_last("baseUrl");
                const json::Value* stored_token = value->find_last("token");
                if (stored_base && stored_base->is_string())
                    settings.base_url = std::string(trim_white_space(stored_base->as_string()));
                if (stored_token && stored_token->is_string())
                    settings.token = std::string(trim_white_space(stored_token->as_string()));
            }
        }
    }
    // Applied after the file, so the environment wins for each value separately.
    if (base) settings.base_url = *base;
    if (token) settings.token = *token;
    settings.base_url = without_trailing_slashes(std::move(settings.base_url));
    return settings;
}

UpdateServiceSettings update_service_settings() {
    auto config_dir = platform::app_config_dir();
    if (!config_dir) return update_service_settings_from(fs::path());
    return update_service_settings_from(*config_dir);
}

Result<UpdateService> resolve_update_service(const UpdateServiceSettings& settings) {
    if (settings.base_url.empty())
        return Failure{"adresse du service de mise à jour non configurée"};
    auto base = parse_url(settings.base_url);
    if (!base) return Failure{"adresse du service de mise à jour invalide: " + base.error().message};
    // Plain http would carry the token readable over the network, so it is limited to this
    // machine.
    if (base->origin.scheme == "http" && !is_loopback_host(base->origin.host))
        return Failure{"le service de mise à jour doit être en https"};
    if (base->target.find('?') != std::string::npos)
        return Failure{"adresse du service de mise à jour invalide: requête dans l'adresse"};
    // The exact form also keeps line breaks and spaces out of the Authorization header that is
    // built from the token.
    if (settings.token.size() != 64 || !std::all_of(settings.token.begin(), settings.token.end(),
                                                    is_hex_digit)) {
        return Failure{"jeton du service de mise à jour absent ou invalide"};
    }
    UpdateService service;
    service.base = std::move(base).value();
    service.base_url = settings.base_url;
    service.token = lower(settings.token);
    return service;
}

Status<> check_download_url(const UpdateService& service, const ParsedUrl& download) {
    // The origin comparison below would refuse this too, as the scheme is part of it; the separate
    // test gives the clearer reason.
    if (service.base.origin.scheme == "https" && download.origin.scheme != "https")
        return Failure{"adresse de téléchargement refusée (http au lieu de https)"};
    if (download.origin != service.base.origin)
        return Failure{"adresse de téléchargement refusée (hors du service de mise à jour)"};
    return ok_status();
}

Result<HttpReply, HttpFailure> http_get(const ParsedUrl& url, const Headers& headers,
                                        const HttpLimits& limits) {
    using Clock = std::chrono::steady_clock;
    // The library's timeouts apply to single operations, so a slow but steady reply could outlast
    // them. The callbacks therefore test this deadline too; a steady clock ignores changes of the
    // system time.
    const auto deadline = Clock::now() + limits.whole;
    httplib::Client client(url.scheme_host_port());
    if (!client.is_valid()) {
        return HttpFailure{HttpFailureKind::client,
                           "client invalide pour " + url.scheme_host_port()};
    }
    const auto connect = limits.connect.value_or(limits.whole);
    client.set_connection_timeout(std::chrono::duration_cast<std::chrono::microseconds>(connect));
    client.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(limits.whole));
    client.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(limits.whole));
    // A redirect comes back as an ordinary reply with its 3xx status.
    client.set_follow_location(false);
    client.set_keep_alive(false);
    if (url.origin.scheme == "https") client.enable_server_certificate_verification(true);

    httplib::Headers request_headers;
    for (const auto& [name, value] : headers) request_headers.emplace(name, value);

    // Set by the callbacks while Get runs. A callback that returns false shows up in the library
    // as a mere cancellation, so these flags keep the real reason.
    bool responded = false;
    bool too_long = false;
    bool late = false;
    int status = 0;
    std::string body;
    auto result = client.Get(
        url.target, request_headers,
        [&](const httplib::Response& response) {
            // Set before the deadline test, so a status line that arrives too late counts as a
            // body failure, not as no response.
            responded = true;
            status = response.status;
            if (Clock::now() > deadline) {
                late = true;
                return false;
            }
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (Clock::now() > deadline) {
                late = true;
                return false;
            }
            // Tested before appending, so the stored body never exceeds the limit; one of exactly
            // max_body bytes still passes.
            if (body.size() + length > limits.max_body) {
                too_long = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
    if (!result) {
        if (!responded) {
            return HttpFailure{HttpFailureKind::no_response,
                               late ? "délai dépassé" : httplib::to_string(result.error())};
        }
        // The flags come before the library's error, whose text would not name the cause.
        if (too_long) return HttpFailure{HttpFailureKind::body, "réponse trop longue"};
        if (late) return HttpFailure{HttpFailureKind::body, "délai dépassé"};
        return HttpFailure{HttpFailureKind::body, httplib::to_string(result.error())};
    }
    if (late) return HttpFailure{HttpFailureKind::body, "délai dépassé"};
    // An error status such as 404 is still a reply; judging it is left to the caller.
    return HttpReply{status, std::move(body)};
}

}  // namespace tolvane::updater
