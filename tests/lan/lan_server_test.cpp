// The LAN server on a real port, in a private data folder whose `auth.db`
// holds the shop's token, driven by an HTTP client as a client station
// drives it: the replies in the order the server applies its checks, the
// replay of repeated writes, the rights and default-PIN checks on the
// sessions of real accounts (logged in through the server itself), the
// payload limit, and starting, restarting and stopping the server.
//
// The command table is the accounts' slice of the program and a few rows of
// the test's own under names of the forwardable lists, whose bodies count
// their runs, fail on demand or block until the test lets them go.

#include "lan/lan_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatcher.h"
#include "app/glue.h"
#include "app/setup.h"
#include "common/json.h"
#include "common/settings.h"
#include "db/connection.h"
#include "lan/network_commands.h"
#include "lan/network_settings.h"
#include "platform/paths.h"
#include "support/fake_app_handle.h"
#include "support/log_capture.h"
#include "support/loopback_peer.h"
#include "support/workspace_fixture.h"
#include "workspace/accounts/accounts_commands.h"
#include "workspace/session/session.h"

namespace tolvane::lan {
namespace {

using namespace std::chrono_literals;

// Lower case, with letters, so that its upper-case form differs.
constexpr std::string_view kServerToken =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr std::string_view kUnauthorized = R"({"ok":false,"message":"Non autorisé"})";
constexpr std::string_view kUnknownRoute = R"({"ok":false,"message":"Route inconnue"})";
constexpr std::string_view kOperatorRequired =
    R"({"message":"Authentification opérateur requise : reconnectez-vous sur ce poste.","ok":false})";
constexpr std::string_view kRightMissing =
    R"({"message":"Droits insuffisants pour cette action.","ok":false})";
constexpr std::string_view kDeletionRefused =
    R"({"message":"Suppression non autorisée à distance : effectuez-la sur le poste serveur.","ok":false})";

// Waits for a condition that another thread makes true; fails the test
// after a generous bound instead of hanging.
template <class F>
bool eventually(F&& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The test's rows.

std::atomic<int> g_upsert_runs{0};

// Under a state-changing name: counts its runs, answers its label, fails
// for the label "fail".
Result<std::string, CommandError> counting_upsert(const std::string& label) {
    ++g_upsert_runs;
    if (label == "fail") return CommandError{"Étiquette refusée : fail"};
    return label;
}

// Under a forwardable read without arguments.
Result<std::int64_t, CommandError> fixed_stats() { return 7; }

// A command that runs until the test lets it go.
class Latch {
  public:
    void enter() {
        std::unique_lock lock(mutex_);
        inside_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        inside_ = false;
        released_ = false;
        changed_.notify_all();
    }
    bool inside() {
        std::lock_guard lock(mutex_);
        return inside_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inside_ = false;
    bool released_ = false;
};

Latch g_latch;

// Lets a blocked command go when a test ends early, so that the stop after
// it does not wait for ever.
struct LatchGuard {
    ~LatchGuard() {
        if (g_latch.inside()) g_latch.release();
    }
};
std::atomic<int> g_reads_while_blocked{0};

Result<std::string, CommandError> blocking_read() {
    g_latch.enter();
    return std::string("done");
}

// Under another read: notes whether it ran while the blocking one was in.
Result<std::string, CommandError> noting_read() {
    if (g_latch.inside()) ++g_reads_while_blocked;
    return std::string("noted");
}

std::span<const app::CommandRow> test_rows() {
    static constexpr std::array rows{
        app::command<&counting_upsert>("repair_upsert", "label", app::kForwardedWrite,
                                       app::edit_right(app::Section::repairs)),
        app::command<&fixed_stats>("repair_stats", "", app::kForwardedRead,
                                   app::view_right(app::Section::repairs)),
        app::command<&blocking_read>("repair_list_page", "", app::kForwardedRead,
                                     app::view_right(app::Section::repairs)),
        app::command<&noting_read>("repair_get_by_id", "", app::kForwardedRead,
                                   app::view_right(app::Section::repairs)),
    };
    return rows;
}

const app::CommandTable& test_table() {
    static const app::CommandTable table = [] {
        auto built = app::CommandTable::build({workspace::accounts_commands(), test_rows()});
        if (!built) throw std::runtime_error(built.error().message);
        return std::move(built).value();
    }();
    return table;
}

// ---------------------------------------------------------------------------
// The station database and the network.

db::Connection station_database() {
    app::ensure_station_database();
    auto path = auth_db_path();
    if (!path) throw std::runtime_error(path.error().message);
    auto connection = db::open_auth_db(*path);
    if (!connection) throw std::runtime_error(connection.error().message);
    return std::move(connection).value();
}

void must(const Status<>& done) {
    if (!done) throw std::runtime_error(done.error().message);
}

// The station saved as server on `port`, with the shop's token unless told
// otherwise.
void save_server_station(std::uint16_t port, std::optional<std::string_view> token = kServerToken,
                         bool configured = true, std::string mode = "server") {
    db::Connection connection = station_database();
    must(save_network_settings(connection, NetworkSettingsDto{mode, "", port, 1, "", configured}));
    must(lan_station_setting_set(connection, StationSetting::SharedToken, token.value_or("")));
}

// A port that nothing listens on now: the system's pick, released again.
std::uint16_t free_port() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(sock);
        throw std::runtime_error("no free port");
    }
    ::close(sock);
    return ntohs(address.sin_port);
}

// Another program holding a port: a listening socket on every interface.
// Like any server it may take a port that only closed connections still
// name, so it fails exactly while something listens there.
class PortHolder {
  public:
    explicit PortHolder(std::uint16_t port) : sock_(::socket(AF_INET, SOCK_STREAM, 0)) {
        int yes = 1;
        ::setsockopt(sock_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(port);
        bound_ = ::bind(sock_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                 ::listen(sock_, 1) == 0;
    }
    ~PortHolder() { ::close(sock_); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool bound() const { return bound_; }

  private:
    int sock_;
    bool bound_ = false;
};

bool port_is_free(std::uint16_t port) { return PortHolder(port).bound(); }

struct Reply {
    int status = 0;  // 0: no reply at all
    std::string body;
    // Why there was no reply (httplib's word for it), for a failure's text.
    std::string error;
    std::optional<std::string> content_type;
    bool compressed = false;
};

// A client station: one kept-alive connection, asking for compressed
// replies (which the server must not send) and reading them untouched.
class Station {
  public:
    explicit Station(std::uint16_t port) : client_("127.0.0.1", port) {
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
        client_.set_decompress(false);
        // Bounds, not waits: a 32 MiB body on a machine busy with the other
        // tests may take many seconds to be sent and answered.
        client_.set_read_timeout(180, 0);
        client_.set_write_timeout(180, 0);
    }

    Reply send(const std::string& method, const std::string& path, httplib::Headers headers,
               const std::string& body = {}) {
        headers.emplace("Accept-Encoding", "gzip, deflate, br");
        httplib::Result result = [&] {
            if (method == "GET") return client_.Get(path, headers);
            if (method == "HEAD") return client_.Head(path, headers);
            if (method == "PUT") return client_.Put(path, headers, body, "application/json");
            return client_.Post(path, headers, body, "application/json");
        }();
        return reply_of(result);
    }

    Reply rpc(const std::string& body) { return send("POST", "/v1/rpc", authorized(), body); }
    Reply health() { return send("GET", "/v1/health", authorized()); }

    // A body given in chunks, of no announced length.
    Reply rpc_chunked(std::size_t size) {
        httplib::Headers headers = authorized();
        auto result = client_.Post(
            "/v1/rpc", headers,
            [size, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                static const std::string kChunk(1 << 20, ' ');
                if (sent >= size) {
                    sink.done();
                    return true;
                }
                const std::size_t n = std::min(kChunk.size(), size - sent);
                sent += n;
                return sink.write(kChunk.data(), n);
            },
            "application/json");
        return reply_of(result);
    }

    static httplib::Headers authorized() {
        return {{"Authorization", "Bearer " + std::string(kServerToken)}};
    }

  private:
    static Reply reply_of(const httplib::Result& result) {
        Reply reply;
        if (!result) {
            reply.error = httplib::to_string(result.error());
            return reply;
        }
        reply.status = result->status;
        reply.body = result->body;
        if (result->has_header("Content-Type")) {
            reply.content_type = result->get_header_value("Content-Type");
        }
        reply.compressed = result->has_header("Content-Encoding");
        return reply;
    }

    httplib::Client client_;
};

std::string expected_health(std::string_view shop_name_json, int post_count) {
    const std::optional<std::string> address = detect_local_ip();
    return R"({"ok":true,"shopName":)" + std::string(shop_name_json) +
           ",\"postCount\":" + std::to_string(post_count) +
           ",\"serverIp\":" + (address ? "\"" + *address + "\"" : std::string("null")) + "}";
}

std::string json_text(std::string_view text) { return json::write(json::Value(text)); }

// ---------------------------------------------------------------------------
// One server for the suite, with the accounts that its sessions come from.

// Accounts made through the server: the administrator (his default PIN
// changed to kAdminPin), "clerk" who may view the repairs, "tech" who may
// also change them, and "novice" whose PIN is still the default one.
constexpr std::string_view kAdminPin = "4321";

class LanServerRequests : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        workspace_ = std::make_unique<testing::Workspace>();
        app_ = std::make_unique<testing::FakeAppHandle>();
        port_ = free_port();
        save_server_station(port_);
        lan_server_use_table(&test_table());
        if (auto started = lan_server_start(*app_); !started) {
            throw std::runtime_error(started.error().message);
        }
        Station station(port_);
        const std::string default_pin = settings::default_operator_pin();

        // The administrator's first session must change the default PIN,
        // and may do only that.
        const std::string first = login(station, "admin", default_pin);
        const Reply changed = station.rpc(
            R"({"cmd":"dashboard_account_change_own_pin","args":{"accountId":1,"currentPin":)" +
            json_text(default_pin) + R"(,"newPin":)" + json_text(kAdminPin) + R"(},"session":)" +
            json_text(first) + "}");
        if (changed.status != 200) throw std::runtime_error("pin change: " + changed.body);
        sessions_["{admin}"] = first;

        create_account(station, "clerk", "5678", R"({"repairs":{"view":true}})");
        create_account(station, "tech", "8765", R"({"repairs":{"view":true,"edit":true}})");
        create_account(station, "novice", default_pin, R"({"repairs":{"view":true,"edit":true}})");
        sessions_["{clerk}"] = login(station, "clerk", "5678");
        sessions_["{tech}"] = login(station, "tech", "8765");
        sessions_["{novice}"] = login(station, "novice", default_pin);
        sessions_["{gone}"] = login(station, "clerk", "5678");
        workspace::operator_session_remove(sessions_["{gone}"]);
    }

    static void TearDownTestSuite() {
        lan_server_stop();
        lan_server_use_table(nullptr);
        app_.reset();
        workspace_.reset();
    }

    static std::string login(Station& station, std::string_view code, std::string_view pin) {
        const Reply reply = station.rpc(R"({"cmd":"dashboard_account_login","args":{"loginCode":)" +
                                        json_text(code) + R"(,"pin":)" + json_text(pin) + "}}");
        auto parsed = json::parse(reply.body);
        const json::Value* result = parsed ? parsed->find_last("result") : nullptr;
        const json::Value* token = result ? result->find_last("sessionToken") : nullptr;
        if (token == nullptr || !token->is_string()) {
            throw std::runtime_error("login " + std::string(code) + ": " + reply.body);
        }
        return token->as_string();
    }

    static std::string save_request(std::string_view session, std::string_view code,
                                    std::string_view pin, std::string_view rights) {
        return R"({"cmd":"dashboard_account_save","args":{"operatorAccountId":1,"operatorPin":)" +
               json_text(kAdminPin) + R"(,"payload":{"id":0,"displayName":)" + json_text(code) +
               R"(,"loginCode":)" + json_text(code) + R"(,"pin":)" + json_text(pin) +
               R"(,"isAdmin":false,"permissionsJson":)" + json_text(rights) +
               R"(,"active":true}},"session":)" + json_text(session) + "}";
    }

    static void create_account(Station& station, std::string_view code, std::string_view pin,
                               std::string_view rights) {
        const Reply reply = station.rpc(save_request(sessions_["{admin}"], code, pin, rights));
        if (reply.status != 200)
            throw std::runtime_error("save " + std::string(code) + ": " + reply.body);
    }

    // The text with the sessions' placeholders filled in.
    static std::string with_sessions(std::string text) {
        for (const auto& [placeholder, token] : sessions_) {
            for (auto at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder)) {
                text.replace(at, placeholder.size(), token);
            }
        }
        return text;
    }

