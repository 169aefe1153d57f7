// The stock list's token search: one page of the goods list (count and page
// query) over 20 000 generated goods rows, with the `tv_norm` fold of the
// goods search text, against the same query with SQLite's plain lower() in
// place of the fold (the comparison the other lists make). The terms are
// chosen so that both forms find the same rows; the ratio of the two
// medians is then the price of the fold.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/text_fold.h"

namespace tolvane::db {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGoodsRows = 20000;

// The goods list's search text: every text column of the row, the barcode
// or its "gd-" code, and the supplier's name.
#define GOODS_SEARCH_EXPR                                                                      \
    "COALESCE(g.product_name,'')||' '||COALESCE(g.brand,'')||' '||COALESCE(g.model,'')||' '||" \
    "COALESCE(g.category,'')||' '||COALESCE(g.imei,'')||' '||COALESCE(g.color,'')||' '||"      \
    "COALESCE(g.ram,'')||' '||COALESCE(g.storage,'')||' '||COALESCE(g.cpu,'')||' '||"          \
    "COALESCE(g.gpu,'')||' '||COALESCE(NULLIF(trim(g.barcode), ''), 'gd-' || "                 \
    "CAST(g.id AS TEXT))||' '||COALESCE((SELECT s2.name FROM suppliers s2 WHERE s2.id = "      \
    "g.supplier_id),'')"

constexpr ListQuery kGoodsQuery{
    .from = "goods g",
    .select = "SELECT g.id, g.product_name, g.brand, g.quantity, g.sell_price FROM goods g",
    .order_id = "g.id",
};

struct GoodsRow {
    std::int64_t id;
    std::string name;
    std::string brand;
    std::int64_t quantity;
    double price;
};

DbResult<GoodsRow> read_goods_row(const Statement& s) {
    GoodsRow row;
    auto id = s.column_int64(0);
    if (!id) return std::move(id).error();
    auto name = s.column_text(1);
    if (!name) return std::move(name).error();
    auto brand = s.column_text(2);
    if (!brand) return std::move(brand).error();
    auto quantity = s.column_int64(3);
    if (!quantity) return std::move(quantity).error();
    auto price = s.column_double(4);
    if (!price) return std::move(price).error();
    return GoodsRow{*id, std::move(name).value(), std::move(brand).value(), *quantity, *price};
}

[[noreturn]] void die(const std::string& what) { bench::fail("list_bench: " + what); }

// A workspace at the current schema in a private folder (mkdtemp: unique
// name, mode 0700), filled with suppliers and goods, for the process's life.
class BenchShop {
  public:
    BenchShop() {
        auto db = create_workspace_database(folder_.root() / "workspace.db");
        if (!db) die(db.error().message);
        connection_.emplace(std::move(db).value());
        fill();
    }
    ~BenchShop() { connection_.reset(); }
    Connection& connection() { return *connection_; }

  private:
    void fill() {
        Connection& db = *connection_;
        auto tx = Transaction::begin_immediate(db);
        if (!tx) die(tx.error().message);
        if (auto done = db.exec("INSERT INTO suppliers (name) VALUES ('Sonelgaz Mobile'), "
                                "('مؤسسة النور للهواتف'), ('Électro Bab Ezzouar')");
            !done) {
            die(done.error().message);
        }
        const char* names[] = {
            "Écran LCD iPhone 13 Pro Max",
            "شاشة سامسونج أصلية",
            "Batterie Xiaomi Redmi Note 11",
            "كابل شحن تايب سي ١ متر",
            "Coque silicone Galaxy S21",
            "سماعة بلوتوث لاسلكية",
            "Chargeur rapide 25W USB-C",
            "Vitre arrière Huawei P30",
            "iPhone 12 reconditionné",
            "Samsung Galaxy A52",
            "هاتف أوبو رينو ٨",
            "PC portable HP EliteBook",
        };
        const char* brands[] = {"Apple", "سامسونج", "Xiaomi", "هواوي", "Samsung", "Oppo", "HP"};
        const char* categories[] = {"Téléphone", "Accessoire", "Pièce", "حاسوب"};
        const char* colors[] = {"Noir", "أزرق", "Blanc", "ذهبي", ""};
        const char* storages[] = {"64 Go", "128 Go", "٢٥٦ جيجا", "512 Go", ""};
        auto insert = db.prepare(
            "INSERT INTO goods (product_name, brand, model, category, quantity, buy_price, "
            "sell_price, barcode, imei, status, color, ram, storage, cpu, gpu, date, "
            "supplier_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
            "?15, ?16, ?17)");
        if (!insert) die(insert.error().message);
        for (int i = 0; i < kGoodsRows; ++i) {
            const std::string model = "M" + std::to_string(1000 + (i * 37) % 9000);
            const std::string barcode = i % 3 == 0 ? "" : "613" + std::to_string(100000 + i);
            const std::string imei = i % 2 == 0 ? "35" + std::to_string(1000000000000LL + i) : "";
            const std::string ram = std::to_string(2 << (i % 4)) + " Go";
            const std::string date =
                "2025-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-15";
            const SqlValue params[] = {
                std::string_view(names[i % 12]),
                std::string_view(brands[i % 7]),
                std::string_view(model),
                std::string_view(categories[i % 4]),
                static_cast<std::int64_t>(i % 9),
                static_cast<double>(1000 + i % 500),
                static_cast<double>(1500 + i % 700),
                std::string_view(barcode),
                std::string_view(imei),
                std::string_view(i % 9 == 0 ? "نفد" : "متوفر"),
                std::string_view(colors[i % 5]),
                std::string_view(ram),
                std::string_view(storages[i % 5]),
                std::string_view(i % 4 == 3 ? "Intel Core i5" : ""),
                std::string_view(""),
                std::string_view(date),
                static_cast<std::int64_t>(i % 4),  // 0: no supplier
            };
            if (auto bound = insert->bind_all(params); !bound) die(bound.error().message);
            if (auto done = insert->execute(); !done) die(done.error().message);
        }
        // A few deleted rows, as a shop has.
        if (auto done = db.exec("UPDATE goods SET deleted_at = '2025-06-01T10:00:00+01:00' "
                                "WHERE id % 50 = 0");
            !done) {
            die(done.error().message);
        }
        if (auto committed = tx->commit(); !committed) die(committed.error().message);
    }

