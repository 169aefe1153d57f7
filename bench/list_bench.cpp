// The stock list's token search: one page of the goods list (count and page
// query) over the 20 000 goods rows of the generated large shop, with the
// `tv_norm` fold of the goods search text, against the same query with SQLite's plain lower() in
// place of the fold (the comparison the other lists make). The terms are
// chosen so that both forms find the same rows; the ratio of the two
// medians is then the price of the fold.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "db/connection.h"
#include "db/list_page.h"
#include "db/text_fold.h"
#include "support/shop/shop.h"

namespace tolvane::db {
namespace {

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
// name, mode 0700), holding the large generated shop, for the process's life.
class BenchShop {
  public:
    BenchShop() {
        auto db = create_workspace_database(folder_.root() / "workspace.db");
        if (!db) die(db.error().message);
        connection_.emplace(std::move(db).value());
        if (auto filled = shop::fill_shop(*connection_, {.seed = 0, .size = shop::kLargeShop});
            !filled) {
            die(filled.error().message);
        }
    }
    ~BenchShop() { connection_.reset(); }
    Connection& connection() { return *connection_; }

  private:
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

// Both forms interleaved in one run; their medians and the ratio as counters.
void BM_GoodsTokenSearchFoldedOverUnfolded(benchmark::State& state) {
    const std::string term = kTerms[state.range(0)];
    if (search_page(term, Fold::Folded) != search_page(term, Fold::Unfolded)) {
        die("the two forms disagree on \"" + term + "\"");
    }
    bench::run_median_ratio(
        state, {"folded", "unfolded", bench::TimeUnit::Milli},
        [&] { search_page(term, Fold::Folded); }, [&] { search_page(term, Fold::Unfolded); });
    state.SetLabel(term);
}
BENCHMARK(BM_GoodsTokenSearchFoldedOverUnfolded)
    ->Setup(build_shop)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::db

BENCHMARK_MAIN();
