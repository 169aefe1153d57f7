/*
 * Tests the shell's test host over real HTTP on the loopback address. The fixture registers a
 * small command handler, the core plugins and a setup hook, runs the host on its own thread and
 * waits for its port before a test sends requests. Requests drive files, commands, dialogs and
 * event streams; the results are read from the replies, from the builder's journal and from the
 * shared Seen record. The exit code is written by the host thread, so it is read only after that
 * thread has been joined. Two tests without the fixture cover SIGTERM and a setup that fails.
 */
#include "shell/test_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "asset_fixture.h"
#include "shell/core_plugins.h"

namespace tolvane::shell {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What the trivial back end of these tests saw.
struct Seen {
    // Guards the vectors below while the host runs. The two counters are atomic and need no lock.
    std::mutex mutex;
    std::vector<std::string> calls;  // "<name> <window> <payload>"
    std::vector<std::string> run_events;
    // Set once by the setup hook, before the host reports its port. It is the thread that commands
    // are later compared with.
    std::thread::id setup_thread;
    std::vector<std::thread::id> call_threads;
    // Handler calls running at this moment. most_inside keeps the highest value it ever reached,
    // so 1 at the end means that no two calls overlapped.
    std::atomic<int> inside{0};
    std::atomic<int> most_inside{0};
    std::vector<std::string> heard;

    // Takes the mutex itself, so a caller must not hold it: std::mutex can't be locked twice by
    // one thread.
    void note(std::string line) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(line));
    }
};

// Turns a payload into text that a test can compare. The bytes 0, 1 and 255 become "bytes 0 1
// 255"; a JSON payload becomes its JSON text.
std::string describe_payload(const Payload& p) {
    if (const auto* bytes = std::get_if<Bytes>(&p)) {
        std::string out = "bytes";
        for (auto b : *bytes) out += " " + std::to_string(b);
        return out;
    }
    return json::write(std::get<json::Value>(p));
}

// A command handler standing in for the program's dispatcher.
CommandHandler trivial_handler(Seen& seen) {
    // Holds seen by reference, so the record has to outlive the host's calls. The command name
    // picks the kind of answer: echo, reject, late reply, exit or not handled.
    return [&seen](AppHandle& app, CommandCall& call) {
        {
            // The lock ends with this block because note() below takes the same mutex.
            std::lock_guard lock(seen.mutex);
            seen.call_threads.push_back(std::this_thread::get_id());
        }
        const int now = ++seen.inside;
        // Raises the maximum without a lock. When the exchange fails, most is reloaded with the
        // current value. With now 2 and most 1 it stores 2; if another thread stored 3 first, most
        // becomes 3, 2 > 3 is false and the loop ends.
        int most = seen.most_inside.load();
        while (now > most && !seen.most_inside.compare_exchange_weak(most, now)) {
        }
        // A call without a window label is recorded with "-" in its place.
        seen.note(call.name + " " + call.window_label.value_or("-") + " " +
                  describe_payload(call.payload));
        bool handled = true;
        if (call.name == "repair_list_page") {
            // Holds the call open for a moment, so that a second call running beside it would show
            // up in most_inside.
            std::this_thread::sleep_for(2ms);
            // resolve() takes finished JSON text, so the payload's own JSON goes back as it came.
            // reject() below takes plain words, which reach the client as a JSON string with
            // status 400.
            call.resolver->resolve(describe_payload(call.payload));
        } else if (call.name == "repair_stats") {
            call.resolver->reject("no stats today");
        } else if (call.name == "inventory_receipt_doc_pdf_save_bytes") {
            // The description of raw bytes is no JSON by itself, so it is wrapped into a JSON
            // string first.
            call.resolver->resolve(json::write(json::Value(describe_payload(call.payload))));
        } else if (call.name == "exit_app") {
            // Exit is asked for before the reply is given. The exit test relies on this order to
            // show that the reply still reaches the client.
            app.exit(3);
            call.resolver->resolve("null");
        } else if (call.name == "export_print_html_to_pdf") {
            // Answered later by a background task, as the real export is.
            auto resolver = call.resolver;
            // The task owns a copy of the resolver, because it answers after this handler has
            // returned. If the task can't be started, the call counts as not handled.
            handled = app.spawn_background([resolver] {
                             std::this_thread::sleep_for(20ms);
                             resolver->resolve("\"exported\"");
                         })
                          .ok();
        } else {
            // Returning false leaves the reply to the host, which the tests see as "Command
            // customers_stats not found".
            handled = false;
        }
        --seen.inside;
        return handled;
    };
}

// Builds the program's own context and puts the given files in. If the build fails, the test is
// marked as failed but goes on with an empty context, because EXPECT does not stop it.
AppContext host_context(const EmbeddedAssets* assets) {
    auto c = app_context_build();
    EXPECT_TRUE(c) << (c ? "" : c.error().message);
    AppContext context = c ? std::move(c).value() : AppContext{};
    context.assets = assets;
    return context;
}

const std::string kIndexPage = "<!doctype html><title>start</title>";
const std::string kScript = "export const x = 1;\n";

// Holds an index page and one script, and deliberately no dashboard.html: a request for that page
// shows the fall back to the index.
asset_testing::AssetFixture page_fixture() {
    asset_testing::AssetFixture f;
    f.add("/index.html", kIndexPage);
    f.add("/assets/main-x.js", kScript);
    return f;
}

