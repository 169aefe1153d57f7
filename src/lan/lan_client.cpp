/*
 * Runs commands and health probes against the server station through httplib, with a limit on each
 * request's total time. A public call checks the host, takes the address's entry from ClientPool,
 * locks it for the whole call and has ensure_client prepare its client. send_bounded registers the
 * request with the Watchdog, sends it and reduces the result to an Exchange, which tells no reply,
 * a reply cut short and a whole reply apart. rpc_attempt and lan_probe_health turn that into a
 * value or a failure text; only lan_rpc_call repeats attempts. The pool, the watchdog and the
 * time-out are shared by the whole process.
 */
#include "lan/lan_client.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "common/secure_random.h"

namespace tolvane::lan {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<std::chrono::milliseconds::rep> g_request_timeout_ms{kLanRequestTimeout.count()};

std::chrono::milliseconds request_timeout() {
    return std::chrono::milliseconds(g_request_timeout_ms.load());
}

// ---------------------------------------------------------------------------
// The whole-request bound. httplib 0.11.4 bounds each step on its own
// (connecting, each wait to send or to receive), so a server that answers
// slowly but steadily could hold a request far longer. One watchdog thread
// keeps the deadline of every request in flight and, once it has passed,
// shuts the request's socket (httplib::Client::stop, made for a call from
// another thread); the request then ends with a read or write failure. It
// stops again every 50 ms until the request is over, for a deadline that
// passes while the connection is still being made (bounded by the
// connection time-out itself).

class Watchdog {
  public:
    using Ticket = std::uint64_t;

    static Watchdog& instance() {
        // Never destroyed: the thread outlives every static.
        static Watchdog* watchdog = new Watchdog();
        return *watchdog;
    }

    // Registers the client under a new ticket. The entry holds a bare pointer, so the caller must
    // call release before the client goes away. Tickets count up from 1 and are not reused, so a
    // release cannot hit a later request's entry.
    Ticket watch(httplib::Client& client, Clock::time_point deadline) {
        std::lock_guard lock(mutex_);
        const Ticket ticket = ++next_;
        entries_.emplace(ticket, Entry{&client, deadline, false});
        // The flag is read and set under the lock, so only one thread is started; its run() waits
        // for this lock before it looks at the entries.
        if (!thread_started_) {
            thread_started_ = true;
            std::thread([this] { run(); }).detach();
        }
        // The thread may be asleep with no entries or until a later deadline than this one; the
        // wake makes it work out the nearest deadline again.
        wake_.notify_one();
        return ticket;
    }

    // Ends the watch; true when the deadline had passed and the request was
    // cut. Once it returns, the watchdog no longer touches the client.
    bool release(Ticket ticket) {
        // run() calls stop() with this lock held, so this waits for a stop in progress, and none
        // can follow once the entry is erased. A late stop could otherwise cut the next request on
        // the kept-alive client.
        std::lock_guard lock(mutex_);
        auto found = entries_.find(ticket);
        if (found == entries_.end()) return false;
        const bool fired = found->second.fired;
        entries_.erase(found);
        return fired;
    }

  private:
    struct Entry {
        httplib::Client* client;
        Clock::time_point deadline;
        // Stays true once set, since the deadline is moved on after each stop and no longer shows
        // that the request overran.
        bool fired;
    };

    // Holds the lock except inside the two waits. Each pass stops the overdue entries and sleeps
    // until the nearest deadline left. With entries due in 5 s and 30 s it sleeps 5 s, stops the
    // first, then wakes every 50 ms until that one is released.
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (entries_.empty()) {
                wake_.wait(lock);
                continue;
            }
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto& [ticket, entry] : entries_) {
                if (entry.deadline <= now) {
                    entry.fired = true;
                    entry.client->stop();
                    entry.deadline = now + std::chrono::milliseconds(50);
                }
                next = std::min(next, entry.deadline);
            }
            // The map was not empty, so next is a real deadline and not max(). Entries may come
            // and go while the wait has the lock released, so the next pass starts from nothing.
            wake_.wait_until(lock, next);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Ticket, Entry> entries_;
    Ticket next_ = 0;
    bool thread_started_ = false;
};

// ---------------------------------------------------------------------------
// One kept-alive client per server address, used by one call at a time.

struct PooledClient {
    // Held through a whole call, retries and pauses included, so calls to one address queue up
    // while calls to other addresses go on.
    std::mutex mutex;
    std::unique_ptr<httplib::Client> client;
};

// Addresses kept at most; an address not in use is dropped to make room.
constexpr std::size_t kPoolLimit = 8;

