#pragma once

// The LAN server's connections, bounded so that no station can hold the
// others up by being slow:
// - a request (its headers and its body) must arrive whole within the
//   receive time-out, counted from its first byte; a reply must be taken
//   within the same time from its first byte; past either the connection is
//   closed. httplib 0.11.4 bounds each wait for bytes on its own, so a peer
//   sending one byte a second kept a connection thread for as long as it
//   liked;
// - a peer address keeps at most a few connections open at once; a further
//   one is closed without a reply;
// - a kept-alive connection waits for its next request a short while only.
// The server's stop ends every wait at once.
//
// The HTTP parsing and the routing stay httplib's: only the loop over a
// connection's requests and the stream they are read from are this file's.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tolvane::lan {

struct ConnectionLimits {
    // The whole of a request, from its first byte; the whole of a reply.
    std::chrono::milliseconds receive_timeout{30'000};
    // Connections of one peer address open at once.
    std::size_t connections_per_peer = 4;
    // How long a kept-alive connection waits for the first byte of its next
    // request (and a new one for its first request).
    std::chrono::milliseconds keep_alive{1'000};
    std::size_t keep_alive_requests = 1000;
};

// The connections open per peer address.
class PeerCounts {
  public:
    class Slot {
      public:
        Slot() = default;
        Slot(PeerCounts* counts, std::string peer) : counts_(counts), peer_(std::move(peer)) {}
        Slot(Slot&& other) noexcept
            : counts_(std::exchange(other.counts_, nullptr)), peer_(std::move(other.peer_)) {}
        Slot& operator=(Slot&&) = delete;
        ~Slot() {
            if (counts_ != nullptr) counts_->leave(peer_);
        }
        explicit operator bool() const { return counts_ != nullptr; }

      private:
        PeerCounts* counts_ = nullptr;
        std::string peer_;
    };

    explicit PeerCounts(std::size_t limit) : limit_(limit) {}

    // A slot for one more connection of the peer; an empty one when the
    // peer already holds `limit` of them.
    Slot enter(const std::string& peer);
    std::size_t open(const std::string& peer) const;

  private:
    void leave(const std::string& peer);

    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::map<std::string, std::size_t> open_;
};

// An httplib server whose connections follow the limits above. The limits
// are read once per connection from `limits` (the per-peer count once, when
// the server is made), which the owner may change while the server runs
// (tests shorten the time-out).
class BoundedHttpServer : public httplib::Server {
  public:
    explicit BoundedHttpServer(std::function<ConnectionLimits()> limits);

    // The peer's address as the server counts it ("127.0.0.1").
    static std::string peer_address(socket_t sock);

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool stopping() const;

    std::function<ConnectionLimits()> limits_;
    // With the per-peer limit in force when the server was made.
    PeerCounts peers_;
};

}  // namespace tolvane::lan
