// A command forwarded over the LAN on loopback against the same command run
// on the station itself: `dashboard_accounts_pick_list` through the client
// (lan_rpc_call, its kept-alive connection) and this process's LAN server
// (token check, command classes, remote dispatcher), set against the same
// name handed to the program's dispatcher as a page's call is. Both read the
// same workspace; the difference is what the LAN road adds to a call.
//
// And the same forwarded call while eight slow connections are open, set
// against it without them: four stations that send their headers a byte at
// a time without a token, four that send their bodies so with it. What they
// cost the other stations is the ratio.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatcher.h"
#include "bench_folder.h"
#include "bench_ratio.h"
#include "bench_shell.h"
#include "common/json.h"
#include "db/connection.h"
#include "lan/lan_client.h"
#include "lan/lan_server.h"
#include "lan/network_settings.h"
#include "lan/station_values.h"
#include "shell/command_call.h"
#include "support/loopback_peer.h"

namespace tolvane::lan {
namespace {

constexpr const char* kCommand = "dashboard_accounts_pick_list";

// A TCP port that nothing listens on right now, on every IPv4 interface.
std::uint16_t free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) bench::fail("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        bench::fail("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// Keeps the one reply of a local call.
class KeptReply : public shell::ReplySink {
  public:
    void resolve(std::string text) override {
        ok = true;
        reply = std::move(text);
    }
    void reject(std::string text) override {
        ok = false;
        reply = std::move(text);
    }
    bool ok = false;
    std::string reply;
};

// A server station in a private data folder, its LAN server listening on
// loopback for the life of the process: the workspace with its seeded
// administrator, `auth.db` saved as server on a free port with a token.
class ServerStation {
  public:
    ServerStation() {
        if (auto workspace = db::ensure_workspace_database(); !workspace)
            bench::fail(workspace.error().message);
        auto path = auth_db_path();
        if (!path) bench::fail(path.error().message);
        auto connection = db::create_database_file(*path);
        if (!connection) bench::fail(connection.error().message);
        if (!db::apply_auth_db_settings(*connection)) bench::fail("auth.db settings");
        if (auto table = ensure_network_settings_table(*connection); !table)
            bench::fail(table.error().message);
        NetworkSettingsDto settings = default_network_settings();
        settings.mode = "server";
        settings.server_port = free_port();
        settings.configured = true;
        if (auto saved = save_network_settings(*connection, settings); !saved)
            bench::fail(saved.error().message);
        auto token = generate_shared_token();
        if (!token) bench::fail(token.error().message);
        token_ = *token;
        if (auto stored = lan_station_setting_set(*connection, StationSetting::SharedToken, token_);
            !stored)
            bench::fail(stored.error().message);

        lan_server_use_table(&app::command_table());
        if (auto started = lan_server_start(app_); !started) bench::fail(started.error().message);
        port_ = lan_server_port();
        if (port_ != settings.server_port) bench::fail("the LAN server is not on its port");
    }
    ~ServerStation() { lan_server_stop(); }
    ServerStation(const ServerStation&) = delete;
    ServerStation& operator=(const ServerStation&) = delete;

    shell::AppHandle& app() { return app_; }
    std::uint16_t port() const { return port_; }
    const std::string& token() const { return token_; }

  private:
    bench::BenchFolder folder_;
    bench::NoShell app_;
    std::string token_;
    std::uint16_t port_ = 0;
};

ServerStation& station() {
    static ServerStation instance;
    return instance;
}

json::Value forwarded_once(ServerStation& server) {
    auto result = lan_rpc_call("127.0.0.1", server.port(), server.token(), kCommand,
                               json::Value(json::Object{}), "");
    if (!result) bench::fail("forwarded: " + result.error().message);
    return std::move(result).value();
}

std::string local_once(ServerStation& server, const std::shared_ptr<KeptReply>& sink) {
    shell::CommandCall call{kCommand, json::Value(json::Object{}), "dashboard",
                            std::make_shared<shell::Resolver>(sink)};
    if (!app::invoke_dispatch(app::command_table(), server.app(), call))
        bench::fail("the dispatcher does not know the command");
    if (!sink->ok) bench::fail("local: " + sink->reply);
    return sink->reply;
}

// Both roads answer the same list (the server writes the keys of its
// replies in byte order): checked once, before anything is timed.
void check_same_answer(ServerStation& server) {
    const std::string forwarded = json::write(forwarded_once(server));
    auto local_value = json::parse(local_once(server, std::make_shared<KeptReply>()));
    if (!local_value) bench::fail("local: " + local_value.error().message);
    const std::string local = json::write(json::with_sorted_keys(*local_value));
    if (forwarded != local) bench::fail("the two roads differ: " + forwarded + " / " + local);
}

void BM_ForwardedPickList(benchmark::State& state) {
    ServerStation& server = station();
    for (auto _ : state) benchmark::DoNotOptimize(forwarded_once(server));
}
BENCHMARK(BM_ForwardedPickList)->Unit(benchmark::kMicrosecond);

void BM_LocalPickList(benchmark::State& state) {
    ServerStation& server = station();
    auto sink = std::make_shared<KeptReply>();
    for (auto _ : state) benchmark::DoNotOptimize(local_once(server, sink));
}
BENCHMARK(BM_LocalPickList)->Unit(benchmark::kMicrosecond);

// The two in turn, 200 times each: their medians and the ratio as counters.
void BM_ForwardedOverLocalRatio(benchmark::State& state) {
    ServerStation& server = station();
    check_same_answer(server);
    auto sink = std::make_shared<KeptReply>();
    bench::run_median_ratio(
        state, {.path = "forwarded", .bare = "local", .unit = bench::TimeUnit::Micro},
        [&] { benchmark::DoNotOptimize(forwarded_once(server)); },
        [&] { benchmark::DoNotOptimize(local_once(server, sink)); });
}
BENCHMARK(BM_ForwardedOverLocalRatio)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A connection from a loopback address of its own that sends `burst` at once
// and then a blank every 100 ms: its request never ends.
class SlowConnection {
  public:
    SlowConnection(std::uint16_t port, const std::string& from, const std::string& burst)
        : sock_(testing::connect_from_loopback(from, port)) {
        if (sock_ < 0 || ::send(sock_, burst.data(), burst.size(), MSG_NOSIGNAL) !=
                             static_cast<ssize_t>(burst.size())) {
            bench::fail("slow connection from " + from);
        }
    }
    ~SlowConnection() { ::close(sock_); }
    SlowConnection(const SlowConnection&) = delete;
    SlowConnection& operator=(const SlowConnection&) = delete;

    void drip() const { (void)::send(sock_, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT); }

  private:
    int sock_;
};

// Eight slow connections for as long as the value lives.
class SlowStations {
  public:
    explicit SlowStations(const ServerStation& server) {
        const std::string headers = "POST /v1/rpc HTTP/1.1\r\nHost: server\r\n";
        const std::string body_headers = "POST /v1/rpc HTTP/1.1\r\nHost: server\r\n"
                                         "Authorization: Bearer " +
                                         server.token() +
                                         "\r\nContent-Length: 100000\r\n\r\n{\"cmd\":";
        for (int i = 0; i < 8; ++i) {
            connections_.push_back(std::make_unique<SlowConnection>(
                server.port(), "127.0.0." + std::to_string(10 + i), i < 4 ? headers : body_headers));
        }
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; })) {
                for (const auto& connection : connections_) connection->drip();
            }
        });
    }
    ~SlowStations() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    SlowStations(const SlowStations&) = delete;
    SlowStations& operator=(const SlowStations&) = delete;

  private:
    std::vector<std::unique_ptr<SlowConnection>> connections_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// In each iteration ten forwarded calls while eight slow connections are
// open and ten without them, the two phases in turn first: the medians and
// the ratio.
void BM_ForwardedWithSlowStationsRatio(benchmark::State& state) {
    ServerStation& server = station();
    constexpr int kCallsPerPhase = 10;
    std::vector<bench::RatioClock::duration> with_slow;
    std::vector<bench::RatioClock::duration> without;
    const auto timed = [&](std::vector<bench::RatioClock::duration>& samples) {
        for (int i = 0; i < kCallsPerPhase; ++i) {
            const auto t0 = bench::RatioClock::now();
            benchmark::DoNotOptimize(forwarded_once(server));
            samples.push_back(bench::RatioClock::now() - t0);
        }
    };
    bool slow_first = true;
    for (auto _ : state) {
        if (!slow_first) timed(without);
        {
            SlowStations slow(server);
            timed(with_slow);
        }
        if (slow_first) timed(without);
        slow_first = !slow_first;
    }
    bench::report_median_ratio(
        state, {.path = "with_slow", .bare = "without", .unit = bench::TimeUnit::Micro},
        std::move(with_slow), std::move(without));
}
BENCHMARK(BM_ForwardedWithSlowStationsRatio)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
}  // namespace tolvane::lan

BENCHMARK_MAIN();
