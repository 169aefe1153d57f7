// The dashboard's first load, `db_workspace_load`, over the generated
// ledger shop (100 000 repairs and their payments, 50 000 sales lines,
// 20 000 goods, 20 000 parts, 20 000 debts, 5000 invoices, 40 employees),
// called as the command calls its body, on a workspace connection, and set
// against bare statements (sqlite3 prepare, step, every column read, on a
// handle of its own with the workspace settings) that make the same reads:
// the resync's two reads, the supplier links' one, then the count and the
// rows (all, or the 600 newest above 4000) of the nine lists.
//
// Beside the medians of the load and of its bare reads, the medians of the
// resync, the supplier links and the roll-ups run on their own.
//
// The generated shop has no repair debts yet: the set-up runs one load in a
// transaction of its own, so that the debts of the unpaid repairs are
// written once, as a shop that has loaded its snapshot before has them.
// The timed loads then find every debt in line and write nothing, which
// the benchmark checks. Each benchmark is 20 turns of both paths.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "common/try.h"
#include "db/sqlite.h"
#include "support/shop/shop.h"
#include "workspace/dashboard/rollups.h"
#include "workspace/debts/supplier_payables.h"
#include "workspace/repairs/repair_debt.h"
#include "workspace/snapshot/workspace_snapshot.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("snapshot_bench: " + what); }

constexpr int kTurns = 20;

#define LIVE "COALESCE(deleted_at, '') = ''"

WorkspaceSnapshot load(db::Connection& connection) {
    auto loaded = db_workspace_load(connection);
    if (!loaded) die(loaded.error().message);
    return std::move(loaded).value();
}

std::int64_t total_changes(db::Connection& connection) {
    auto stmt = connection.prepare("SELECT total_changes()");
    if (!stmt) die(db::sql_error_text(std::move(stmt).error()));
    auto changes = db::query_int64(*stmt, {});
    if (!changes) die(db::sql_error_text(std::move(changes).error()));
    return *changes;
}

