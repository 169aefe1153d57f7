// The invoices screen's list page over a generated shop of 20 000 invoices
// (some nine years of them, with their lines and the cash-in movements of
// the paid ones): `factures_list_page` called as the command calls its
// body, on a workspace connection, set against bare statements (sqlite3
// prepare, bind, step, every column read, on a handle of its own with the
// workspace settings) that count the same rows and read the same page with
// the same columns, and must find the same answer. The ratio of the two
// medians is what our path costs over the queries themselves.
//
// Three pages: the first without filters, the second of the paid invoices
// whose number or client holds "karim", and the hundredth without filters
// (a deep offset). Each benchmark is 20 turns of both paths.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "support/shop/shop.h"
#include "workspace/invoices/invoice_lists.h"
#include "workspace/invoices/invoice_records.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("invoices_bench: " + what); }

constexpr std::int64_t kPageSize = 25;
constexpr int kTurns = 20;
constexpr int kInvoices = 20000;

// The invoices with what they sell; no repairs, accounts or employees.
constexpr shop::ShopSize kInvoiceShop{.goods = 2000, .parts = 2000, .invoices = kInvoices};

class InvoiceShop {
  public:
    InvoiceShop() : shop_("invoices_bench", kInvoiceShop), bare_(shop_.open_bare()) {}
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

InvoiceShop& shop_data() {
    static InvoiceShop instance;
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
    {"first page", "", "", 1},
    {"paid karim, page 2", "karim", "payee", 2},
    {"page 100", "", "", 100},
};

// The ids of one page and the count over all pages.
struct PageIds {
    std::vector<std::int64_t> ids;
    std::int64_t count = 0;
    bool operator==(const PageIds&) const = default;
};

PageIds body_page(db::Connection& connection, const PageCase& c) {
    auto page = factures_list_page(connection, {std::string(c.search), std::string(c.status)},
                                   c.page, kPageSize);
    if (!page) die(page.error().message);
    PageIds out;
    out.count = page->total_count;
    for (const FactureRowDto& row : page->items) out.ids.push_back(row.id);
    return out;
}

PageIds bare_page(const PageCase& c) {
    std::string where = "COALESCE(deleted_at, '') = ''";
    std::vector<std::string_view> texts;
    if (!c.search.empty()) {
        where += " AND (instr(lower(numero), ?) > 0 OR instr(lower(client), ?) > 0)";
        texts.push_back(c.search);
        texts.push_back(c.search);
    }
    if (!c.status.empty()) {
        where += " AND trim(lower(status)) = trim(lower(?))";
        texts.push_back(c.status);
    }
    const bench::BareRows count =
        bench::run_bare(shop_data().bare(), "SELECT COUNT(*) FROM factures WHERE " + where, texts);
    const bench::BareRows rows =
        bench::run_bare(shop_data().bare(),
                        facture_select() + " WHERE " + where + " ORDER BY id DESC LIMIT ? OFFSET ?",
                        texts, {kPageSize, kPageSize * (c.page - 1)});
    PageIds out;
    out.count = static_cast<std::int64_t>(count.first.at(0));
    for (double id : rows.first) out.ids.push_back(static_cast<std::int64_t>(id));
    return out;
}

void BM_FacturesListPage(benchmark::State& state) {
    const PageCase& c = kCases[state.range(0)];
    db::Connection& connection = shop_data().connection();
    const PageIds ours = body_page(connection, c);
    if (!(ours == bare_page(c))) die(std::string("the two paths disagree on ") + c.label);
    if (ours.ids.empty()) die(std::string("no rows for ") + c.label);
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Micro},
        [&] { benchmark::DoNotOptimize(body_page(connection, c).ids.data()); },
        [&] { benchmark::DoNotOptimize(bare_page(c).ids.data()); });
    state.counters["rows"] = static_cast<double>(ours.count);
    state.SetLabel(c.label);
}
BENCHMARK(BM_FacturesListPage)
    ->Setup(build_shop)
    ->DenseRange(0, 2)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
