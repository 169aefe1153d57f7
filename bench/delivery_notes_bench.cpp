// The delivery notes over a generated shop of 20 000 notes (some nine years
// of them, with their lines on the shop's goods and parts), each set against
// bare statements (sqlite3 prepare, bind, step, every column read, on a
// handle with the workspace settings) that must find the same answer. The
// ratio of the two medians is what our path costs over the statements
// themselves.
//
// delivery_notes_list_page: three pages (the first without filters, the
// second of the delivered notes whose number, client or reference holds
// "bl-2020", and the hundredth without filters, a deep offset), each 20
// turns of both paths, the body on a workspace connection as the command
// calls it.
//
// delivery_note_upsert: a new delivered note of ten lines on ten goods, 100
// turns. The body opens its own connection as the command does, so the bare
// path opens a handle with the same settings too, then runs the save's
// statements: BEGIN IMMEDIATE, the read and write of each good, the yearly
// number, the insert, the read-back and COMMIT. After each turn, untimed,
// both notes are deleted through the command's body, which gives their
// units back, so every turn finds the same stock.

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
#include "workspace/delivery_notes/delivery_note_lists.h"
#include "workspace/delivery_notes/delivery_note_records.h"
#include "workspace/delivery_notes/delivery_note_save.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("delivery_notes_bench: " + what); }

constexpr std::int64_t kPageSize = 25;
constexpr int kListTurns = 20;
constexpr int kUpsertTurns = 100;
constexpr int kNotes = 20000;
constexpr int kLines = 10;

// The notes with the stock they deliver; no repairs, accounts or employees.
constexpr shop::ShopSize kDeliveryShop{.goods = 2000, .parts = 2000, .delivery_notes = kNotes};

