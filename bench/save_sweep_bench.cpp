// The long sweeps of the save's robustness, run by `make bench`: a few hundred SIGKILLs of
// the headless game while it plays, and a hundred thousand mutated records and scripts.
// Each benchmark runs once and reports what it found; a problem fails the run.
#include "crash_sweep.h"
#include "fuzz_corpus.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CrashInjection300Kills(benchmark::State& state) {
    for (auto _ : state) {
        apptest::TempDir data;
        const apptest::CrashSweepResult r = apptest::crashSweep(data.path(), 300, 99, 20, 900);
        state.counters["kills"] = r.kills;
        state.counters["level_raises"] = r.levelRaises;
        state.counters["last_level"] = r.lastLevel;
        if (!r.problem.empty()) state.SkipWithError(r.problem.c_str());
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