// One host on a free port, run on its own thread like the program's main.
class TestHost : public ::testing::Test {
  protected:
    // Registers everything, then starts the host and returns once it listens. Without arguments it
    // serves the fixture's two files and adds nothing to the setup. All registering is done before
    // run() is called on the other thread.
    void start(const EmbeddedAssets* assets = nullptr, SetupHook setup = nullptr) {
        // The host leaves the process's signals alone here; a test ends it by a stop, by an exit
        // or by closing its last window.
        builder_.handle_signals(false);
        builder_.register_command_handler(trivial_handler(seen_));
        context_ = host_context(assets ? assets : &fixture_assets_);
        for (auto& p : core_plugins(context_.config)) builder_.register_plugin(p);
        builder_.register_plugin(builder_.dialog_plugin());
        builder_.register_plugin(builder_.opener_plugin());
        // The hook runs later, on the host thread, so setup is captured by value.
        builder_.register_setup([this, setup](AppHandle& app) -> Status<> {
            seen_.setup_thread = std::this_thread::get_id();
            app.listen("page-said", [this](const json::Value& p) {
                std::lock_guard lock(seen_.mutex);
                seen_.heard.push_back(json::write(p));
            });
            // A second, hidden window beside "main", which is already there by this time. A test's
            // own hook runs after it, so the windows come in the order main, dashboard, then the
            // test's.
            WindowOptions dashboard;
            dashboard.label = "dashboard";
            dashboard.page = "dashboard.html";
            dashboard.visible = false;
            // An error returned from here makes the whole setup fail.
            if (auto w = app.create_window(dashboard); !w) return std::move(w).error();
            return setup ? setup(app) : ok_status();
        });
        // Carries the port from the host thread to this one. The builder was given port 0, so the
        // real number is known only once the host listens.
        std::promise<int> listening;
        auto port = listening.get_future();
        builder_.on_listening([&listening](int p) { listening.set_value(p); });
        host_ = std::thread([this] {
            // Blocks until the host ends. The callback runs while a test may be reading, hence the
            // lock around run_events.
            exit_code_ = builder_.run(context_, [this](AppHandle&, const RunEventInfo& e) {
                std::lock_guard lock(seen_.mutex);
                // Writes an event as one line, such as "window dashboard close-requested". A
                // window event of another kind than CloseRequested is written as destroyed.
                seen_.run_events.push_back(e.kind == RunEvent::Ready ? "ready"
                                           : e.kind == RunEvent::Exit
                                               ? "exit"
                                               : "window " + e.window_label +
                                                     (e.window_event == WindowEvent::CloseRequested
                                                          ? " close-requested"
                                                          : " destroyed"));
            });
        });
        ASSERT_EQ(port.wait_for(10s), std::future_status::ready) << "the host did not listen";
        port_ = port.get();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(10, 0);
    }

    // Can be called again after the host has ended: a joined thread is no longer joinable, so the
    // second call just returns the same code. The client is gone afterwards, so ipc() can't be
    // used after it.
    int stop() {
        client_.reset();
        builder_.request_stop();
        if (host_.joinable()) host_.join();
        return exit_code_;
    }

    // Joins the host thread after tests that left it running. Destroying a std::thread that is
    // still joinable would end the process.
    void TearDown() override { stop(); }

    // Sends one command call. The key goes into the path as given, so the caller does the percent
    // encoding, for example plugin%3Aapp%7Cversion for plugin:app|version. The result is false
    // when no reply came at all, which tests check before they look into it.
    httplib::Result ipc(const std::string& encoded_key, const std::string& body,
                        httplib::Headers headers = {},
                        const std::string& type = "application/json") {
        return client_->Post(("/ipc/" + encoded_key).c_str(), headers, body, type.c_str());
    }

