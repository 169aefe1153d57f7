// The stock reads of the goods and spare-parts screens and pickers over a
// generated stock of 20 000 goods (or STOCK_BENCH_GOODS) and 20 000 parts: `goods_list_page`,
// `goods_search` and `parts_search` set against the same statements run bare
// on the same file (sqlite3 prepare, bind, step, every column read, on a
// handle of its own with the same settings and the same `tv_norm` fold).
// The ratio of the two medians is what our path costs over the query
// itself: filter and token building, the database layer, the row readers
// and the records they fill.
//
// Each search term is two words; the pickers' limit of 200 is used, and
// the terms go from many matches (the scan stops at the limit) to none
// (the scan folds every live row, the slowest a search gets). The bodies
// run on one workspace connection (their statement cache warm); the
// *Command benchmarks open one for every call, as the command table does,
// and BM_GoodsSearchPieces takes a search apart to show where its time
// goes. Each benchmark is 50 turns of both paths; `rows` is what was found.
// The pickers' searches also give `prefolded_median_ms`: the same search
// over a copy of each row's search text folded beforehand, what a stored
// folded column would bring (the program stores none).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_ratio.h"
#include "bench_shop.h"
#include "db/connection.h"
#include "db/text_fold.h"
#include "support/shop/shop.h"
#include "workspace/goods/goods_lists.h"
#include "workspace/parts/parts.h"
#include "workspace/parts/parts_lists.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("stock_bench: " + what); }

// The joined select lists of the goods and parts reads, written out as
// the list statements read them (with the live supplier's name).
constexpr std::string_view kGoodsJoined =
    "SELECT g.id, g.product_name, g.brand, g.model, g.category, g.quantity, g.buy_price, "
    "g.sell_price, g.barcode, g.imei, g.status, g.color, g.ram, g.storage, g.cpu, g.gpu, "
    "g.battery_health, g.date, g.supplier_id, COALESCE(s.name, '') AS supplier_name, "
    "COALESCE(g.supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
    "COALESCE(g.row_version, 0) AS row_version FROM goods g LEFT JOIN suppliers s ON s.id = "
    "g.supplier_id AND COALESCE(s.deleted_at, '') = ''";
constexpr std::string_view kPartsJoined =
    "SELECT p.id, p.name, p.compatible_with, p.part_type, p.location, p.quantity, p.buy_price, "
    "p.sell_price, p.barcode, p.supplier_id, COALESCE(s.name, '') AS supplier_name, "
    "COALESCE(p.supplier_receipt_pdf, '') AS supplier_receipt_pdf, "
    "COALESCE(p.row_version, 0) AS row_version FROM parts p LEFT JOIN suppliers s ON s.id = "
    "p.supplier_id AND COALESCE(s.deleted_at, '') = ''";

constexpr std::int64_t kPageSize = 25;      // the stock screens' page
constexpr std::int64_t kSearchLimit = 200;  // the larger of the pickers' limits
constexpr int kTurns = 50;

// The fold on the bare handle: the same `tv_norm_text`, the text handed to
// SQLite as the program's function hands it (copied by SQLite).
void bare_tv_norm(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto bytes = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    thread_local std::string folded;
    folded = db::tv_norm_text(text == nullptr ? std::string_view() : std::string_view(text, bytes));
    sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// tv_match_keyed on the bare handle: the key, each further argument's
// text (as SQLite gives it) folded and joined by blanks, then the same
// token test.
void bare_tv_match_keyed(sqlite3_context* context, int argc, sqlite3_value** argv) {
    thread_local std::string folded;
    folded.clear();
    const auto text_of = [&](int k) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[k]));
        const int bytes = sqlite3_value_bytes(argv[k]);
        return text == nullptr ? std::string_view() : std::string_view(text, bytes);
    };
    for (int k = 2; k < argc; ++k) {
        if (k > 2) folded.push_back(' ');
        db::tv_norm_append(text_of(k), folded);
    }
    std::optional<std::int64_t> key;
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        key = sqlite3_value_int64(argv[1]);
    }
    sqlite3_result_int(context, argc > 1 && db::tv_match_folded(folded, text_of(0), key) ? 1 : 0);
}

