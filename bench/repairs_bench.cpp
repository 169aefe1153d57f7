// The repairs screen's reads over a generated shop of 100 000 repairs and
// their payments: `repair_list_page` (empty filters, and text searches) and
// `repair_stats` (empty filters), set against bare statements run on the
// same file (sqlite3 prepare, bind, step, every column read, on a handle of
// its own with the same settings) that read the same rows and must find
// the same answer. The ratio of the two medians is what our path costs over
// the query itself: the light rows read into records, the filter test of
// each row in C++, the page records, the counters.
//
// BM_RepairPageView is what the screen asks for when it opens: the first
// page and the statistics together, on a connection opened for each call
// as the command table does, at 10 000, 100 000 and 300 000 repairs (its
// growth); the screen wants it under 100 ms. With empty filters both
// commands count in the engine, so the bare statements are the floor they
// stand on: the count and the page, one pass for the counters and the day
// sums through the date indexes.
// BM_RepairScanPieces times the reads under both bodies alone (the light
// rows of every live repair, warm and on a fresh handle), the floor that a
// filter applied in memory stands on.
//
// "Today" is pinned to 2026-01-10 at noon, inside the shop's dates, so that
// the week and ready-today counters count something. Each benchmark is 20
// turns of both paths; `rows` is the number of matching repairs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "common/calendar_day.h"
#include "common/clock.h"
#include "db/connection.h"
#include "db/day_rows.h"
#include "support/shop/shop.h"
#include "workspace/repairs/repair_lists.h"
#include "workspace/repairs/repair_stats.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("repairs_bench: " + what); }

constexpr std::int64_t kPageSize = 25;
constexpr int kTurns = 20;

// 2026-01-10 12:00 UTC: noon in the shop's time zone as well.
const clock::TimePoint kToday = std::chrono::system_clock::from_time_t(1768046400);

// The 24 columns of a repair record, as a page reads them.
constexpr std::string_view kRepairColumns =
    "SELECT id, client, phone, device, issue, price, parts_used, employee, status, date, barcode, "
    "acc_charger, acc_case, acc_sim, acc_sd, acc_box, brand, imei, color, device_passcode, "
    "deposit, notes, COALESCE(estimated_duration_days, 0), COALESCE(row_version, 0) "
    "FROM repairs";
constexpr std::string_view kLive = "COALESCE(deleted_at, '') = ''";
// The search: the term in the lower-cased client, device, phone or
// technician, or in the repair code. SQLite's lower() folds ASCII letters
// only, where the program folds every letter; the terms below are ASCII
// and the agreement check shows that both find the same rows.
constexpr std::string_view kSearchCondition =
    " AND (instr(lower(client), ?1) > 0 OR instr(lower(device), ?1) > 0 OR "
    "instr(lower(phone), ?1) > 0 OR instr(lower(employee), ?1) > 0 OR "
    "instr(CASE WHEN trim(barcode) <> '' THEN lower(trim(barcode)) ELSE 'qx-' || id END, ?1) > 0)";

