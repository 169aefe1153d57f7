// The home overview's period cash statistics over the generated cashbook
// shop (100 000 repairs and their payments, 100 000 counter payments, 50 000
// sales lines, 20 000 manual movements) with 40 employees and 2 000 salary
// payments: `home_period_cash_stats_load` called as the command calls its
// body (a workspace connection of its own), set against bare statements
// (sqlite3 prepare, bind, step, on a handle of its own with the workspace
// settings) that read the same figures: the parts' buy prices once, then
// the eight statements of each day of the period and of its prior period.
// Both must find the same income and payroll. The bare statements keep the
// plain day condition (a pass over the whole table per figure and day); our
// path reads each day's rows through the date indexes (db/day_rows.h), so
// the ratio of the two medians is what the narrowed reads cost against the
// plain ones: some 60 ms against some seconds for the month. The period is the
// calendar month with the most repairs among the months of salary payments;
// 20 turns of both paths.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "common/calendar_day.h"
#include "db/connection.h"
#include "support/shop/shop.h"
#include "workspace/dashboard/period_cash_stats.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("dashboard_bench: " + what); }

constexpr int kTurns = 20;

constexpr shop::ShopSize kDashboardShop = [] {
    shop::ShopSize size = shop::kCashbookShop;
    size.employees = 40;
    size.salary_payments = 2000;
    return size;
}();

class DashboardShop {
  public:
    DashboardShop() : shop_("dashboard_bench", kDashboardShop), bare_(shop_.open_bare()) {
        auto stmt = shop_.connection().prepare(
            "SELECT substr(trim(date),1,7) AS m FROM repairs WHERE substr(trim(date),1,7) IN "
            "(SELECT substr(trim(paid_at),1,7) FROM employee_salary_payments) GROUP BY m ORDER BY "
            "COUNT(*) DESC, m LIMIT 1");
        if (!stmt) die(stmt.error().message);
        auto row = stmt->step();
        if (!row || !*row) die("no repairs");
        auto month = stmt->column_text(0);
        if (!month) die(month.error().message);
        auto first = parse_calendar_day(*month + "-01");
        if (!first) die("unreadable month " + *month);
        first_ = *first;
        // The first of the next month, less a day.
        std::int64_t next = first_ + 27;
        while (format_calendar_day(next).substr(0, 7) == *month) ++next;
        last_ = next - 1;
    }
    sqlite3* bare() { return bare_.get(); }
    std::int64_t first() const { return first_; }
    std::int64_t last() const { return last_; }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
    std::int64_t first_ = 0;
    std::int64_t last_ = 0;
};