// bare_match_prefolded(tokens, folded): the token test alone over a text
// folded beforehand.
void bare_match_prefolded(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto text_of = [&](int k) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[k]));
        const int bytes = sqlite3_value_bytes(argv[k]);
        return text == nullptr ? std::string_view() : std::string_view(text, bytes);
    };
    sqlite3_result_int(context, db::tv_match_folded(text_of(1), text_of(0)) ? 1 : 0);
}

// The large shop, with a bare handle to the same file that has the
// program's folding functions.
// The large shop, or with STOCK_BENCH_GOODS goods instead of its 20 000 (a
// shop of ten years' stock: STOCK_BENCH_GOODS=100000).
shop::ShopSize stock_size() {
    shop::ShopSize size = shop::kLargeShop;
    if (size.goods != 20000 || size.parts != 20000) die("the large shop changed its stock");
    if (const char* goods = std::getenv("STOCK_BENCH_GOODS")) {
        const int count = std::atoi(goods);
        if (count <= 0) die("STOCK_BENCH_GOODS is not a count of goods");
        size.goods = count;
    }
    return size;
}

class StockShop {
  public:
    StockShop() : shop_("stock_bench", stock_size()), bare_(shop_.open_bare()) {
        if (sqlite3_create_function_v2(bare_.get(), "tv_norm", 1,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &bare_tv_norm,
                                       nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_create_function_v2(
                bare_.get(), "tv_match_keyed", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                &bare_tv_match_keyed, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_create_function_v2(
                bare_.get(), "bare_match_prefolded", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                &bare_match_prefolded, nullptr, nullptr, nullptr) != SQLITE_OK) {
            die(std::string("bare settings: ") + sqlite3_errmsg(bare_.get()));
        }
    }
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

StockShop& stock() {
    static StockShop instance;
    return instance;
}

void build_stock(const benchmark::State&) { stock(); }

// ---------------------------------------------------------------------------
// The bare statements.

// What a run found: the ids of its rows in order, and their count (for a
// list page, the count over all pages).
struct BareRows {
    std::vector<std::int64_t> ids;
    std::int64_t count = 0;
};

// Runs `sql` with the token texts then the integers bound in order; reads
// every column of every row by its stored type, as a reader must.
BareRows run_bare(const std::string& sql, const std::vector<std::string>& tokens,
                  std::initializer_list<std::int64_t> numbers) {
    sqlite3* db = stock().bare();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        die(std::string("bare prepare: ") + sqlite3_errmsg(db));
    }
    int index = 1;
    for (const std::string& token : tokens) {
        sqlite3_bind_text(stmt, index++, token.data(), static_cast<int>(token.size()),
                          SQLITE_STATIC);
    }
    for (std::int64_t number : numbers) sqlite3_bind_int64(stmt, index++, number);
    BareRows rows;
    std::size_t bytes = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                    break;
                default:
                    break;
            }
        }
        rows.ids.push_back(sqlite3_column_int64(stmt, 0));
    }
    if (rc != SQLITE_DONE) die(std::string("bare step: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
    rows.count = static_cast<std::int64_t>(rows.ids.size());
    return rows;
}

// The live-row test, and the token conditions over `search_text` when the
// term has tokens.
struct BareCondition {
    std::string sql;
    std::vector<std::string> tokens;
};

// The suppliers' side of a search, read on the bare handle as the bodies
// read it: each name folded, and the ids whose name holds each token.
db::KeyedSide bare_supplier_side(std::string_view key_expr,
                                 const std::vector<std::string>& tokens) {
    db::KeyedSide side{key_expr, std::vector<std::vector<std::int64_t>>(tokens.size())};
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(stock().bare(), "SELECT id, name FROM suppliers", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        die(std::string("bare suppliers: ") + sqlite3_errmsg(stock().bare()));
    }
    std::string folded;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        folded.clear();
        db::tv_norm_append(name == nullptr ? std::string_view()
                                           : std::string_view(name, sqlite3_column_bytes(stmt, 1)),
                           folded);
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (db::tv_match_folded(folded, tokens[t])) {
                side.keys[t].push_back(sqlite3_column_int64(stmt, 0));
            }
        }
    }
    sqlite3_finalize(stmt);
    return side;
}