class ClientPool {
  public:
    static ClientPool& instance() {
        static ClientPool* pool = new ClientPool();
        return *pool;
    }

    // The key is the host text as given plus the port, as in "shop:8080", so two spellings of one
    // host get separate entries. The returned pointer is also what marks the entry as in use.
    std::shared_ptr<PooledClient> get(std::string_view host, std::uint16_t port) {
        const std::string key = std::string(host) + ":" + std::to_string(port);
        std::lock_guard lock(mutex_);
        if (auto found = clients_.find(key); found != clients_.end()) return found->second;
        if (clients_.size() >= kPoolLimit) {
            // A count of 1 means that only the map holds the entry, and new copies are handed out
            // only under this lock. Every idle entry goes, not just one. With all eight in use
            // none goes, and the map grows past the limit.
            std::erase_if(clients_,
                          [](const auto& entry) { return entry.second.use_count() == 1; });
        }
        auto entry = std::make_shared<PooledClient>();
        clients_.emplace(key, entry);
        return entry;
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<PooledClient>> clients_;
};

// The entry's client, made on first use with the LAN link's settings.
Result<httplib::Client*> ensure_client(PooledClient& entry, std::string_view host,
                                       std::uint16_t port) {
    if (!entry.client) {
        try {
            auto client = std::make_unique<httplib::Client>(std::string(host), port);
            client->set_keep_alive(true);
            client->set_tcp_nodelay(true);
            // No compressed reply is asked for or undone; the request body
            // goes out as it is.
            client->set_decompress(false);
            client->set_compress(false);
            // A redirect comes back as its own status, so a 302 ends as a failure outside 2xx and
            // the bearer token is not sent on to another address.
            client->set_follow_location(false);
            entry.client = std::move(client);
        } catch (const std::exception& e) {
            return Failure{std::string("HTTP client: ") + e.what()};
        }
    }
    // Set on every call, since the bound may have changed after the client was made. These limit
    // single steps; the watchdog limits their sum.
    const std::chrono::milliseconds timeout = request_timeout();
    entry.client->set_connection_timeout(timeout);
    entry.client->set_read_timeout(timeout);
    entry.client->set_write_timeout(timeout);
    return entry.client.get();
}

// What one request brought back.
struct Exchange {
    // Nothing came back, or the reply was cut short: the failure's text.
    std::optional<std::string> failure;
    // The status line and headers arrived (the failure, if any, is the
    // body's).
    bool replied = false;
    int status = 0;
    std::string body;
};

// The time-out is asked first, because a socket shut by the watchdog ends in a plain read or write
// error that would hide the cause. With the default bound the text reads "request timed out after
// 30000 ms".
std::string error_text(httplib::Error error, bool timed_out) {
    if (timed_out) {
        return "request timed out after " + std::to_string(request_timeout().count()) + " ms";
    }
    switch (error) {
        case httplib::Error::Connection:
            return "Could not establish connection";
        case httplib::Error::BindIPAddress:
            return "Failed to bind IP address";
        case httplib::Error::Read:
            return "Failed to read connection";
        case httplib::Error::Write:
            return "Failed to write connection";
        case httplib::Error::ExceedRedirectCount:
            return "Maximum redirect count exceeded";
        case httplib::Error::Canceled:
            return "Connection handling canceled";
        case httplib::Error::Compression:
            return "Compression failed";
        case httplib::Error::ConnectionTimeout:
            return "Connection timed out";
        default:
            return "HTTP client error " + httplib::to_string(error);
    }
}

// Sends `request` on the client, bounded as a whole by the time-out. It
// carries no Accept-Encoding (httplib 0.11.4 adds none; later versions add
// one only while decompression is on, which the client turns off).
Exchange send_bounded(httplib::Client& client, httplib::Request& request) {
    Exchange exchange;
    // httplib calls this once the headers are in and before it reads the body, which is how a
    // reply that breaks off in its body is told from no reply. Returning true lets the body be
    // read.
    request.response_handler = [&exchange](const httplib::Response& response) {
        exchange.replied = true;
        exchange.status = response.status;
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    Watchdog& watchdog = Watchdog::instance();
    const Watchdog::Ticket ticket = watchdog.watch(client, Clock::now() + request_timeout());
    const bool sent = client.send(request, response, error);
    // Done before either return, so no entry outlives the call. The flag counts only for a failed
    // send: a reply that arrived whole is kept even if the deadline passed at the last moment.
    const bool timed_out = watchdog.release(ticket);
    if (!sent) {
        exchange.failure = error_text(error, timed_out);
        return exchange;
    }
    exchange.replied = true;
    exchange.status = response.status;
    exchange.body = std::move(response.body);
    return exchange;
}

bool is_success(int status) { return status >= 200 && status <= 299; }

// The request body: compact JSON, keys in ascending byte order.
std::string rpc_body(const json::Value& args, std::string_view cmd, std::string_view request_id,
                     std::string_view session) {
    // Appended in sorted order, and nothing in this function sorts them, so a new key must go in
    // at its place by byte order.
    json::Object body;
    body.reserve(4);
    body.emplace_back("args", args);
    body.emplace_back("cmd", json::Value(cmd));
    body.emplace_back("requestId", json::Value(request_id));
    body.emplace_back("session", json::Value(session));
    return json::write(json::Value(std::move(body)));
}

std::string bearer(std::string_view token) { return "Bearer " + std::string(token); }

// The outcome of one attempt: final (a value or a failure returned at
// once), or a failure worth another attempt.
struct Attempt {
    // Holds a failure whenever retry is true; lan_rpc_call relies on that when it takes the error
    // out.
    Result<json::Value, CommandError> outcome;
    bool retry = false;
};

// No reply, a reply cut short and a body that is not JSON are worth another attempt. Once a JSON
// reply has been read the answer is final, be it a result or a refusal.
Attempt rpc_attempt(httplib::Client& client, std::string_view token, const std::string& body) {
    httplib::Request request;
    request.method = "POST";
    request.path = "/v1/rpc";
    request.headers.emplace("Authorization", bearer(token));
    request.headers.emplace("Content-Type", "application/json");
    request.body = body;
    Exchange exchange = send_bounded(client, request);
    // replied stays false only after a failed send, and that path sets failure, so there is a text
    // to read here.
    if (!exchange.replied) {
        return {CommandError{"Erreur réseau: " + *exchange.failure}, true};
    }
    if (exchange.failure) {
        return {CommandError{"Réponse RPC invalide: " + *exchange.failure}, true};
    }
    // Parsed before the status is looked at: a 502 with an HTML page is an invalid reply and is
    // retried, while a 500 with {"message":"x"} gives "x" at once.
    auto reply = json::parse(exchange.body);
    if (!reply) return {CommandError{"Réponse RPC invalide: " + reply.error().message}, true};
    const json::Value* message = reply->is_object() ? reply->find_last("message") : nullptr;
    if (!is_success(exchange.status)) {
        if (message != nullptr && message->is_string()) {
            return {CommandError{message->as_string()}, false};
        }
        return {CommandError{"Erreur serveur"}, false};
    }
    const json::Value* result = reply->is_object() ? reply->find_last("result") : nullptr;
    // Only a missing key fails: {"result":null} gives a JSON null as the value, while {} or []
    // ends here.
    if (result == nullptr) return {CommandError{"Réponse RPC sans résultat."}, false};
    return {json::Value(*result), false};
}

// The reason phrases of the registered status codes.
std::string_view reason_phrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 102:
            return "Processing";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 203:
            return "Non-Authoritative Information";
        case 204:
            return "No Content";
        case 205:
            return "Reset Content";
        case 206:
            return "Partial Content";
        case 207:
            return "Multi-Status";
        case 208:
            return "Already Reported";
        case 226:
            return "IM Used";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 305:
            return "Use Proxy";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 418:
            return "I'm a teapot";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 423:
            return "Locked";
        case 424:
            return "Failed Dependency";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 506:
            return "Variant Also Negotiates";
        case 507:
            return "Insufficient Storage";
        case 508:
            return "Loop Detected";
        case 510:
            return "Not Extended";
        case 511:
            return "Network Authentication Required";
        default:
            return {};
    }
}