    // The host's own origin. A test sends it in the Origin header to act as one of the host's
    // pages.
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Has to stay above fixture_assets_, which is built from it: members are initialized in the
    // order of their declaration.
    asset_testing::AssetFixture fixture_ = page_fixture();
    EmbeddedAssets fixture_assets_ = fixture_.build();
    TestHostBuilder builder_{0};
    AppContext context_;
    Seen seen_;
    std::thread host_;
    // Stays -1 until run() has returned, so it can't be mistaken for the codes 0, 1 and 3 that the
    // tests expect.
    int exit_code_ = -1;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

// A client that takes the bytes as they come, and counts the connections it
// opens (httplib sets the options of each new socket).
struct CountingClient {
    explicit CountingClient(int port) : client("127.0.0.1", port) {
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        // Keeps httplib from unpacking the body, so that a test can compare it with the stored
        // brotli bytes.
        client.set_decompress(false);
        client.set_read_timeout(10, 0);
        // Captures this, so the object must stay where it was built. The atomic member already
        // keeps it from being copied or moved.
        client.set_socket_options([this](socket_t) { ++connections; });
    }
    httplib::Client client;
    std::atomic<int> connections{0};
};

// Keeps the bytes one for one, zeros included, so the result can be compared with a reply's body.
std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Covers the ways a path finds its file: the exact name, a percent-encoded name (%2D is "-"), "/"
// for the index page, and a page that is not stored, which gets the index page whatever its query
// says.
TEST_F(TestHost, servesTheEmbeddedFilesWithTheirType) {
    start();
    struct Case {
        const char* path;
        int status;
        const char* type;
        const char* body_part;
    };
    const Case cases[] = {
        {"/assets/main-x.js", 200, "text/javascript", "export const x"},
        {"/assets/main%2Dx.js", 200, "text/javascript", "export const x"},
        {"/", 200, "text/html; charset=utf-8", "<title>start"},
        {"/dashboard.html?mode=pos", 200, "text/html; charset=utf-8", "<title>start"},
    };
    for (const Case& c : cases) {
        auto res = client_->Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_THAT(res->body, HasSubstr(c.body_part)) << c.path;
    }
}

// Without an index page there is nothing to fall back to, so "/" is 404 while a stored file is
// still served.
TEST_F(TestHost, answersNotFoundWithoutAnIndexPage) {
    asset_testing::AssetFixture bare;
    bare.add("/assets/main-x.js", "x");
    const EmbeddedAssets assets = bare.build();
    start(&assets);
    EXPECT_EQ(client_->Get("/")->status, 404);
    EXPECT_EQ(client_->Get("/assets/main-x.js")->status, 200);
    CountingClient browser(port_);
    // The client takes brotli here, yet the plain "not found" text must not be labelled as
    // compressed, or a browser would fail to unpack it.
    auto missing = browser.client.Get("/", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->has_header("Content-Encoding"));
    EXPECT_EQ(missing->body, "not found");
}

// Checks the choice between the stored brotli bytes and the unpacked text. The same table also
// shows that the choice works for encoded names, the index page and the fall back.
TEST_F(TestHost, sendsTheStoredBrotliStreamWhenTheClientTakesIt) {
    asset_testing::AssetFixture files = page_fixture();
    // These four bytes are stored as they are and form no brotli stream, so a request for this
    // file gets the index page instead.
    files.add_raw("/assets/broken.js", {0xde, 0xad, 0xbe, 0xef});
    const EmbeddedAssets assets = files.build();
    start(&assets);
    const std::string stored_index = as_text(asset_testing::AssetFixture::brotli_of(kIndexPage));
    const std::string stored_script = as_text(asset_testing::AssetFixture::brotli_of(kScript));
    struct Case {
        const char* path;
        const char* accept_encoding;  // nullptr: no header
        bool brotli;
    };
    // The rules for Accept-Encoding, by example: the name ignores case, q=0.001 still accepts and
    // q=0.000 refuses. "*" covers br unless br is named itself, so "br;q=0, *" refuses. A q out of
    // range or not a number counts as a refusal, and "brotli" is not the name of the encoding.
    const Case cases[] = {
        {"/assets/main-x.js", "br", true},
        {"/assets/main-x.js", "gzip, deflate, br, zstd", true},
        {"/assets/main-x.js", "BR;q=0.5", true},
        {"/assets/main-x.js", "gzip;q=1.0, br; q=0.001", true},
        {"/assets/main-x.js", "*", true},
        {"/assets/main-x.js", "identity;q=0, br", true},
        {"/assets/main-x.js", nullptr, false},
        {"/assets/main-x.js", "", false},
        {"/assets/main-x.js", "gzip, deflate", false},
        {"/assets/main-x.js", "br;q=0", false},
        {"/assets/main-x.js", "gzip, br;q=0.000", false},
        {"/assets/main-x.js", "br;q=0, *", false},
        {"/assets/main-x.js", "*;q=0", false},
        {"/assets/main-x.js", "brotli", false},
        {"/assets/main-x.js", "br;q=2", false},
        {"/assets/main-x.js", "br;q=zero", false},
        {"/assets/main%2Dx.js", "br", true},
        {"/", "br", true},
        {"/", "br;q=0", false},
        {"/dashboard.html?mode=pos", "gzip, deflate, br", true},
        // A stored file that does not decompress is never served, on either road.
        {"/assets/broken.js", "br", true},
        {"/assets/broken.js", "gzip", false},
    };
    CountingClient browser(port_);
    for (const Case& c : cases) {
        const std::string label =
            std::string(c.path) + " with " + (c.accept_encoding ? c.accept_encoding : "no header");
        httplib::Headers headers;
        // A missing header and an empty one are separate rows of the table, so null adds no header
        // at all.
        if (c.accept_encoding) headers.emplace("Accept-Encoding", c.accept_encoding);
        auto res = browser.client.Get(c.path, headers);
        ASSERT_TRUE(res) << label;
        EXPECT_EQ(res->status, 200) << label;
        // Expected on the plain replies too: a cache has to know that the same address can give
        // two different bodies.
        EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding") << label;
        // False for broken.js as well as for the pages, so that row expects the index page and its
        // type.
        const bool script = std::string_view(c.path).starts_with("/assets/main");
        EXPECT_EQ(res->get_header_value("Content-Type"),
                  script ? "text/javascript" : "text/html; charset=utf-8")
            << label;
        if (c.brotli) {
            EXPECT_EQ(res->get_header_value("Content-Encoding"), "br") << label;
            EXPECT_EQ(res->body, script ? stored_script : stored_index) << label;
        } else {
            EXPECT_FALSE(res->has_header("Content-Encoding")) << label;
            EXPECT_EQ(res->body, script ? kScript : kIndexPage) << label;
        }
    }
}

// httplib can compress replies by itself when it is built for that. Command replies have to go out
// plain, whatever the client offers to take.
TEST_F(TestHost, repliesAreNeverCompressedOnTheWay) {
    start();
    // Long and repetitive, so a compressing server would have good reason to shrink the echoed
    // reply.
    const std::string long_text(4000, 'a');
    struct Case {
        const char* target;
        bool post;
        int status;
        std::string body;
        std::string reply;
    };
    // One reply of each origin: resolved by the handler, rejected by it, refused as unknown, and
    // answered by a core plugin.
    const Case cases[] = {
        {"/ipc/repair_list_page", true, 200, R"({"note":")" + long_text + R"("})",
         R"({"note":")" + long_text + R"("})"},
        {"/ipc/repair_stats", true, 400, "{}", R"("no stats today")"},
        {"/ipc/customers_stats", true, 400, "{}", R"("Command customers_stats not found")"},
        {"/ipc/plugin%3Aapp%7Cversion", true, 200, "", R"("0.3.37")"},
    };
    CountingClient browser(port_);
    for (const char* accept : {"br", "gzip", "gzip, deflate, br, zstd"}) {
        const httplib::Headers headers{{"Accept-Encoding", accept}};
        for (const Case& c : cases) {
            auto res = browser.client.Post(c.target, headers, c.body, "application/json");
            ASSERT_TRUE(res) << c.target << " " << accept;
            EXPECT_EQ(res->status, c.status) << c.target << " " << accept;
            EXPECT_FALSE(res->has_header("Content-Encoding")) << c.target << " " << accept;
            EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << c.target;
            EXPECT_EQ(res->body, c.reply) << c.target << " " << accept;
        }
    }
}

// Twenty calls and twenty file requests take turns on one client. A server that closed the
// connection in between would be seen in the Connection header or as a second socket.
TEST_F(TestHost, keepsOneConnectionForManyRequests) {
    start();
    CountingClient browser(port_);
    constexpr int kRequests = 40;
    const httplib::Headers headers{{"Accept-Encoding", "gzip, deflate, br"}};
    for (int i = 0; i < kRequests; ++i) {
        auto res = i % 2 == 0 ? browser.client.Post("/ipc/plugin%3Aapp%7Cversion", headers, "{}",
                                                    "application/json")
                              : browser.client.Get("/assets/main-x.js", headers);
        ASSERT_TRUE(res) << "request " << i;
        EXPECT_EQ(res->status, 200) << "request " << i;
        EXPECT_NE(res->get_header_value("Connection"), "close") << "request " << i;
    }
    EXPECT_EQ(browser.connections.load(), 1);
}

// An empty body reaches the handler as {}, and a key works both percent-encoded and plain.
TEST_F(TestHost, ipcCallsResolveAndReject) {
    start();
    struct Case {
        const char* key;
        const char* body;
        int status;
        const char* reply;
    };
    const Case cases[] = {
        {"repair_list_page", R"({"page":2})", 200, R"({"page":2})"},
        {"repair_list_page", "", 200, "{}"},
        {"repair_stats", "{}", 400, R"("no stats today")"},
        {"customers_stats", "{}", 400, R"("Command customers_stats not found")"},
        {"plugin%3Aapp%7Cversion", "", 200, R"("0.3.37")"},
        {"plugin:app|name", "", 200, R"("Tolvane")"},
    };
    for (const Case& c : cases) {
        auto res = ipc(c.key, c.body);
        ASSERT_TRUE(res) << c.key;
        EXPECT_EQ(res->status, c.status) << c.key;
        EXPECT_EQ(res->body, c.reply) << c.key;
    }
    // ipc() sent no window header, so the call is counted as coming from the dashboard.
    EXPECT_THAT(seen_.calls, Contains("repair_list_page dashboard {}"));
}

TEST_F(TestHost, aBodyThatIsNotJsonIsRefusedWithTheReadersText) {
    start();
    // The comma before the closing brace is what makes this invalid JSON.
    auto res = ipc("repair_list_page", "{\"page\": 2,}");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    // The expected text comes from the same parser, so the test holds when the parser's wording
    // changes.
    auto expected = json::parse("{\"page\": 2,}");
    ASSERT_FALSE(expected);
    EXPECT_EQ(res->body, json::write(json::Value(expected.error().message)));
    EXPECT_TRUE(seen_.calls.empty());
}

// The rows are a command that is not permitted, an unknown window, a foreign origin, a local
// origin with another port, and a plugin command that is not permitted. The refusal names the
// decoded key, plugin:window|maximize.
TEST_F(TestHost, thePermissionCheckComesFirst) {
    start();
    struct Case {
        const char* key;
        httplib::Headers headers;
        const char* reply;
    };
    const Case cases[] = {
        {"inventory_receipt_doc_pdf_open",
         {},
         R"("Command inventory_receipt_doc_pdf_open not allowed by ACL")"},
        {"repair_list_page",
         {{"X-Tolvane-Window", "other"}},
         R"("Command repair_list_page not allowed by ACL")"},
        {"repair_list_page",
         {{"Origin", "http://evil.example"}},
         R"("Command repair_list_page not allowed by ACL")"},
        {"repair_list_page",
         {{"Origin", "http://localhost:1"}},
         R"("Command repair_list_page not allowed by ACL")"},
        {"plugin%3Awindow%7Cmaximize",
         {},
         R"("Command plugin:window|maximize not allowed by ACL")"},
    };
    for (const Case& c : cases) {
        auto res = ipc(c.key, "{}", c.headers);
        ASSERT_TRUE(res) << c.key;
        EXPECT_EQ(res->status, 400) << c.key;
        EXPECT_EQ(res->body, c.reply) << c.key;
    }
    EXPECT_TRUE(seen_.calls.empty()) << "a refused call reaches no handler";

    // The host's own origin passes. No sales-pos-window was created in this test, so the check
    // goes by the label alone, not by the windows that exist.
    auto own = ipc("repair_list_page", "{}",
                   {{"Origin", origin()}, {"X-Tolvane-Window", "sales-pos-window"}});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_THAT(seen_.calls, ElementsAre("repair_list_page sales-pos-window {}"));
}

TEST_F(TestHost, rawBytesArriveAsBytes) {
    start();
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    const std::string body("\x00\x01\xff", 3);
    auto res = ipc("inventory_receipt_doc_pdf_save_bytes", body, {}, "application/octet-stream");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"("bytes 0 1 255")");
}