BareCondition bare_condition(std::string_view alias_live, std::string_view search_columns,
                             std::string_view key_expr, const std::string& term) {
    BareCondition where{std::string(alias_live), {}};
    const std::vector<std::string> tokens = db::search_tokens(db::tv_norm_text(term));
    if (tokens.empty()) return where;
    const db::KeyedSide side = bare_supplier_side(key_expr, tokens);
    if (auto clause = db::build_match_clause(search_columns, tokens, &side)) {
        where.sql += " AND " + clause->sql;
        where.tokens = std::move(clause->params);
    }
    return where;
}

// The goods list page bare: the count, then page 1; the count statement's
// one column is the total.
BareRows bare_goods_list_page(const std::string& term) {
    const BareCondition where = bare_condition("COALESCE(g.deleted_at, '') = ''",
                                               kGoodsSearchColumns, "g.supplier_id", term);
    const BareRows count =
        run_bare("SELECT COUNT(*) FROM goods g WHERE " + where.sql, where.tokens, {});
    if (count.ids.size() != 1) die("bare count without its row");
    // As the body does: no page query when nothing matched.
    if (count.ids[0] == 0) return BareRows{.ids = {}, .count = 0};
    BareRows page = run_bare(
        std::string(kGoodsJoined) + " WHERE " + where.sql + " ORDER BY g.id DESC LIMIT ? OFFSET ?",
        where.tokens, {kPageSize, 0});
    page.count = count.ids[0];
    return page;
}

BareRows bare_search(std::string_view joined, std::string_view live, std::string_view order,
                     std::string_view search_columns, std::string_view key_expr,
                     const std::string& term) {
    const BareCondition where = bare_condition(live, search_columns, key_expr, term);
    if (where.tokens.empty()) return {};
    return run_bare(
        std::string(joined) + " WHERE " + where.sql + " " + std::string(order) + " LIMIT ?",
        where.tokens, {kSearchLimit});
}

BareRows bare_goods_search(const std::string& term) {
    return bare_search(kGoodsJoined, "COALESCE(g.deleted_at, '') = ''", "ORDER BY g.id DESC",
                       kGoodsSearchColumns, "g.supplier_id", term);
}

BareRows bare_parts_search(const std::string& term) {
    return bare_search(kPartsJoined, "COALESCE(p.deleted_at, '') = ''", "ORDER BY p.id DESC",
                       kPartSearchColumns, "p.supplier_id", term);
}

