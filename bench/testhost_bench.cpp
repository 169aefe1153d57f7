// The loopback test host, run in this process with the real program behind
// it, as the browser tests use it: a trivial command call set against the GET
// of a small embedded file on one kept-alive connection (a call should cost
// what the command costs, about what a small file costs), and the biggest
// embedded file fetched as a browser asks for it (Accept-Encoding with br).
// Wall time and the whole process's CPU time are reported: the host's work
// runs on its own threads.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/app_run.h"
#include "bench_folder.h"
#include "bench_ratio.h"
#include "shell/embedded_assets.h"
#include "shell/test_host.h"

namespace tolvane::shell {
namespace {

using namespace std::chrono_literals;

// What Chromium sends with every request.
const httplib::Headers kBrowserHeaders{{"Accept-Encoding", "gzip, deflate, br, zstd"}};
const std::string kCommand = "/ipc/plugin%3Aapp%7Cversion";

// The program on the test host, on its own thread, for the life of the process.
class RunningHost {
  public:
    RunningHost() {
        builder_.handle_signals(false);
        auto listening = std::make_shared<std::promise<int>>();
        auto port = listening->get_future();
        builder_.on_listening([listening](int p) { listening->set_value(p); });
        thread_ = std::thread([this] { app::app_run(builder_); });
        if (port.wait_for(60s) != std::future_status::ready) bench::fail("the host did not listen");
        port_ = port.get();
    }
    ~RunningHost() {
        builder_.request_stop();
        thread_.join();
    }
    RunningHost(const RunningHost&) = delete;
    RunningHost& operator=(const RunningHost&) = delete;

    int port() const { return port_; }

  private:
    bench::BenchFolder folder_;
    TestHostBuilder builder_{0};
    std::thread thread_;
    int port_ = 0;
};

RunningHost& host() {
    static RunningHost running;
    return running;
}

// One kept-alive connection (reopened by the client when the host closes it),
// that counts the connections it opens. TCP_NODELAY on the client's side, so
// that only the host's writes are measured.
struct Browser {
    explicit Browser(int port) : client("127.0.0.1", port) {
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_decompress(false);
        client.set_read_timeout(60, 0);
        client.set_socket_options([this](socket_t) { ++connections; });
    }
    httplib::Client client;
    std::atomic<int> connections{0};
};

EmbeddedFile stored_file(bool biggest) {
    const auto files = EmbeddedAssets::builtin().files();
    if (files.empty()) bench::fail("no embedded file");
    const auto by_size = [](const EmbeddedFile& a, const EmbeddedFile& b) {
        return a.compressed.size() < b.compressed.size();
    };
    return biggest ? *std::max_element(files.begin(), files.end(), by_size)
                   : *std::min_element(files.begin(), files.end(), by_size);
}

void expect_ok(const httplib::Result& res, const std::string& what) {
    if (!res || res->status != 200) bench::fail(what + " failed");
}

// Alternates one command call and one GET of the smallest embedded file.
void BM_CommandAgainstSmallFile(benchmark::State& state) {
    Browser browser(host().port());
    const std::string small(stored_file(false).path);
    std::optional<httplib::Result> called;
    std::optional<httplib::Result> fetched;
    int requests = 0;
    bench::run_median_ratio(
        state, {"command", "small_file"},
        [&] {
            called.emplace(
                browser.client.Post(kCommand.c_str(), kBrowserHeaders, "{}", "application/json"));
        },
        [&] { fetched.emplace(browser.client.Get(small.c_str(), kBrowserHeaders)); },
        [&] {
            expect_ok(*called, "the command call");
            expect_ok(*fetched, "GET " + small);
            requests += 2;
        });
    state.counters["requests_per_connection"] =
        static_cast<double>(requests) / std::max(1, browser.connections.load());
}
BENCHMARK(BM_CommandAgainstSmallFile)->Iterations(200)->UseRealTime()->MeasureProcessCPUTime();

void BM_BiggestFileAsABrowserAsks(benchmark::State& state) {
    Browser browser(host().port());
    const EmbeddedFile biggest = stored_file(true);
    const std::string path(biggest.path);
    std::size_t received = 0;
    for (auto _ : state) {
        auto res = browser.client.Get(path.c_str(), kBrowserHeaders);
        expect_ok(res, "GET " + path);
        received = res->body.size();
    }
    state.counters["stored_bytes"] = static_cast<double>(biggest.compressed.size());
    state.counters["received_bytes"] = static_cast<double>(received);
}
BENCHMARK(BM_BiggestFileAsABrowserAsks)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace tolvane::shell

BENCHMARK_MAIN();
