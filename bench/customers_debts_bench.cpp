// The customers and debts screens' reads over a generated shop of 100 000
// repairs, 50 000 sales lines and 20 000 manual debts (and the
// point-of-sale debts of its credit lines): `customers_list_page` and
// `customers_stats` (empty filters), `debts_list_page` (empty filters, and
// the suppliers' debts) and `debts_aggregate_for_filters` (empty filters),
// each called as the command calls its body, on a workspace connection, and
// set against bare statements (sqlite3 prepare, bind, step, every column
// read, on a handle of its own with the workspace settings) that read the
// same rows and must find the same answer. The ratio of the two medians is
// what our path costs over the query itself.
//
// The customers directory is built in memory from five reads; its bare
// counterpart is one grouping statement over the same rows that gives each
// customer's operations, money received and last visit: the number of its
// rows is the directory's size, and its sums are the statistics' totals.
//
// "Today" is pinned to 2026-01-10 at noon, inside the shop's dates. Each
// benchmark is 20 turns of both paths; `rows` is the number of matching
// customers or debts.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "common/calendar_day.h"
#include "common/clock.h"
#include "support/shop/shop.h"
#include "workspace/customers/customer_lists.h"
#include "workspace/debts/debt_aggregate.h"
#include "workspace/debts/debt_lists.h"
#include "workspace/repairs/repair_filters.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("customers_debts_bench: " + what); }

constexpr std::int64_t kPageSize = 25;
constexpr int kTurns = 20;

// 2026-01-10 12:00 UTC: noon in the shop's time zone as well.
const clock::TimePoint kToday = std::chrono::system_clock::from_time_t(1768046400);

