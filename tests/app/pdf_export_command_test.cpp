// The background command export_print_html_to_pdf as the program's
// dispatcher runs it: handled at once, arguments read by the task, the
// export posted to the UI thread, its result awaited on the blocking pool,
// and exactly one reply on every road. Then once with real threads, on the
// loopback test host, whose windows cannot print.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "app/dispatcher.h"
#include "shell/app_context.h"
#include "shell/test_host.h"
#include "support/fake_app_handle.h"
#include "support/workspace_fixture.h"

namespace tolvane::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeAppHandle;
using ::testing::HasSubstr;
using testing::TestCall;

// TestCall takes a std::string, so a new string is built from this view at each use.
constexpr std::string_view kCommand = "export_print_html_to_pdf";

// Runs the command through the program's table against a fake handle. Unless hold_jobs is set, the
// fake has run the whole export by the time invoke_dispatch returns, so a test may read the reply
// on the next line.
class ExportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.print_to_pdf_action = [](const std::string& path) -> Status<> {
            std::ofstream(path, std::ios::binary) << "%PDF-1.7";
            return ok_status();
        };
    }
    std::string downloads_file(const std::string& name) const {
        return (folder_.downloads() / name).string();
    }
    // Gives the recorded reply as text, "ok " or "err " followed by its content. With no reply yet
    // the text is "0 replies", so comparing it also checks that an answer came. Not for use with
    // hold_jobs, where nothing has run yet at this point.
    std::string dispatch(shell::Payload payload) {
        TestCall call(std::string(kCommand), std::move(payload));
        EXPECT_TRUE(invoke_dispatch(command_table(), app_, call.call));
        return call.reply();
    }

    // Declared before app_, so it is built before the handle and outlives it.
    testing::PrivateHome folder_;
    FakeAppHandle app_;
};

TEST_F(ExportCommand, IsHandledAtOnceAndAnsweredOnceByTheTask) {
    // Holding the jobs lets the test look at the moment between the dispatch and the task.
    app_.hold_jobs = true;
    TestCall call(
        std::string(kCommand),
        testing::json_of(R"({"html":"<main class='page'>1</main>","fileName":"Devis 3"})"));
    EXPECT_TRUE(invoke_dispatch(command_table(), app_, call.call));
    // True from the dispatcher means that the command was taken, not that it was answered: there
    // is neither a reply nor a window until the queue runs.
    EXPECT_EQ(call.reply(), "0 replies");
    EXPECT_TRUE(app_.created.empty());

    // The task, the export on the UI thread, then the wait.
    EXPECT_EQ(app_.run_jobs(), 3);
    // The space in "Devis 3" becomes an underscore and the extension is added; path and fileName
    // agree because the name was free.
    EXPECT_EQ(call.reply(), "ok {\"pdfPath\":\"" + downloads_file("Devis_3.pdf") +
                                "\",\"fileName\":\"Devis_3.pdf\"}");
    EXPECT_EQ(app_.created.size(), 1u);
}