class RepairsShop {
  public:
    RepairsShop() : shop_("repairs_bench"), bare_(shop_.open_bare()) {
        if (shop::kLargeShop.repairs != 100000) die("the large shop changed its repairs");
    }
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }
    // A bare handle of its own on the shop's file, with the workspace
    // settings; closed when dropped.
    bench::BareHandle open_bare() const { return shop_.open_bare(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

RepairsShop& shop_data() {
    static RepairsShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

// ---------------------------------------------------------------------------
// The bare statements.

using bench::BareRows;

// On the shop's bare handle unless given another.
BareRows run_bare(const std::string& sql, const std::vector<std::string_view>& texts,
                  const std::vector<std::int64_t>& integers = {}, sqlite3* on = nullptr) {
    return bench::run_bare(on != nullptr ? on : shop_data().bare(), sql, texts, integers);
}

// What a list read found: the ids of the page and the count of all pages.
struct PageIds {
    std::vector<std::int64_t> ids;
    std::int64_t count = 0;
    bool operator==(const PageIds&) const = default;
};

// The count of the matching live repairs, then the first page of their
// full records, newest first.
PageIds bare_list_page(const std::string& term, sqlite3* on = nullptr) {
    // The terms are ASCII and written in lower case: their fold is
    // themselves.
    const bool search = !term.empty();
    const std::string where =
        " WHERE " + std::string(kLive) + (search ? std::string(kSearchCondition) : std::string());
    std::vector<std::string_view> texts;
    if (search) texts.push_back(term);
    PageIds page;
    page.count = static_cast<std::int64_t>(
        run_bare("SELECT COUNT(*) FROM repairs" + where, texts, {}, on).first.at(0));
    if (page.count == 0) return page;
    const std::string sql =
        std::string(kRepairColumns) + where +
        (search ? " ORDER BY id DESC LIMIT ?2 OFFSET ?3" : " ORDER BY id DESC LIMIT ?1 OFFSET ?2");
    for (double id : run_bare(sql, texts, {kPageSize, 0}, on).first) {
        page.ids.push_back(static_cast<std::int64_t>(id));
    }
    return page;
}

// The counters and the two incomes of empty filters in statements: one
// pass over the live repairs for the counters, then the three day sums of
// today and of yesterday.
struct StatFigures {
    std::int64_t total = 0, week = 0, processing = 0, ready = 0, ready_today = 0;
    double today = 0, yesterday = 0;
    bool operator==(const StatFigures&) const = default;
};

// Each sum narrows its rows through the date index as the program's day
// sums do (db/day_rows.h), ?2 being the end of the day's range: for a
// "%Y-%m-%d" day, the day with its last digit raised by one.
double bare_day_income(std::string_view day, sqlite3* on) {
    std::string end(day);
    end.back() = static_cast<char>(end.back() + 1);
    double sum = 0;
    for (const char* sql : {
             "SELECT COALESCE(SUM(amount), 0) FROM repair_payments WHERE " TV_LIVE_DAY_ROWS(
                 "", "FROM repair_payments", "date", "?1",
                 "?2") " AND substr(trim(date), 1, 10) = ?1 AND COALESCE(deleted_at, '') = ''",
             "SELECT COALESCE(SUM(total), 0) FROM sales_register WHERE " TV_LIVE_DAY_ROWS(
                 "", "FROM sales_register", "date", "?1",
                 "?2") " AND substr(trim(date), 1, 10) = ?1 AND COALESCE(deleted_at, '') = '' "
                       "AND COALESCE(is_credit, 0) = 0",
             "SELECT COALESCE(SUM(amount), 0) FROM manual_cash WHERE " TV_LIVE_DAY_ROWS(
                 "", "FROM manual_cash", "date", "?1",
                 "?2") " AND substr(trim(date), 1, 10) = ?1 AND trim(entry_type) = 'دخول' AND "
                       "COALESCE(deleted_at, '') = '' AND "
                       "trim(COALESCE(category, '')) NOT IN ('موردين', 'مورد')",
         }) {
        sum += run_bare(sql, {day, end}, {}, on).first.at(0);
    }
    return sum;
}

StatFigures bare_stats(sqlite3* on = nullptr) {
    const std::int64_t today = repair_local_today();
    const std::string today_text = format_calendar_day(today);
    const std::string yesterday_text = format_calendar_day(today - 1);
    const std::string week_start = format_calendar_day(today - 6);
    const BareRows counters = run_bare(
        "SELECT COUNT(*), "
        "COALESCE(SUM(substr(trim(date), 1, 10) BETWEEN ?2 AND ?1), 0), "
        "COALESCE(SUM(trim(status) = 'قيد الانتظار'), 0), "
        "COALESCE(SUM(trim(status) = 'تم الإصلاح'), 0), "
        "COALESCE(SUM(trim(status) = 'تم الإصلاح' AND CASE WHEN "
        "substr(trim(status_changed_at), 1, 10) <> '' THEN substr(trim(status_changed_at), 1, 10) "
        "ELSE substr(trim(date), 1, 10) END = ?1), 0) "
        "FROM repairs WHERE " +
            std::string(kLive),
        {today_text, week_start}, {}, on);
    const std::vector<double>& n = counters.first_row;
    if (n.size() != 5) die("bare counters without their row");
    StatFigures figures;
    figures.total = static_cast<std::int64_t>(n.at(0));
    figures.week = static_cast<std::int64_t>(n.at(1));
    figures.processing = static_cast<std::int64_t>(n.at(2));
    figures.ready = static_cast<std::int64_t>(n.at(3));
    figures.ready_today = static_cast<std::int64_t>(n.at(4));
    figures.today = bare_day_income(today_text, on);
    figures.yesterday = bare_day_income(yesterday_text, on);
    return figures;
}

// ---------------------------------------------------------------------------
// Our path: the command bodies.

PageIds body_list_page(db::Connection& connection, const std::string& term) {
    RepairListFiltersDto filters;
    filters.search = term;
    auto page = repair_list_page(connection, std::move(filters), 1, kPageSize);
    if (!page) die("repair_list_page: " + page.error().message);
    PageIds ids;
    for (const RepairDto& repair : page->items) ids.ids.push_back(repair.id);
    ids.count = page->total_count;
    return ids;
}

StatFigures body_stats(db::Connection& connection) {
    auto stats = repair_stats(connection, RepairListFiltersDto{});
    if (!stats) die("repair_stats: " + stats.error().message);
    return StatFigures{stats->repair_stat_total,   stats->repair_stat_week,
                       stats->repair_processing,   stats->repair_ready_total,
                       stats->repair_ready_today,  stats->today_income_dzd,
                       stats->yesterday_income_dzd};
}

// ---------------------------------------------------------------------------
// The benchmarks.

// The whole list, a word that many repairs hold (a device), and a phone
// number that one customer's repairs hold.
const char* const kListTerms[] = {"", "iphone", "0510203040"};

void BM_RepairListPage(benchmark::State& state) {
    const std::string term = kListTerms[state.range(0)];
    clock::ScopedClock pinned(kToday);
    db::Connection& connection = shop_data().connection();
    const PageIds ours = body_list_page(connection, term);
    if (!(ours == bare_list_page(term))) {
        die("repair_list_page and its bare statements disagree on \"" + term + "\"");
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_list_page(connection, term).ids.data()); },
        [&] { benchmark::DoNotOptimize(bare_list_page(term).ids.data()); });
    state.counters["rows"] = static_cast<double>(ours.count);
    state.SetLabel(term.empty() ? "(no search)" : term);
}
BENCHMARK(BM_RepairListPage)
    ->Setup(build_shop)
    ->DenseRange(0, 2)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

void BM_RepairStats(benchmark::State& state) {
    clock::ScopedClock pinned(kToday);
    db::Connection& connection = shop_data().connection();
    const StatFigures ours = body_stats(connection);
    if (!(ours == bare_stats())) die("repair_stats and its bare statements disagree");
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_stats(connection).total); },
        [&] { benchmark::DoNotOptimize(bare_stats().total); });
    state.counters["rows"] = static_cast<double>(ours.total);
    state.counters["week"] = static_cast<double>(ours.week);
    state.counters["readyToday"] = static_cast<double>(ours.ready_today);
    state.counters["todayIncome"] = ours.today;
}
BENCHMARK(BM_RepairStats)->Setup(build_shop)->Iterations(kTurns)->Unit(benchmark::kMillisecond);

