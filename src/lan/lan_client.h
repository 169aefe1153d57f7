#pragma once

// The client side of the LAN link: a command forwarded to the server
// station's `/v1/rpc` route, and the health probe of its `/v1/health`
// route, both over plain HTTP with the shop's shared token as the bearer
// token.
//
// Connections: one kept-alive connection per server address (host and
// port), reused by the next call to the same address (a connection the
// server has closed meanwhile is opened again), one call at a time on it.
// Every request has TCP_NODELAY set, asks for no compressed reply and is
// bounded as a whole by the request time-out (30 s): connecting, sending
// and reading the reply together.
//
// The token never appears in a failure text.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"

namespace tolvane::lan {

// The whole-request bound of every LAN request.
inline constexpr std::chrono::milliseconds kLanRequestTimeout{30'000};
// Attempts of one forwarded command, and the pause after attempt n (from
// 0): (n + 1) times this.
inline constexpr int kLanRpcAttempts = 3;
inline constexpr std::chrono::milliseconds kLanRetryPause{300};

// The server station's health reply as this side reads it: `ok` and
// `postCount` required, the two texts may be null or missing, other keys
// ignored. Written back as {ok, shopName, postCount, serverIp}.
struct NetworkHealthResponse {
    bool ok = true;
    std::optional<std::string> shop_name;
    std::uint8_t post_count = 1;
    std::optional<std::string> server_ip;

    bool operator==(const NetworkHealthResponse&) const = default;
};

// Runs `cmd` with `args` on the server station at `host`:`port` and gives
// its result (any JSON value, null included). One request id per call,
// sent on every attempt. Failures, as the operator reads them:
//   "Erreur réseau: {e}"            nothing sent or no reply (retried)
//   "Réponse RPC invalide: {e}"     a reply whose body is cut short or not
//                                   JSON, whatever its status (retried)
//   the reply's `message`, else "Erreur serveur"   a JSON reply outside 2xx
//   "Réponse RPC sans résultat."    a 2xx JSON reply without `result`
//   "HTTP client: {e}"              the client could not be made
// Up to three attempts, 300 ms then 600 ms apart, only for the two retried
// kinds; the last attempt's text is returned. A host that cannot be put
// into an address as it is (see lan_host_is_addressable) fails at once as
// a failure to send, without sending.
Result<json::Value, CommandError> lan_rpc_call(std::string_view host, std::uint16_t port,
                                               std::string_view token, std::string_view cmd,
                                               const json::Value& args, std::string_view session);

// One GET of the server station's health, one attempt:
//   "Connexion au serveur impossible: {e}"   nothing sent or no reply
//   "Réponse serveur invalide: {e}"           a 2xx reply that does not read
//   "Serveur injoignable (HTTP {status})."    any other status: the code and
//                                             its standard reason phrase
//   "HTTP client: {e}"
Result<NetworkHealthResponse, CommandError> lan_probe_health(std::string_view host,
                                                             std::uint16_t port,
                                                             std::string_view token);

// False for a host holding "/", "@", "?", "#", white space (anywhere, also
// at either end) or a control character: such a text would change the
// address it is put in, or is no host at all.
bool lan_host_is_addressable(std::string_view host);

// "401 Unauthorized": the code, a blank and its standard reason phrase, or
// "<unknown status code>" for a code that has none.
std::string http_status_text(int status);

// Sets the whole-request bound for the calls that follow (the program
// keeps kLanRequestTimeout; tests shorten it).
void lan_client_set_request_timeout(std::chrono::milliseconds timeout);

}  // namespace tolvane::lan

namespace tolvane::decode {

template <>
struct Record<lan::NetworkHealthResponse> {
    using R = lan::NetworkHealthResponse;
    static constexpr std::string_view name = "NetworkHealthResponse";
    static constexpr auto fields =
        std::make_tuple(field("ok", &R::ok), field("shopName", &R::shop_name),
                        field("postCount", &R::post_count), field("serverIp", &R::server_ip));
};

}  // namespace tolvane::decode