    static inline std::unique_ptr<testing::Workspace> workspace_;
    static inline std::unique_ptr<testing::FakeAppHandle> app_;
    static inline std::uint16_t port_ = 0;
    static inline std::map<std::string, std::string> sessions_;
};

struct RequestCase {
    std::string label;
    std::string method;
    std::string path;
    // The Authorization headers, in order ("{token}" is the shop's token).
    std::vector<std::pair<std::string, std::string>> authorization;
    std::string body;
    int status;
    // "" for a reply without body and without content type.
    std::string reply;
};

const std::string kGood = "Bearer {token}";
const std::vector<std::pair<std::string, std::string>> kAuthorized{{"Authorization", kGood}};

TEST_F(LanServerRequests, repliesFollowTheOrderOfTheChecks) {
    const std::string health = expected_health("null", 1);
    const std::string upper_token = [] {
        std::string t(kServerToken);
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    }();
    const std::vector<RequestCase> cases = {
        // 1: the token, on every route.
        {"no Authorization header", "GET", "/v1/health", {}, "", 401, std::string(kUnauthorized)},
        {"no Authorization header, command",
         "POST",
         "/v1/rpc",
         {},
         R"({"cmd":"repair_stats"})",
         401,
         std::string(kUnauthorized)},
        {"bearer in lower case",
         "GET",
         "/v1/health",
         {{"Authorization", "bearer {token}"}},
         "",
         401,
         std::string(kUnauthorized)},
        {"Bearer without its blank",
         "POST",
         "/v1/rpc",
         {{"Authorization", "Bearer{token}"}},
         R"({"cmd":"repair_stats"})",
         401,
         std::string(kUnauthorized)},
        {"token in upper case",
         "GET",
         "/v1/health",
         {{"Authorization", "Bearer " + upper_token}},
         "",
         401,
         std::string(kUnauthorized)},
        {"token one digit short",
         "GET",
         "/v1/health",
         {{"Authorization", "Bearer " + std::string(kServerToken.substr(1))}},
         "",
         401,
         std::string(kUnauthorized)},
        {"token with its last digit changed",
         "GET",
         "/v1/health",
         {{"Authorization", "Bearer " + std::string(kServerToken.substr(0, 63)) + "e"}},
         "",
         401,
         std::string(kUnauthorized)},
        {"wrong token on an unknown path",
         "GET",
         "/nowhere",
         {{"Authorization", "Bearer nope"}},
         "",
         401,
         std::string(kUnauthorized)},
        {"wrong token before an unreadable body",
         "POST",
         "/v1/rpc",
         {{"Authorization", "Bearer nope"}},
         "not json",
         401,
         std::string(kUnauthorized)},
        {"only the first Authorization header counts",
         "GET",
         "/v1/health",
         {{"Authorization", "Bearer nope"}, {"Authorization", kGood}},
         "",
         401,
         std::string(kUnauthorized)},
        {"a later wrong header is not looked at",
         "GET",
         "/v1/health",
         {{"Authorization", kGood}, {"Authorization", "Bearer nope"}},
         "",
         200,
         health},
        {"header name in another case",
         "GET",
         "/v1/health",
         {{"authorization", kGood}},
         "",
         200,
         health},
        {"two blanks after Bearer",
         "GET",
         "/v1/health",
         {{"Authorization", "Bearer  {token}"}},
         "",
         200,
         health},
        {"blanks after the token",
         "GET",
         "/v1/health",
         {{"Authorization", "Bearer {token} \t "}},
         "",
         200,
         health},
        // 2: the route.
        {"GET of the command route", "GET", "/v1/rpc", kAuthorized, "", 404,
         std::string(kUnknownRoute)},
        {"POST of the health route", "POST", "/v1/health", kAuthorized, "{}", 404,
         std::string(kUnknownRoute)},
        {"command route with a trailing slash", "POST", "/v1/rpc/", kAuthorized,
         R"({"cmd":"repair_stats"})", 404, std::string(kUnknownRoute)},
        {"health route with a trailing slash", "GET", "/v1/health/", kAuthorized, "", 404,
         std::string(kUnknownRoute)},
        {"PUT of the command route", "PUT", "/v1/rpc", kAuthorized, R"({"cmd":"repair_stats"})",
         404, std::string(kUnknownRoute)},
        {"path in another case", "GET", "/V1/health", kAuthorized, "", 404,
         std::string(kUnknownRoute)},
        {"path with an escaped letter", "GET", "/v1/%68ealth", kAuthorized, "", 404,
         std::string(kUnknownRoute)},
        {"root", "GET", "/", kAuthorized, "", 404, std::string(kUnknownRoute)},
        // 3: health, a query string ignored.
        {"health", "GET", "/v1/health", kAuthorized, "", 200, health},
        {"health with a query string", "GET", "/v1/health?probe=1", kAuthorized, "", 200, health},
        // 5 to 7: bodies that cannot be read as a command.
        {"body not UTF-8", "POST", "/v1/rpc", kAuthorized, "{\"cmd\":\"repair_stats\xff\"}", 500,
         ""},
        {"empty body", "POST", "/v1/rpc", kAuthorized, "", 500, ""},
        {"body not JSON", "POST", "/v1/rpc", kAuthorized, "{cmd: repair_stats}", 500, ""},
        {"body an array", "POST", "/v1/rpc", kAuthorized, "[]", 500, ""},
        {"cmd a number", "POST", "/v1/rpc", kAuthorized, R"({"cmd":7})", 500, ""},
        {"no cmd", "POST", "/v1/rpc", kAuthorized, R"({"args":{}})", 500, ""},
        // 8: refused deletions, even with a session.
        {"a deletion", "POST", "/v1/rpc", kAuthorized, R"({"cmd":"repair_delete"})", 403,
         std::string(kDeletionRefused)},
        {"a cancellation", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"inventory_receipt_cancel","session":"{admin}"})", 403,
         std::string(kDeletionRefused)},
        // 9: names that may not be forwarded.
        {"a station-bound command", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"network_settings_save","session":"{admin}"})", 403,
         R"({"message":"Commande non autorisée: network_settings_save","ok":false})"},
        {"logout is not forwardable", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"dashboard_account_logout"})", 403,
         R"({"message":"Commande non autorisée: dashboard_account_logout","ok":false})"},
        {"name with a capital letter", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"Repair_upsert","session":"{admin}"})", 403,
         R"({"message":"Commande non autorisée: Repair_upsert","ok":false})"},
        {"name with a blank", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert ","session":"{admin}"})", 403,
         R"({"message":"Commande non autorisée: repair_upsert ","ok":false})"},
        {"unknown name", "POST", "/v1/rpc", kAuthorized, R"({"cmd":"no_such_command"})", 403,
         R"({"message":"Commande non autorisée: no_such_command","ok":false})"},
        // 10: state-changing commands without a valid session.
        {"no session", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"x"}})", 401, std::string(kOperatorRequired)},
        {"empty session", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"x"},"session":""})", 401,
         std::string(kOperatorRequired)},
        {"session a number", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"x"},"session":5})", 401,
         std::string(kOperatorRequired)},
        {"session ended", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"x"},"session":"{gone}"})", 401,
         std::string(kOperatorRequired)},
        {"session with the default PIN", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"x"},"session":"{novice}"})", 401,
         std::string(kOperatorRequired)},
        // The row's right, after the session.
        {"operator who may only view", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"x"},"session":"{clerk}"})", 403,
         std::string(kRightMissing)},
        // 12, 13: the command ran.
        {"no args: an empty object", "POST", "/v1/rpc", kAuthorized, R"({"cmd":"repair_stats"})",
         200, R"({"ok":true,"result":7})"},
        {"a read needs no session", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"dashboard_accounts_pick_list","args":{}})", 200,
         // Every object of the reply with its keys in ascending byte order.
         R"({"ok":true,"result":[{"displayName":"novice","id":4,"loginCode":"novice"},)"
         R"({"displayName":"tech","id":3,"loginCode":"tech"},)"
         R"({"displayName":"clerk","id":2,"loginCode":"clerk"},)"
         R"({"displayName":"Administrateur","id":1,"loginCode":"admin"}]})"},
        {"query string on the command route", "POST", "/v1/rpc?station=2", kAuthorized,
         R"({"cmd":"repair_stats","unknownKey":true})", 200, R"({"ok":true,"result":7})"},
        {"a write with the right", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"x"},"session":"{tech}"})", 200,
         R"({"ok":true,"result":"x"})"},
        {"administrator holds every right", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"é"},"session":"{admin}"})", 200,
         R"({"ok":true,"result":"é"})"},
        {"args null passed on", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"dashboard_account_login","args":null})", 400,
         R"({"message":"Argument manquant: loginCode","ok":false})"},
        {"forwardable name without a row", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"goods_stats"})", 400,
         R"({"message":"Commande inconnue: goods_stats","ok":false})"},
        {"state-changing name without a row", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"good_upsert","session":"{clerk}"})", 400,
         R"({"message":"Commande inconnue: good_upsert","ok":false})"},
        {"the command's own failure", "POST", "/v1/rpc", kAuthorized,
         R"({"cmd":"repair_upsert","args":{"label":"fail"},"session":"{admin}"})", 400,
         R"({"message":"Étiquette refusée : fail","ok":false})"},
    };

    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.label);
        httplib::Headers headers;
        for (const auto& [name, value] : c.authorization) {
            std::string filled = value;
            if (auto at = filled.find("{token}"); at != std::string::npos) {
                filled.replace(at, 7, kServerToken);
            }
            headers.emplace(name, filled);
        }
        // A connection of its own: what one case leaves behind cannot
        // change the next one's reply.
        Station station(port_);
        const Reply reply = station.send(c.method, c.path, headers, with_sessions(c.body));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.reply);
        EXPECT_FALSE(reply.compressed);
        if (c.reply.empty()) {
            EXPECT_EQ(reply.content_type, std::nullopt);
        } else {
            EXPECT_EQ(reply.content_type, "application/json");
        }
    }
}