    bench::BenchFolder folder_;
    std::optional<Connection> connection_;
};

BenchShop& shop() {
    static BenchShop instance;
    return instance;
}

// Each benchmark's set-up, outside its timing: the shop is built once,
// before the first timed iteration of whichever benchmark runs first.
void build_shop(const benchmark::State&) { shop(); }

// The same condition forms with lower() in place of `tv_norm`.
std::optional<SearchClause> unfolded_clause(const std::vector<std::string>& tokens) {
    if (tokens.empty()) return std::nullopt;
    SearchClause clause{"(", {}};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) clause.sql += " AND ";
        std::size_t chars = 0;
        for (unsigned char c : tokens[i]) chars += (c & 0xC0) != 0x80;
        clause.sql += chars < 3 ? "instr(' ' || lower(" GOODS_SEARCH_EXPR "), ' ' || ?) > 0"
                                : "instr(lower(" GOODS_SEARCH_EXPR "), ?) > 0";
        clause.params.push_back(tokens[i]);
    }
    clause.sql += ")";
    return clause;
}

enum class Fold { Folded, Unfolded };

// One goods list page for the typed term, as the list command runs it.
std::int64_t search_page(const std::string& term, Fold fold) {
    ListConditions where = ListConditions::live_rows_of("g.");
    if (fold == Fold::Folded) {
        where.add_clause(build_search_clause(GOODS_SEARCH_EXPR, search_tokens(tv_norm_text(term))));
    } else {
        where.add_clause(unfolded_clause(search_tokens(search_term(term))));
    }
    auto page = query_list_page<GoodsRow>(shop().connection(), kGoodsQuery, where,
                                          page_window(1, 25), read_goods_row);
    if (!page) die(page.error().message);
    benchmark::DoNotOptimize(page->items.data());
    return page->total_count;
}

// Terms that both forms match alike: two words, the second a word start;
// an Arabic word as stored; a word and a number; a word found nowhere.
const char* const kTerms[] = {"galaxy s21", "شاشة", "iphone 13", "introuvable"};

void BM_GoodsTokenSearch(benchmark::State& state, Fold fold) {
    const std::string term = kTerms[state.range(0)];
    std::int64_t total = 0;
    for (auto _ : state) total = search_page(term, fold);
    state.counters["matches"] = static_cast<double>(total);
    state.SetLabel(term);
}

void BM_GoodsTokenSearchFolded(benchmark::State& state) {
    BM_GoodsTokenSearch(state, Fold::Folded);
}
void BM_GoodsTokenSearchUnfolded(benchmark::State& state) {
    BM_GoodsTokenSearch(state, Fold::Unfolded);
}
BENCHMARK(BM_GoodsTokenSearchFolded)
    ->Setup(build_shop)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsTokenSearchUnfolded)
    ->Setup(build_shop)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

double median_ms(std::vector<Clock::duration>& samples) {
    if (samples.empty()) return 0;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return std::chrono::duration<double, std::milli>(samples[samples.size() / 2]).count();
}

// Both forms interleaved in one run; their medians and the ratio as counters.
void BM_GoodsTokenSearchFoldedOverUnfolded(benchmark::State& state) {
    const std::string term = kTerms[state.range(0)];
    if (search_page(term, Fold::Folded) != search_page(term, Fold::Unfolded)) {
        die("the two forms disagree on \"" + term + "\"");
    }
    std::vector<Clock::duration> folded;
    std::vector<Clock::duration> unfolded;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        search_page(term, Fold::Folded);
        const auto t1 = Clock::now();
        search_page(term, Fold::Unfolded);
        const auto t2 = Clock::now();
        folded.push_back(t1 - t0);
        unfolded.push_back(t2 - t1);
    }
    const double folded_ms = median_ms(folded);
    const double unfolded_ms = median_ms(unfolded);
    state.counters["folded_median_ms"] = folded_ms;
    state.counters["unfolded_median_ms"] = unfolded_ms;
    state.counters["folded_over_unfolded"] = unfolded_ms > 0 ? folded_ms / unfolded_ms : 0;
    state.SetLabel(term);
}
BENCHMARK(BM_GoodsTokenSearchFoldedOverUnfolded)
    ->Setup(build_shop)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::db

BENCHMARK_MAIN();
