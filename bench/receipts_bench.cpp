// The goods receipts list over a generated shop of 10 000 receipts (some
// four and a half years of them, validated, drafts and cancelled, with
// their lines on the shop's goods and parts), set against bare statements
// (sqlite3 prepare, bind, step, every column read, on a handle with the
// workspace settings) that must find the same answer. The ratio of the two
// medians is what our path costs over the statements themselves.
//
// inventory_receipts_list_page: three pages (the first without filters,
// the second of the validated receipts whose number, supplier or notes
// hold "br-2020", and the hundredth without filters, a deep offset), each
// 20 turns of both paths, the body on a workspace connection as the
// command calls it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "db/rows.h"
#include "support/shop/shop.h"
#include "workspace/receipts/receipt_records.h"
#include "workspace/receipts/receipt_save.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("receipts_bench: " + what); }

constexpr std::int64_t kPageSize = 25;
constexpr int kListTurns = 20;

class ReceiptShop {
  public:
    ReceiptShop() : shop_("receipts_bench", shop::kReceiptShop), bare_(shop_.open_bare()) {}
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

ReceiptShop& shop_data() {
    static ReceiptShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

struct PageCase {
    const char* label;
    std::string_view search;
    std::string_view status;
    std::int64_t page;
};

const PageCase kCases[] = {
    {"first page", "", "all", 1},
    {"validated br-2020, page 2", "br-2020", "valide", 2},
    {"page 100", "", "all", 100},
};

// The ids of one page, the sum of its totals and the count over all pages.
struct PageAnswer {
    std::vector<std::int64_t> ids;
    double totals = 0;
    std::int64_t count = 0;
    bool operator==(const PageAnswer&) const = default;
};

PageAnswer body_page(db::Connection& connection, const PageCase& c) {
    InventoryReceiptsListFiltersDto filters;
    filters.search = std::string(c.search);
    filters.status = std::string(c.status);
    auto page = inventory_receipts_list_page(connection, filters, c.page, kPageSize);
    if (!page) die(page.error().message);
    PageAnswer out;
    out.count = page->total_count;
    for (const InventoryReceiptRowDto& row : page->items) {
        out.ids.push_back(row.id);
        out.totals += row.total;
    }
    return out;
}

const std::string& receipt_select() {
    static const std::string sql =
        "SELECT " + db::select_list<InventoryReceiptRowDto>() + " FROM inventory_receipts";
    return sql;
}

PageAnswer bare_page(const PageCase& c) {
    std::string where = "COALESCE(deleted_at, '') = ''";
    std::vector<std::string_view> texts;
    if (!c.search.empty()) {
        where +=
            " AND (instr(lower(numero), ?) > 0 OR instr(lower(supplier), ?) > 0 OR "
            "instr(lower(COALESCE(notes,'')), ?) > 0)";
        texts.insert(texts.end(), 3, c.search);
    }
    if (!c.status.empty() && c.status != "all") {
        where += " AND trim(lower(status)) = trim(lower(?))";
        texts.push_back(c.status);
    }
    const bench::BareRows count = bench::run_bare(
        shop_data().bare(), "SELECT COUNT(*) FROM inventory_receipts WHERE " + where, texts);
    const bench::BareRows rows = bench::run_bare(
        shop_data().bare(), receipt_select() + " WHERE " + where + " ORDER BY id DESC LIMIT ? OFFSET ?",
        texts, {kPageSize, kPageSize * (c.page - 1)});
    PageAnswer out;
    out.count = static_cast<std::int64_t>(count.first.at(0));
    for (double id : rows.first) out.ids.push_back(static_cast<std::int64_t>(id));
    // The total is the twelfth column of the select list.
    out.totals = rows.sums.size() > 11 ? rows.sums[11] : 0.0;
    return out;
}

void BM_InventoryReceiptsListPage(benchmark::State& state) {
    const PageCase& c = kCases[state.range(0)];
    db::Connection& connection = shop_data().connection();
    const PageAnswer ours = body_page(connection, c);
    if (!(ours == bare_page(c))) die(std::string("the two paths disagree on ") + c.label);
    if (ours.ids.empty()) die(std::string("no rows for ") + c.label);
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Micro},
        [&] { benchmark::DoNotOptimize(body_page(connection, c).ids.data()); },
        [&] { benchmark::DoNotOptimize(bare_page(c).ids.data()); });
    state.counters["rows"] = static_cast<double>(ours.count);
    state.SetLabel(c.label);
}
BENCHMARK(BM_InventoryReceiptsListPage)
    ->Setup(build_shop)
    ->DenseRange(0, 2)
    ->Iterations(kListTurns)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
