// The counter's ticket over the generated ledger shop (100 000 repairs,
// 50 000 sales lines, 20 000 goods and 20 000 spare parts): one
// `sale_ticket_commit` of ten lines, five sold from goods and five from
// spare parts, called as the command calls its body (it opens its own
// workspace connection), set against the same statements run bare in one
// BEGIN IMMEDIATE transaction on a handle of its own with the workspace
// settings: per line the live stock read, its write with the goods' status
// word, the live buy price and the row's insert, then the ten rows read
// back. The ratio of the two medians of 200 turns is what our path costs
// over the statements themselves. Ten goods and parts are given a stock
// that 400 tickets do not use up before the turns begin.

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
#include "workspace/sales/sale_ticket.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("sales_bench: " + what); }

constexpr int kTurns = 200;
constexpr int kLinesPerKind = 5;

class LedgerShop {
  public:
    LedgerShop() : shop_("sales_bench", shop::kLedgerShop), bare_(shop_.open_bare()) {
        for (std::string_view table : {"goods", "parts"}) {
            const bench::BareRows ids = bench::run_bare(
                bare_.get(), "SELECT id FROM " + std::string(table) +
                                 " WHERE COALESCE(deleted_at, '') = '' ORDER BY id LIMIT " +
                                 std::to_string(kLinesPerKind));
            if (ids.first.size() != kLinesPerKind) die("too few live " + std::string(table));
            for (double id : ids.first) {
                const auto item = static_cast<std::int64_t>(id);
                bench::run_bare(
                    bare_.get(),
                    "UPDATE " + std::string(table) + " SET quantity = 1000000 WHERE id = ?1", {},
                    {item});
                (table == "goods" ? goods_ : parts_).push_back(item);
            }
        }
    }
    sqlite3* bare() { return bare_.get(); }
    const std::vector<std::int64_t>& goods() const { return goods_; }
    const std::vector<std::int64_t>& parts() const { return parts_; }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
    std::vector<std::int64_t> goods_;
    std::vector<std::int64_t> parts_;
};

LedgerShop& shop_data() {
    static LedgerShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

std::vector<SaleRowDto> ticket() {
    std::vector<SaleRowDto> lines;
    const auto add = [&](std::string_view kind, std::int64_t id) {
        SaleRowDto line;
        line.item = std::string(kind) + " " + std::to_string(id);
        line.quantity = 1;
        line.unit_price = 2500;
        line.total = 2500;
        line.date = "2026-01-10";
        line.source_kind = std::string(kind);
        line.source_id = id;
        lines.push_back(std::move(line));
    };
    for (std::int64_t id : shop_data().goods()) add(kSaleSourceGood, id);
    for (std::int64_t id : shop_data().parts()) add(kSaleSourcePart, id);
    return lines;
}

std::size_t body_ticket(const std::vector<SaleRowDto>& lines) {
    auto stored = sale_ticket_commit({}, lines);
    if (!stored) die("sale_ticket_commit: " + stored.error().message);
    return stored->size();
}

void bare_exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        die(std::string("bare ") + sql + ": " + sqlite3_errmsg(db));
    }
}

std::size_t bare_ticket(const std::vector<SaleRowDto>& lines) {
    sqlite3* db = shop_data().bare();
    bare_exec(db, "BEGIN IMMEDIATE");
    std::vector<std::int64_t> ids;
    for (const SaleRowDto& line : lines) {
        const std::string table = *line.source_kind == kSaleSourceGood ? "goods" : "parts";
        const std::int64_t item = *line.source_id;
        const bench::BareRows stock = bench::run_bare(
            db,
            "SELECT quantity FROM " + table + " WHERE id = ?1 AND COALESCE(deleted_at, '') = ''",
            {}, {item});
        const auto left = static_cast<std::int64_t>(stock.first.at(0)) - line.quantity;
        if (table == "goods") {
            bench::run_bare(db, "UPDATE goods SET quantity = ?2, status = ?1 WHERE id = ?3",
                            {left >= 3 ? "متوفر" : "كمية منخفضة"}, {left, item});
        } else {
            bench::run_bare(db, "UPDATE parts SET quantity = ?1 WHERE id = ?2", {}, {left, item});
        }
        const bench::BareRows price = bench::run_bare(
            db,
            "SELECT buy_price FROM " + table + " WHERE id = ?1 AND COALESCE(deleted_at, '') = ''",
            {}, {item});
        const std::string cogs = std::to_string(price.first.at(0) * line.quantity);
        bench::run_bare(db,
                        "INSERT INTO sales_register (item, quantity, unit_price, total, date, "
                        "source_kind, source_id, customer_name, customer_phone, is_credit, "
                        "recorded_at, cogs_dzd) VALUES (?1, ?4, 2500, 2500, ?2, ?3, ?5, '', '', 0, "
                        "'2026-01-10T12:00:00+01:00', " +
                            cogs + ")",
                        {line.item, line.date, *line.source_kind}, {line.quantity, item});
        ids.push_back(sqlite3_last_insert_rowid(db));
    }
    std::size_t read = 0;
    for (std::int64_t id : ids) {
        read += bench::run_bare(db,
                                "SELECT id, item, quantity, unit_price, total, date, source_kind, "
                                "source_id, customer_name, customer_phone, "
                                "COALESCE(is_credit, 0) AS is_credit FROM sales_register "
                                "WHERE id = ?1 AND COALESCE(deleted_at, '') = ''",
                                {}, {id})
                    .first.size();
    }
    bare_exec(db, "COMMIT");
    return read;
}

void BM_SaleTicketCommit(benchmark::State& state) {
    const std::vector<SaleRowDto> lines = ticket();
    if (body_ticket(lines) != lines.size() || bare_ticket(lines) != lines.size()) {
        die("a ticket of ten lines did not store ten rows");
    }
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body_ticket(lines)); },
        [&] { benchmark::DoNotOptimize(bare_ticket(lines)); });
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_SaleTicketCommit)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