class DeliveryShop {
  public:
    DeliveryShop() : shop_("delivery_notes_bench", kDeliveryShop), bare_(shop_.open_bare()) {}
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }
    bench::BareHandle open_bare() const { return shop_.open_bare(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

DeliveryShop& shop_data() {
    static DeliveryShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

// ---------------------------------------------------------------------------
// The list.

struct PageCase {
    const char* label;
    std::string_view search;
    std::string_view status;
    std::int64_t page;
};

const PageCase kCases[] = {
    {"first page", "", "all", 1},
    {"delivered bl-2020, page 2", "bl-2020", "livre", 2},
    {"page 100", "", "all", 100},
};

// The ids of one page and the count over all pages.
struct PageIds {
    std::vector<std::int64_t> ids;
    std::int64_t count = 0;
    bool operator==(const PageIds&) const = default;
};

PageIds body_page(db::Connection& connection, const PageCase& c) {
    auto page = delivery_notes_list_page(
        connection, {std::string(c.search), std::string(c.status)}, c.page, kPageSize);
    if (!page) die(page.error().message);
    PageIds out;
    out.count = page->total_count;
    for (const DeliveryNoteRowDto& row : page->items) out.ids.push_back(row.id);
    return out;
}

PageIds bare_page(const PageCase& c) {
    std::string where = "COALESCE(deleted_at, '') = ''";
    std::vector<std::string_view> texts;
    if (!c.search.empty()) {
        where +=
            " AND (instr(lower(numero), ?) > 0 OR instr(lower(client), ?) > 0 OR "
            "instr(lower(ref_document), ?) > 0)";
        texts.insert(texts.end(), 3, c.search);
    }
    if (!c.status.empty() && c.status != "all") {
        where += " AND trim(lower(status)) = trim(lower(?))";
        texts.push_back(c.status);
    }
    const bench::BareRows count = bench::run_bare(
        shop_data().bare(), "SELECT COUNT(*) FROM delivery_notes WHERE " + where, texts);
    const bench::BareRows rows = bench::run_bare(
        shop_data().bare(),
        delivery_note_select() + " WHERE " + where + " ORDER BY id DESC LIMIT ? OFFSET ?", texts,
        {kPageSize, kPageSize * (c.page - 1)});
    PageIds out;
    out.count = static_cast<std::int64_t>(count.first.at(0));
    for (double id : rows.first) out.ids.push_back(static_cast<std::int64_t>(id));
    return out;
}

void BM_DeliveryNotesListPage(benchmark::State& state) {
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
BENCHMARK(BM_DeliveryNotesListPage)
    ->Setup(build_shop)
    ->DenseRange(0, 2)
    ->Iterations(kListTurns)
    ->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The save.

// Ten live goods with at least two units each: one for each path.
std::vector<std::int64_t> stocked_goods() {
    const bench::BareRows rows = bench::run_bare(
        shop_data().bare(),
        "SELECT id FROM goods WHERE COALESCE(deleted_at, '') = '' AND quantity >= 2 ORDER BY id "
        "LIMIT 10");
    std::vector<std::int64_t> ids;
    for (double id : rows.first) ids.push_back(static_cast<std::int64_t>(id));
    if (ids.size() != kLines) die("fewer than ten goods with two units");
    return ids;
}

DeliveryNoteRowDto delivered_note(const std::vector<std::int64_t>& goods) {
    std::string items = "[";
    for (std::int64_t id : goods) {
        if (items.size() > 1) items += ",";
        items += R"({"description":"Écran","quantity":1,"unit":"U","unitPrice":1500.0,)"
                 R"("sourceKind":"good","sourceId":)" +
                 std::to_string(id) + "}";
    }
    items += "]";
    DeliveryNoteRowDto n;
    n.client = "Karim Benali";
    n.client_type = "particulier";
    n.phone = "0550 12 34 56";
    n.date = "2026-01-10";
    n.total = 15000.0;
    n.status = "livre";
    n.items_json = std::move(items);
    n.ref_document = "FAC-2026-001";
    return n;
}

std::int64_t body_upsert(const DeliveryNoteRowDto& n) {
    auto saved = delivery_note_upsert({}, n);
    if (!saved) die(saved.error().message);
    return saved->id;
}

void bare_exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        die(std::string(sql) + ": " + sqlite3_errmsg(db));
    }
}

std::int64_t bare_upsert(const DeliveryNoteRowDto& n, const std::vector<std::int64_t>& goods) {
    const bench::BareHandle handle = shop_data().open_bare();
    sqlite3* db = handle.get();
    bare_exec(db, "BEGIN IMMEDIATE");
    for (std::int64_t id : goods) {
        const bench::BareRows stock = bench::run_bare(
            db, "SELECT quantity FROM goods WHERE id = ?1 AND COALESCE(deleted_at, '') = ''", {},
            {id});
        const auto left = static_cast<std::int64_t>(stock.first.at(0)) - 1;
        if (left < 0) die("bare: stock short");
        bench::run_bare(db, "UPDATE goods SET quantity = ?2, status = ?1 WHERE id = ?3",
                        {good_status_for_quantity(left)}, {left, id});
    }
    const bench::BareRows seq = bench::run_bare(
        db,
        "INSERT INTO document_counters (doc_type, year, last_seq) VALUES ('delivery_note', ?1, 1) "
        "ON CONFLICT(doc_type, year) DO UPDATE SET last_seq = last_seq + 1 RETURNING last_seq",
        {}, {2026});
    const std::string numero =
        "BL-2026-" + std::to_string(static_cast<std::int64_t>(seq.first.at(0)));
    const std::string total = "15000.0";
    bench::run_bare(db,
                    "INSERT INTO delivery_notes (numero, client, client_type, phone, address, nif, "
                    "rc, ai, nis, date, total, status, items_json, notes, ref_document, "
                    "driver_name, vehicle, stock_applied) VALUES (?1, ?2, ?3, ?4, '', '', '', '', "
                    "'', ?5, 15000.0, ?6, ?7, '', ?8, '', '', 1)",
                    {numero, n.client, n.client_type, n.phone, n.date, n.status, n.items_json,
                     n.ref_document});
    const std::int64_t id = sqlite3_last_insert_rowid(db);
    const bench::BareRows back = bench::run_bare(
        db, delivery_note_select() + " WHERE id = ?1 AND COALESCE(deleted_at, '') = ''", {}, {id});
    if (back.first.empty()) die("bare: no read-back");
    bare_exec(db, "COMMIT");
    return id;
}

std::int64_t good_units(const std::vector<std::int64_t>& goods) {
    std::int64_t units = 0;
    for (std::int64_t id : goods) {
        units += static_cast<std::int64_t>(
            bench::run_bare(shop_data().bare(), "SELECT quantity FROM goods WHERE id = ?1", {},
                            {id})
                .first.at(0));
    }
    return units;
}

void BM_DeliveryNoteUpsert(benchmark::State& state) {
    const std::vector<std::int64_t> goods = stocked_goods();
    const DeliveryNoteRowDto n = delivered_note(goods);
    db::Connection& connection = shop_data().connection();
    const std::int64_t units = good_units(goods);
    std::int64_t ours = 0;
    std::int64_t bare = 0;
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Micro}, [&] { ours = body_upsert(n); },
        [&] { bare = bare_upsert(n, goods); },
        [&] {
            if (good_units(goods) != units - 2 * kLines) die("the two saves took other stock");
            for (std::int64_t id : {ours, bare}) {
                if (auto done = delivery_note_delete(connection, id); !done) {
                    die(done.error().message);
                }
            }
            if (good_units(goods) != units) die("the deletions did not give the stock back");
        });
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_DeliveryNoteUpsert)
    ->Setup(build_shop)
    ->Iterations(kUpsertTurns)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