DashboardShop& shop_data() {
    static DashboardShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

struct Figures {
    double income = 0;
    double payroll = 0;
};

Figures body_figures() {
    auto connection = db::open_workspace_connection();
    if (!connection) die(connection.error().message);
    auto stats = home_period_cash_stats_load(*connection, format_calendar_day(shop_data().first()),
                                             format_calendar_day(shop_data().last()));
    if (!stats) die(stats.error().message);
    Figures out{stats->income_dzd, 0};
    for (const PeriodDailyPointDto& point : stats->daily_points) out.payroll += point.payroll_dzd;
    return out;
}

const std::string kOfDay = "substr(trim(m.date),1,10) = ?1 AND COALESCE(m.deleted_at, '') = '' ";

// The eight statements of one day; what the day adds to the figures.
Figures bare_day(sqlite3* db, const std::string& day) {
    const double payments = bench::run_bare(db,
                                            "SELECT COALESCE(SUM(amount), 0) FROM repair_payments "
                                            "WHERE substr(trim(date),1,10) = ?1 AND "
                                            "COALESCE(deleted_at, '') = ''",
                                            {day})
                                .first.at(0);
    const double sales = bench::run_bare(db,
                                         "SELECT COALESCE(SUM(total), 0) FROM sales_register "
                                         "WHERE substr(trim(date),1,10) = ?1 AND "
                                         "COALESCE(deleted_at, '') = '' AND "
                                         "COALESCE(is_credit, 0) = 0",
                                         {day})
                             .first.at(0);
    const double cash_in = bench::run_bare(db,
                                           "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m "
                                           "WHERE " +
                                               kOfDay +
                                               "AND trim(m.entry_type) = 'دخول' AND "
                                               "trim(COALESCE(m.category, '')) NOT IN ('موردين', "
                                               "'مورد')",
                                           {day})
                               .first.at(0);
    const double payroll =
        bench::run_bare(db,
                        "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m JOIN "
                        "employee_salary_payments sp ON sp.manual_cash_id = m.id AND "
                        "COALESCE(sp.deleted_at, '') = '' WHERE " +
                            kOfDay + "AND trim(m.entry_type) = 'خروج'",
                        {day})
            .first.at(0);
    bench::run_bare(db,
                    "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m WHERE " + kOfDay +
                        "AND trim(m.entry_type) = 'خروج' AND NOT EXISTS (SELECT 1 FROM "
                        "employee_salary_payments sp WHERE sp.manual_cash_id = m.id AND "
                        "COALESCE(sp.deleted_at, '') = '') AND (EXISTS (SELECT 1 FROM "
                        "supplier_debt_payments d WHERE d.manual_cash_id = m.id AND "
                        "COALESCE(d.deleted_at, '') = '') OR trim(COALESCE(m.category, '')) IN "
                        "('موردين', 'مورد'))",
                    {day});
    bench::run_bare(db,
                    "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m WHERE " + kOfDay +
                        "AND trim(m.entry_type) = 'خروج'",
                    {day});
    bench::run_bare(db,
                    "SELECT COALESCE(parts_used, '-'), COALESCE(parts_cost_dzd, -1) FROM repairs "
                    "WHERE substr(trim(date),1,10) = ?1 AND COALESCE(deleted_at, '') = '' AND "
                    "trim(COALESCE(status, '')) != 'تم الإلغاء'",
                    {day});
    bench::run_bare(db,
                    "SELECT COALESCE(SUM(CASE WHEN COALESCE(s.cogs_dzd, -1) >= 0 THEN s.cogs_dzd "
                    "WHEN trim(s.source_kind) = 'good' THEN COALESCE(g.buy_price, 0) * s.quantity "
                    "WHEN trim(s.source_kind) = 'part' THEN COALESCE(p.buy_price, 0) * s.quantity "
                    "ELSE 0 END), 0) FROM sales_register s LEFT JOIN goods g ON "
                    "trim(s.source_kind) = 'good' AND g.id = s.source_id LEFT JOIN parts p ON "
                    "trim(s.source_kind) = 'part' AND p.id = s.source_id WHERE "
                    "substr(trim(s.date),1,10) = ?1 AND COALESCE(s.deleted_at, '') = ''",
                    {day});
    return Figures{payments + sales + cash_in, payroll};
}

Figures bare_figures() {
    sqlite3* db = shop_data().bare();
    bench::run_bare(db,
                    "SELECT trim(name), CAST(buy_price AS REAL) FROM parts WHERE "
                    "COALESCE(deleted_at, '') = '' AND length(trim(name)) > 0");
    const std::int64_t first = shop_data().first();
    const std::int64_t last = shop_data().last();
    Figures current;
    for (std::int64_t day = first; day <= last; ++day) {
        const Figures of_day = bare_day(db, format_calendar_day(day));
        current.income += of_day.income;
        current.payroll += of_day.payroll;
    }
    for (std::int64_t day = first - 1 - (last - first); day < first; ++day) {
        bare_day(db, format_calendar_day(day));
    }
    return current;
}

bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

void BM_HomePeriodCashStatsLoad(benchmark::State& state) {
    const Figures ours = body_figures();
    const Figures bare = bare_figures();
    if (!same(ours.income, bare.income) || !same(ours.payroll, bare.payroll)) {
        die("the two paths disagree on the period's income or payroll");
    }
    if (ours.income <= 0 || ours.payroll <= 0) die("a period without income or payroll");
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_figures()); },
        [&] { benchmark::DoNotOptimize(bare_figures()); });
    state.SetLabel(format_calendar_day(shop_data().first()) + " .. " +
                   format_calendar_day(shop_data().last()));
}
BENCHMARK(BM_HomePeriodCashStatsLoad)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