class LedgerShop {
  public:
    LedgerShop() : shop_("customers_debts_bench", shop::kLedgerShop), bare_(shop_.open_bare()) {
        if (shop::kLedgerShop.repairs != 100000 || shop::kLedgerShop.sales != 50000 ||
            shop::kLedgerShop.debts != 20000) {
            die("the ledger shop changed its size");
        }
    }
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

LedgerShop& shop_data() {
    static LedgerShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

// ---------------------------------------------------------------------------
// The bare statements.

using bench::BareRows;

BareRows run_bare(const std::string& sql, const std::vector<std::string_view>& texts = {}) {
    return bench::run_bare(shop_data().bare(), sql, texts);
}

// Every customer with its operations, money received and last visit: the
// live repairs with what was paid on each, the live credit lines with what
// was paid on their point-of-sale debt, the live cash lines with their
// total, and the register rows (no operation, no money). A row without a
// phone is a customer of its own; the shop's names and phones carry no
// blanks at their ends, so SQLite's trim() is the program's here.
constexpr std::string_view kBareCustomers = R"sql(
WITH paid AS (
  SELECT repair_id, SUM(amount) AS amount FROM repair_payments
  WHERE COALESCE(deleted_at, '') = '' GROUP BY repair_id
), operations AS (
  SELECT CASE WHEN trim(r.phone) <> '' THEN trim(r.phone) ELSE trim(r.client) || '-' || r.id END
           AS customer,
         r.date AS day, COALESCE(p.amount, 0.0) AS money, 1 AS ops
  FROM repairs r LEFT JOIN paid p ON p.repair_id = r.id
  WHERE COALESCE(r.deleted_at, '') = ''
  UNION ALL
  SELECT trim(s.customer_phone), s.date,
         COALESCE((SELECT mc.amount FROM manual_cash mc WHERE mc.id = s.pos_acompte_cash_id
                   AND COALESCE(mc.deleted_at, '') = ''), 0.0)
         + COALESCE((SELECT SUM(cdp.amount) FROM customer_debt_payments cdp
                     WHERE s.pos_debt_id > 0 AND cdp.debt_id = s.pos_debt_id
                     AND COALESCE(cdp.deleted_at, '') = ''), 0.0), 1
  FROM sales_register s
  WHERE COALESCE(s.deleted_at, '') = '' AND COALESCE(s.is_credit, 0) = 1
    AND length(trim(s.customer_phone)) > 0
  UNION ALL
  SELECT trim(customer_phone), date, total, 1 FROM sales_register
  WHERE COALESCE(deleted_at, '') = '' AND COALESCE(is_credit, 0) = 0
    AND length(trim(customer_phone)) > 0
  UNION ALL
  SELECT CASE WHEN trim(phone) <> '' THEN trim(phone) ELSE trim(name) || '-' || id END,
         substr(created_at, 1, 10), 0.0, 0
  FROM customers
)
SELECT customer, SUM(ops), SUM(money), MAX(day) FROM operations GROUP BY customer
)sql";

// What the customers' reads found: the number of customers, their
// operations and the money received from them.
struct CustomerFigures {
    std::int64_t customers = 0;
    std::int64_t operations = 0;
    double paid = 0;
    bool operator==(const CustomerFigures&) const = default;
};

CustomerFigures bare_customers() {
    const BareRows rows = run_bare(std::string(kBareCustomers));
    CustomerFigures figures;
    figures.customers = static_cast<std::int64_t>(rows.first.size());
    if (!rows.sums.empty()) {
        figures.operations = static_cast<std::int64_t>(rows.sums.at(1));
        figures.paid = rows.sums.at(2);
    }
    return figures;
}

// The debt columns as a list page reads them.
constexpr std::string_view kDebtColumns =
    "SELECT id, debt_type, name, phone, amount, due_date, status, description, "
    "COALESCE(source_repair_id, 0), COALESCE(creation_manual_cash_id, 0), "
    "COALESCE(row_version, 0) FROM debts";
constexpr std::string_view kListedDebts =
    " WHERE COALESCE(deleted_at, '') = '' AND NOT (trim(status) = 'مسدد' AND "
    "(COALESCE(source_repair_id, 0) > 0 OR trim(description) LIKE 'POS %'))";
constexpr std::string_view kOfType = " AND trim(debt_type) = trim(?1)";

struct PageIds {
    std::vector<std::int64_t> ids;
    std::int64_t count = 0;
    bool operator==(const PageIds&) const = default;
};

// The count of the listed debts of `type` (all when empty), then the first
// page of them, newest first.
PageIds bare_debts_page(std::string_view type) {
    const std::string where =
        std::string(kListedDebts) + (type.empty() ? std::string() : std::string(kOfType));
    std::vector<std::string_view> texts;
    if (!type.empty()) texts.push_back(type);
    PageIds page;
    page.count = static_cast<std::int64_t>(
        run_bare("SELECT COUNT(*) FROM debts" + where, texts).first.at(0));
    if (page.count == 0) return page;
    const std::string sql =
        std::string(kDebtColumns) + where + " ORDER BY id DESC LIMIT " + std::to_string(kPageSize);
    for (double id : run_bare(sql, texts).first) page.ids.push_back(static_cast<std::int64_t>(id));
    return page;
}

// The counters of the debts figures: matched, the three open sums, open,
// due this week, overdue.
struct DebtFigures {
    std::int64_t matched = 0;
    double total = 0, receivable = 0, payable = 0;
    std::int64_t open = 0, week = 0, overdue = 0;
    bool operator==(const DebtFigures&) const = default;
};

// The totals in one statement, then every live debt with its creation day,
// newest first (what the weekly lines and the month's trend are drawn
// from).
DebtFigures bare_debts_aggregate() {
    const std::int64_t today = repair_local_today();
    const std::string today_text = format_calendar_day(today);
    const std::string week_end = format_calendar_day(today + 7);
    const BareRows totals = run_bare(
        "SELECT COUNT(*), "
        "COALESCE(SUM(CASE WHEN trim(status) != 'مسدد' THEN amount ELSE 0 END), 0.0), "
        "COALESCE(SUM(CASE WHEN trim(status) != 'مسدد' AND trim(debt_type) = 'زبون' THEN amount "
        "ELSE 0 END), 0.0), "
        "COALESCE(SUM(CASE WHEN trim(status) != 'مسدد' AND (trim(debt_type) = 'مورد' OR "
        "lower(trim(debt_type)) IN ('supplier', 'fournisseur')) THEN amount ELSE 0 END), 0.0), "
        "COALESCE(SUM(trim(status) != 'مسدد'), 0), "
        "COALESCE(SUM(trim(status) != 'مسدد' AND length(trim(due_date)) >= 10 AND "
        "substr(trim(due_date), 1, 10) BETWEEN ?1 AND ?2), 0), "
        "COALESCE(SUM(trim(status) != 'مسدد' AND length(trim(due_date)) >= 10 AND "
        "substr(trim(due_date), 1, 10) < ?1), 0) "
        "FROM debts WHERE COALESCE(deleted_at, '') = ''",
        {today_text, week_end});
    const std::vector<double>& n = totals.first_row;
    if (n.size() != 7) die("bare debt totals without their row");
    benchmark::DoNotOptimize(
        run_bare("SELECT id, debt_type, name, phone, amount, due_date, status, description, "
                 "COALESCE(source_repair_id, 0), COALESCE(creation_manual_cash_id, 0), "
                 "COALESCE(NULLIF(trim(created_at), ''), substr(trim(due_date), 1, 10)) "
                 "FROM debts WHERE COALESCE(deleted_at, '') = '' ORDER BY id DESC")
            .first.size());
    return DebtFigures{static_cast<std::int64_t>(n[0]),
                       n[1],
                       n[2],
                       n[3],
                       static_cast<std::int64_t>(n[4]),
                       static_cast<std::int64_t>(n[5]),
                       static_cast<std::int64_t>(n[6])};
}

// ---------------------------------------------------------------------------
// Our path: the command bodies.

CustomersListPage body_customers_page(db::Connection& connection) {
    auto page = customers_list_page(connection, CustomersListFiltersDto{}, 1, kPageSize);
    if (!page) die("customers_list_page: " + page.error().message);
    return std::move(page).value();
}

CustomersStats body_customers_stats(db::Connection& connection) {
    auto stats = customers_stats(connection, CustomersListFiltersDto{});
    if (!stats) die("customers_stats: " + stats.error().message);
    return std::move(stats).value();
}

PageIds body_debts_page(db::Connection& connection, std::string_view type) {
    DebtsListFiltersDto filters;
    filters.debt_type = std::string(type);
    auto page = debts_list_page(connection, std::move(filters), 1, kPageSize);
    if (!page) die("debts_list_page: " + page.error().message);
    PageIds ids;
    for (const DebtRowDto& debt : page->items) ids.ids.push_back(debt.id);
    ids.count = page->total_count;
    return ids;
}

DebtFigures body_debts_aggregate(db::Connection& connection) {
    auto figures = debts_aggregate_for_filters(connection, DebtsListFiltersDto{});
    if (!figures) die("debts_aggregate_for_filters: " + figures.error().message);
    return DebtFigures{figures->matched_count,         figures->total_amount,
                       figures->receivable_amount,     figures->payable_amount,
                       figures->open_or_partial_count, figures->upcoming_due_week_count,
                       figures->overdue_count};
}

// ---------------------------------------------------------------------------
// The benchmarks.

void BM_CustomersListPage(benchmark::State& state) {
    clock::ScopedClock pinned(kToday);
    db::Connection& connection = shop_data().connection();
    const CustomersListPage ours = body_customers_page(connection);
    const CustomerFigures bare = bare_customers();
    if (ours.total_count != bare.customers || ours.grouped_customer_total != bare.customers ||
        static_cast<std::int64_t>(ours.items.size()) != kPageSize) {
        die("customers_list_page and its bare statement disagree on the customers: " +
            std::to_string(ours.total_count) + " against " + std::to_string(bare.customers));
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_customers_page(connection).items.data()); },
        [&] { benchmark::DoNotOptimize(bare_customers().customers); });
    state.counters["rows"] = static_cast<double>(ours.total_count);
}
BENCHMARK(BM_CustomersListPage)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

