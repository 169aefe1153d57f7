#pragma once

// A fake update service on this machine's loopback, over real HTTP (or
// HTTPS with a certificate the test made): it answers the update check
// with the status and body a test sets, serves files under "/files/", and
// keeps every request it received.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tolvane::testing {

struct SeenRequest {
    std::string path;
    std::map<std::string, std::string> params;
    std::map<std::string, std::string> headers;
};

class FakeUpdateService {
  public:
    // Plain HTTP.
    FakeUpdateService() : server_(std::make_unique<httplib::Server>()) { start(); }
    // HTTPS with this certificate and key (PEM files).
    FakeUpdateService(const std::string& cert, const std::string& key)
        : server_(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str())) {
        if (!server_->is_valid()) throw std::runtime_error("TLS server not valid");
        start();
    }
    // stop makes listen_after_bind return, which lets the thread end; joining first would wait for
    // ever. The join also keeps handlers from touching members that are about to be destroyed.
    ~FakeUpdateService() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    FakeUpdateService(const FakeUpdateService&) = delete;
    FakeUpdateService& operator=(const FakeUpdateService&) = delete;

    int port() const { return port_; }
    // The scheme is only text here and has to match the constructor used: a server made with a
    // certificate needs "https".
    std::string origin(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }
    std::string base_url(const std::string& scheme = "http") const {
        return origin(scheme) + "/api/v1";
    }

    // The answer stays in force for later checks until the next call. Before the first call a
    // check gets status 200 and "{}".
    void answer_check(int status, std::string body, std::string content_type = "application/json") {
        std::lock_guard lock(mutex_);
        check_status_ = status;
        check_body_ = std::move(body);
        check_type_ = std::move(content_type);
    }
    void serve_file(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[name] = std::move(bytes);
    }
    // A copy taken under the lock, so a test can walk it while further requests arrive.
    std::vector<SeenRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t requests_to(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const auto& request : requests_) count += request.path == path ? 1 : 0;
        return count;
    }

  private:
    void start() {
        server_->Get("/api/v1/app/update", [this](const httplib::Request& req, httplib::Response& res) {
            // record takes and releases the mutex itself, so it has to come before the lock below:
            // the mutex is not recursive, and calling record with the lock held would hang the
            // handler.
            record(req);
            std::lock_guard lock(mutex_);
            res.status = check_status_;
            res.set_content(check_body_, check_type_.c_str());
        });
        server_->Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::lock_guard lock(mutex_);
            const auto found = files_.find(req.matches[1].str());
            if (found == files_.end()) {
                res.status = 404;
                res.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html");
                return;
            }
            res.status = 200;
            res.set_content(found->second, "application/gzip");
        });
        // Binding comes before the thread starts, so the port is known and no longer changes once
        // requests can arrive.
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("no port for the fake update service");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Bounded wait for the listening loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Without this wait a test could finish and call stop before the loop had begun.
        while (!server_->is_running()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("fake update service did not start");
            std::this_thread::yield();
        }
    }
    void record(const httplib::Request& req) {
        SeenRequest seen;
        seen.path = req.path;
        // A name sent twice keeps its last value. Header names keep the spelling they came with
        // and this map compares them with case, so tests look them up as the client wrote them.
        for (const auto& [name, value] : req.params) seen.params[name] = value;
        for (const auto& [name, value] : req.headers) seen.headers[name] = value;
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(seen));
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    int check_status_ = 200;
    std::string check_body_ = "{}";
    std::string check_type_ = "application/json";
    std::map<std::string, std::string> files_;
    std::vector<SeenRequest> requests_;
};

// A server on the loopback that answers each connection with a status
// line and headers promising more body than it sends, then closes: the
// reply comes, its body cannot be read to its end.
class TruncatedReplyServer {
  public:
    TruncatedReplyServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The initialisation above leaves the port at zero, so bind picks a free one and
        // getsockname writes it back into address.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no port for the truncating server");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client < 0) return;
                char buffer[4096];
                std::string request;
                // Reads the request through its blank line, searching the gathered text so that a
                // marker split over two reads is found. Closing a socket with unread input can
                // reset the connection and cost the client the reply.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                    if (got <= 0) break;
                    request.append(buffer, static_cast<std::size_t>(got));
                }
                // The body is 6 bytes of the 1000 announced, so the client gets a valid status and
                // headers and then meets the end of the stream.
                const std::string reply =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"ok\":";
                (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(client);
            }
        });
    }
    // The shutdown makes a blocked accept fail, on which the thread returns; without it the join
    // could wait for ever.
    ~TruncatedReplyServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    TruncatedReplyServer(const TruncatedReplyServer&) = delete;
    TruncatedReplyServer& operator=(const TruncatedReplyServer&) = delete;

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A loopback port with nothing listening on it.
inline int closed_loopback_port() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // bind finds a free port but listen is never called, so once the socket is closed a connection
    // to that port is refused.
    if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free loopback port");
    }
    ::close(sock);
    return ntohs(address.sin_port);
}

}  // namespace tolvane::testing
