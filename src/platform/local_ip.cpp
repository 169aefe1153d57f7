/*
 * Finds the local IPv4 address used toward a target by connecting a UDP socket and reading back
 * its own address. The target text is checked and parsed first, so a malformed address never gets
 * as far as a socket. Each failed step returns nothing, and the guard closes the descriptor.
 */
#include "platform/local_ip.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace tolvane::platform {

namespace {

// Closes the descriptor on every path out.
class SocketGuard {
  public:
    explicit SocketGuard(int fd) : fd_(fd) {}
    ~SocketGuard() {
        // A failed socket() leaves a negative value here, which must not be closed.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::optional<std::string> local_ipv4_toward(std::string_view target_ipv4, std::uint16_t port) {
    // inet_pton needs a terminated text; an address has at most 15 characters.
    std::array<char, 16> target_text{};
    if (target_ipv4.empty() || target_ipv4.size() >= target_text.size() ||
        target_ipv4.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    target_ipv4.copy(target_text.data(), target_ipv4.size());

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (::inet_pton(AF_INET, target_text.data(), &target.sin_addr) != 1) return std::nullopt;

    SocketGuard sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sock.get() < 0) return std::nullopt;

    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = 0;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(sock.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        return std::nullopt;
    }
    if (::connect(sock.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        return std::nullopt;
    }

    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(sock.get(), reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        local.sin_family != AF_INET) {
        return std::nullopt;
    }
    std::array<char, INET_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size()) == nullptr) {
        return std::nullopt;
    }
    // Built from the pointer, so the string ends at the terminator and leaves out the array's
    // unused bytes.
    return std::string(text.data());
}

}  // namespace tolvane::platform
