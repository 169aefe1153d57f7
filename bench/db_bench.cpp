// The database core's two hot paths: opening a workspace connection (done by
// every command), set against a bare sqlite3_open_v2 with the same settings
// batch, and the search fold that `tv_norm` runs on every row of a goods
// search.

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "db/connection.h"
#include "db/text_fold.h"

namespace tolvane::db {
namespace {

namespace fs = std::filesystem;

// A private data folder (mkdtemp: unique name, mode 0700) holding a
// workspace at the current schema, for the life of the process.
class BenchWorkspace {
  public:
    BenchWorkspace() {
        if (auto ensured = ensure_workspace_database(); !ensured) {
            bench::fail(ensured.error().message);
        }
        path_ = folder_.data_dir() / "workspace.db";
    }
    const fs::path& path() const { return path_; }

  private:
    bench::BenchFolder folder_;
    fs::path path_;
};

const BenchWorkspace& workspace() {
    static BenchWorkspace instance;
    return instance;
}

void open_workspace_once() {
    auto connection = open_workspace_connection();
    if (!connection) std::abort();
    benchmark::DoNotOptimize(connection);
}

void open_bare_once(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) std::abort();
    const std::string batch(kWorkspaceSettingsSql);
    if (sqlite3_exec(db, batch.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_close_v2(db);
}

void BM_OpenWorkspaceConnection(benchmark::State& state) {
    workspace();
    for (auto _ : state) open_workspace_once();
}
BENCHMARK(BM_OpenWorkspaceConnection)->Unit(benchmark::kMicrosecond);

void BM_OpenBareWithSettings(benchmark::State& state) {
    const std::string path = workspace().path().string();
    for (auto _ : state) open_bare_once(path);
}
BENCHMARK(BM_OpenBareWithSettings)->Unit(benchmark::kMicrosecond);

// Both openings interleaved in one run; medians and their ratio as counters.
void BM_OpenWorkspaceOverBareRatio(benchmark::State& state) {
    const std::string path = workspace().path().string();
    bench::run_median_ratio(
        state, {"workspace", "bare"}, [] { open_workspace_once(); }, [&] { open_bare_once(path); });
}
BENCHMARK(BM_OpenWorkspaceOverBareRatio)->Unit(benchmark::kMicrosecond);

// Goods rows as the stock search folds them: name, brand, model, barcode,
// notes, mixing French, Arabic, English, three digit scripts and
// punctuation.
std::vector<std::string> goods_rows() {
    const char* names[] = {
        "Écran LCD iPhone 13 Pro Max",        "شاشة سامسونج أصلية",
        "Batterie Xiaomi Redmi Note 11",      "كابل شحن تايب سي ١ متر",
        "Coque silicone (Noir) — Galaxy S21", "سماعة بلوتوث لاسلكية",
        "Chargeur rapide 25W USB-C",          "Vitre arrière Huawei P30 «neuf»",
    };
    const char* brands[] = {"Apple", "سامسونج", "Xiaomi", "هواوي", "Samsung", "Oppo"};
    const char* notes[] = {
        "Réf: A2-1234/B; garantie 3 mois", "مخزون: ١٢ قطعة — بطارية ٤٥٠٠ مللي أمبير",
        "Livré par Ahmed, état très bon",  "ذاكرة ۱۲۸ جيجا، لون أزرق",
        "Testé OK, prix négocié",          "",
    };
    std::vector<std::string> rows;
    for (int i = 0; i < 64; ++i) {
        rows.push_back(std::string(names[i % 8]) + " " + brands[i % 6] + " " + "M" +
                       std::to_string(1000 + i * 37) + " 6" + std::to_string(100000 + i * 7919) +
                       " " + notes[i % 6]);
    }
    return rows;
}

void BM_TvNormTextGoodsRows(benchmark::State& state) {
    const std::vector<std::string> rows = goods_rows();
    std::size_t bytes = 0;
    for (const auto& row : rows) bytes += row.size();
    for (auto _ : state) {
        for (const auto& row : rows) {
            std::string folded = tv_norm_text(row);
            benchmark::DoNotOptimize(folded);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_TvNormTextGoodsRows);

// One long text (about 1 MiB) of the same rows, to see the walk without the
// per-call cost.
void BM_TvNormTextLong(benchmark::State& state) {
    std::string text;
    const std::vector<std::string> rows = goods_rows();
    while (text.size() < (1u << 20)) {
        for (const auto& row : rows) text.append(row).push_back(' ');
    }
    for (auto _ : state) {
        std::string folded = tv_norm_text(text);
        benchmark::DoNotOptimize(folded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TvNormTextLong);

}  // namespace
}  // namespace tolvane::db

BENCHMARK_MAIN();