// The limit of a search column stored folded: a temporary table on the
// bare handle holding, for each live row, the fold of its search columns
// joined by blanks (as tv_match folds them) and of its supplier's name (as
// the suppliers' side reads it), built once and untimed; the search then
// runs the token test alone over it, with the same order and limit.
void make_prefolded(const std::string& table, std::string_view alias, std::string_view from,
                    std::string_view columns) {
    sqlite3* db = stock().bare();
    const std::string create =
        "CREATE TEMP TABLE " + table + " (id INTEGER PRIMARY KEY, folded TEXT NOT NULL)";
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        die(std::string("prefolded table: ") + sqlite3_errmsg(db));
    }
    const std::string read = "SELECT " + std::string(columns) + ", s2.name, " + std::string(alias) +
                             ".id " + std::string(from);
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* insert = nullptr;
    const std::string write = "INSERT INTO " + table + " (id, folded) VALUES (?, ?)";
    if (sqlite3_prepare_v2(db, read.c_str(), -1, &rows, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, write.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
        die(std::string("prefolded rows: ") + sqlite3_errmsg(db));
    }
    std::string folded;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int count = sqlite3_column_count(rows);
        folded.clear();
        for (int k = 0; k + 1 < count; ++k) {
            if (k > 0) folded.push_back(' ');
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, k));
            const int bytes = sqlite3_column_bytes(rows, k);
            db::tv_norm_append(text == nullptr ? std::string_view() : std::string_view(text, bytes),
                               folded);
        }
        sqlite3_bind_int64(insert, 1, sqlite3_column_int64(rows, count - 1));
        sqlite3_bind_text(insert, 2, folded.data(), static_cast<int>(folded.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            die(std::string("prefolded insert: ") + sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(insert);
}

BareRows prefolded_search(std::string_view joined, std::string_view alias, const std::string& table,
                          std::string_view order, const std::string& term) {
    const std::vector<std::string> tokens = db::search_tokens(db::tv_norm_text(term));
    if (tokens.empty()) return {};
    std::string lines;
    for (const std::string& token : tokens) lines += token + "\n";
    const std::string a(alias);
    return run_bare(std::string(joined) + " JOIN temp." + table + " f ON f.id = " + a +
                        ".id WHERE COALESCE(" + a +
                        ".deleted_at, '') = '' AND bare_match_prefolded(?, f.folded) = 1 " +
                        std::string(order) + " LIMIT ?",
                    {lines}, {kSearchLimit});
}

BareRows prefolded_goods_search(const std::string& term) {
    static const bool made = [] {
        make_prefolded("goods_prefolded", "g",
                       "FROM goods g LEFT JOIN suppliers s2 ON s2.id = g.supplier_id WHERE "
                       "COALESCE(g.deleted_at, '') = ''",
                       kGoodsSearchColumns);
        return true;
    }();
    benchmark::DoNotOptimize(made);
    return prefolded_search(kGoodsJoined, "g", "goods_prefolded", "ORDER BY g.id DESC", term);
}

BareRows prefolded_parts_search(const std::string& term) {
    static const bool made = [] {
        make_prefolded("parts_prefolded", "p",
                       "FROM parts p LEFT JOIN suppliers s2 ON s2.id = p.supplier_id WHERE "
                       "COALESCE(p.deleted_at, '') = ''",
                       kPartSearchColumns);
        return true;
    }();
    benchmark::DoNotOptimize(made);
    return prefolded_search(kPartsJoined, "p", "parts_prefolded", "ORDER BY p.id DESC", term);
}

// ---------------------------------------------------------------------------
// Our path: the command bodies, on the workspace connection.

template <class T>
BareRows ids_of(const std::vector<T>& items, std::int64_t count) {
    BareRows rows;
    rows.ids.reserve(items.size());
    for (const T& item : items) rows.ids.push_back(item.id);
    rows.count = count;
    return rows;
}

BareRows body_goods_list_page(db::Connection& connection, const std::string& term) {
    GoodsListFiltersDto filters;
    filters.search = term;
    auto page = goods_list_page(connection, std::move(filters), 1, kPageSize);
    if (!page) die("goods_list_page: " + page.error().message);
    return ids_of(page->items, page->total_count);
}

BareRows body_goods_search(db::Connection& connection, const std::string& term) {
    auto found = goods_search(connection, term, kSearchLimit);
    if (!found) die("goods_search: " + found.error().message);
    return ids_of(*found, static_cast<std::int64_t>(found->size()));
}

BareRows body_parts_search(db::Connection& connection, const std::string& term) {
    auto found = parts_search(connection, term, kSearchLimit);
    if (!found) die("parts_search: " + found.error().message);
    return ids_of(*found, static_cast<std::int64_t>(found->size()));
}

// ---------------------------------------------------------------------------
// The benchmarks.

using Body = BareRows (*)(db::Connection&, const std::string&);
using Bare = BareRows (*)(const std::string&);

// The goods screen: the whole stock, and two-word searches typed into it.
const char* const kGoodsListTerms[] = {"", "ecran iphone", "vitre p40"};
// Two-word searches of the pickers: many matches, a few, none.
const char* const kGoodsSearchTerms[] = {"ecran iphone", "galaxy 128", "vitre p40"};
const char* const kPartsSearchTerms[] = {"batterie iphone", "شاشة a12", "nappe p40"};

// Both paths must find the same rows before either is timed.
void check_agreement(const char* what, const std::string& term, const BareRows& ours,
                     const BareRows& bare) {
    if (ours.ids != bare.ids || ours.count != bare.count) {
        die(std::string(what) + " and its bare statement disagree on \"" + term + "\" (" +
            std::to_string(ours.count) + " against " + std::to_string(bare.count) + ")");
    }
}

// Our path and the bare statement in turn, `kTurns` times; the medians and
// their ratio as counters, the rows found as `rows` (for a list page, the
// count over all pages).
// With `prefolded`, the same search over a text folded beforehand is timed
// too, after both (`prefolded_median_ms`): the limit that a stored folded
// column would bring.
void body_over_bare(benchmark::State& state, const char* what, const char* const* terms, Body body,
                    Bare bare, Bare prefolded = nullptr) {
    const std::string term = terms[state.range(0)];
    db::Connection& connection = stock().connection();
    const BareRows ours = body(connection, term);
    const BareRows theirs = bare(term);
    check_agreement(what, term, ours, theirs);
    if (prefolded != nullptr) check_agreement(what, term, ours, prefolded(term));
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(body(connection, term).ids.data()); },
        [&] { benchmark::DoNotOptimize(bare(term).ids.data()); });
    if (prefolded != nullptr) {
        std::vector<bench::RatioClock::duration> samples;
        for (int turn = 0; turn < kTurns; ++turn) {
            const auto t0 = bench::RatioClock::now();
            benchmark::DoNotOptimize(prefolded(term).ids.data());
            samples.push_back(bench::RatioClock::now() - t0);
        }
        state.counters["prefolded_median_ms"] =
            bench::median_of(std::move(samples), bench::TimeUnit::Milli);
    }
    state.counters["rows"] = static_cast<double>(ours.count);
    state.SetLabel(term.empty() ? "(no search)" : term);
}

