// The cash screen's reads over the generated cashbook shop: the repairs'
// own payments and 100 000 more at the counter, 50 000 sales lines and
// 20 000 manual cash movements. `cashbook_list_page` (the first page
// without filters, and the first page of one category's money out) and
// `cash_register_get` (the drawer closed, and open since a day of the
// shop, when the state also totals the session's lines), each called as
// the command calls its body, on a workspace connection, and set against
// bare statements (sqlite3 prepare, bind, step, every column read, on a
// handle of its own with the workspace settings) over the same union of
// lines, which must find the same answer. The ratio of the two medians is
// what our path costs over the queries themselves.
//
// Each benchmark is 20 turns of both paths; `rows` is the number of lines
// that pass the filters.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "support/shop/shop.h"
#include "workspace/cash/cash_register.h"
#include "workspace/cash/cashbook.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("cashbook_bench: " + what); }

constexpr std::int64_t kPageSize = 25;
constexpr int kTurns = 20;
// The drawer's session when it is open: from this moment on, some four
// weeks of the shop's lines.
constexpr std::string_view kSessionStart = "2026-09-01T00:00:00+01:00";

class CashbookShop {
  public:
    CashbookShop() : shop_("cashbook_bench", shop::kCashbookShop), bare_(shop_.open_bare()) {
        if (shop::kCashbookShop.counter_payments != 100000 ||
            shop::kCashbookShop.manual_cash != 20000 || shop::kCashbookShop.sales != 50000) {
            die("the cashbook shop changed its size");
        }
    }
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

CashbookShop& shop_data() {
    static CashbookShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

void set_drawer(bool open) {
    const std::string sql =
        open ? "UPDATE cash_register_settings SET is_session_open = 1, session_opened_at = '" +
                   std::string(kSessionStart) +
                   "', opening_balance_dzd = 1000, session_opening_physical_dzd = 5000, "
                   "session_opening_net_dzd = 4000"
             : std::string(
                   "UPDATE cash_register_settings SET is_session_open = 0, "
                   "session_opened_at = '', opening_balance_dzd = 1000, "
                   "session_opening_physical_dzd = 0, session_opening_net_dzd = 0");
    if (auto done = shop_data().connection().exec(sql); !done) {
        die("drawer: " + db::sql_error_text(std::move(done).error()));
    }
}

// ---------------------------------------------------------------------------
// The bare statements: the lines of the three tables in one union, with
// the moment that places each (the shop's payments and movements all carry
// one of 25 characters, "+01:00" included; its sales lines record their day
// and minute only, too short to be a moment, so they stand at their day's
// midnight), then the count and sums, the methods and the page over it.

constexpr std::string_view kBareLines = R"sql(
WITH u AS (
  SELECT 'p' || p.id AS row_id, 'payment' AS source, 'دخول' AS entry_type, p.amount AS amount,
         substr(trim(p.date), 1, 10) AS date,
         CASE WHEN trim(p.payment_account) <> '' THEN
                (CASE WHEN trim(p.payment_method) <> '' THEN trim(p.payment_method) ELSE 'نقدي' END)
                || ' — ' || trim(p.payment_account)
              WHEN trim(p.payment_method) <> '' THEN trim(p.payment_method) ELSE 'نقدي' END
           AS payment_method,
         p.note AS note, p.repair_id AS repair_id, COALESCE(trim(r.client), '') AS repair_client,
         NULL AS sale_item, NULL AS sale_qty, NULL AS manual_category, NULL AS manual_label,
         p.recorded_at AS recorded_at, substr(p.recorded_at, 1, 19) AS event_ts,
         substr(p.recorded_at, 1, 19) || '-' || printf('%012d', p.id) AS sort_ts
  FROM repair_payments p LEFT JOIN repairs r ON r.id = p.repair_id
  WHERE COALESCE(p.deleted_at, '') = ''
  UNION ALL
  SELECT 's' || s.id, 'sale', 'دخول', s.total, substr(trim(s.date), 1, 10), '', '', NULL, '',
         s.item, s.quantity, NULL, NULL, s.recorded_at,
         substr(trim(s.date), 1, 10) || 'T00:00:00',
         substr(trim(s.date), 1, 10) || 'T00:00:00-' || printf('%012d', s.id)
  FROM sales_register s WHERE COALESCE(s.deleted_at, '') = '' AND COALESCE(s.is_credit, 0) = 0
  UNION ALL
  SELECT 'm' || m.id, 'manual', m.entry_type, m.amount, substr(trim(m.date), 1, 10),
         CASE WHEN trim(m.payment_account) <> '' AND trim(m.payment_method) <> ''
              THEN trim(m.payment_method) || ' — ' || trim(m.payment_account)
              ELSE m.payment_method END,
         m.note, NULL, '', NULL, NULL, m.category, m.label, m.recorded_at,
         substr(m.recorded_at, 1, 19), substr(m.recorded_at, 1, 19) || '-' || printf('%012d', m.id)
  FROM manual_cash m WHERE COALESCE(m.deleted_at, '') = ''
)
)sql";

// The shop's rent in the four languages; SQLite's lower() serves for it.
const std::vector<std::string> kRentSpellings = {"Loyer", "Rent", "إيجار", "Alquiler"};
constexpr std::string_view kBareRentOut =
    "entry_type = 'خروج' AND lower(trim(manual_category)) IN ('loyer', 'rent', 'إيجار', "
    "'alquiler')";

struct Figures {
    std::vector<double> page_amounts;
    std::int64_t count = 0;
    double in = 0, out = 0;
    std::size_t methods = 0;
    bool operator==(const Figures&) const = default;
};

using bench::BareRows;

BareRows run_bare(const std::string& sql, const std::vector<std::string_view>& texts = {}) {
    return bench::run_bare(shop_data().bare(), sql, texts);
}

Figures bare_page(std::string_view where) {
    const std::string lines(kBareLines);
    const std::string w(where);
    Figures figures;
    const BareRows totals = run_bare(
        lines +
        "SELECT COUNT(*), COALESCE(SUM(CASE WHEN entry_type = 'دخول' THEN amount END), 0), "
        "COALESCE(SUM(CASE WHEN entry_type = 'خروج' THEN amount END), 0), "
        "COALESCE(SUM(CASE WHEN entry_type = 'دخول' AND source = 'sale' THEN amount END), 0), "
        "COALESCE(SUM(CASE WHEN entry_type = 'دخول' AND source = 'payment' THEN amount END), 0), "
        "COALESCE(SUM(source = 'manual'), 0) FROM u WHERE " +
        w);
    figures.count = static_cast<std::int64_t>(totals.first_row.at(0));
    figures.in = totals.first_row.at(1);
    figures.out = totals.first_row.at(2);
    figures.methods =
        run_bare(lines +
                 "SELECT CASE WHEN trim(base) = '' THEN 'نقدي' ELSE trim(base) END AS method, "
                 "SUM(CASE WHEN entry_type = 'دخول' THEN amount ELSE 0 END) AS i, "
                 "SUM(CASE WHEN entry_type = 'خروج' THEN amount ELSE 0 END) AS o, "
                 "SUM(entry_type = 'دخول'), SUM(entry_type = 'خروج') FROM (SELECT CASE WHEN "
                 "instr(payment_method, ' — ') > 0 THEN substr(payment_method, 1, "
                 "instr(payment_method, ' — ') - 1) ELSE payment_method END AS base, entry_type, "
                 "amount FROM u WHERE " +
                 w + ") GROUP BY method ORDER BY i DESC, o DESC, method")
            .first.size();
    // The amount is the fourth column: read every column, keep the amounts.
    const BareRows page =
        run_bare(lines +
                 "SELECT amount, row_id, source, entry_type, date, payment_method, note, "
                 "repair_id, repair_client, sale_item, sale_qty, manual_label, "
                 "manual_category, recorded_at FROM u WHERE " +
                 w + " ORDER BY sort_ts DESC LIMIT " + std::to_string(kPageSize));
    figures.page_amounts = page.first;
    return figures;
}

// What the bare state reads: N's four sums, the drawer's row, and when
// open the session's totals.
struct DrawerFigures {
    double net = 0, expected = 0, session_in = 0;
    std::int64_t session_lines = 0;
    bool operator==(const DrawerFigures&) const = default;
};

DrawerFigures bare_drawer() {
    const std::string cash =
        " AND (trim(COALESCE(payment_method, '')) = '' OR lower(trim(payment_method)) IN "
        "('نقدي', 'espèces', 'especes', 'cash', 'efectivo'))";
    const double repairs = run_bare(
                               "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE "
                               "COALESCE(deleted_at, '') = ''" +
                               cash)
                               .first.at(0);
    const double sales = run_bare(
                             "SELECT COALESCE(SUM(total), 0) FROM sales_register WHERE "
                             "COALESCE(deleted_at, '') = '' AND COALESCE(is_credit, 0) = 0")
                             .first.at(0);
    const std::string manual =
        "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE COALESCE(deleted_at, '') = '' "
        "AND trim(entry_type) = ?1" +
        cash;
    const double in = run_bare(manual, {"دخول"}).first.at(0);
    const double out = run_bare(manual, {"خروج"}).first.at(0);
    DrawerFigures figures;
    figures.net = std::round((repairs + sales + in - out) * 100) / 100;
    const BareRows row = run_bare(
        "SELECT opening_balance_dzd, is_session_open, session_opening_physical_dzd, "
        "session_opening_net_dzd, session_opened_at FROM cash_register_settings WHERE id = 1");
    const std::vector<double>& r = row.first_row;
    if (r.at(1) == 0) {
        figures.expected = r.at(0) + figures.net;
        return figures;
    }
    figures.expected = figures.net - r.at(3) + r.at(2);
    const BareRows session = run_bare(
        std::string(kBareLines) +
            "SELECT COUNT(*), COALESCE(SUM(CASE WHEN entry_type = 'دخول' THEN amount END), "
            "0), COALESCE(SUM(CASE WHEN entry_type = 'خروج' THEN amount END), 0), "
            "COALESCE(SUM(source = 'manual'), 0) FROM u WHERE event_ts >= substr(?1, 1, "
            "19)",
        {kSessionStart});
    figures.session_lines = static_cast<std::int64_t>(session.first_row.at(0));
    figures.session_in = session.first_row.at(1);
    return figures;
}

// ---------------------------------------------------------------------------
// Our path: the command bodies.

Figures body_page(db::Connection& connection, const CashbookListFiltersDto& filters) {
    auto page = cashbook_list_page(connection, filters, 1, kPageSize);
    if (!page) die("cashbook_list_page: " + page.error().message);
    Figures figures;
    for (const CashbookEntryDto& entry : page->items) figures.page_amounts.push_back(entry.amount);
    figures.count = page->total_count;
    figures.in = page->total_in;
    figures.out = page->total_out;
    figures.methods = page->method_breakdown.size();
    return figures;
}

DrawerFigures body_drawer(db::Connection& connection) {
    auto state = cash_register_get(connection);
    if (!state) die("cash_register_get: " + state.error().message);
    return DrawerFigures{state->computed_net_movement_dzd, state->computed_expected_balance_dzd,
                         state->session_total_in_dzd, state->session_operation_count};
}

// ---------------------------------------------------------------------------
// The benchmarks.

// 0: the first page without filters; 1: the rent paid, in any spelling.
void BM_CashbookListPage(benchmark::State& state) {
    const bool filtered = state.range(0) == 1;
    CashbookListFiltersDto filters;
    if (filtered) {
        filters.entry_type = "خروج";
        filters.category_variants = kRentSpellings;
    }
    const std::string_view where = filtered ? kBareRentOut : "1 = 1";
    db::Connection& connection = shop_data().connection();
    const Figures ours = body_page(connection, filters);
    const Figures bare = bare_page(where);
    if (!(ours == bare) || ours.page_amounts.size() != static_cast<std::size_t>(kPageSize)) {
        die("cashbook_list_page and its bare statements disagree: " + std::to_string(ours.count) +
            " lines against " + std::to_string(bare.count));
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_page(connection, filters).count); },
        [&] { benchmark::DoNotOptimize(bare_page(where).count); });
    state.counters["rows"] = static_cast<double>(ours.count);
    state.SetLabel(filtered ? "rent out" : "(all)");
}
BENCHMARK(BM_CashbookListPage)
    ->Setup(build_shop)
    ->DenseRange(0, 1)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

// 0: the drawer closed; 1: open since kSessionStart.
void BM_CashRegisterGet(benchmark::State& state) {
    const bool open = state.range(0) == 1;
    db::Connection& connection = shop_data().connection();
    set_drawer(open);
    const DrawerFigures ours = body_drawer(connection);
    if (!(ours == bare_drawer())) die("cash_register_get and its bare statements disagree");
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_drawer(connection).expected); },
        [&] { benchmark::DoNotOptimize(bare_drawer().expected); });
    state.counters["sessionLines"] = static_cast<double>(ours.session_lines);
    state.SetLabel(open ? "open" : "closed");
}
BENCHMARK(BM_CashRegisterGet)
    ->Setup(build_shop)
    ->DenseRange(0, 1)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