TEST_F(LanServerRequests, headOfTheHealthRouteIsAnUnknownRoute) {
    Station station(port_);
    const Reply reply = station.send("HEAD", "/v1/health", Station::authorized());
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, "");  // a HEAD reply carries the headers alone
}

TEST_F(LanServerRequests, healthShowsTheStationValues) {
    db::Connection connection = station_database();
    must(lan_station_setting_set(connection, StationSetting::ShopName, "Atelier \"Nord\""));
    must(lan_station_setting_set(connection, StationSetting::StationCount, "4"));
    Station station(port_);
    EXPECT_EQ(station.health().body, expected_health(R"("Atelier \"Nord\"")", 4));

    // Values that cannot be read: status 500 without a body, and a warning.
    must(lan_station_setting_set(connection, StationSetting::StationCount, "many"));
    auto refusal = lan_station_count(connection);
    ASSERT_FALSE(refusal.ok());
    testing::LogCapture log("app_lib::lan_server");
    const Reply broken = station.health();
    EXPECT_EQ(broken.status, 500);
    EXPECT_EQ(broken.body, "");
    EXPECT_EQ(broken.content_type, std::nullopt);
    EXPECT_NE(log.text().find("warning LAN request error: " + refusal.error().message),
              std::string::npos)
        << log.text();

    must(lan_station_setting_set(connection, StationSetting::StationCount, ""));
    must(lan_station_setting_set(connection, StationSetting::ShopName, ""));
    EXPECT_EQ(station.health().body, expected_health("null", 1));
}

TEST_F(LanServerRequests, repeatedWriteIsAnsweredWithItsFirstResultWithoutRunningAgain) {
    Station station(port_);
    const auto upsert = [&](std::string_view label, std::string_view id_json,
                            std::string_view session) {
        return station.rpc(R"({"cmd":"repair_upsert","args":{"label":)" + json_text(label) +
                           R"(},"requestId":)" + std::string(id_json) + R"(,"session":)" +
                           json_text(with_sessions(std::string(session))) + "}");
    };
    const int runs = g_upsert_runs.load();

    const Reply first = upsert("first", R"("req-replay-1")", "{admin}");
    EXPECT_EQ(first.body, R"({"ok":true,"result":"first"})");
    EXPECT_EQ(g_upsert_runs.load(), runs + 1);
    EXPECT_EQ(workspace_->row_count("lan_request_log", "request_id = 'req-replay-1'"), 1);

    // The same session, other arguments: the first result, nothing runs.
    const Reply again = upsert("second", R"("req-replay-1")", "{admin}");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, R"({"ok":true,"replayed":true,"result":"first"})");
    EXPECT_EQ(g_upsert_runs.load(), runs + 1);

    // Another state-changing command of the same account under the same id,
    // from another of its sessions, gets it too.
    const std::string second_admin_session = login(station, "admin", kAdminPin);
    const Reply other = station.rpc(R"({"cmd":"dashboard_account_change_own_pin","args":{},)"
                                    R"("requestId":"req-replay-1","session":)" +
                                    json_text(second_admin_session) + "}");
    EXPECT_EQ(other.body, R"({"ok":true,"replayed":true,"result":"first"})");
    workspace::operator_session_remove(second_admin_session);

    // Another account's call under that id is refused and shows nothing of
    // the first result, whatever the rights of that account; without a
    // valid session it is the session that is refused.
    EXPECT_EQ(upsert("third", R"("req-replay-1")", "{tech}").body, kRightMissing);
    EXPECT_EQ(upsert("third", R"("req-replay-1")", "{clerk}").body, kRightMissing);
    EXPECT_EQ(upsert("third", R"("req-replay-1")", "{gone}").body, kOperatorRequired);
    EXPECT_EQ(upsert("third", R"("req-replay-1")", "").body, kOperatorRequired);
    EXPECT_EQ(g_upsert_runs.load(), runs + 1);

    // A read under the same id is not a replay.
    const Reply read = station.rpc(R"({"cmd":"repair_stats","requestId":"req-replay-1"})");
    EXPECT_EQ(read.body, R"({"ok":true,"result":7})");

    // A failure is not kept: the same id runs again.
    EXPECT_EQ(upsert("fail", R"("req-replay-2")", "{admin}").status, 400);
    EXPECT_EQ(upsert("fail", R"("req-replay-2")", "{admin}").status, 400);
    EXPECT_EQ(g_upsert_runs.load(), runs + 3);
    EXPECT_EQ(workspace_->row_count("lan_request_log", "request_id = 'req-replay-2'"), 0);

    // No request id, or one that is not a text: no replay protection.
    const std::int64_t logged = workspace_->row_count("lan_request_log");
    EXPECT_EQ(upsert("plain", "7", "{admin}").body, R"({"ok":true,"result":"plain"})");
    EXPECT_EQ(upsert("plain", "7", "{admin}").body, R"({"ok":true,"result":"plain"})");
    EXPECT_EQ(upsert("plain", R"("")", "{admin}").body, R"({"ok":true,"result":"plain"})");
    EXPECT_EQ(g_upsert_runs.load(), runs + 6);
    EXPECT_EQ(workspace_->row_count("lan_request_log"), logged);
}