// The screen opening: list page and statistics with empty filters, each on
// a connection opened for the call, against the bare statements of both,
// each on a bare handle opened for the call (both sides start with a cold
// page cache, as every command does), on shops of 10 000, 100 000 and
// 300 000 repairs (the large shop's other tables alike). Each size is a
// shop of its own, built once and kept with no connection open, so that
// each turn's connection is the only one on its file.
bench::LargeShop& page_view_shop(int repairs) {
    static std::map<int, std::unique_ptr<bench::LargeShop>> shops;
    auto& slot = shops[repairs];
    if (!slot) {
        shop::ShopSize size = shop::kLargeShop;
        size.repairs = repairs;
        slot = std::make_unique<bench::LargeShop>("repairs_bench", size);
        slot->close_connection();
    }
    return *slot;
}

void build_page_view_shop(const benchmark::State& state) {
    page_view_shop(static_cast<int>(state.range(0)));
}

void BM_RepairPageView(benchmark::State& state) {
    clock::ScopedClock pinned(kToday);
    bench::LargeShop& shop = page_view_shop(static_cast<int>(state.range(0)));
    shop.make_current();
    auto open = [] {
        auto connection = db::open_workspace_connection();
        if (!connection) die(connection.error().message);
        return std::move(connection).value();
    };
    {
        db::Connection list = open();
        bench::BareHandle bare = shop.open_bare();
        if (!(body_list_page(list, "") == bare_list_page("", bare.get())) ||
            !(body_stats(list) == bare_stats(bare.get()))) {
            die("the page view and its bare statements disagree");
        }
    }
    std::int64_t rows = 0;
    bench::run_median_ratio(
        state, {"commands", "bare", bench::TimeUnit::Milli},
        [&] {
            {
                db::Connection list = open();
                rows = body_list_page(list, "").count;
            }
            db::Connection stats = open();
            benchmark::DoNotOptimize(body_stats(stats).total);
        },
        [&] {
            {
                bench::BareHandle list = shop.open_bare();
                benchmark::DoNotOptimize(bare_list_page("", list.get()).count);
            }
            bench::BareHandle stats = shop.open_bare();
            benchmark::DoNotOptimize(bare_stats(stats.get()).total);
        });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RepairPageView)
    ->Setup(build_page_view_shop)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Where the time of a list or statistics call goes: bare statements over