void BM_GoodsListPage(benchmark::State& state) {
    body_over_bare(state, "goods_list_page", kGoodsListTerms, &body_goods_list_page,
                   &bare_goods_list_page);
}
void BM_GoodsSearch(benchmark::State& state) {
    body_over_bare(state, "goods_search", kGoodsSearchTerms, &body_goods_search, &bare_goods_search,
                   &prefolded_goods_search);
}
void BM_PartsSearch(benchmark::State& state) {
    body_over_bare(state, "parts_search", kPartsSearchTerms, &body_parts_search, &bare_parts_search,
                   &prefolded_parts_search);
}
BENCHMARK(BM_GoodsListPage)
    ->Setup(build_stock)
    ->DenseRange(0, 2)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsSearch)
    ->Setup(build_stock)
    ->DenseRange(0, 2)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartsSearch)
    ->Setup(build_stock)
    ->DenseRange(0, 2)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

// A search as the command table runs it: a workspace connection opened for
// the call (as the glue opens one for every command), then the body; set
// against the same bare statement. The difference from the body alone is
// the opening of the connection and its cold statement cache.
void command_over_bare(benchmark::State& state, const char* what, const char* const* terms,
                       Body body, Bare bare) {
    const std::string term = terms[state.range(0)];
    stock();
    auto run_command = [&] {
        auto connection = db::open_workspace_connection();
        if (!connection) die(std::string(what) + ": " + connection.error().message);
        return body(*connection, term);
    };
    check_agreement(what, term, run_command(), bare(term));
    bench::run_median_ratio(
        state, {"command", "bare", bench::TimeUnit::Milli},
        [&] { benchmark::DoNotOptimize(run_command().ids.data()); },
        [&] { benchmark::DoNotOptimize(bare(term).ids.data()); });
    state.SetLabel(term);
}

void BM_GoodsSearchCommand(benchmark::State& state) {
    command_over_bare(state, "goods_search", kGoodsSearchTerms, &body_goods_search,
                      &bare_goods_search);
}
void BM_PartsSearchCommand(benchmark::State& state) {
    command_over_bare(state, "parts_search", kPartsSearchTerms, &body_parts_search,
                      &bare_parts_search);
}
BENCHMARK(BM_GoodsSearchCommand)
    ->Setup(build_stock)
    ->DenseRange(0, 2)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartsSearchCommand)
    ->Setup(build_stock)
    ->DenseRange(0, 2)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Where a search's time goes: the bare statements' pieces over every live