TEST_F(ExportCommand, EveryRoadEndsInExactlyOneReply) {
    // Valid arguments, for the cases that must pass the argument checks and fail later.
    const std::string both = R"({"html":"<p>x</p>","fileName":"f"})";
    struct Case {
        std::string what;
        // Null where the handle needs no preparation. Calling an empty std::function throws, hence
        // the check before the call in the loop.
        std::function<void(FakeAppHandle&)> prepare;
        shell::Payload payload;
        std::string reply;
        // Tells on which side of the window's creation the failure falls; among these cases only
        // the failed print comes after it.
        bool window_created;
    };
    // The bytes payload has neither key, and the error names html, which is read before fileName.
    const Case cases[] = {
        {"missing html", nullptr, testing::json_of(R"({"fileName":"f"})"),
         "err invalid args `html` for command `export_print_html_to_pdf`: command "
         "export_print_html_to_pdf missing required key html",
         false},
        {"fileName of another kind", nullptr, testing::json_of(R"({"html":"<p/>","fileName":7})"),
         "err invalid args `fileName` for command `export_print_html_to_pdf`: invalid type: "
         "integer `7`, expected a string",
         false},
        {"bytes payload", nullptr, shell::Bytes{1, 2},
         "err invalid args `html` for command `export_print_html_to_pdf`: command "
         "export_print_html_to_pdf expected a value for key html but the IPC call used a bytes "
         "payload",
         false},
        {"UI thread refuses the job",
         [](FakeAppHandle& a) { a.refuse_ui_jobs = "the event loop has ended"; },
         testing::json_of(both), "err thread principal: the event loop has ended", false},
        {"UI job dropped unrun", [](FakeAppHandle& a) { a.drop_ui_jobs = true; },
         testing::json_of(both), "err export PDF interrompu", false},
        {"print fails",
         [](FakeAppHandle& a) {
             a.print_to_pdf_action = [](const std::string&) -> Status<> {
                 return Failure{"PrintToPdf a échoué"};
             };
         },
         testing::json_of(both), "err PrintToPdf a échoué", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new handle for each case, since a refusal or a drop set for one would still hold in
        // the next.
        FakeAppHandle app;
        if (c.prepare) c.prepare(app);
        TestCall call(std::string(kCommand), c.payload);
        EXPECT_TRUE(invoke_dispatch(command_table(), app, call.call));
        EXPECT_EQ(call.reply(), c.reply);
        EXPECT_EQ(app.created.size(), c.window_created ? 1u : 0u);
    }
}

TEST_F(ExportCommand, ATaskDroppedUnrunStillAnswersTheCall) {
    // Kept outside the block because the reply comes while the handle is being destroyed and must
    // still be readable afterwards.
    auto sink = std::make_shared<testing::RecordingSink>();
    {
        FakeAppHandle app;
        app.hold_jobs = true;
        TestCall call(std::string(kCommand), testing::json_of(R"({"html":"<p/>","fileName":"f"})"));
        call.sink = sink;
        // The resolver is replaced along with the sink, so that the answer reaches the outer one.
        // The call is declared after app and so is destroyed first; the answer comes later, when
        // the handle discards the queued task.
        call.call.resolver = std::make_shared<shell::Resolver>(sink);
        EXPECT_TRUE(invoke_dispatch(command_table(), app, call.call));
        EXPECT_TRUE(sink->replies.empty());
    }  // the pool goes with the task still queued
    EXPECT_THAT(sink->replies, ElementsAre("err PDF task: task was cancelled"));
}

TEST_F(ExportCommand, SuccessRepliesTheResultRecordCompactly) {
    // Outer spaces are trimmed and the slash becomes an underscore, so the name cannot lead into a
    // subfolder.
    EXPECT_EQ(
        dispatch(testing::json_of(R"({"html":"<p>x</p>","fileName":"  Bon/4  "})")),
        "ok {\"pdfPath\":\"" + downloads_file("Bon_4.pdf") + "\",\"fileName\":\"Bon_4.pdf\"}");
    // The fake keeps a closed window; the shell's loop would have removed it.
    app_.remove_window(app_.created.front());
    // Bon_4.pdf exists by now, so the path gets " (2)", while fileName stays the sanitised name
    // without the number.
    EXPECT_EQ(
        dispatch(testing::json_of(R"({"html":"<p>y</p>","fileName":"Bon_4.pdf"})")),
        "ok {\"pdfPath\":\"" + downloads_file("Bon_4 (2).pdf") + "\",\"fileName\":\"Bon_4.pdf\"}");
}

TEST_F(ExportCommand, ANameThatWouldBeHiddenGetsAVisibleStem) {
    // Trimming leaves ".pdf", which would be a hidden file with no stem, so "document" is put in
    // front.
    EXPECT_EQ(dispatch(testing::json_of(R"({"html":"<p>x</p>","fileName":" .pdf"})")),
              "ok {\"pdfPath\":\"" + downloads_file("document.pdf") +
                  "\",\"fileName\":\"document.pdf\"}");
    app_.remove_window(app_.created.front());
    EXPECT_EQ(dispatch(testing::json_of(R"({"html":"<p>x</p>","fileName":".bashrc"})")),
              "ok {\"pdfPath\":\"" + downloads_file("document.bashrc.pdf") +
                  "\",\"fileName\":\"document.bashrc.pdf\"}");
}

// Runs `builder` on `host` with every command dispatched through the
// program's table; the port it listens on, or 0 when it did not start.
int start_dispatching(shell::TestHostBuilder& builder, std::thread& host) {
    builder.handle_signals(false);
    builder.register_command_handler([](shell::AppHandle& app, shell::CommandCall& call) {
        return invoke_dispatch(command_table(), app, call);
    });
    auto context = shell::app_context_build();
    if (!context) {
        ADD_FAILURE() << context.error().message;
        return 0;
    }
    // Shared with the callback, which may still fire after this function has given up waiting and
    // returned.
    auto listening = std::make_shared<std::promise<int>>();
    auto port = listening->get_future();
    builder.on_listening([listening](int p) { listening->set_value(p); });
    auto built =
        std::make_shared<std::decay_t<decltype(context.value())>>(std::move(context).value());
    // The thread owns the context through the shared pointer but only borrows the builder, so the
    // caller must stop the host and join the thread before the builder goes out of scope.
    host = std::thread([&builder, built] { builder.run(std::move(*built), nullptr); });
    // A host that never starts listening would leave get() blocked for ever; the limit turns that
    // into a 0.
    if (port.wait_for(10s) != std::future_status::ready) return 0;
    return port.get();
}

// With the host's own threads: the command goes to the background pool, the
// export to the host's UI thread, the wait to the blocking pool. The host's
// windows have no web engine, so the print fails after the clean-up.
TEST(ExportCommandOnTestHost, FailsHonestlyAfterCleaningUpTheWindow) {
    testing::PrivateHome folder;

    // Port 0 lets the system choose a free port; start_dispatching returns the one chosen.
    shell::TestHostBuilder builder(0);
    builder.register_setup([](shell::AppHandle& app) -> Status<> {
        shell::WindowOptions dashboard;
        dashboard.label = "dashboard";
        dashboard.page = "dashboard.html";
        if (auto w = app.create_window(dashboard); !w) return std::move(w).error();
        return ok_status();
    });
    std::thread host;
    const int port = start_dispatching(builder, host);
    ASSERT_NE(port, 0);

    httplib::Client client("127.0.0.1", port);
    // The export waits several seconds for the page before it prints (350 ms and then 3.2 s in the
    // fake shell), so the client is given ample time.
    client.set_read_timeout(30, 0);
    auto res = client.Post("/ipc/export_print_html_to_pdf",
                           R"({"html":"<main class=\"page\">x</main>","fileName":"bon"})",
                           "application/json");
    // The close request takes effect on the host's loop after the reply.
    auto closed = [&builder] {
        for (const std::string& line : builder.journal()) {
            if (line.starts_with("window.destroyed pdf-export-")) return true;
        }
        return false;
    };
    // Polls for at most 100 times 50 ms, about 5 s. Running out is not reported here; the journal
    // expectations below catch it.
    for (int i = 0; i < 100 && !closed(); ++i) std::this_thread::sleep_for(50ms);
    // Stop and join come before the assertions: a failed ASSERT returns at once, and destroying a
    // thread that is still joinable ends the whole process.
    builder.request_stop();
    host.join();

    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    // The error travels as a JSON string, so the quotes are part of the body.
    EXPECT_EQ(res->body, "\"impression PDF indisponible sur l'hôte de test\"");
    std::string label;
    for (const std::string& line : builder.journal()) {
        if (line.starts_with("window.create pdf-export-")) {
            // The label is made at run time, so it is cut from the journal: 24 characters, the 11
            // of "pdf-export-" and 13 digits.
            label = line.substr(std::string_view("window.create ").size(), 24);
        }
    }
    // Also fails when no such window was journaled, since the label is then empty.
    ASSERT_EQ(label.size(), 24u);
    EXPECT_THAT(builder.journal(), Contains("window.create " + label + " about:blank hidden"));
    EXPECT_THAT(builder.journal(), Contains("window.print_to_pdf " + label));
    EXPECT_THAT(builder.journal(), Contains("window.hide " + label));
    EXPECT_THAT(builder.journal(), Contains("window.destroyed " + label));
    // is_empty throws for a missing path, so this needs the private folder to exist as well as to
    // hold nothing.
    EXPECT_TRUE(fs::is_empty(folder.runtime_dir() / "tolvane"));
    EXPECT_FALSE(fs::exists(folder.downloads() / "bon.pdf"));
}

