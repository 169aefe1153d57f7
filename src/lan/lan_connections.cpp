/*
 * Serves the connections of an httplib server with limits on their number per peer address, on
 * idle time and on the time each request takes. For each connection process_and_close_socket takes
 * a slot from PeerCounts, then for each request waits for the first byte and gives httplib a new
 * DeadlineStream with that request's deadlines. The waits go through wait_ready, which also ends
 * them when the server stops. The counts are shared between connections under a mutex, while a
 * stream belongs to one request.
 */
#include "lan/lan_connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tolvane::lan {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often a wait looks at the server's stop.
constexpr auto kStopCheck = 100ms;

// Waits until the socket is ready for `events`, the deadline passes or the
// server stops; true only when it is ready (a closed or failed connection
// counts as ready: the read or write that follows reports it).
bool wait_ready(socket_t sock, short events, Clock::time_point deadline,
                const std::function<bool()>& stopping) {
    // poll cannot see the stop, so the wait is cut into slices: with 250 ms to go it polls for
    // 100, 100 and 50 ms. A deadline already passed gives false without a look at the socket.
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline || stopping()) return false;
        const auto slice =
            std::min<Clock::duration>(deadline - now, std::chrono::duration_cast<Clock::duration>(kStopCheck));
        // Rounded up to whole milliseconds: 0.3 ms cut to 0 would make poll return at once and the
        // loop spin until the deadline.
        const int timeout_ms = static_cast<int>(
            std::max<std::int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        pollfd fd{sock, events, 0};
        const int ready = ::poll(&fd, 1, timeout_ms);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// One request's stream over the connection: reads end at the receive
// deadline, writes at the send deadline, which starts with the first write
// after a read (the reply, or the interim 100 Continue).
class DeadlineStream final : public httplib::Stream {
  public:
    DeadlineStream(socket_t sock, Clock::time_point receive_deadline, Clock::duration send_limit,
                   const std::function<bool()>& stopping)
        : sock_(sock),
          receive_deadline_(receive_deadline),
          send_limit_(send_limit),
          stopping_(stopping) {}

    bool is_readable() const override {
        // Buffered bytes have left the socket, so poll alone could report nothing to read while
        // data is at hand.
        return begin_ < end_ || wait_ready(sock_, POLLIN, receive_deadline_, stopping_);
    }

    bool is_writable() const override {
        return wait_ready(sock_, POLLOUT, send_deadline(), stopping_);
    }

    ssize_t read(char* ptr, size_t size) override {
        // Makes the next write start a new send time, so reading a body after an interim 100
        // Continue is not charged to the reply.
        sending_ = false;
        if (begin_ < end_) {
            const std::size_t n = std::min(size, end_ - begin_);
            std::memcpy(ptr, buffer_.data() + begin_, n);
            begin_ += n;
            return static_cast<ssize_t>(n);
        }
        // The deadline is fixed for the whole request, so a peer that sends a byte now and then
        // does not extend it.
        if (!wait_ready(sock_, POLLIN, receive_deadline_, stopping_)) return -1;
        // Large reads go straight to the caller; small ones (httplib reads
        // the headers a byte at a time) through the buffer.
        if (size >= buffer_.size()) return receive(ptr, size);
        const ssize_t n = receive(buffer_.data(), buffer_.size());
        if (n <= 0) return n;
        begin_ = 0;
        end_ = static_cast<std::size_t>(n);
        // Goes one level deep only, as the buffer now holds at least one byte. If 300 bytes
        // arrived, the next 299 one-byte reads are copies from memory.
        return read(ptr, size);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!sending_) {
            sending_ = true;
            send_deadline_ = Clock::now() + send_limit_;
        }
        if (!wait_ready(sock_, POLLOUT, send_deadline_, stopping_)) return -1;
        for (;;) {
            // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE; a SIGPIPE would
            // by default end the process. The count returned may be less than size.
            const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (n >= 0 || errno != EINTR) return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address_of(&::getpeername, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address_of(&::getsockname, ip, port);
    }

    socket_t socket() const override { return sock_; }

  private:
    ssize_t receive(char* ptr, std::size_t size) {
        for (;;) {
            const ssize_t n = ::recv(sock_, ptr, size, 0);
            if (n >= 0 || errno != EINTR) return n;
        }
    }

    Clock::time_point send_deadline() const {
        // No deadline is set before the first write, so is_writable gets a full send limit counted
        // from now.
        return sending_ ? send_deadline_ : Clock::now() + send_limit_;
    }

    template <class Name>
    void address_of(Name name, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (name(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
        std::array<char, INET6_ADDRSTRLEN> text{};
        if (address.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
            ::inet_ntop(AF_INET, &v4->sin_addr, text.data(), text.size());
            port = ntohs(v4->sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text.data(), text.size());
            port = ntohs(v6->sin6_port);
        } else {
            return;
        }
        ip = text.data();
    }

    const socket_t sock_;
    const Clock::time_point receive_deadline_;
    const Clock::duration send_limit_;
    // A reference, so the function object must outlive the stream; process_and_close_socket keeps
    // it in a named local for that reason.
    const std::function<bool()>& stopping_;
    bool sending_ = false;
    Clock::time_point send_deadline_{};
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------

PeerCounts::Slot PeerCounts::enter(const std::string& peer) {
    std::lock_guard lock(mutex_);
    // This adds a zero count for a new peer, so a refusal under a limit of 0 erases it again. With
    // a limit of 4, counts 0 to 3 are let in and a fifth connection gets an empty Slot.
    std::size_t& open = open_[peer];
    if (open >= limit_) {
        if (open == 0) open_.erase(peer);
        return Slot();
    }
    ++open;
    return Slot(this, peer);
}

std::size_t PeerCounts::open(const std::string& peer) const {
    std::lock_guard lock(mutex_);
    const auto found = open_.find(peer);
    return found == open_.end() ? 0 : found->second;
}

void PeerCounts::leave(const std::string& peer) {
    std::lock_guard lock(mutex_);
    const auto found = open_.find(peer);
    if (found == open_.end()) return;
    // Erased at zero, so the map does not grow with each address ever seen.
    if (--found->second == 0) open_.erase(found);
}

// ---------------------------------------------------------------------------

BoundedHttpServer::BoundedHttpServer(std::function<ConnectionLimits()> limits)
    : limits_(std::move(limits)), peers_(limits_().connections_per_peer) {}

// Leaves the port out, so the connections of one address count together. An address that cannot be
// read gives an empty text, and such connections share one count.
std::string BoundedHttpServer::peer_address(socket_t sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr,
                    text.data(), text.size());
    } else if (address.ss_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr,
                    text.data(), text.size());
    }
    return text.data();
}

// httplib's stop() puts INVALID_SOCKET in place of the listening socket, so the waits see a stop
// without a flag of their own.
bool BoundedHttpServer::stopping() const { return svr_sock_ == INVALID_SOCKET; }

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    const ConnectionLimits limits = limits_();
    const std::function<bool()> stopping = [this] { return this->stopping(); };
    // Stays true for a peer over its limit or a connection that idles out; both are closed without
    // a reply.
    bool served = true;
    if (PeerCounts::Slot slot = peers_.enter(peer_address(sock))) {
        // With 3 requests allowed, left runs 3, 2, 1, and the last pass tells httplib to close
        // after the reply. A setting of 0 still serves one request.
        for (std::size_t left = std::max<std::size_t>(1, limits.keep_alive_requests); left > 0;
             --left) {
            // The first byte of the next request; then the whole of it
            // within the time-out.
            if (!wait_ready(sock, POLLIN, Clock::now() + limits.keep_alive, stopping)) break;
            DeadlineStream stream(sock, Clock::now() + limits.receive_timeout,
                                  limits.receive_timeout, stopping);
            bool closed_by_peer = false;
            served = process_request(stream, left == 1 || stopping(), closed_by_peer, nullptr);
            if (!served || closed_by_peer) break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace tolvane::lan