// The administrator's save of an account as its row stands after it.
std::string account_save(std::string_view admin_session, std::int64_t id, std::string_view code,
                         std::string_view pin, std::string_view rights, bool is_admin,
                         bool active) {
    json::Object payload{{"id", json::Value(static_cast<long long>(id))},
                         {"displayName", json::Value(code)},
                         {"loginCode", json::Value(code)},
                         {"pin", json::Value(pin)},
                         {"isAdmin", json::Value(is_admin)},
                         {"permissionsJson", json::Value(rights)},
                         {"active", json::Value(active)}};
    json::Object args{{"operatorAccountId", json::Value(1)},
                      {"operatorPin", json::Value(kAdminPin)},
                      {"payload", json::Value(std::move(payload))}};
    return json::write(json::Value(json::Object{{"cmd", json::Value("dashboard_account_save")},
                                                {"args", json::Value(std::move(args))},
                                                {"session", json::Value(admin_session)}}));
}

// A session keeps the rights of its login only until the administrator
// changes them: the next call is judged by the account as it stands.
TEST_F(LanServerRequests, rightsTakenAwayTakeEffectAtTheNextCall) {
    struct Case {
        std::string label;
        std::string code;
        bool admin_before;
        std::string rights_after;
        bool admin_after;
        bool active_after;
        int status;
        std::string_view body;
    };
    const Case cases[] = {
        {"edit right taken away", "rights-edit", false, R"({"repairs":{"view":true}})", false,
         true, 403, kRightMissing},
        {"every right taken away", "rights-none", false, "{}", false, true, 403, kRightMissing},
        {"administrator demoted", "rights-boss", true, "{}", false, true, 403, kRightMissing},
        {"account deactivated", "rights-off", false, R"({"repairs":{"view":true,"edit":true}})",
         false, false, 401, kOperatorRequired},
    };
    const std::string edit_rights = R"({"repairs":{"view":true,"edit":true}})";
    Station station(port_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Reply created = station.rpc(account_save(sessions_["{admin}"], 0, c.code, "2468",
                                                       c.admin_before ? "{}" : edit_rights,
                                                       c.admin_before, true));
        ASSERT_EQ(created.status, 200) << created.body;
        auto row = json::parse(created.body);
        ASSERT_TRUE(row.ok());
        const std::int64_t id = row->find_last("result")->find_last("id")->as_int();
        const std::string session = login(station, c.code, "2468");
        const std::string upsert = R"({"cmd":"repair_upsert","args":{"label":"by )" + c.code +
                                   R"("},"session":)" + json_text(session) + "}";

        const int runs = g_upsert_runs.load();
        EXPECT_EQ(station.rpc(upsert).status, 200);
        EXPECT_EQ(g_upsert_runs.load(), runs + 1);

        ASSERT_EQ(station
                      .rpc(account_save(sessions_["{admin}"], id, c.code, "", c.rights_after,
                                        c.admin_after, c.active_after))
                      .status,
                  200);
        const Reply refused = station.rpc(upsert);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(refused.body, c.body);
        EXPECT_EQ(g_upsert_runs.load(), runs + 1);
    }
}

