#pragma once

// The loopback test host: a shell without windows that serves the embedded
// front end and the command bridge over HTTP on 127.0.0.1, so that a
// headless browser can drive the real pages against the real back end.
//
//   GET  /<path>                  the embedded files (same lookup as the
//                                 desktop shell); 404 when even index.html
//                                 is missing. Sent as stored, the Brotli
//                                 stream with Content-Encoding: br, when the
//                                 request's Accept-Encoding takes br (not
//                                 "br;q=0"); decompressed otherwise
//   POST /ipc/<percent-encoded key>
//        X-Tolvane-Window: <label>     (default "dashboard")
//        body: the JSON argument object ({} when empty), or raw bytes with
//              Content-Type: application/octet-stream
//        -> 200 + the reply's JSON value, or 400 + the rejection's message
//           as a JSON string (503 when the host is shutting down). A present
//           Origin header other than the host's own http://127.0.0.1:PORT
//           makes the call come from a foreign page.
//   GET  /events?window=<label>   server-sent events: one
//                                 `data: {"event":...,"payload":...}` per
//                                 emit, to every open stream; a close
//                                 request that the window's page handles
//                                 goes to that window's streams only. A
//                                 quiet stream gets a comment line now and
//                                 then. Past kMostEventStreams open streams,
//                                 503 + a message as a JSON string
//   POST /dialog-answers/<open|save>
//        body: the JSON answer of the next dialog of that kind: a path, a
//              list of paths (open only) or null
//        -> 200 + null once queued; 400 for another answer, 404 for another
//           kind. Each dialog takes the oldest answer of its kind; with none
//           left it answers null, as if cancelled
//   GET  /dialog-answers          {"open":N,"save":N}: the answers not taken
//                                 yet. Both routes are the test's own: a
//                                 request with an Origin header (a page) gets
//                                 403
//
// No reply is compressed on the way: a call costs what its command costs.
// Connections are kept alive for many requests (and closed after a second
// idle), each served by a thread of its own, so that open event streams
// never keep a call waiting. Windows are recorded, never shown. Every command
// call and every job posted to the UI thread runs on one thread, in order, as
// in the desktop shell.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/shell_runner.h"

namespace tolvane::shell {

class TestHostBuilder : public ShellBuilder {
  public:
    // The event streams that may be open at once.
    static constexpr std::size_t kMostEventStreams = 128;
    // The lines of the journal that are kept, the last ones.
    static constexpr std::size_t kJournalLines = 1000;

    // Port 0 picks a free one.
    explicit TestHostBuilder(int port);
    ~TestHostBuilder() override;
    TestHostBuilder(const TestHostBuilder&) = delete;
    TestHostBuilder& operator=(const TestHostBuilder&) = delete;

    void register_plugin(std::shared_ptr<Plugin> plugin) override;
    void register_command_handler(CommandHandler handler) override;
    void register_setup(SetupHook setup) override;
    // Binds 127.0.0.1, creates the configured windows, runs the set-up hook
    // ("Failed to setup app: {}" on stderr and 1 when it fails), writes
    // "listening on 127.0.0.1:PORT" as a line on stdout, serves until exit()
    // or SIGTERM/SIGINT (exit code 0), then sends the exit event and stops.
    int run(AppContext context, RunEventHandler on_event) override;
    // Record the call and answer: message with null, open and save with the
    // oldest answer given for them (POST /dialog-answers/...), else null (as
    // if cancelled); open_url after the opener's scope check;
    // reveal_item_in_dir.
    std::shared_ptr<Plugin> dialog_plugin() override;
    std::shared_ptr<Plugin> opener_plugin() override;

    // For a host inside another program (the tests).
    // Called on the UI thread with the bound port, before requests are served.
    void on_listening(std::function<void(int port)> callback);
    // Whether run() turns SIGTERM and SIGINT into the orderly exit (default on).
    void handle_signals(bool on);
    // Ends run() as SIGTERM does; from any thread.
    void request_stop();
    // What the host did instead of showing it ("window.show dashboard",
    // "opener.open_url https://...", ...), in order: the last kJournalLines.
    std::vector<std::string> journal() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace tolvane::shell