// good (a search that matches nothing reads them all), each the median of
// `kTurns` runs of one COUNT over the rows:
//   0  the live rows alone (the partial index scan and the row lookups);
//   1  the search text built for each row (the concatenation of its
//      columns, the code and the supplier subquery);
//   2  that text folded by `tv_norm` once a row;
//   3  the two-word search that finds nothing, as the search runs it (each
//      word's condition builds and folds the text again);
//   4  the same two words in a text folded beforehand and stored beside the
//      row (a temporary table here): what a stored search column would cost;
//   5  the two words as the search runs them now: one tv_match_keyed a row
//      over the columns, which folds them once and builds no joined text in
//      SQL, the suppliers' names tested beforehand (none holds them here).
//
// @text is the search text joined by SQL, as the searches once built it.
constexpr std::string_view kJoinedGoodsText =
    "COALESCE(g.product_name,'')||' '||COALESCE(g.brand,'')||' '||COALESCE(g.model,'')||' '||"
    "COALESCE(g.category,'')||' '||COALESCE(g.imei,'')||' '||COALESCE(g.color,'')||' '||"
    "COALESCE(g.ram,'')||' '||COALESCE(g.storage,'')||' '||COALESCE(g.cpu,'')||' '||"
    "COALESCE(g.gpu,'')||' '||COALESCE(NULLIF(trim(g.barcode), ''), 'gd-' || CAST(g.id AS "
    "TEXT))||' '||COALESCE((SELECT s2.name FROM suppliers s2 WHERE s2.id = g.supplier_id),'')";

const char* const kGoodsPieces[] = {
    "SELECT COUNT(*) FROM goods g WHERE COALESCE(g.deleted_at, '') = ''",
    "SELECT COUNT(*) FROM goods g WHERE COALESCE(g.deleted_at, '') = '' AND length(@text) > 0",
    "SELECT COUNT(*) FROM goods g WHERE COALESCE(g.deleted_at, '') = '' AND "
    "length(tv_norm(@text)) > 0",
    "SELECT COUNT(*) FROM goods g WHERE COALESCE(g.deleted_at, '') = '' AND "
    "instr(tv_norm(@text), 'vitre') > 0 AND instr(tv_norm(@text), 'p40') > 0",
    "SELECT COUNT(*) FROM temp.goods_folded WHERE instr(folded, 'vitre') > 0 AND "
    "instr(folded, 'p40') > 0",
    "SELECT COUNT(*) FROM goods g WHERE COALESCE(g.deleted_at, '') = '' AND "
    "tv_match_keyed('vitre' || char(10) || 'p40', g.supplier_id, @columns) = 1",
};

std::string with_search_text(std::string_view sql) {
    std::string out(sql);
    for (std::size_t at; (at = out.find("@text")) != std::string::npos;) {
        out.replace(at, 5, kJoinedGoodsText);
    }
    for (std::size_t at; (at = out.find("@columns")) != std::string::npos;) {
        out.replace(at, 8, kGoodsSearchColumns);
    }
    return out;
}

void BM_GoodsSearchPieces(benchmark::State& state) {
    sqlite3* db = stock().bare();
    static const bool folded = [db] {
        const std::string make = with_search_text(
            "CREATE TEMP TABLE goods_folded AS SELECT g.id AS id, tv_norm(@text) AS folded FROM "
            "goods g WHERE COALESCE(g.deleted_at, '') = ''");
        return sqlite3_exec(db, make.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }();
    if (!folded) die(std::string("folded copy: ") + sqlite3_errmsg(db));
    const std::string sql = with_search_text(kGoodsPieces[state.range(0)]);
    std::vector<bench::RatioClock::duration> samples;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto t0 = bench::RatioClock::now();
        rows = run_bare(sql, {}, {}).ids.at(0);
        samples.push_back(bench::RatioClock::now() - t0);
    }
    state.counters["median_ms"] = bench::median_of(std::move(samples), bench::TimeUnit::Milli);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_GoodsSearchPieces)
    ->Setup(build_stock)
    ->DenseRange(0, 5)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
