// The home roll-ups over a generated shop of some years (100 000 repairs
// with their payments and the counter's, 50 000 sales lines, 20 000 debts,
// 20 000 manual cash movements, the stock, the documents and the staff):
// `dashboard_rollups_load` called as the command calls its body, on a
// workspace connection, set against the sum of its bare statements (sqlite3
// prepare, bind, step, every column read, on a handle of its own with the
// workspace settings): the paid totals, the goods categories, the parts'
// buy prices, the repair pass and the distinct statuses, the money figures
// of today, yesterday and the seven days of the week, the employees, the
// stock totals, the nine counts of each module, the seventeen open and
// finished counts and the five balances. Both must find the same repair
// and module totals. The bare statements keep the plain day condition
// ("substr(trim(date),1,10) = ?1", a pass over the whole table) and the
// plain repair pass, as the roll-ups read before the date ranges and the
// indexes of db/day_rows.h: the ratio of the two medians is what the
// narrowed reads cost against the plain ones (the pass's in-memory counting
// included). On this machine, with other builds running beside it, our
// path takes some 250 to 500 ms where the plain statements take 3.5 to 4 s
// (it took about 4 s itself before).
//
// "Today" is pinned to 2026-01-10 at noon, inside the shop's dates; 20
// turns of both paths.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "common/calendar_day.h"
#include "common/clock.h"
#include "support/shop/shop.h"
#include "workspace/dashboard/rollups.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("rollups_bench: " + what); }

constexpr int kTurns = 20;

// 2026-01-10 12:00 UTC: noon in the shop's time zone as well.
const clock::TimePoint kToday = std::chrono::system_clock::from_time_t(1768046400);