constexpr std::string_view kUnaddressableHost = "the server address is not a valid host name";

}  // namespace

// Two passes: single bytes for ASCII, then UTF-8 sequences of two and three bytes for the wider
// white space. Other bytes from 0x80 up pass, so accented letters are accepted.
bool lan_host_is_addressable(std::string_view host) {
    for (char c : host) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, and would
        // count as below 0x20.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == ' ') return false;
        if (c == '/' || c == '@' || c == '?' || c == '#') return false;
    }
    // The white space of Unicode outside ASCII: U+0085, U+00A0, U+1680,
    // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
    for (std::size_t i = 0; i + 1 < host.size(); ++i) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(host[i + k]); };
        // Comes before the length check below, since a two-byte sequence may be the last two bytes
        // of the host.
        if (byte(0) == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return false;
        if (i + 2 >= host.size()) continue;
        const unsigned third = byte(2);
        if (byte(0) == 0xE1 && byte(1) == 0x9A && third == 0x80) return false;
        // U+2000 to U+200A are E2 80 80 to E2 80 8A; the third bytes A8, A9 and AF give U+2028,
        // U+2029 and U+202F. No lower limit is needed, as a third byte in valid UTF-8 is at least
        // 0x80.
        if (byte(0) == 0xE2 && byte(1) == 0x80 &&
            (third <= 0x8A || third == 0xA8 || third == 0xA9 || third == 0xAF)) {
            return false;
        }
        if (byte(0) == 0xE2 && byte(1) == 0x81 && third == 0x9F) return false;
        if (byte(0) == 0xE3 && byte(1) == 0x80 && third == 0x80) return false;
    }
    return true;
}