TEST_F(LanServerRequests, wrongPinsLockTheAccountForEveryStationWithoutTheRequestLock) {
    Station station(port_);
    create_account(station, "pinlock", "1357", R"({"repairs":{"view":true}})");
    const auto login_with = [](std::uint16_t port, std::string_view pin) {
        return Station(port).rpc(
            R"({"cmd":"dashboard_account_login","args":{"loginCode":"pinlock","pin":)" +
            json_text(pin) + "}}");
    };
    const std::string wrong =
        R"({"ok":true,"result":{"code":"INVALID_PIN","message":"PIN incorrect.","ok":false}})";
    const auto locked = [](int seconds) {
        return R"({"ok":true,"result":{"code":"TOO_MANY_ATTEMPTS","message":"Trop de tentatives : )"
               "réessayez dans " +
               std::to_string(seconds) + R"( s.","ok":false,"retryAfterSeconds":)" +
               std::to_string(seconds) + "}}";
    };
    std::vector<std::string> replies;
    for (int i = 0; i < 5; ++i) replies.push_back(login_with(port_, "0000").body);
    EXPECT_EQ(replies, (std::vector<std::string>{wrong, wrong, wrong, wrong, locked(30)}));

    // While another station's command holds the requests' turn, the locked
    // account is refused at once, its right PIN too; another account logs
    // in once that command is done.
    LatchGuard guard;
    auto blocking = std::async(std::launch::async,
                               [] { return Station(port_).rpc(R"({"cmd":"repair_list_page"})"); });
    ASSERT_TRUE(eventually([] { return g_latch.inside(); }));
    const Reply refused = login_with(port_, "1357");
    EXPECT_TRUE(refused.body == locked(30) || refused.body == locked(29)) << refused.body;
    EXPECT_TRUE(g_latch.inside());
    auto clerk = std::async(std::launch::async, [] {
        return Station(port_).rpc(
            R"({"cmd":"dashboard_account_login","args":{"loginCode":"clerk","pin":"5678"}})");
    });
    g_latch.release();
    EXPECT_EQ(blocking.get().status, 200);
    EXPECT_NE(clerk.get().body.find(R"("code":"OK")"), std::string::npos);
}

