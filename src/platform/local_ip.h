#pragma once

// The IPv4 address of this machine's interface on the route toward a given
// address, found the way every system answers it without sending anything:
// a UDP socket bound to every interface is connected (which only picks the
// route) and asked for its local address.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::platform {

// The local address, dotted decimal without the port, that a UDP socket
// bound to "0.0.0.0:0" receives when connected to `target_ipv4`:`port`.
// None when `target_ipv4` is not a dotted-decimal IPv4 address or any
// socket step fails (no network, no route). The socket is always closed.
std::optional<std::string> local_ipv4_toward(std::string_view target_ipv4, std::uint16_t port);

}  // namespace tolvane::platform