// Four threads with five calls each send 20 calls that compete for the host. They must run one
// after another, on the thread that ran the setup.
TEST_F(TestHost, commandsRunOneAtATimeOnTheUiThread) {
    start();
    constexpr int kCallers = 4, kCallsEach = 5;
    std::vector<std::thread> callers;
    std::atomic<int> ok{0};
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            // A client for each thread, so that the requests really are under way at the same
            // time.
            httplib::Client c("127.0.0.1", port_);
            for (int n = 0; n < kCallsEach; ++n) {
                auto res = c.Post("/ipc/repair_list_page", "{\"caller\":" + std::to_string(i) + "}",
                                  "application/json");
                if (res && res->status == 200) ++ok;
            }
        });
    }
    for (auto& t : callers) t.join();
    EXPECT_EQ(ok.load(), kCallers * kCallsEach);
    EXPECT_EQ(seen_.most_inside.load(), 1);
    // Checked before the loop, which would otherwise pass on an empty list.
    ASSERT_EQ(seen_.call_threads.size(), static_cast<std::size_t>(kCallers * kCallsEach));
    for (const auto& id : seen_.call_threads) EXPECT_EQ(id, seen_.setup_thread);
}

// The handler returns about 20 ms before the reply is given, so the host has to keep the request
// open after the call itself is over.
TEST_F(TestHost, aCallAnsweredByABackgroundTaskGetsItsReply) {
    start();
    auto res = ipc("export_print_html_to_pdf", "{}");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"("exported")");
}

