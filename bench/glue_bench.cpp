// Reading a typical argument object through the glue (our strict reader,
// key lookup, typed decoding of a record) against parsing the same text with
// the JSON library alone.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/glue.h"
#include "bench_ratio.h"
#include "bench_shell.h"
#include "common/decode.h"

namespace tolvane::app {

// The argument text in kArgs is parsed into a CommandCall, and the command row turns that into a
// RepairFilters and two integers for a handler that does almost nothing, so the time measured is
// the reading and not a query. Two benchmarks time the glue and the library parse separately, and
// a third runs both for a ratio. The Record specialisation ties the JSON keys to the struct's
// members, so a renamed key must change both there and in kArgs.
struct RepairFilters {
    std::string search;
    std::string status;
    std::optional<std::string> technician;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool unpaid_only = false;
};

}  // namespace tolvane::app

namespace tolvane::decode {
template <>
struct Record<app::RepairFilters> {
    static constexpr std::string_view name = "RepairListFiltersDto";
    static constexpr auto fields =
        std::make_tuple(field("search", &app::RepairFilters::search, Default{}),
                        field("status", &app::RepairFilters::status, Default{}),
                        field("technician", &app::RepairFilters::technician),
                        field("dateFrom", &app::RepairFilters::date_from),
                        field("dateTo", &app::RepairFilters::date_to),
                        field("unpaidOnly", &app::RepairFilters::unpaid_only, Default{}));
};
}  // namespace tolvane::decode

namespace tolvane::app {
namespace {

// All six filter keys are present, so no field is left to a default or an empty optional.
const std::string kArgs =
    R"({"filters":{"search":"samsung a52 écran","status":"en_cours","technician":"Karim",)"
    R"("dateFrom":"2026-11-01","dateTo":"2026-12-15","unpaidOnly":true},"page":3,"pageSize":25})";

// Uses all three decoded arguments without touching a database: the search text is 18 bytes in
// UTF-8 (é takes two), so the result is 18 + 3 + 25 = 46.
Result<std::int64_t, CommandError> list_page(shell::AppHandle&, RepairFilters filters,
                                             std::int64_t page, std::int64_t page_size) {
    return static_cast<std::int64_t>(filters.search.size()) + page + page_size;
}

class NullReply : public shell::ReplySink {
  public:
    void resolve(std::string text) override { benchmark::DoNotOptimize(text); }
    void reject(std::string text) override { benchmark::DoNotOptimize(text); }
};

using bench::NoShell;

// The names in the second string follow the handler's parameter order, and the last three match
// the top-level keys of kArgs.
const CommandRow kRow =
    command<&list_page>("repair_list_page", "app filters page pageSize", kStationBound, kAnyPage);

void glue_once(NoShell& app, const std::shared_ptr<NullReply>& sink) {
    // Parsing belongs inside the timed call, because the library's side also starts from the raw
    // text. The sink is shared, but each call pays for a new resolver.
    shell::CommandCall call{"repair_list_page", *json::parse(kArgs), "dashboard",
                            std::make_shared<shell::Resolver>(sink)};
    kRow.run(kRow, app, call);
}

void BM_LibraryParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto v = nlohmann::json::parse(kArgs);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_LibraryParseOnly);

void BM_GlueReadAndDecode(benchmark::State& state) {
    NoShell app;
    auto sink = std::make_shared<NullReply>();
    for (auto _ : state) glue_once(app, sink);
}
BENCHMARK(BM_GlueReadAndDecode);

// Both in one run, reported as the glue's cost over the library's: each
// turn is 200 calls of either.
void BM_GlueOverLibraryRatio(benchmark::State& state) {
    NoShell app;
    auto sink = std::make_shared<NullReply>();
    bench::run_median_ratio(
        state, {"glue", "library"},
        [&] {
            // Both loops need the same count: 400 calls here against 200 below would double the
            // ratio.
            for (int i = 0; i < 200; ++i) glue_once(app, sink);
        },
        [] {
            for (int i = 0; i < 200; ++i) {
                auto v = nlohmann::json::parse(kArgs);
                benchmark::DoNotOptimize(v);
            }
        });
}
BENCHMARK(BM_GlueOverLibraryRatio)->Iterations(50);

}  // namespace
}  // namespace tolvane::app

BENCHMARK_MAIN();