TEST_F(LanServerRequests, operatorWithoutTheAdministrationRightChangesNoAccount) {
    Station station(port_);
    const std::int64_t accounts = workspace_->row_count("dashboard_accounts");
    // "tech" may change the repairs but is no administrator; he even gives
    // the administrator's PIN.
    const Reply refused = station.rpc(
        save_request(sessions_["{tech}"], "intruder", "1111", R"({"repairs":{"view":true}})"));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, kRightMissing);
    EXPECT_EQ(workspace_->row_count("dashboard_accounts"), accounts);
    EXPECT_EQ(workspace_->row_count("dashboard_accounts", "login_code = 'intruder'"), 0);
}

TEST_F(LanServerRequests, sessionWithTheDefaultPinMayOnlyChangeIt) {
    Station station(port_);
    const std::string default_pin = settings::default_operator_pin();
    create_account(station, "apprentice", default_pin, R"({"repairs":{"view":true,"edit":true}})");
    const std::string session = login(station, "apprentice", default_pin);
    const std::string write =
        R"({"cmd":"repair_upsert","args":{"label":"a"},"session":)" + json_text(session) + "}";
    EXPECT_EQ(station.rpc(write).body, kOperatorRequired);

    const std::int64_t id =
        workspace_->query_int("SELECT id FROM dashboard_accounts WHERE login_code = 'apprentice'");
    const Reply changed =
        station.rpc(R"({"cmd":"dashboard_account_change_own_pin","args":{"accountId":)" +
                    std::to_string(id) + R"(,"currentPin":)" + json_text(default_pin) +
                    R"(,"newPin":"2468"},"session":)" + json_text(session) + "}");
    EXPECT_EQ(changed.body, R"({"ok":true,"result":null})");

    // The same session, its PIN changed, now writes.
    EXPECT_EQ(station.rpc(write).body, R"({"ok":true,"result":"a"})");
}

TEST_F(LanServerRequests, badJsonIsLoggedAndTheNextRequestIsServed) {
    Station station(port_);
    testing::LogCapture log("app_lib::lan_server");
    const Reply broken = station.rpc("{\"cmd\":");
    EXPECT_EQ(broken.status, 500);
    EXPECT_EQ(broken.body, "");
    auto parse_error = json::parse("{\"cmd\":");
    ASSERT_FALSE(parse_error.ok());
    EXPECT_NE(log.text().find("warning LAN request error: JSON invalide: " +
                              parse_error.error().message + "\n"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(log.text().find(kServerToken), std::string::npos);

    // The same connection goes on.
    EXPECT_EQ(station.rpc(R"({"cmd":"repair_stats"})").body, R"({"ok":true,"result":7})");
}

TEST_F(LanServerRequests, bodyAboveThePayloadLimitIsRefused) {
    Station station(port_);
    // At the limit exactly, a command still runs.
    const std::string head = R"({"cmd":"repair_stats","pad":")";
    std::string at_limit = head + std::string(kLanPayloadMaxBytes - head.size() - 2, 'p') + "\"}";
    ASSERT_EQ(at_limit.size(), kLanPayloadMaxBytes);
    EXPECT_EQ(station.rpc(at_limit).body, R"({"ok":true,"result":7})");

    at_limit.insert(head.size(), "p");
    const Reply one_more = station.rpc(at_limit);
    EXPECT_EQ(one_more.status, 413);
    EXPECT_EQ(one_more.body, "");

    const Reply large = station.rpc(std::string(33u * 1024u * 1024u, ' '));
    EXPECT_EQ(large.status, 413) << large.error;
    EXPECT_EQ(large.body, "");

    // Without an announced length, the same limit.
    const Reply chunked = station.rpc_chunked(33u * 1024u * 1024u);
    EXPECT_EQ(chunked.status, 413) << chunked.error;

    EXPECT_EQ(station.rpc(R"({"cmd":"repair_stats"})").body, R"({"ok":true,"result":7})");
}

// A client that announces its body with "Expect: 100-continue" waits for
// the interim reply before it sends the body.
TEST_F(LanServerRequests, expectContinueGetsTheInterimReplyFirst) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string body = R"({"cmd":"repair_stats"})";
    const std::string head = "POST /v1/rpc HTTP/1.1\r\nHost: server\r\nAuthorization: Bearer " +
                             std::string(kServerToken) +
                             "\r\nExpect: 100-continue\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    ASSERT_EQ(::send(sock, head.data(), head.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(head.size()));
    const auto read_some = [&] {
        std::string got;
        char buffer[4096];
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), 0);
        if (n > 0) got.assign(buffer, static_cast<std::size_t>(n));
        return got;
    };
    EXPECT_EQ(read_some(), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_EQ(::send(sock, body.data(), body.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(body.size()));
    std::string reply;
    for (std::string part = read_some(); !part.empty(); part = read_some()) reply += part;
    ::close(sock);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
    EXPECT_TRUE(reply.ends_with("\r\n\r\n{\"ok\":true,\"result\":7}")) << reply;
}

// ---------------------------------------------------------------------------
// Starting and stopping, each test in a data folder of its own.

class LanServerLifecycle : public ::testing::Test {
  protected:
    void SetUp() override { lan_server_use_table(&test_table()); }
    void TearDown() override {
        lan_server_stop();
        lan_server_use_table(nullptr);
    }

    testing::DataFolder folder_;
    testing::FakeAppHandle app_;
};

TEST_F(LanServerLifecycle, startListensOnTheStoredPortAndStopEndsIt) {
    testing::LogCapture log("app_lib::lan_server");
    // A stop without a server changes nothing.
    lan_server_stop();
    EXPECT_FALSE(lan_server_running());
    EXPECT_EQ(lan_server_port(), 0);

    const std::uint16_t port = free_port();
    save_server_station(port);
    auto started = lan_server_start(app_);
    ASSERT_TRUE(started.ok()) << started.error().message;
    EXPECT_TRUE(lan_server_running());
    EXPECT_EQ(lan_server_port(), port);
    EXPECT_EQ(Station(port).health().status, 200);

    lan_server_stop();
    EXPECT_FALSE(lan_server_running());
    EXPECT_EQ(lan_server_port(), 0);
    EXPECT_EQ(Station(port).health().status, 0);
    EXPECT_TRUE(port_is_free(port));
    lan_server_stop();

    const std::string lines = log.text();
    EXPECT_EQ(lines, "info LAN server listening on 0.0.0.0:" + std::to_string(port) +
                         "\ninfo LAN server stopped\n");
}

TEST_F(LanServerLifecycle, restartOnAnotherPortFreesTheOldOne) {
    const std::uint16_t first = free_port();
    save_server_station(first);
    ASSERT_TRUE(lan_server_start(app_).ok());
    Station old_station(first);
    EXPECT_EQ(old_station.health().status, 200);  // and kept alive

    std::uint16_t second = free_port();
    while (second == first) second = free_port();
    save_server_station(second);
    auto restarted = lan_server_start(app_);
    ASSERT_TRUE(restarted.ok()) << restarted.error().message;
    EXPECT_EQ(lan_server_port(), second);
    EXPECT_EQ(Station(second).health().status, 200);
    EXPECT_EQ(Station(first).health().status, 0);
    EXPECT_TRUE(port_is_free(first));
}

TEST_F(LanServerLifecycle, twoStartsLeaveOneServer) {
    const std::uint16_t port = free_port();
    save_server_station(port);
    ASSERT_TRUE(lan_server_start(app_).ok());
    auto again = lan_server_start(app_);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(Station(port).health().status, 200);

    // One stop leaves nothing listening: a second server would still answer.
    lan_server_stop();
    EXPECT_EQ(Station(port).health().status, 0);
    EXPECT_TRUE(port_is_free(port));
}

TEST_F(LanServerLifecycle, portInUseFailsAndLeavesNothingRunning) {
    const std::uint16_t running_port = free_port();
    save_server_station(running_port);
    ASSERT_TRUE(lan_server_start(app_).ok());

    const std::uint16_t busy = free_port();
    PortHolder holder(busy);
    ASSERT_TRUE(holder.bound());
    save_server_station(busy);
    auto started = lan_server_start(app_);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().message,
              "Impossible de démarrer le serveur LAN: " + platform::os_error_text(EADDRINUSE));
    EXPECT_FALSE(lan_server_running());
    EXPECT_EQ(lan_server_port(), 0);
    // The server that ran before the failed start is gone too.
    EXPECT_EQ(Station(running_port).health().status, 0);
}

