// Google Benchmark program: the plain and the fast search over the workloads W1-W4.
// Each benchmark runs every query of its workload once per iteration and reports
// the hits found and the time per hit. The plain search of W4 takes minutes; skip
// it with --benchmark_filter=-Plain/W4 or pick workloads with --benchmark_filter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/workloads.h"

namespace {

using Runner = void (*)(search::SearchPlan&, const search::SearchSettings&, const search::HitSink&);

long long runWorkload(const bench::Workload& w, Runner run) {
    long long hits = 0;
    const search::HitSink sink = [&hits](const search::HitView&) { ++hits; };
    for (const search::SearchSettings& q : w.queries) {
        search::SearchPlan plan = search::PlanSearch(w.elements, q);
        run(plan, q, sink);
    }
    return hits;
}

void searchWorkload(benchmark::State& state, const bench::Workload& w, Runner run) {
    long long hits = 0;
    for (auto _ : state) {
        hits = runWorkload(w, run);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["queries"] = static_cast<double>(w.queries.size());
    // Seconds per hit, shown by the reporter with its own unit prefix.
    state.counters["per_hit"] = benchmark::Counter(static_cast<double>(hits) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<bench::Workload> workloads = bench::AllWorkloads();
    const struct {
        const char* name;
        Runner run;
    } searches[] = {{"Plain", search::RunPlainSearch}, {"Fast", search::RunSearch}};
    for (const auto& search : searches) {
        for (const bench::Workload& w : workloads) {
            const std::string name = std::string(search.name) + "/" + w.name;
            benchmark::RegisterBenchmark(name.c_str(), searchWorkload, w, search.run)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