std::string http_status_text(int status) {
    const std::string_view phrase = reason_phrase(status);
    return std::to_string(status) + " " +
           (phrase.empty() ? std::string("<unknown status code>") : std::string(phrase));
}

// Read again for each attempt's deadline: an attempt already sent keeps its own, while a later
// attempt of the same call takes the new value.
void lan_client_set_request_timeout(std::chrono::milliseconds timeout) {
    g_request_timeout_ms.store(timeout.count());
}

// Keeps the entry locked from the first attempt to the last, so another call to this address may
// wait for three time-outs and both pauses, about 90.9 s with the default bound.
Result<json::Value, CommandError> lan_rpc_call(std::string_view host, std::uint16_t port,
                                               std::string_view token, std::string_view cmd,
                                               const json::Value& args, std::string_view session) {
    if (!lan_host_is_addressable(host)) {
        return CommandError{"Erreur réseau: " + std::string(kUnaddressableHost)};
    }
    // Declared before the lock so that it is destroyed after it: the mutex lives in the entry and
    // must still exist when it is unlocked.
    std::shared_ptr<PooledClient> entry = ClientPool::instance().get(host, port);
    std::lock_guard lock(entry->mutex);
    auto client = ensure_client(*entry, host, port);
    if (!client) return CommandError{std::move(client).error().message};

    auto request_id = secure_random_hex(16);
    if (!request_id) return CommandError{std::move(request_id).error().message};
    // Built once, outside the loop, so every attempt carries the same request id and a repeat can
    // be recognised as the same command.
    const std::string body = rpc_body(args, cmd, *request_id, session);

    std::optional<CommandError> last;
    for (int attempt = 0; attempt < kLanRpcAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kLanRetryPause * attempt);
        Attempt outcome = rpc_attempt(**client, token, body);
        if (!outcome.retry) return std::move(outcome.outcome);
        last = std::move(outcome.outcome).error();
    }
    // last is set here: the loop runs at least once, and each pass that did not return has stored
    // its failure.
    return std::move(*last);
}

// Shares the entry and its lock with lan_rpc_call, so a probe waits behind a command to the same
// address; its own time-out starts only when it is sent.
Result<NetworkHealthResponse, CommandError> lan_probe_health(std::string_view host,
                                                             std::uint16_t port,
                                                             std::string_view token) {
    if (!lan_host_is_addressable(host)) {
        return CommandError{"Connexion au serveur impossible: " + std::string(kUnaddressableHost)};
    }
    std::shared_ptr<PooledClient> entry = ClientPool::instance().get(host, port);
    std::lock_guard lock(entry->mutex);
    auto client = ensure_client(*entry, host, port);
    if (!client) return CommandError{std::move(client).error().message};

    httplib::Request request;
    request.method = "GET";
    request.path = "/v1/health";
    request.headers.emplace("Authorization", bearer(token));
    Exchange exchange = send_bounded(**client, request);
    if (!exchange.replied) {
        return CommandError{"Connexion au serveur impossible: " + *exchange.failure};
    }
    // The status is judged before the body, the reverse of rpc_attempt: a 503 with an HTML page is
    // reported as HTTP 503 and not as an invalid reply.
    if (!is_success(exchange.status)) {
        return CommandError{"Serveur injoignable (HTTP " + http_status_text(exchange.status) +
                            ")."};
    }
    if (exchange.failure) return CommandError{"Réponse serveur invalide: " + *exchange.failure};
    auto reply = json::parse(exchange.body);
    if (!reply) return CommandError{"Réponse serveur invalide: " + reply.error().message};
    auto health = decode::read<NetworkHealthResponse>(*reply);
    if (!health) return CommandError{"Réponse serveur invalide: " + health.error().message};
    return std::move(health).value();
}

}  // namespace tolvane::lan
