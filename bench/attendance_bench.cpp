// One badge scan end to end (open the workspace, find the badge holder,
// close earlier days, look up the open session, count the day, check in,
// sum the day's minutes, commit), set against the bare statements of a
// check-in on a connection of its own: the scan's lookups, all on one
// employee and one day, should cost little over the write itself. 200
// scans, each a first scan of the day for another employee, so that every
// one writes; the medians of the two and their ratio are the counters.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/attendance/attendance_scan.h"

namespace tolvane::workspace {
namespace {

// Employees 1 to 200 are scanned; 201 to 400 take the bare check-ins.
constexpr std::int64_t kScanned = 200;

std::string badge_of(std::int64_t id) {
    std::string digits = "0000" + std::to_string(id);
    return "EMP-" + digits.substr(digits.size() - 4);
}

class BenchWorkspace {
  public:
    BenchWorkspace() {
        if (auto ensured = db::ensure_workspace_database(); !ensured)
            bench::fail(ensured.error().message);
        auto connection = db::open_workspace_connection();
        if (!connection) bench::fail(connection.error().message);
        if (!connection->exec("BEGIN")) bench::fail("begin");
        auto insert = connection->prepare(
            "INSERT INTO employees (id, name, pay_type, badge_code) "
            "VALUES (?1, 'Employee ' || ?1, 'daily', 'EMP-' || substr('0000' || ?1, -4))");
        if (!insert) bench::fail(insert.error().message);
        for (std::int64_t id = 1; id <= 2 * kScanned; ++id) {
            const db::SqlValue params[] = {id};
            if (!insert->bind_all(params) || !insert->execute()) bench::fail("employee");
            insert->reset();
        }
        if (!connection->exec("COMMIT")) bench::fail("commit");
    }

  private:
    bench::BenchFolder folder_;
};

void scan_once(std::int64_t id) {
    auto result = employee_attendance_scan({}, badge_of(id));
    if (!result || result->action != kScanIn || result->employee_id != id) std::abort();
    benchmark::DoNotOptimize(result);
}

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void bare_check_in(std::int64_t id) {
    auto connection = db::open_workspace_connection();
    if (!connection || !connection->exec("BEGIN IMMEDIATE")) std::abort();
    auto find = connection->prepare(
        "SELECT id FROM employees WHERE lower(trim(badge_code)) = ?1 AND "
        "COALESCE(deleted_at, '') = '' LIMIT 1");
    const db::SqlValue code[] = {lowered(badge_of(id))};
    if (!find) std::abort();
    auto found = db::query_int64(*find, code);
    if (!found || *found != id) std::abort();
    auto insert = connection->prepare(
        "INSERT INTO employee_attendance (employee_id, work_date, check_in_at) "
        "VALUES (?1, date('now'), datetime('now'))");
    const db::SqlValue params[] = {id};
    if (!insert || !insert->bind_all(params) || !insert->execute()) std::abort();
    if (!connection->exec("COMMIT")) std::abort();
}

void BM_AttendanceScanOverBareCheckIn(benchmark::State& state) {
    static BenchWorkspace workspace;
    std::int64_t next = 0;
    bench::run_median_ratio(
        state, {.path = "employee_attendance_scan", .bare = "bare_check_in"},
        [&] { scan_once(next + 1); }, [&] { bare_check_in(kScanned + next + 1); }, [&] { ++next; });
}
BENCHMARK(BM_AttendanceScanOverBareCheckIn)->Unit(benchmark::kMicrosecond)->Iterations(kScanned);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
