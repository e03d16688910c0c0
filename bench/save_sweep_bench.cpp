// The long sweeps of the save's robustness, run by `make bench`: a few hundred SIGKILLs of
// the headless game while it plays, and a hundred thousand mutated records and scripts.
// Each benchmark runs once and reports what it found; a problem fails the run.
#include "crash_sweep.h"
#include "fuzz_corpus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Fifteen folders of twenty kills each: the runs stay among the early levels, where a level
// is passed (and saved) every fraction of a second, so many kills land near a save.
void BM_CrashInjection300Kills(benchmark::State& state) {
    for (auto _ : state) {
        int kills = 0, raises = 0, highest = 0;
        std::string problem;
        for (int folder = 0; folder < 15 && problem.empty(); ++folder) {
            apptest::TempDir data;
            const apptest::CrashSweepResult r =
                apptest::crashSweep(data.path(), 20, 99 + 1000 * folder, 20, 600);
            kills += r.kills;
            raises += r.levelRaises;
            highest = std::max(highest, r.lastLevel);
            problem = r.problem;
        }
        state.counters["kills"] = kills;
        state.counters["level_raises"] = raises;
        state.counters["highest_level"] = highest;
        if (!problem.empty()) state.SkipWithError(problem.c_str());
    }
}
BENCHMARK(BM_CrashInjection300Kills)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FuzzRecords(benchmark::State& state) {
    for (auto _ : state) {
        const apptest::FuzzResult r = apptest::fuzzRecords(100000, 7);
        state.counters["clean"] = r.clean;
        state.counters["mended"] = r.mended;
        state.counters["rejected"] = r.rejected;
        if (!r.problem.empty()) state.SkipWithError(r.problem.c_str());
    }
}
BENCHMARK(BM_FuzzRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FuzzScripts(benchmark::State& state) {
    for (auto _ : state) {
        const apptest::FuzzResult r = apptest::fuzzScripts(50000, 8);
        state.counters["accepted"] = r.clean;
        state.counters["refused"] = r.rejected;
        if (!r.problem.empty()) state.SkipWithError(r.problem.c_str());
    }
}
BENCHMARK(BM_FuzzScripts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