// save_pdf_bytes_to_downloads over HTTP, as the page's fallback sends it:
// the argument object as JSON text, its bytes an array of numbers.
TEST(SavePdfBytesOnTestHost, WritesTheBytesOfAJsonBodyAndRefusesABadElement) {
    testing::PrivateHome folder;

    shell::TestHostBuilder builder(0);
    std::thread host;
    const int port = start_dispatching(builder, host);
    ASSERT_NE(port, 0);

    std::string pdf;
    std::string body = R"({"bytes":[)";
    for (int i = 0; i < 300'000; ++i) {
        // The i / 7 term shifts the sequence as it goes, so lost or swapped blocks show up: i = 9
        // gives 279 + 1 = 280, stored as 24.
        const int b = (i * 31 + i / 7) % 256;
        pdf.push_back(static_cast<char>(b));
        body += (i > 0 ? "," : "") + std::to_string(b);
    }
    // Copied before the array is closed, so the bad element follows 300,000 good ones and the
    // refusal comes at the very end of the list.
    const std::string refused = body + R"(,256],"fileName":"b"})";
    body += R"(],"fileName":"Devis 9"})";

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    auto saved = client.Post("/ipc/save_pdf_bytes_to_downloads", body, "application/json");
    auto bad = client.Post("/ipc/save_pdf_bytes_to_downloads", refused, "application/json");
    builder.request_stop();
    host.join();

    const fs::path file = folder.downloads() / "Devis_9.pdf";
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200) << saved->body;
    // The path is put in unescaped, which matches as long as it holds no character that JSON must
    // escape.
    EXPECT_EQ(saved->body, "{\"pdfPath\":\"" + file.string() + "\",\"fileName\":\"Devis_9.pdf\"}");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), pdf);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_EQ(bad->body,
              "\"invalid args `bytes` for command `save_pdf_bytes_to_downloads`: invalid value: "
              "integer `256`, expected u8\"");
    // One bad element refuses the whole call; the good bytes before it are not saved.
    EXPECT_FALSE(fs::exists(folder.downloads() / "b.pdf"));
}

}  // namespace
}  // namespace tolvane::app
