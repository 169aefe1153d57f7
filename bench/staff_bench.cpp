// The payroll columns of the employees list over a generated shop of 50
// employees and 100 000 repairs: `employees_payroll_month_rows` called as
// the command calls its body (its own workspace connection), set against
// bare statements (sqlite3 prepare, bind, step, on a handle of its own with
// the workspace settings) that read the same month's repairs once with the
// employee each names, and the same two salary sums, and must find the same repair
// counts. The ratio of the two medians is what our path costs over the
// queries themselves. The month is the busiest one of the shop; 20 turns
// of both paths.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench_bare.h"
#include "bench_ratio.h"
#include "bench_shop.h"
#include "support/shop/shop.h"
#include "workspace/staff/payroll.h"

namespace tolvane::workspace {
namespace {

[[noreturn]] void die(const std::string& what) { bench::fail("staff_bench: " + what); }

constexpr int kTurns = 20;

constexpr shop::ShopSize kStaffShop = [] {
    shop::ShopSize size;
    size.employees = 50;
    size.salary_payments = 600;
    size.salary_deductions = 300;
    size.repairs = 100000;
    return size;
}();

class StaffShop {
  public:
    StaffShop() : shop_("staff_bench", kStaffShop), bare_(shop_.open_bare()) {
        auto stmt = shop_.connection().prepare(
            "SELECT substr(trim(date),1,7) AS m FROM repairs GROUP BY m ORDER BY COUNT(*) DESC, m "
            "LIMIT 1");
        if (!stmt) die(stmt.error().message);
        auto row = stmt->step();
        if (!row || !*row) die("no repairs");
        auto month = stmt->column_text(0);
        if (!month) die(month.error().message);
        month_ = *month;
    }
    sqlite3* bare() { return bare_.get(); }
    const std::string& month() const { return month_; }

  private:
    bench::LargeShop shop_;
    bench::BareHandle bare_;
    std::string month_;
};

StaffShop& shop_data() {
    static StaffShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

const std::string kInMonth =
    "(CASE WHEN length(trim(COALESCE(period_month, ''))) >= 7 THEN substr(trim(period_month), 1, "
    "7) = ?1 WHEN trim(COALESCE(period_month, '')) = '' THEN substr(trim(DATE), 1, 7) = ?1 ELSE 0 "
    "END)";

std::string in_month(const std::string& date) {
    std::string out = kInMonth;
    out.replace(out.find("DATE"), 4, date);
    return out;
}

// The month's repair count of each live employee, newest employee first.
std::vector<std::int64_t> body_counts() {
    auto rows = employees_payroll_month_rows({}, shop_data().month());
    if (!rows) die(rows.error().message);
    std::vector<std::int64_t> out;
    for (const EmployeePayrollMonthRow& row : *rows) out.push_back(row.repairs_count_month);
    return out;
}

std::vector<std::int64_t> bare_counts() {
    sqlite3* db = shop_data().bare();
    const std::string& month = shop_data().month();
    const bench::BareRows employees = bench::run_bare(
        db, "SELECT id, name FROM employees WHERE COALESCE(deleted_at, '') = '' ORDER BY id DESC");
    // The month's repairs read once, each with the employee it names.
    const bench::BareRows named = bench::run_bare(
        db,
        "SELECT e.id, substr(trim(r.date),1,10), r.price FROM repairs r CROSS JOIN employees e "
        "ON trim(e.name) = trim(r.employee) AND COALESCE(e.deleted_at, '') = '' WHERE "
        "r.employee IS NOT NULL AND substr(trim(r.date),1,7) = ?1 AND "
        "COALESCE(r.deleted_at, '') = '' AND trim(r.status) != 'تم الإلغاء'",
        {month});
    std::map<std::int64_t, std::int64_t> counts;
    for (double id : named.first) counts[static_cast<std::int64_t>(id)] += 1;
    std::vector<std::int64_t> out;
    for (double id : employees.first) {
        bench::run_bare(db,
                        "SELECT COALESCE(SUM(amount), 0) FROM employee_salary_deductions WHERE "
                        "employee_id = ?2 AND COALESCE(deleted_at, '') = '' AND " +
                            in_month("applied_at"),
                        {month}, {static_cast<std::int64_t>(id)});
        bench::run_bare(db,
                        "SELECT COALESCE(SUM(amount), 0) FROM employee_salary_payments WHERE "
                        "employee_id = ?2 AND COALESCE(deleted_at, '') = '' AND " +
                            in_month("paid_at"),
                        {month}, {static_cast<std::int64_t>(id)});
        out.push_back(counts[static_cast<std::int64_t>(id)]);
    }
    return out;
}

void BM_EmployeesPayrollMonthRows(benchmark::State& state) {
    const std::vector<std::int64_t> ours = body_counts();
    if (ours != bare_counts()) die("the two paths disagree on the month's repair counts");
    if (ours.size() != 50) die("not 50 employees");
    bench::run_median_ratio(
        state, {"body", "bare", bench::TimeUnit::Micro},
        [&] { benchmark::DoNotOptimize(body_counts().data()); },
        [&] { benchmark::DoNotOptimize(bare_counts().data()); });
    state.SetLabel(shop_data().month());
}
BENCHMARK(BM_EmployeesPayrollMonthRows)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
