// Saving a PDF that the page rendered itself, sent as the page sends it:
// the argument object's JSON text, {"bytes":[37,80,...],"fileName":"..."},
// read by our strict reader and run through the program's dispatcher and
// glue into save_pdf_bytes_to_downloads, which writes the file into a
// private Downloads folder. Against it: writing the same bytes to a file in
// the same folder, and the ratio of their medians. Last, the peak memory of one
// such save, measured in a fresh process of this program (the high-water
// mark of its resident memory before and after the call), as a multiple of
// the PDF's size.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "bench_folder.h"
#include "bench_ratio.h"
#include "bench_shell.h"
#include "common/json.h"
#include "shell/command_call.h"

extern char** environ;

namespace tolvane::app {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPdfBytes = 12'500'000;
constexpr std::string_view kCommand = "save_pdf_bytes_to_downloads";
constexpr std::string_view kPeakChildFlag = "--peak-child";

[[noreturn]] void die(const std::string& what) { bench::fail("pdf_bytes_bench: " + what); }

// The bytes of a PDF as the page makes it: a header, then compressed
// streams, which look like random bytes (every value from 0 to 255).
std::uint8_t pdf_byte(std::size_t i, std::uint32_t& seed) {
    static constexpr char kHeader[] = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    if (i < sizeof kHeader - 1) return static_cast<std::uint8_t>(kHeader[i]);
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(seed >> 24);
}

std::vector<std::uint8_t> pdf_bytes() {
    std::vector<std::uint8_t> bytes(kPdfBytes);
    std::uint32_t seed = 2024;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = pdf_byte(i, seed);
    return bytes;
}

// The argument object as the page's bridge writes it, built straight from
// the generator so that no copy of the bytes stays beside it.
std::string argument_text() {
    std::string text;
    text.reserve(kPdfBytes * 4 + 64);
    text += "{\"bytes\":[";
    std::uint32_t seed = 2024;
    char digits[4];
    for (std::size_t i = 0; i < kPdfBytes; ++i) {
        if (i > 0) text.push_back(',');
        const int n = std::snprintf(digits, sizeof digits, "%u", pdf_byte(i, seed));
        text.append(digits, static_cast<std::size_t>(n));
    }
    text += "],\"fileName\":\"Facture FAC-2026-00042\"}";
    return text;
}

class LastReply : public shell::ReplySink {
  public:
    void resolve(std::string text) override { last = "ok " + std::move(text); }
    void reject(std::string text) override { last = "err " + std::move(text); }
    std::string last;
};

using bench::NoShell;

// A home of its own: Downloads is <home>/Downloads (an empty configuration
// folder, so no user-dirs.dirs moves it).
class BenchHome {
  public:
    BenchHome() {
        fs::create_directories(home() / "Downloads");
        fs::create_directories(folder_.root() / "config");
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_.root() / "config").c_str(), 1);
    }
    fs::path home() const { return folder_.root() / "home"; }
    fs::path downloads() const { return home() / "Downloads"; }

  private:
    bench::BenchFolder folder_;
};

BenchHome& bench_home() {
    static BenchHome instance;
    return instance;
}

// What the transport does with the body, then what the dispatcher does with
// the call. Returns the written file.
fs::path save_from_text(const std::string& text) {
    static NoShell app;
    auto parsed = json::parse(text);
    if (!parsed) die(parsed.error().message);
    auto reply = std::make_shared<LastReply>();
    shell::CommandCall call{std::string(kCommand), std::move(parsed).value(), "dashboard",
                            std::make_shared<shell::Resolver>(reply)};
    if (!invoke_dispatch(command_table(), app, call)) die("no such command");
    const std::string prefix = "ok {\"pdfPath\":\"";
    if (reply->last.rfind(prefix, 0) != 0) die(reply->last.substr(0, 300));
    const std::size_t end = reply->last.find('"', prefix.size());
    return reply->last.substr(prefix.size(), end - prefix.size());
}

void write_plain(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) die("open " + path.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) die("write " + path.string());
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

struct Inputs {
    std::string text = argument_text();
    std::vector<std::uint8_t> bytes = pdf_bytes();
};

const Inputs& inputs() {
    static const Inputs instance;
    return instance;
}

void check_saved(const fs::path& saved) {
    if (fs::file_size(saved) != kPdfBytes) die("short file " + saved.string());
}

void BM_SavePdfBytesFromJson(benchmark::State& state) {
    const Inputs& in = inputs();
    bench_home();
    for (auto _ : state) {
        const fs::path saved = save_from_text(in.text);
        state.PauseTiming();
        check_saved(saved);
        fs::remove(saved);
        state.ResumeTiming();
    }
    state.counters["json_mb"] = static_cast<double>(in.text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPdfBytes));
}
BENCHMARK(BM_SavePdfBytesFromJson)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteTheSameBytes(benchmark::State& state) {
    const Inputs& in = inputs();
    const fs::path path = bench_home().downloads() / "plain.pdf";
    for (auto _ : state) {
        write_plain(path, in.bytes);
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPdfBytes));
}
BENCHMARK(BM_WriteTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(10);

// Both interleaved in one run, reported as the save's cost over the write's.
void BM_SaveOverPlainWriteRatio(benchmark::State& state) {
    const Inputs& in = inputs();
    const fs::path plain = bench_home().downloads() / "plain.pdf";
    fs::path saved;
    bench::run_median_ratio(
        state, {"save", "write", bench::TimeUnit::Milli}, [&] { saved = save_from_text(in.text); },
        [&] { write_plain(plain, in.bytes); },
        [&] {
            check_saved(saved);
            fs::remove(saved);
            fs::remove(plain);
        });
}
BENCHMARK(BM_SaveOverPlainWriteRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

// The high-water mark of this process's resident memory ("VmHWM" of
// /proc/self/status). Unlike getrusage's maxrss, which keeps the mark of the
// process that started this one, it covers only this program's own image.
long max_rss_kb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) die("cannot read /proc/self/status");
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    }
    std::fclose(status);
    if (kb < 0) die("no VmHWM in /proc/self/status");
    return kb;
}

// In the fresh process: the text as the transport holds it, then one save.
// Prints "<high-water kB before> <high-water kB after>".
int peak_child() {
    const std::string text = argument_text();
    bench_home();
    const long before = max_rss_kb();
    const fs::path saved = save_from_text(text);
    const long after = max_rss_kb();
    check_saved(saved);
    std::printf("%ld %ld\n", before, after);
    return 0;
}

void BM_PeakMemoryOfOneSave(benchmark::State& state) {
    long before = 0, after = 0;
    for (auto _ : state) {
        int out[2];
        if (::pipe(out) != 0) die("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string flag(kPeakChildFlag);
        char* argv[] = {self.data(), flag.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) != 0) {
            die("spawn " + self);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string printed;
        char buf[256];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
            printed.append(buf, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(printed.c_str(), "%ld %ld", &before, &after) != 2) {
            die("the measuring process failed: " + printed);
        }
    }
    const double delta_mb = static_cast<double>(after - before) * 1024 / 1e6;
    state.counters["text_and_start_mb"] = static_cast<double>(before) * 1024 / 1e6;
    state.counters["peak_delta_mb"] = delta_mb;
    state.counters["peak_delta_over_pdf"] = delta_mb * 1e6 / static_cast<double>(kPdfBytes);
}
BENCHMARK(BM_PeakMemoryOfOneSave)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tolvane::app

int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == tolvane::app::kPeakChildFlag) return tolvane::app::peak_child();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
