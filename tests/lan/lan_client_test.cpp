// The client side of the LAN link against small HTTP servers of the test's
// own on a free loopback port: what a forwarded command sends, which replies
// end a call and which are tried again (with the same request id), the
// health probe's reading of the reply, hosts that are never put into an
// address, the kept-alive connection, and the whole-request time-out.

#include "lan/lan_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/encode.h"
#include "common/json.h"

namespace tolvane::lan {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The test servers do not check the token, they only record it, so a test compares the
// Authorization header itself.
constexpr std::string_view kToken =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// What the server saw of one request.
struct Seen {
    // Method and path are kept because the server answers each path alike; a wrong route shows
    // only in this record, not as an error reply.
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
    // The client's port on this connection. Requests over one kept-alive connection share it,
    // which is how the reuse of a connection is seen.
    int remote_port = 0;
};

// A loopback server that answers every request with `answer` and keeps
// what it received.
class TestServer {
  public:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Binds, starts the thread and waits for the loop before it returns, so a test can send at
    // once. Port 0 lets the system choose a free port; a given port is for taking the place of a
    // server that has just stopped.
    explicit TestServer(Answer answer, int port = 0) : answer_(std::move(answer)) {
        // Runs on the server's threads. The request is recorded before answer_ is called, so it
        // counts in seen() even when the reply is cut short. The lock covers the recording alone,
        // so a slow answer does not hold up seen().
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(Seen{req.method, req.path, req.body, req.headers, req.remote_port});
            }
            answer_(req, res);
        };
        server_.Get(R"(/.*)", handle);
        server_.Post(R"(/.*)", handle);
        if (port == 0) {
            port_ = server_.bind_to_any_port("127.0.0.1");
        } else {
            // bind_to_port only says whether it worked, so a failure is turned into -1 to meet the
            // same check as a failed bind_to_any_port.
            port_ = server_.bind_to_port("127.0.0.1", port) ? port : -1;
        }
        // Thrown before the thread is started: the destructor does not run for a half-built
        // object, and destroying a joinable thread would end the program.
        if (port_ <= 0) throw std::runtime_error("no loopback port for the test server");
        // Closed idle connections at once when the test ends: a kept-alive
        // connection of the client's would hold the stop for the whole
        // keep-alive time.
        server_.set_keep_alive_timeout(1);
        // The thread works on this object, so the object must live until stop() has joined the
        // thread.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the loop runs would be lost.
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~TestServer() { stop(); }

