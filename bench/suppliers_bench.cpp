// The suppliers screen over a generated shop of 2 000 suppliers, 10 000
// purchase orders, 10 000 goods receipts and 20 000 debts, with goods and
// parts: `suppliers_list_page` and
// `supplier_detail` called as the commands call their bodies, on a
// workspace connection, set against bare statements (sqlite3 prepare, bind,
// step, every column read, on a handle of its own with the workspace
// settings) that read the same rows and must find the same answer. The
// ratio of the two medians is what our path costs over the queries
// themselves.
//
// The list: its first page without a search and the first page of a
// search ("mobitech", which the phones are searched with as well); the
// bare side runs the same link probe, payable sum, count and page. The
// month view: supplier 1 for March 2019, its six lists read whole. Each
// benchmark is 20 turns of both paths.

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
#include "workspace/supplier_detail/supplier_detail.h"
#include "workspace/suppliers/lists/supplier_lists.h"

namespace tolvane::workspace {
namespace {

// Does not return, so callers can read a result or index a row right after their check without
// another branch.
[[noreturn]] void die(const std::string& what) { bench::fail("suppliers_bench: " + what); }

// Both paths take this page size. The ids are compared one for one, so a different size on either
// side would fail the check.
constexpr std::int64_t kPageSize = 25;
constexpr int kTurns = 20;

// The bare handle is opened from the shop, so shop_ must stay declared first: members are built in
// that order and destroyed in reverse, which releases the handle before the shop.
class SupplierShop {
  public:
    SupplierShop() : shop_("suppliers_bench", shop::kSupplierShop), bare_(shop_.open_bare()) {}
    db::Connection& connection() { return shop_.connection(); }
    sqlite3* bare() { return bare_.get(); }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
};

// The shop is built on the first call and kept until the process ends, so both benchmarks and both
// list cases share the same data.
SupplierShop& shop_data() {
    static SupplierShop instance;
    return instance;
}

// Run by the library before the benchmark function, which keeps generating the shop out of the
// timed turns.
void build_shop(const benchmark::State&) { shop_data(); }

// ---------------------------------------------------------------------------
// The list page.

struct ListCase {
    const char* label;
    std::string_view search;
};

// The benchmark's argument is an index into this array, so the DenseRange(0, 1) below must change
// along with it.
const ListCase kListCases[] = {
    {"first page", ""},
    {"search mobitech", "mobitech"},
};

// Equality is exact, doubles included and ids in order. The ids and outstanding come from the rows
// of the page alone, while count and payable reach beyond it.
struct ListAnswer {
    std::vector<std::int64_t> ids;
    double outstanding = 0;
    std::int64_t count = 0;
    double payable = 0;
    bool operator==(const ListAnswer&) const = default;
};

ListAnswer body_list(db::Connection& connection, const ListCase& c) {
    auto page = suppliers_list_page(connection, {std::string(c.search)}, 1, kPageSize);
    if (!page) die(page.error().message);
    ListAnswer out;
    out.count = page->total_count;
    out.payable = page->payable_total;
    for (const SupplierDto& row : page->items) {
        out.ids.push_back(row.id);
        out.outstanding += row.outstanding;
    }
    return out;
}

// Expects the debts table under the alias d. The outer parentheses hold the OR together when this
// text is joined with AND; without them a deleted debt of type "supplier" would match. The Latin
// spellings match in any case, so "Fournisseur" counts.
constexpr std::string_view kSupplierDebtType =
    "(trim(d.debt_type) = 'مورد' OR lower(trim(d.debt_type)) IN ('supplier', 'fournisseur'))";

// Runs the probe, the payable sum, the count and the page in turn. The last two share one
// condition and one list of bound texts, so they select from the same suppliers.
ListAnswer bare_list(const ListCase& c) {
    sqlite3* db = shop_data().bare();
    // The link pass finds nothing to link in this shop: its probe only.
    const std::string unlinked = "SELECT d.id, d.name, d.phone FROM debts d WHERE "
                                 "COALESCE(d.deleted_at, '') = '' AND " +
                                 std::string(kSupplierDebtType) +
                                 " AND COALESCE(d.supplier_id, 0) = 0";
    // A row here would call for link work that this side does not do, and the two paths would no
    // longer be comparable.
    if (!bench::run_bare(db, unlinked).first.empty()) die("the shop has unlinked debts");
    // The search does not narrow this sum. A debt with a NULL status is left out as well, because
    // the != then yields NULL.
    const bench::BareRows payable = bench::run_bare(
        db, "SELECT COALESCE(SUM(d.amount), 0.0) FROM debts d WHERE COALESCE(d.deleted_at, '') "
            "= '' AND " + std::string(kSupplierDebtType) + " AND trim(d.status) != 'مسدد'");
    // A NULL and an empty deleted_at both mean a live row.
    std::string where = "COALESCE(deleted_at, '') = ''";
    std::vector<std::string_view> texts;
    if (!c.search.empty()) {
        const char* const columns[] = {"name",
                                       "COALESCE(email,'')",
                                       "COALESCE(address,'')",
                                       "COALESCE(notes,'')",
                                       "COALESCE(rc,'')",
                                       "COALESCE(nif,'')",
                                       "COALESCE(ai,'')",
                                       "COALESCE(nis,'')",
                                       "COALESCE(bank,'')",
                                       "COALESCE(rib,'')"};
        where += " AND (";
        // Each column adds one placeholder and one text, in step, and the trailing OR is completed
        // by the phone terms below. Only the column is lowered and instr is case-sensitive, so the
        // search must already be in lower case, as "mobitech" is.
        for (const char* column : columns) {
            where += std::string("instr(lower(") + column + "), ?) > 0 OR ";
            texts.push_back(c.search);
        }
        // Spaces, dashes, plus signs and dots are taken out of the stored number only: "+213
        // 5-5.1" is searched as "213551". The second phone adds no OR, so the bracket can close.
        // With the ten columns above, twelve texts are bound.
        for (const char* phone : {"phone", "phone_fix"}) {
            where += std::string("instr(lower(replace(replace(replace(replace(COALESCE(") +
                     phone + ",''), ' ', ''), '-', ''), '+', ''), '.', '')), ?) > 0" +
                     (std::string_view(phone) == "phone" ? " OR " : "");
            texts.push_back(c.search);
        }
        where += ")";
    }
    const bench::BareRows count =
        bench::run_bare(db, "SELECT COUNT(*) FROM suppliers WHERE " + where, texts);
    // The balance subquery must stay the last column, because its total is read from the back of
    // the sums. Plain placeholders are numbered as they appear, texts first: with a search the
    // limit is the 13th value and the offset the 14th, without one they are the 1st and 2nd.
    const bench::BareRows rows = bench::run_bare(
        db,
        "SELECT id, name, phone, phone_fix, email, address, rc, nif, ai, nis, bank, rib, notes, "
        "COALESCE(row_version, 0), (SELECT COALESCE(SUM(d.amount), 0.0) FROM debts d WHERE "
        "COALESCE(d.deleted_at, '') = '' AND d.supplier_id = suppliers.id AND " +
            std::string(kSupplierDebtType) + " AND trim(d.status) != 'مسدد') FROM suppliers WHERE " +
            where + " ORDER BY id DESC LIMIT ? OFFSET ?",
        texts, {kPageSize, 0});
    ListAnswer out;
    // An aggregate without GROUP BY gives one row even when nothing matches, so at(0) finds a
    // value here and for the payable sum.
    out.count = static_cast<std::int64_t>(count.first.at(0));
    out.payable = payable.first.at(0);
    // The ids arrive as doubles, which hold whole numbers exactly up to 2^53.
    for (double id : rows.first) out.ids.push_back(static_cast<std::int64_t>(id));
    out.outstanding = rows.sums.empty() ? 0.0 : rows.sums.back();
    return out;
}

void BM_SuppliersListPage(benchmark::State& state) {
    const ListCase& c = kListCases[state.range(0)];
    db::Connection& connection = shop_data().connection();
    const ListAnswer ours = body_list(connection, c);
    if (!(ours == bare_list(c))) die(std::string("the two paths disagree on ") + c.label);
    // Two empty answers would agree with each other, so a case that matches nothing is stopped
    // here.
    if (ours.ids.empty()) die(std::string("no rows for ") + c.label);
    // Each turn rebuilds the whole answer on both sides, and DoNotOptimize keeps the compiler from
    // dropping the unused result.
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Micro},
        [&] { benchmark::DoNotOptimize(body_list(connection, c).ids.data()); },
        [&] { benchmark::DoNotOptimize(bare_list(c).ids.data()); });
    // Counts the matching suppliers, which can be more than the 25 on the page.
    state.counters["rows"] = static_cast<double>(ours.count);
    state.SetLabel(c.label);
}
BENCHMARK(BM_SuppliersListPage)
    ->Setup(build_shop)
    ->DenseRange(0, 1)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The month view.

