// What the date indexes of the day figures cost the writes: repair payments
// and debts inserted one transaction each (as a command stores them) into
// the generated cashbook shop (190 000 repair payments, 20 000 debts), on
// the file as the migration leaves it and on a copy without the day
// indexes. The repairs, the sales lines and the manual cash had their date
// indexes before, so their inserts do not change. 2 000 rows of each kind
// per turn, 10 turns; the medians are the cost of the batch. On this
// machine, busy with other builds: a payment some 0.55 ms with the indexes
// (0.23 ms of CPU) against 0.40 ms (0.17 ms) without, a debt 0.40 ms (0.19
// ms) against 0.34 ms (0.14 ms); the commit's write to the disk is most of
// it either way.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_shop.h"
#include "db/schema.h"
#include "support/shop/shop.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("day_indexes_bench: " + what); }

constexpr int kTurns = 10;
constexpr int kRows = 2000;

class IndexShop {
  public:
    explicit IndexShop(bool with_day_indexes) : shop_("day_indexes_bench", shop::kCashbookShop) {
        if (with_day_indexes) return;
        for (const char* index :
             {"idx_rp_alive_date", "idx_rp_alive_paid", "idx_debts_alive_created",
              "idx_factures_alive_date", "idx_proformas_alive_date",
              "idx_delivery_notes_alive_date", "idx_purchase_orders_alive_date",
              "idx_repairs_light_refused"}) {
            if (!shop_.connection().exec(std::string("DROP INDEX ") + index)) die(index);
        }
    }
    db::Connection& connection() { return shop_.connection(); }

  private:
    bench::LargeShop shop_;
};

IndexShop& shop_of(bool with_day_indexes) {
    static IndexShop with(true);
    static IndexShop without(false);
    return with_day_indexes ? with : without;
}

void insert_one_each(db::Connection& connection, const char* sql, int i) {
    auto stmt = connection.prepare_cached(sql);
    if (!stmt) die(stmt.error().message);
    if (!connection.exec("BEGIN IMMEDIATE")) die("begin");
    const std::string day = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
    const db::SqlValue params[] = {std::int64_t{1 + i % 1000}, std::string_view(day)};
    if (auto bound = stmt->bind_all(params); !bound) die(bound.error().message);
    if (auto done = stmt->step(); !done) die(done.error().message);
    stmt->reset();
    if (!connection.exec("COMMIT")) die("commit");
}

void BM_Inserts(benchmark::State& state, bool with_day_indexes, const char* sql) {
    db::Connection& connection = shop_of(with_day_indexes).connection();
    int i = 0;
    for (auto _ : state) {
        for (int n = 0; n < kRows; ++n) insert_one_each(connection, sql, i++);
    }
}

constexpr const char* kPaymentSql =
    "INSERT INTO repair_payments (repair_id, amount, date) VALUES (?1, 500, ?2)";
constexpr const char* kDebtSql =
    "INSERT INTO debts (name, amount, debt_type, status, due_date, created_at) "
    "VALUES ('bench ' || ?1, 1000, 'زبون', 'غير مسدد', ?2, ?2)";

BENCHMARK_CAPTURE(BM_Inserts, payments_with_day_indexes, true, kPaymentSql)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Inserts, payments_without_day_indexes, false, kPaymentSql)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Inserts, debts_with_day_indexes, true, kDebtSql)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Inserts, debts_without_day_indexes, false, kDebtSql)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