void BM_CustomersStats(benchmark::State& state) {
    clock::ScopedClock pinned(kToday);
    db::Connection& connection = shop_data().connection();
    const CustomersStats ours = body_customers_stats(connection);
    const CustomerFigures bare = bare_customers();
    const CustomerFigures mine{ours.filtered_customer_count, ours.total_operations,
                               ours.total_paid};
    // The money is in halves and quarters of dinars: both sums are exact.
    if (!(mine == bare)) {
        die("customers_stats and its bare statement disagree: " + std::to_string(mine.customers) +
            "/" + std::to_string(mine.operations) + "/" + std::to_string(mine.paid) + " against " +
            std::to_string(bare.customers) + "/" + std::to_string(bare.operations) + "/" +
            std::to_string(bare.paid));
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_customers_stats(connection).total_paid); },
        [&] { benchmark::DoNotOptimize(bare_customers().paid); });
    state.counters["rows"] = static_cast<double>(ours.filtered_customer_count);
    state.counters["operations"] = static_cast<double>(ours.total_operations);
    state.counters["monthlyActive"] = static_cast<double>(ours.monthly_active_count);
}
BENCHMARK(BM_CustomersStats)->Setup(build_shop)->Iterations(kTurns)->Unit(benchmark::kMillisecond);

// 0: every listed debt; 1: the suppliers' debts.
const std::string_view kDebtTypes[] = {"", shop::kDebtSupplier};

void BM_DebtsListPage(benchmark::State& state) {
    const std::string_view type = kDebtTypes[state.range(0)];
    clock::ScopedClock pinned(kToday);
    db::Connection& connection = shop_data().connection();
    const PageIds ours = body_debts_page(connection, type);
    if (!(ours == bare_debts_page(type))) {
        die("debts_list_page and its bare statements disagree on \"" + std::string(type) + "\"");
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_debts_page(connection, type).ids.data()); },
        [&] { benchmark::DoNotOptimize(bare_debts_page(type).ids.data()); });
    state.counters["rows"] = static_cast<double>(ours.count);
    state.SetLabel(type.empty() ? "(all)" : "suppliers");
}
BENCHMARK(BM_DebtsListPage)
    ->Setup(build_shop)
    ->DenseRange(0, 1)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

void BM_DebtsAggregate(benchmark::State& state) {
    clock::ScopedClock pinned(kToday);
    db::Connection& connection = shop_data().connection();
    const DebtFigures ours = body_debts_aggregate(connection);
    if (!(ours == bare_debts_aggregate())) {
        die("debts_aggregate_for_filters and its bare statements disagree");
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_debts_aggregate(connection).matched); },
        [&] { benchmark::DoNotOptimize(bare_debts_aggregate().matched); });
    state.counters["rows"] = static_cast<double>(ours.matched);
    state.counters["open"] = static_cast<double>(ours.open);
    state.counters["overdue"] = static_cast<double>(ours.overdue);
    state.counters["dueThisWeek"] = static_cast<double>(ours.week);
}
BENCHMARK(BM_DebtsAggregate)->Setup(build_shop)->Iterations(kTurns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