// every live repair, each the median of `kTurns` runs, every column read:
//   0  the live ids alone (the partial index, no table row): what the bare
//      count of the empty filters reads;
//   1  the light rows that the filters work on, newest first (the list's
//      read; the floor under a filter applied in memory);
//   2  the same with the status-change day (the statistics' read);
//   3  the light rows on a handle opened for the run, as each command opens
//      its own connection, with the memory map turned off: the difference
//      from 1 is the cold page cache read call by call;
//   4  the same with the workspace settings' memory map (256 MiB of
//      mmap_size): what the map takes off a cold page cache.
constexpr std::string_view kLightColumns =
    "SELECT id, client, phone, device, issue, employee, status, date, price, barcode, "
    "COALESCE(estimated_duration_days, 0)";
constexpr std::string_view kLightFrom =
    " FROM repairs WHERE COALESCE(deleted_at, '') = '' ORDER BY id DESC";

void BM_RepairScanPieces(benchmark::State& state) {
    shop_data();
    const std::int64_t piece = state.range(0);
    std::string sql;
    if (piece == 0) {
        sql = "SELECT id" + std::string(kLightFrom);
    } else if (piece == 2) {
        sql = std::string(kLightColumns) + ", COALESCE(substr(trim(status_changed_at),1,10), '')" +
              std::string(kLightFrom);
    } else {
        sql = std::string(kLightColumns) + std::string(kLightFrom);
    }
    std::vector<bench::RatioClock::duration> samples;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto t0 = bench::RatioClock::now();
        if (piece >= 3) {
            bench::BareHandle fresh = shop_data().open_bare();
            if (piece == 3 && sqlite3_exec(fresh.get(), "PRAGMA mmap_size = 0", nullptr, nullptr,
                                           nullptr) != SQLITE_OK) {
                die(std::string("mmap_size: ") + sqlite3_errmsg(fresh.get()));
            }
            rows = run_bare(sql, {}, {}, fresh.get()).first.size();
        } else {
            rows = run_bare(sql, {}).first.size();
        }
        samples.push_back(bench::RatioClock::now() - t0);
    }
    state.counters["median_ms"] = bench::median_of(std::move(samples), bench::TimeUnit::Milli);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RepairScanPieces)
    ->Setup(build_shop)
    ->DenseRange(0, 4)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