    // The flag is set first so that an answer still producing a body can notice it and return; the
    // join waits for the server loop and the replies in progress. A second call finds no joinable
    // thread and skips the join, as when the destructor follows the stop in closed_port().
    void stop() {
        stopping_.store(true);
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // The cast loses nothing, since the constructor throws unless the port is positive.
    std::uint16_t port() const { return static_cast<std::uint16_t>(port_); }
    // Returns a copy made under the lock, so a test can walk through it while the server still
    // adds requests.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    bool stopping() const { return stopping_.load(); }

  private:
    Answer answer_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    // Atomic because the test's thread sets it while a server thread may be reading it inside an
    // answer.
    std::atomic<bool> stopping_{false};
    // Guards seen_, which the server's threads fill and the test reads; mutable so that the const
    // seen() can lock it.
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// Answers every request alike and closes the connection after the reply,
// so that a server of one case is not held by the client's kept-alive
// connection when it stops.
TestServer::Answer reply_with(int status, std::string body, bool keep_alive = false) {
    // Status and body are captured by copy because the answer is called after reply_with has
    // returned, once for each request.
    return [status, body, keep_alive](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        if (!keep_alive) res.set_header("Connection", "close");
        // With an empty body no content type is set either, so the reply is bare.
        if (!body.empty()) res.set_content(body, "application/json");
    };
}

// A port that nothing listens on: bound by a server that is then stopped.
std::uint16_t closed_port() {
    // Taking a port the system just gave out makes it likely that no other program uses it. After
    // the stop, a connection to it fails.
    TestServer gone(reply_with(200, "{}"));
    const std::uint16_t port = gone.port();
    gone.stop();
    return port;
}

// Folds both outcomes into one text, so that a case needs a single expected string: a null result
// gives "ok null", an error gives "err " and its message.
std::string outcome_text(const Result<json::Value, CommandError>& r) {
    return r ? "ok " + json::write(*r) : "err " + r.error().message;
}

// Throws on text that does not parse, so a slip in a test's own JSON ends the test instead of
// being sent as something else.
json::Value args_of(std::string_view text) {
    auto v = json::parse(text);
    if (!v) throw std::runtime_error(v.error().message);
    return *v;
}

// The marker tells a header that was not sent from one sent with an empty value. httplib compares
// header names without regard to case.
std::string header(const Seen& seen, const std::string& name) {
    auto found = seen.headers.find(name);
    return found == seen.headers.end() ? "<none>" : found->second;
}

// Also true for an empty text, which is why the callers check the length of 32 besides.
bool is_lower_hex(std::string_view text) {
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The request id inside a body the client sent.
std::string request_id_of(const Seen& seen) {
    // A missing body or id gives a marker text instead of a failure. Both markers are shorter than
    // 32 characters, so the length checks on ids catch them.
    auto body = json::parse(seen.body);
    if (!body || !body->is_object()) return "<no body>";
    const json::Value* id = body->find_last("requestId");
    return id != nullptr && id->is_string() ? id->as_string() : "<no id>";
}

// ---- what a forwarded command sends ----

TEST(LanRpcCall, postsOneCompactBodyWithTheTokenAndAFreshRequestIdPerCall) {
    TestServer server(reply_with(200, R"({"ok":true,"result":{"n":1}})"));
    // The argument text is written with spaces on purpose, and with page before filter. The body
    // compared below shows that the spaces go, the order of the keys stays and the accented letter
    // is sent as it is, not as an escape.
    auto first = lan_rpc_call("127.0.0.1", server.port(), kToken, "repair_list_page",
                              args_of(R"({"page": 1, "filter": {"q": "écran"}})"), "sess-1");
    ASSERT_EQ(outcome_text(first), R"(ok {"n":1})");
    auto second =
        lan_rpc_call("127.0.0.1", server.port(), kToken, "repair_stats", json::Value(), "");
    ASSERT_EQ(outcome_text(second), R"(ok {"n":1})");

    const std::vector<Seen> seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    const std::string id = request_id_of(seen[0]);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(is_lower_hex(id)) << id;
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/v1/rpc");
    // The whole text is compared, so an extra field or another order of the outer keys fails. The
    // id differs from call to call and is therefore taken from the body itself.
    EXPECT_EQ(seen[0].body, R"({"args":{"page":1,"filter":{"q":"écran"}},"cmd":"repair_list_page",)"
                            R"("requestId":")" +
                                id + R"(","session":"sess-1"})");
    // No session: the empty text; the argument value goes as it is, null too.
    const std::string other = request_id_of(seen[1]);
    EXPECT_EQ(seen[1].body,
              R"({"args":null,"cmd":"repair_stats","requestId":")" + other + R"(","session":""})");
    // Two calls must differ in their id even though both go to the same server; only the repeated
    // attempts of one call share it.
    EXPECT_NE(other, id);
    EXPECT_TRUE(is_lower_hex(other) && other.size() == 32u) << other;

    for (const Seen& s : seen) {
        EXPECT_EQ(header(s, "Authorization"), "Bearer " + std::string(kToken));
        EXPECT_EQ(header(s, "Content-Type"), "application/json");
        // No compressed reply is asked for.
        EXPECT_EQ(header(s, "Accept-Encoding"), "<none>");
    }
}

TEST(LanRpcCall, callsToOneServerShareOneKeptAliveConnection) {
    // The last argument leaves out the "Connection: close" header. One body serves both kinds of
    // request: the calls read result, the probe reads ok and postCount.
    TestServer server(reply_with(200, R"({"ok":true,"result":1,"postCount":2})", true));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(outcome_text(lan_rpc_call("127.0.0.1", server.port(), kToken, "repair_stats",
                                            json::Value(json::Object{}), "")),
                  "ok 1");
    }
    // The probe uses another method and route, yet must go over the connection that the calls
    // before it opened.
    auto health = lan_probe_health("127.0.0.1", server.port(), kToken);
    ASSERT_TRUE(health.ok()) << health.error().message;
    EXPECT_EQ(health->post_count, 2);
    const std::vector<Seen> seen = server.seen();
    ASSERT_EQ(seen.size(), 4u);
    // A connection opened anew would normally come from another local port, so four equal ports
    // stand for one connection.
    for (const Seen& s : seen) EXPECT_EQ(s.remote_port, seen[0].remote_port);
}