class RollupsShop {
  public:
    RollupsShop() : shop_("rollups_bench", shop::kCashbookShop), bare_(shop_.open_bare()) {}
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

RollupsShop& shop_data() {
    static RollupsShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

using bench::BareRows;

BareRows run_bare(const std::string& sql, const std::vector<std::string_view>& texts = {}) {
    return bench::run_bare(shop_data().bare(), sql, texts);
}

#define LIVE "COALESCE(deleted_at, '') = ''"
#define DAY(column) "substr(trim(" column "),1,10)"

// The money figures of one day, ?1 the day.
const char* const kDaySql[] = {
    "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE " DAY("date") " = ?1 AND " LIVE,
    "SELECT COALESCE(SUM(total), 0) FROM sales_register WHERE " DAY("date") " = ?1 AND " LIVE
    " AND COALESCE(is_credit, 0) = 0",
    "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE " DAY("date") " = ?1 AND " LIVE
    " AND trim(entry_type) = 'دخول' AND trim(COALESCE(category, '')) NOT IN ('موردين', 'مورد')",
    "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m JOIN employee_salary_payments sp ON "
    "sp.manual_cash_id = m.id AND COALESCE(sp.deleted_at, '') = '' WHERE " DAY("m.date")
    " = ?1 AND COALESCE(m.deleted_at, '') = '' AND trim(m.entry_type) = 'خروج'",
    "SELECT COALESCE(SUM(m.amount), 0) FROM manual_cash m WHERE " DAY("m.date")
    " = ?1 AND COALESCE(m.deleted_at, '') = '' AND trim(m.entry_type) = 'خروج' AND NOT EXISTS "
    "(SELECT 1 FROM employee_salary_payments sp WHERE sp.manual_cash_id = m.id AND "
    "COALESCE(sp.deleted_at, '') = '') AND (EXISTS (SELECT 1 FROM supplier_debt_payments d WHERE "
    "d.manual_cash_id = m.id AND COALESCE(d.deleted_at, '') = '') OR trim(COALESCE(m.category, "
    "'')) IN ('موردين', 'مورد'))",
    "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE " DAY("date") " = ?1 AND " LIVE
    " AND trim(entry_type) = 'خروج'",
    "SELECT COALESCE(SUM(CASE WHEN COALESCE(s.cogs_dzd, -1) >= 0 THEN s.cogs_dzd WHEN "
    "trim(s.source_kind) = 'good' THEN COALESCE(g.buy_price, 0) * s.quantity WHEN "
    "trim(s.source_kind) = 'part' THEN COALESCE(p.buy_price, 0) * s.quantity ELSE 0 END), 0) "
    "FROM sales_register s LEFT JOIN goods g ON trim(s.source_kind) = 'good' AND g.id = "
    "s.source_id LEFT JOIN parts p ON trim(s.source_kind) = 'part' AND p.id = s.source_id WHERE " DAY(
        "s.date") " = ?1 AND COALESCE(s.deleted_at, '') = ''",
};

struct ModuleTable {
    const char* table;
    const char* date;
};
const ModuleTable kModules[] = {
    {"repairs", "date"},         {"sales_register", "date"}, {"debts", "created_at"},
    {"factures", "date"},        {"proformas", "date"},      {"delivery_notes", "date"},
    {"purchase_orders", "date"},
};

const char* const kStatusCounts[] = {
    "SELECT COUNT(*) FROM debts WHERE " LIVE " AND trim(status) != 'مسدد'",
    "SELECT COUNT(*) FROM factures WHERE " LIVE " AND trim(status) = 'en_attente'",
    "SELECT COUNT(*) FROM proformas WHERE " LIVE " AND trim(status) = 'en_attente'",
    "SELECT COUNT(*) FROM delivery_notes WHERE " LIVE " AND trim(status) = 'en_preparation'",
    "SELECT COUNT(*) FROM purchase_orders WHERE " LIVE
    " AND trim(status) IN ('brouillon', 'envoye')",
    "SELECT COUNT(*) FROM debts WHERE " LIVE " AND trim(status) = 'مسدد'",
    "SELECT COUNT(*) FROM factures WHERE " LIVE " AND trim(status) = 'payee'",
    "SELECT COUNT(*) FROM proformas WHERE " LIVE " AND trim(status) = 'payee'",
    "SELECT COUNT(*) FROM delivery_notes WHERE " LIVE " AND trim(status) = 'livre'",
    "SELECT COUNT(*) FROM purchase_orders WHERE " LIVE " AND trim(status) = 'recu'",
};
const char* const kDoneTodayCounts[] = {
    "SELECT COUNT(*) FROM repairs WHERE " LIVE
    " AND " DAY("date") " = ?1 AND trim(status) IN ('تم التسليم', 'تم الإصلاح')",
    "SELECT COUNT(*) FROM sales_register WHERE " LIVE " AND " DAY("date") " = ?1",
    "SELECT COUNT(*) FROM debts WHERE " LIVE
    " AND trim(status) = 'مسدد' AND " DAY("due_date") " = ?1",
    "SELECT COUNT(*) FROM factures WHERE " LIVE
    " AND trim(status) = 'payee' AND " DAY("date") " = ?1",
    "SELECT COUNT(*) FROM proformas WHERE " LIVE
    " AND trim(status) = 'payee' AND " DAY("date") " = ?1",
    "SELECT COUNT(*) FROM delivery_notes WHERE " LIVE
    " AND trim(status) = 'livre' AND " DAY("date") " = ?1",
    "SELECT COUNT(*) FROM purchase_orders WHERE " LIVE
    " AND trim(status) = 'recu' AND " DAY("date") " = ?1",
};
const char* const kBalances[] = {
    "SELECT COALESCE(SUM(amount), 0) FROM debts WHERE " LIVE
    " AND trim(status) != 'مسدد' AND COALESCE(source_repair_id, 0) = 0 AND trim(debt_type) = "
    "'زبون'",
    "SELECT COALESCE(SUM(amount), 0) FROM debts WHERE " LIVE
    " AND trim(status) != 'مسدد' AND COALESCE(source_repair_id, 0) > 0 AND trim(debt_type) = "
    "'زبون'",
    "SELECT COALESCE(SUM(amount), 0) FROM debts WHERE " LIVE
    " AND trim(status) != 'مسدد' AND (trim(debt_type) = 'مورد' OR lower(trim(debt_type)) IN "
    "('supplier', 'fournisseur'))",
    "SELECT COALESCE(SUM(total), 0) FROM factures WHERE " LIVE " AND trim(status) = 'en_attente'",
    "SELECT COALESCE(SUM(total), 0) FROM proformas WHERE " LIVE " AND trim(status) = 'en_attente'",
};

// What both paths must agree on.
struct Totals {
    std::int64_t repairs = 0;
    std::int64_t records = 0;
    bool operator==(const Totals&) const = default;
};

Totals body_totals() {
    auto rollups = dashboard_rollups_load(shop_data().connection());
    if (!rollups) die(rollups.error().message);
    return {rollups->repair_stat_total, rollups->system_stat_total};
}

Totals bare_totals() {
    const std::int64_t today = *parse_calendar_day("2026-01-10");
    std::vector<std::string> days;
    for (std::int64_t d = today - 6; d <= today; ++d) days.push_back(format_calendar_day(d));
    Totals totals;
    run_bare("SELECT repair_id, SUM(amount) FROM repair_payments WHERE " LIVE
             " GROUP BY repair_id");
    run_bare("SELECT DISTINCT category FROM goods WHERE " LIVE " ORDER BY category ASC");
    run_bare("SELECT trim(name), CAST(buy_price AS REAL) FROM parts WHERE " LIVE
             " AND length(trim(name)) > 0");
    run_bare("SELECT DISTINCT status FROM repairs WHERE " LIVE " ORDER BY status ASC");
    const BareRows pass = run_bare(
        "SELECT id, status, substr(trim(date),1,10), trim(employee), price, "
        "COALESCE(parts_used, '-'), COALESCE(substr(trim(status_changed_at),1,10), ''), "
        "COALESCE(parts_cost_dzd, -1) FROM repairs WHERE " LIVE);
    totals.repairs = static_cast<std::int64_t>(pass.first.size());
    // Today and yesterday: six figures each; the week: seven figures a day.
    for (const std::string* day : {&days[6], &days[5]}) {
        for (const std::size_t figure : {0, 1, 2, 5, 4, 6}) run_bare(kDaySql[figure], {*day});
    }
    for (const std::string& day : days) {
        for (const char* sql : kDaySql) run_bare(sql, {day});
    }
    run_bare(
        "SELECT id, name, phone, pay_type, CAST(base_salary AS REAL), "
        "CAST(bonus_per_repair AS REAL), CAST(commission_percent AS REAL) FROM employees "
        "WHERE " LIVE " ORDER BY id DESC");
    run_bare(
        "SELECT COUNT(*), COALESCE(SUM(quantity), 0), COALESCE(SUM(buy_price * quantity), "
        "0.0), COALESCE(SUM(CASE WHEN trim(status) != 'متوفر' THEN 1 ELSE 0 END), 0) FROM "
        "goods WHERE " LIVE);
    run_bare(
        "SELECT COUNT(*), COALESCE(SUM(quantity), 0), COALESCE(SUM(buy_price * quantity), "
        "0.0) FROM parts WHERE " LIVE);
    for (const ModuleTable& module : kModules) {
        const std::string from =
            std::string("SELECT COUNT(*) FROM ") + module.table + " WHERE " LIVE " AND ";
        const std::string day = std::string("substr(trim(") + module.date + "),1,10)";
        const BareRows live =
            run_bare(std::string("SELECT COUNT(*) FROM ") + module.table + " WHERE " LIVE);
        totals.records += static_cast<std::int64_t>(live.first.at(0));
        run_bare(from + day + " >= ?1 AND " + day + " <= ?2", {days[0], days[6]});
        for (const std::string& slot : days) run_bare(from + day + " = ?1", {slot});
    }
    for (const char* sql : kStatusCounts) run_bare(sql);
    for (const char* sql : kDoneTodayCounts) run_bare(sql, {days[6]});
    for (const char* sql : kBalances) run_bare(sql);
    return totals;
}

#undef DAY
#undef LIVE

void BM_DashboardRollupsLoad(benchmark::State& state) {
    clock::ScopedClock pinned(kToday);
    const Totals ours = body_totals();
    if (ours != bare_totals()) die("the two paths disagree on the repair and record totals");
    if (ours.repairs == 0) die("no live repairs");
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_totals()); },
        [&] { benchmark::DoNotOptimize(bare_totals()); });
    state.counters["repairs"] = static_cast<double>(ours.repairs);
    state.counters["records"] = static_cast<double>(ours.records);
}
BENCHMARK(BM_DashboardRollupsLoad)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
