#pragma once

// A TCP connection to a port of this machine from a loopback address of the
// caller's choosing (127.0.0.x), as a station of its own would come: the
// server counts its connections per peer address.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace tolvane::testing {

// The connected socket, or -1 when it cannot be made.
inline int connect_from_loopback(const std::string& from, std::uint16_t port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    if (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr) != 1 ||
        ::bind(sock, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(sock, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

}  // namespace tolvane::testing