TEST(LanRpcCall, aConnectionTheServerClosedIsOpenedAgainWithoutAFailedAttempt) {
    // Held by pointer so that it can be destroyed in the middle of the test, which frees its port
    // for the second server.
    auto server =
        std::make_unique<TestServer>(reply_with(200, R"({"ok":true,"result":"a"})", true));
    const std::uint16_t port = server->port();
    ASSERT_EQ(outcome_text(lan_rpc_call("127.0.0.1", port, kToken, "repair_stats",
                                        json::Value(json::Object{}), "")),
              R"(ok "a")");
    // The server station restarts on the same port: the kept connection is dead.
    server.reset();
    // The same port number is needed, because the connection the client has kept belongs to that
    // address. This server closes after its reply, so nothing holds it at the end.
    TestServer restarted(reply_with(200, R"({"ok":true,"result":"b"})"), port);
    ASSERT_EQ(outcome_text(lan_rpc_call("127.0.0.1", port, kToken, "repair_stats",
                                        json::Value(json::Object{}), "")),
              R"(ok "b")");
    // The restarted server gets the command exactly once: finding the old connection dead must not
    // lead to a second delivery.
    EXPECT_EQ(restarted.seen().size(), 1u);
}

// ---- the replies that end a call at once ----

TEST(LanRpcCall, aReplyWithAJsonBodyEndsTheCallAfterOneAttempt) {
    struct Case {
        int status;
        std::string body;
        std::string outcome;
    };
    // With 2xx the result field decides: null is a result, a missing field or a body that is no
    // object is an error. With the other statuses the text in message is the error, and "Erreur
    // serveur" stands in when it is missing or no text, as with the message 7, or when the body is
    // an array.
    const Case cases[] = {
        {400, R"({"ok":false,"message":"Repair not found"})", "err Repair not found"},
        {401, R"({"ok":false,"message":"Non autorisé"})", "err Non autorisé"},
        {403, R"({"message":"Commande non autorisée: x","ok":false})",
         "err Commande non autorisée: x"},
        {500, R"({"ok":false})", "err Erreur serveur"},
        {500, R"({"ok":false,"message":7})", "err Erreur serveur"},
        {404, R"(["Route inconnue"])", "err Erreur serveur"},
        {302, R"({"message":"ailleurs"})", "err ailleurs"},
        {200, R"({"ok":true,"result":null})", "ok null"},
        {200, R"({"ok":true,"result":[1,"deux"]})", R"(ok [1,"deux"])"},
        {200, R"({"ok":true,"replayed":true,"result":{"id":4}})", R"(ok {"id":4})"},
        // `ok` is not looked at.
        {200, R"({"ok":false,"result":5})", "ok 5"},
        {201, R"({"result":"x","message":"ignored"})", R"(ok "x")"},
        {200, R"({"ok":true})", "err Réponse RPC sans résultat."},
        {200, R"([{"result":1}])", "err Réponse RPC sans résultat."},
        {200, R"("result")", "err Réponse RPC sans résultat."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // A new server for each case makes its count of requests start from zero.
        TestServer server(reply_with(c.status, c.body));
        EXPECT_EQ(outcome_text(lan_rpc_call("127.0.0.1", server.port(), kToken, "repair_stats",
                                            json::Value(json::Object{}), "")),
                  c.outcome);
        // One request even for status 500: a body that parses as JSON ends the call whatever the
        // status says.
        EXPECT_EQ(server.seen().size(), 1u);
    }
}

// ---- the failures that are tried again ----

// Three attempts carrying one request id, at least 300 ms then 600 ms apart.
void expect_three_attempts_of_one_call(const TestServer& server, Clock::duration elapsed) {
    const std::vector<Seen> seen = server.seen();
    // Fatal because seen[0] is read next. It leaves only this helper, so the calling test goes on.
    ASSERT_EQ(seen.size(), 3u);
    const std::string id = request_id_of(seen[0]);
    // Without this, three bodies lacking an id would pass the comparison below, since their marker
    // texts are equal as well.
    EXPECT_EQ(id.size(), 32u);
    for (const Seen& s : seen) EXPECT_EQ(request_id_of(s), id);
    // The pauses add up to 300 + 600 = 900 ms. There is only a lower bound, because the requests
    // themselves take time too and a busy machine takes longer.
    EXPECT_GE(elapsed, 900ms);
}

TEST(LanRpcCall, aReplyWithoutAJsonBodyIsTriedThreeTimesWithTheSameRequestId) {
    struct Case {
        int status;
        std::string body;
        std::string message_start;
    };
    // Nothing at all, text that is not JSON and JSON that breaks off are treated alike, and a
    // status of 200 does not help.
    const Case cases[] = {
        {500, "", "err Réponse RPC invalide: "},
        {200, "not json", "err Réponse RPC invalide: "},
        {200, R"({"ok":true,"result":)", "err Réponse RPC invalide: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        TestServer server(reply_with(c.status, c.body));
        // The clock is a steady one, so a change of the system time during the pauses cannot
        // distort the measurement.
        const auto start = Clock::now();
        const std::string outcome = outcome_text(lan_rpc_call(
            "127.0.0.1", server.port(), kToken, "repair_upsert", args_of(R"({"a":1})"), "s"));
        const auto elapsed = Clock::now() - start;
        EXPECT_TRUE(outcome.starts_with(c.message_start)) << outcome;
        // Only the start of the message is fixed; some reason must follow it, in whatever words.
        EXPECT_GT(outcome.size(), c.message_start.size()) << outcome;
        expect_three_attempts_of_one_call(server, elapsed);
    }
}

TEST(LanRpcCall, aBodyCutShortIsAnInvalidReplyAndTriedAgain) {
    TestServer server([](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        // Announces 64 bytes, sends 10 and drops the connection.
        res.set_content_provider(64, "application/json",
                                 [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     // These 10 bytes are the start of an object without its
                                     // closing brace, so they would not parse even if the client
                                     // took them for the whole body.
                                     sink.write(R"({"ok":true)", 10);
                                     // Returning false makes httplib give up the reply, so the
                                     // other 54 of the 64 announced bytes never come.
                                     return false;
                                 });
    });
    const auto start = Clock::now();
    const std::string outcome = outcome_text(lan_rpc_call(
        "127.0.0.1", server.port(), kToken, "repair_upsert", json::Value(json::Object{}), ""));
    const auto elapsed = Clock::now() - start;
    // The status and headers had arrived, so this counts as an invalid reply and not as a network
    // failure, which has its own prefix.
    EXPECT_EQ(outcome, "err Réponse RPC invalide: Failed to read connection");
    expect_three_attempts_of_one_call(server, elapsed);
}

TEST(LanRpcCall, aServerSwitchedOffIsTriedThreeTimesThenANetworkFailure) {
    const std::uint16_t port = closed_port();
    const auto start = Clock::now();
    const std::string outcome = outcome_text(
        lan_rpc_call("127.0.0.1", port, kToken, "repair_stats", json::Value(json::Object{}), ""));
    // No server is there to count the attempts, so the pauses of 300 and 600 ms are the only trace
    // of the second and third one.
    EXPECT_GE(Clock::now() - start, 900ms);
    EXPECT_EQ(outcome, "err Erreur réseau: Could not establish connection");
}

// ---- hosts never put into an address ----

TEST(LanClientHost, aHostThatWouldChangeTheAddressFailsAsAFailureToSendWithoutSending) {
    TestServer server(reply_with(200, R"({"ok":true,"postCount":1,"result":1})"));
    const std::string port = std::to_string(server.port());
    using namespace std::string_literals;
    // The entries hold characters that begin another part of an address, ASCII white space and
    // control characters, and the UTF-8 forms of the no-break space, the thin space and the
    // ideographic space. The s suffix keeps the zero byte in the string; without it that entry
    // would be the plain address and be accepted.
    const std::string refused[] = {
        "127.0.0.1/v1/rpc",
        "x@127.0.0.1",
        "127.0.0.1?a=1",
        "127.0.0.1#top",
        "127.0.0.1 evil",
        " 127.0.0.1",
        "127.0.0.1 ",
        "\t127.0.0.1",
        "127.0.0.1\r\nX-Injected: 1",
        "127.0.0.1\0"s,
        "127.0.0.1\x7F",
        "127.0.0.1\xC2\xA0",
        "127.0.0.1\xE2\x80\x89",
        "127.0.0.1\xE3\x80\x80",
    };
    for (const std::string& host : refused) {
        SCOPED_TRACE(json::quote_debug(host));
        EXPECT_FALSE(lan_host_is_addressable(host));
        // A refused host is reported with the prefix each function uses when it cannot send, so
        // callers need no separate case for it.
        auto call = lan_rpc_call(host, server.port(), kToken, "repair_stats",
                                 json::Value(json::Object{}), "");
        ASSERT_FALSE(call.ok());
        EXPECT_TRUE(call.error().message.starts_with("Erreur réseau: ")) << call.error().message;
        auto probe = lan_probe_health(host, server.port(), kToken);
        ASSERT_FALSE(probe.ok());
        EXPECT_TRUE(probe.error().message.starts_with("Connexion au serveur impossible: "))
            << probe.error().message;
    }
    EXPECT_EQ(server.seen().size(), 0u);

    // Names, addresses and accented names are hosts as they are.
    for (std::string_view host : {"127.0.0.1", "localhost", "poste-caisse.local", "café"}) {
        // The last name has bytes above 0x7F, so the check cannot simply refuse everything outside
        // ASCII; it has to pick out the wide spaces refused above.
        EXPECT_TRUE(lan_host_is_addressable(host)) << host;
    }
    EXPECT_EQ(outcome_text(lan_rpc_call("localhost", server.port(), kToken, "repair_stats",
                                        json::Value(json::Object{}), "")),
              "ok 1");
    // The count going from 0 to 1 shows that the server could be reached all along, so the zero
    // above comes from the refusals.
    EXPECT_EQ(server.seen().size(), 1u);
}

// ---- the health probe ----

TEST(LanProbeHealth, getsTheHealthRouteOnceWithTheToken) {
    TestServer server(
        reply_with(200, R"({"ok":true,"shopName":null,"postCount":1,"serverIp":null})"));
    auto health = lan_probe_health("127.0.0.1", server.port(), kToken);
    ASSERT_TRUE(health.ok()) << health.error().message;
    const std::vector<Seen> seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/v1/health");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(header(seen[0], "Authorization"), "Bearer " + std::string(kToken));
    EXPECT_EQ(header(seen[0], "Accept-Encoding"), "<none>");
}

TEST(LanProbeHealth, readsTheReplyOrSaysWhyNot) {
    struct Case {
        int status;
        std::string body;
        std::string outcome;  // the reply written back, or "err ..."
    };
    // The reply is written back with its four fields in a fixed order, whatever order they came
    // in. Unknown fields are dropped and a missing shopName or serverIp becomes null, but ok and
    // postCount are required. postCount has to fit in 8 unsigned bits, so 255 would be the largest
    // and 256 is refused. With the statuses 401 and 404 the body's own message is not used, only
    // the status text.
    const Case cases[] = {
        {200, R"({"ok":true,"shopName":"Atelier Nord","postCount":4,"serverIp":"192.168.1.10"})",
         R"({"ok":true,"shopName":"Atelier Nord","postCount":4,"serverIp":"192.168.1.10"})"},
        {200, R"({"serverIp":null,"postCount":1,"ok":false,"extra":[1]})",
         R"({"ok":false,"shopName":null,"postCount":1,"serverIp":null})"},
        {200, R"({"ok":true,"postCount":0})",
         R"({"ok":true,"shopName":null,"postCount":0,"serverIp":null})"},
        {200, R"({"postCount":3})", "err Réponse serveur invalide: missing field `ok`"},
        {200, R"({"ok":true})", "err Réponse serveur invalide: missing field `postCount`"},
        {200, R"({"ok":true,"postCount":256})",
         "err Réponse serveur invalide: invalid value: integer `256`, expected u8"},
        {200, R"({"ok":"yes","postCount":1})",
         "err Réponse serveur invalide: invalid type: string \"yes\", expected a boolean"},
        {200, R"({"ok":true,"postCount":1,"shopName":5})",
         "err Réponse serveur invalide: invalid type: integer `5`, expected a string"},
        {401, R"({"ok":false,"message":"Non autorisé"})",
         "err Serveur injoignable (HTTP 401 Unauthorized)."},
        {404, R"({"ok":false,"message":"Route inconnue"})",
         "err Serveur injoignable (HTTP 404 Not Found)."},
        {500, "", "err Serveur injoignable (HTTP 500 Internal Server Error)."},
        {599, "", "err Serveur injoignable (HTTP 599 <unknown status code>)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        TestServer server(reply_with(c.status, c.body));
        auto health = lan_probe_health("127.0.0.1", server.port(), kToken);
        EXPECT_EQ(health ? json::write(encode::to_value(*health)) : "err " + health.error().message,
                  c.outcome);
        // One request in each case, even for status 500 with an empty body, which lan_rpc_call
        // would try three times.
        EXPECT_EQ(server.seen().size(), 1u);
    }
    // Not JSON at all: the reader's own text follows.
    TestServer garbled(reply_with(200, "<html>"));
    auto health = lan_probe_health("127.0.0.1", garbled.port(), kToken);
    ASSERT_FALSE(health.ok());
    EXPECT_TRUE(health.error().message.starts_with("Réponse serveur invalide: "));
    EXPECT_GT(health.error().message.size(), std::string("Réponse serveur invalide: ").size());
}

TEST(LanProbeHealth, aServerSwitchedOffCannotBeReached) {
    auto health = lan_probe_health("127.0.0.1", closed_port(), kToken);
    ASSERT_FALSE(health.ok());
    // The same transport text as for a forwarded command, behind the probe's own prefix.
    EXPECT_EQ(health.error().message,
              "Connexion au serveur impossible: Could not establish connection");
}

TEST(HttpStatusText, namesTheCodeWithItsStandardPhrase) {
    // Codes without a standard phrase, such as 299, and even 0, which is no HTTP status, still
    // give a text that begins with the number. The probe puts this text into its error message.
    const std::pair<int, std::string_view> cases[] = {
        {200, "200 OK"},
        {401, "401 Unauthorized"},
        {403, "403 Forbidden"},
        {413, "413 Payload Too Large"},
        {418, "418 I'm a teapot"},
        {500, "500 Internal Server Error"},
        {503, "503 Service Unavailable"},
        {299, "299 <unknown status code>"},
        {599, "599 <unknown status code>"},
        {0, "0 <unknown status code>"},
    };
    for (const auto& [status, text] : cases) EXPECT_EQ(http_status_text(status), text);
}

// ---- the whole-request time-out ----

// A server that starts its reply at once and then sends one byte of body
// every 20 ms for ever: no single wait of the client ever lasts long, so
// only the bound on the whole request ends it.
class DrippingServer : public ::testing::Test {
  protected:
    // The time-out belongs to the client as a whole and not to one call, so it is shortened before
    // each test and has to be put back afterwards; otherwise the tests that follow would run with
    // 400 ms.
    void SetUp() override { lan_client_set_request_timeout(400ms); }
    void TearDown() override { lan_client_set_request_timeout(kLanRequestTimeout); }

    // The answer refers to server_ while that member is still being built. This works because the
    // answer runs only when a request arrives, after the construction.
    TestServer server_{[this](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_chunked_content_provider("application/json",
                                         [this](std::size_t, httplib::DataSink& sink) {
                                             // Ends the otherwise endless body once stop() has set
                                             // the flag, so that the join there does not wait for
                                             // this reply.
                                             if (server_.stopping()) return false;
                                             std::this_thread::sleep_for(20ms);
                                             // Also gives false when the client has gone, which
                                             // ends the reply too. The bytes are spaces, so
                                             // however many arrive they never form a JSON value.
                                             return sink.write(" ", 1);
                                         });
    }};
};

TEST_F(DrippingServer, boundsAHealthProbeAsAWhole) {
    auto health = lan_probe_health("127.0.0.1", server_.port(), kToken);
    ASSERT_FALSE(health.ok());
    // The reply had begun, with about 20 bytes sent in 400 ms, so the time-out is reported as an
    // invalid reply and not as a failed connection.
    EXPECT_EQ(health.error().message, "Réponse serveur invalide: request timed out after 400 ms");
}

TEST_F(DrippingServer, boundsEachAttemptOfAForwardedCommand) {
    const auto start = Clock::now();
    auto call = lan_rpc_call("127.0.0.1", server_.port(), kToken, "repair_stats",
                             json::Value(json::Object{}), "");
    const auto elapsed = Clock::now() - start;
    ASSERT_FALSE(call.ok());
    EXPECT_EQ(call.error().message, "Réponse RPC invalide: request timed out after 400 ms");
    // Each attempt has its own 400 ms. A single bound on the whole call would leave no room for
    // three attempts, since the pauses alone take 900 ms; with them the call lasts about 3 * 400 +
    // 900 = 2100 ms.
    expect_three_attempts_of_one_call(server_, elapsed);
}

}  // namespace
}  // namespace tolvane::lan
