#include "lan/lan_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "app/dispatcher.h"
#include "app/remote_dispatch.h"
#include "common/json.h"
#include "common/log.h"
#include "common/process_flags.h"
#include "common/text.h"
#include "common/try.h"
#include "common/utf8.h"
#include "db/connection.h"
#include "lan/command_classes.h"
#include "lan/lan_connections.h"
#include "lan/network_commands.h"
#include "lan/network_settings.h"
#include "lan/operator_rights.h"
#include "lan/replay_store.h"
#include "platform/paths.h"
#include "workspace/accounts/accounts.h"
#include "workspace/session/session.h"

namespace tolvane::lan {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kLogTarget = "app_lib::lan_server";

constexpr std::string_view kHealthPath = "/v1/health";
constexpr std::string_view kRpcPath = "/v1/rpc";
constexpr std::string_view kBearer = "Bearer ";
constexpr const char* kJsonType = "application/json";

// The two fixed bodies, sent byte for byte.
constexpr std::string_view kUnauthorizedBody = R"({"ok":false,"message":"Non autorisé"})";
constexpr std::string_view kUnknownRouteBody = R"({"ok":false,"message":"Route inconnue"})";

constexpr std::string_view kRemoteDeleteRefused =
    "Suppression non autorisée à distance : effectuez-la sur le poste serveur.";
constexpr std::string_view kNotForwardable = "Commande non autorisée: ";
constexpr std::string_view kOperatorRequired =
    "Authentification opérateur requise : reconnectez-vous sur ce poste.";
constexpr std::string_view kRightMissing = "Droits insuffisants pour cette action.";
constexpr std::string_view kTokenMissing =
    "Jeton réseau absent : saisissez le jeton du poste serveur.";
constexpr std::string_view kStartFailed = "Impossible de démarrer le serveur LAN: ";

// The one command that a session opened with the default PIN may run over
// the network.
constexpr std::string_view kOwnPinChange = "dashboard_account_change_own_pin";
constexpr std::string_view kLogin = "dashboard_account_login";

// Connections served at once. Requests still run one at a time; the others
// wait for the request lock. A peer keeps at most kConnectionsPerPeer of
// them, so that the slow connections of one or two stations leave threads
// for the others.
constexpr std::size_t kConnectionThreads = 16;
constexpr std::size_t kConnectionsPerPeer = 4;
// An idle kept-alive connection keeps its thread this long.
constexpr auto kKeepAlive = 1000ms;
constexpr std::size_t kKeepAliveRequests = 1000;
// How long the listening loop waits before it looks at the stop again.
constexpr auto kIdleInterval = 250ms;

std::atomic<std::chrono::milliseconds::rep> g_receive_timeout_ms{kLanReceiveTimeout.count()};

ConnectionLimits connection_limits() {
    return ConnectionLimits{
        .receive_timeout = std::chrono::milliseconds(g_receive_timeout_ms.load()),
        .connections_per_peer = kConnectionsPerPeer,
        .keep_alive = kKeepAlive,
        .keep_alive_requests = kKeepAliveRequests,
    };
}

std::atomic<const app::CommandTable*> g_table{nullptr};

// Handles one request at a time, from the token check to the reply.
std::mutex& request_lock() {
    static std::mutex lock;
    return lock;
}

// Taken around the run of each forwarded command alone.
std::mutex& execution_lock() {
    static std::mutex lock;
    return lock;
}

const app::CommandTable& command_table_in_use() {
    static const app::CommandTable kNoCommands;
    const app::CommandTable* table = g_table.load();
    return table != nullptr ? *table : kNoCommands;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Same length and same bytes; every byte is looked at, whatever the first
// difference, so that the time taken tells nothing about the token.
bool same_token(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

// The token of the first "Authorization" header (names compare without
// regard to case): what follows "Bearer " exactly, trimmed; "" otherwise.
std::string_view bearer_token(const httplib::Request& req) {
    // httplib keeps the headers in a multimap whose names compare without
    // regard to case; equal names stay in the order they came.
    const auto [first, end] = req.headers.equal_range("Authorization");
    if (first == end) return {};
    const std::string_view value = first->second;
    if (value.size() < kBearer.size() || !value.starts_with(kBearer)) return {};
    return trim_white_space(value.substr(kBearer.size()));
}

enum class Route { unknown, health, rpc };

// The path is the request target up to its first "?", matched exactly with
// the method.
Route route_of(const httplib::Request& req) {
    const std::string_view target = req.target;
    const std::string_view path = target.substr(0, target.find('?'));
    if (req.method == "GET" && path == kHealthPath) return Route::health;
    if (req.method == "POST" && path == kRpcPath) return Route::rpc;
    return Route::unknown;
}

// The requests being handled, from the start of their handling until
// their reply is written, and whether new ones are still taken. Once the
// server's stop has begun httplib writes no more of a body given by a
// content provider, so the stop waits here first.
class ReplyGate {
  public:
    using Ticket = std::shared_ptr<void>;

    // Null once the gate is closed.
    Ticket enter() {
        std::lock_guard lock(mutex_);
        if (closed_) return nullptr;
        ++open_;
        return Ticket(this, [](void* gate) { static_cast<ReplyGate*>(gate)->leave(); });
    }

    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

    void close_and_wait() {
        std::unique_lock lock(mutex_);
        closed_ = true;
        idle_.wait(lock, [this] { return open_ == 0; });
    }

  private:
    void leave() {
        std::lock_guard lock(mutex_);
        if (--open_ == 0) idle_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t open_ = 0;
    bool closed_ = false;
};

// A reply with a JSON body. The body goes out through a content provider
// of known length, which httplib never compresses (it compresses a
// text-like body held in the response whenever the client accepts an
// encoding); the provider holds the ticket until the body is written.
void send_json(httplib::Response& res, int status, std::string body, ReplyGate::Ticket ticket) {
    res.status = status;
    auto owned = std::make_shared<const std::string>(std::move(body));
    res.set_content_provider(owned->size(), kJsonType,
                             [owned, ticket = std::move(ticket)](
                                 std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(owned->data() + offset, length);
                             });
}

// Status 500 with no body and no content type: a request left unanswered.
void send_unanswered(httplib::Response& res) { res.status = 500; }

std::string failure_body(std::string_view message) {
    return json::write(
        json::Value(json::Object{{"message", json::Value(message)}, {"ok", json::Value(false)}}));
}

std::string success_body(const json::Value& result) {
    return json::write(
        json::Value(json::Object{{"ok", json::Value(true)}, {"result", json::with_sorted_keys(result)}}));
}

std::string replayed_body(const json::Value& result) {
    return json::write(json::Value(json::Object{{"ok", json::Value(true)},
                                                {"replayed", json::Value(true)},
                                                {"result", json::with_sorted_keys(result)}}));
}

// {ok, shopName, postCount, serverIp}, in this order.
Result<std::string> health_body() {
    TV_TRY(path, auth_db_path());
    TV_TRY(connection, db::open_auth_db(path));
    TV_TRY(shop_name, lan_shop_name(connection));
    TV_TRY(station_count, lan_station_count(connection));
    const std::optional<std::string> address = detect_local_ip();
    return json::write(json::Value(json::Object{
        {"ok", json::Value(true)},
        {"shopName", shop_name ? json::Value(*shop_name) : json::Value()},
        {"postCount", json::Value(static_cast<int>(station_count))},
        {"serverIp", address ? json::Value(*address) : json::Value()},
    }));
}

// The index of the first byte that does not begin a well-formed UTF-8
// sequence; none when the text is well-formed.
std::optional<std::size_t> first_ill_formed_utf8(std::string_view text) {
    static constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::decode(text, i);
        if (d.scalar == utf8::kReplacement && text.substr(i, d.length) != kReplacementBytes) {
            return i;
        }
        i += d.length;
    }
    return std::nullopt;
}

struct BodyRead {
    enum class State { read, too_large, failed };
    State state = State::read;
    std::string text;
};

// The whole body, kept only up to the payload limit. A request with
// neither a length nor chunks has no body. A body that goes past the limit
// is read on to its end and dropped, so that the client, which sends the
// whole of it before it reads the reply, gets the 413; with a length above
// the limit httplib drops it itself.
BodyRead read_body(const httplib::Request& req, httplib::Response& res,
                   const httplib::ContentReader& reader) {
    BodyRead body;
    const bool chunked = ascii_iequals(req.get_header_value("Transfer-Encoding"), "chunked");
    if (!chunked && !req.has_header("Content-Length")) return body;
    bool over = false;
    const bool complete = reader([&](const char* data, std::size_t length) {
        if (over || length > kLanPayloadMaxBytes - body.text.size()) {
            over = true;
            body.text.clear();
            return true;
        }
        body.text.append(data, length);
        return true;
    });
    if (over || res.status == 413) {
        body.state = BodyRead::State::too_large;
    } else if (!complete) {
        body.state = BodyRead::State::failed;
    }
    return body;
}

// Whether the request announces a body (a length above zero, or chunks).
bool carries_body(const httplib::Request& req) {
    if (ascii_iequals(req.get_header_value("Transfer-Encoding"), "chunked")) return true;
    const std::string length = req.get_header_value("Content-Length");
    return !length.empty() && length.find_first_not_of('0') != std::string::npos;
}

// A member that counts only when it is a text; none for anything else.
std::optional<std::string> text_member(const json::Value& request, std::string_view key) {
    const json::Value* member = request.find_last(key);
    if (member == nullptr || !member->is_string()) return std::nullopt;
    return member->as_string();
}

void log_request_error(std::string_view text) {
    log::get(kLogTarget).warn("LAN request error: {}", text);
}

// The operator of a valid session as his account stands now: a session
// keeps the rights of its login only until they are changed. None when the
// account is no longer live and active; the database's failure when it
// cannot be read.
Result<std::optional<workspace::OperatorSession>, CommandError> standing_now(
    workspace::OperatorSession session) {
    TV_TRY(connection, lift(db::open_workspace_connection()));
    auto account = workspace::load_account_row(connection, session.account_id);
    if (!account) {
        if (account.error().message == db::no_rows_error().message) {
            return std::optional<workspace::OperatorSession>();
        }
        return CommandError{std::move(account).error().message};
    }
    if (!account->active) return std::optional<workspace::OperatorSession>();
    session.is_admin = account->is_admin;
    session.permissions_json = account->is_admin ? "{}" : std::move(account->permissions_json);
    return std::optional<workspace::OperatorSession>(std::move(session));
}

// One running server: the HTTP server with its threads, and what it was
// started with (the shared token is read once, at start).
class RunningServer {
  public:
    RunningServer(shell::AppHandle& app, std::string token, std::uint16_t port)
        : app_(app), token_(std::move(token)), port_(port), http_(&connection_limits) {
        http_.new_task_queue = [] { return new httplib::ThreadPool(kConnectionThreads); };
        // httplib writes the headers and the body of a reply apart: without
        // this the body waits for the client's delayed acknowledgement.
        // Accepted connections take the option from the listening socket.
        http_.set_tcp_nodelay(true);
        http_.set_idle_interval(kIdleInterval);
        http_.set_payload_max_length(kLanPayloadMaxBytes);
        // Not httplib's own options, which also set SO_REUSEPORT: with it a
        // second server on the same port would start without an error.
        http_.set_socket_options([this](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            listener_ = sock;
        });
        http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return handle(req, res) ? httplib::Server::HandlerResponse::Handled
                                    : httplib::Server::HandlerResponse::Unhandled;
        });
        http_.Post(std::string(kRpcPath),
                   [this](const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& reader) {
                       guarded(res, [&] { run_command_request(req, res, reader); });
                   });
    }

    // The listening socket, or the system's error number.
    std::optional<int> bind() {
        errno = 0;
        if (!http_.bind_to_port("0.0.0.0", port_)) return errno != 0 ? errno : EADDRNOTAVAIL;
        // httplib listens with a backlog of 5; the stations of a shop may
        // connect at once.
        if (listener_ != INVALID_SOCKET) ::listen(listener_, SOMAXCONN);
        return std::nullopt;
    }

    void start(std::shared_ptr<RunningServer> self) {
        thread_ = std::thread([self = std::move(self)] { self->serve(); });
    }

    // Lets the request being handled finish and its reply go out, refuses
    // the others, then ends the listening and waits for every thread.
    void stop() {
        gate_.close_and_wait();
        end_listening();
        if (thread_.joinable()) thread_.join();
    }

    // Ends the listening without waiting for the thread.
    void release() {
        end_listening();
        if (thread_.joinable()) thread_.detach();
    }

    std::uint16_t port() const { return port_; }

  private:
    // The server thread: the accept loop and, on its connection threads,
    // the requests.
    void serve() {
        auto logger = log::get(kLogTarget);
        logger.info("LAN server listening on 0.0.0.0:{}", port_);
        errno = 0;
        const bool stopped_cleanly = http_.listen_after_bind();
        const int error = errno;
        ended_.store(true);
        if (!stopped_cleanly) {
            logger.warn("LAN accept error: {}", platform::os_error_text(error));
        }
        logger.info("LAN server stopped");
    }

    // httplib's stop only acts once its loop has begun; the loop begins
    // right after the thread starts.
    void end_listening() {
        while (!http_.is_running() && !ended_.load()) std::this_thread::yield();
        http_.stop();
    }

    // Runs one handling; an exception leaves the request unanswered.
    template <class F>
    static void guarded(httplib::Response& res, F&& handling) {
        try {
            handling();
        } catch (const std::exception& e) {
            log_request_error(e.what());
            res = httplib::Response();
            send_unanswered(res);
        }
    }

    // Answers every request but a command request that carries the token,
    // which is left to the route that reads its body: false then.
    bool handle(const httplib::Request& req, httplib::Response& res) {
        const bool authorized = same_token(bearer_token(req), token_);
        const Route route = route_of(req);
        if (authorized && route == Route::rpc) return false;
        // Answered before its body was read: the unread body would be taken
        // for the next request of a kept-alive connection, so the connection
        // ends with this reply.
        if (carries_body(req)) res.set_header("Connection", "close");

        ReplyGate::Ticket ticket = gate_.enter();
        if (!ticket) {
            send_unanswered(res);
            return true;
        }
        guarded(res, [&] {
            if (!authorized) {
                send_json(res, 401, std::string(kUnauthorizedBody), std::move(ticket));
            } else if (route == Route::unknown) {
                send_json(res, 404, std::string(kUnknownRouteBody), std::move(ticket));
            } else {
                auto body = health_body();
                if (!body) {
                    log_request_error(body.error().message);
                    send_unanswered(res);
                } else {
                    send_json(res, 200, std::move(body).value(), std::move(ticket));
                }
            }
        });
        return true;
    }

    // A command request: its body is read and parsed, and the checks that
    // need neither the database nor the order of the requests are made,
    // before the request lock is taken; a slow sender holds only its own
    // connection.
    void run_command_request(const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
        BodyRead body = read_body(req, res, reader);
        if (body.state == BodyRead::State::too_large) {
            log_request_error("read body: more than " + std::to_string(kLanPayloadMaxBytes) +
                              " bytes");
            res.status = 413;
            return;
        }
        if (body.state == BodyRead::State::failed) {
            log_request_error("read body: the request ended before its whole body");
            send_unanswered(res);
            return;
        }
        if (const auto at = first_ill_formed_utf8(body.text)) {
            log_request_error("read body: stream did not contain valid UTF-8 (byte " +
                              std::to_string(*at) + ")");
            send_unanswered(res);
            return;
        }
        auto parsed = json::parse(body.text);
        if (!parsed) {
            log_request_error("JSON invalide: " + parsed.error().message);
            send_unanswered(res);
            return;
        }
        const json::Value& request = *parsed;
        const json::Value* cmd = request.is_object() ? request.find_last("cmd") : nullptr;
        if (cmd == nullptr || !cmd->is_string()) {
            log_request_error("cmd manquant");
            send_unanswered(res);
            return;
        }
        const std::string& name = cmd->as_string();
        const json::Value* given_args = request.find_last("args");
        const json::Value args = given_args != nullptr ? *given_args : json::Value(json::Object{});
        const std::optional<std::string> session = text_member(request, "session");
        const std::string request_id = text_member(request, "requestId").value_or("");

        ReplyGate::Ticket ticket = gate_.enter();
        if (!ticket) {
            send_unanswered(res);
            return;
        }
        if (!lan_command_is_allowed(name)) {
            const std::string message = lan_command_is_remote_delete(name)
                                            ? std::string(kRemoteDeleteRefused)
                                            : std::string(kNotForwardable) + name;
            send_json(res, 403, failure_body(message), std::move(ticket));
            return;
        }

        // A login to an account locked for wrong PINs is refused from
        // memory, without waiting for the other stations' requests.
        if (name == kLogin) {
            const json::Value* code = args.is_object() ? args.find_last("loginCode") : nullptr;
            if (code != nullptr && code->is_string()) {
                if (auto refusal = workspace::login_refusal_for_code(code->as_string())) {
                    send_json(res, 200, success_body(workspace::to_json(*refusal)),
                              std::move(ticket));
                    return;
                }
            }
        }

        // The whole handling, from the operator's session to the stored
        // result, one request at a time.
        std::lock_guard handling(request_lock());
        // The stop began while this request waited its turn.
        if (gate_.closed()) {
            send_unanswered(res);
            return;
        }

        const app::CommandTable& table = command_table_in_use();
        const bool state_changing = lan_command_is_state_changing(name);
        std::optional<ReplayCaller> caller;
        if (state_changing) {
            const std::string digest = session_digest(session.value_or(""));
            std::optional<workspace::OperatorSession> operator_session =
                workspace::operator_session_validate(session.value_or(""));
            // A stored result goes back to its own caller only, and to it
            // even when its session has gone with a restart of this station.
            if (!request_id.empty()) {
                std::optional<StoredReply> stored = replay_cache_lookup(request_id);
                if (!stored) stored = replay_log_lookup(request_id);
                if (stored) {
                    const std::optional<std::int64_t> account =
                        operator_session ? std::optional(operator_session->account_id)
                                         : std::nullopt;
                    if (same_caller(stored->caller, digest, account)) {
                        send_json(res, 200, replayed_body(stored->result), std::move(ticket));
                    } else if (!operator_session) {
                        send_json(res, 401, failure_body(kOperatorRequired), std::move(ticket));
                    } else {
                        send_json(res, 403, failure_body(kRightMissing), std::move(ticket));
                    }
                    return;
                }
            }
            // A session opened with the still-default PIN may only change it.
            if (!operator_session || (operator_session->must_change_pin && name != kOwnPinChange)) {
                send_json(res, 401, failure_body(kOperatorRequired), std::move(ticket));
                return;
            }
            auto standing = standing_now(*operator_session);
            if (!standing) {
                send_json(res, 400, failure_body(standing.error().message), std::move(ticket));
                return;
            }
            if (!*standing) {
                workspace::operator_session_remove_account(operator_session->account_id);
                send_json(res, 401, failure_body(kOperatorRequired), std::move(ticket));
                return;
            }
            // The right that the calling screen requires of its operator; a
            // name without a row is left to the dispatcher's own refusal.
            const app::CommandRow* row = table.find(name);
            if (row != nullptr && !session_holds_right(**standing, row->right)) {
                send_json(res, 403, failure_body(kRightMissing), std::move(ticket));
                return;
            }
            caller = ReplayCaller{operator_session->account_id, digest};
        }

        std::optional<std::string> actor;
        if (session) actor = workspace::remote_actor_label(*session);
        Result<json::Value, CommandError> result = [&] {
            std::lock_guard running(execution_lock());
            return workspace::run_remote_command(
                actor ? std::optional<std::string_view>(*actor) : std::nullopt,
                [&] { return app::lan_dispatch_command(table, app_, name, args); });
        }();

        if (!result) {
            send_json(res, 400, failure_body(result.error().message), std::move(ticket));
            return;
        }
        if (caller && !request_id.empty()) {
            replay_cache_store(request_id, *caller, result.value());
            replay_log_store(request_id, *caller, result.value());
        }
        send_json(res, 200, success_body(result.value()), std::move(ticket));
    }

    shell::AppHandle& app_;
    const std::string token_;
    const std::uint16_t port_;
    BoundedHttpServer http_;
    socket_t listener_ = INVALID_SOCKET;
    ReplyGate gate_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// The LAN server slot: the running server, or nothing.
std::mutex g_slot_mutex;
std::shared_ptr<RunningServer> g_slot;

struct StartValues {
    std::string token;
    std::uint16_t port = kLanServerDefaultPort;
};

// The shared token, then the settings, from the existing `auth.db`.
Result<StartValues, CommandError> read_start_values() {
    TV_TRY(path, lift(auth_db_path()));
    TV_TRY(connection, lift(db::open_auth_db(path)));
    TV_TRY(token, lift(lan_shared_token(connection)));
    if (!token) return CommandError{std::string(kTokenMissing)};
    TV_CHECK(lift(ensure_network_settings_table(connection)));
    TV_TRY(settings, lift(load_network_settings(connection)));
    const std::uint16_t port =
        settings.server_port == 0 ? kLanServerDefaultPort : settings.server_port;
    return StartValues{std::move(*token), port};
}

}  // namespace

void lan_server_use_table(const app::CommandTable* table) { g_table.store(table); }

void lan_server_set_receive_timeout(std::chrono::milliseconds timeout) {
    g_receive_timeout_ms.store(timeout.count());
}

Status<CommandError> lan_server_start(shell::AppHandle& app) {
    lan_server_stop();
    TV_TRY(values, read_start_values());

    auto server = std::make_shared<RunningServer>(app, std::move(values.token), values.port);
    if (const std::optional<int> error = server->bind()) {
        return CommandError{std::string(kStartFailed) + platform::os_error_text(*error)};
    }
    process_flags().lan_server_running.store(true);
    server->start(server);
    std::shared_ptr<RunningServer> previous;
    {
        std::lock_guard lock(g_slot_mutex);
        previous = std::exchange(g_slot, std::move(server));
    }
    // Only a start that raced another one finds a server here.
    if (previous) previous->release();
    return Unit{};
}

void lan_server_stop() {
    process_flags().lan_server_running.store(false);
    std::shared_ptr<RunningServer> server;
    {
        std::lock_guard lock(g_slot_mutex);
        server = std::move(g_slot);
    }
    if (server) server->stop();
}

void lan_server_autostart(shell::AppHandle& app) {
    NetworkSettingsDto settings;
    {
        auto path = auth_db_path();
        if (!path) return;
        auto opened = open_network_settings(*path);
        if (!opened) return;
        settings = std::move(opened->settings);
    }
    if (!settings.configured || settings.mode != network_mode_word(NetworkMode::Server)) return;
    if (auto started = lan_server_start(app); !started) {
        log::get(kLogTarget).warn("LAN server autostart failed: {}", started.error().message);
    }
}

bool lan_server_running() { return process_flags().lan_server_running.load(); }

std::uint16_t lan_server_port() {
    if (!lan_server_running()) return 0;
    std::lock_guard lock(g_slot_mutex);
    return g_slot ? g_slot->port() : 0;
}

}  // namespace tolvane::lan