constexpr std::int64_t kSupplier = 1;
// Only our path takes the month. No bare statement binds it, so the bare lists and the paid sum
// cover all dates.
constexpr std::string_view kMonth = "2019-03";

// The rows of each list and the sums the figures come from.
struct DetailAnswer {
    // Both sides must fill this in the same order: payments, debts, orders, receipts, goods,
    // parts. The benchmark also reads entries 2 and 4 by position.
    std::vector<std::size_t> sizes;
    double paid = 0;
    double orders = 0;
    double receipts = 0;
    double outstanding = 0;
    bool operator==(const DetailAnswer&) const = default;
};

DetailAnswer body_detail(db::Connection& connection) {
    auto view = supplier_detail(connection, kSupplier, std::string(kMonth));
    if (!view) die(view.error().message);
    DetailAnswer out;
    out.sizes = {view->payments.size(), view->debts.size(),  view->purchase_orders.size(),
                 view->receipts.size(), view->goods.size(), view->parts.size()};
    out.paid = view->paid_all_time;
    for (const auto& o : view->purchase_orders) out.orders += o.total;
    for (const auto& r : view->receipts) out.receipts += r.total;
    out.outstanding = view->outstanding;
    return out;
}

DetailAnswer bare_detail() {
    sqlite3* db = shop_data().bare();
    // Bound as ?1 when a statement has no texts, and as ?2 when the supplier's name goes before
    // it.
    const std::vector<std::int64_t> id{kSupplier};
    const bench::BareRows supplier = bench::run_bare(
        db,
        "SELECT id, name, phone, phone_fix, email, address, rc, nif, ai, nis, bank, rib, notes, "
        "COALESCE(row_version, 0) FROM suppliers WHERE id = ?1 AND COALESCE(deleted_at, '') = ''",
        {}, id);
    if (supplier.first.empty()) die("no supplier 1");
    const bench::BareRows outstanding = bench::run_bare(
        db, "SELECT COALESCE(SUM(d.amount), 0.0) FROM debts d WHERE COALESCE(d.deleted_at, '') = "
            "'' AND d.supplier_id = ?1 AND " + std::string(kSupplierDebtType) +
            " AND trim(d.status) != 'مسدد'",
        {}, id);
    // Must equal supplier 1's name trimmed and in lower case, or the orders and receipts tied to
    // it by name alone would be missed.
    const std::string name = "sonelgaz mobile";
    // The name counts only for rows without a supplier id. A row with id 7 and this same name is
    // not supplier 1's, while one with a NULL or 0 id is.
    const std::string of_supplier =
        "(COALESCE(supplier_id, 0) = ?2 OR (COALESCE(supplier_id, 0) = 0 AND "
        "lower(trim(supplier)) = ?1))";
    const bench::BareRows payments = bench::run_bare(
        db,
        "SELECT id, amount, paid_at, COALESCE(payment_method, ''), COALESCE(payment_account, ''), "
        "COALESCE(note, ''), COALESCE(debt_id, 0) FROM supplier_debt_payments WHERE supplier_id "
        "= ?1 AND COALESCE(deleted_at, '') = '' ORDER BY paid_at DESC, id DESC",
        {}, id);
    // This list takes the exact Arabic type only, whereas the outstanding sum also accepts the
    // Latin spellings, so the two can cover different debts.
    const bench::BareRows debts = bench::run_bare(
        db,
        "SELECT id, amount, due_date, status, COALESCE(description, '') FROM debts WHERE "
        "COALESCE(supplier_id, 0) = ?1 AND debt_type = 'مورد' AND COALESCE(deleted_at, '') = '' "
        "ORDER BY id DESC",
        {}, id);
    // The total is kept as the second column, here and for receipts, because sums[1] is read as
    // the list's total.
    const bench::BareRows orders = bench::run_bare(
        db,
        "SELECT id, CAST(total AS REAL), numero, date, COALESCE(expected_date, ''), status FROM "
        "purchase_orders WHERE COALESCE(deleted_at, '') = '' AND " + of_supplier +
            " ORDER BY date DESC, id DESC",
        {name}, id);
    const bench::BareRows receipts = bench::run_bare(
        db,
        "SELECT id, CAST(total AS REAL), numero, date, status, COALESCE(receipt_pdf, '') FROM "
        "inventory_receipts WHERE COALESCE(deleted_at, '') = '' AND " + of_supplier +
            " ORDER BY date DESC, id DESC",
        {name}, id);
    // Goods and parts are matched by supplier id alone, with no fallback to the name.
    const bench::BareRows goods = bench::run_bare(
        db,
        "SELECT id, product_name, brand, model, quantity, buy_price, date FROM goods WHERE "
        "supplier_id = ?1 AND COALESCE(deleted_at, '') = '' ORDER BY date DESC, id DESC",
        {}, id);
    const bench::BareRows parts = bench::run_bare(
        db,
        "SELECT id, name, COALESCE(part_type, ''), quantity, buy_price, COALESCE(location, '') "
        "FROM parts WHERE supplier_id = ?1 AND COALESCE(deleted_at, '') = '' ORDER BY id DESC",
        {}, id);
    DetailAnswer out;
    out.sizes = {payments.first.size(), debts.first.size(),  orders.first.size(),
                 receipts.first.size(), goods.first.size(), parts.first.size()};
    out.paid = payments.sums.empty() ? 0.0 : payments.sums[1];
    out.orders = orders.sums.empty() ? 0.0 : orders.sums[1];
    out.receipts = receipts.sums.empty() ? 0.0 : receipts.sums[1];
    out.outstanding = outstanding.first.at(0);
    return out;
}

void BM_SupplierDetail(benchmark::State& state) {
    db::Connection& connection = shop_data().connection();
    const DetailAnswer ours = body_detail(connection);
    if (!(ours == bare_detail())) die("the two paths disagree on the month view");
    // Empty lists would also agree, so the orders and the goods must hold rows before the timing
    // means anything.
    if (ours.sizes[2] == 0 || ours.sizes[4] == 0) die("supplier 1 has no orders or goods");
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Micro},
        [&] { benchmark::DoNotOptimize(body_detail(connection).sizes.data()); },
        [&] { benchmark::DoNotOptimize(bare_detail().sizes.data()); });
    // Adds up the six list sizes, so the counter shows how many rows one view carries.
    std::size_t rows = 0;
    for (std::size_t n : ours.sizes) rows += n;
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel("supplier 1, 2019-03");
}
BENCHMARK(BM_SupplierDetail)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