// Windows exist only as state and journal lines. The exact match at the end also shows that asking
// for the window list or for visibility writes no line.
TEST_F(TestHost, recordsWindowsInsteadOfShowingThem) {
    start();
    EXPECT_EQ(ipc("plugin%3Awindow%7Cget_all_windows", "")->body, R"(["main","dashboard"])");
    EXPECT_EQ(ipc("plugin%3Awindow%7Cis_visible", R"({"label":"dashboard"})")->body, "false");
    EXPECT_EQ(ipc("plugin%3Awindow%7Cshow", R"({"label":"dashboard"})")->status, 200);
    EXPECT_EQ(ipc("plugin%3Awindow%7Cis_visible", R"({"label":"dashboard"})")->body, "true");
    EXPECT_EQ(ipc("plugin%3Awebview%7Ccreate_webview_window",
                  R"({"label":"sales-pos-window","options":{"url":"dashboard.html?mode=pos",
                      "visible":false}})")
                  ->status,
              200);
    EXPECT_THAT(
        builder_.journal(),
        ElementsAre("window.create main index.html",
                    "window.create dashboard dashboard.html hidden", "window.show dashboard",
                    "window.create sales-pos-window dashboard.html?mode=pos hidden"));
}

// No page listens for close requests here, so a close destroys the window at once.
TEST_F(TestHost, closingTheLastWindowEndsTheLoop) {
    start();
    EXPECT_EQ(ipc("plugin%3Awindow%7Cclose", R"({"label":"dashboard"})")->status, 200);
    EXPECT_EQ(ipc("plugin%3Awindow%7Cget_all_windows", "")->body, R"(["main"])");
    // The body names no window, so the one from the header is closed.
    EXPECT_EQ(ipc("plugin%3Awindow%7Cclose", "{}", {{"X-Tolvane-Window", "main"}})->status, 200);
    // Nothing asks the host to stop: this join returns only because the loop ended by itself. The
    // stop() in TearDown then finds no thread to join.
    host_.join();
    EXPECT_EQ(exit_code_, 0);
    EXPECT_THAT(
        seen_.run_events,
        ElementsAre("ready", "window dashboard close-requested", "window dashboard destroyed",
                    "window main close-requested", "window main destroyed", "exit"));
}