TEST_F(LanServerLifecycle, startRefusedWithoutWhatItNeeds) {
    auto path = auth_db_path();
    ASSERT_TRUE(path.ok());
    auto missing = db::open_auth_db(*path);
    ASSERT_FALSE(missing.ok());

    // The stored token's own refusal, read once the token is stored.
    const auto token_refusal = [] {
        db::Connection connection = station_database();
        auto token = lan_shared_token(connection);
        return token ? std::string("a readable token") : token.error().message;
    };
    struct Case {
        std::string label;
        std::function<void()> prepare;
        std::function<std::string()> failure;
    };
    const std::vector<Case> cases = {
        {"no station database", [] {}, [&] { return missing.error().message; }},
        {"no shared token", [] { save_server_station(free_port(), std::nullopt); },
         [] { return std::string("Jeton réseau absent : saisissez le jeton du poste serveur."); }},
        {"a stored token of another form",
         [] { save_server_station(free_port(), "0123456789ABCDEF"); }, token_refusal},
    };
    testing::LogCapture log("app_lib::lan_server");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.prepare();
        auto started = lan_server_start(app_);
        ASSERT_FALSE(started.ok());
        EXPECT_EQ(started.error().message, c.failure());
        EXPECT_FALSE(lan_server_running());
    }
    EXPECT_EQ(log.text(), "");
}

TEST_F(LanServerLifecycle, storedPortZeroListensOnTheDefaultPort) {
    save_server_station(0);
    auto started = lan_server_start(app_);
    if (started.ok()) {
        EXPECT_EQ(lan_server_port(), kLanServerDefaultPort);
        EXPECT_EQ(Station(kLanServerDefaultPort).health().status, 200);
    } else {
        // Another program holds 9842 on this machine: the start tried that
        // port and no other.
        EXPECT_EQ(started.error().message,
                  "Impossible de démarrer le serveur LAN: " + platform::os_error_text(EADDRINUSE));
        EXPECT_FALSE(port_is_free(kLanServerDefaultPort));
    }
}

TEST_F(LanServerLifecycle, autostartOnlyForAStationConfiguredAsServer) {
    struct Case {
        std::string label;
        bool configured;
        std::string mode;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"configured server", true, "server", true},
        {"server not configured", false, "server", false},
        {"configured client", true, "client", false},
        {"configured standalone", true, "standalone", false},
        {"mode in another case", true, "Server", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::uint16_t port = free_port();
        save_server_station(port, kServerToken, c.configured, c.mode);
        lan_server_autostart(app_);
        EXPECT_EQ(lan_server_running(), c.starts);
        EXPECT_EQ(Station(port).health().status, c.starts ? 200 : 0);
        lan_server_stop();
    }
}

TEST_F(LanServerLifecycle, autostartWithoutStationDatabaseOrTokenGoesOn) {
    testing::LogCapture log("app_lib::lan_server");
    lan_server_autostart(app_);  // no auth.db: silent
    EXPECT_FALSE(lan_server_running());
    EXPECT_EQ(log.text(), "");

    save_server_station(free_port(), std::nullopt);
    lan_server_autostart(app_);
    EXPECT_FALSE(lan_server_running());
    EXPECT_EQ(log.text(),
              "warning LAN server autostart failed: Jeton réseau absent : saisissez le jeton du "
              "poste serveur.\n");
}

TEST_F(LanServerLifecycle, stopDuringACommandWaitsForItsReply) {
    const std::uint16_t port = free_port();
    save_server_station(port);
    ASSERT_TRUE(lan_server_start(app_).ok());

    LatchGuard guard;
    auto reply = std::async(std::launch::async,
                            [port] { return Station(port).rpc(R"({"cmd":"repair_list_page"})"); });
    ASSERT_TRUE(eventually([] { return g_latch.inside(); }));

    auto stopped = std::async(std::launch::async, [] { lan_server_stop(); });
    ASSERT_TRUE(eventually([] { return !lan_server_running(); }));
    // The command still runs, so the stop cannot have returned.
    EXPECT_EQ(stopped.wait_for(0s), std::future_status::timeout);
    EXPECT_TRUE(g_latch.inside());

    g_latch.release();
    stopped.get();
    const Reply answered = reply.get();
    EXPECT_EQ(answered.status, 200);
    EXPECT_EQ(answered.body, R"({"ok":true,"result":"done"})");
    EXPECT_EQ(Station(port).health().status, 0);
}

// The server's ends of the established connections to `port`, from the
// system's table of IPv4 sockets.
int established_connections(std::uint16_t port) {
    int established = 0;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the column names
    char wanted[8];
    std::snprintf(wanted, sizeof(wanted), ":%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "01" && local.ends_with(wanted)) ++established;
    }
    return established;
}

