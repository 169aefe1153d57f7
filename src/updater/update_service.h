#pragma once

// The update service as this station reaches it: where it is and the token
// it takes, the addresses the updater may use, and one GET over HTTP or
// HTTPS with the updater's time limits.
//
// The base address and the token come from the environment
// (TOLVANE_UPDATE_BASE_URL, TOLVANE_UPDATE_TOKEN) when set, else from the
// station's file `update-service.json` in the program's configuration
// folder ({"baseUrl": "...", "token": "..."}). There is no built-in token.
// HTTPS is verified against the system's trust store (OpenSSL's default
// paths, so SSL_CERT_FILE and SSL_CERT_DIR are honoured); plain HTTP is
// accepted only for a service on this machine's loopback. Redirects are
// never followed, so the token never leaves the service's origin.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace tolvane::updater {

// The application version this build reports ("0.3.37").
std::string_view app_version();

// The platform word the check's query carries.
inline constexpr std::string_view kUpdatePlatform = "linux";
inline constexpr std::string_view kUpdateChannel = "stable";

inline constexpr std::string_view kBaseUrlVariable = "TOLVANE_UPDATE_BASE_URL";
inline constexpr std::string_view kTokenVariable = "TOLVANE_UPDATE_TOKEN";
inline constexpr std::string_view kServiceSettingsFile = "update-service.json";

// An address's origin: scheme ("http" or "https"), host in lower case
// (an IPv6 address without its brackets) and port (the scheme's default
// when none is written).
struct Origin {
    std::string scheme;
    std::string host;
    std::uint16_t port = 0;

    friend bool operator==(const Origin&, const Origin&) = default;
};

struct ParsedUrl {
    Origin origin;
    // The path and query, beginning with "/".
    std::string target;

    // "scheme://host:port", as the HTTP client takes it.
    std::string scheme_host_port() const;
};

// An absolute http or https address: no user information, no fragment, no
// white space or control character, a host and a port that fits. Anything
// else is refused with a short reason.
Result<ParsedUrl> parse_url(std::string_view url);

// Whether the host is this machine's loopback ("localhost", 127.0.0.0/8,
// "::1").
bool is_loopback_host(std::string_view host);

struct UpdateServiceSettings {
    // Without trailing slash; empty when none is configured.
    std::string base_url;
    // Empty when none is configured.
    std::string token;
};

// The settings from the environment, else from the station's file in
// `config_dir` (a file that cannot be read counts as no settings).
UpdateServiceSettings update_service_settings_from(const std::filesystem::path& config_dir);
// The same with the program's configuration folder.
UpdateServiceSettings update_service_settings();

// The service as the updater uses it: its parsed base address and the
// token in lower case. Refused, with the reason, when the base address is
// missing, not an address, plain http to another machine, or when the
// token is missing or not 64 hexadecimal digits.
struct UpdateService {
    ParsedUrl base;
    std::string base_url;
    std::string token;
};
Result<UpdateService> resolve_update_service(const UpdateServiceSettings& settings);

// Whether a download address may be fetched with the service's token:
// the service's own origin only. "adresse ... refusée" texts otherwise.
Status<> check_download_url(const UpdateService& service, const ParsedUrl& download);

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpLimits {
    // The whole exchange: connection, request and reading the reply.
    std::chrono::milliseconds whole{15'000};
    // Establishing the connection; the whole limit when none.
    std::optional<std::chrono::milliseconds> connect;
    // The largest body read; a longer one is a failure to read it.
    std::size_t max_body = 8u << 20;
};

struct HttpReply {
    int status = 0;
    std::string body;
};

enum class HttpFailureKind {
    // The client could not be made for this address.
    client,
    // No response at all: address, name, connection, TLS, time limit.
    no_response,
    // The status line came but the body could not be read to its end.
    body,
};

struct HttpFailure {
    HttpFailureKind kind;
    std::string message;
};

// One GET of `url` with `headers`, never following a redirect.
Result<HttpReply, HttpFailure> http_get(const ParsedUrl& url, const Headers& headers,
                                        const HttpLimits& limits);

}  // namespace tolvane::updater