// No answers were given beforehand, so the open and save dialogs reply null. Refused are a file
// address, a chosen program, an empty list of paths and open_path, the last by the permission
// check.
TEST_F(TestHost, dialogsAndTheOpenerAreRecorded) {
    start();
    struct Case {
        const char* key;
        const char* body;
        int status;
        const char* reply;
    };
    const Case cases[] = {
        {"plugin%3Adialog%7Cmessage", R"({"message":"Saved"})", 200, "null"},
        {"plugin%3Adialog%7Copen", "{}", 200, "null"},
        {"plugin%3Adialog%7Csave", "{}", 200, "null"},
        {"plugin%3Aopener%7Copen_url", R"({"url":"https://wa.me/1"})", 200, "null"},
        {"plugin%3Aopener%7Copen_url", R"({"url":"file:///etc/passwd"})", 400,
         R"("Not allowed to open url file:///etc/passwd")"},
        {"plugin%3Aopener%7Copen_url", R"({"url":"https://x.example","with":"firefox"})", 400,
         R"("Not allowed to open url https://x.example with firefox")"},
        {"plugin%3Aopener%7Creveal_item_in_dir", R"({"path":"/tmp/a.pdf"})", 200, "null"},
        {"plugin%3Aopener%7Creveal_item_in_dir", R"({"paths":["/tmp/b.pdf","/tmp/c.pdf"]})", 200,
         "null"},
        {"plugin%3Aopener%7Creveal_item_in_dir", R"({"paths":[]})", 400,
         R"("invalid args `paths` for command `reveal_item_in_dir`: nothing to reveal")"},
        {"plugin%3Aopener%7Copen_path", R"({"path":"/tmp/a.pdf"})", 400,
         R"("Command plugin:opener|open_path not allowed by ACL")"},
    };
    for (const Case& c : cases) {
        auto res = ipc(c.key, c.body);
        ASSERT_TRUE(res) << c.key;
        EXPECT_EQ(res->status, c.status) << c.key << " " << c.body;
        EXPECT_EQ(res->body, c.reply) << c.key << " " << c.body;
    }
    const auto journal = builder_.journal();
    // A call with two paths leaves one line for each path. The order of the lines is not checked
    // here.
    for (const char* line :
         {"dialog.message Saved", "dialog.open", "dialog.save", "opener.open_url https://wa.me/1",
          "opener.reveal_item_in_dir /tmp/a.pdf", "opener.reveal_item_in_dir /tmp/b.pdf",
          "opener.reveal_item_in_dir /tmp/c.pdf"}) {
        EXPECT_THAT(journal, Contains(line));
    }
    EXPECT_THAT(journal, ::testing::Not(Contains("opener.open_url file:///etc/passwd")));
}

// Answers wait in two separate queues, one for open and one for save, and each dialog takes the
// oldest of its own kind.
TEST_F(TestHost, theOpenAndSaveDialogsTakeTheAnswersTheTestGaveInOrder) {
    start();
    const auto answer = [this](const std::string& op, const std::string& body,
                               httplib::Headers headers = {}) {
        return client_->Post(("/dialog-answers/" + op).c_str(), headers, body, "application/json");
    };
    struct Given {
        const char* op;
        const char* body;
        int status;
    };
    // Save takes a string or null; open takes a list of strings as well. Other shapes and an empty
    // body give 400, and an unknown or missing dialog name gives 404.
    const Given given[] = {
        {"save", R"("/tmp/run/a.tvb")", 200},
        {"save", "null", 200},
        {"open", R"(["/tmp/run/x.tvb","/tmp/run/y.tvb"])", 200},
        {"open", R"("/tmp/run/folder")", 200},
        {"save", R"(["/tmp/run/a.tvb"])", 400},
        {"open", R"([1])", 400},
        {"open", "{}", 400},
        {"save", "", 400},
        {"message", R"("x")", 404},
        {"", R"("x")", 404},
    };
    for (const Given& g : given) {
        auto res = answer(g.op, g.body);
        ASSERT_TRUE(res) << g.op << " " << g.body;
        EXPECT_EQ(res->status, g.status) << g.op << " " << g.body;
    }
    // A page may neither give answers nor read them.
    auto from_page = answer("save", R"("/tmp/evil")", {{"Origin", origin()}});
    ASSERT_TRUE(from_page);
    EXPECT_EQ(from_page->status, 403);
    auto read_from_page = client_->Get("/dialog-answers", {{"Origin", origin()}});
    ASSERT_TRUE(read_from_page);
    EXPECT_EQ(read_from_page->status, 403);
    auto waiting = client_->Get("/dialog-answers");
    ASSERT_TRUE(waiting);
    // Two of each kind wait: the refused answers left nothing behind.
    EXPECT_EQ(waiting->body, R"({"open":2,"save":2})");

    struct Asked {
        const char* key;
        const char* reply;
    };
    // The third save finds its queue empty and replies null, just like the second, which was given
    // null. Only the journal tells them apart: "dialog.save -> null" against "dialog.save".
    const Asked asked[] = {
        {"plugin%3Adialog%7Csave", R"("/tmp/run/a.tvb")"},
        {"plugin%3Adialog%7Copen", R"(["/tmp/run/x.tvb","/tmp/run/y.tvb"])"},
        {"plugin%3Adialog%7Csave", "null"},
        {"plugin%3Adialog%7Csave", "null"},
        {"plugin%3Adialog%7Copen", R"("/tmp/run/folder")"},
        {"plugin%3Adialog%7Copen", "null"},
    };
    for (const Asked& a : asked) {
        auto res = ipc(a.key, "{}");
        ASSERT_TRUE(res) << a.key;
        EXPECT_EQ(res->status, 200) << a.key;
        EXPECT_EQ(res->body, a.reply) << a.key;
    }
    EXPECT_EQ(client_->Get("/dialog-answers")->body, R"({"open":0,"save":0})");
    EXPECT_THAT(builder_.journal(),
                ::testing::IsSupersetOf({R"(dialog.save -> "/tmp/run/a.tvb")",
                                         R"(dialog.open -> ["/tmp/run/x.tvb","/tmp/run/y.tvb"])",
                                         "dialog.save -> null", "dialog.save",
                                         R"(dialog.open -> "/tmp/run/folder")", "dialog.open"}));
}

// Sends 100 messages more than the journal holds. The first 100 are pushed out, along with the
// lines from the start, so the journal begins with "dialog.message n101".
TEST_F(TestHost, theJournalKeepsItsLastLinesInOrder) {
    start();
    constexpr std::size_t kMore = 100;
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= TestHostBuilder::kJournalLines + kMore; ++i) {
        const std::string n = std::to_string(i);
        auto res = ipc("plugin%3Adialog%7Cmessage", R"({"message":"n)" + n + R"("})");
        ASSERT_TRUE(res) << n;
        ASSERT_EQ(res->status, 200) << n;
        if (i > kMore) expected.push_back("dialog.message n" + n);
    }
    EXPECT_THAT(builder_.journal(), ::testing::ElementsAreArray(expected));
}

// One page's event stream of the host, read on its own thread.
class EventStream {
  public:
    // Reads on a thread of its own because Get() returns only when the stream ends. The thread is
    // started in the body, when the members it uses are ready.
    EventStream(int port, const std::string& window) : port_(port) {
        reader_ = std::thread([this, path = "/events?window=" + window] {
            httplib::Client c("127.0.0.1", port_);
            c.set_read_timeout(10, 0);
            // Runs for each piece of data that arrives. Returning false makes httplib drop the
            // connection, so done_ is noticed only when something is delivered.
            c.Get(path.c_str(), [this](const char* data, std::size_t size) {
                std::lock_guard lock(mutex_);
                text_.append(data, size);
                wake_.notify_all();
                return !done_.load();
            });
        });
    }
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;
    // The reader ends at the next delivery after this; the caller sends one.
    void finish() { done_ = true; }
    // May be called more than once; the destructor calls it again after a test has.
    void join() {
        if (reader_.joinable()) reader_.join();
    }
    ~EventStream() {
        finish();
        join();
    }

    // Searches everything received so far, so a part that came before the call counts too. Gives
    // up after 10 seconds and returns false.
    bool wait_for(const std::string& part) {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, 10s, [&] { return text_.find(part) != std::string::npos; });
    }
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    int port_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string text_;
    // Atomic because finish() sets it without taking the mutex.
    std::atomic<bool> done_{false};
    std::thread reader_;
};

// Many streams of one window's pages, all connected; ended together.
class OpenStreams {
  public:
    // Starts all streams first and then waits for the host's greeting on each, so that a test
    // begins with the full number of streams open.
    OpenStreams(int port, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            streams_.push_back(std::make_unique<EventStream>(port, "dashboard"));
        }
        for (const auto& s : streams_) EXPECT_TRUE(s->wait_for(": connected"));
    }
    OpenStreams(const OpenStreams&) = delete;
    OpenStreams& operator=(const OpenStreams&) = delete;
    ~OpenStreams() {
        // Marks all streams before joining the first, so that one delivery is enough to end them
        // together.
        for (const auto& s : streams_) s->finish();
        for (const auto& s : streams_) s->join();
    }
    std::vector<std::unique_ptr<EventStream>>& all() { return streams_; }

  private:
    // Held by pointer, because an EventStream can be neither copied nor moved.
    std::vector<std::unique_ptr<EventStream>> streams_;
};

