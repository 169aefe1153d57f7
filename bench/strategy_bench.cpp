// The strategy report over a generated shop of 100 000 repairs, 50 000
// sales lines, 20 000 debts and 20 000 manual cash movements:
// `strategy_report_snapshot` called as the command calls its body (on a
// workspace connection of its own), set against bare statements (sqlite3
// prepare, bind, step, on a handle of its own with the workspace settings)
// that give the same figures SQL can give by itself: the paid map, the
// sales totals, the live repairs read whole, today's two figures, the
// manual cash brought in, the open debts, the repairs by status, the
// distinct phones, the top faults and the top products. Before the timing
// both paths must agree on the figures they share. The ratio of the two
// medians is what the report costs over the queries themselves; 20 turns.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "db/connection.h"
#include "support/shop/shop.h"
#include "workspace/dashboard/strategy_report.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("strategy_bench: " + what); }

constexpr int kTurns = 20;

constexpr shop::ShopSize kStrategyShop = [] {
    shop::ShopSize size = shop::kLedgerShop;
    size.manual_cash = 20000;
    return size;
}();

class StrategyShop {
  public:
    StrategyShop() : shop_("strategy_bench", kStrategyShop), bare_(shop_.open_bare()) {}
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

StrategyShop& shop_data() {
    static StrategyShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

StrategyReportDto body_report() {
    auto connection = db::open_workspace_connection();
    if (!connection) die(connection.error().message);
    auto report = strategy_report_snapshot(*connection, "fr");
    if (!report) die(report.error().message);
    return std::move(report).value();
}

#define LIVE "COALESCE(deleted_at, '') = ''"
#define CASH_LINE LIVE " AND COALESCE(is_credit, 0) = 0"

// The figures both paths give.
struct Shared {
    double live_repairs = 0;
    double unique_phones = 0;
    double sales_lines = 0;
    double sales_revenue = 0;
    double debts_open = 0;
    double top_issue_count = 0;
    double top_product_revenue = 0;
};

// Equal up to the rounding of sums taken in another order.
bool agree(const Shared& a, const Shared& b) {
    const double pairs[][2] = {{a.live_repairs, b.live_repairs},
                               {a.unique_phones, b.unique_phones},
                               {a.sales_lines, b.sales_lines},
                               {a.sales_revenue, b.sales_revenue},
                               {a.debts_open, b.debts_open},
                               {a.top_issue_count, b.top_issue_count},
                               {a.top_product_revenue, b.top_product_revenue}};
    for (const auto& pair : pairs) {
        if (std::fabs(pair[0] - pair[1]) > 1e-6 * std::fmax(1.0, std::fabs(pair[0]))) return false;
    }
    return true;
}

Shared bare_figures() {
    sqlite3* db = shop_data().bare();
    const std::string today = "2025-03-14";
    bench::run_bare(
        db, "SELECT repair_id, SUM(amount) FROM repair_payments WHERE " LIVE " GROUP BY repair_id");
    const bench::BareRows sales = bench::run_bare(
        db,
        "SELECT COUNT(*), COALESCE(SUM(quantity), 0), COALESCE(SUM(total), 0.0) FROM "
        "sales_register WHERE " CASH_LINE);
    const bench::BareRows repairs = bench::run_bare(
        db,
        "SELECT id, trim(client), trim(phone), trim(device), trim(issue), trim(status), "
        "price, COALESCE(parts_used, '-'), COALESCE(trim(employee), '') FROM repairs WHERE " LIVE
        " ORDER BY id DESC");
    bench::run_bare(db,
                    "SELECT COALESCE(SUM(quantity), 0) FROM sales_register WHERE " CASH_LINE
                    " AND substr(trim(date), 1, 10) = ?1",
                    {today});
    bench::run_bare(
        db, "SELECT COUNT(*) FROM repairs WHERE " LIVE " AND substr(trim(date), 1, 10) = ?1",
        {today});
    bench::run_bare(db,
                    "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE "
                    "trim(entry_type) = 'دخول' AND " LIVE);
    const bench::BareRows debts =
        bench::run_bare(db, "SELECT COALESCE(SUM(amount), 0.0) FROM debts WHERE " LIVE
                            " AND trim(status) != 'مسدد'");
    bench::run_bare(
        db, "SELECT trim(status), COUNT(*) FROM repairs WHERE " LIVE " GROUP BY trim(status)");
    const bench::BareRows phones = bench::run_bare(
        db, "SELECT COUNT(DISTINCT trim(phone)) FROM repairs WHERE " LIVE " AND trim(phone) <> ''");
    const bench::BareRows issues =
        bench::run_bare(db, "SELECT COUNT(*) AS n, trim(issue) AS t FROM repairs WHERE " LIVE
                            " AND trim(issue) <> '' GROUP BY t ORDER BY n DESC, t LIMIT 10");
    const bench::BareRows products = bench::run_bare(
        db,
        "SELECT COALESCE(SUM(total), 0.0), trim(item), COALESCE(SUM(quantity), 0) FROM "
        "sales_register WHERE " CASH_LINE
        " GROUP BY trim(item) ORDER BY "
        "COALESCE(SUM(total), 0.0) DESC, COALESCE(SUM(quantity), 0) DESC LIMIT 15");
    Shared out;
    out.live_repairs = static_cast<double>(repairs.first.size());
    out.unique_phones = phones.first.empty() ? 0 : phones.first.front();
    out.sales_lines = sales.first_row.empty() ? 0 : sales.first_row[0];
    out.sales_revenue = sales.first_row.size() < 3 ? 0 : sales.first_row[2];
    out.debts_open = debts.first.empty() ? 0 : debts.first.front();
    out.top_issue_count = issues.first.empty() ? 0 : issues.first.front();
    out.top_product_revenue = products.first.empty() ? 0 : products.first.front();
    return out;
}

#undef CASH_LINE
#undef LIVE

Shared body_figures(const StrategyReportDto& r) {
    Shared out;
    out.live_repairs = static_cast<double>(r.repairs_total);
    out.unique_phones = static_cast<double>(r.unique_clients_count);
    out.sales_lines = static_cast<double>(r.sales_register_line_count);
    out.sales_revenue = r.sales_total_revenue_dzd;
    out.debts_open = r.total_debts_outstanding_dzd;
    out.top_issue_count = r.top_issues.empty() ? 0 : static_cast<double>(r.top_issues[0].count);
    out.top_product_revenue = r.top_products.empty() ? 0 : r.top_products[0].revenue_dzd;
    return out;
}

void BM_StrategyReportSnapshot(benchmark::State& state) {
    const StrategyReportDto report = body_report();
    const Shared ours = body_figures(report);
    if (!agree(ours, bare_figures())) die("the two paths disagree on the figures they share");
    if (report.repairs_total < 90000 || report.sales_register_line_count == 0 ||
        report.top_issues.empty() || report.top_parts.empty() || report.top_products.empty()) {
        die("the shop lacks the rows the report reads");
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_report().repairs_total); },
        [&] { benchmark::DoNotOptimize(bare_figures().live_repairs); });
}
BENCHMARK(BM_StrategyReportSnapshot)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
