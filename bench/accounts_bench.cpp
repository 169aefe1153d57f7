// One operator login, end to end (open the workspace, read the account,
// bcrypt cost 12, open a session), set against a bare crypt_rn of the same
// stored hash: the login should cost one bcrypt run and little more.

#include <benchmark/benchmark.h>

#include <crypt.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "common/pin_hash.h"
#include "db/connection.h"
#include "workspace/accounts/accounts.h"
#include "workspace/session/session.h"

namespace tolvane::workspace {
namespace {

namespace fs = std::filesystem;

// A private data folder (mkdtemp: unique name, mode 0700) holding a new
// workspace with its seeded administrator and one operator whose PIN is
// no longer the default, for the life of the process.
class BenchWorkspace {
  public:
    BenchWorkspace() {
        ::unsetenv("TOLVANE_DEFAULT_OPERATOR_PIN");
        if (auto ensured = db::ensure_workspace_database(); !ensured)
            bench::fail(ensured.error().message);
        auto connection = db::open_workspace_connection();
        if (!connection) bench::fail(connection.error().message);
        // Added by hand: the administration refuses an administrator who
        // still has the default PIN, which the default-PIN login needs.
        auto hash = pin_hash::hash_pin("4821");
        if (!hash) bench::fail(hash.error().message);
        auto insert = connection->prepare(
            "INSERT INTO dashboard_accounts (display_name, login_code, pin_hash, is_admin, "
            "permissions_json, active) VALUES ('Caisse', 'caisse', ?1, 0, '{}', 1)");
        const db::SqlValue params[] = {std::string_view(*hash)};
        if (!insert || !insert->bind_all(params) || !insert->execute()) bench::fail("caisse");
        admin_hash_ = read_hash(1);
    }
    const std::string& admin_hash() const { return admin_hash_; }

  private:
    static std::string read_hash(std::int64_t id) {
        auto connection = db::open_workspace_connection();
        if (!connection) bench::fail(connection.error().message);
        auto stmt = connection->prepare("SELECT pin_hash FROM dashboard_accounts WHERE id = ?1");
        const db::SqlValue params[] = {id};
        if (!stmt || !stmt->bind_all(params)) bench::fail("pin_hash");
        auto row = stmt->step();
        if (!row || !*row) bench::fail("pin_hash: no row");
        return *stmt->column_text(0);
    }

    bench::BenchFolder folder_;
    std::string admin_hash_;
};

const BenchWorkspace& workspace() {
    static BenchWorkspace instance;
    return instance;
}

void login_once(const char* code, const char* pin) {
    auto result = dashboard_account_login({}, code, pin);
    if (!result || !result->ok()) std::abort();
    // Keep the session store as small as it is at a shop.
    operator_session_remove(result->success->session_token);
    benchmark::DoNotOptimize(result);
}

void bare_crypt_once(const std::string& hash) {
    auto data = std::make_unique<struct crypt_data>();
    std::memset(data.get(), 0, sizeof *data);
    const char* out = ::crypt_rn("0000", hash.c_str(), data.get(), sizeof *data);
    if (out == nullptr || std::strcmp(out, hash.c_str()) != 0) std::abort();
    benchmark::DoNotOptimize(out);
}

// The administrator with the default PIN (the reply asks for a new one).
void BM_LoginDefaultPin(benchmark::State& state) {
    workspace();
    for (auto _ : state) login_once("admin", "0000");
}
BENCHMARK(BM_LoginDefaultPin)->Unit(benchmark::kMillisecond);

// An operator with a PIN of his own.
void BM_LoginOwnPin(benchmark::State& state) {
    workspace();
    for (auto _ : state) login_once("caisse", "4821");
}
BENCHMARK(BM_LoginOwnPin)->Unit(benchmark::kMillisecond);

void BM_BareCryptRn(benchmark::State& state) {
    const std::string hash = workspace().admin_hash();
    for (auto _ : state) bare_crypt_once(hash);
}
BENCHMARK(BM_BareCryptRn)->Unit(benchmark::kMillisecond);

// Login and bare crypt_rn interleaved in one run; medians and their ratio
// as counters.
void BM_LoginOverBareCryptRatio(benchmark::State& state) {
    const std::string hash = workspace().admin_hash();
    bench::run_median_ratio(
        state, {.path = "login", .bare = "crypt_rn", .unit = bench::TimeUnit::Milli},
        [] { login_once("admin", "0000"); }, [&] { bare_crypt_once(hash); });
}
BENCHMARK(BM_LoginOverBareCryptRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tolvane::workspace

BENCHMARK_MAIN();