TEST_F(LanServerLifecycle, requestsOfSeveralStationsAreHandledOneAfterTheOther) {
    const std::uint16_t port = free_port();
    save_server_station(port);
    ASSERT_TRUE(lan_server_start(app_).ok());
    g_reads_while_blocked = 0;
    LatchGuard guard;

    auto slow = std::async(std::launch::async,
                           [port] { return Station(port).rpc(R"({"cmd":"repair_list_page"})"); });
    ASSERT_TRUE(eventually([] { return g_latch.inside(); }));
    // Three more stations, connected while the first one still runs: they
    // wait for it. (Whether their bodies were read yet depends on how the
    // segments arrived, so only the connections are waited for.)
    std::vector<std::future<Reply>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::async(std::launch::async, [port] {
            return Station(port).rpc(R"({"cmd":"repair_get_by_id"})");
        }));
    }
    ASSERT_TRUE(eventually(
        [port] { return established_connections(port) == 4 || g_reads_while_blocked.load() > 0; }));
    for (auto& other : others) EXPECT_EQ(other.wait_for(0s), std::future_status::timeout);

    g_latch.release();
    EXPECT_EQ(slow.get().body, R"({"ok":true,"result":"done"})");
    for (auto& other : others) EXPECT_EQ(other.get().body, R"({"ok":true,"result":"noted"})");
    EXPECT_EQ(g_reads_while_blocked.load(), 0);
}


// ---------------------------------------------------------------------------
// Stations that send slowly.

// A connection from a loopback address of its own choosing that sends the
// start of its request at once and the rest a byte at a time, as a hostile
// or broken station would.
class SlowSender {
  public:
    SlowSender(std::uint16_t port, const std::string& from, const std::string& burst,
               std::string request)
        : sock_(testing::connect_from_loopback(from, port)), request_(std::move(request)) {
        if (sock_ < 0) throw std::runtime_error("cannot connect from " + from);
        started_ = std::chrono::steady_clock::now();
        if (!burst.empty() &&
            ::send(sock_, burst.data(), burst.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(burst.size())) {
            throw std::runtime_error("cannot send from " + from);
        }
    }
    ~SlowSender() { ::close(sock_); }
    SlowSender(const SlowSender&) = delete;
    SlowSender& operator=(const SlowSender&) = delete;

    // Sends the next byte (the request never ends: past its text it sends
    // blanks) unless the server has closed the connection; notes what the
    // server sent back.
    void drip() {
        if (closed_) return;
        char buffer[512];
        for (;;) {
            const ssize_t n = ::recv(sock_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                answer_.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                close_seen();
                return;
            }
            break;
        }
        const char next = sent_ < request_.size() ? request_[sent_] : ' ';
        if (::send(sock_, &next, 1, MSG_NOSIGNAL) != 1) {
            close_seen();
            return;
        }
        ++sent_;
    }

    bool closed() const { return closed_; }
    // From the first byte to the close the sender saw.
    std::chrono::steady_clock::duration open_for() const { return closed_at_ - started_; }
    const std::string& answer() const { return answer_; }

  private:
    void close_seen() {
        closed_ = true;
        closed_at_ = std::chrono::steady_clock::now();
    }

    int sock_;
    std::string request_;
    std::size_t sent_ = 0;
    bool closed_ = false;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point closed_at_;
    std::string answer_;
};

// Senders on a thread of their own, a byte each every 50 ms, until the
// test ends.
class Drip {
  public:
    explicit Drip(std::vector<std::unique_ptr<SlowSender>>& senders) : senders_(senders) {
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            while (!stop_) {
                for (auto& sender : senders_) sender->drip();
                changed_.notify_all();
                wake_.wait_for(lock, 50ms, [this] { return stop_; });
            }
        });
    }
    ~Drip() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // The senders that the server has closed, counted between two rounds.
    std::size_t closed() {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(
            senders_.begin(), senders_.end(), [](const auto& sender) { return sender->closed(); }));
    }

  private:
    std::vector<std::unique_ptr<SlowSender>>& senders_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::thread thread_;
};

// The server's time-out for the tests below, restored after each.
class ShortReceiveTimeout {
  public:
    explicit ShortReceiveTimeout(std::chrono::milliseconds timeout) {
        lan_server_set_receive_timeout(timeout);
    }
    ~ShortReceiveTimeout() { lan_server_set_receive_timeout(kLanReceiveTimeout); }
};

// Stations that send their requests a byte at a time hold neither the
// server nor each other: another station is served at once, and each slow
// connection is closed once the time-out from its first byte has passed
// (or at once, past the connections one address may keep open).
TEST_F(LanServerLifecycle, slowStationsHoldOnlyTheirOwnConnections) {
    const std::string body = R"({"cmd":"repair_stats"})";
    const std::string headers_without_token =
        "POST /v1/rpc HTTP/1.1\r\nHost: server\r\nContent-Type: application/json\r\n";
    const std::string headers_with_token =
        "POST /v1/rpc HTTP/1.1\r\nHost: server\r\n"
        "Authorization: Bearer " +
        std::string(kServerToken) + "\r\nContent-Length: 4096\r\n\r\n";
    struct Case {
        std::string label;
        // Sent at once, then the rest a byte at a time.
        std::string burst;
        std::string request;
        // The senders' addresses, one connection each.
        std::vector<std::string> from;
        // Closed at once: past what one address may keep open.
        std::size_t refused;
    };
    std::vector<std::string> eight_stations;
    for (int i = 2; i <= 9; ++i) eight_stations.push_back("127.0.0.1" + std::to_string(i));
    const std::vector<std::string> one_station(8, "127.0.0.20");
    const Case cases[] = {
        {"eight stations sending their headers slowly, without token", "",
         headers_without_token, eight_stations, 0},
        {"one station with eight connections sending their headers slowly", "",
         headers_without_token, one_station, 4},
        {"eight stations sending their bodies slowly, with the token", headers_with_token, body,
         eight_stations, 0},
    };
    const auto timeout = 3s;
    ShortReceiveTimeout short_timeout(timeout);
    const std::uint16_t port = free_port();
    save_server_station(port);
    ASSERT_TRUE(lan_server_start(app_).ok());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::unique_ptr<SlowSender>> senders;
        for (const std::string& from : c.from) {
            senders.push_back(std::make_unique<SlowSender>(port, from, c.burst, c.request));
        }
        const auto started = std::chrono::steady_clock::now();
        Drip drip(senders);
        if (c.refused > 0) {
            ASSERT_TRUE(eventually([&] { return drip.closed() >= c.refused; }));
            EXPECT_EQ(drip.closed(), c.refused);
        }

        // Another station, while they send.
        Station station(port);
        const Reply served = station.rpc(body);
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.body, R"({"ok":true,"result":7})");
        EXPECT_LT(waited, timeout) << "the station waited for the slow ones";

        ASSERT_TRUE(eventually([&] { return drip.closed() == senders.size(); }));
        std::size_t held = 0;
        for (const auto& sender : senders) {
            EXPECT_EQ(sender->answer().find(" 200 "), std::string::npos) << sender->answer();
            if (sender->open_for() >= timeout - 100ms) ++held;
        }
        EXPECT_EQ(held, senders.size() - c.refused);
    }
}

}  // namespace
}  // namespace tolvane::lan