struct Probe {
    // Stays 0 when no reply came, which matches none of the expected codes.
    int status = 0;
    std::string body;
};

// Opens one more event stream and, when it is admitted, closes it at once.
Probe probe_stream(int port) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10, 0);
    Probe probe;
    c.Get(
        "/events?window=probe",
        [&probe](const httplib::Response& r) {
            probe.status = r.status;
            // False on 200 cancels the request, as an admitted stream would otherwise keep the
            // caller here. On a refusal it goes on, so that the body is read.
            return r.status != 200;
        },
        [&probe](const char* data, std::size_t size) {
            probe.body.append(data, size);
            return true;
        });
    return probe;
}

// Waits for a condition, with a limit far above what it takes.
template <typename Condition>
bool eventually(Condition condition) {
    // The condition is tried before the clock is looked at, so one that already holds returns
    // without a pause. The limit is checked between tries and does not cut short a try that is
    // running.
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Opens as many streams as the host admits, then makes ordinary calls. They still get their
// replies, and the emitted event reaches all the streams.
TEST_F(TestHost, openEventStreamsNeverKeepACallWaiting) {
    start();
    OpenStreams streams(port_, TestHostBuilder::kMostEventStreams);
    auto res = ipc("plugin%3Aevent%7Cemit", R"({"event":"page-said","payload":{"n":7}})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(ipc("repair_list_page", R"({"page":3})")->body, R"({"page":3})");
    for (const auto& s : streams.all()) EXPECT_TRUE(s->wait_for(R"("payload":{"n":7})"));

    // A stop ends every stream.
    EXPECT_EQ(stop(), 0);
    // None of these readers was told to finish, so the joins show that the host closed the streams
    // itself.
    for (const auto& s : streams.all()) s->join();
    // A stop goes straight to the exit event; the two open windows report no close.
    EXPECT_THAT(seen_.run_events, ElementsAre("ready", "exit"));
}

// With all places taken, one more stream gets 503 and a reason, and a place becomes free again
// once a page has gone.
TEST_F(TestHost, aStreamPastTheLimitIsRefusedUntilAPageGoes) {
    start();
    OpenStreams streams(port_, TestHostBuilder::kMostEventStreams);
    const Probe refused = probe_stream(port_);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body, R"("too many event streams are open")");

    // The reader closes its connection at the next line it gets; the host,
    // which has nothing to emit, finds out by writing to the quiet stream.
    streams.all().back()->finish();
    streams.all().back()->join();
    // The host notices the closed stream at no fixed moment, so new streams are tried until one is
    // admitted. An admitted probe closes at once.
    EXPECT_TRUE(eventually([this] { return probe_stream(port_).status == 200; }));
    EXPECT_EQ(ipc("repair_list_page", "{}")->status, 200);
}

// The two streams belong to different windows and both get the event. The listener from the setup
// gets only the payload, not the name.
TEST_F(TestHost, anEmittedEventReachesListenersAndEveryStream) {
    start();
    EventStream dashboard(port_, "dashboard");
    EventStream pos(port_, "sales-pos-window");
    for (EventStream* s : {&dashboard, &pos}) ASSERT_TRUE(s->wait_for(": connected"));

    auto res = ipc("plugin%3Aevent%7Cemit", R"({"event":"page-said","payload":{"n":1}})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    for (EventStream* s : {&dashboard, &pos}) {
        // The blank line at the end is part of the check, because it is what closes an event in a
        // stream of server-sent events.
        EXPECT_TRUE(s->wait_for("data: {\"event\":\"page-said\",\"payload\":{\"n\":1}}\n\n"))
            << s->text();
        s->finish();
    }
    // A last event lets the readers see that they are done.
    ipc("plugin%3Aevent%7Cemit", R"({"event":"bye"})");
    for (EventStream* s : {&dashboard, &pos}) s->join();
    // "bye" is not in the list, as the listener was registered for "page-said" alone.
    EXPECT_THAT(seen_.heard, ElementsAre(R"({"n":1})"));
}

// While a page listens for close requests, the host passes them to that page and leaves the window
// open. Once it stops listening, a close works as usual.
TEST_F(TestHost, aPageThatListensForCloseRequestsTakesItsWindowsOver) {
    start(nullptr, [](AppHandle& app) -> Status<> {
        WindowOptions pos;
        pos.label = "sales-pos-window";
        pos.page = "dashboard.html?mode=pos";
        pos.visible = false;
        if (auto w = app.create_window(pos); !w) return std::move(w).error();
        return ok_status();
    });
    EventStream dashboard(port_, "dashboard");
    EventStream pos(port_, "sales-pos-window");
    for (EventStream* s : {&dashboard, &pos}) ASSERT_TRUE(s->wait_for(": connected"));
    const httplib::Headers from_pos{{"X-Tolvane-Window", "sales-pos-window"}};
    // Sent in the name of the sales-pos-window, so the listening belongs to that window and not to
    // the dashboard.
    auto listened =
        ipc("plugin%3Aevent%7Clisten", R"({"event":"tolvane://close-requested"})", from_pos);
    ASSERT_TRUE(listened);
    ASSERT_EQ(listened->status, 200);
    // The reply is the listener's id as JSON text, which goes back unchanged as eventId when the
    // listening ends.
    const std::string id = listened->body;

    // The dashboard's page asks the point of sale to close: the window stays and
    // only its own page hears of it.
    EXPECT_EQ(ipc("plugin%3Awindow%7Cclose", R"({"label":"sales-pos-window"})")->status, 200);
    // Emitted after the close. Once the marker has reached the dashboard, a close request meant
    // for it would have come before, so its absence can be checked without a fixed wait.
    ipc("plugin%3Aevent%7Cemit", R"({"event":"marker"})");
    const std::string close_event =
        R"(data: {"event":"tolvane://close-requested","payload":{"label":"sales-pos-window"}})";
    EXPECT_TRUE(pos.wait_for(close_event)) << pos.text();
    ASSERT_TRUE(dashboard.wait_for(R"("event":"marker")"));
    EXPECT_EQ(dashboard.text().find("close-requested"), std::string::npos) << dashboard.text();
    EXPECT_EQ(ipc("plugin%3Awindow%7Cget_all_windows", "")->body,
              R"(["main","dashboard","sales-pos-window"])");
    {
        // The host is still running, so run_events is read under the lock.
        std::lock_guard lock(seen_.mutex);
        EXPECT_THAT(seen_.run_events, ElementsAre("ready")) << "no run event for a refused close";
    }

    // Once the page lets go, a close request closes the window as before.
    EXPECT_EQ(ipc("plugin%3Aevent%7Cunlisten",
                  R"({"event":"tolvane://close-requested","eventId":)" + id + "}", from_pos)
                  ->status,
              200);
    EXPECT_EQ(ipc("plugin%3Awindow%7Cclose", "{}", from_pos)->status, 200);
    EXPECT_EQ(ipc("plugin%3Awindow%7Cget_all_windows", "")->body, R"(["main","dashboard"])");
    {
        std::lock_guard lock(seen_.mutex);
        EXPECT_THAT(seen_.run_events,
                    ElementsAre("ready", "window sales-pos-window close-requested",
                                "window sales-pos-window destroyed"));
    }
    // The journal keeps both outcomes: the close that was handed to the page and the later one
    // that destroyed the window.
    EXPECT_THAT(builder_.journal(), Contains("window.close_to_page sales-pos-window"));
    EXPECT_THAT(builder_.journal(), Contains("window.destroyed sales-pos-window"));

    // The streams are destroyed before TearDown stops the host, and their destructors join the
    // readers. The event below is the delivery that lets those readers end.
    for (EventStream* s : {&dashboard, &pos}) s->finish();
    ipc("plugin%3Aevent%7Cemit", R"({"event":"bye"})");
}

TEST_F(TestHost, exitEndsTheLoopWithItsCodeAfterTheReply) {
    start();
    auto res = ipc("exit_app", "{}");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "null");
    // The loop ends through exit_app alone; nothing has asked for a stop.
    host_.join();
    EXPECT_EQ(exit_code_, 3);
    EXPECT_EQ(seen_.run_events.back(), "exit");
}

TEST_F(TestHost, aStopRunsTheExitEventAndEndsWithZero) {
    start();
    EXPECT_EQ(stop(), 0);
    EXPECT_THAT(seen_.run_events, ElementsAre("ready", "exit"));
}

// Signal handling stays on here, unlike in the fixture. A SIGTERM must lead to the exit event and
// code 0 instead of ending the process.
TEST(TestHostSignals, sigtermRunsTheOrderlyExit) {
    TestHostBuilder builder(0);
    std::vector<std::string> events;
    std::promise<void> listening;
    builder.on_listening([&](int) { listening.set_value(); });
    std::thread host;
    int code = -1;
    const AppContext context = host_context(nullptr);
    host = std::thread([&] {
        code = builder.run(context, [&](AppHandle&, const RunEventInfo& e) {
            // Needs no lock: only the host thread adds to the list, and the test reads it after
            // the join.
            events.push_back(e.kind == RunEvent::Exit ? "exit" : "other");
        });
    });
    // Waits until the host is up, so that the signal finds a running loop.
    ASSERT_EQ(listening.get_future().wait_for(10s), std::future_status::ready);
    std::raise(SIGTERM);
    host.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(events.back(), "exit");
}

// Runs the host on the test's own thread, since a failed setup makes run() return without entering
// the loop.
TEST(TestHostSetup, aFailedSetupEndsWithOneAndItsMessage) {
    TestHostBuilder builder(0);
    builder.handle_signals(false);
    builder.register_setup([](AppHandle&) -> Status<> { return Failure{"no data folder"}; });
    bool listened = false;
    builder.on_listening([&](int) { listened = true; });
    ::testing::internal::CaptureStderr();
    const int code = builder.run(host_context(nullptr), nullptr);
    // Ends the capture and is taken before the checks, so that their own messages are not
    // swallowed.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_THAT(err, HasSubstr("Failed to setup app: no data folder\n"));
    // The setup comes before listening, so a host that fails there never reports a port.
    EXPECT_FALSE(listened);
}

}  // namespace
}  // namespace tolvane::shell