class SnapshotShop {
  public:
    SnapshotShop() : shop_("snapshot_bench", shop::kLedgerShop), bare_(shop_.open_bare()) {
        if (shop::kLedgerShop.repairs != 100000 || shop::kLedgerShop.sales != 50000 ||
            shop::kLedgerShop.goods != 20000 || shop::kLedgerShop.debts != 20000) {
            die("the ledger shop changed its size");
        }
        db::Connection& connection = shop_.connection();
        if (auto begun = connection.exec("BEGIN IMMEDIATE"); !begun) {
            die(db::sql_error_text(std::move(begun).error()));
        }
        load(connection);
        if (auto done = connection.exec("COMMIT; PRAGMA wal_checkpoint(TRUNCATE)"); !done) {
            die(db::sql_error_text(std::move(done).error()));
        }
    }
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

SnapshotShop& shop_data() {
    static SnapshotShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

// The bare reads, and how many rows the nine lists hold together.
std::int64_t bare_snapshot(sqlite3* db) {
    bench::run_bare(db,
                    "SELECT r.client, r.phone, r.device, r.issue, r.price, r.date, "
                    "COALESCE(r.estimated_duration_days, 0), r.status, r.id, COALESCE(p.paid, 0) "
                    "FROM repairs r LEFT JOIN (SELECT repair_id, SUM(amount) AS paid FROM "
                    "repair_payments WHERE " LIVE
                    " GROUP BY repair_id) p ON p.repair_id = r.id "
                    "WHERE COALESCE(r.deleted_at, '') = '' ORDER BY r.id ASC");
    bench::run_bare(db,
                    "SELECT id, COALESCE(source_repair_id, 0), debt_type, name, phone, amount, "
                    "due_date, status, description FROM debts WHERE " LIVE
                    " AND COALESCE(source_repair_id, 0) > 0 ORDER BY id ASC");
    bench::run_bare(db, "SELECT id, name, phone FROM debts WHERE " LIVE
                        " AND COALESCE(supplier_id, 0) = 0 AND (trim(debt_type) = 'مورد' OR "
                        "lower(trim(debt_type)) IN ('supplier', 'fournisseur'))");
    struct List {
        const char* count;
        std::string rows;
    };
    const List lists[] = {
        {"SELECT COUNT(*) FROM customers", "SELECT * FROM customers ORDER BY id DESC"},
        {"SELECT COUNT(*) FROM goods WHERE " LIVE,
         "SELECT g.*, s.name FROM goods g LEFT JOIN suppliers s ON s.id = g.supplier_id AND "
         "COALESCE(s.deleted_at, '') = '' WHERE COALESCE(g.deleted_at, '') = '' ORDER BY g.id "
         "DESC"},
        {"SELECT COUNT(*) FROM parts WHERE " LIVE,
         "SELECT p.*, s.name FROM parts p LEFT JOIN suppliers s ON s.id = p.supplier_id AND "
         "COALESCE(s.deleted_at, '') = '' WHERE COALESCE(p.deleted_at, '') = '' ORDER BY p.id "
         "DESC"},
        {"SELECT COUNT(*) FROM sales_register WHERE " LIVE,
         "SELECT * FROM sales_register WHERE " LIVE " ORDER BY id DESC"},
        {"SELECT COUNT(*) FROM manual_cash WHERE " LIVE,
         "SELECT * FROM manual_cash WHERE " LIVE " ORDER BY id DESC"},
        {"SELECT COUNT(*) FROM debts WHERE " LIVE,
         "SELECT * FROM debts WHERE " LIVE " ORDER BY id DESC"},
        {"SELECT COUNT(*) FROM factures WHERE " LIVE,
         "SELECT * FROM factures WHERE " LIVE " ORDER BY id DESC"},
        {"SELECT COUNT(*) FROM employees WHERE " LIVE,
         "SELECT * FROM employees WHERE " LIVE " ORDER BY id DESC"},
        {"SELECT COUNT(*) FROM repair_payments WHERE " LIVE,
         "SELECT p.*, r.client FROM repair_payments p LEFT JOIN repairs r ON r.id = p.repair_id "
         "WHERE COALESCE(p.deleted_at, '') = '' ORDER BY p.id DESC"},
    };
    std::int64_t rows = 0;
    for (const List& list : lists) {
        const auto count = static_cast<std::int64_t>(bench::run_bare(db, list.count).first.at(0));
        const bool cut = count > 4000;
        rows += static_cast<std::int64_t>(
            bench::run_bare(db, cut ? list.rows + " LIMIT 600" : list.rows).first.size());
    }
    return rows;
}

std::int64_t listed(const WorkspaceSnapshot& s) {
    return static_cast<std::int64_t>(s.customers.size() + s.goods.size() + s.parts.size() +
                                     s.sales.size() + s.manual_cash.size() + s.debts.size() +
                                     s.factures.size() + s.employees.size() +
                                     s.payment_records.size());
}

void BM_WorkspaceLoad(benchmark::State& state) {
    db::Connection& connection = shop_data().connection();
    const std::int64_t changes = total_changes(connection);
    const WorkspaceSnapshot ours = load(connection);
    const std::int64_t bare_rows = bare_snapshot(shop_data().bare());
    if (listed(ours) != bare_rows) {
        die("db_workspace_load and its bare statements disagree on the rows: " +
            std::to_string(listed(ours)) + " against " + std::to_string(bare_rows));
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(load(connection).debts.data()); },
        [&] { benchmark::DoNotOptimize(bare_snapshot(shop_data().bare())); });
    if (total_changes(connection) != changes) die("a load over debts in line wrote rows");
    // Where the time goes: the synchronisation steps and the roll-ups on
    // their own, the lists being the rest of a load.
    const auto step_median = [&](auto&& step) {
        std::vector<bench::RatioClock::duration> samples;
        for (int turn = 0; turn < 5; ++turn) {
            const auto t0 = bench::RatioClock::now();
            if (auto done = step(); !done) die(done.error().message);
            samples.push_back(bench::RatioClock::now() - t0);
        }
        return bench::median_of(std::move(samples), bench::TimeUnit::Milli);
    };
    state.counters["resync_ms"] = step_median([&] { return repair_debts_resync_all(connection); });
    state.counters["link_ms"] = step_median([&] { return supplier_debts_link(connection); });
    state.counters["rollups_ms"] = step_median([&]() -> Status<CommandError> {
        TV_TRY(rollups, compute_dashboard_rollups(connection));
        benchmark::DoNotOptimize(rollups.repair_stat_total);
        return Unit{};
    });
    state.counters["rows"] = static_cast<double>(listed(ours));
    state.counters["debts"] = static_cast<double>(ours.debts_total_count);
    state.counters["payments"] = static_cast<double>(ours.payment_records_total_count);
}
BENCHMARK(BM_WorkspaceLoad)->Setup(build_shop)->Iterations(kTurns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
